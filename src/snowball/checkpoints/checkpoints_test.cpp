// Checkpoints, death volumes and the respawn on a real ball rolling on a real track: the values a
// respawn gives back, where it puts the ball, when a death volume counts, and the revive after a
// continue that lets the run go on.
#include <gtest/gtest.h>

#include <optional>

#include "game_flow/continue/continue_components.h"
#include "game_flow/continue/continue_manager.h"
#include "platform/core/event_log.h"
#include "snowball/checkpoints/checkpoint.h"
#include "snowball/checkpoints/checkpoint_components.h"
#include "snowball/checkpoints/death_trigger.h"
#include "snowball/checkpoints/snowball_respawn.h"
#include "snowball/items/track_test_support.h"

namespace Avalanche2 {
namespace {

constexpr int kCheckpointLayer = 12;

// Builds balls, gates and death volumes in code on one shared ground. The tests then either let
// the ball roll into them or change its value directly, and read the outcome from the ball, the
// game state and the event log.
class CheckpointsTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    RegisterCheckpointComponents();
    GameFramework::RegisterContinueComponents();
    checkpoints = engine::GameObject::Create("CheckpointManager")->AddComponent<CheckpointManager>();
    Ground();
  }

  // A track ball with its respawn part and a gate detector, as the scene builds it.
  testing::TestBall Ball(engine::Vector3 position, int value) {
    testing::TestBall t = TrackBall(position, value);
    host.world().BeginBatch();
    // The link goes both ways: the respawn part knows its ball, and the ball finds the part when a
    // lethal change has to be turned into a respawn.
    respawn = t.root->AddComponent<Snowball_Respawn>([&](Snowball_Respawn& r) { r.snowBall = t.ball; });
    t.ball->respawn = respawn;
    auto* detector = engine::GameObject::Create("Checkpoint Detector");
    detector->transform()->SetParent(t.root->transform(), false);
    auto* box = detector->AddComponent<engine::BoxCollider>();
    // Disabled, because the box only gives the detector its shape and should not act as a collider
    // of its own.
    box->SetEnabled(false);
    detector->AddComponent<SnowBall_CrossCheckpoint_Collider>([&](SnowBall_CrossCheckpoint_Collider& c) {
      c.snowBall = t.ball;
      c.boxCollider = box;
      // A mask has one bit per layer, so layer 12 becomes 1 << 12 = 4096. Gate() must put its
      // collider on the same layer or the detector finds nothing.
      c.layerMask = 1 << kCheckpointLayer;
    });
    host.world().EndBatch();
    return t;
  }

  // A gate across the track at z whose spawn point is its own foot.
  Checkpoint* Gate(float z, int minRespawnValue = 1) {
    engine::World& w = host.world();
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Checkpoint " + std::to_string(static_cast<int>(z)));
    root->transform()->SetPosition({0, 0, z});
    auto* c = root->AddComponent<Checkpoint>();
    c->cross = root->AddComponent<Checkpoint_Cross>([&](Checkpoint_Cross& x) { x.checkpoint = c; });
    c->value = root->AddComponent<Checkpoint_Value>([&](Checkpoint_Value& v) { v.minRespawnValue = minRespawnValue; });
    // No spawnPointTransform is set, so Position() falls back to the root's own position, (0, 0,
    // z).
    c->spawnPoint = root->AddComponent<Checkpoint_SpawnPoint>();
    auto* collider = engine::GameObject::Create("Collider");
    collider->layer = kCheckpointLayer;
    collider->transform()->SetParent(root->transform(), false);
    collider->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.SetIsTrigger(true);
      // Half the height of 3 as the centre puts the box from y = 0 to 3. With a depth of 0.3, a
      // gate at z = 6 reaches from 5.85 to 6.15.
      b.SetCenter({0, 1.5f, 0});
      b.SetSize({12, 3, 0.3f});
    });
    collider->AddComponent<Checkpoint_Collider>([&](Checkpoint_Collider& x) { x.checkpoint = c; });
    w.EndBatch();
    return c;
  }

  // A death volume across the whole track between z0 and z1, from the ground up.
  void DeathVolume(float z0, float z1) {
    engine::World& w = host.world();
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Death Volume");
    // The centre lies midway and the size is the distance: 20 and 22 give a centre of 21 and a
    // depth of 2. In height the box spans 0 to 2.
    root->transform()->SetPosition({0, 1, (z0 + z1) / 2});
    root->AddComponent<DeathTrigger>();
    root->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) {
      b.SetIsTrigger(true);
      b.SetSize({40, 2, z1 - z0});
    });
    root->AddComponent<DeathTrigger_Trigger>();
    w.EndBatch();
  }

  // Steps until `event` has been logged `count` times (at most `limit` frames); whether it was.
  bool StepUntil(const engine::EventCapture& cap, const char* event, int count = 1, int limit = 400) {
    // The count is checked before each step, so an event that is already logged costs no step, and
    // stepping stops in the frame that logs the last one needed.
    for (int i = 0; i < limit && cap.Count(event) < count; ++i) Step();
    return cap.Count(event) >= count;
  }

  // Reads a number stored either as a double or as an integer. The record and the field must
  // exist, and a field of another type, such as text, makes std::get throw.
  static float Field(const engine::EventRecord* r, const char* name) {
    const auto& v = r->Find(name)->value();
    return std::holds_alternative<double>(v) ? static_cast<float>(std::get<double>(v))
                                             : static_cast<float>(std::get<int64_t>(v));
  }

  CheckpointManager* checkpoints = nullptr;
  // Belongs to the ball made last; each call of Ball() overwrites it.
  Snowball_Respawn* respawn = nullptr;
};

// The expected value is the larger of the value before the change and the gate's
// MinRespawnValue(). Crossed at 40 with floor 1, the gate gives 40, which beats 10; crossed at 5
// with floor 15, it gives 15.
TEST_F(CheckpointsTest, ALethalChangeRespawnsWithTheValueBeforeItNeverBelowTheCheckpointFloor) {
  struct Case {
    const char* what;
    int value;
    int newValue;                   // written in one change
    std::optional<int> crossValue;  // a checkpoint crossed at this value, or none
    int minRespawnValue;
    int expected;
  };
  const Case cases[] = {
      {"wall of 30 at 10, no checkpoint", 10, 0, std::nullopt, 1, 10},
      {"wall of 30 at 10, checkpoint at 5", 10, 0, 5, 1, 10},
      {"wall of 30 at 10, checkpoint at 40", 10, 0, 40, 1, 40},
      {"3 to -2 gives back 3", 3, -2, 2, 1, 3},
      {"the checkpoint's own floor", 10, 0, 5, 15, 15},
  };
  manager->respawnOnDeath = true;
  for (const Case& c : cases) {
    testing::TestBall t = Ball({0, 0.5f, 0}, c.value);
    // The crossing is reported by hand, as the ball does not get near z = 50 in five steps. The
    // respawn place still moves there, which the z check below relies on.
    if (c.crossValue) Gate(50, c.minRespawnValue)->cross->CrossCheckPoint(*c.crossValue);
    Start();
    Step(5);
    int deaths = 0;
    auto sub = t.ball->onSnowBallDeath.Subscribe([&] { ++deaths; });
    engine::EventCapture cap;
    if (c.newValue == 0) {
      // 10 - 30 would be -20, but the clamp stops at 0. The case that ends at -2 needs SetValue to
      // get below zero.
      t.value->SubtractValueClamped(30, 0);  // what a wall of price 30 costs
    } else {
      t.value->SetValue(c.newValue);
    }
    // No step lies between the change and these checks, so the respawn has to happen inside the
    // change itself.
    EXPECT_EQ(t.value->Value(), c.expected) << c.what;
    EXPECT_FALSE(t.ball->IsDead()) << c.what;
    EXPECT_EQ(deaths, 0) << c.what;
    EXPECT_EQ(game->State(), GameFramework::EGameState::Play) << c.what;
    // Must stop the test on failure, because the lines below dereference the last record.
    ASSERT_EQ(cap.Count("respawn"), 1) << c.what;
    EXPECT_EQ(*cap.Last("respawn")->Find("value"), engine::EventValue(c.expected));
    EXPECT_EQ(Field(cap.Last("respawn"), "z"), c.crossValue ? 50.0f : 0.0f) << c.what;
    engine::Object::DestroyImmediate(t.root);
    // Without this the gate of one case would still be the respawn place in the next.
    checkpoints->SetLastCheckpoint(nullptr);
  }
}

TEST_F(CheckpointsTest, ACheckpointCrossedAt40ThenADeathVolumeAt25RespawnsThereWith40) {
  manager->respawnOnDeath = true;
  Checkpoint* gate = Gate(6);
  DeathVolume(20, 22);
  testing::TestBall t = Ball({0, 0.5f, 0}, 40);
  engine::EventCapture cap;
  Start();
  ASSERT_TRUE(StepUntil(cap, "checkpointCrossed"));
  EXPECT_EQ(checkpoints->LastCheckpoint(), gate);
  EXPECT_EQ(gate->value->CrossValue, 40);
  // The value may change only after the ball has left the gate: a report at 25 would overwrite the
  // recorded 40 and log a second crossing.
  Step(15);  // past the gate
  t.value->SetValue(25);
  ASSERT_TRUE(StepUntil(cap, "respawn"));
  // max(25, max(1, 40)) = 40, so the ball gets back more than it had when it fell in.
  EXPECT_EQ(t.value->Value(), 40);
  EXPECT_FALSE(t.ball->IsDead());
  const engine::Vector3 p = t.body->Position();
  EXPECT_NEAR(p.z, 6, 1e-3);
  EXPECT_NEAR(p.y, t.shape->Radius(), 1e-3) << "put down on the ground at the gate's foot";
  EXPECT_EQ(cap.Count("checkpointCrossed"), 1) << "one line per crossing, not per step in the gate";
  // Play goes on from there: the ball rolls forward again.
  Step(10);
  EXPECT_GT(t.body->Position().z, 7);
}

TEST_F(CheckpointsTest, WithNoCheckpointCrossedTheBallRespawnsWhereTheLevelStarted) {
  manager->respawnOnDeath = true;
  testing::TestBall t = Ball({2, 0.5f, -4}, 12);
  Start();
  Step(60);
  // Shows that the ball has left its start at z = -4, so that finding it there again proves it was
  // moved back.
  ASSERT_GT(t.body->Position().z, 5);
  engine::EventCapture cap;
  t.value->SetValue(0);
  ASSERT_EQ(cap.Count("respawn"), 1);
  EXPECT_EQ(*cap.Last("respawn")->Find("checkpoint"), engine::EventValue("level start"));
  EXPECT_EQ(t.value->Value(), 12);
  const engine::Vector3 p = t.body->Position();
  EXPECT_NEAR(p.x, 2, 1e-3);
  EXPECT_NEAR(p.z, -4, 1e-3);
  EXPECT_NEAR(p.y, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(t.rigidbody->velocity().y, 0) << "the respawn stops the fall";
}

// Start() is not called, so the game stays in its cover state. The ball stands inside the volume
// from the outset, and the trigger ignores it.
TEST_F(CheckpointsTest, ADeathVolumeCountsOnlyOnceTheGameHasStarted) {
  DeathVolume(-2, 2);
  testing::TestBall t = Ball({0, 0.5f, 0}, 10);
  engine::EventCapture cap;
  Step(10);
  EXPECT_FALSE(t.ball->IsDead());
  EXPECT_EQ(cap.Count("ballKill"), 0);
  EXPECT_EQ(game->State(), GameFramework::EGameState::Cover);
}

TEST_F(CheckpointsTest, ADeathVolumeBeforeTheFinishIsAGameOverAndAfterItACompletedLevel) {
  for (bool finished : {false, true}) {
    // Each pass needs a fresh game, since the first one ends in a game over. The instance is
    // cleared and the old object destroyed before the new one is made.
    GameFramework::Game::instance = nullptr;
    engine::Object::DestroyImmediate(game->gameObject());
    game = engine::GameObject::Create("Game")->AddComponent<GameFramework::Game>();
    // The volume of the first pass is still there in the second. The trigger's check for a dead
    // ball keeps the pair from killing it twice.
    DeathVolume(10, 12);
    testing::TestBall t = Ball({0, 0.5f, 0}, 10);
    Start();
    // Called while the ball is still at z = 0: the outcome depends on the finish having begun, not
    // on where the ball is.
    if (finished) t.ball->levelFinish->StartLevelFinish();
    Step(60);
    EXPECT_TRUE(t.ball->IsDead()) << finished;
    EXPECT_FALSE(t.ball->IsDestroyed()) << "a death volume does not burst the ball";
    EXPECT_EQ(game->State(), finished ? GameFramework::EGameState::LevelCompleted : GameFramework::EGameState::GameOver);
    EXPECT_EQ(game->IsLevelSuccess(), finished);
    engine::Object::DestroyImmediate(t.root);
  }
}

// Respawning on death is left unset here, so the lethal change really ends the run and only the
// continue brings the ball back.
TEST_F(CheckpointsTest, AContinueBringsTheDeadBallBackAliveAndMovingWithItsValueBeforeTheWall) {
  auto* continues = engine::GameObject::Create("Continue")->AddComponent<GameFramework::ContinueManager>();
  testing::TestBall t = Ball({0, 0.5f, 0}, 10);
  engine::GameObject::Create("Revive")->AddComponent<Snowball_ReviveOnContinue>(
      [&](Snowball_ReviveOnContinue& r) { r.respawn = respawn; });
  Start();
  Step(40);
  t.value->SubtractValueClamped(30, 0);  // a wall of price 30
  ASSERT_TRUE(t.ball->IsDead());
  ASSERT_TRUE(t.ball->IsDestroyed());
  ASSERT_EQ(game->State(), GameFramework::EGameState::GameOver);
  Step(20);

  engine::EventCapture cap;
  // The yes is given first and the continue itself comes 30 steps later. The checks after it run
  // without a further step, so the ball must be back by the time AskForContinue returns.
  continues->NotifyContinueOpportunity();
  continues->NotifyAskForContinueAnswer(true);
  Step(30);
  continues->AskForContinue();
  EXPECT_EQ(game->State(), GameFramework::EGameState::Play);
  EXPECT_FALSE(t.ball->IsDead());
  EXPECT_FALSE(t.ball->IsDestroyed());
  // The value restored is the 10 from before the lethal change, not the 0 the ball died with.
  EXPECT_EQ(t.value->Value(), 10) << "max(floor 1, 10)";
  EXPECT_EQ(cap.Count("respawn"), 1);
  EXPECT_NEAR(t.body->Position().z, 0, 1e-3) << "no checkpoint crossed: the level start";
  Step(25);
  EXPECT_GT(t.body->Position().z, 4) << "driven again";
  EXPECT_EQ(t.value->Value(), 10);
  // A second lethal change ends the run again: the revived ball dies like any other.
  t.value->SetValue(0);
  EXPECT_TRUE(t.ball->IsDead());
  EXPECT_EQ(game->State(), GameFramework::EGameState::GameOver);
}

TEST_F(CheckpointsTest, ADeadBallRollingThroughAGateDoesNotMoveTheRespawnPlace) {
  Checkpoint* gate = Gate(3);
  testing::TestBall t = Ball({0, 0.5f, 0}, 10);
  Start();
  // Two steps keep the ball short of the gate's near face at z = 2.85, so that it dies before it
  // can cross.
  Step(2);
  t.value->SetValue(0);
  ASSERT_TRUE(t.ball->IsDead());
  t.rigidbody->SetVelocity({0, 0, 12});  // still rolling on its own momentum
  Step(40);
  // The gate ends at z = 3.15. Without this check the test would also pass for a ball that never
  // reached it.
  ASSERT_GT(t.body->Position().z, 4);
  // The dead ball's value is 0, the same as an untouched CrossValue, so the empty last checkpoint
  // is the clearer sign that no crossing was recorded.
  EXPECT_EQ(checkpoints->LastCheckpoint(), nullptr);
  EXPECT_EQ(gate->value->CrossValue, 0);
}

}  // namespace
}  // namespace Avalanche2
