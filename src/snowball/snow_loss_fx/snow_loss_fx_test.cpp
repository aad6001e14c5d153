// Snow loss effects on a real ball and a real heap: how many particles each loss bursts, the final
// burst of a destroyed ball and where its emitter goes, and the heap's puff from the game's own
// puff template.
#include "snowball/snow_loss_fx/snow_loss_fx.h"

#include <gtest/gtest.h>

#include "platform/fx/fx_system.h"
#include "snowball/items/track_test_support.h"

namespace Avalanche2 {
namespace {

// Sets up a manager and its root for each test, and a ball whose emitter and effects are added on
// demand; the tests then change or kill the ball and count particles.
class SnowLossFxTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    engine::RegisterFxComponents();
    RegisterSnowLossFxComponents();
    root = engine::GameObject::Create("Snow Loss Fx Root");
    fxManager = engine::GameObject::Create("SnowLossFxManager")->AddComponent<SnowLossFxManager>([&](SnowLossFxManager& m) {
      m.snowLossFxPrefab = "templates/fx/snow_puff.json";
      m.rootSnowLossFx = root->transform();
    });
    Ground();
  }

  // A ball with its puff emitter on a child and the three ball-side effects, as the scene has it.
  testing::TestBall PuffingBall(int value) {
    return TrackBall({0, 0.5f, 0}, value);
  }
  // Attaches an emitter and the effects to a ball that already exists. It also repoints
  // emitterObject and particles, so after a second call those members describe the latest ball.
  void AddEffects(testing::TestBall& t) {
    host.world().BeginBatch();
    emitterObject = engine::GameObject::Create("Snow Loss Fx");
    emitterObject->transform()->SetParent(t.root->transform(), false);
    emitterObject->transform()->SetLocalPosition({0, 0.2f, 0});
    particles = emitterObject->AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) {
      p.playOnAwake = false;
      // With no emission of its own and a lifetime of 10 s, the system's particleCount is the
      // plain sum of the bursts so far.
      p.rateOverTime = 0;
      p.startLifetime = 10;
      p.simulationSpace = engine::EParticleSystemSimulationSpace::World;
    });
    auto* fx = emitterObject->AddComponent<SnowLossFx>([&](SnowLossFx& f) { f.particleSystemComponent = particles; });
    // The ball-side effects reach their emitter through the ball, so without this link they would
    // emit nothing.
    t.ball->snowLossFx = fx;
    auto own = [&t](auto& c) { c.snowBall = t.ball; };
    t.root->AddComponent<SnowBall_SnowLossFx_EmitOnValueChange>(own);
    t.root->AddComponent<SnowBall_SnowLossFx_EmitRemainingSnowOnSnowBallDeath>(own);
    emitterObject->AddComponent<SnowBall_SnowLossFx_ChangeParentOnSnowBallDeath>(own);
    host.world().EndBatch();
  }

  engine::GameObject* root = nullptr;
  SnowLossFxManager* fxManager = nullptr;
  engine::GameObject* emitterObject = nullptr;
  engine::ParticleSystem* particles = nullptr;
};

TEST_F(SnowLossFxTest, EachLossBurstsParticlesByTheClampedLinearRule) {
  struct Case {
    int loss;
    int particles;
  };
  // Losses of 0 and 1 both sit at the low end, 3. A loss of 10 gives 3 + 17 * 9 / 49 = 6.12, so 7;
  // 50 reaches the full 20 and 51 is clamped to it.
  const Case cases[] = {{0, 3}, {1, 3}, {2, 4}, {10, 7}, {25, 12}, {50, 20}, {51, 20}};
  for (const Case& c : cases) {
    // Starting from 200, even the largest loss leaves the ball alive, so no final burst is added
    // to the count.
    testing::TestBall t = PuffingBall(200);
    AddEffects(t);
    t.value->SetValue(200 - c.loss);
    EXPECT_EQ(particles->particleCount(), c.particles) << "loss " << c.loss;
    engine::Object::DestroyImmediate(t.root);
  }
}

TEST_F(SnowLossFxTest, AGainBurstsNothing) {
  testing::TestBall t = PuffingBall(20);
  AddEffects(t);
  t.value->SetValue(35);
  EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(SnowLossFxTest, ADestroyedBallBurstsWhatItHadLeftAndItsBurstStaysInTheWorld) {
  testing::TestBall t = PuffingBall(30);
  AddEffects(t);
  Start();
  Step(10);
  const engine::Vector3 where = emitterObject->transform()->position();
  t.ball->Kill(true, 0);  // the perfect wall: the ball bursts with its 30 left
  // For 30 the count is 3 + 17 * 29 / 49 = 13.06, so 14. The kill leaves the value as it is, so no
  // loss puff comes on top.
  EXPECT_EQ(particles->particleCount(), fxManager->ComputeSnowLossEmitCount(30));
  EXPECT_EQ(emitterObject->transform()->parent(), root->transform());
  EXPECT_NEAR(glm::length(emitterObject->transform()->position() - where), 0, 1e-4);
  // The emitter is no longer a child of the ball, so removing the ball's root must leave it and
  // its particles alone.
  engine::Object::DestroyImmediate(t.root);
  EXPECT_EQ(particles->particleCount(), fxManager->ComputeSnowLossEmitCount(30)) << "outlives the ball";

  // The lethal hit itself: its loss puff, then the burst of a value of 0 (counted as 1).
  testing::TestBall u = PuffingBall(10);
  AddEffects(u);
  u.value->SubtractValueClamped(30, 0);
  ASSERT_TRUE(u.ball->IsDestroyed());
  // The value goes from 10 to 0, a loss of 10 although 30 was asked for: 7 particles, plus 3 for
  // the final burst, 10 in all.
  EXPECT_EQ(particles->particleCount(), fxManager->ComputeSnowLossEmitCount(10) + 3);
}

TEST_F(SnowLossFxTest, AKillWithoutDestructionHasNoFinalBurstAndKeepsItsEffects) {
  testing::TestBall t = PuffingBall(30);
  AddEffects(t);
  Start();
  t.ball->Kill(false, 0);  // a death volume
  // IsDestroyed is false after this kill, so both death listeners return early: no burst and no
  // change of parent.
  EXPECT_EQ(particles->particleCount(), 0);
  EXPECT_EQ(emitterObject->transform()->parent(), t.root->transform());
}

TEST_F(SnowLossFxTest, ARevivedBallGetsItsEmitterBackWhereItWas) {
  testing::TestBall t = PuffingBall(10);
  AddEffects(t);
  Start();
  // Reaching 0 destroys the ball, which moves the emitter under the manager's root; the revive
  // below has to undo that.
  t.value->SetValue(0);
  ASSERT_EQ(emitterObject->transform()->parent(), root->transform());
  t.ball->Revive();
  EXPECT_EQ(emitterObject->transform()->parent(), t.root->transform());
  EXPECT_NEAR(glm::length(emitterObject->transform()->localPosition() - engine::Vector3(0, 0.2f, 0)), 0, 1e-5);
}

TEST_F(SnowLossFxTest, AHeapOfValueZeroStillLeavesAPuffOfThreeThatCleansItselfUp) {
  SnowItem* item = MakeItem({1, 0, 8}, 0, false, true);
  auto* spot = engine::GameObject::Create("Top");
  spot->transform()->SetParent(item->transform(), false);
  spot->transform()->SetLocalPosition({0, 1, 0});
  // The y scale of 1.5 differs from the 2 of x and z, so the check on the puff's x scale proves
  // that its uniform scale is taken from y.
  spot->transform()->SetLocalScale({2, 1.5f, 2});
  auto* heap = item->gameObject()->AddComponent<SnowHeap>();
  item->gameObject()->AddComponent<SnowHeap_SpawnSnowLossFxOnSnowItemDeath>([&](SnowHeap_SpawnSnowLossFxOnSnowItemDeath& s) {
    s.snowHeap = heap;
    s.spawnTransform = spot->transform();
  });
  item->Kill();
  ASSERT_EQ(root->transform()->childCount(), 1);
  engine::Transform* puff = root->transform()->GetChild(0);
  // The item stands at (1, 0, 8) and the spot lies 1 above it.
  EXPECT_NEAR(glm::length(puff->position() - engine::Vector3(1, 1, 8)), 0, 1e-4);
  EXPECT_FLOAT_EQ(puff->localScale().x, 1.5f);
  auto* system = puff->gameObject()->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(system, nullptr);
  // The item's value of 0 is emitted as 1, which gives the minimum count.
  EXPECT_EQ(system->particleCount(), 3);
  // The reference turns false once the puff's object has been destroyed.
  engine::Ref<engine::GameObject> alive(puff->gameObject());
  Step(100);  // two seconds: every particle has died and the puff is gone
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace Avalanche2
