#pragma once
// The vehicle package's driving camera, on the camera object of the driving
// view. It follows its target car in LateUpdate, smoothly, by mode:
// - TPS: behind the car at TPSDistance and TPSHeight, its heading easing
//   after the car's (TPSRotationDamping per second) and looking at a point
//   TPSLookHeight above the car's origin; a wall or building between that
//   point and the camera (a ray cast from the car) pulls the camera in to
//   stand in front of it, so reversing up to a wall never hides the car;
// - FPS: at fpsOffset in the car's own space, looking along the car;
// - Top: straight above the car at topHeight, north up;
// - Fixed: stays where it is and looks at the car.
// A new target (SetTarget) or a mode change places the camera at once, so
// the first frame of a drive does not swing in from where the camera stood.
// Disabling the component hands the camera to whoever moves it next (the
// map panel does while enlarged).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vehicle {

class CarController;

enum class CameraMode { TPS = 0, FPS = 1, Top = 2, Fixed = 3 };
inline constexpr int kCameraModeCount = 4;

class CarCamera : public engine::Behaviour {
 public:
  float TPSDistance = 6.f;
  float TPSHeight = 2.f;
  float TPSLookHeight = 1.f;
  float TPSRotationDamping = 3.f;  // per second
  float TPSHeightDamping = 5.f;    // per second
  engine::Vector3 fpsOffset{0.f, 1.1f, 0.2f};
  float topHeight = 40.f;
  // How far in front of a wall the chase camera stays, and how close to the
  // car it may be pulled.
  float wallMargin = 0.3f;
  float minDistance = 1.f;

  CarController* target() const { return target_.get(); }
  void SetTarget(CarController* car);
  void RemoveTarget() { SetTarget(nullptr); }

  CameraMode cameraMode() const { return mode_; }
  void SetMode(CameraMode mode);
  // The next mode in order, TPS after the last.
  void ChangeCamera();
  // Back to the chase view.
  void ResetToTPS() { SetMode(CameraMode::TPS); }

  // Places the camera for the current mode without easing.
  void Snap();

  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  engine::Vector3 InFrontOfWalls(engine::Vector3 look, engine::Vector3 wanted);
  engine::Ref<CarController> target_;
  CameraMode mode_ = CameraMode::TPS;
  float yaw_ = 0.f;      // degrees, the eased heading of the chase view
  float height_ = 0.f;   // eased height above the car
  bool needsSnap_ = true;
};

}  // namespace vehicle
