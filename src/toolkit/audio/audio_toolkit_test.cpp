/*
 * Plays generated tones through a manager, its controllers and an audio system, and judges the
 * outcome by captured samples, logged sound events and warnings. The fixture swaps in an in-memory
 * preference store and offers helpers that build assets, controllers and a manager in the order
 * their Awake methods need. Tests play by name or through the trigger components, then step the
 * world so that controllers update their sources and samples can be captured. The sequence tests
 * outside the fixture check only which entry comes next and what command it yields.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game_flow/menu_button.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/selectable.h"
#include "toolkit/audio/audio_manager.h"
#include "toolkit/audio/sound.h"
#include "toolkit/audio/sound_triggers.h"

namespace UniAudio {
namespace {

// A quarter-second 440 Hz tone at a quarter of full scale: loud enough to measure, never clipped.
std::shared_ptr<engine::AudioClip> Tone(const char* name = "test/tone", float seconds = 0.25f) {
  const int rate = 22050;
  // The cast drops the fraction: 0.25 s at 22050 Hz is 5512 samples. One cycle of the tone takes
  // about 50 of them, so even a short capture holds full peaks.
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(8192 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  }
  return engine::AudioClip::Create(name, std::move(samples), 1, rate);
}

// The largest absolute sample. An empty capture gives 0, the same as silence.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Everything but clip and volume keeps its default, so the command names no source and plays as a
// one-shot on the default one.
PlaySoundCommand Command(std::shared_ptr<engine::AudioClip> clip, float volume = 1) {
  PlaySoundCommand c;
  c.audioClip = std::move(clip);
  c.volume = volume;
  return c;
}

class AudioToolkitTest : public ::testing::Test {
 protected:
  AudioToolkitTest() {
    // The store is in place before any manager wakes, since its Awake both reads and writes the
    // stored mute.
    engine::PlayerPrefs::SetStore(store.get());
    world.AddSystem(&audio);
  }
  ~AudioToolkitTest() override {
    // The world was handed a plain pointer to `audio`, which is declared later and so destroyed
    // earlier. It has to be taken out before the members go, as does the pointer to the store.
    world.RemoveSystem(&audio);
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // A new sequence already has one entry, which the command fills.
  SoundSequenceAsset* Asset(const char* name, PlaySoundCommand command) {
    return engine::GameObject::Create(name)->AddComponent<SoundSequenceAsset>(
        [&](SoundSequenceAsset& a) { a.soundSequence.sounds[0].sound = std::move(command); });
  }
  AudioSourceController* Controller(const char* name) {
    auto* go = engine::GameObject::Create(name);
    // The source is added before the controller, whose Awake looks for it on the same object. Play
    // on awake is off so that only what a test plays is heard.
    go->AddComponent<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
    return go->AddComponent<AudioSourceController>();
  }
  // A manager calling `assets` by name, with one default source "Sfx".
  AudioManager* Manager(std::vector<SoundAsset*> assets = {}) {
    // The assets are set in the initialiser because Awake builds the name table from them. The
    // default sources can follow later, as they are read at each play.
    manager = engine::GameObject::Create("audio")->AddComponent<AudioManager>([&](AudioManager& m) {
      for (SoundAsset* a : assets) m.soundAssetsCallableByName.push_back(a);
    });
    // Created after the manager, so that it can register under its name. Other named controllers
    // in the tests follow the same order.
    sfx = Controller("Sfx");
    manager->defaultSoundAudioSources = {sfx};
    return manager;
  }
  float PeakOver(int frames) {
    // The capture begins before the steps, so it covers all the frames asked for and nothing
    // earlier.
    audio.StartCapture();
    world.Step(frames);
    return Peak(audio.TakeCapture());
  }
  // The loudest sample of `play` once the scene is quiet again.
  template <class F>
  float Heard(F play) {
    world.Step(30);
    play();
    return PeakOver(6);
  }

  // Members are constructed in the order they are declared, so placing this one first resets the
  // class-wide state before the store, the world and the audio system exist.
  struct Reset {
    Reset() { engine::ClassWide::ResetAll(); }
  } reset_;
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
  engine::AudioSystem audio;
  engine::EventCapture events;
  AudioManager* manager = nullptr;
  AudioSourceController* sfx = nullptr;
};

TEST_F(AudioToolkitTest, TheVolumeIsTheProductOfCommandLayersMasterAndCall) {
  auto* parentLayer = engine::GameObject::Create("Master")->AddComponent<SoundLayer>([](SoundLayer& l) { l.volume = 0.8f; });
  auto* layer = engine::GameObject::Create("Effects")->AddComponent<SoundLayer>([&](SoundLayer& l) {
    l.volume = 0.5f;
    l.parent = parentLayer;
  });
  // The layer's own 0.5 times its parent's 0.8.
  EXPECT_FLOAT_EQ(layer->Volume(), 0.4f);
  PlaySoundCommand cmd = Command(Tone(), 0.5f);
  cmd.soundlayer = layer;
  auto* quiet = Asset("quiet", cmd);
  quiet->soundSequence.masterVolume = 0.5f;
  auto* full = Asset("full", Command(Tone()));
  Manager({quiet, full});

  // The same tone at full volume serves as the yardstick, so the result does not depend on how
  // loud the device renders it.
  const float unit = Heard([&] { manager->PlaySound("full", 1); });
  ASSERT_GT(unit, 0.1f);
  const float product = Heard([&] { manager->PlaySound("quiet", 1); });
  // 0.5 for the command, 0.5 for the master and 0.4 for the layers make 0.1. The tolerance allows
  // for measuring peaks; the logged volume below is held to a much tighter one.
  EXPECT_NEAR(product / unit, 0.1f, 0.01f);

  const engine::EventRecord* played = events.Last("soundPlayed");
  ASSERT_TRUE(played);
  EXPECT_EQ(*played->Find("sound"), engine::EventValue("quiet"));
  EXPECT_EQ(*played->Find("layer"), engine::EventValue("Effects"));
  EXPECT_EQ(*played->Find("source"), engine::EventValue("Sfx"));
  EXPECT_NEAR(std::get<double>(played->Find("volume")->value()), 0.1, 1e-6);
}

TEST(SoundSequenceTest, OrdersFromAFreshStart) {
  engine::ClassWide::ResetAll();
  // A fixed seed makes the shuffle and random orders the same on every run.
  engine::Random::InitState(7);
  // Starts a new sequence for each call and notes the index it stands on after each play.
  auto indices = [](ESoundSequenceType type, int entries, int plays) {
    SoundSequence s;
    s.sequenceType = type;
    s.sounds.resize(static_cast<size_t>(entries));
    std::vector<int> out;
    for (int i = 0; i < plays; ++i) {
      s.NextPlaySoundCommand();
      out.push_back(s.currentIndex);
    }
    return out;
  };
  // The index moves before the sound plays, so a fresh sequence starts with entry 1 and reaches
  // entry 0 only after wrapping. With a single entry it can only stay at 0.
  EXPECT_EQ(indices(ESoundSequenceType::Sequential, 3, 4), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(indices(ESoundSequenceType::Sequential, 1, 2), (std::vector<int>{0, 0}));

  // Twelve plays of four entries are three passes. Each pass must hold every entry once; sorting
  // removes the order, which is not fixed here.
  const std::vector<int> shuffled = indices(ESoundSequenceType::Shuffle, 4, 12);
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<int> one(shuffled.begin() + pass * 4, shuffled.begin() + pass * 4 + 4);
    std::sort(one.begin(), one.end());
    EXPECT_EQ(one, (std::vector<int>{0, 1, 2, 3})) << "pass " << pass;
  }
  // A random order may repeat or skip entries, so only the range is checked.
  for (int i : indices(ESoundSequenceType::Random, 3, 50)) {
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 3);
  }
}

TEST(SoundSequenceTest, DataThatWouldBreakTheIndexPlaysSafely) {
  engine::LogCapture log;
  SoundSequence empty;
  // A new sequence is not empty, so the entry has to be removed first. The call must still return
  // a usable command, only without a clip.
  empty.sounds.clear();
  PlaySoundCommand& cmd = empty.NextPlaySoundCommand();
  EXPECT_FALSE(cmd.audioClip);
  EXPECT_TRUE(log.Contains("SoundSequence : UpdatePlaySoundCommand : the sequence has no sounds, playing nothing"));

  SoundSequence negative;
  negative.sounds.resize(3);
  // The index moves on to -4. A plain C++ remainder by 3 would be -1, outside the entries, so the
  // wrap has to bring it to 2.
  negative.currentIndex = -5;
  EXPECT_EQ(negative.GetNextAudioClipIndex(), 2);  // -4 wraps onto the entries

  SoundSequence stale;  // a stored shuffle position before its start
  stale.sequenceType = ESoundSequenceType::Shuffle;
  stale.sounds.resize(2);
  stale.shuffledIndices = {1, 0};
  // Read as it stands, this position would lie before the start of `shuffledIndices`. Which entry
  // comes out is left open; it only has to exist.
  stale.currentShuffleIndex = -1;
  const int i = stale.GetNextAudioClipIndex();
  EXPECT_TRUE(i == 0 || i == 1);
}

TEST_F(AudioToolkitTest, SequencesFillTheCommandWithTheirSourceLayerAndMaster) {
  auto* layer = engine::GameObject::Create("Music")->AddComponent<SoundLayer>();
  auto* asset = Asset("seq", Command(Tone("a")));
  SoundSequence& s = asset->soundSequence;
  s.sounds.push_back({Command(Tone("b"), 0.5f)});
  s.sounds[1].sound.audioSourceName = "Own";
  s.audioSourceName = "Shared";
  s.soundLayer = layer;
  s.masterVolume = 0.5f;
  // The call returns a reference, and the next call may refill the same object, so this command is
  // checked completely before the second one is asked for. Its volume is the entry's 0.5 times the
  // master's 0.5.
  const PlaySoundCommand& first = asset->Sound()->NextPlaySoundCommand();  // entry 1
  EXPECT_EQ(first.audioClip->name(), "b");
  EXPECT_EQ(first.audioSourceName, "Own");  // the entry's own source wins
  EXPECT_EQ(first.soundlayer.get(), layer);
  EXPECT_FLOAT_EQ(first.volume, 0.25f);
  // The sequence wraps to entry 0, which names no source of its own and so takes the shared one.
  // Its volume of 1 is halved by the master.
  const PlaySoundCommand& second = asset->Sound()->NextPlaySoundCommand();  // entry 0
  EXPECT_EQ(second.audioClip->name(), "a");
  EXPECT_EQ(second.audioSourceName, "Shared");
  EXPECT_FLOAT_EQ(second.volume, 0.5f);
}

TEST_F(AudioToolkitTest, FallbacksAndLayerParentsInACycleAreCut) {
  auto* real = Asset("real", Command(Tone("real")));
  // A command with no clip, only a fallback. The resolved command carries the fallback's clip and
  // no fallback any more, so it needs no second look.
  PlaySoundCommand toReal;
  toReal.fallbackSoundAsset = real;
  auto* forward = Asset("forward", toReal);
  EXPECT_EQ(forward->Sound()->NextPlaySoundCommand().audioClip->name(), "real");
  EXPECT_FALSE(forward->Sound()->LastPlaySoundCommand().fallbackSoundAsset);

  engine::LogCapture log;
  // Both assets must exist before they can point at each other, so they start with empty commands
  // and are linked afterwards.
  auto* a = Asset("a", {});
  auto* b = Asset("b", {});
  a->soundSequence.sounds[0].sound.fallbackSoundAsset = b;
  b->soundSequence.sounds[0].sound.fallbackSoundAsset = a;
  EXPECT_FALSE(a->Sound()->NextPlaySoundCommand().audioClip);
  EXPECT_TRUE(log.ContainsPart("PlaySoundCommand : UpdatePlaySoundCommand : fallback sounds nest deeper than 16"));
  Manager({a});
  manager->PlaySound("a", 1);  // plays nothing, and says nothing more than the cut
  EXPECT_EQ(events.Count("soundPlayed"), 0);

  auto* x = engine::GameObject::Create("x")->AddComponent<SoundLayer>([](SoundLayer& l) { l.volume = 0.5f; });
  auto* y = engine::GameObject::Create("y")->AddComponent<SoundLayer>([&](SoundLayer& l) { l.parent = x; });
  // Closes the loop between x and y. Following the parents without a limit would never end; with
  // the cut, the product is still finite and no louder than x alone.
  x->parent = y;
  const float v = x->Volume();
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_LE(v, 0.5f);
  // A second reading of the same broken chain must not log again, hence the count of 1 over both
  // calls.
  x->Volume();
  EXPECT_EQ(log.Count("SoundLayer : Volume : the parents of x go deeper than 16 layers (a cycle?), cut there"), 1);
}

TEST_F(AudioToolkitTest, MuteSilencesOneShotsAndKeepsLoopsQuietUntilSwitchedOff) {
  auto* beep = Asset("beep", Command(Tone()));
  PlaySoundCommand loopCmd = Command(Tone("test/loop", 1.0f));
  loopCmd.setAndPlay = true;
  loopCmd.loop = true;
  loopCmd.audioSourceName = "MusicSource";
  auto* music = Asset("music", loopCmd);
  Manager({beep, music});
  // Created after the manager and named as the loop's command expects, so the music does not fall
  // back to "Sfx".
  AudioSourceController* musicSource = Controller("MusicSource");

  manager->SetMute(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mute"), 1);
  // One-shots are refused while muted, not merely played silently, so no event is logged either.
  EXPECT_EQ(Heard([&] { manager->PlaySound("beep", 1); }), 0.0f);
  EXPECT_EQ(events.Count("soundPlayed"), 0);  // nothing was heard, nothing is named

  // A set-and-play command does start while muted. Its event is logged with the muted flag, and
  // the controller keeps the source silent over the captured frames.
  manager->PlaySound("music", 1);
  EXPECT_TRUE(musicSource->AudioSource()->isPlaying());  // it runs, muted by its controller
  EXPECT_EQ(PeakOver(10), 0.0f);
  ASSERT_TRUE(events.Last("soundPlayed"));
  EXPECT_EQ(*events.Last("soundPlayed")->Find("muted"), engine::EventValue(true));

  // Nothing is played again here: the loop already running becomes audible once its controller
  // copies the new mute.
  manager->SetMute(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mute"), 0);
  EXPECT_GT(PeakOver(10), 0.02f);  // heard from the next frame on
  EXPECT_GT(Heard([&] { manager->PlaySound("beep", 1); }), 0.1f);
}

TEST_F(AudioToolkitTest, MuteIsStoredAndReadAtTheNextStart) {
  EXPECT_FALSE(Manager()->Mute());  // a fresh installation plays sound
  manager->SetMute(true);
  // The manager is gone only after the step, so the check for an empty instance has to wait for
  // it.
  engine::Object::Destroy(manager->gameObject());
  world.Step();
  ASSERT_FALSE(AudioManager::Instance());
  // A controller without a manager keeps the stored choice.
  world.Step();
  // With no manager the controller's LateUpdate reads the stored value, which is still 1. The new
  // manager below picks up the same value when it wakes.
  EXPECT_TRUE(sfx->AudioSource()->mute);
  EXPECT_TRUE(engine::GameObject::Create("again")->AddComponent<AudioManager>()->Mute());
}

TEST_F(AudioToolkitTest, ASecondManagerGivesWayToTheFirst) {
  Manager({Asset("beep", Command(Tone()))});
  engine::LogCapture log;
  auto* second = engine::GameObject::Create("second audio");
  // This one does not get the singleton slot. The step lets its removal take effect before the
  // object is looked up.
  second->AddComponent<AudioManager>();
  world.Step();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_FALSE(engine::GameObject::Find("second audio"));
  ASSERT_EQ(AudioManager::Instance(), manager);
  manager->PlaySound("beep", 1);  // the first one's table still plays
  EXPECT_EQ(events.Count("soundPlayed"), 1);
}

TEST_F(AudioToolkitTest, AnUnknownSourcePlaysOnTheDefaultOneAfterAWarning) {
  PlaySoundCommand cmd = Command(Tone());
  // No controller has this name, so the command warns and goes on with the default source.
  cmd.audioSourceName = "X";
  Manager({Asset("lost", cmd)});
  engine::LogCapture log;
  EXPECT_GT(Heard([&] { manager->PlaySound("lost", 1); }), 0.1f);
  EXPECT_TRUE(log.Contains("Audio source controller : X not found."));
  EXPECT_EQ(*events.Last("soundPlayed")->Find("source"), engine::EventValue("Sfx"));

  manager->PlaySound("nothing", 1);
  EXPECT_TRUE(log.Contains("Sound not found : nothing"));
  // With "Sfx" off there is no active default left, so the same sound now ends in the second
  // warning and is not played.
  sfx->SetEnabled(false);
  manager->PlaySound("lost", 1);
  EXPECT_TRUE(log.Contains("No Audio Source Controller Available!"));
}

TEST_F(AudioToolkitTest, SetAndPlayTakesTheCommandsPitchAndVolumeThroughTheController) {
  PlaySoundCommand cmd = Command(Tone(), 0.5f);
  cmd.setAndPlay = true;
  cmd.pitch = 1.5f;
  cmd.audioSourceName = "Bonus";
  Manager({Asset("bonus", cmd)});
  AudioSourceController* bonus = Controller("Bonus");
  // The expected pitch is the command's 1.5 times this base of 2, so 3. The volume is the
  // command's 0.5 times the animated 0.5, so 0.25.
  bonus->notAnimatable.basePitch = 2;
  bonus->animatedVolumePercent = 0.5f;
  manager->PlaySound("bonus", 1);
  // The factors reach the source only in the controller's LateUpdate, so a step has to pass before
  // reading them.
  world.Step();
  EXPECT_FLOAT_EQ(bonus->AudioSource()->pitch, 3.0f);
  EXPECT_FLOAT_EQ(bonus->AudioSource()->volume, 0.25f);
  // The factor doubles the command's 1.5 to 3, and the base pitch doubles that to 6.
  manager->PlaySoundWithPitch("bonus", 1, 2);
  world.Step();
  EXPECT_FLOAT_EQ(bonus->AudioSource()->pitch, 6.0f);
}

TEST_F(AudioToolkitTest, ClicksAndAnimationsPlayTheirSounds) {
  Manager({Asset("click", Command(Tone()))});
  auto* go = engine::GameObject::Create("button");
  auto* button = go->AddComponent<engine::ui::Button>();
  go->AddComponent<PlaySoundOnClick>([](PlaySoundOnClick& p) {
    p.sound.type = EPropertyType::ByName;
    p.sound.soundName = "click";
  });
  // Raised directly, without a pointer, to test only the link from the button to the sound.
  button->onClick();
  EXPECT_EQ(events.Count("soundPlayed"), 1);

  engine::LogCapture log;
  // Left with its default sound, which is of the asset type with no asset set. The click must log
  // a message that names the object and component.
  auto* broken = engine::GameObject::Create("broken")->AddComponent<PlaySoundOnClick>();
  broken->OnClick();
  EXPECT_TRUE(log.Contains("Sound not valid : [SoundProperty] Type : Asset Sound Asset : null Played by broken (PlaySoundOnClick)"));

  auto* anim = engine::GameObject::Create("anim")->AddComponent<AnimationEvent_PlaySound>([](AnimationEvent_PlaySound& a) {
    a.sound.type = EPropertyType::ByName;
    a.sound.soundName = "click";
  });
  // The flag stays up for three frames but must sound only once.
  anim->playSound = true;
  world.Step(3);  // once per rise
  EXPECT_EQ(events.Count("soundPlayed"), 2);
  // The flag has to be down for a step before it can trigger again, since it is the change from
  // false to true that plays.
  anim->playSound = false;
  world.Step();
  anim->playSound = true;
  world.Step();
  EXPECT_EQ(events.Count("soundPlayed"), 3);
  // Here the sound's name arrives as the event's argument, and true says that the event was
  // handled.
  EXPECT_TRUE(anim->HandleAnimationEvent("PlaySoundByName", {"click"}));
  EXPECT_EQ(events.Count("soundPlayed"), 4);
}

TEST_F(AudioToolkitTest, AnimationSoundsFollowThePlayingDirection) {
  Manager({Asset("step", Command(Tone()))});
  // The state's speed is multiplied by "Dir", so a negative value plays it backwards.
  auto controller = engine::AnimatorController::Parse(R"json({
    "parameters": [{"name": "Dir", "type": "Float", "default": 1}],
    "layers": [{"states": [{"name": "Steered", "speedParameter": "Dir"}]}]
  })json", "direction test");
  ASSERT_TRUE(controller);
  auto* go = engine::GameObject::Create("animated");
  auto* animator = go->AddComponent<engine::Animator>();
  animator->SetController(controller);
  auto* hook = go->AddComponent<AnimationEvent_PlaySound>([](AnimationEvent_PlaySound& a) {
    a.sound.type = EPropertyType::ByName;
    a.sound.soundName = "step";
  });
  ASSERT_EQ(hook->animator.get(), animator);  // found on its own object
  struct Case {
    EPlayFilter filter;
    float direction;  // the state's speed multiplier
    bool plays;
  };
  // A direction of 0 is neither forward nor reverse, and both filters let it through.
  const Case cases[] = {
      {EPlayFilter::None, -1, true},
      {EPlayFilter::DontPlayInReverse, 1, true},         {EPlayFilter::DontPlayInReverse, -1, false},
      {EPlayFilter::DontPlayInReverse, 0, true},         {EPlayFilter::PlayOnlyInReverse, -1, true},
      {EPlayFilter::PlayOnlyInReverse, 1, false},        {EPlayFilter::PlayOnlyInReverse, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.filter) << " at " << c.direction);
    hook->playFilter = c.filter;
    animator->SetFloat("Dir", c.direction);
    // An update of zero seconds lets the animator take up the new direction without moving the
    // animation.
    animator->Update(0);
    EXPECT_EQ(hook->CanPlay(), c.plays);
    const int before = events.Count("soundPlayed");
    // The three ways to play obey the same filter, so a case adds either three events or none.
    hook->PlaySound();
    hook->PlaySoundByName("step");
    hook->PlaySoundByAsset(manager->soundByName["step"].get());
    EXPECT_EQ(events.Count("soundPlayed") - before, c.plays ? 3 : 0);
  }
  hook->playFilter = EPlayFilter::None;
  const int before = events.Count("soundPlayed");
  // An engine object of another type and a null are both ignored without logging a sound.
  hook->PlaySoundByAsset(animator);  // not a sound asset: ignored
  hook->PlaySoundByAsset(nullptr);
  EXPECT_EQ(events.Count("soundPlayed"), before);
}

TEST_F(AudioToolkitTest, ASetAndPlayOnADisabledSourceWaitsToPlayOnAwake) {
  PlaySoundCommand cmd = Command(Tone("test/loop", 1.0f));
  cmd.setAndPlay = true;
  cmd.loop = true;
  cmd.audioSourceName = "Later";
  Manager({Asset("music", cmd)});
  AudioSourceController* later = Controller("Later");
  engine::AudioSource* source = later->AudioSource();
  // Switched off before the sound is played, so the manager can only prepare the source with its
  // clip, loop and play-on-awake flag.
  source->SetEnabled(false);
  manager->PlaySound("music", 1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->playOnAwake);
  EXPECT_EQ(events.Count("soundPlayed"), 0);  // nothing heard yet
  // Enabling is enough to start the prepared loop; the manager is not called again.
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_GT(PeakOver(10), 0.1f);
}

TEST_F(AudioToolkitTest, AToggleClickIsHeardWhetherOrNotItChangesTheToggle) {
  Manager({Asset("click", Command(Tone()))});
  auto* go = engine::GameObject::Create("switch");
  auto* toggle = go->AddComponent<engine::ui::Toggle>();
  auto* sound = go->AddComponent<PlaySoundOnToggleClick>([](PlaySoundOnToggleClick& p) {
    p.sound.type = EPropertyType::ByName;
    p.sound.soundName = "click";
  });
  const engine::PointerEventData click;
  // Sent to the sound component alone, so the toggle keeps its value and the click is still heard.
  sound->OnPointerClick(click);
  EXPECT_EQ(events.Count("soundPlayed"), 1);
  toggle->SetIsOn(false);  // set by code (the panel showing the stored choice): no click
  EXPECT_EQ(events.Count("soundPlayed"), 1);
  // A toggle that cannot be used makes no sound when clicked, so the count stays at 1.
  toggle->interactable = false;
  sound->OnPointerClick(click);
  EXPECT_EQ(events.Count("soundPlayed"), 1);
}

TEST_F(AudioToolkitTest, TheSoundToggleMutesThroughTheManagerAndShowsTheStoredChoice) {
  // Stored before the manager is created, because its Awake reads the choice.
  engine::PlayerPrefs::SetInt("Mute", 1);
  Manager();
  auto* go = engine::GameObject::Create("toggle");
  auto* toggle = go->AddComponent<engine::ui::Toggle>();
  // Added after the toggle it works on. The toggle means "sound on", the opposite of mute, so a
  // stored 1 shows as off, and switching it on stores 0.
  go->AddComponent<AudioMuteToggleButton>();
  EXPECT_FALSE(toggle->isOn());  // muted: the sound toggle is off
  toggle->SetIsOn(true);
  EXPECT_FALSE(manager->Mute());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mute"), 0);
  toggle->SetIsOn(false);
  EXPECT_TRUE(manager->Mute());
}

}  // namespace
}  // namespace UniAudio
