// The volumes a driven car meets, and what each carries for it: the pumps'
// refuelling rig, the parking bays' finish and approach, the dealership
// slots, gates, nitro pickups, the office back door, trees that fall, and
// the HUD pieces the car's side of them shows.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/cars/close_collision.h"
#include "game/cars/park_collision.h"
#include "game/cars/parking_slot.h"
#include "game/cars/pump_collider.h"
#include "game/cars/scrolling_texture.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/car_entry.h"
#include "game/city/parking.h"
#include "platform/tween/tween.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using build::Block;
using build::Hide;
using build::Label;
using build::Node;
using build::Trigger;
using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

const Color kArrowsIdle(1.f, 250 / 255.f, 0.f);
const Color kPlaneIdle(126 / 255.f, 156 / 255.f, 17 / 255.f);
// Where a bay's approach volume stands in front of the finish.
// (far enough that a car in one is out of the other).
constexpr float kApproachDistance = 8.f;
// The forward-facing test of a bay: its heading less a quarter turn.
constexpr float kForwardMargin = 90.f;

void WirePumps(CityBuild& b) {
  SceneObject* stations = b.world->Find("GasStations");
  if (!stations) return;
  for (int s = 0; s < stations->childCount(); ++s) {
    SceneObject* station = stations->GetChild(s);
    for (int p = 0; p < station->childCount(); ++p) {
      SceneObject* pump = station->GetChild(p);
      SceneObject* area = pump->Find("PumpArea");
      SceneObject* volume = area ? area->Find("PumpTrigger") : nullptr;
      if (!volume || volume->GetComponent<PumpCollider>()) continue;
      auto* data = volume->AddComponent<PumpCollider>();
      // The camera keeps framing the refuelling while the pump's area is
      // switched off for it.
      if (SceneObject* cam = area->Find("PumpCam")) {
        cam->transform()->SetParent(pump->transform());
        data->cam = cam;
      }
      if (SceneObject* o = area->Find("carPosPoint")) data->carPosPoint = o->transform();
      if (SceneObject* o = area->Find("pumpGuyStandingPosPoint")) data->pumpGuyStandingPosPoint = o->transform();
      if (SceneObject* o = area->Find("pumpGuyFillingPosPoint")) data->pumpGuyFillingPosPoint = o->transform();
      if (SceneObject* guy = pump->Find("PumpGuy")) {
        auto* anim = guy->AddComponent<engine::Animator>();
        anim->SetBool("IsIdle", true);
        data->pumpGuy = guy;
      }
    }
  }
}

// Each parking bay: the finish volume's second child is the celebration;
// the bay's first child (its floor, the plane) and fourth (the arrows) are
// hidden once the car is parked.
void WireParkingBays(CityBuild& b) {
  for (auto& ref : b.gm.parking().parkingLvls) {
    SceneObject* course = ref.get();
    SceneObject* finish = course ? course->Find("ParkTrigger") : nullptr;
    if (!finish || finish->GetComponent<ParkCollision>()) continue;
    SceneObject* plane = course->GetChild(0);
    SceneObject* arrows = Block(course, "Arrows", {0, 0.06f, -1.2f}, {1.2f, 0.02f, 2.2f}, kArrowsIdle, false);
    arrows->SetSiblingIndex(3);
    arrows->AddComponent<ScrollingTexture>()->SetEnabled(false);
    if (auto* mesh = plane ? plane->GetComponent<engine::MeshRenderer>() : nullptr; mesh && mesh->material)
      mesh->material->color = kPlaneIdle;

    SceneObject* celebration = Node(finish, "Celebration", {0, 2, 0});
    celebration->SetSiblingIndex(1);
    for (const char* side : {"ConfettiLeft", "ConfettiRight"})
      celebration->CreateChild(side)->AddComponent<engine::ParticleSystem>();
    Hide(celebration);

    auto* park = finish->AddComponent<ParkCollision>();
    park->confettiParticles = celebration;
    if (SceneObject* o = finish->Find("carParkedPoint")) park->carParkedPoint = o->transform();
    if (SceneObject* o = finish->Find("camPoint")) park->camPoint = o->transform();
    park->arrows = arrows;
    park->plane = plane;
    float yaw = course->transform()->eulerAngles().y - kForwardMargin;
    park->rotTarget = yaw < 0 ? 0 : yaw;

    SceneObject* approach = Trigger(course, "CloserTrigger", "Closer", {3.f, 2.f, 2.f});
    approach->transform()->SetLocalPosition({0, 0, -kApproachDistance});
    auto* close = approach->AddComponent<CloseCollision>();
    close->arrows = arrows;
    close->plane = plane;
  }
}

void WireSlots(CityBuild& b) {
  for (auto& ref : b.gm.dealershipParkingSlots) {
    SceneObject* volume = ref.get();
    if (!volume || volume->GetComponent<ParkingSlot>()) continue;
    auto* slot = volume->AddComponent<ParkingSlot>();
    if (SceneObject* point = volume->Find("point")) slot->point = point->transform();
  }
}

// The office's back door: the volume's parent carries the door's swing.
void BuildBackDoor(CityBuild& b) {
  const Pose& p = b.data.officeSign;
  SceneObject* door = Block(b.world, "OfcBackDoor", p.pos + Vector3{0, -p.pos.y, 12.f}, {3.f, 2.6f, 0.2f},
                            Color(0.45f, 0.3f, 0.2f), false);
  auto* swing = door->AddComponent<tween::TweenRotation>();
  swing->from = {0, 0, 0};
  swing->to = {0, 95, 0};
  swing->duration = 0.8f;
  Trigger(door, "OfcBackDoorTrigger", "OfcBackDoor", {2.f, 1.f, 8.f}, {0, 0, 0});
}

// Gates in front of the garage and the parking courses: the volume's first
// child is the barrier with its animator.
void BuildGates(CityBuild& b) {
  const Pose& garage = b.data.garageEntrance;
  SceneObject* root = b.world->CreateChild("Gates");
  SceneObject* gate = build::Point(root, "CP_Gate", {garage.pos + Vector3{0, 0, -8.f}, garage.yaw});
  SceneObject* volume = Trigger(gate, "GateTrigger", "CP_Gate", {8, 3, 6});
  SceneObject* barrier = Block(volume, "Barrier", {0, 1.f, 0}, {6.f, 0.3f, 0.3f}, Color(0.9f, 0.1f, 0.1f), false);
  auto* anim = barrier->AddComponent<engine::Animator>();
  anim->SetBool("IsGateClose", true);
  anim->SetEnabled(false);
}

void BuildNitroPickups(CityBuild& b) {
  SceneObject* root = b.world->CreateChild("NitroPickups");
  int n = 0;
  for (const Pose& p : b.data.raceStartPoints) {
    SceneObject* pickup = Trigger(root, "NitroPickup_" + std::to_string(n++), "Nitro", {2.5f, 2.f, 2.5f});
    pickup->transform()->SetPosition(p.pos + Vector3{0, 0, 14.f});
    Block(pickup, "Canister", {0, 0.4f, 0}, {0.6f, 0.9f, 0.6f}, Color(0.1f, 0.6f, 1.f), false);
  }
}

// Trees stand still (kinematic) until a car knocks them over.
void BuildTrees(CityBuild& b) {
  SceneObject* root = b.world->CreateChild("Trees");
  int n = 0;
  for (const Pose& p : b.data.busStops.empty() ? std::vector<Pose>{} : std::vector<Pose>{b.data.busStops[0].pose}) {
    for (float dx : {-8.f, 8.f}) {
      SceneObject* tree = root->CreateChild("Tree_" + std::to_string(n++));
      tree->SetTag("Tree");
      tree->transform()->SetPosition(p.pos + Vector3{dx, 0, 6.f});
      tree->AddComponent<engine::Rigidbody>()->SetKinematic(true);
      tree->AddComponent<engine::BoxCollider>(Vector3{0.6f, 5.f, 0.6f}, Vector3{0, 2.5f, 0}, false);
      tree->AddComponent<engine::AudioSource>()->clip = "sfx/tree_fall";
      Block(tree, "Trunk", {0, 0, 0}, {0.5f, 3.f, 0.5f}, Color(0.4f, 0.26f, 0.13f), false);
      Block(tree, "Crown", {0, 3.f, 0}, {2.4f, 2.4f, 2.4f}, Color(0.2f, 0.5f, 0.2f), false);
    }
  }
}

void BuildCarHud(CityBuild& b) {
  ::city::Parking& parking = b.gm.parking();
  SceneObject* hud = b.gm.car_canvas.get();
  if (hud && !parking.comeCloserTxt) {
    SceneObject* hint = build::Widget(hud, "comeCloserTxt", {0, 300}, {700, 90});
    build::Panel(hint, "Backdrop", {0, 0}, {700, 90}, Color(0, 0, 0, 0.5f));
    Label(hint, "Text", "MOVE FORWARD", {0, 0}, {700, 90}, 40);
    Hide(hint);
    parking.comeCloserTxt = hint;
  }
  if (hud && !parking.crashesTxt) {
    // The counter inside the crash image, which a parking test shows; a
    // counter of its own would stand on the HUD in free driving.
    SceneObject* inImage = hud->FindDeep("crashesImage");
    inImage = inImage ? inImage->FindDeep("crashesTxt") : nullptr;
    engine::Text* crashes = inImage ? inImage->GetComponent<engine::Text>() : nullptr;
    if (!crashes) {
      crashes = Label(hud, "crashesTxt", "0/3", {-560, 415}, {200, 70}, 34);
      Hide(crashes->gameObject());
    }
    auto* pulse = crashes->gameObject()->AddComponent<tween::TweenScale>();
    pulse->from = {1, 1, 1};
    pulse->to = {1.4f, 1.4f, 1.4f};
    pulse->duration = 0.25f;
    pulse->SetPingPong(2);
    parking.crashesTxt = crashes->gameObject();
  }
  if (!parking.rotateAroundCam) {
    SceneObject* cam = b.scene.CreateObject("rotateAroundCam");
    cam->AddComponent<engine::Camera>();
    Hide(cam);
    parking.rotateAroundCam = cam;
  }
  if (SceneObject* complete = b.gm.parking().parking_LvlComplete.get()) {
    auto text = [&](const char* name) -> engine::Ref<engine::Text> {
      SceneObject* o = complete->FindDeep(name);
      return o ? o->GetComponent<engine::Text>() : nullptr;
    };
    parking.xpEarnedTxt = text("xpEarnedTxt");
    parking.BaseRewardsTxt = text("BaseRewardsTxt");
    parking.CrashCountRewardsTxt = text("CrashCountRewardsTxt");
    parking.CrashRewardsTxt = text("CrashRewardsTxt");
    parking.TimerCountRewardsTxt = text("TimerCountRewardsTxt");
    parking.TimerRewardsTxt = text("TimerRewardsTxt");
    parking.TotalRewardsTxt = text("TotalRewardsTxt");
  }
  if (SceneObject* refill = b.gm.fuel().refillPetrolPanel.get())
    if (SceneObject* price = refill->FindDeep("coinsPurchaseRefillTxt"))
      b.gm.fuel().coinsPurchaseRefillTxt = price->GetComponent<engine::Text>();
  if (!b.gm.carEntry().nitroPick) {
    SceneObject* sound = b.scene.CreateObject("nitroPick");
    auto* source = sound->AddComponent<engine::AudioSource>();
    source->clip = "sfx/nitro_pick";
    b.gm.carEntry().nitroPick = source;
  }
}

}  // namespace

void BuildCarVolumes(CityBuild& b) {
  WirePumps(b);
  WireParkingBays(b);
  WireSlots(b);
  BuildBackDoor(b);
  BuildGates(b);
  BuildNitroPickups(b);
  BuildTrees(b);
  BuildCarHud(b);
}

}  // namespace scenes::city
