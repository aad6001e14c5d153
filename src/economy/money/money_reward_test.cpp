// The end-of-level reward against the real hub, the real ads entry, the real activators and a
// scripted ads caller (the one outside piece: it decides availability and when an ad ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/money/money_components.h"
#include "economy/money/money_manager.h"
#include "economy/money/money_reward.h"
#include "game_flow/activation_controller.h"
#include "game_flow/activator.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/game_screen_button.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/input/input_system.h"
#include "platform/scene/resources.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "umbrella/all_components.h"

namespace UniMoney {
namespace {

using GameFramework::Game;

// Availability is set by the test; a shown advertisement waits until the test answers it.
class ScriptedAdsCaller final : public UniAds::AdsCaller {
  SNOWROLL_COMPONENT("ScriptedAdsCaller")

 public:
  bool available = true;
  // The log of what the game told this caller, in order, as "start", "end" or "show" followed by
  // the advertisement's id. The tests count exact strings in it.
  std::vector<std::string> calls;

  bool RewardedAdAvailable() override { return available; }
  void NotifyRewardedOpportunityStart(std::string_view id) override { calls.push_back("start " + std::string(id)); }
  void NotifyRewardedOpportunityEnd(std::string_view id) override { calls.push_back("end " + std::string(id)); }
  void ShowRewardedAd(std::string_view id, RewardedCallback onRewardedEnd, engine::Object*) override {
    if (!available) return;  // nothing shown: no answer, ever
    calls.push_back("show " + std::string(id));
    pending_ = std::move(onRewardedEnd);
  }
  void End(bool rewarded) {
    // The callback is taken out and pending_ emptied before the answer is given. A second End then
    // does nothing, and an advertisement asked for from inside the answer keeps its own callback.
    RewardedCallback answer = std::move(pending_);
    pending_ = nullptr;
    if (answer) answer(rewarded);
  }

 private:
  RewardedCallback pending_;
};

// The object already has its parent when it is returned, so components added by the caller start
// under that parent. Under the switched-off screen this holds back their OnEnable until the screen
// shows.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform());
  return go;
}

// The Button and its Image go on before B, so both are there when B wakes, even on an active
// object. The Image is the graphic whose raycastTarget the availability test reads.
template <class B>
engine::ui::Button* AddButton(engine::GameObject* go, std::function<void(B&)> setup = nullptr) {
  auto* button = go->AddComponent<engine::ui::Button>();
  go->AddComponent<engine::ui::Image>();
  if (setup) go->AddComponent<B>(setup);
  else go->AddComponent<B>();
  return button;
}

// Calls the button directly, past the interface's hit testing: what covers the button and whether
// its graphic takes taps play no part here. LevelCompletedScreenTest sends taps through the real
// input instead.
void Click(engine::ui::Button* button) { button->OnPointerClick({}); }

// One game with the money store, the reward manager and the level-completed screen's reward
// pieces, laid out as the game's screen is: the offer (reward text and "GET X3") and the claim
// (reward text and claim button) as the two groups of one activator, the refusal in another.
// Quarter-second frames.
class MoneyRewardTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so this reset and the component registration
  // are done before the Host below is built. Moving it under host would break that.
  struct Reset {
    Reset() {
      engine::ClassWide::ResetAll();
      GameFramework::RegisterGameFlowComponents();
      RegisterMoneyComponents();
    }
  } reset_;
  engine::Host host{[] {
    engine::HostOptions o;
    // A quarter second is exact in binary, so frame counts turn into times without rounding: 7
    // frames are 1.75 s and 9 frames are 2.25 s.
    o.world.fixedFrameTime = 0.25;
    return o;
  }()};
  engine::EventCapture events;
  Game* game = nullptr;
  MoneyManager* money = nullptr;
  MoneyRewardManager* reward = nullptr;
  ScriptedAdsCaller* caller = nullptr;
  engine::GameObject* screen = nullptr;
  engine::GameObject* offer = nullptr;
  engine::GameObject* claim = nullptr;
  engine::GameObject* refuseButtonObject = nullptr;
  engine::ui::Button* multiplyButton = nullptr;
  engine::ui::Button* claimButton = nullptr;
  engine::ui::Button* refuseButton = nullptr;
  engine::ui::Text* offerText = nullptr;
  engine::ui::Text* claimText = nullptr;
  int loads = 0;
  // Counts the first load made by SetUp as well, so the tests compare with a value taken just
  // before the tap instead of with a fixed number.
  engine::Subscription loadCount = Game::onLoadGame.Subscribe([this] { ++loads; });

  void SetUp() override {
    // The tests go on using the same objects after a restart, so the fixture needs the restart
    // mode that leaves them alive.
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
    money = engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
    reward = engine::GameObject::Create("Reward")->AddComponent<MoneyRewardManager>();
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<UniAds::AdsManager>();
    caller = engine::GameObject::Create("Caller")->AddComponent<ScriptedAdsCaller>();
    // Makes the real AdsManager pass its requests to the scripted caller.
    ads->Select(caller);

    screen = engine::GameObject::Create("Level Completed");
    // Switched off before its pieces are added, so their OnEnable first runs in Complete, when a
    // reward is already open to be read.
    screen->SetActive(false);
    auto* offerOrClaim = Child(screen, "Offer Or Claim");
    offer = Child(offerOrClaim, "Offer");
    claim = Child(offerOrClaim, "Claim");
    offerText = Child(offer, "Reward")->AddComponent<engine::ui::Text>();
    offerText->gameObject()->AddComponent<MoneyRewardValueText>();
    claimText = Child(claim, "Reward")->AddComponent<engine::ui::Text>();
    claimText->gameObject()->AddComponent<MoneyRewardValueText>();
    // Group 0 is the offer and group 1 the claim, the two indexes ClaimMoneyRewardActivator
    // selects. That component is added to the same object with its activator field empty, so its
    // Awake finds this one.
    auto* activator = offerOrClaim->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
      a.activationGroups.resize(2);
      a.activationGroups[0].sceneObjects = {offer};
      a.activationGroups[1].sceneObjects = {claim};
    });
    (void)activator;
    auto* claimActivator = offerOrClaim->AddComponent<ClaimMoneyRewardActivator>();
    auto* multiply = Child(offer, "Multiply");
    // The multiply button is given no textComponent, so its OnAwake takes this child's text as the
    // label for "GET X3".
    Child(multiply, "Label")->AddComponent<engine::ui::Text>();
    multiplyButton = AddButton<MultiplyMoneyRewardButton>(
        multiply, [claimActivator](MultiplyMoneyRewardButton& b) { b.claimMoneyRewardActivator = claimActivator; });
    claimButton = AddButton<ClaimMoneyRewardButton>(Child(claim, "Claim Button"));
    auto* refuse = Child(screen, "Refuse");
    refuseButtonObject = Child(refuse, "Refuse Button");
    refuseButton = AddButton<RefuseMoneyRewardButton>(refuseButtonObject);
    // Group 0 stays empty, so index 0 shows nothing and the refuse button is hidden until index 1
    // is selected.
    refuse->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
      a.activationGroups.resize(2);
      a.activationGroups[1].sceneObjects = {refuseButtonObject};
    });
    // Sits on the parent, not on the button it hides. The parent stays active while the button is
    // off, so the delay can run and bring the button back.
    refuse->AddComponent<RefuseMoneyRewardButtonActivator>();

    game->CallFirstLoadGame();
    game->GameStart();
  }

  // The level ends and its screen shows.
  void Complete(bool success = true) {
    // The completion comes before the screen: it sets the amount to 10, and the texts read that
    // amount when the screen enables them. The other way round they would show the amount from
    // before the completion.
    game->LevelCompleted(success);
    screen->SetActive(true);
  }
  int Balance() const { return MoneyManager::GetMoney("Gem"); }
  bool Shown(engine::GameObject* go) const { return go->activeInHierarchy(); }
  // Counts advertisements really shown, since the caller logs "show" after its availability check.
  int Shows() const { return static_cast<int>(std::count(caller->calls.begin(), caller->calls.end(), "show multiply_money")); }
};

// Follows the whole path: 10 is offered, the earned advertisement makes it 10 x 3 = 30, and the
// claim puts 30 in the store with one more load.
TEST_F(MoneyRewardTest, WatchingTheAdTriplesTheRewardOnceAndTheClaimPaysItAndRestarts) {
  Complete();
  EXPECT_EQ(reward->CurrentReward(), 10);
  EXPECT_EQ(offerText->text(), "10");
  EXPECT_EQ(multiplyButton->GetComponentInChildren<engine::ui::Text>()->text(), "GET X3");
  EXPECT_TRUE(Shown(offer));
  EXPECT_FALSE(Shown(claim));
  Click(multiplyButton);
  caller->End(true);
  EXPECT_EQ(reward->CurrentReward(), 30);
  EXPECT_FALSE(Shown(offer));
  EXPECT_TRUE(Shown(claim));
  EXPECT_EQ(claimText->text(), "30");
  // The multiplication changes the manager's amount alone; the store is not touched until a button
  // or a load pays.
  EXPECT_EQ(Balance(), 0) << "paid before the claim";
  const int loadsBefore = loads;
  Click(claimButton);
  EXPECT_EQ(Balance(), 30);
  EXPECT_EQ(loads, loadsBefore + 1);
  ASSERT_EQ(events.Count("rewardClaimed"), 1);
  EXPECT_EQ(*events.Last("rewardClaimed")->Find("amount"), engine::EventValue(30));
  EXPECT_EQ(*events.Last("rewardClaimed")->Find("multiplied"), engine::EventValue(true));
  EXPECT_EQ(std::count(caller->calls.begin(), caller->calls.end(), "start multiply_money"), 1);
  // The end is sent by the offer button's OnDisable, which runs when the activator switches from
  // the offer group to the claim group.
  EXPECT_EQ(std::count(caller->calls.begin(), caller->calls.end(), "end multiply_money"), 1)
      << "the offer's end was not told when the claim replaced it";
}

TEST_F(MoneyRewardTest, AFailedAdLeavesTheRewardAndTheOfferAndTheRefusalPaysTheBase) {
  Complete();
  Click(multiplyButton);
  caller->End(false);
  EXPECT_EQ(reward->CurrentReward(), 10);
  EXPECT_TRUE(Shown(offer));
  // 9 frames of 0.25 s are 2.25 s. 8 frames would land exactly on the 2 second delay.
  host.Step(9);  // past the refusal delay
  ASSERT_TRUE(Shown(refuseButtonObject));
  Click(refuseButton);
  EXPECT_EQ(Balance(), 10);
  EXPECT_EQ(*events.Last("rewardClaimed")->Find("multiplied"), engine::EventValue(false));
}

TEST_F(MoneyRewardTest, ARestartFromAnotherScreenPaysTheOpenRewardOnceAsItStands) {
  // The skin reward's buttons (and the HUD's restart) restart without going through this screen.
  struct Case {
    const char* name;
    bool multiplied;
    // What this case adds, not the balance after it. Both cases share one store, so the balance
    // goes from 0 to 10 and then to 40.
    int paid;
  };
  for (const Case& c : {Case{"offer still shown", false, 10}, Case{"after the ad", true, 30}}) {
    SCOPED_TRACE(c.name);
    const int before = Balance();
    Complete();
    if (c.multiplied) {
      Click(multiplyButton);
      caller->End(true);
    }
    // No reward button is tapped here: the payment comes from the manager's OnLoadGameEnd during
    // the restart.
    game->Restart();
    EXPECT_EQ(Balance(), before + c.paid);
    EXPECT_FALSE(reward->RewardOpen());
    ASSERT_NE(events.Last("rewardClaimed"), nullptr);
    EXPECT_EQ(*events.Last("rewardClaimed")->Find("multiplied"), engine::EventValue(c.multiplied));
    Click(claimButton);  // a tap that reaches the screen during its hide pays nothing more
    EXPECT_EQ(Balance(), before + c.paid);
    // Hiding the screen lets the next Complete enable it afresh, which puts the activator back on
    // the offer for the second case.
    screen->SetActive(false);
    game->GameStart();
  }
}

// The failed level still opens a reward, of 0. The refusal therefore gets past the check for a
// paid reward, adds nothing to the balance and restarts.
TEST_F(MoneyRewardTest, AFailedLevelOffersNothingButTheClaimStillRestarts) {
  Complete(false);
  EXPECT_EQ(reward->CurrentReward(), 0);
  EXPECT_EQ(offerText->text(), "0");
  const int loadsBefore = loads;
  host.Step(9);
  Click(refuseButton);
  EXPECT_EQ(Balance(), 0);
  EXPECT_EQ(loads, loadsBefore + 1);
}

TEST_F(MoneyRewardTest, EveryWayOfTappingTwicePaysOnceAndRestartsOnce) {
  // A second finger in the same frame, a second tap, a tap on the other button, and taps on
  // buttons still fading out after the restart.
  Complete();
  Click(multiplyButton);
  caller->End(true);
  host.Step(9);
  const int loadsBefore = loads;
  // This tap pays 30 and closes the reward. The four taps after it find the reward closed and
  // return before paying or restarting.
  Click(claimButton);
  Click(claimButton);
  Click(refuseButton);
  // Moves to the next frame, so the two taps below come after the restart's frame and not just
  // later within it.
  host.Step();
  Click(claimButton);
  Click(refuseButton);
  EXPECT_EQ(Balance(), 30);
  EXPECT_EQ(events.Count("rewardClaimed"), 1);
  EXPECT_EQ(loads, loadsBefore + 1);
  EXPECT_FALSE(reward->GiveReward());
  EXPECT_FALSE(reward->MultiplyCurrentReward());
  // The next completion opens a fresh reward.
  game->GameStart();
  // Hidden first, because showing a screen that is already active would not run OnEnable, and the
  // claim would stay selected from the last reward.
  screen->SetActive(false);
  Complete();
  EXPECT_TRUE(Shown(offer)) << "the screen did not start from the offer again";
  Click(multiplyButton);
  caller->End(true);
  Click(claimButton);
  // 30 from the first reward and 30 from the second: the multiplied flag of the first does not
  // carry over.
  EXPECT_EQ(Balance(), 60);
}

TEST_F(MoneyRewardTest, TheMultiplyAppliesOnceAndTapsWhileItsAdIsPendingAreIgnored) {
  Complete();
  Click(multiplyButton);
  // The first tap raised adPending_, so this one and the next return before they reach the ads
  // manager.
  Click(multiplyButton);
  Click(multiplyButton);
  EXPECT_EQ(Shows(), 1);
  EXPECT_TRUE(reward->RewardOpen());
  caller->End(true);
  EXPECT_EQ(reward->CurrentReward(), 30);
  // A second multiplication would make 90. rewardMultiplied_ refuses it although the reward is
  // still open.
  EXPECT_FALSE(reward->MultiplyCurrentReward());
  EXPECT_EQ(reward->CurrentReward(), 30);
  // A refused ad frees the offer for another try.
  game->Restart();
  game->GameStart();
  screen->SetActive(false);
  Complete();
  Click(multiplyButton);
  caller->End(false);
  Click(multiplyButton);
  // One advertisement for the first reward and two for the second: the failed one and the new try,
  // which is still waiting when the test ends.
  EXPECT_EQ(Shows(), 3);
}

TEST_F(MoneyRewardTest, AnAnswerAfterTheOfferLeftTheScreenPaysNothing) {
  Complete();
  Click(multiplyButton);
  // Hiding the screen disables the offer button and changes offer_, so the answer below carries an
  // old number and is dropped.
  screen->SetActive(false);  // the screen went (a restart by another way)
  caller->End(true);
  EXPECT_EQ(reward->CurrentReward(), 10);
  // The same button is enabled again with a new offer number and no pending advertisement, so the
  // next tap can ask for one.
  screen->SetActive(true);
  EXPECT_TRUE(Shown(offer));
  // And after the screen's objects are gone for good.
  Click(multiplyButton);
  // The waiting callback outlives the button here. It holds a Ref, which gives null once the
  // button is destroyed, so the answer below ends without touching it.
  engine::Object::DestroyImmediate(screen);
  caller->End(true);
  EXPECT_EQ(reward->CurrentReward(), 10);
  EXPECT_EQ(Balance(), 0);
}

TEST_F(MoneyRewardTest, AnOfferThatCannotBeWatchedIsGreyedAndLetsTapsThrough) {
  // Set before the screen shows, because the offer reads the availability when it is enabled.
  caller->available = false;
  Complete();
  EXPECT_FALSE(multiplyButton->interactable);
  EXPECT_FALSE(multiplyButton->GetComponent<engine::ui::Image>()->raycastTarget);
  Click(multiplyButton);
  EXPECT_EQ(Shows(), 0);
  caller->available = true;
  // Raises the availability event while the offer is on the screen. The button must follow it
  // through its listener, without being shown again.
  caller->NotifyRewardedAvailable(true);
  EXPECT_TRUE(multiplyButton->interactable);
  EXPECT_TRUE(multiplyButton->GetComponent<engine::ui::Image>()->raycastTarget);
  Click(multiplyButton);
  EXPECT_EQ(Shows(), 1);
}

TEST_F(MoneyRewardTest, TheRefusalShowsAfterTwoRealSecondsEvenWithTheGamePaused) {
  // With the time scale at 0, a wait in game time would never end, so the button can appear only
  // if the delay counts real time.
  engine::Time::SetTimeScale(0);
  Complete();
  EXPECT_FALSE(Shown(refuseButtonObject));
  // 7 x 0.25 s = 1.75 s is short of the delay, and the 2 frames that follow make 2.25 s, just past
  // it.
  host.Step(7);  // 1.75 s
  EXPECT_FALSE(Shown(refuseButtonObject));
  host.Step(2);
  EXPECT_TRUE(Shown(refuseButtonObject));
  // Shown again later, it waits again.
  screen->SetActive(false);
  screen->SetActive(true);
  // The button was visible before the screen went, so this checks that OnEnable selects index 0
  // again and does not keep the old state.
  EXPECT_FALSE(Shown(refuseButtonObject));
  // The time scale is set for the whole engine and not for this fixture, so it is put back to 1
  // here.
  engine::Time::SetTimeScale(1);
}

// The real level-completed screen over the full-screen tap surface, as the interface stacks
// them, with taps routed by the interface as a finger's are.
class LevelCompletedScreenTest : public ::testing::Test {
 protected:
  // Registers every component, since the screen is built from its template and not from the few
  // pieces added by hand above. As before, it must be declared ahead of host.
  struct Reset {
    Reset() {
      engine::ClassWide::ResetAll();
      snowroll::RegisterAllComponents();
    }
  } reset_;
  engine::Host host;
  Game* game = nullptr;
  // Kept so that a test can destroy the reward manager while the screen is showing.
  engine::GameObject* rewardObject = nullptr;
  engine::GameObject* screen = nullptr;
  UniActivation::ActivationControllerBase* show_ = nullptr;  // the screen's show and hide
  int loads = 0;
  engine::Subscription loadCount = Game::onLoadGame.Subscribe([this] { ++loads; });

  void SetUp() override {
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
    engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
    rewardObject = engine::GameObject::Create("Reward");
    rewardObject->AddComponent<MoneyRewardManager>();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // Joins the canvas before the screen does, so it lies underneath: a tap reaches it where
    // nothing on the screen takes the tap.
    auto* surface = Child(canvas, "GameScreenButton");
    // Anchors at opposite corners with no extra size make the surface fill the canvas.
    surface->AddComponent<engine::RectTransform>([](engine::RectTransform& r) {
      r.SetAnchorMin({0, 0});
      r.SetAnchorMax({1, 1});
      r.SetSizeDelta({0, 0});
    });
    // Draws nothing but gives the surface something for a tap to hit.
    surface->AddComponent<engine::ui::NonDrawingGraphic>();
    surface->AddComponent<GameFramework::GameScreenButton>([](auto& b) { b.handleRestart = true; });
    screen = engine::Instantiate("templates/screens/level_completed.json");
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests can use screen
    // and show_ without checking them.
    ASSERT_NE(screen, nullptr);
    screen->transform()->SetParent(canvas->transform(), false);
    show_ = screen->GetComponent<UniActivation::ActivationControllerBase>();
    ASSERT_NE(show_, nullptr);
    game->CallFirstLoadGame();
  }

  // The level ends and its screen shows (its show animation is over a second later).
  void Complete(bool success = true) {
    game->GameStart();
    game->LevelCompleted(success);
    // Shown through its own controller, so the show animation plays as in the game; the 60 frames
    // after it let the animation finish before a tap is aimed.
    show_->SetActive(true);
    host.Step(60);
    // A failed ASSERT leaves this helper and not the test that called it, so the test's own checks
    // still run.
    ASSERT_TRUE(screen->activeInHierarchy());
  }
  engine::GameObject* Part(const char* path) const {
    engine::Transform* t = screen->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Presses and releases at the centre of the part's rectangle, with a frame after each so that
  // the interface handles them one at a time. What receives the tap is decided by hit testing: it
  // may be something above or below the named part.
  void TapOn(const char* path) {
    engine::GameObject* go = Part(path);
    ASSERT_NE(go, nullptr) << path;
    const engine::Vector2 at = go->GetComponent<engine::RectTransform>()->WorldRect().center();
    host.input().Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Mouse, 0, 0, at});
    host.Step();
    host.input().Inject({engine::InputEvent::EType::Release, engine::InputEvent::EDevice::Mouse, 0, 0, at});
    host.Step();
  }
};

TEST_F(LevelCompletedScreenTest, ATapBesideTheRewardsButtonsNeitherRestartsNorForfeitsTheReward) {
  Complete();
  // Rules out a false pass: if the game could not restart now, a tap that leaked through to the
  // surface would go unnoticed.
  ASSERT_TRUE(game->CanRestart());
  EXPECT_FALSE(Part("Content/Hint")->activeInHierarchy()) << "the hint invites a tap that forfeits the reward";
  const int loadsBefore = loads;
  TapOn("Content/Banner");  // the title, above the reward
  EXPECT_EQ(loads, loadsBefore) << "a tap on the title restarted and forfeited the reward";
  EXPECT_TRUE(MoneyRewardManager::Instance()->RewardOpen());
  // "No thanks" shows after two seconds, clear of the other pieces, and pays.
  host.Step(120);
  // The frames since the screen was shown come to about three seconds, past the refusal's delay,
  // so the button is there to be tapped.
  TapOn("Content/Money Reward/Refuse/Refuse Button");
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 10);
  EXPECT_EQ(loads, loadsBefore + 1);
  // Paid, the screen lets taps through again and shows its hint until it has gone.
  host.Step();
  // MoneyRewardOpenActivator reads the closed reward in its Update, which is why a frame has to
  // pass before the hint is checked.
  EXPECT_TRUE(Part("Content/Hint")->activeInHierarchy());
}

TEST_F(LevelCompletedScreenTest, OnceTheAdIsWatchedOnlyTheClaimIsLeft) {
  Complete();
  host.Step(120);
  ASSERT_TRUE(Part("Content/Money Reward/Refuse/Refuse Button")->activeInHierarchy());
  // What the multiply button does with an earned reward.
  ASSERT_TRUE(MoneyRewardManager::Instance()->MultiplyCurrentReward());
  // The fixture sets up no ads caller, so the two steps of OnRewardedEnd are made by hand, in the
  // same order: multiply, then switch.
  Part("Content/Money Reward/Offer Or Claim")->GetComponent<ClaimMoneyRewardActivator>()->NotifyRewardObtained();
  host.Step();
  // The button was seen active before the switch, so it is the switch to the claim that hides it
  // and not a delay still running.
  EXPECT_FALSE(Part("Content/Money Reward/Refuse/Refuse Button")->activeInHierarchy()) << "\"No thanks\" beside the claim";
  TapOn("Content/Money Reward/Offer Or Claim/Claim/Claim Button");
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 30);
}

TEST_F(LevelCompletedScreenTest, WithoutARewardToPayTheSameTapRestarts) {
  Complete();
  // With the manager gone, MoneyRewardOpenActivator selects index 0 on its next Update, and the
  // frame below gives it that Update.
  engine::Object::DestroyImmediate(rewardObject);
  host.Step();
  EXPECT_TRUE(Part("Content/Hint")->activeInHierarchy());
  const int loadsBefore = loads;
  TapOn("Content/Banner");
  // The same tap on the title that did nothing while a reward was open now passes through to the
  // surface, which restarts the game.
  EXPECT_EQ(loads, loadsBefore + 1);
}

TEST(MoneyRewardStoreTest, AClaimIsOnDiskAtTheEndOfItsFrameAndAFreshRunHasNoRewardToPayAgain) {
  // A process killed after the claim's frame has the payment; one killed during it has neither
  // the payment nor the restart; the reward itself lives only in memory, so no run pays it twice.
  engine::ClassWide::ResetAll();
  GameFramework::RegisterGameFlowComponents();
  RegisterMoneyComponents();
  const auto dir = std::filesystem::temp_directory_path() / "snowroll_money_claim";
  // Clears what an earlier, interrupted run may have left, since an old balance would spoil the
  // checks for a missing key.
  std::filesystem::remove_all(dir);
  engine::HostOptions options;
  options.saveDir = dir.string();
  const std::string file = (dir / "snowroll.db").string();
  {
    // The inner scope destroys this host before the second one opens the same folder, as when one
    // run of the game ends before the next begins.
    engine::Host host(options);
    auto* game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
    engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
    auto* reward = engine::GameObject::Create("Reward")->AddComponent<MoneyRewardManager>();
    auto* claim = engine::GameObject::Create("Claim");
    auto* button = AddButton<ClaimMoneyRewardButton>(claim);
    game->CallFirstLoadGame();
    game->GameStart();
    game->LevelCompleted(true);
    host.Step();
    Click(button);
    // Reads the file itself and not the balance in memory. The default of -1 tells a key that was
    // never written from a stored balance of 0.
    EXPECT_EQ(engine::KeyValueStore::Open(file)->GetInt("MoneyManager_Money_Gem", -1), -1) << "written before its frame ended";
    host.Step();
    EXPECT_EQ(engine::KeyValueStore::Open(file)->GetInt("MoneyManager_Money_Gem", -1), 10);
    EXPECT_FALSE(reward->RewardOpen());
  }
  // Drops the class-wide state, as a new process would, so the second host can know the payment
  // from the disk alone.
  engine::ClassWide::ResetAll();
  GameFramework::RegisterGameFlowComponents();
  RegisterMoneyComponents();
  {
    engine::Host host(options);
    auto* game = engine::GameObject::Create("Game")->AddComponent<Game>();
    engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
    engine::GameObject::Create("Reward")->AddComponent<MoneyRewardManager>();
    auto* button = AddButton<ClaimMoneyRewardButton>(engine::GameObject::Create("Claim"));
    game->CallFirstLoadGame();
    // No level was completed in this run, so the manager has no open reward and the tap returns
    // without paying or restarting.
    Click(button);
    host.Step();
    // The 10 was loaded from the first run's file. A second payment would make it 20, and a lost
    // one would leave 0.
    EXPECT_EQ(MoneyManager::GetMoney("Gem"), 10);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace UniMoney
