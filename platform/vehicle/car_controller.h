#pragma once
// The car controller of the vehicle package: one per drivable car, on the
// car's root object beside its Rigidbody and solid collider.
//
// Drive model (every fixed step, while the component is enabled and the
// body is dynamic):
// - Suspension: each wheel casts a ray down from its mount point (in the
//   car's local space) over suspensionDistance + wheelRadius. A wheel whose
//   ray meets the ground pushes the body up at its mount with a spring and
//   damper tuned from the body's mass (suspensionFrequency, dampingRatio),
//   so the body floats above the road on its wheels and friction of the body
//   collider never brakes the car. The car's collider should therefore end
//   above the wheels' rest line; a disabled controller lets the body settle
//   on its collider.
// - Only with a wheel on the ground: the engine pushes along the car's
//   forward with throttle x engineTorque / wheelRadius (less with damage),
//   never beyond maxspeed (forward) or maxReverseSpeed (backward); brakes
//   take brakeTorque / wheelRadius / mass off the forward speed, never
//   reversing it; with neither the car rolls out at rollingResistance; the
//   tyres remove sideways sliding (tyreGrip); and the car turns about its up
//   axis at forwardSpeed x tan(steer angle) / wheelbase, so a standing car
//   does not turn and a reversing car turns the other way.
// - The steer angle follows the steer input at steerSpeed and shrinks with
//   speed towards the preset's high-speed share.
//
// Inputs: throttleInput (-1..1, negative drives backwards), brakeInput
// (0..1), steerInput (-1..1, positive turns right). While this car is the
// active player vehicle and driver control is on, every fixed step reads
// them from the engine's Input: "Vertical" pushes the throttle; pulled back
// it brakes while the car still rolls forward faster than 1 m/s and drives
// backwards once it does not; button "Brake" holds the brakes; "Nitro"
// boosts; steering comes from "Horizontal" (in tilt mode from "Tilt" when
// that axis is not 0). With driver control off the player's car gets no
// throttle, no steering and full brakes. Any other car keeps the inputs set
// on it directly (tests, AI drivers).
//
// Fuel: burnt per second in proportion to the throttle pushed
// (fuelConsumptionRate litres per second at full throttle, either
// direction) while the engine runs and consumption is on; an idling or
// coasting car burns nothing. An empty tank gives no drive.
//
// Damage: a collision faster than damageThreshold (m/s, relative) adds
// (impact - threshold) x damageMultiplier, up to 100; a damaged engine gives
// up to half its torque less. Repair() clears it.
//
// Stuck: while this car is the active player vehicle, every second it
// stands upside down (up axis below the horizon) or pushes the throttle
// without moving (below 2 km/h) adds to resetTimer; isStuck() once it
// reaches stuckTime. ResetTimer() clears it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/vehicle/wheel_model.h"

namespace engine {
class AudioSource;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace vehicle {

struct Wheel {
  engine::Vector3 mount;     // top of the suspension travel, car's local space
  bool steers = false;       // front wheels
  // State of the last fixed step.
  bool grounded = false;
  float compression = 0.f;   // metres the spring is pressed in
  engine::Vector3 contactPoint;
};

class CarController : public engine::Behaviour {
 public:
  CarController();
  ~CarController() override;

  // ---- the active player vehicle of an engine (null when none or destroyed)
  static CarController* ActivePlayerVehicle(engine::Engine& engine);
  static void SetActivePlayerVehicle(engine::Engine& engine, CarController* car);
  static void ClearActivePlayerVehicle(engine::Engine& engine) { SetActivePlayerVehicle(engine, nullptr); }
  bool isActivePlayerVehicle() const { return ActivePlayerVehicle(engine()) == this; }

  // ---- tuning (scene data)
  float engineTorque = 1500.f;      // newton-metres at the wheels
  float maxspeed = 180.f;           // top speed, km/h
  float maxReverseSpeed = 35.f;     // km/h
  float brakeTorque = 3000.f;       // newton-metres
  float rollingResistance = 0.8f;   // m/s^2 without throttle or brakes
  float maxSteerAngle = 35.f;       // degrees at the front wheels
  float steerSpeed = 4.f;           // steer input units per second the wheels follow at
  float wheelbase = 2.6f;           // metres between the axles
  float track = 1.6f;               // metres between left and right wheels
  float wheelRadius = 0.35f;
  float suspensionDistance = 0.3f;  // spring travel, metres
  float suspensionFrequency = 2.f;  // Hz of each corner's spring
  float dampingRatio = 0.6f;
  float tyreGrip = 12.f;            // per second: how fast sideways sliding dies
  float nitroTorqueMultiplier = 1.6f;
  float nitroTopSpeedBonus = 40.f;  // km/h
  float damageThreshold = 4.f;      // m/s of impact that starts to hurt
  float damageMultiplier = 5.f;
  // Off while a damage protection bought with an ad runs: collisions leave
  // the engine as it is.
  bool damageEnabled = true;
  float stuckTime = 3.f;            // seconds
  int gearCount = 5;
  float idleRpm = 800.f;
  float maxRpm = 7000.f;
  // The wheels; when none are given at Awake, four are made from wheelbase,
  // track and the mount height (wheelMountHeight, car's local y).
  std::vector<Wheel> wheels;
  float wheelMountHeight = 0.f;
  // Ground the wheels stand on: layers the rays see.
  int groundLayers = ~0;
  // Turned about its local z axis by the steer input (-steer x
  // steeringWheelTurn degrees from its rest pose); hand targets parented to
  // it follow.
  engine::Ref<engine::Transform> steeringWheel;
  float steeringWheelTurn = 120.f;
  // Pitched by the engine speed when set.
  engine::Ref<engine::AudioSource> engineSound;

  // ---- wheel settings per axle (the customization toolkit's camber and
  // suspension). Until set, an axle uses the car's suspensionDistance and a
  // spring and damper tuned from the body's mass (suspensionFrequency,
  // dampingRatio); camber starts at 0. A value that is not a number is
  // ignored; others are kept within kCamberLimit, kDistanceRange,
  // kSpringRange and kDamperRange.
  static constexpr float kCamberLimit = 30.f;                 // degrees either way
  static constexpr float kDistanceRange[2] = {0.02f, 1.5f};   // metres
  static constexpr float kSpringRange[2] = {1000.f, 500000.f};  // newtons per metre
  static constexpr float kDamperRange[2] = {0.f, 100000.f};   // newton-seconds per metre
  // Degrees the wheels lean in at the top (a positive camber leans them out).
  void SetFrontCambers(float degrees) { SetCamber(0, degrees); }
  void SetRearCambers(float degrees) { SetCamber(1, degrees); }
  void SetFrontSuspensionsDistances(float metres) { SetDistance(0, metres); }
  void SetRearSuspensionsDistances(float metres) { SetDistance(1, metres); }
  void SetFrontSuspensionsSpring(float force) { SetSpring(0, force); }
  void SetRearSuspensionsSpring(float force) { SetSpring(1, force); }
  void SetFrontSuspensionsDamper(float damper) { SetDamper(0, damper); }
  void SetRearSuspensionsDamper(float damper) { SetDamper(1, damper); }
  float frontCamber() const { return camber_[0]; }
  float rearCamber() const { return camber_[1]; }
  float frontSuspensionDistance() const { return AxleDistance(0); }
  float rearSuspensionDistance() const { return AxleDistance(1); }
  float frontSuspensionSpring() const { return AxleSpring(0); }
  float rearSuspensionSpring() const { return AxleSpring(1); }
  float frontSuspensionDamper() const { return AxleDamper(0); }
  float rearSuspensionDamper() const { return AxleDamper(1); }

  // The stats: the eight axle values stored under the car object's name
  // followed by "_FrontCamber", "_RearCamber", "_FrontSuspensionsDistance",
  // "_RearSuspensionsDistance", "_FrontSuspensionsSpring",
  // "_RearSuspensionsSpring", "_FrontSuspensionsDamper",
  // "_RearSuspensionsDamper" (floats). LoadStats applies those stored and
  // leaves the others as they are; a stored value that is not a number, or
  // outside the ranges above, is left out with one log line.
  void SaveStats();
  void LoadStats();
  static std::string StatsKey(std::string_view carName, std::string_view stat) {
    std::string key(carName);
    key += stat;
    return key;
  }

  // ---- the wheels' look: the four wheel objects (front left, front right,
  // rear left, rear right, the order of `wheels`). When not set they are
  // the car's children named "Wheel_FL", "Wheel_FR", "Wheel_RL",
  // "Wheel_RR". Camber leans them; ChangeWheels gives them a model's tyre
  // and rim. The drive model does not depend on the look.
  std::vector<engine::Ref<engine::Transform>> wheelModels;
  void ChangeWheels(const WheelModel& model);
  const std::string& wheelModelName() const { return wheelModelName_; }

  // ---- inputs
  float throttleInput = 0.f;
  float brakeInput = 0.f;
  float steerInput = 0.f;
  bool nitroInput = false;
  void SetInputs(float throttle, float brake, float steer);

  // Driver control: whether the player's inputs reach this car.
  bool canControl() const { return canControl_; }
  void SetCanControl(bool on) { canControl_ = on; }

  // ---- engine
  bool engineRunning() const { return engineRunning_; }
  void StartEngine() { engineRunning_ = true; }
  void KillEngine() { engineRunning_ = false; }
  void SetEngine(bool on) { engineRunning_ = on; }

  // ---- fuel (litres; the city keeps it 0..100)
  float fuelTankCapacity = 100.f;
  float fuelTank = 100.f;
  float fuelConsumptionRate = 0.1f;  // litres per second at full throttle
  bool useFuelConsumption = true;
  void SetFuel(float litres);
  void Refuel() { SetFuel(fuelTankCapacity); }
  bool hasFuel() const { return fuelTank > 0.f; }
  // 0..1 of the tank.
  float fuelFraction() const;

  // ---- damage
  float damage() const { return damage_; }  // 0..100
  void AddDamage(float amount);
  void Repair();
  engine::Event<> onRepaired;

  // ---- body
  engine::Rigidbody* rigidbody() const;
  bool isKinematic() const;
  // Kinematic: the body stands exactly where it is put and nothing drives
  // it; going kinematic also clears its velocities. Dynamic again: the
  // drive model takes over at the next step.
  void SetKinematic(bool on);
  // Stops the body dead (velocities zero), keeping its kinematic flag.
  void Stop();
  // Upright at the same heading, `lift` metres higher, velocities zero and
  // the reset timer cleared.
  void ResetUpright(float lift);

  // ---- what the dashboard and the game read
  float speed() const;         // km/h, always >= 0
  float forwardSpeed() const;  // km/h along the car's forward; negative backwards
  bool isReversing() const { return forwardSpeed() < -1.f; }
  // -1 reverse, 0 neutral (standing without throttle), 1..gearCount.
  int currentGear() const;
  float engineRpm() const;
  float steerAngle() const { return steerAngle_; }
  bool isGrounded() const;      // some wheel touches the ground
  int groundedWheels() const;
  float topSpeedNow() const;    // maxspeed, plus the nitro bonus while boosting
  bool isBoosting() const { return boosting_; }

  // ---- stuck detection
  float resetTimer() const { return resetTimer_; }
  void ResetTimer() { resetTimer_ = 0.f; }
  bool isStuck() const { return resetTimer_ >= stuckTime; }

  // One fixed step of the drive model; the engine calls it through
  // FixedUpdate, a test may call it to inspect a single step.
  void Step(float dt);

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void OnDisable() override;

 private:
  void ReadPlayerInput();
  void Suspension(float dt, engine::Rigidbody& rb);
  void Drive(float dt, engine::Rigidbody& rb);
  void BurnFuel(float dt);
  void TrackStuck(float dt);
  bool CastWheel(engine::Vector3 from, engine::Vector3 down, float length, float* distance,
                 engine::Vector3* point) const;
  static int Axle(const Wheel& w) { return w.steers ? 0 : 1; }
  void SetCamber(int axle, float degrees);
  void SetDistance(int axle, float metres);
  void SetSpring(int axle, float force);
  void SetDamper(int axle, float damper);
  float AxleDistance(int axle) const { return distance_[axle] > 0.f ? distance_[axle] : suspensionDistance; }
  float AxleSpring(int axle) const;
  float AxleDamper(int axle) const;
  float CornerMass() const;
  // The wheel objects, found by name when not wired; the rest rotation of
  // each is kept the first time so camber leans from it.
  void ResolveWheelModels();
  void LeanWheels();

  float camber_[2] = {0.f, 0.f};
  float distance_[2] = {0.f, 0.f};  // 0: the car's suspensionDistance
  float spring_[2] = {0.f, 0.f};    // 0: tuned from the mass
  float damper_[2] = {0.f, 0.f};    // 0 with no spring set: tuned from the mass
  bool damperSet_[2] = {false, false};
  std::vector<engine::Quaternion> wheelModelRest_;
  std::string wheelModelName_;

  bool canControl_ = true;
  bool engineRunning_ = true;
  bool boosting_ = false;
  float damage_ = 0.f;
  float steerAngle_ = 0.f;   // degrees, current
  float steerLevel_ = 0.f;   // -1..1, eased towards steerInput
  float resetTimer_ = 0.f;
  bool hasWheelRest_ = false;
  engine::Quaternion wheelRest_;
  mutable engine::Ref<engine::Rigidbody> body_;
};

}  // namespace vehicle
