// Sounds as data: layers of volume, play commands, sequences that pick one command per play, and
// the assets and properties through which scenes name them. Playing lives in audio_manager.h; the
// triggers (animation events, button clicks, the mute toggle) in sound_triggers.h.
//
// Assets are scene objects: a SoundLayer or a SoundSequenceAsset is a component, and its asset
// name is its object's name (that is the name a sound is called by).
//
// Two guards that authored data needs: layer parents and fallback assets are followed at most
// kMaxChainDepth deep (a cycle is cut there with a log line instead of recursing forever), and a
// sequence without entries plays nothing (with a log line) instead of dividing by zero.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace UniAudio {

class SoundAsset;
class Sound;

// How far layer parents and fallback assets are followed before a cycle is assumed.
inline constexpr int kMaxChainDepth = 16;

// A volume factor in a tree of layers (master, music, effects...).
class SoundLayer final : public engine::Component {
  SNOWROLL_COMPONENT("SoundLayer")

 public:
  engine::Ref<SoundLayer> parent;
  float volume = 1;
  SNOWROLL_FIELDS(engine::Component, parent, volume)

  // volume x the parent's Volume, recursively.
  float Volume() const;

 private:
  mutable bool warnedCycle_ = false;
};

// One way to play a clip: as a one-shot on a source, or loaded into it (set and play).
struct PlaySoundCommand {
  std::shared_ptr<engine::AudioClip> audioClip;  // scene files name it by data path
  float volume = 1;
  bool setAndPlay = false;
  std::string audioSourceName;  // empty: the default source
  bool loop = false;
  float pitch = 1;
  engine::Ref<SoundLayer> soundlayer;
  engine::Ref<SoundAsset> fallbackSoundAsset;  // used when audioClip is missing

  // volume x the layer's Volume when a layer is set.
  float Volume() const;
  // Everything back to its default but the layer.
  void Clear();
  // Fills `cmd` from this entry: from the fallback asset's sound when there is no clip but a
  // fallback, else with this entry's clip, volume, source, flags, pitch and layer (no fallback).
  void UpdatePlaySoundCommand(PlaySoundCommand& cmd) const;

  std::string AudioClipPath() const { return audioClip ? audioClip->name() : ""; }
  void SetAudioClipPath(const std::string& path);
  void VisitFields(engine::FieldVisitor& v);
};

// Something that yields a play command each time it is played.
class Sound {
 public:
  virtual ~Sound() = default;
  PlaySoundCommand playSoundCommand;

  virtual void UpdatePlaySoundCommand(PlaySoundCommand& cmd) = 0;
  PlaySoundCommand& LastPlaySoundCommand() { return playSoundCommand; }
  PlaySoundCommand& NextPlaySoundCommand() {
    UpdatePlaySoundCommand(playSoundCommand);
    return playSoundCommand;
  }
};

enum class ESoundSequenceType { Sequential = 0, Shuffle = 1, Random = 2 };
SNOWROLL_ENUM(ESoundSequenceType, Sequential, Shuffle, Random)

// Several commands; each play takes the next one, in order, shuffled or at random.
class SoundSequence final : public Sound {
 public:
  struct Entry {
    PlaySoundCommand sound;
    SNOWROLL_RECORD_FIELDS(sound)
  };

  ESoundSequenceType sequenceType = ESoundSequenceType::Sequential;
  std::vector<Entry> sounds = std::vector<Entry>(1);
  std::string audioSourceName;
  float masterVolume = 1;
  engine::Ref<SoundLayer> soundLayer;
  int currentIndex = 0;
  std::vector<int> shuffledIndices;
  int currentShuffleIndex = -1;
  SNOWROLL_RECORD_FIELDS(sequenceType, sounds, audioSourceName, masterVolume, soundLayer, currentIndex,
                         shuffledIndices, currentShuffleIndex)

  void UpdatePlaySoundCommand(PlaySoundCommand& cmd) override;
  int GetNextAudioClipIndex();
};

class SoundAsset : public engine::Component {
 public:
  virtual UniAudio::Sound* Sound() = 0;
};

class SoundSequenceAsset final : public SoundAsset {
  SNOWROLL_COMPONENT("SoundSequenceAsset")

 public:
  SoundSequence soundSequence;
  SNOWROLL_FIELDS(engine::Component, soundSequence)
  UniAudio::Sound* Sound() override { return &soundSequence; }
};

enum class EPropertyType { Asset = 0, ByName = 1 };
SNOWROLL_ENUM(EPropertyType, Asset, ByName)

// A sound named by a scene: an asset, or a name the audio manager knows.
struct SoundProperty {
  EPropertyType type = EPropertyType::Asset;
  engine::Ref<SoundAsset> soundAsset;
  std::string soundName;
  SNOWROLL_RECORD_FIELDS(type, soundAsset, soundName)

  bool Valid() const { return type == EPropertyType::ByName || soundAsset; }
  std::string ToString() const;
};

}  // namespace UniAudio
