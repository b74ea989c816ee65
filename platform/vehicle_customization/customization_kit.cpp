/*
 * Builds a car's customization parts from coloured cubes and registers them with the manager
 * components it adds. The managers sit on the kit object, while the spoiler and siren models hang
 * from two roots directly under the car, placed by the KitPlacement. Models are handed to their
 * managers in the order of the name lists, so a position in a list is also the index in the
 * manager.
 */
#include "platform/vehicle_customization/customization_kit.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/siren_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"

namespace vehicle_customization {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr Color kCarbon{0.1f, 0.1f, 0.12f, 1.f};

// `pos` and `size` are in the parent's space, so a piece follows its spoiler or siren root, and
// hiding the parent hides it too.
void Piece(SceneObject* parent, const char* name, Vector3 pos, Vector3 size, Color color) {
  SceneObject* o = parent->CreateChild(name);
  o->transform()->SetLocalPosition(pos);
  o->transform()->SetLocalScale(size);
  o->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, engine::Material::Make(name, color));
}

// Two uprights `height` tall at +-x and a wing across them.
void Wing(SceneObject* s, float height, float span, float chord, bool endPlates) {
  // A cube is placed by its centre, so half the height puts the foot at 0 and the top at the
  // blade: a 0.22 wing has its uprights centred at 0.11.
  Piece(s, "UprightL", {-0.55f, height * 0.5f, 0}, {0.06f, height, 0.12f}, kCarbon);
  Piece(s, "UprightR", {0.55f, height * 0.5f, 0}, {0.06f, height, 0.12f}, kCarbon);
  Piece(s, "Blade", {0, height, 0}, {span, 0.05f, chord}, kCarbon);
  if (endPlates) {
    // The plates sit on the blade's two ends: a span of 1.95 puts them at x -0.975 and 0.975.
    Piece(s, "PlateL", {-span * 0.5f, height, 0}, {0.04f, 0.18f, chord + 0.05f}, kCarbon);
    Piece(s, "PlateR", {span * 0.5f, height, 0}, {0.04f, 0.18f, chord + 0.05f}, kCarbon);
  }
}

}  // namespace

SceneObject* FitCustomizationKit(SceneObject* car, const std::vector<engine::MeshRenderer*>& bodies,
                                 const KitPlacement& at) {
  // The child's name is the mark of a fitted car. Returning before anything is created keeps a
  // second call from doubling the parts; its `bodies` and `at` are then ignored.
  if (SceneObject* fitted = car->Find("CustomizationKit")) return fitted;
  SceneObject* kit = car->CreateChild("CustomizationKit");

  auto* paint = kit->AddComponent<PaintManager>();
  for (auto* body : bodies) paint->paints.push_back({body});
  kit->AddComponent<WheelManager>();

  SceneObject* spoilerRoot = car->CreateChild("Spoilers");
  // The default rear of -2.2 puts the root at z -1.95, a little in from the car's back.
  spoilerRoot->transform()->SetLocalPosition({0, at.bootTop, at.rear + 0.25f});
  auto* spoilers = kit->AddComponent<SpoilerManager>();
  // The last branch takes whatever name the others don't match, today "Spoiler_GT"; a new name in
  // the list needs its own branch or it gets that same wing.
  for (const char* name : kSpoilerNames) {
    SceneObject* s = spoilerRoot->CreateChild(name);
    std::string n = name;
    if (n == "Spoiler_Lip")
      Piece(s, "Lip", {0, 0.03f, 0}, {1.7f, 0.06f, 0.25f}, kCarbon);
    else if (n == "Spoiler_Wing")
      Wing(s, 0.22f, 1.7f, 0.32f, false);
    else if (n == "Spoiler_HighWing")
      Wing(s, 0.45f, 1.75f, 0.3f, false);
    else
      Wing(s, 0.32f, 1.95f, 0.4f, true);
    s->SetActive(false);
    spoilers->spoilers.push_back({s, false});
  }

  SceneObject* sirenRoot = car->CreateChild("Sirens");
  sirenRoot->transform()->SetLocalPosition({0, at.roofTop, at.roofZ});
  auto* sirens = kit->AddComponent<SirenManager>();
  SceneObject* police = sirenRoot->CreateChild(kSirenNames[0]);
  Piece(police, "Red", {-0.3f, 0.06f, 0}, {0.55f, 0.12f, 0.22f}, Color(0.9f, 0.05f, 0.05f));
  Piece(police, "Blue", {0.3f, 0.06f, 0}, {0.55f, 0.12f, 0.22f}, Color(0.05f, 0.2f, 0.95f));
  SceneObject* amber = sirenRoot->CreateChild(kSirenNames[1]);
  Piece(amber, "Amber", {0, 0.06f, 0}, {1.0f, 0.12f, 0.22f}, Color(1.f, 0.6f, 0.05f));
  // Police before amber, to match kSirenNames.
  for (SceneObject* s : {police, amber}) {
    s->SetActive(false);
    sirens->sirens.push_back(s);
  }

  SceneObject* upgrades = kit->CreateChild("Upgrades");
  upgrades->AddComponent<UpgradeManager>();
  upgrades->CreateChild("Engine")->AddComponent<EngineUpgrade>();
  upgrades->CreateChild("Handling")->AddComponent<HandlingUpgrade>();
  upgrades->CreateChild("Brake")->AddComponent<BrakeUpgrade>();
  return kit;
}

}  // namespace vehicle_customization
