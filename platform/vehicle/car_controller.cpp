/*
 * Simulates a car as one rigid body held up by ray-cast wheels. Each fixed step runs Step: the
 * active player's car first refreshes its inputs, Suspension then casts the wheels and marks which
 * are grounded, and Drive scales engine, brakes, grip and turning by that count, so their order
 * matters. Fuel and stuck tracking follow. Update only dresses the result, turning the steering
 * wheel and pitching the engine sound. Axle settings feed the suspension, while the wheel models
 * never feed back into the physics.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/media/mesh_renderer.h"
#include "engine/store/store.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {
// Body velocities are in m/s and the speed limits in km/h: multiply when reporting (10 m/s reads
// 36), divide before using a limit on the body.
constexpr float kKmh = 3.6f;

// One per engine: a second game in the process drives its own car.
struct ActiveVehicle {
  engine::Ref<CarController> car;
};
// Returns the slot itself, so the getter and the setter below work on the same reference.
engine::Ref<CarController>& ActiveRef(engine::Engine& e) { return e.services().State<ActiveVehicle>().car; }
}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

CarController* CarController::ActivePlayerVehicle(engine::Engine& e) { return ActiveRef(e).get(); }
void CarController::SetActivePlayerVehicle(engine::Engine& e, CarController* car) { ActiveRef(e) = car; }

// The input fields are public and can be written without passing here, so Drive clamps them again
// before use.
void CarController::SetInputs(float throttle, float brake, float steer) {
  throttleInput = mathf::Clamp(throttle, -1.f, 1.f);
  brakeInput = mathf::Clamp01(brake);
  steerInput = mathf::Clamp(steer, -1.f, 1.f);
}

// The inner max keeps the upper bound from falling below the lower one; a negative capacity simply
// gives an empty tank.
void CarController::SetFuel(float litres) { fuelTank = mathf::Clamp(litres, 0.f, std::max(0.f, fuelTankCapacity)); }

float CarController::fuelFraction() const { return fuelTankCapacity > 0.f ? mathf::Clamp01(fuelTank / fuelTankCapacity) : 0.f; }

// The comparison also turns away NaN, which would otherwise stick in damage_ and spread into the
// engine torque.
void CarController::AddDamage(float amount) {
  if (amount > 0.f && damageEnabled) damage_ = std::min(100.f, damage_ + amount);
}

void CarController::Repair() {
  damage_ = 0.f;
  // Damage is already zero when listeners run, and they are called even if there was nothing to
  // repair.
  onRepaired.Invoke();
}

// Looked up on demand, so callers that come before Awake also get the body; body_ is mutable to
// let this const getter fill it.
engine::Rigidbody* CarController::rigidbody() const {
  if (!body_) body_ = GetComponent<engine::Rigidbody>();
  return body_.get();
}

bool CarController::isKinematic() const {
  auto* rb = rigidbody();
  return rb && rb->isKinematic();
}

void CarController::SetKinematic(bool on) {
  auto* rb = rigidbody();
  if (!rb) return;
  if (on) {
    // Velocities are cleared while the body is still dynamic, before the switch.
    Stop();
    rb->SetKinematic(true);
    // Step returns early for a kinematic body, so Suspension would not refresh these and
    // isGrounded would go on reporting the last contact.
    for (auto& w : wheels) w.grounded = false, w.compression = 0.f;
  } else {
    rb->SetKinematic(false);
    rb->WakeUp();
  }
}

void CarController::Stop() {
  auto* rb = rigidbody();
  if (!rb) return;
  rb->SetVelocity({});
  rb->SetAngularVelocity({});
}

void CarController::ResetUpright(float lift) {
  // The heading has to be read before the rotation is overwritten; pitch and roll are dropped.
  float yaw = transform()->eulerAngles().y;
  transform()->SetPositionAndRotation(transform()->position() + Vector3{0, lift, 0}, Quaternion::Euler(0, yaw, 0));
  Stop();
  ResetTimer();
}

float CarController::speed() const {
  auto* rb = rigidbody();
  return rb ? rb->velocity().Magnitude() * kKmh : 0.f;
}

// Only the part of the velocity along the nose counts: a car sliding purely sideways at 10 m/s has
// speed 36 but forwardSpeed 0.
float CarController::forwardSpeed() const {
  auto* rb = rigidbody();
  return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) * kKmh : 0.f;
}

// The gear is worked out from speed alone; no gearbox state is kept. With 180 km/h and 5 gears
// each band is 36 km/h wide, so 80 km/h gives 1 + 2 = gear 3. The final clamp holds the top gear
// when nitro carries the car past maxspeed.
int CarController::currentGear() const {
  float fs = forwardSpeed();
  if (fs < -1.f) return -1;
  if (std::fabs(fs) < 1.f && throttleInput <= 0.f) return 0;
  if (gearCount <= 1 || maxspeed <= 0.f) return 1;
  float band = maxspeed / static_cast<float>(gearCount);
  return std::clamp(1 + static_cast<int>(std::max(0.f, fs) / band), 1, gearCount);
}

float CarController::engineRpm() const {
  if (!engineRunning_) return 0.f;
  int gear = currentGear();
  float spread = maxRpm - idleRpm;
  // Neutral and reverse have no speed band, so the throttle alone raises the revs, by at most 30%
  // of the spread: 800 + 1860 = 2660 with the defaults.
  if (gear <= 0) return idleRpm + spread * 0.3f * std::fabs(throttleInput);
  float band = gearCount > 0 && maxspeed > 0.f ? maxspeed / static_cast<float>(gearCount) : 1.f;
  // Revs climb from idle to maximum within each band and fall back at the next gear. At 80 km/h in
  // gear 3, (80 - 72) / 36 = 0.22 of the spread, about 2180 rpm.
  float within = (std::max(0.f, forwardSpeed()) - band * static_cast<float>(gear - 1)) / band;
  return idleRpm + spread * mathf::Clamp01(within);
}

bool CarController::isGrounded() const { return groundedWheels() > 0; }

int CarController::groundedWheels() const {
  return static_cast<int>(std::count_if(wheels.begin(), wheels.end(), [](const Wheel& w) { return w.grounded; }));
}

float CarController::topSpeedNow() const { return maxspeed + (boosting_ ? nitroTopSpeedBonus : 0.f); }

void CarController::Awake() {
  body_ = GetComponent<engine::Rigidbody>();
  // Wheels given in advance are kept. The made ones come front left, front right, rear left, rear
  // right, the order LeanWheels assumes for the models; the default track and wheelbase put them
  // at x ±0.8 and z ±1.3.
  if (wheels.empty()) {
    float x = track * 0.5f, z = wheelbase * 0.5f;
    for (Vector3 mount : {Vector3{-x, wheelMountHeight, z}, Vector3{x, wheelMountHeight, z},
                          Vector3{-x, wheelMountHeight, -z}, Vector3{x, wheelMountHeight, -z}}) {
      Wheel w;
      w.mount = mount;
      // This flag also decides the axle: Axle takes steering wheels as front, which selects their
      // spring, damper and travel.
      w.steers = mount.z > 0.f;
      wheels.push_back(w);
    }
  }
}

void CarController::OnDisable() {
  boosting_ = false;
  for (auto& w : wheels) w.grounded = false, w.compression = 0.f;
}

void CarController::FixedUpdate() { Step(time().fixedDeltaTime()); }

void CarController::Step(float dt) {
  engine::Rigidbody* rb = rigidbody();
  if (!rb || rb->isKinematic() || dt <= 0.f) {
    // Otherwise topSpeedNow would keep the nitro bonus while nothing drives the car.
    boosting_ = false;
    return;
  }
  if (isActivePlayerVehicle()) ReadPlayerInput();
  Suspension(dt, *rb);
  Drive(dt, *rb);
  // Burnt after driving, so the step that empties the tank still gets its push and the next one
  // gets none.
  BurnFuel(dt);
  TrackStuck(dt);
}

// Overwrites the input fields every step, so values set from outside do not last on the active
// player's car.
void CarController::ReadPlayerInput() {
  const engine::Input& in = input();
  if (!canControl_) {
    throttleInput = 0.f;
    brakeInput = 1.f;
    steerInput = 0.f;
    nitroInput = false;
    return;
  }
  // Example: pulling back to -0.6 at 5 m/s gives brake 0.6; once the car is down to 1 m/s the same
  // pull gives throttle -0.6.
  float v = in.GetAxis("Vertical");
  float throttle = 0.f, brake = 0.f;
  if (v > 0.f) {
    throttle = v;
  } else if (v < 0.f) {
    // Pulling back first brakes a car that still rolls forwards, then
    // drives it backwards.
    if (forwardSpeed() / kKmh > 1.f)
      brake = -v;
    else
      throttle = v;
  }
  // Overrides only the brake; a throttle from the axis stays and both act in the same step.
  if (in.GetButton("Brake")) brake = 1.f;
  float steer = in.GetAxis("Horizontal");
  if (VehicleSettings::Of(engine()).mobileInputMode == MobileInputMode::Tilt) {
    float tilt = in.GetAxis("Tilt");
    if (tilt != 0.f) steer = tilt;
  }
  SetInputs(throttle, brake, steer);
  nitroInput = in.GetButton("Nitro");
}

// Reports the distance from the original start, however many rays it took. With length 0.65 and an
// own collider at 0.1, the second ray starts at 0.11 with 0.54 left; a hit 0.39 further on is
// reported as 0.5. On false the outputs are untouched.
bool CarController::CastWheel(Vector3 from, Vector3 down, float length, float* distance, Vector3* point) const {
  engine::PhysicsWorld& physics = engine().physics();
  const engine::Rigidbody* own = rigidbody();
  float travelled = 0.f;
  // The car's own colliders are not road: look past them.
  for (int i = 0; i < 4 && travelled < length; ++i) {
    engine::RaycastHit hit;
    if (!physics.Raycast(from, down, length - travelled, &hit, groundLayers, false)) return false;
    if (hit.rigidbody != own) {
      *distance = travelled + hit.distance;
      *point = hit.point;
      return true;
    }
    // The extra centimetre starts the next ray beyond the surface just hit, so it does not meet it
    // again.
    float skip = hit.distance + 0.01f;
    travelled += skip;
    from = from + down * skip;
  }
  return false;
}

void CarController::Suspension(float /*dt*/, engine::Rigidbody& rb) {
  if (wheels.empty()) return;
  engine::Transform* t = transform();
  Vector3 up = t->up();
  Vector3 down = -up;
  // Read once before the loop, so every wheel works from the same body state.
  Vector3 linear = rb.velocity(), angular = rb.angularVelocity();
  Vector3 com = t->TransformPoint(rb.centerOfMass());
  float axleSpring[2] = {AxleSpring(0), AxleSpring(1)};
  float axleDamper[2] = {AxleDamper(0), AxleDamper(1)};
  for (Wheel& w : wheels) {
    int axle = Axle(w);
    float length = AxleDistance(axle) + wheelRadius;
    float stiffness = axleSpring[axle];
    float damping = axleDamper[axle];
    Vector3 mount = t->TransformPoint(w.mount);
    float distance = 0.f;
    Vector3 contact;
    if (!CastWheel(mount, down, length, &distance, &contact)) {
      w.grounded = false;
      w.compression = 0.f;
      continue;
    }
    // With 0.3 travel and 0.35 radius the ray is 0.65 long; road 0.5 below the mount means the
    // spring is pressed in 0.15.
    float compression = length - distance;
    // The damper works on how fast the mount moves along the spring: the
    // body's own motion, which is smooth where ray distances are not.
    Vector3 pointVelocity = linear + Vector3::Cross(angular, mount - com);
    // Positive while the mount sinks towards the road, so the damper adds to the spring then and
    // takes from it on the rebound.
    float rate = -Vector3::Dot(pointVelocity, up);
    // On a fast rebound the damper term can outweigh the spring; without the floor at zero the
    // wheel would pull the car down to the road.
    float force = std::max(0.f, stiffness * compression + damping * rate);
    rb.AddForceAtPosition(up * force, mount, engine::ForceMode::Force);
    w.grounded = true;
    w.compression = compression;
    w.contactPoint = contact;
  }
}

void CarController::Drive(float dt, engine::Rigidbody& rb) {
  const HandlingPreset& preset = VehicleSettings::Of(engine()).preset();
  engine::Transform* t = transform();
  Vector3 forward = t->forward(), right = t->right(), up = t->up();

  // The wheels turn towards the input whether or not they touch the road.
  steerLevel_ = mathf::MoveTowards(steerLevel_, mathf::Clamp(steerInput, -1.f, 1.f),
                                   std::max(0.f, steerSpeed * preset.steerSpeed) * dt);
  Vector3 v = rb.velocity();
  float fs = Vector3::Dot(v, forward);
  float speedShare = maxspeed > 0.f ? mathf::Clamp01(std::fabs(fs) * kKmh / maxspeed) : 0.f;
  // Blends from the full angle at standstill to the highSpeedSteer share at maxspeed: with a share
  // of 0.4, half the top speed leaves a factor of 0.7.
  float angleLimit = maxSteerAngle * preset.steerAngle * (1.f + (preset.highSpeedSteer - 1.f) * speedShare);
  steerAngle_ = steerLevel_ * angleLimit;

  int grounded = groundedWheels();
  // In the air there is no drive, braking, grip or turning. Past this point the wheel list cannot
  // be empty, which the division below relies on.
  if (grounded == 0) {
    boosting_ = false;
    return;
  }
  float share = static_cast<float>(grounded) / static_cast<float>(wheels.size());
  float mass = std::max(1e-3f, rb.mass());

  // Engine.
  float throttle = engineRunning_ && hasFuel() ? mathf::Clamp(throttleInput, -1.f, 1.f) : 0.f;
  // Must be set before topSpeedNow is asked for the limit below. Reverse never boosts.
  boosting_ = nitroInput && throttle > 0.f;
  float torque = engineTorque * (1.f - 0.5f * damage_ / 100.f) * (boosting_ ? nitroTorqueMultiplier : 1.f);
  // Speed gained in this step, in m/s: torque over radius is force, over mass acceleration. With
  // 1500 Nm, 0.35 m, 1200 kg, all wheels down and 0.02 s it is about 0.07.
  float push = std::fabs(throttle) * torque / std::max(0.05f, wheelRadius) / mass * share * dt;
  if (throttle > 0.f) {
    // The push is cut to what is left below the limit. A car already above it, say when nitro
    // ends, gets no push but is not held back here either.
    float room = topSpeedNow() / kKmh - fs;
    if (room > 0.f) rb.AddForce(forward * std::min(push, room), engine::ForceMode::VelocityChange);
  } else if (throttle < 0.f) {
    float room = fs + maxReverseSpeed / kKmh;
    if (room > 0.f) rb.AddForce(forward * -std::min(push, room), engine::ForceMode::VelocityChange);
  }

  // Brakes and rolling resistance: they slow the car, never turn it round.
  float decel = mathf::Clamp01(brakeInput) * brakeTorque * preset.brake / std::max(0.05f, wheelRadius) / mass;
  // Uses the effective throttle, so a car with a dead engine or empty tank rolls out even with the
  // pedal down.
  if (throttle == 0.f) decel += rollingResistance;
  // Capped at the present speed: a car at 0.05 m/s loses 0.05 even if the brakes could take 0.14,
  // and so stops instead of reversing.
  float slow = std::min(std::fabs(fs), decel * share * dt);
  if (slow > 0.f) rb.AddForce(forward * (fs > 0.f ? -slow : slow), engine::ForceMode::VelocityChange);

  // Tyres: sideways sliding dies away.
  v = rb.velocity();
  float lateral = Vector3::Dot(v, right);
  // Exponential decay makes the grip independent of step length: 12 per second over 0.02 s keeps
  // 79% of the slide, and two half steps keep the same.
  float keep = std::exp(-std::max(0.f, tyreGrip * preset.grip) * dt);
  rb.AddForce(right * (-lateral * (1.f - keep) * share), engine::ForceMode::VelocityChange);

  // Steering: a bicycle's turn rate for the speed along the car.
  fs = Vector3::Dot(rb.velocity(), forward);
  // At 10 m/s with 10 degrees of steer and a 2.6 m wheelbase: 10 x 0.176 / 2.6 = 0.68 rad/s. The
  // sign of fs makes a reversing car turn the other way.
  float yawRate = fs * std::tan(steerAngle_ * engine::kDeg2Rad) / std::max(0.5f, wheelbase);
  Vector3 w = rb.angularVelocity();
  float current = Vector3::Dot(w, up);
  // Changes only the spin about the up axis, leaving pitch and roll to the suspension. With two of
  // four wheels down it goes half the way to the wanted rate.
  rb.SetAngularVelocity(w + up * ((yawRate - current) * share));
}

void CarController::BurnFuel(float dt) {
  if (!useFuelConsumption || !engineRunning_ || !hasFuel()) return;
  float push = std::fabs(mathf::Clamp(throttleInput, -1.f, 1.f));
  if (push <= 0.f) return;
  SetFuel(fuelTank - fuelConsumptionRate * push * dt);
}

void CarController::TrackStuck(float dt) {
  if (!isActivePlayerVehicle()) {
    resetTimer_ = 0.f;
    return;
  }
  // 0.3 is a tilt of about 73 degrees, so a car lying on its side counts too.
  bool upsideDown = transform()->up().y < 0.3f;
  bool pushingInVain = std::fabs(throttleInput) > 0.1f && speed() < 2.f;
  // One step without either condition starts the count again from zero; separate spells do not add
  // up.
  resetTimer_ = upsideDown || pushingInVain ? resetTimer_ + dt : 0.f;
}

// ---- wheel settings

namespace {
bool Finite(float v) { return std::isfinite(v); }
// The order is shared with the value list in SaveStats and the table in LoadStats. These are also
// stored key endings: renaming one orphans the values already saved.
constexpr const char* kStats[8] = {"_FrontCamber",          "_RearCamber",
                                   "_FrontSuspensionsDistance", "_RearSuspensionsDistance",
                                   "_FrontSuspensionsSpring",   "_RearSuspensionsSpring",
                                   "_FrontSuspensionsDamper",   "_RearSuspensionsDamper"};
constexpr const char* kWheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
}  // namespace

float CarController::CornerMass() const {
  const engine::Rigidbody* rb = rigidbody();
  float mass = rb ? rb->mass() : 1.f;
  // Shared by the wheels; four before Awake makes them.
  return mass / static_cast<float>(wheels.empty() ? 4 : wheels.size());
}

// Zero can stand for "not set" because SetSpring never stores less than 1000. The tuned value is
// mass x omega squared: 300 kg per corner at 2 Hz gives about 47,400 N/m.
float CarController::AxleSpring(int axle) const {
  if (spring_[axle] > 0.f) return spring_[axle];
  float omega = 2.f * engine::kPi * suspensionFrequency;
  return CornerMass() * omega * omega;
}

float CarController::AxleDamper(int axle) const {
  // Zero is a valid damper setting, so a flag rather than the value tells whether one was set.
  if (damperSet_[axle]) return damper_[axle];
  float omega = 2.f * engine::kPi * suspensionFrequency;
  return 2.f * dampingRatio * CornerMass() * omega;
}

void CarController::SetCamber(int axle, float degrees) {
  if (!Finite(degrees)) return;
  camber_[axle] = mathf::Clamp(degrees, -kCamberLimit, kCamberLimit);
  LeanWheels();
}

void CarController::SetDistance(int axle, float metres) {
  if (Finite(metres)) distance_[axle] = mathf::Clamp(metres, kDistanceRange[0], kDistanceRange[1]);
}

void CarController::SetSpring(int axle, float force) {
  if (Finite(force)) spring_[axle] = mathf::Clamp(force, kSpringRange[0], kSpringRange[1]);
}

void CarController::SetDamper(int axle, float damper) {
  if (!Finite(damper)) return;
  damper_[axle] = mathf::Clamp(damper, kDamperRange[0], kDamperRange[1]);
  damperSet_[axle] = true;
}

// The getters give the values in effect, so mass-tuned springs and dampers are stored as plain
// numbers; once loaded they count as set and no longer follow the mass.
void CarController::SaveStats() {
  const std::string& name = gameObject()->name();
  float values[8] = {frontCamber(),           rearCamber(),           frontSuspensionDistance(),
                     rearSuspensionDistance(), frontSuspensionSpring(), rearSuspensionSpring(),
                     frontSuspensionDamper(),  rearSuspensionDamper()};
  for (int i = 0; i < 8; ++i) prefs().SetFloat(StatsKey(name, kStats[i]), values[i]);
}

void CarController::LoadStats() {
  const std::string& name = gameObject()->name();
  using Setter = void (CarController::*)(int, float);
  struct Stat {
    Setter set;
    int axle;
    float lo, hi;
  };
  const Stat stats[8] = {{&CarController::SetCamber, 0, -kCamberLimit, kCamberLimit},
                         {&CarController::SetCamber, 1, -kCamberLimit, kCamberLimit},
                         {&CarController::SetDistance, 0, kDistanceRange[0], kDistanceRange[1]},
                         {&CarController::SetDistance, 1, kDistanceRange[0], kDistanceRange[1]},
                         {&CarController::SetSpring, 0, kSpringRange[0], kSpringRange[1]},
                         {&CarController::SetSpring, 1, kSpringRange[0], kSpringRange[1]},
                         {&CarController::SetDamper, 0, kDamperRange[0], kDamperRange[1]},
                         {&CarController::SetDamper, 1, kDamperRange[0], kDamperRange[1]}};
  for (int i = 0; i < 8; ++i) {
    std::string key = StatsKey(name, kStats[i]);
    if (!prefs().HasKey(key)) continue;
    // An unreadable value that falls back to NAN is caught by the check below.
    float v = prefs().GetFloat(key, NAN);
    // Refused rather than clamped as the setters would do, so a bad stored value does not become
    // an extreme setting.
    if (!Finite(v) || v < stats[i].lo || v > stats[i].hi) {
      log().Warning("vehicle: stored " + key + " is not a usable value; the car keeps its own");
      continue;
    }
    (this->*stats[i].set)(stats[i].axle, v);
  }
}

void CarController::ResolveWheelModels() {
  if (wheelModels.empty()) {
    for (const char* n : kWheelNames)
      if (engine::SceneObject* o = gameObject()->Find(n)) wheelModels.push_back(o->transform());
  }
  // Rest rotations are taken again only when the number of models changes; taking them from leaned
  // wheels would build the lean into the rest pose. Empty references still get an entry to keep
  // the indices matched.
  if (wheelModelRest_.size() != wheelModels.size()) {
    wheelModelRest_.clear();
    for (auto& m : wheelModels) wheelModelRest_.push_back(m ? m->localRotation() : Quaternion{});
  }
}

void CarController::LeanWheels() {
  ResolveWheelModels();
  for (size_t i = 0; i < wheelModels.size(); ++i) {
    engine::Transform* m = wheelModels[i].get();
    if (!m) continue;
    // Front pair first, left before right, as the wheels are made.
    int axle = i < 2 ? 0 : 1;
    bool left = i % 2 == 0;
    // Opposite signs mirror the two sides: camber 5 turns the left wheel by +5 and the right by
    // -5. Starting from the rest rotation keeps repeated calls from adding up.
    float lean = camber_[axle] * (left ? 1.f : -1.f);
    m->SetLocalRotation(Quaternion::AngleAxis(lean, Vector3::Forward()) * wheelModelRest_[i]);
  }
}

void CarController::ChangeWheels(const WheelModel& model) {
  ResolveWheelModels();
  for (auto& ref : wheelModels) {
    engine::Transform* m = ref.get();
    if (!m) continue;
    engine::SceneObject* o = m->gameObject();
    // Unit primitives are 1 across; the cylinder is 2 long along its axis.
    m->SetLocalScale({model.diameter, model.width * 0.5f, model.diameter});
    auto* tyre = o->GetComponent<engine::MeshRenderer>();
    if (!tyre) tyre = o->AddComponent<engine::MeshRenderer>();
    tyre->shape = model.tyreShape;
    tyre->SetMaterial(engine::Material::Make(o->name() + "_Tyre", model.tyreColor));
    // The rim child and the renderers are reused when present, so changing wheels again restyles
    // them instead of stacking new ones.
    engine::SceneObject* rim = o->Find("Rim");
    if (!rim) rim = o->CreateChild("Rim");
    // Scaled relative to the tyre it hangs under: the 1.08 makes it stand out a little on both
    // sides, or the tyre would hide it.
    rim->transform()->SetLocalScale({model.rimShare, 1.08f, model.rimShare});
    auto* rimMesh = rim->GetComponent<engine::MeshRenderer>();
    if (!rimMesh) rimMesh = rim->AddComponent<engine::MeshRenderer>();
    rimMesh->shape = model.rimShape;
    rimMesh->SetMaterial(engine::Material::Make(o->name() + "_Rim", model.rimColor));
  }
  wheelModelName_ = model.name;
}

void CarController::Update() {
  if (engine::Transform* wheel = steeringWheel.get()) {
    // The rest pose is taken before the first turn; read later it would include the turn, which
    // would then pile up every frame.
    if (!hasWheelRest_) {
      wheelRest_ = wheel->localRotation();
      hasWheelRest_ = true;
    }
    // Follows the eased steering level, not the raw input: a level of 0.5 turns the wheel 60
    // degrees at the default 120.
    wheel->SetLocalRotation(wheelRest_ * Quaternion::AngleAxis(-steerLevel_ * steeringWheelTurn, Vector3::Forward()));
  }
  if (engine::AudioSource* sound = engineSound.get()) {
    float rpmShare = maxRpm > 0.f ? engineRpm() / maxRpm : 0.f;
    // Pitch is 0.6 with the engine off, about 0.74 at the default idle and 1.8 at maxRpm.
    sound->pitch = 0.6f + 1.2f * rpmShare;
  }
}

void CarController::OnCollisionEnter(const engine::Collision& collision) {
  float impact = collision.relativeVelocity.Magnitude();
  // With the defaults a 10 m/s impact adds (10 - 4) x 5 = 30; at 4 m/s or less it adds nothing.
  if (impact > damageThreshold) AddDamage((impact - damageThreshold) * damageMultiplier);
}

}  // namespace vehicle
