/*
 * Plays sounds in answer to gameplay events. When enabled, a component whose reference is unset
 * looks for its ball among its parents or for its actor on its own object, then subscribes to one
 * event there; a missing part leaves it silent. Where the event does not tell what happened, the
 * handler reads the current state before it plays. The sounds go through PlaySoundProperty, except
 * for the bonus block's, which needs a pitch and asks the AudioManager directly.
 */
#include "snowball/sounds/snowball_sounds.h"

#include "platform/core/component_registry.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/doors/door.h"
#include "snowball/finish/bonus_block.h"
#include "snowball/finish/level_finish.h"
#include "snowball/gems/gem.h"
#include "snowball/items/snow_ball_snow_item.h"
#include "snowball/obstacles/obstacle.h"
#include "toolkit/audio/audio_manager.h"
#include "toolkit/audio/sound_triggers.h"

namespace Avalanche2 {

// Builds a property that selects its sound by name; the remaining fields keep their defaults.
UniAudio::SoundProperty SoundNamed(const char* name) {
  UniAudio::SoundProperty property;
  property.type = UniAudio::EPropertyType::ByName;
  property.soundName = name;
  return property;
}

// ---- the ball's sounds -------------------------------------------------------------------------

void SnowBall_Sound_Base::OnEnable() {
  if (!snowBall) snowBall = GetComponentInParent<SnowBall>();
  // The subclass chooses the event in its own Listen. Without a ball nothing is subscribed until
  // the component is enabled again.
  if (SnowBall* ball = snowBall.get()) Listen(*ball);
}

void SnowBall_Sound_Base::Play() const { UniAudio::PlaySoundProperty(sound); }

void SnowBall_AbsorbSnowItem_Sound::Listen(SnowBall& ball) {
  // The Component:: qualifier is needed: the Listen(SnowBall&) of this class hides the inherited
  // one that subscribes to an event.
  if (ball.absorbSnowItem) Component::Listen(ball.absorbSnowItem->onAbsorbSnowItem, [this](SnowItem&) { Play(); });
}

void SnowBall_HitSnowItem_Sound::Listen(SnowBall& ball) {
  if (ball.hitSnowItem) Component::Listen(ball.hitSnowItem->onHitSnowItem, [this](SnowItem&) { Play(); });
}

void SnowBall_Jump_Sound::Listen(SnowBall& ball) {
  if (ball.body) Component::Listen(ball.body->onJump, [this] { Play(); });
}

void SnowBall_LevelFinish_Sound::Listen(SnowBall& ball) {
  SnowBall_LevelFinish* finish = ball.levelFinish.get();
  if (!finish || !finish->state) return;
  // The event carries no state, so the handler reads it and stays silent for every state but
  // LevelEndGame.
  Component::Listen(finish->state->onStateChange, [this, state = finish->state] {
    if (state && state->State() == LevelFinishState::LevelEndGame) Play();
  });
}

void SnowBall_LevelFinish_PerfectSound::Listen(SnowBall& ball) {
  SnowBall_LevelFinish* finish = ball.levelFinish.get();
  if (!finish || !finish->perfect) return;
  Component::Listen(finish->perfect->onPerfectChange, [this, perfect = finish->perfect] {
    // A change back to not perfect makes no sound.
    if (perfect && perfect->Perfect()) Play();
  });
}

// ---- the actors' sounds ------------------------------------------------------------------------

void Obstacle_CrushSound::OnEnable() {
  if (!obstacle) obstacle = GetComponent<Obstacle>();
  Obstacle* o = obstacle.get();
  if (!o || !o->state) return;
  // Listening to the state rather than to the hit gives one sound per crush, however often the
  // obstacle is hit.
  Listen(o->state->onStateChange, [this, state = o->state] {
    if (state && state->State() == ObstacleState::Crushed) UniAudio::PlaySoundProperty(sound);
  });
}

void Door_CrossSound::OnEnable() {
  if (!door) door = GetComponent<Dashline2::Door>();
  Dashline2::Door* d = door.get();
  if (!d || !d->state) return;
  Listen(d->state->onStateChange, [this] {
    // The door and its state are looked up again, since either reference may have been cleared
    // after the subscription.
    Dashline2::Door* crossed = door.get();
    if (!crossed || !crossed->state || crossed->state->State() != Dashline2::DoorState::Crossed) return;
    // The door turns Crossed just before the ball takes its operation: the ball's value is still
    // the one before.
    bool good = true;
    // Without a main ball or a door value there is nothing to compare, and the good sound plays.
    const SnowBallManager* manager = SnowBallManager::Instance();
    const SnowBall* ball = manager ? manager->mainSnowBall.get() : nullptr;
    if (ball && crossed->value) {
      const Dashline2::DoorValue& v = crossed->value->DoorValue();
      const int before = ball->Value();
      // An equal result counts as good: a door that leaves 10 at 10 plays goodSound, one that
      // turns 10 into 9 plays badSound.
      good = Dashline2::OperationUtility::ComputeOperation(before, v.value, v.operationType, v.inverseOperation) >=
             before;
    }
    UniAudio::PlaySoundProperty(good ? goodSound : badSound);
  });
}

void BonusBlock_ActivationFeature_Sound::OnEnable() {
  if (!bonusBlock) bonusBlock = GetComponent<BonusBlock>();
  BonusBlock* block = bonusBlock.get();
  if (!block || !block->activation) return;
  Listen(block->activation->onActivationChange, [this] {
    BonusBlock* b = bonusBlock.get();
    // A change to inactive must stay silent.
    if (!b || !b->activation || !b->activation->Active()) return;
    if (UniAudio::AudioManager* manager = UniAudio::AudioManager::Instance()) {
      // The pitch is derived from the block's index, so blocks can sound different with one
      // soundName; a block without an index counts as 0.
      manager->PlaySoundWithPitch(soundName, 1, PitchOf(b->index ? b->index->Index() : 0));
    }
  });
}

void Gem_PickUp_Sound::OnEnable() {
  if (!gem) gem = GetComponent<Gem>();
  Gem* g = gem.get();
  if (!g || !g->pickUp) return;
  // The event itself says that the gem was taken, so no state is checked here.
  Listen(g->pickUp->onPickedUp, [this] { UniAudio::PlaySoundProperty(sound); });
}

void RegisterSnowBallSoundComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<SnowBall_AbsorbSnowItem_Sound>();
  r.Add<SnowBall_HitSnowItem_Sound>();
  r.Add<SnowBall_Jump_Sound>();
  r.Add<SnowBall_LevelFinish_Sound>();
  r.Add<SnowBall_LevelFinish_PerfectSound>();
  r.Add<Obstacle_CrushSound>();
  r.Add<Door_CrossSound>();
  r.Add<BonusBlock_ActivationFeature_Sound>();
  r.Add<Gem_PickUp_Sound>();
}

}  // namespace Avalanche2
