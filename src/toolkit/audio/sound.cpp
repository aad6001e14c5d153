/*
 * Turns sounds kept as data into one filled-in play command. A sequence picks an entry, and the
 * entry either copies itself into the caller's command or hands the request to the sound of its
 * fallback asset; the sequence then adds its own source, layer and master volume. That fallback
 * may be another sequence, so the two update methods can call each other down a chain. Layer
 * volumes are not baked in: the command keeps its layer, and Volume multiplies on each call.
 */
#include "toolkit/audio/sound.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace UniAudio {

// Walks up the parents in a loop, so a cycle costs a bounded number of steps. This layer and up to
// 15 parents are multiplied; for volumes 0.5, 0.8 and 1 the result is 0.4.
float SoundLayer::Volume() const {
  float v = volume;
  const SoundLayer* layer = parent.get();
  for (int depth = 1; layer; ++depth, layer = layer->parent.get()) {
    if (depth >= kMaxChainDepth) {
      // One warning per layer object, however often its volume is asked for; the flag is mutable
      // because this method is const.
      if (!warnedCycle_) {
        warnedCycle_ = true;
        engine::Debug::LogWarning("SoundLayer : Volume : the parents of " + name() + " go deeper than " +
                                  std::to_string(kMaxChainDepth) + " layers (a cycle?), cut there");
      }
      break;
    }
    v *= layer->volume;
  }
  return v;
}

float PlaySoundCommand::Volume() const { return soundlayer ? volume * soundlayer->Volume() : volume; }

void PlaySoundCommand::Clear() {
  fallbackSoundAsset = nullptr;
  audioClip = nullptr;
  setAndPlay = false;
  loop = false;
  volume = 1;
  pitch = 1;
  audioSourceName.clear();
}

void PlaySoundCommand::UpdatePlaySoundCommand(PlaySoundCommand& cmd) const {
  // An entry with neither clip nor fallback goes on to the copy below and hands over a null clip.
  if (!audioClip && fallbackSoundAsset) {
    // Fallbacks may nest (a fallback's entry may fall back again); a cycle among them would
    // recurse forever, so the chain is cut at a fixed depth and plays nothing.
    static int depth = 0;
    if (depth >= kMaxChainDepth) {
      engine::Debug::LogWarning("PlaySoundCommand : UpdatePlaySoundCommand : fallback sounds nest deeper than " +
                                std::to_string(kMaxChainDepth) + " (a cycle?) at " + fallbackSoundAsset->name() +
                                ", playing nothing");
      cmd.audioClip = nullptr;
      return;
    }
    // The fallback replaces the entry entirely: this entry's volume, pitch, source and layer are
    // not used. If the asset yields no sound, cmd stays as the caller passed it, which is why a
    // sequence clears it first.
    if (Sound* sound = fallbackSoundAsset->Sound()) {
      ++depth;
      sound->UpdatePlaySoundCommand(cmd);
      --depth;
    }
    return;
  }
  cmd.audioClip = audioClip;
  cmd.volume = volume;
  cmd.audioSourceName = audioSourceName;
  cmd.setAndPlay = setAndPlay;
  cmd.loop = loop;
  cmd.pitch = pitch;
  cmd.soundlayer = soundlayer;
  // The command now holds its final clip, so it must not carry a fallback of its own.
  cmd.fallbackSoundAsset = nullptr;
}

void PlaySoundCommand::SetAudioClipPath(const std::string& path) {
  audioClip = path.empty() ? nullptr : engine::AudioClip::Load(path);
}

// The clip is stored as a path and loaded again through the setter; an empty path means no clip.
void PlaySoundCommand::VisitFields(engine::FieldVisitor& v) {
  v.Property("audioClip", *this, &PlaySoundCommand::AudioClipPath, &PlaySoundCommand::SetAudioClipPath);
  SNOWROLL_VISIT(v, volume, setAndPlay, audioSourceName, loop, pitch, soundlayer, fallbackSoundAsset)
}

void SoundSequence::UpdatePlaySoundCommand(PlaySoundCommand& cmd) {
  cmd.Clear();
  if (sounds.empty()) {
    // Scene data can empty the list the constructor filled; the next index would divide by 0.
    engine::Debug::LogWarning("SoundSequence : UpdatePlaySoundCommand : the sequence has no sounds, playing nothing");
    return;
  }
  const int i = GetNextAudioClipIndex();
  currentIndex = i;
  sounds[static_cast<size_t>(i)].sound.UpdatePlaySoundCommand(cmd);
  // Source and layer only fill gaps, so the entry's own choice wins, while the master volume
  // always multiplies: entry 0.8 with master 0.5 gives 0.4. In nested sequences the inner one acts
  // first and both masters count.
  if (!audioSourceName.empty() && cmd.audioSourceName.empty()) cmd.audioSourceName = audioSourceName;
  if (soundLayer && !cmd.soundlayer) cmd.soundlayer = soundLayer;
  cmd.volume *= masterVolume;
}

// Only the shuffle case changes state here; the other two rely on the caller to store the result
// in currentIndex.
int SoundSequence::GetNextAudioClipIndex() {
  const int n = static_cast<int>(sounds.size());
  if (n == 0) return 0;
  switch (sequenceType) {
    case ESoundSequenceType::Sequential:
      // Positive modulo: a negative index from scene data still lands on an entry.
      return ((currentIndex + 1) % n + n) % n;
    case ESoundSequenceType::Shuffle: {
      // A new order is drawn once the old one is used up, or when the saved order no longer fits
      // the number of sounds.
      if (shuffledIndices.empty() || static_cast<int>(shuffledIndices.size()) != n || currentShuffleIndex < 0 ||
          currentShuffleIndex >= static_cast<int>(shuffledIndices.size())) {
        shuffledIndices.clear();
        currentShuffleIndex = 0;
        std::vector<int> left;
        for (int k = 0; k < n; ++k) left.push_back(k);
        while (!left.empty()) {
          // Drawing without replacement plays each entry once per round: from 0, 1, 2, the picks
          // 1, 1, 0 give the order 1, 2, 0. The upper bound has to be exclusive for pick to be a
          // valid index.
          const int pick = engine::Random::Range(0, static_cast<int>(left.size()));
          shuffledIndices.push_back(left[static_cast<size_t>(pick)]);
          left.erase(left.begin() + pick);
        }
      }
      const int i = shuffledIndices[static_cast<size_t>(currentShuffleIndex++)];
      // The saved order is checked for its size only, so an index out of range falls back to entry
      // 0.
      currentIndex = (i >= 0 && i < n) ? i : 0;
      return currentIndex;
    }
    case ESoundSequenceType::Random:
      return engine::Random::Range(0, n);
  }
  return 0;
}

std::string SoundProperty::ToString() const {
  std::string text = std::string("[SoundProperty] Type : ") + engine::EnumNameOf(type);
  if (type == EPropertyType::ByName) return text + " Sound Name : " + soundName;
  return text + " Sound Asset : " + (soundAsset ? soundAsset->name() : "null");
}

}  // namespace UniAudio
