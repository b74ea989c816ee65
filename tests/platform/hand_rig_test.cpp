// The driver's hands on the steering wheel: the rig puts the hand bones at
// their targets, which turn with the wheel, and gives them back when off.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/ik/hand_rig.h"

using namespace engine;

TEST(HandRigTest, HandsFollowTargetsOnTheWheelByWeight) {
  Engine e;
  e.scenes().Register(0, "Car", [](Scene&) {});
  Scene* scene = e.scenes().LoadNow(0);
  auto* driver = scene->CreateObject("playerInCar");
  driver->transform()->SetPosition({0, 1, 0});
  auto* left = driver->CreateChild("LeftHand");
  auto* right = driver->CreateChild("RightHand");
  left->transform()->SetLocalPosition({-0.4f, 0, 0});
  right->transform()->SetLocalPosition({0.4f, 0, 0});
  auto* wheel = scene->CreateObject("SteeringWheel");
  wheel->transform()->SetPosition({0, 1.2f, 0.5f});
  auto* lt = wheel->CreateChild("playerInCar_LeftHand");
  auto* rt = wheel->CreateChild("playerInCar_RightHand");
  lt->transform()->SetLocalPosition({-0.18f, 0, 0});
  rt->transform()->SetLocalPosition({0.18f, 0, 0});
  rt->transform()->SetLocalEulerAngles({0, 0, 30});

  auto* rig = driver->AddComponent<ik::HandRig>();
  rig->leftHand = left->transform();
  rig->rightHand = right->transform();
  rig->leftHandTarget = lt->transform();
  rig->rightHandTarget = rt->transform();
  e.RunFrames(1);
  EXPECT_LT(Vector3::Distance(left->transform()->position(), {-0.18f, 1.2f, 0.5f}), 1e-4f);
  EXPECT_LT(Quaternion::Angle(right->transform()->rotation(), rt->transform()->rotation()), 0.01f);

  // Turning the wheel a quarter to the right takes the hands round with it.
  wheel->transform()->SetLocalEulerAngles({0, 0, -90});
  e.RunFrames(1);
  EXPECT_LT(Vector3::Distance(left->transform()->position(), lt->transform()->position()), 1e-4f);
  EXPECT_NEAR(left->transform()->position().y, 1.2f + 0.18f, 1e-3f) << "the left hand is now on top";

  // Half weight: half way between the figure's own pose and the wheel.
  rig->weight = 0.5f;
  e.RunFrames(1);
  Vector3 own{-0.4f, 1, 0};
  EXPECT_LT(Vector3::Distance(left->transform()->position(), (own + lt->transform()->position()) * 0.5f), 1e-4f);

  // Off: the bones are the figure's again.
  rig->SetEnabled(false);
  EXPECT_EQ(left->transform()->localPosition(), Vector3(-0.4f, 0, 0));
  EXPECT_EQ(right->transform()->localRotation(), Quaternion::Identity());
}
