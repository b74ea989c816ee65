/*
 * Runs a small menu scene: button handlers play a click and then open or close a dialog or a store
 * page, while SettingCheck turns stored integer switches into scene state. It writes the first-run
 * defaults before reading them, so a new player's sound sources and lights follow the same path as
 * a returning player's. Awake registers the controller with the engine's services, where Instance
 * looks it up.
 */
#include "game/frontend/main_manager.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/media/light.h"
#include "game/state/keys.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

using engine::SetShown;

// Switches the source's whole object on or off instead of muting the source; an unwired reference
// is skipped.
void SetSourceShown(const engine::Ref<engine::AudioSource>& s, bool shown) {
  if (engine::AudioSource* source = s.get()) source->gameObject()->SetActive(shown);
}

}  // namespace

void MainManager::Awake() {
  engine().services().Claim(this);
}

void MainManager::SimpleClickSound() {
  if (engine::AudioSource* s = ClickSource.get()) s->PlayOneShot(s->clip);
}

void MainManager::OpenSettingDialoge() {
  SimpleClickSound();
  SetShown(SettingDialoge, true);
}

void MainManager::OpenShop() {
  SimpleClickSound();
  SetShown(ShopDialoge, true);
}

void MainManager::CloseShop() {
  SimpleClickSound();
  SetShown(ShopDialoge, false);
}

void MainManager::RateUsLink() {
  SimpleClickSound();
  OpenLink(otherGameUrl);
}

void MainManager::MoreGameLink() {
  SimpleClickSound();
  OpenLink(moreGamesUrl);
}

void MainManager::OpenLink(const std::string& url) {
  if (url.empty()) {
    log().Error("MainManager: no store link configured; nothing opened");
    return;
  }
  if (!application().OpenURL(url)) log().Errorf("MainManager: the store link \"{}\" is not a web address; not opened", url);
}

void MainManager::SettingCheck() {
  engine::Store& store = prefs();
  if (store.GetInt(keys::NewInstalled) == 0) {
    store.SetInt(keys::BtnClick, 1);
    store.SetInt(keys::BgMusic, 1);
    store.SetInt(keys::SetShadow, 1);
    // The marker is written after the three defaults, so it never stands in the store ahead of
    // them. From then on the player's own values are left alone.
    store.SetInt(keys::NewInstalled, 1);
  }
  SetSourceShown(GameMusic, keys::IsSet(store, keys::BgMusic));
  SetSourceShown(ClickSource, keys::IsSet(store, keys::BtnClick));

  if (store.HasKey(keys::ControlStatus)) {
    auto& vehicleSettings = vehicle::VehicleSettings::Of(engine());
    // A stored value outside 0 to 2 leaves the current input mode as it is.
    switch (store.GetInt(keys::ControlStatus)) {
      case 0: vehicleSettings.mobileInputMode = vehicle::MobileInputMode::TouchScreen; break;
      case 1: vehicleSettings.mobileInputMode = vehicle::MobileInputMode::SteeringWheel; break;
      case 2: vehicleSettings.mobileInputMode = vehicle::MobileInputMode::Tilt; break;
      default: break;
    }
  }

  // Shadows off switches every light of the scene to none; on leaves each
  // light with the shadows the scene gave it.
  if (store.GetInt(keys::SetShadow) == 0) {
    // This pass only takes shadows away. Nothing here gives them back to a light already changed.
    if (engine::Scene* scene = sceneManager().activeScene()) {
      for (int i = 0; i < scene->rootCount(); ++i)
        for (engine::Light* light : scene->GetRoot(i)->GetComponentsInChildren<engine::Light>(true))
          light->shadows = engine::LightShadows::None;
    }
  }

  if (store.HasKey(keys::GraphicStatus)) engine().quality().SetQualityLevel(store.GetInt(keys::GraphicStatus), true);
}

MainManager* MainManager::Instance(engine::Engine& engine) { return engine.services().Get<MainManager>(); }
