// The third-person character on real physics: walking, running and jumping
// from the engine's Input, held still while kinematic, setting off trigger
// volumes, its camera orbiting from the look input, and the input record a
// tutorial watches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_camera.h"
#include "platform/character/third_person_character.h"

using namespace engine;
using character::CharacterInput;
using character::ThirdPersonCamera;
using character::ThirdPersonCharacter;

namespace {

// Records who enters and leaves the volume it sits on.
struct VolumeProbe : Behaviour {
  std::vector<std::string> events;
  void OnTriggerEnter(Collider* other) override { events.push_back("enter:" + other->gameObject()->name()); }
  void OnTriggerExit(Collider* other) override { events.push_back("exit:" + other->gameObject()->name()); }
};

// Sets up a street with flat ground and a player that has a capsule, a rigid body, input and a
// controller. Tests set axes and buttons on the engine's Input, run frames and read the result. An
// axis or button stays as set until the test changes it, so a press needs its own release. The
// objects belong to the scene and the pointers here only borrow them.
struct CharacterTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  SceneObject* player = nullptr;
  ThirdPersonCharacter* body = nullptr;
  CharacterInput* controls = nullptr;

  void SetUp() override {
    e.scenes().Register(0, "Street", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
    auto* ground = scene->CreateObject("Ground");
    // The box is 1 high, so its centre at -0.5 puts the top at y = 0.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>(Vector3{200, 1, 200});

    e.BeginBuild();
    player = scene->CreateObject("Player");
    player->SetTag("Player");
    // Radius 0.4, height 1.8, standing along y. The centre at 0.9 puts the bottom at 0, so the
    // player's position is at its feet.
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3{0, 0.9f, 0});
    player->AddComponent<Rigidbody>()->SetMass(70);
    controls = player->AddComponent<CharacterInput>();
    body = player->AddComponent<ThirdPersonCharacter>();
    e.EndBuild();
    e.RunFor(0.5);  // stands
  }
  Vector3 at() const { return player->transform()->position(); }
  Input& in() { return e.input(); }
};

}  // namespace

TEST_F(CharacterTest, WalksAndRunsFromTheMoveInput) {
  EXPECT_TRUE(body->isGrounded());
  EXPECT_NEAR(at().y, 0.f, 0.05f) << "stands on the ground";

  struct Case {
    const char* name;
    float push;
    bool runButton;
    float speed;  // m/s expected
  };
  // Walking pace scales with the push: 0.5 * 2.5 = 1.25 m/s, or 2.5 m in the two seconds. Running
  // has one speed, 6 m/s at a push of 0.4 as at 1, which gives 12 m.
  const Case cases[] = {
      {"half push walks at half pace", 0.5f, false, 0.5f * 2.5f},
      {"a full push runs", 1.f, false, 6.f},
      {"the run button runs at any push", 0.4f, true, 6.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the origin facing +z, so that z is the distance covered. Stop then clears the speed
    // left from the case before.
    player->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    body->Stop();
    e.RunFor(0.2);
    in().SetAxis("Vertical", c.push);
    in().SetButton("Run", c.runButton);
    e.RunFor(2.0);
    in().SetAxis("Vertical", 0.f);
    in().SetButton("Run", false);
    // Two seconds at the expected speed, give or take 0.15 s worth of distance for getting up to
    // speed: 12 m within 0.9 m when running.
    EXPECT_NEAR(at().z, c.speed * 2.f, c.speed * 0.15f);
    EXPECT_NEAR(at().x, 0.f, 0.05f);
    EXPECT_NEAR(at().y, 0.f, 0.05f) << "walking keeps it on the ground";
    e.RunFor(0.3);
    EXPECT_LT(body->velocity().Magnitude(), 0.1f) << "stops when the stick is let go";
  }
}

TEST_F(CharacterTest, TurnsToFaceWhereItWalksRelativeToTheCamera) {
  auto* cam = scene->CreateObject("playerCam");
  cam->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
  body->cameraTransform = cam->transform();
  in().SetAxis("Vertical", 0.5f);
  e.RunFor(2.0);
  EXPECT_GT(at().x, 2.f) << "forward is the camera's forward";
  EXPECT_NEAR(at().z, 0.f, 0.1f);
  EXPECT_GT(Vector3::Dot(player->transform()->forward(), Vector3::Right()), 0.99f) << "faces its way";
  // The upper bound leaves room only for rounding; the lower one below allows a lean of about 2.5
  // degrees.
  EXPECT_LT(Vector3::Dot(player->transform()->up(), Vector3::Up()), 1.0001f);
  EXPECT_GT(Vector3::Dot(player->transform()->up(), Vector3::Up()), 0.999f) << "stays upright";
}

TEST_F(CharacterTest, WalksIntoATriggerVolumeAndOutOfIt) {
  auto* volume = scene->CreateObject("CarVolume");
  volume->transform()->SetPosition({0, 1, 6});
  // The box is 2 deep around z = 6, so it spans z from 5 to 7. As a trigger it reports the player
  // but does not block the way.
  volume->AddComponent<BoxCollider>(Vector3{3, 2, 2}, Vector3{}, true);
  auto* probe = volume->AddComponent<VolumeProbe>();

  in().SetAxis("Vertical", 0.8f);
  // Gives up after 300 frames, so a character that never arrives fails the test instead of hanging
  // it.
  ASSERT_TRUE(e.RunUntil([&] { return !probe->events.empty(); }, 60 * 5));
  EXPECT_EQ(probe->events, std::vector<std::string>{"enter:Player"});
  // The front of the capsule is 0.4 ahead of its centre, so the two meet at 6 - 1 - 0.4 = 4.6.
  EXPECT_NEAR(at().z, 6.f - 1.f - 0.4f, 0.3f) << "entered as its capsule met the volume";

  ASSERT_TRUE(e.RunUntil([&] { return probe->events.size() == 2; }, 60 * 5));
  EXPECT_EQ(probe->events.back(), "exit:Player");
  EXPECT_GT(at().z, 7.f);
}

TEST_F(CharacterTest, JumpsOnlyFromTheGround) {
  in().SetButton("Jump", true);
  e.RunFrames(1);
  in().SetButton("Jump", false);
  float top = 0.f;
  bool leftGround = false;
  for (int i = 0; i < 90; ++i) {
    e.RunFrames(1);
    // Keeps the highest point. The first jump alone reaches 25 / 19.62, about 1.27 m; a second one
    // from the air would push this past the tolerance.
    top = std::max(top, at().y);
    if (!body->isGrounded()) leftGround = true;
    // Pressing jump in the air does nothing.
    if (i == 20) {
      in().SetButton("Jump", true);
      e.RunFrames(1);
      in().SetButton("Jump", false);
    }
  }
  EXPECT_TRUE(leftGround);
  // v^2 / 2g for 5 m/s.
  EXPECT_NEAR(top, 25.f / (2 * 9.81f), 0.2f);
  EXPECT_NEAR(at().y, 0.f, 0.05f) << "back on the ground";
  EXPECT_TRUE(body->isGrounded());
  EXPECT_TRUE(controls->usedJump);
}

TEST_F(CharacterTest, KinematicHoldsItWhereItIsPlaced) {
  body->SetKinematic(true);
  auto* spawn = scene->CreateObject("ofc_SpawnPoint");
  spawn->transform()->SetPositionAndRotation({10, 0, -4}, Quaternion::Euler(0, 180, 0));
  body->Teleport(*spawn->transform());
  in().SetAxis("Vertical", 1.f);
  in().SetButton("Jump", true);
  e.RunFor(1.0);
  // An exact comparison works because nothing moves the body while it is kinematic.
  EXPECT_EQ(at(), Vector3(10, 0, -4)) << "neither input nor gravity moves it";
  EXPECT_TRUE(body->isKinematic());
  EXPECT_LT(Quaternion::Angle(player->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0.01f);

  // The move axis is still at full, so the character sets off by itself. Jump is let go before the
  // next frame so that it runs rather than leaps.
  body->SetKinematic(false);
  in().SetButton("Jump", false);
  e.RunFor(1.0);
  // No camera is set, so forward is the character's own heading. Running from z = -4 at 6 m/s for
  // 1 s gives about -10, and -6 leaves room for the start.
  EXPECT_LT(at().z, -6.f) << "walks on along its new heading (-z)";
}

TEST_F(CharacterTest, InputRecordsWhatThePlayerUsed) {
  std::vector<Vector2> moves;
  int looks = 0, jumps = 0;
  controls->onMove.AddListener([&](Vector2 v) { moves.push_back(v); });
  controls->onLook.AddListener([&](Vector2) { ++looks; });
  controls->onJump.AddListener([&] { ++jumps; });

  e.RunFor(0.5);
  EXPECT_TRUE(moves.empty());
  EXPECT_FALSE(controls->usedMove || controls->usedLook || controls->usedJump || controls->usedRun);

  in().SetAxis("Vertical", 0.02f);  // inside the dead zone
  e.RunFrames(3);
  EXPECT_TRUE(moves.empty());

  in().SetAxis("Vertical", 1.f);
  e.RunFrames(2);
  in().SetAxis("Vertical", 0.f);
  // Moves are reported per frame while the stick is out, not per change: two frames, two reports.
  // Letting go sends none.
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].y, 1.f);
  EXPECT_EQ(controls->maxForward, 1.f);

  in().SetAxis("Mouse X", 0.5f);
  e.RunFrames(1);
  in().SetAxis("Mouse X", 0.f);
  in().SetButton("Jump", true);
  e.RunFrames(3);  // held: one press
  in().SetButton("Jump", false);
  EXPECT_TRUE(controls->usedLook);
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(jumps, 1);

  // Disabled, it reports nothing: the character stands.
  e.RunFor(1.0);  // lands from the jump
  controls->SetEnabled(false);
  in().SetAxis("Vertical", 1.f);
  Vector3 before = at();
  e.RunFor(1.0);
  EXPECT_LT(Vector3::Distance(at(), before), 0.05f);
  // Still the two from before: with the component off, a full stick reaches no listener.
  EXPECT_EQ(moves.size(), 2u);

  controls->Reinitialize();
  EXPECT_FALSE(controls->usedMove || controls->usedLook || controls->usedJump);
  EXPECT_EQ(controls->maxForward, 0.f);
}

TEST_F(CharacterTest, CameraOrbitsFromTheLookInputAndStaysOutOfWalls) {
  auto* camObj = scene->CreateObject("playerCam");
  auto* cam = camObj->AddComponent<ThirdPersonCamera>();
  cam->target = player->transform();
  cam->distance = 4.f;
  cam->height = 1.6f;
  e.RunFrames(2);
  // The camera circles a point 1.6 above the feet, not the feet themselves.
  Vector3 focus = at() + Vector3{0, 1.6f, 0};
  EXPECT_NEAR(Vector3::Distance(camObj->transform()->position(), focus), 4.f, 0.01f);
  EXPECT_LT(camObj->transform()->position().z, focus.z) << "starts behind the character";

  // Dragging right for half a second at full deflection: 90 degrees round.
  in().SetAxis("Mouse X", 1.f);
  e.RunFor(0.5);
  in().SetAxis("Mouse X", 0.f);
  // Half a second at 180 degrees per second; the 2 degrees leave room for frame steps.
  EXPECT_NEAR(cam->yaw, 90.f, 2.f);
  Vector3 c = camObj->transform()->position();
  EXPECT_LT(c.x, focus.x - 3.f) << "now to the character's left, looking along +x";
  EXPECT_GT(Vector3::Dot(camObj->transform()->forward(), Vector3::Right()), 0.9f);

  // A wall between: the camera comes in front of it.
  auto* wall = scene->CreateObject("Wall");
  // The wall is 0.5 thick around x = -2, so its near face is at -1.75, between the focus at x = 0
  // and the camera at about -4. The camera has to end up between that face and the character.
  wall->transform()->SetPosition({-2, 2, 0});
  wall->AddComponent<BoxCollider>(Vector3{0.5f, 4, 6});
  e.RunFrames(1);
  EXPECT_GT(camObj->transform()->position().x, -1.75f);
  EXPECT_LT(camObj->transform()->position().x, focus.x);

  cam->Reinitialize();
  // The yaw is reset within the call, with no frame needed.
  EXPECT_NEAR(cam->yaw, 0.f, 0.01f) << "behind the character again";
}
