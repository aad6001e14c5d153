#include "game_flow/continue/continue_manager.h"

#include <cmath>

#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace GameFramework {

namespace {

// The whole second a countdown label shows: rounded up, so a 5 s countdown starts on "5" and
// its last second reads "1".
int ShownSecond(float remaining) { return static_cast<int>(std::ceil(remaining)); }

}  // namespace

void ContinueManager::OnAwake() { UniSingleton::Claim(instance, this); }
void ContinueManager::OnAwakeEnd() { UniSingleton::Release(instance, this); }

// ---- the offer -----------------------------------------------------------------------------------

void ContinueManager::NotifyContinueOpportunity() {
  if (offerLive_) return;  // this game over already has its offer
  if (continueUsedThisPlay >= maxContinueByPlay) {
    // No offer left: the game over is final now, so the run's end is paid and reported.
    NotifyGameOverConfirmed();
    return;
  }
  waitForContinueCanBeCalledConfirmation = true;
  continueOpportunityInProgress = true;
  const int token = ++offerToken_;
  offerLive_ = true;
  NotifyContinueOpportunityStart([self = engine::Ref<ContinueManager>(this), token](bool canContinue) {
    if (ContinueManager* manager = self.get()) manager->OnContinueCanBeCalled(token, canContinue);
  });
}

void ContinueManager::NotifyContinueOpportunityStart(ContinueCanBeCalled /*onContinueCanBeCalled*/) {
  // The base never answers: another component calls NotifyAskForContinueAnswer.
}

void ContinueManager::NotifyAskForContinueAnswer(bool canContinue) { OnContinueCanBeCalled(offerToken_, canContinue); }

void ContinueManager::OnContinueCanBeCalled(int offerToken, bool canContinue) {
  if (offerToken != offerToken_ || !waitForContinueCanBeCalledConfirmation) return;
  waitForContinueCanBeCalledConfirmation = false;
  if (canContinue) {
    StartCountdown();
  } else {
    NotifyGameOverConfirmed();
  }
}

bool ContinueManager::IsOfferLive(int offerToken) const { return offerLive_ && offerToken == offerToken_; }

void ContinueManager::RetireOffer() {
  offerLive_ = false;
  waitForContinueCanBeCalledConfirmation = false;
  ++offerToken_;
}

void ContinueManager::CloseOpportunity() {
  if (!continueOpportunityInProgress) return;
  continueOpportunityInProgress = false;
  NotifyContinueOpportunityEnd();
}

// ---- the countdown ---------------------------------------------------------------------------------

void ContinueManager::StartCountdown() {
  continueCountdownInProgress = true;
  continueCountdownRemainingTime = continueCountdownDuration;
  lastShownSecond_ = ShownSecond(continueCountdownRemainingTime);
  engine::EventLog::Record("continueOffer",
                           {{"duration", continueCountdownDuration}, {"continueUsedThisPlay", continueUsedThisPlay}});
  engine::EventLog::Record("continueCountdownTick", {{"seconds", lastShownSecond_}});
  onContinueCountdownToggle(true);
}

void ContinueManager::StopCountdown() {
  if (!continueCountdownInProgress) return;
  continueCountdownInProgress = false;
  onContinueCountdownToggle(false);
  CloseOpportunity();
}

void ContinueManager::Update() {
  if (!continueCountdownInProgress) return;
  continueCountdownRemainingTime -= engine::Time::deltaTime();
  if (continueCountdownRemainingTime <= 0) {
    continueCountdownRemainingTime = 0;
    StopCountdown();
    NotifyGameOverConfirmed();
    return;
  }
  const int shown = ShownSecond(continueCountdownRemainingTime);
  if (shown < lastShownSecond_) {
    lastShownSecond_ = shown;
    engine::EventLog::Record("continueCountdownTick", {{"seconds", shown}});
  }
}

// ---- continue or confirm ------------------------------------------------------------------------

void ContinueManager::AskForContinue() {
  if (!continueCountdownInProgress) return;
  OnAskForContinue();
}

void ContinueManager::OnAskForContinue() {
  StopCountdown();
  Continue();
}

void ContinueManager::Continue() {
  continueCountdownInProgress = false;
  continueUsedThisPlay += 1;
  RetireOffer();
  onContinueCountdownToggle(false);
  CloseOpportunity();
  // A new game over in this run can be confirmed again.
  gameOverConfirmed_ = false;
  if (GameFramework::Game* game = Game()) game->CancelGameOver();
  engine::Debug::Log("Continue");
  engine::EventLog::Record("onContinue", {{"continueUsedThisPlay", continueUsedThisPlay}});
  onContinue();
}

void ContinueManager::NotifyGameOverConfirmed() {
  const GameFramework::Game* game = Game();
  if (gameOverConfirmed_ || !game || game->State() != EGameState::GameOver) return;
  StopCountdown();
  RetireOffer();
  gameOverConfirmed_ = true;
  engine::Debug::Log("ContinueManager : NotifyGameOverConfirmed");
  engine::EventLog::Record("onGameOverConfirmed", {{"continueUsedThisPlay", continueUsedThisPlay}});
  onGameOverConfirmed();
  CloseOpportunity();
}

// ---- hub notifications --------------------------------------------------------------------------

void ContinueManager::OnLoadGame() {
  StopCountdown();
  CloseOpportunity();
  RetireOffer();
  continueCountdownInProgress = false;
  continueCountdownRemainingTime = 0;
  continueUsedThisPlay = 0;
  gameOverConfirmed_ = false;
}

void ContinueManager::OnLoadGameEnd(bool /*reloadSceneAfter*/) {
  // A run that failed and was neither continued nor confirmed (a restart during the countdown,
  // an advertisement that never answered) is confirmed here, before the reload: its end is
  // still paid and reported.
  NotifyGameOverConfirmed();
}

void ContinueManager::OnLevelCompleted(bool /*success*/) {
  // A skip from the game-over screen ends the offer: no countdown, no late answer, no
  // confirmation (the level counts as completed).
  continueCountdownInProgress = false;
  onContinueCountdownToggle(false);
  RetireOffer();
  CloseOpportunity();
}

}  // namespace GameFramework
