// Gems end to end on the real templates: a moving body's trigger picks a gem up once, its sprite
// appears where the gem was on screen, glides to the counter's icon and pays one gem on landing.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "economy/money/money_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "snowball/gems/gem.h"
#include "snowball/gems/gem_sprite.h"
#include "umbrella/all_components.h"

namespace Avalanche2 {
namespace {

using engine::Vector2;
using engine::Vector3;

// Builds a small scene for each test: a camera, a canvas with the sprite panel and the counter's
// icon, the gem manager and a money manager. The real gem and sprite templates are loaded into it,
// and tests advance time through host.
class GemTest : public ::testing::Test {
 protected:
  // Declared ahead of the other members because members are built in order: class-wide state is
  // reset and the components are registered before the host and the money manager exist.
  struct Reset {
    Reset() {
      engine::ClassWide::ResetAll();
      snowroll::RegisterAllComponents();
    }
  } reset_;
  engine::Host host;
  engine::EventCapture events;
  UniMoney::MoneyManager* money = engine::GameObject::Create("Money")->AddComponent<UniMoney::MoneyManager>();
  engine::RectTransform* panel = nullptr;
  engine::RectTransform* target = nullptr;
  GemManager* manager = nullptr;

  void SetUp() override {
    auto* camera = engine::GameObject::Create("Camera");
    // The camera looks along z from height 6, tilted down by 20 degrees. Over the 16 units to z 4
    // the view line drops about 5.8, to a height near 0.2, so the gems lie close to the middle of
    // the view.
    camera->transform()->SetPosition({0, 6, -12});
    camera->transform()->SetRotation(engine::Euler(20, 0, 0));
    camera->AddComponent<engine::Camera>();
    // The interface: a canvas, the panel that hosts the sprites, the counter's icon top left.
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // Anchors from (0, 0) to (1, 1) with no size delta make the panel fill the canvas, while the
    // icon below hangs from the top left corner, 54 to the right and 130 down.
    panel = Rect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    target = Rect(canvas, "Gem Icon", {0, 1}, {0, 1}, {54, -130}, {48, 48});
    auto* sprites = panel->gameObject()->AddComponent<GemSpritePanel>([&](GemSpritePanel& p) {
      p.panel = panel;
      p.gemTargetTransform = target;
    });
    manager = engine::GameObject::Create("Gems")->AddComponent<GemManager>([sprites](GemManager& m) {
      m.gemSpritePrefab = "templates/screens/gem_sprite.json";
      m.gemSpritePanel = sprites;
    });
  }

  static engine::RectTransform* Rect(engine::GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                                     Vector2 position, Vector2 size) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
  }

  // A body with a solid sphere and a larger trigger sphere, as the ball has, and the pick-up on
  // its root, which hears the contacts of both.
  engine::Rigidbody* Picker(Vector3 at) {
    auto* root = engine::GameObject::Create("Picker");
    root->transform()->SetPosition(at);
    auto* body = root->AddComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.SetIsKinematic(true);
      b.SetUseGravity(false);
    });
    // The two radii fall on either side of the 0.6 limit: the 0.5 sphere stays solid and the 0.7
    // one becomes the trigger.
    for (float radius : {0.5f, 0.7f}) {
      auto* part = engine::GameObject::Create("Collider");
      part->transform()->SetParent(root->transform(), false);
      part->AddComponent<engine::SphereCollider>([radius](engine::SphereCollider& s) {
        s.SetIsTrigger(radius > 0.6f);
        s.SetRadius(radius);
      });
    }
    root->AddComponent<SnowBall_PickUpGem_Collider>();
    return body;
  }

  Gem* PlaceGem(Vector3 at) {
    return engine::Instantiate("templates/track/gem.json", at, engine::Quaternion(1, 0, 0, 0))->GetComponent<Gem>();
  }
  // Looks only below the panel, since that is where spawned sprites are parented.
  std::vector<GemSprite*> Sprites() {
    std::vector<GemSprite*> all;
    for (GemSprite* s : panel->gameObject()->GetComponentsInChildren<GemSprite>()) all.push_back(s);
    return all;
  }
  int Balance() const { return UniMoney::MoneyManager::GetMoney("Gem"); }
  // Steps until the balance reaches `balance`; the frames it took, or -1.
  int StepUntilBalance(int balance, int maxFrames = 900) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      host.Step();
      if (Balance() >= balance) return frame;
    }
    return -1;
  }
};

TEST_F(GemTest, TwoContactsInOneStepPickTheGemUpOnceAndItPaysOnceWhenItsSpriteLands) {
  // Two bodies reach the gem in the same physics step: two contacts, one gem.
  Gem* gem = PlaceGem({0, 0, 4});
  // The reference reads as false once the gem is destroyed, which a plain pointer could not show.
  engine::Ref<Gem> alive(gem);
  // The bodies start 4 units before and behind the gem and are both sent to z 4, so their contacts
  // fall in the same step.
  auto* first = Picker({-0.3f, 0.9f, 0});
  auto* second = Picker({0.3f, 0.9f, 8});
  host.Step();
  first->MovePosition({-0.3f, 0.9f, 4});
  second->MovePosition({0.3f, 0.9f, 4});
  host.Step(2);
  EXPECT_EQ(events.Count("gemPickedUp"), 1);
  EXPECT_FALSE(alive) << "the gem stayed in the world";
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Balance(), 0) << "paid at the pick-up, not at the landing";
  const int frames = StepUntilBalance(1);
  ASSERT_GT(frames, 0);
  // A glide of a few seconds with the default smoothing time of 1 s.
  EXPECT_GT(frames, 60);
  EXPECT_LT(frames, 8 * 60);
  // Another 60 frames leave room for a second payment, which must not come.
  host.Step(60);
  EXPECT_EQ(Balance(), 1);
  EXPECT_EQ(events.Count("onMoneyAdd"), 1);
  EXPECT_TRUE(Sprites().empty());
}

TEST_F(GemTest, PickingUpTwiceDoesNothingTheSecondTime) {
  Gem* gem = PlaceGem({0, 0, 4});
  int heard = 0;
  auto heardIt = gem->pickUp->onPickedUp.Subscribe([&] { ++heard; });
  // Calls PickUp directly, without physics, so the guard in the pick-up itself is tested and not
  // the contact handling.
  gem->pickUp->PickUp();
  gem->pickUp->PickUp();
  EXPECT_EQ(heard, 1);
  host.Step();
  EXPECT_EQ(Sprites().size(), 1u);
}

TEST_F(GemTest, TheSpriteStartsWhereTheGemIsOnScreenAndLandsExactlyOnTheIcon) {
  const Vector3 world(1.5f, 0.9f, 6);
  GemSprite* sprite = manager->SpawnGemSprite(world);
  ASSERT_NE(sprite, nullptr);
  // The expected start is computed through the camera and the actual one from the sprite's pivot;
  // both are in screen pixels, which makes them comparable.
  const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
  const Vector2 start = engine::RectTransformUtility::PivotScreenPoint(*sprite->body->rectTransform);
  EXPECT_NEAR(start.x, screen.x, 0.01f);
  EXPECT_NEAR(start.y, screen.y, 0.01f);
  EXPECT_EQ(sprite->transform()->parent(), panel->transform());
  // The icon moves during the flight: the sprite follows it.
  host.Step(30);
  // The icon is moved after 30 frames, so a flight that had read its target only once at the start
  // would land in the wrong place.
  target->SetAnchoredPosition({80, -200});
  engine::Ref<GemSprite> alive(sprite);
  Vector2 landed{0, 0};
  // The landing point is recorded inside the event because the sprite is destroyed soon after it;
  // the handle in capture is held until the end of the test.
  auto capture = sprite->goToTarget->onReachTarget.Subscribe(
      [&] { landed = engine::RectTransformUtility::PivotScreenPoint(*sprite->body->rectTransform); });
  ASSERT_GT(StepUntilBalance(1), 0);
  const Vector2 icon = engine::RectTransformUtility::PivotScreenPoint(*target);
  EXPECT_NEAR(landed.x, icon.x, 0.01f);
  EXPECT_NEAR(landed.y, icon.y, 0.01f);
  host.Step();
  EXPECT_FALSE(alive);
}

TEST_F(GemTest, TwoGemsInOneFramePayTwoSeparateGems) {
  manager->SpawnGemSprite({-1, 0.9f, 5});
  manager->SpawnGemSprite({1, 0.9f, 5});
  ASSERT_GT(StepUntilBalance(2), 0);
  EXPECT_EQ(Balance(), 2);
  // A balance of 2 could also come from one payment of 2, so the records are searched for two
  // separate payments of 1.
  int ones = 0;
  for (const auto& r : events.records)
    if (r.event == "onMoneyAdd" && *r.Find("amount") == engine::EventValue(1)) ++ones;
  EXPECT_EQ(ones, 2);
}

TEST_F(GemTest, ASpriteGoneBeforeItLandsPaysNothing) {
  GemSprite* sprite = manager->SpawnGemSprite({0, 0.9f, 5});
  host.Step(20);
  sprite->DestroyIt();
  // Together with the 20 frames before, this is longer than the 480 frames within which a whole
  // flight must land in the first test, so a late payment would show.
  host.Step(600);
  EXPECT_EQ(Balance(), 0);
}

TEST_F(GemTest, ASpriteHiddenWithItsScreenResumesItsFlightWhenShownAgainAndPaysOnce) {
  GemSprite* sprite = manager->SpawnGemSprite({0, 0.9f, 5});
  host.Step(20);
  panel->gameObject()->SetActive(false);
  // While the panel is hidden no payment may arrive, even over 600 frames; the flight is paused
  // and not finished out of sight.
  host.Step(600);
  EXPECT_EQ(Balance(), 0);
  panel->gameObject()->SetActive(true);
  // Flying() stays true through the hidden time, and it is this flag that makes OnEnable start the
  // routine again.
  EXPECT_TRUE(sprite->goToTarget->Flying());
  ASSERT_GT(StepUntilBalance(1), 0);
  host.Step(120);
  EXPECT_EQ(Balance(), 1);
}

TEST_F(GemTest, WithoutATemplateNoSpriteIsMadeAndNothingIsPaid) {
  manager->gemSpritePrefab = "";
  // The manager has to refuse before it instantiates anything; the 300 frames after it confirm
  // that no payment follows.
  EXPECT_EQ(manager->SpawnGemSprite({0, 0, 0}), nullptr);
  host.Step(300);
  EXPECT_EQ(Balance(), 0);
}

}  // namespace
}  // namespace Avalanche2
