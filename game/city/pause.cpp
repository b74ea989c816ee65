#include "game/city/pause.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "game/ads/ad_networks.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/city/dealing.h"
#include "game/city/parking.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

// Where the pause menu keeps what it hides.
constexpr struct {
  // The menu's item that leaves for the main menu, hidden while a parking
  // test runs.
  int mainMenuItem = 6;
} kPause;

void Mute(const engine::Ref<engine::AudioSource>& source, bool muted) {
  if (engine::AudioSource* s = source.get()) s->mute = muted;
}

TavrenRemoteAds::AdNetworks* Ads(engine::Engine& e) { return TavrenRemoteAds::AdNetworks::Instance(e); }

}  // namespace

// ---- pause and resume ---------------------------------------------------------

void Pause::PauseBtn() {
  if (engine::AudioSource* click = gm.buttonSound.get()) click->Play();
  Mute(gm.bgMusic, true);
  GameManager::SetShown(pausePanel, true);

  // The vehicle goes quiet; what is switched off here is what the resume
  // switches on again, so a player paused on foot does not come back to an
  // engine running beside them.
  silencedSound_.reset();
  engine::SceneObject* sound = nullptr;
  vehicle::CarController* truck = GameManager::ControllerOf(gm.towTruck.get());
  if (truck && truck->enabled()) {
    sound = gm.carSound.get();
  } else if (engine::SceneObject* current = gm.car.get()) {
    CarCustomizationProcess* record = GameManager::RecordOf(current);
    sound = record && record->isUsingRc2 ? record->rc2.get() : gm.carSound.get();
  }
  if (sound && sound->activeSelf()) {
    sound->SetActive(false);
    silencedSound_ = sound;
  }

  if (engine::SceneObject* menu = gm.ChildOf(pausePanel, "pausePanel", 0))
    if (engine::SceneObject* item = gm.ChildOf(engine::Ref<engine::SceneObject>(menu), "pausePanel/0", kPause.mainMenuItem))
      item->SetActive(!gm.parking().isParkingLevelStart);

  if (auto* ads = Ads(gm.engine())) ads->ShowBannerRectAd(true);
  gm.time().SetTimeScale(0.f);
}

void Pause::ResumeBtn() {
  gm.time().SetTimeScale(1.f);
  GameManager::SetShown(pausePanel, false);
  if (gm.prefs().GetString(keys::Music) != keys::kOff) Mute(gm.bgMusic, false);
  engine::SetShown(silencedSound_, true);
  silencedSound_.reset();

  // Every other resume of a visit ends with an interstitial.
  if (interstitialAd == 0) {
    if (auto* ads = Ads(gm.engine())) ads->ShowInterstitialAdPause();
    interstitialAd = 1;
  } else {
    interstitialAd = 0;
  }
  if (auto* ads = Ads(gm.engine())) ads->ShowBannerRectAd(false);
}

// ---- leaving ------------------------------------------------------------------

void Pause::LoadScene(std::string_view name) {
  // Scene changes go behind the loading screen when the service is there.
  if (auto* loading = LoadingManager::Instance(gm.engine()))
    loading->LoadScene(name);
  else
    gm.sceneManager().LoadScene(name);
}

void Pause::MainMenuBtn() {
  gm.time().SetTimeScale(1.f);
  LoadScene(frontend::kMainMenuScene);
}

void Pause::RestartBtn() {
  gm.time().SetTimeScale(1.f);
  if (gm.parking().isParkingLevelStart) {
    // A parking test restarts its own level in the city, never the whole
    // city under it: the menu goes and the level starts again.
    GameManager::SetShown(pausePanel, false);
    if (gm.prefs().GetString(keys::Music) != keys::kOff) Mute(gm.bgMusic, false);
    engine::SetShown(silencedSound_, true);
    silencedSound_.reset();
    if (auto* ads = Ads(gm.engine())) ads->ShowBannerRectAd(false);
    gm.parking().RestartFromPause();
    return;
  }
  LoadScene(frontend::kCityScene);
}

// ---- sound and music ----------------------------------------------------------

void Pause::ApplySoundSettings() {
  const std::string sound = gm.prefs().GetString(keys::Sound);
  if (sound == keys::kOff || sound == keys::kOn) {
    const bool off = sound == keys::kOff;
    GameManager::SetShown(soundOff, off);
    GameManager::SetShown(soundOn, !off);
    Mute(gm.buttonSound, off);
    Mute(gm.doorOpenSound, off);
  }
  const std::string music = gm.prefs().GetString(keys::Music);
  if (music == keys::kOff || music == keys::kOn) {
    const bool off = music == keys::kOff;
    GameManager::SetShown(musicOff, off);
    GameManager::SetShown(musicOn, !off);
    Mute(gm.bgMusic, off);
  }
}

void Pause::SoundOnBtn() {
  GameManager::SetShown(soundOn, false);
  GameManager::SetShown(soundOff, true);
  Mute(gm.buttonSound, true);
  Mute(gm.doorOpenSound, true);
  gm.prefs().SetString(keys::Sound, keys::kOff);
}

void Pause::SoundOffBtn() {
  GameManager::SetShown(soundOff, false);
  GameManager::SetShown(soundOn, true);
  Mute(gm.buttonSound, false);
  Mute(gm.doorOpenSound, false);
  gm.prefs().SetString(keys::Sound, keys::kOn);
}

void Pause::MusicOnBtn() {
  GameManager::SetShown(musicOn, false);
  GameManager::SetShown(musicOff, true);
  Mute(gm.bgMusic, true);
  gm.prefs().SetString(keys::Music, keys::kOff);
}

void Pause::MusicOffBtn() {
  GameManager::SetShown(musicOff, false);
  GameManager::SetShown(musicOn, true);
  Mute(gm.bgMusic, false);
  gm.prefs().SetString(keys::Music, keys::kOn);
}

// ---- consent and cash ---------------------------------------------------------

void Pause::Consent_YesButton() {
  gm.prefs().SetInt(keys::ConsentDone, 1);
  GameManager::SetShown(gm.dealing().consentPanel, false);
}

void Pause::WatchAdForCash() {
  auto* ads = Ads(gm.engine());
  if (!ads) {
    gm.log().Warning("Pause: no ad layer to show the ad for cash");
    return;
  }
  ads->ShowRewardedAd();
}

void Pause::InsufficiantCashCloseBtn(const engine::Ref<engine::SceneObject>& panel) {
  GameManager::SetShown(panel, false);
}

// ---- quitting -----------------------------------------------------------------

void Pause::OnApplicationQuit() {
  engine::Store& store = gm.prefs();
  for (std::string_view key : {keys::DefaultWheel, keys::RaceTrack1, keys::RaceTrack2, keys::Stunt, keys::EndlessMode,
                               keys::ComesFromGarage})
    store.SetInt(key, 0);
}

}  // namespace city
