// Second chances: the continue offer after a failed run, and the skip-level button.
//
// When the run fails, ContinueOpportunity_OnGameOver opens an offer on the one ContinueManager
// of the scene. The manager asks its variant whether a continue can be offered (the advertising
// variant, ContinueManager_Ads, says yes when a rewarded advertisement is available); if so a
// countdown runs on the game-over screen, and a tap on the continue button before it ends (and,
// with ads, the advertisement watched to the end) cancels the game over and play resumes. If the
// offer is refused, impossible or runs out, the game over is confirmed: onGameOverConfirmed is
// what the consolation money, the game-over interstitial and the end-of-game report listen to.
//
// Every failed run ends in exactly one of two ways, continued or confirmed, and never hangs:
//   - an offer that cannot be made (no ad, no AdsManager, the continue limit reached) confirms
//     at once, inside the hub's game-over pass;
//   - a tap on continue stops the countdown only when a rewarded advertisement is available and
//     has been asked for; if none can show, the countdown goes on and still ends in a
//     confirmation;
//   - a load end (a restart, a scene reload) confirms a game over that is still unconfirmed;
//   - answers that come back after their offer closed, or after the scene was reloaded, are
//     dropped (each offer has a token, and the answer holds only a weak handle).
//
// The interface (continue button, countdown label, the activator adapter, "no thanks"), the haptic
// pulse on confirmation and the skip button are in continue_interface.h and skip_button.h.
#pragma once

#include <functional>

#include "game_flow/game_behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace GameFramework {

class ContinueManager : public GameBehaviour {
  SNOWROLL_COMPONENT("ContinueManager")

 public:
  // A continue happened: the game over was cancelled and the state is Play again. The ball's
  // revive listens here.
  static inline engine::ClassWideEvent<> onContinue;
  // The countdown started (true) or stopped (false).
  static inline engine::ClassWideEvent<bool> onContinueCountdownToggle;
  // The game over became final (at most once per game over).
  static inline engine::ClassWideEvent<> onGameOverConfirmed;

  int maxContinueByPlay = 1;               // continues allowed per load
  float continueCountdownDuration = 5;     // seconds of game time
  bool continueCountdownInProgress = false;
  float continueCountdownRemainingTime = 0;
  int continueUsedThisPlay = 0;            // since the last load
  bool waitForContinueCanBeCalledConfirmation = false;  // an open offer awaits its yes/no
  bool continueOpportunityInProgress = false;           // an offer is open
  static inline engine::Ref<ContinueManager> instance;

  // The live manager, or null.
  static ContinueManager* Instance() { return instance.get(); }
  float CountdownRemainingTime() const { return continueCountdownRemainingTime; }
  bool CountdownInProgress() const { return continueCountdownInProgress; }

  // What the continue button does: only while the countdown runs.
  void AskForContinue();
  // Opens an offer, as a game over does. With the continue limit reached it confirms instead.
  void NotifyContinueOpportunity();
  // The yes/no answer to the open offer, for a scene whose manager never answers by itself: yes
  // starts the countdown, no confirms the game over.
  void NotifyAskForContinueAnswer(bool canContinue);
  // Makes the game over final (stopping a running countdown first). Ignored outside a game over,
  // and a second time for the same game over.
  void NotifyGameOverConfirmed();

  // ---- the variant's part --------------------------------------------------------------------
  using ContinueCanBeCalled = std::function<void(bool canContinue)>;
  // The offer opened; `onContinueCanBeCalled` answers it, now or later (an answer after the
  // offer closed is dropped). The base never answers.
  virtual void NotifyContinueOpportunityStart(ContinueCanBeCalled onContinueCanBeCalled);
  // The offer closed.
  virtual void NotifyContinueOpportunityEnd() {}
  // The player tapped continue while the countdown runs. The base stops the countdown and
  // continues at once.
  virtual void OnAskForContinue();

  SNOWROLL_FIELDS(GameBehaviour, maxContinueByPlay, continueCountdownDuration)
  void OnAwake() override;
  void OnAwakeEnd() override;
  void OnLoadGame() override;
  void OnLoadGameEnd(bool reloadSceneAfter) override;
  void OnLevelCompleted(bool success) override;
  void Update() override;

 protected:
  // Cancels the game over and resumes play (the limit counts it).
  void Continue();
  // Stops a running countdown, which also closes the open offer.
  void StopCountdown();
  // Closes the open offer, if any.
  void CloseOpportunity();
  // Whether the player can still be answered for the offer with this token (the game over is
  // neither continued nor confirmed, the level not completed, no load since).
  bool IsOfferLive(int offerToken) const;
  int CurrentOfferToken() const { return offerToken_; }

 private:
  void OnContinueCanBeCalled(int offerToken, bool canContinue);
  void StartCountdown();
  // Ends the current game over's offer for good: later answers to it are dropped.
  void RetireOffer();

  int offerToken_ = 0;        // changes whenever an offer opens or is retired
  bool offerLive_ = false;    // the game over with offerToken_ is still unresolved
  bool gameOverConfirmed_ = false;  // since the last load or continue
  int lastShownSecond_ = 0;   // the whole second last recorded by the countdown
};

}  // namespace GameFramework
