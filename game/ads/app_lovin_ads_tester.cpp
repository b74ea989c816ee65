#include "game/ads/app_lovin_ads_tester.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/ads/ad_networks.h"

namespace TavrenRemoteAds {

const AppLovinAdsTester::Entry AppLovinAdsTester::kButtons[14] = {
    {"AppOpenBtn", &AppLovinAdsTester::AppOpenBtn},
    {"RewardedBtn", &AppLovinAdsTester::RewardedBtn},
    {"BannerSimpleShowBtn", &AppLovinAdsTester::BannerSimpleShowBtn},
    {"BannerSimpleHideBtn", &AppLovinAdsTester::BannerSimpleHideBtn},
    {"BannerRectShowBtn", &AppLovinAdsTester::BannerRectShowBtn},
    {"BannerRectHideBtn", &AppLovinAdsTester::BannerRectHideBtn},
    {"InterstitialMainmenuBtn", &AppLovinAdsTester::InterstitialMainmenuBtn},
    {"InterstitialLevelSelectionBtn", &AppLovinAdsTester::InterstitialLevelSelectionBtn},
    {"InterstitialPauseBtn", &AppLovinAdsTester::InterstitialPauseBtn},
    {"InterstitialLevelEndBtn", &AppLovinAdsTester::InterstitialLevelEndBtn},
    {"InterstitialOnDemandBtn", &AppLovinAdsTester::InterstitialOnDemandBtn},
    {"StartIdleTimerBtn", &AppLovinAdsTester::StartIdleTimerBtn},
    {"StartGameplayBreakTimerBtn", &AppLovinAdsTester::StartGameplayBreakTimerBtn},
    {"StopGameplayBreakTimerBtn", &AppLovinAdsTester::StopGameplayBreakTimerBtn},
};

namespace {
template <class F>
void WithAds(engine::Engine& e, engine::Log& log, F f) {
  if (AdNetworks* ads = AdNetworks::Instance(e))
    f(*ads);
  else
    log.Error("AppLovinAdsTester: AdNetworks is missing");
}
}  // namespace

void AppLovinAdsTester::Awake() {
  for (const Entry& e : kButtons) {
    engine::SceneObject* o = gameObject()->FindDeep(e.name);
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b) {
      log().Errorf("AppLovinAdsTester: button {} is missing", e.name);
      continue;
    }
    engine::Ref<AppLovinAdsTester> self(this);
    auto handler = e.handler;
    b->onClick.AddListener([self, handler] {
      if (AppLovinAdsTester* t = self.get()) (t->*handler)();
    });
  }
}

void AppLovinAdsTester::AppOpenBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowAppOpenAd(); }); }
void AppLovinAdsTester::RewardedBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowRewardedAd(); }); }
void AppLovinAdsTester::BannerSimpleShowBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowBannerSimpleAd(true); }); }
void AppLovinAdsTester::BannerSimpleHideBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowBannerSimpleAd(false); }); }
void AppLovinAdsTester::BannerRectShowBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowBannerRectAd(true); }); }
void AppLovinAdsTester::BannerRectHideBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowBannerRectAd(false); }); }
void AppLovinAdsTester::InterstitialMainmenuBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowInterstitialAdMainmenu(); }); }
void AppLovinAdsTester::InterstitialLevelSelectionBtn() {
  WithAds(engine(), log(), [](AdNetworks& a) { a.ShowInterstitialAdLevelSelection(); });
}
void AppLovinAdsTester::InterstitialPauseBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowInterstitialAdPause(); }); }
void AppLovinAdsTester::InterstitialLevelEndBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowInterstitialAdLevelEnd(); }); }
void AppLovinAdsTester::InterstitialOnDemandBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.ShowInterstitialAdOnDemand(); }); }
void AppLovinAdsTester::StartIdleTimerBtn() { WithAds(engine(), log(), [](AdNetworks& a) { a.StartIdleTimeCounting(); }); }
void AppLovinAdsTester::StartGameplayBreakTimerBtn() {
  WithAds(engine(), log(), [](AdNetworks& a) { a.StartGameplayBreakTimeCounting(); });
}
void AppLovinAdsTester::StopGameplayBreakTimerBtn() {
  WithAds(engine(), log(), [](AdNetworks& a) { a.StopGameplayBreakTimeAdCounting(); });
}

}  // namespace TavrenRemoteAds
