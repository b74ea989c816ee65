// The pause menu's buttons and those beside it (the pause button on the
// HUD, the insufficient-cash panels, the consent panel), bound to the city's
// pause feature.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/city/game_manager.h"
#include "game/city/dealing.h"
#include "game/city/pause.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

namespace {

using ::city::Pause;
using engine::SceneObject;

engine::Button* ButtonAt(SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

// Binds a tap to a pause-feature operation; the city may be gone by the time
// a stray tap comes. A missing button is a wiring error, named once.
void OnTap(CityBuild& b, engine::Button* button, std::string_view what, std::function<void(Pause&)> op) {
  if (!button) {
    b.scene.engine().log().Errorf("pause: {} is missing; it does nothing", what);
    return;
  }
  engine::Ref<GameManager> city(&b.gm);
  button->onClick.AddListener([city, op] {
    if (GameManager* g = city.get()) op(g->pause());
  });
}

void OnTap(CityBuild& b, engine::Button* button, std::string_view what, void (Pause::*op)()) {
  OnTap(b, button, what, [op](Pause& p) { (p.*op)(); });
}

SceneObject* Under(const GameManager::ObjectRef& panel, std::string_view path) {
  return panel ? panel->Find(path) : nullptr;
}

}  // namespace

void BuildPauseWiring(CityBuild& b) {
  GameManager& gm = b.gm;
  OnTap(b, ButtonAt(b.scene.Find("HUDCanvas/PauseBtn")), "PauseBtn", &Pause::PauseBtn);
  OnTap(b, ButtonAt(Under(gm.pause().pausePanel, "Menu/ResumeBtn")), "ResumeBtn", &Pause::ResumeBtn);
  OnTap(b, ButtonAt(Under(gm.pause().pausePanel, "Menu/RestartBtn")), "RestartBtn", &Pause::RestartBtn);
  OnTap(b, ButtonAt(Under(gm.pause().pausePanel, "Menu/MainMenuBtn")), "MainMenuBtn", &Pause::MainMenuBtn);
  OnTap(b, ButtonAt(gm.pause().soundOn.get()), "soundOn", &Pause::SoundOnBtn);
  OnTap(b, ButtonAt(gm.pause().soundOff.get()), "soundOff", &Pause::SoundOffBtn);
  OnTap(b, ButtonAt(gm.pause().musicOn.get()), "musicOn", &Pause::MusicOnBtn);
  OnTap(b, ButtonAt(gm.pause().musicOff.get()), "musicOff", &Pause::MusicOffBtn);
  OnTap(b, ButtonAt(Under(gm.dealing().consentPanel, "Consent_YesButton")), "Consent_YesButton", &Pause::Consent_YesButton);

  // The panels the city shows when a purchase, a ride or a refuel costs more
  // than the cash: an ad for 2500, or just closing.
  for (const GameManager::ObjectRef* panel : {&gm.player_InsufficiantCash, &gm.car_InsufficiantCash}) {
    const std::string name = *panel ? (*panel)->name() : std::string("an insufficient-cash panel");
    OnTap(b, ButtonAt(Under(*panel, "WatchAdForCash")), name + "/WatchAdForCash", &Pause::WatchAdForCash);
    GameManager::ObjectRef target = *panel;
    OnTap(b, ButtonAt(Under(*panel, "CloseBtn")), name + "/CloseBtn",
          [target](Pause& p) { p.InsufficiantCashCloseBtn(target); });
  }
  // The garage's panel has no payout in the city: only its way out answers.
  GameManager::ObjectRef customization = gm.customizationPanel_InsufficiantCash;
  OnTap(b, ButtonAt(Under(customization, "CloseBtn")), "customizationPanel_InsufficiantCash/CloseBtn",
        [customization](Pause& p) { p.InsufficiantCashCloseBtn(customization); });
}

}  // namespace scenes::city
