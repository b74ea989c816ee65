// The office: the computer's buttons, the listing buttons beside a parked
// car, the name editor with its camera on the sign. The panels themselves
// are built with the others; this adds what only the office uses and binds
// the buttons to the office feature.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/city/change_ofc_name.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr Color kButtonBlue{0.15f, 0.45f, 0.8f, 1.f};
constexpr Color kButtonRed{0.75f, 0.2f, 0.2f, 1.f};

// How far in front of the sign its camera stands, and how much lower.
constexpr float kSignCameraDistance = 9.f;
constexpr float kSignCameraDrop = 1.f;
// Drawn over the player camera while it shows.
constexpr float kSignCameraDepth = 5.f;

engine::Button* ButtonOf(SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

// Binds a tap to an office operation; the city may be gone by the time a
// stray tap comes.
void OnTap(CityBuild& b, engine::Button* button, std::string_view what, void (::city::Office::*op)()) {
  if (!button) {
    b.scene.engine().log().Errorf("office: {} is missing; it does nothing", what);
    return;
  }
  engine::Ref<GameManager> city(&b.gm);
  button->onClick.AddListener([city, op] {
    if (GameManager* g = city.get()) (g->office().*op)();
  });
}

SceneObject* Under(const GameManager::ObjectRef& panel, std::string_view child) {
  return panel ? panel->Find(child) : nullptr;
}

void BuildComputerButtons(CityBuild& b) {
  GameManager& gm = b.gm;
  OnTap(b, ButtonOf(gm.office().useComputerButton.get()), "useComputerButton", &::city::Office::UseComputerBtn);
  OnTap(b, ButtonOf(Under(gm.office().computerPanel, "OwnedCarsBtn")), "OwnedCarsBtn", &::city::Office::OwnedCarsBtn);
  OnTap(b, ButtonOf(Under(gm.office().computerPanel, "ComputerPanelBackBtn")), "ComputerPanelBackBtn",
        &::city::Office::ComputerPanelBackBtn);
  if (SceneObject* computer = gm.office().computerPanel.get())
    OnTap(b, Button(computer, "EditOfcNameBtn", "OFFICE NAME", {0, -80}, {320, 100}, kButtonBlue), "EditOfcNameBtn",
          &::city::Office::EditOfcNameBtn);
  // The list covers the computer panel and its back button.
  if (SceneObject* list = gm.office().computerPanel_OwnedCars.get())
    OnTap(b, Button(list, "OwnedCarsBackBtn", "BACK", {-500, 330}, {180, 80}, kButtonRed), "OwnedCarsBackBtn",
          &::city::Office::OwnedCarsBackBtn);
}

void BuildListingButtons(CityBuild& b) {
  GameManager& gm = b.gm;
  OnTap(b, ButtonOf(gm.office().putItOnSaleButton.get()), "putItOnSaleButton", &::city::Office::PutItOnSaleButton);
  OnTap(b, ButtonOf(gm.office().removeItFromSaleButton.get()), "removeItFromSaleButton", &::city::Office::RemoveItFromSale);
  OnTap(b, ButtonOf(Under(gm.office().putPriceOnCarPanel, "PutPricePanelBackBtn")), "PutPricePanelBackBtn",
        &::city::Office::PutPricePanelBackBtn);
  // The price panel also opens from a car's card on the computer, so it is
  // drawn above the computer's panels and cards.
  if (SceneObject* price = gm.office().putPriceOnCarPanel.get()) price->SetAsLastSibling();
}

void BuildNameEditor(CityBuild& b) {
  GameManager& gm = b.gm;
  SceneObject* panel = gm.office().changeOfcNamePanel.get();
  if (!panel) {
    b.scene.engine().log().Error("office: changeOfcNamePanel is missing; the office name cannot be edited");
    return;
  }
  auto* editor = panel->AddComponent<ChangeOfcName>();
  if (SceneObject* field = panel->Find("input")) editor->input = field->GetComponent<engine::InputField>();
  if (!editor->input) b.scene.engine().log().Error("office: changeOfcNamePanel has no input field");
  if (engine::Button* update = ButtonOf(panel->Find("UpdateBtn"))) {
    engine::Ref<ChangeOfcName> target(editor);
    update->onClick.AddListener([target] {
      if (ChangeOfcName* e = target.get()) e->UpdateBtn();
    });
  } else {
    b.scene.engine().log().Error("office: changeOfcNamePanel has no UpdateBtn");
  }

  // A camera in front of the sign, looking at it.
  const Pose& sign = b.data.officeSign;
  const engine::Quaternion facing = sign.rotation();
  const Vector3 front = facing * Vector3{0, 0, 1};
  SceneObject* cam = b.scene.CreateObject("officeTxtChangeCamera");
  cam->transform()->SetPosition(sign.pos + front * kSignCameraDistance - Vector3{0, kSignCameraDrop, 0});
  cam->transform()->LookAt(sign.pos);
  cam->AddComponent<engine::Camera>()->depth = kSignCameraDepth;
  Hide(cam);
  gm.office().officeTxtChangeCamera = cam;
}

}  // namespace

void BuildOffice(CityBuild& b) {
  BuildComputerButtons(b);
  BuildListingButtons(b);
  BuildNameEditor(b);
}

}  // namespace scenes::city
