/*
 * Connects game events to named sounds. The runner's listeners share a base that finds the runner
 * and lets each subclass subscribe to its event; the gate and tap listeners subscribe on their own
 * and decide inside the callback whether to play, and which sound.
 */
#include "level_world/runner/runner_sounds.h"

#include "game_flow/game.h"
#include "game_flow/game_screen_button.h"
#include "level_world/runner/runner_body.h"
#include "toolkit/audio/sound_triggers.h"

namespace Dashline2 {

namespace {

UniAudio::SoundProperty Named(const char* name) {
  UniAudio::SoundProperty property;
  property.type = UniAudio::EPropertyType::ByName;
  property.soundName = name;
  return property;
}

}  // namespace

// ---- the runner's sounds -----------------------------------------------------------------------

Runner_Sound_Base::Runner_Sound_Base(const char* soundName) : sound(Named(soundName)) {}

// An assigned runner wins over the parent's; with neither, the listener stays silent.
void Runner_Sound_Base::OnEnable() {
  if (!runner) runner = GetComponentInParent<Runner>();
  if (Runner* r = runner.get()) Listen(*r);
}

void Runner_Sound_Base::Play() const { UniAudio::PlaySoundProperty(sound); }

void Runner_JumpSound::Listen(Runner& r) {
  // The qualifier is needed because Listen(Runner&) hides the component's own Listen.
  if (r.body) Component::Listen(r.body->onJump, [this] { Play(); });
}

void Runner_GiftThrownSound::Listen(Runner& r) {
  if (Avalanche2::ValueCounter_Value* value = r.ValuePart()) {
    // Only the sign matters: going from 10 to 6 reports -4 and plays once, from 6 to 9 reports +3
    // and plays nothing.
    Component::Listen(value->onValueChange, [this](int changeAmount) {
      if (changeAmount < 0) Play();
    });
  }
}

void Runner_DeathSound::Listen(Runner& r) {
  Component::Listen(r.onDeath, [this] { Play(); });
}

// ---- the gates' and the screens' sounds --------------------------------------------------------

Runner_Door_CrossSound::Runner_Door_CrossSound() : goodSound(Named("gate_good")), badSound(Named("gate_bad")) {}

void Runner_Door_CrossSound::OnEnable() {
  if (!door) door = GetComponent<Door>();
  Door* d = door.get();
  if (!d || !d->state) return;
  Listen(d->state->onStateChange, [this] {
    const Door* crossed = door.get();
    // Other state changes arrive here too, so the new state has to be checked.
    if (!crossed || !crossed->state || crossed->state->State() != DoorState::Crossed) return;
    const Runner* r = SceneRunner();
    if (r && r->IsDead()) return;
    // A gate without a value gets the good sound.
    const bool bad = crossed->value && crossed->value->InverseOperation();
    UniAudio::PlaySoundProperty(bad ? badSound : goodSound);
  });
}

Runner_ScreenTapSound::Runner_ScreenTapSound() : sound(Named("click")) {}

void Runner_ScreenTapSound::OnEnable() {
  using GameFramework::GameScreenButton;
  // The surface tells of a press during play before its own "down", which follows every press
  // after the press has acted (started the game, or latched the restart its release performs).
  Listen(GameScreenButton::onDownDuringGamePlay, [this] { pressDuringPlay_ = true; });
  Listen(GameScreenButton::onDown, [this] {
    const bool steering = pressDuringPlay_;
    // Cleared before the early return, so that a steering press cannot silence the next press on
    // the title or game-over screen.
    pressDuringPlay_ = false;
    if (steering) return;
    const GameFramework::Game* game = GameFramework::Game::Instance();
    const GameScreenButton* surface = GameScreenButton::Instance();
    const bool started = game && game->IsGamePlay();
    const bool restarts = surface && surface->restartButtonDown;
    // By now a title press has started the game, so play is on; the steering check above is what
    // keeps ordinary taps during play from clicking. A press too soon after death meets neither
    // condition and stays silent.
    if (started || restarts) UniAudio::PlaySoundProperty(sound);
  });
}

}  // namespace Dashline2
