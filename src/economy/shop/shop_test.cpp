// The shop and the reward track on objects built in code: paying a locked block tap by tap, the
// lock state, the block colours, the search for the skin to reward, the track's progress and
// its screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/money/money_manager.h"
#include "economy/shop/shop_screens.h"
#include "economy/shop/skin_reward.h"
#include "economy/shop/skin_shop.h"
#include "economy/skins/skins.h"
#include "game_flow/activator.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/host/host.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/graphic.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace UniSkin {
namespace {

// What a test varies about a skin. The defaults give a rewardable skin of 5 clicks, which costs 50
// Gem at the fixture's click value of 10.
struct Entry {
  std::string id;
  int clicks = 5;
  bool rewardable = true;
};

// Builds the managers that the entries depend on before a test body runs. Tests add entries,
// tracks and screens themselves, so the order of creation is part of what they check.
class ShopTest : public ::testing::Test {
 protected:
  explicit ShopTest(engine::HostOptions options = {}) : host(std::move(options)) {
    // Singletons and event subscriptions are static and outlive a fixture, so class-wide state is
    // reset before the new managers claim their places.
    engine::ClassWide::ResetAll();
    auto* managers = engine::GameObject::Create("Managers");
    // One skin layer, index 0, which is the layer the tests read with GetSkin(0).
    skinManager = managers->AddComponent<SkinManager>([](SkinManager& m) { m.skins.resize(1); });
    money = managers->AddComponent<UniMoney::MoneyManager>();
    shop = managers->AddComponent<SkinShopManager>([](SkinShopManager& s) {
      // Both entries value a Gem click at 10, so prices here are the skin's clicks times 10.
      s.unlockClickInfosList = {{"Gem", 10, "", ""}, {"Gem", 10, "", ""}};
    });
    managers->AddComponent<UniHaptics::HapticFeedbackManager>(
        [](UniHaptics::HapticFeedbackManager& h) { h.simulateHapticWithVibrationOnAndroid = true; });
  }

  engine::KeyValueStore& store() { return host.store(); }

  // One shop entry: a selector wearing a skin with the entry items, its block, its lock and the
  // lock's two faces.
  SkinSelector* MakeEntry(const Entry& entrySkin) {
    auto* skinObject = engine::GameObject::Create("Skin " + entrySkin.id);
    skinObject->AddComponent<SkinItem_String>([&](SkinItem_String& s) {
      s.skinItemName = "NameID";
      s.value = entrySkin.id;
    });
    skinObject->AddComponent<SkinItem_Int>([&](SkinItem_Int& s) {
      s.skinItemName = "SkinCost";
      s.value = entrySkin.clicks;
    });
    skinObject->AddComponent<SkinItem_String>([](SkinItem_String& s) {
      s.skinItemName = "UnlockMoneyName";
      s.value = "Gem";
    });
    skinObject->AddComponent<SkinItem_Bool>([&](SkinItem_Bool& s) {
      s.skinItemName = "CanBeRewarded";
      s.value = entrySkin.rewardable;
    });
    Skin* skin = skinObject->AddComponent<Skin>();

    auto* entry = engine::GameObject::Create("Entry " + entrySkin.id);
    auto* selector = entry->AddComponent<SkinSelector>([&](SkinSelector& s) { s.skins = {skin}; });
    auto* lockedFace = engine::GameObject::Create("Locked");
    lockedFace->transform()->SetParent(entry->transform(), false);
    auto* unlockedFace = engine::GameObject::Create("Unlocked");
    unlockedFace->transform()->SetParent(entry->transform(), false);
    auto* text = lockedFace->AddComponent<engine::ui::Text>();
    auto* image = lockedFace->AddComponent<engine::ui::Image>();
    auto* block = lockedFace->AddComponent<LockedBlock>([&](LockedBlock& b) {
      b.valueTextComponent = text;
      b.colorImage = image;
      b.skinSelector = selector;
    });
    // Group 0 is the locked face and group 1 the unlocked one, so SelectedIndex() == 1 in the
    // tests means the unlocked face is showing.
    auto* faces = entry->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
      a.activationGroups.resize(2);
      a.activationGroups[0].sceneObjects = {lockedFace};
      a.activationGroups[1].sceneObjects = {unlockedFace};
    });
    entry->AddComponent<LockedBlock_Reference>([&](LockedBlock_Reference& r) { r.lockedBlock = block; });
    auto* lock = entry->AddComponent<LockActivator>([&](LockActivator& l) {
      l.lockedBlock = block;
      l.activator = faces;
      l.skinSelector = selector;
    });
    // Block and lock refer to each other, so this link can be set once both exist. Refresh then
    // runs with the links complete, and the returned entry matches the store.
    block->lockActivator = lock;
    lock->Refresh();
    return selector;
  }

  // Follows the links without null checks, so it suits entries made by MakeEntry.
  static LockedBlock* BlockOf(SkinSelector* entry) {
    return entry->GetComponent<LockedBlock_Reference>()->lockedBlock.get();
  }
  static LockActivator* LockOf(SkinSelector* entry) { return BlockOf(entry)->lockActivator.get(); }

  // A reward track over the given entries (the spawner's list, authored).
  SkinRewardManager* MakeTrack(const std::vector<SkinSelector*>& entries) {
    auto* go = engine::GameObject::Create("Track");
    auto* spawner = go->AddComponent<SkinSelectorsSpawner>([&](SkinSelectorsSpawner& s) {
      for (SkinSelector* e : entries) s.skinSelectors.emplace_back(e);
    });
    return go->AddComponent<SkinRewardManager>([&](SkinRewardManager& m) { m.skinSelectorsSpawner = spawner; });
  }

  engine::Host host;
  SkinManager* skinManager = nullptr;
  UniMoney::MoneyManager* money = nullptr;
  SkinShopManager* shop = nullptr;
};

// Keeps every rewarded request so the test answers when it likes.
class ScriptedAdsCaller final : public UniAds::AdsCaller {
  SNOWROLL_COMPONENT("ScriptedAdsCaller")
 public:
  // Runs in step with `ids`: the request at position i has its id and its callback at the same
  // index.
  std::vector<RewardedCallback> pending;
  std::vector<std::string> ids;
  void ShowRewardedAd(std::string_view id, RewardedCallback answer, engine::Object*) override {
    ids.emplace_back(id);
    // The callback is kept and not run, so a test can answer late, out of order or not at all.
    pending.push_back(std::move(answer));
  }
};

// Lists the haptic types in the order they were recorded since the capture began. A hapticFeedback
// record must carry a string field "type", as it is read without a check.
std::vector<std::string> Haptics(const engine::EventCapture& cap) {
  std::vector<std::string> out;
  for (const auto& r : cap.records) {
    if (r.event == "hapticFeedback") out.push_back(std::get<std::string>(r.Find("type")->value()));
  }
  return out;
}

TEST_F(ShopTest, TapsPayOneClickEachUntilTheBalanceRunsOut) {
  // Made before the entry, because the block takes its colour when it is first drawn.
  auto* colors = engine::GameObject::Create("Colours")->AddComponent<BlockColorManager>();
  // 23 is chosen to end in a partial payment: two taps of 10 leave 3 for the third.
  money->SetMoney("Gem", 23);
  SkinSelector* entry = MakeEntry({"cherry", 5});
  LockedBlock* block = BlockOf(entry);
  auto* text = block->valueTextComponent.get();
  ASSERT_EQ(block->SkinCost(), 50);
  EXPECT_EQ(text->text(), "50");
  EXPECT_EQ(block->displayValueStepColorDivider, 10);
  // Coloured by the taps left from the first picture on: 5, not 50.
  EXPECT_EQ(block->colorImage->color, colors->GetBlockColor(5, false));

  engine::EventCapture cap;
  std::vector<std::string> shown;
  for (int tap = 0; tap < 4; ++tap) {
    block->Hit({0, 0, 0});
    shown.push_back(text->text());
  }
  // The third tap takes the last 3, so 30 becomes 27 and still counts as a payment. The fourth
  // finds a balance of 0, leaves 27 standing and gives the failure haptic.
  EXPECT_EQ(shown, (std::vector<std::string>{"40", "30", "27", "27"}));
  EXPECT_EQ(Haptics(cap), (std::vector<std::string>{"Light", "Light", "Light", "Failure"}));
  EXPECT_EQ(UniMoney::MoneyManager::GetMoney("Gem"), 0);
  // The amount paid is stored under the skin's id: 10 + 10 + 3 = 23, and 50 - 23 leaves the 27
  // below.
  EXPECT_EQ(store().GetInt("LockedBlock_BallSpent_cherry"), 23);
  EXPECT_EQ(block->RemainingCost(), 27);
  EXPECT_TRUE(LockOf(entry)->Locked());
  EXPECT_EQ(skinManager->GetSkin(0), nullptr) << "a partly paid skin is not selected";
}

// The shop on a store kept in a file, as in the game: a frame's writes are committed together at
// its end, so the program stopping at any moment loses or doubles no money.
class ShopStoreTest : public ShopTest {
 protected:
  ShopStoreTest() : ShopTest(Options()) {}
  // Static because it runs to build the argument of the base constructor, before there is a
  // fixture object to call it on.
  static engine::HostOptions Options() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "snowroll_shop_store_test";
    // The folder name is fixed, so leftovers of an earlier run are removed; otherwise an old
    // balance or unlock flag would be read back.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::HostOptions options;
    options.saveDir = dir.string();
    return options;
  }
  // What a fresh start of the program would read: only what has been committed.
  struct Saved {
    int balance, spent, unlocked;
  };
  // Opens a second store on the same file, so writes still held in the fixture's store do not
  // show. The -1 tells a balance that was never saved from a saved 0.
  Saved ReadCommitted() {
    auto reader = engine::KeyValueStore::Open(store().filePath());
    return {reader->GetInt("MoneyManager_Money_Gem", -1), reader->GetInt("LockedBlock_BallSpent_cherry"),
            reader->GetInt("LockActivator_Unlocked_cherry")};
  }
};

TEST_F(ShopStoreTest, APaymentAndItsRecordAreCommittedInTheSameFrame) {
  // Without a file there would be nothing for ReadCommitted to compare, so the test stops here.
  ASSERT_FALSE(store().filePath().empty());
  money->SetMoney("Gem", 60);
  SkinSelector* entry = MakeEntry({"cherry", 5});
  LockedBlock* block = BlockOf(entry);
  // Commits the starting balance, so that the first tap is measured against a saved 60.
  host.Step(1);
  ASSERT_EQ(ReadCommitted().balance, 60);

  // Tap 3, for example, reads 40 and 20 before the frame ends and 30 and 30 after it. Balance and
  // spent add up to 60 after each commit, and the unlock flag arrives in the same commit as the
  // fifth payment.
  for (int tap = 1; tap <= 5; ++tap) {
    block->Hit({0, 0, 0});
    const Saved beforeEnd = ReadCommitted();  // stopped before the frame ends: the tap never happened
    EXPECT_EQ(beforeEnd.balance, 60 - 10 * (tap - 1)) << "tap " << tap;
    EXPECT_EQ(beforeEnd.spent, 10 * (tap - 1)) << "tap " << tap;
    host.Step(1);
    const Saved after = ReadCommitted();
    EXPECT_EQ(after.balance, 60 - 10 * tap) << "tap " << tap;
    EXPECT_EQ(after.balance + after.spent, 60) << "tap " << tap;
    EXPECT_EQ(after.unlocked, tap == 5 ? 1 : 0) << "tap " << tap;
  }
}

TEST_F(ShopTest, TheLastTapUnlocksAndSelectsAndLaterTapsTakeNothing) {
  // Two clicks cost 20, so plenty of money remains and an extra tap that still charged would show
  // in the balance.
  money->SetMoney("Gem", 100);
  SkinSelector* entry = MakeEntry({"mint", 2});
  LockedBlock* block = BlockOf(entry);
  engine::EventCapture cap;
  block->Hit({0, 0, 0});
  block->Hit({0, 0, 0});
  // The tap that completes the payment gives Heavy in place of Light, and no further one follows.
  EXPECT_EQ(Haptics(cap), (std::vector<std::string>{"Light", "Heavy"}));
  EXPECT_EQ(store().GetInt("LockActivator_Unlocked_mint"), 1);
  EXPECT_EQ(LockOf(entry)->activator->SelectedIndex(), 1);
  EXPECT_EQ(skinManager->GetSkin(0), entry->GetSkin(0));
  EXPECT_EQ(cap.Count("skinUnlocked"), 1);

  block->Hit({0, 0, 0});  // a quick extra tap on the vanishing block
  // 100 - 20 = 80: the third tap changes neither the balance nor the stored amount, and raises no
  // second unlock event.
  EXPECT_EQ(UniMoney::MoneyManager::GetMoney("Gem"), 80);
  EXPECT_EQ(store().GetInt("LockedBlock_BallSpent_mint"), 20);
  EXPECT_EQ(cap.Count("skinUnlocked"), 1);
}

TEST_F(ShopTest, AnEntryShowsItsStoredState) {
  // Paid in full before (say, the program stopped after the last payment): unlocked when shown.
  store().SetInt("LockedBlock_BallSpent_paid", 50);
  SkinSelector* paid = MakeEntry({"paid", 5});
  EXPECT_EQ(store().GetInt("LockActivator_Unlocked_paid"), 1);
  EXPECT_EQ(LockOf(paid)->activator->SelectedIndex(), 1);
  EXPECT_FALSE(LockOf(paid)->Locked());

  store().SetInt("LockedBlock_BallSpent_half", 20);
  SkinSelector* half = MakeEntry({"half", 5});
  // 50 - 20 = 30 still to pay, so the locked face stays.
  EXPECT_EQ(BlockOf(half)->valueTextComponent->text(), "30");
  EXPECT_EQ(LockOf(half)->activator->SelectedIndex(), 0);

  // A currency without a click value prices the skin at 0: free, unlocked when shown.
  engine::Object::DestroyImmediate(shop);
  engine::GameObject::Create("Shop")->AddComponent<SkinShopManager>();
  SkinSelector* free = MakeEntry({"free", 5});
  EXPECT_EQ(BlockOf(free)->SkinCost(), 0);
  EXPECT_FALSE(LockOf(free)->Locked());
  EXPECT_EQ(LockOf(free)->activator->SelectedIndex(), 1);
}

TEST_F(ShopTest, BlockColoursFollowTheTapsLeft) {
  auto* colors = engine::GameObject::Create("Colours")->AddComponent<BlockColorManager>();
  // Without colours the hue runs from hBegin to hEnd over the block values.
  const engine::Vector4 first = ColorToHSB(colors->GetBlockColor(1, false));
  // The block values run from 1 to 50, so 25 lies 24/49 of the way along and gives a hue of about
  // 88 degrees. 80 is beyond the end and is held at 180.
  const engine::Vector4 middle = ColorToHSB(colors->GetBlockColor(25, false));
  const engine::Vector4 last = ColorToHSB(colors->GetBlockColor(80, false));
  EXPECT_NEAR(first.x, 0, 1e-3f);
  EXPECT_NEAR(middle.x * 360, 180 * 24.0f / 49.0f, 0.5f);
  EXPECT_NEAR(last.x * 360, 180, 0.5f);
  // Saturation and brightness are 210 out of 255; hue, in x, is a fraction of a full turn, hence
  // the factor 360 above.
  EXPECT_NEAR(first.y, 210.0f / 255.0f, 1e-3f);
  EXPECT_NEAR(first.z, 210.0f / 255.0f, 1e-3f);

  colors->useColor = true;
  colors->begin = engine::Color::red();
  colors->end = engine::Color::blue();
  const engine::Color a = colors->GetBlockColor(1, false);
  // The second argument reverses the range: value 1 then takes the end colour, blue, where the
  // line above it took red.
  const engine::Color b = colors->GetBlockColor(1, true);
  EXPECT_NEAR(a.r, 1, 1e-4f);
  EXPECT_NEAR(b.b, 1, 1e-4f);
  // With equal ends the position in the range would be a division by zero, so this case is checked
  // by itself.
  colors->blockValueEnd = colors->blockValueBegin;  // no range: the begin colour
  EXPECT_NEAR(colors->GetBlockColor(40, false).r, 1, 1e-4f);
}

TEST_F(ShopTest, TheSearchForTheRewardSkinStartsAtTheStoredIndexAndWraps) {
  // One starting state and the entry the track must pick from it. Ids in `unlocked` get their flag
  // in the store before the entries are built.
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<std::string> unlocked;
    int storedStart;
    int expected;  // position selected; -1: none
  };
  // In the wrapping case the search starts at 2, finds c unlocked and goes on to 0, where a is
  // locked. With -3 or 7, outside the list, it starts at 0 instead.
  const std::vector<Case> cases = {
      {"first locked from 0", {{"a"}, {"b"}, {"c"}}, {}, 0, 0},
      {"skips unlocked", {{"a"}, {"b"}, {"c"}}, {"a"}, 0, 1},
      {"skips not rewardable", {{"a", 5, false}, {"b"}, {"c"}}, {}, 0, 1},
      {"skips free", {{"a", 0}, {"b"}, {"c"}}, {}, 0, 1},
      {"starts at the index", {{"a"}, {"b"}, {"c"}}, {}, 2, 2},
      {"wraps to the start", {{"a"}, {"b"}, {"c"}}, {"c"}, 2, 0},
      {"past the end scans from 0", {{"a"}, {"b"}}, {}, 7, 0},
      {"negative scans from 0", {{"a"}, {"b"}}, {"a"}, -3, 1},
      {"nothing left", {{"a"}, {"b", 5, false}}, {"a"}, 1, -1},
  };
  for (const Case& c : cases) {
    // Unlock flags and the start index live in the store and the ids repeat between cases, so each
    // case begins with an empty one.
    store().DeleteAll();
    for (const std::string& id : c.unlocked) store().SetInt("LockActivator_Unlocked_" + id, 1);
    store().SetInt("SkinRewardManager_CurrentSkinToRewardIndex", c.storedStart);
    std::vector<SkinSelector*> entries;
    for (const Entry& entrySkin : c.entries) entries.push_back(MakeEntry(entrySkin));
    int selectedEvents = 0;
    // Subscribed before the track is made, because the selection event is raised while it is being
    // created.
    auto sub = SkinRewardManager::onSelectSkinToReward.Subscribe([&] { ++selectedEvents; });
    SkinRewardManager* track = MakeTrack(entries);
    // The event comes once even if no skin qualifies, so listeners must ask
    // SkinToRewardAvailable() and not take the event as a find.
    EXPECT_EQ(selectedEvents, 1) << c.name;
    EXPECT_TRUE(track->SkinToRewardHasBeenSelected()) << c.name;
    if (c.expected < 0) {
      EXPECT_FALSE(track->SkinToRewardAvailable()) << c.name;
      // A search that finds nothing leaves the stored index alone; a successful one stores the
      // position it found.
      EXPECT_EQ(SkinRewardManager::CurrentSkinToRewardIndex(), c.storedStart) << c.name;
    } else {
      EXPECT_EQ(track->SelectedSkinToRewardSkinSelector(), entries[c.expected]) << c.name;
      EXPECT_EQ(SkinRewardManager::CurrentSkinToRewardIndex(), c.expected) << c.name;
    }
    for (SkinSelector* e : entries) engine::Object::DestroyImmediate(e->gameObject());
    // The track goes at once, not at the frame's end, because the next case creates another and a
    // second live manager would be refused.
    engine::Object::DestroyImmediate(track->gameObject());
  }
}

TEST_F(ShopTest, ProgressTextsRoundToWholePercents) {
  // 33.3 rounds down and 66.7 rounds up; these are the two steps a track of three levels passes
  // through.
  EXPECT_EQ(SkinRewardUnlockProgressBar::ProgressText(1.0f / 3.0f), "33%");
  EXPECT_EQ(SkinRewardUnlockProgressBar::ProgressText(2.0f / 3.0f), "67%");
  EXPECT_EQ(SkinRewardUnlockProgressBar::ProgressText(0), "0%");
  EXPECT_EQ(SkinRewardUnlockProgressBar::ProgressText(1), "100%");
  EXPECT_EQ(SkinRewardUnlockProgressBar::ProgressText(0.125f), "12%");  // halves go to the even neighbour
}

TEST_F(ShopTest, AFullTrackIsEmptiedAtTheNextLoadBeforeAnythingIsDrawn) {
  // Three is a full track, as a skin takes three won levels.
  store().SetInt("SkinRewardManager_CurrentSkinUnlockProgress", 3);
  SkinRewardManager* track = MakeTrack({MakeEntry({"a"})});
  EXPECT_EQ(track->CurrentSkinUnlockProgress(), 0);
  // The default of -1 shows that the 0 was really written and is not just the answer for a missing
  // key.
  EXPECT_EQ(store().GetInt("SkinRewardManager_CurrentSkinUnlockProgress", -1), 0);
  EXPECT_EQ(track->SkinUnlockProgressPercent(), 0);
  EXPECT_FALSE(track->SkinUnlocked());
}

TEST_F(ShopTest, TheThirdWonLevelFillsTheTrackAndTheOfferShowsASecondLater) {
  store().SetInt("SkinRewardManager_CurrentSkinUnlockProgress", 2);
  SkinRewardManager* track = MakeTrack({MakeEntry({"a"}), MakeEntry({"b"})});
  // Straight after loading, the last progress equals the stored one, 2 of 3.
  EXPECT_FLOAT_EQ(track->LastSkinUnlockProgressPercent(), 2.0f / 3.0f);

  // The bar and the unlocked screen, as they stand on the level-completed screen.
  auto* barObject = engine::GameObject::Create("Bar");
  auto* percent = barObject->AddComponent<engine::ui::Text>();
  auto* fill = barObject->AddComponent<engine::ui::Image>();
  auto* bar = barObject->AddComponent<SkinRewardUnlockProgressBar>([&](SkinRewardUnlockProgressBar& b) {
    b.progressText = percent;
    b.fillImages = {fill};
  });
  auto* screenObject = engine::GameObject::Create("Unlocked Screen");
  auto* panel = engine::GameObject::Create("Panel");
  panel->transform()->SetParent(screenObject->transform(), false);
  auto* screen = screenObject->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
    // Group 0 has no objects, so index 0 shows nothing and index 1 shows the panel.
    a.activationGroups.resize(2);
    a.activationGroups[1].sceneObjects = {panel};
  });
  screenObject->AddComponent<SkinRewardUnlockedScreenActivator>(
      [&](SkinRewardUnlockedScreenActivator& s) { s.activator = screen; });
  // One frame before the win, so the bar is seen resting at its old value.
  host.Step(1);
  EXPECT_EQ(percent->text(), "67%");
  EXPECT_EQ(screen->SelectedIndex(), 0);

  engine::EventCapture cap;
  int unlocked = 0;
  auto sub = SkinRewardManager::onSkinUnlocked.Subscribe([&] { ++unlocked; });
  track->OnLevelCompleted(false);  // a lost level changes nothing
  EXPECT_EQ(track->CurrentSkinUnlockProgress(), 2);
  track->OnLevelCompleted(true);
  EXPECT_EQ(track->CurrentSkinUnlockProgress(), 3);
  EXPECT_EQ(store().GetInt("SkinRewardManager_CurrentSkinUnlockProgress"), 3);
  EXPECT_EQ(unlocked, 1);
  EXPECT_TRUE(track->SkinHasBeenUnlocked());
  EXPECT_EQ(cap.Count("skinRewardProgress"), 1);
  // The last progress stays at 2/3 although the current one is now full; the bar needs both ends
  // for its animation.
  EXPECT_FLOAT_EQ(track->LastSkinUnlockProgressPercent(), 2.0f / 3.0f);

  host.Step(1);
  EXPECT_TRUE(bar->Animating());
  // The step counts rest on the frame length. The 41 frames since the win must last longer than
  // the bar's 0.5 s but less than the 1 s delay, and the 81 at the end must pass that delay.
  host.Step(40);  // the bar animates over 0.5 s
  EXPECT_FALSE(bar->Animating());
  EXPECT_EQ(percent->text(), "100%");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  EXPECT_EQ(screen->SelectedIndex(), 0) << "the offer waits for unlockDelay";
  host.Step(40);  // 1 s after the unlock in all
  EXPECT_EQ(screen->SelectedIndex(), 1);
}

TEST_F(ShopTest, AClaimIsTakenOnceAndARefusalMovesTheSearchPastTheSkin) {
  SkinSelector* a = MakeEntry({"a"});
  SkinSelector* b = MakeEntry({"b"});
  SkinRewardManager* track = MakeTrack({a, b});
  ASSERT_EQ(track->SelectedSkinToRewardSkinSelector(), a);

  // Every write is stored before the selection, whose cascade may restart the scene.
  auto sub = SkinManager::onSkinChange.Subscribe([&](int) {
    EXPECT_EQ(store().GetInt("LockActivator_Unlocked_a"), 1);
    EXPECT_EQ(store().GetInt("SkinRewardManager_CurrentSkinToRewardIndex"), 1);
  });
  track->GiveReward();
  track->GiveReward();  // a double tap
  // Once the claim is taken, a refusal is ignored as well; if it counted, the index might move
  // beyond 1.
  track->LoseReward();
  EXPECT_EQ(skinManager->GetSkin(0), a->GetSkin(0));
  EXPECT_EQ(store().GetInt("SkinRewardManager_CurrentSkinToRewardIndex"), 1);
  // The handler expects the stored values of the first claim, so it is dropped before the next
  // scene changes them.
  sub.Reset();

  // The next scene offers b; refusing it moves past it, and the search after that wraps to a,
  // which is unlocked now, so b is offered again.
  engine::Object::DestroyImmediate(track->gameObject());
  track = MakeTrack({a, b});
  EXPECT_EQ(track->SelectedSkinToRewardSkinSelector(), b);
  track->LoseReward();
  track->LoseReward();
  // b is at position 1, so the refusal stores 2, and the second call adds nothing. With two
  // entries 2 is past the end, so the next search starts at 0.
  EXPECT_EQ(store().GetInt("SkinRewardManager_CurrentSkinToRewardIndex"), 2);
  engine::Object::DestroyImmediate(track->gameObject());
  track = MakeTrack({a, b});
  EXPECT_EQ(track->SelectedSkinToRewardSkinSelector(), b);
}

TEST_F(ShopTest, TheSelectionMarkFollowsTheSkinInForceAndCatchesUpWhenShownAgain) {
  // A skin of 0 clicks is free and so unlocked from the start, which lets the test select it
  // without paying.
  SkinSelector* a = MakeEntry({"a", 0});
  SkinSelector* b = MakeEntry({"b", 0});
  auto makeMark = [&](SkinSelector* entry) {
    auto* go = engine::GameObject::Create("Mark");
    auto* frame = engine::GameObject::Create("Frame");
    frame->transform()->SetParent(go->transform(), false);
    // The activator is added before the mark, whose Awake already sets its first state through it.
    auto* activator = go->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& act) {
      act.activationGroups.resize(2);
      act.activationGroups[1].sceneObjects = {frame};
    });
    go->AddComponent<ActiveOnSelectedSkin>([&](ActiveOnSelectedSkin& m) {
      m.skinSelector = entry;
      m.activator = activator;
    });
    return activator;
  };
  // Selected before the marks exist, so their first state must come from the selector and not from
  // a change event.
  a->SelectSkin();
  UniActivation::Activator* markA = makeMark(a);
  UniActivation::Activator* markB = makeMark(b);
  EXPECT_EQ(markA->SelectedIndex(), 1);
  EXPECT_EQ(markB->SelectedIndex(), 0);
  b->SelectSkin();
  EXPECT_EQ(markA->SelectedIndex(), 0);
  EXPECT_EQ(markB->SelectedIndex(), 1);

  markA->gameObject()->SetActive(false);
  a->SelectSkin();
  EXPECT_EQ(markA->SelectedIndex(), 0) << "a hidden mark hears nothing";
  // Enabling applies the current selection at once, with no new change event needed.
  markA->gameObject()->SetActive(true);
  EXPECT_EQ(markA->SelectedIndex(), 1);
  EXPECT_EQ(markB->SelectedIndex(), 0);
}

TEST_F(ShopTest, TheWatchButtonAsksForTheAdAndOnlyAnAnswerToTheOpenOfferCounts) {
  auto* adsObject = engine::GameObject::Create("Ads");
  auto* ads = adsObject->AddComponent<UniAds::AdsManager>();
  auto* caller = adsObject->AddComponent<ScriptedAdsCaller>();
  // Routes requests to the scripted caller, so the answers come from the test.
  ads->Select(caller);

  auto* claim = engine::GameObject::Create("Claim");
  auto* take = engine::GameObject::Create("Take");
  take->transform()->SetParent(claim->transform(), false);
  auto* faces = claim->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
    a.activationGroups.resize(2);
    a.activationGroups[1].sceneObjects = {take};
  });
  auto* claimActivator = claim->AddComponent<ClaimSkinRewardActivator>([&](ClaimSkinRewardActivator& c) { c.activator = faces; });
  auto* watch = engine::GameObject::Create("Watch")->AddComponent<GetSkinRewardButton>(
      [&](GetSkinRewardButton& b) { b.claimSkinRewardActivator = claimActivator; });
  EXPECT_EQ(faces->SelectedIndex(), 0);

  // An answer that comes after the offer closed (its screen hidden) gives nothing.
  watch->OnClick();
  ASSERT_EQ(caller->pending.size(), 1u);
  EXPECT_EQ(caller->ids[0], "get_skin");
  // Hiding the button closes the offer and showing it opens a new one. The request made before
  // belongs to the old offer, so even its positive answer is dropped.
  watch->gameObject()->SetActive(false);
  watch->gameObject()->SetActive(true);
  caller->pending[0](true);
  EXPECT_EQ(faces->SelectedIndex(), 0);

  // No answer keeps the offer usable; a refused ad gives nothing; a watched one shows the claim.
  watch->OnClick();
  watch->OnClick();
  ASSERT_EQ(caller->pending.size(), 3u);
  caller->pending[1](false);
  EXPECT_EQ(faces->SelectedIndex(), 0);
  caller->pending[2](true);
  EXPECT_EQ(faces->SelectedIndex(), 1);
}

TEST_F(ShopTest, ASkinChangeRestartsTheGameOnlyWhileAShopIsOpen) {
  // The manager is made before the controller, which registers with it in Start.
  auto* shops = engine::GameObject::Create("Shops")->AddComponent<ShopManager>();
  auto* panel = engine::GameObject::Create("Panel");
  auto* screen = engine::GameObject::Create("Shop Screen");
  panel->transform()->SetParent(screen->transform(), false);
  auto* activator = screen->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
    a.activationGroups.resize(2);
    a.activationGroups[1].sceneObjects = {panel};
  });
  auto* controller = screen->AddComponent<ShopOpenController>([&](ShopOpenController& c) {
    c.shopName = "Balls";
    c.shopScreenActivator = activator;
  });
  auto* restart = engine::GameObject::Create("Restart")->AddComponent<RestartOnSkinChange>();
  // Lets the controller's Start run, which files it under "Balls"; without this frame OpenShop
  // would find no controller.
  host.Step(1);
  SkinSelector* a = MakeEntry({"a", 0});
  SkinSelector* b = MakeEntry({"b", 0});

  a->SelectSkin();  // as the restorer or the theme do at scene start
  EXPECT_FALSE(restart->RestartPending());
  shops->OpenShop("Balls");
  EXPECT_TRUE(controller->IsOpen());
  EXPECT_EQ(activator->SelectedIndex(), 1);
  b->SelectSkin();
  EXPECT_TRUE(restart->RestartPending()) << "the restart waits for the end of the frame";
  // LateUpdate clears the flag here. The test creates no Game, so the call to Restart is skipped.
  host.Step(1);
  EXPECT_FALSE(restart->RestartPending());
  shops->CloseShop("Balls");
  EXPECT_EQ(activator->SelectedIndex(), 0);
  // A real change of skin again, but with the shop closed it leaves no restart pending.
  a->SelectSkin();
  EXPECT_FALSE(restart->RestartPending());
}

TEST_F(ShopTest, ASecondTrackManagerIsRefused) {
  SkinRewardManager* first = MakeTrack({MakeEntry({"a"})});
  // Held in a Ref and not a plain pointer, because the object destroys itself and the Ref then
  // tests as false.
  engine::Ref<SkinRewardManager> second = MakeTrack({});
  host.Step(1);
  EXPECT_EQ(SkinRewardManager::Instance(), first);
  EXPECT_FALSE(second) << "the second one destroys its object";
}

}  // namespace
}  // namespace UniSkin
