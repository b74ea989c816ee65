/*
 * Connects the general ad interface to the six AdMob slots. Awake fills in slots the scene left
 * out, InitializeData gives them names and unit ids, and InitializeSDK starts the client library.
 * When the library answers, OnInitializationComplete marks the network as initialized and asks
 * AdNetworks for the first ads. Requests, show calls and availability queries go through Ready,
 * which starts the library if needed and turns the call away until it is running. Ids must be set
 * before requests are made, since a slot with an empty id refuses to load.
 */
#include "game/ads/admob/admob_handler.h"

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace admob = ads_sdk::admob;

namespace {
// Added to the current time to get the moment until which further start attempts are ignored.
constexpr float kInitRetryAfter = 0.5f;
}

void AdmobHandler::Awake() {
  // Slots the scene did not wire are taken from the children, in order.
  std::vector<AdmobBanner*> banners = gameObject()->GetComponentsInChildren<AdmobBanner>(true);
  // The first banner of each type wins and later ones are ignored. The type is read as the scene
  // set it, and a banner left at its default counts as the simple one, so a rectangle banner must
  // be marked before Awake.
  for (AdmobBanner* b : banners) {
    if (b->bannerType == BannerType::SimpleBanner && !bannerSimpleAd) bannerSimpleAd = b;
    if (b->bannerType == BannerType::BannerRect && !bannerRectAd) bannerRectAd = b;
  }
  if (!appOpenAd) appOpenAd = GetComponentInChildren<AdmobAppOpenAd>(true);
  if (!rewardedAd) rewardedAd = GetComponentInChildren<AdmobRewarded>(true);
  // Both interstitial slots use the same component type, so order decides: the first child is the
  // normal one, the second the static one. With a single child the static slot stays empty.
  std::vector<AdmobInterstitial*> inters = gameObject()->GetComponentsInChildren<AdmobInterstitial>(true);
  if (!interstitialAd && !inters.empty()) interstitialAd = inters[0];
  if (!interstitialAdStatic && inters.size() > 1) interstitialAdStatic = inters[1];
  // A missing slot is logged but not fatal: the methods below test their slot before using it.
  if (!bannerSimpleAd || !bannerRectAd || !appOpenAd || !interstitialAd || !interstitialAdStatic || !rewardedAd) {
    log().Error("(AdNetworks) Admob: an ad slot of the AdmobHandler is not wired; that slot shows nothing");
    wiringReported_ = true;
  }
}

// Works without settings too: names and banner types are still set, positions keep their old
// values, and ids become empty unless test ads are on.
void AdmobHandler::InitializeData(AdSettings* settings) {
  adSettings = settings;
  AdNetworks* ads = AdNetworks::Instance(engine());
  // Test units replace the configured ids in all slots; without an AdNetworks instance the
  // configured ids are used.
  const bool testAds = ads && ads->enableTestAds;
  const bool iPhone = application().platform() == engine::RuntimePlatform::IPhonePlayer;
  const bool amazon = settings && settings->targetPlatform == TargetPlatform::AMAZON;
  // Takes two pointers to members of AdSettings and reads one of them. On an iPhone the simple
  // banner gets bannerSimpleAdmobIOSAdID; on any other platform it gets
  // bannerSimpleAdmobGoogleAdID. Null settings give an empty id, which makes the slot's
  // RequestNewAd log an error and stop.
  auto pick = [&](const std::string AdSettings::*google, const std::string AdSettings::*ios) -> std::string {
    if (!settings) return {};
    return iPhone ? settings->*ios : settings->*google;
  };
  using admob::Client;
  using admob::Format;
  if (AdmobBanner* b = bannerSimpleAd.get()) {
    b->bannerName = "BannerSimple_Admob";
    b->bannerType = BannerType::SimpleBanner;
    b->bannerAdID = testAds ? Client::TestUnit(Format::Banner)
                            : pick(&AdSettings::bannerSimpleAdmobGoogleAdID, &AdSettings::bannerSimpleAdmobIOSAdID);
    // Kept as a plain number here and cast to the library's position type when the banner is
    // created.
    if (settings) b->bannerPosition = static_cast<int>(settings->bannerSimpleAdmobPosition);
  }
  if (AdmobBanner* b = bannerRectAd.get()) {
    b->bannerName = "BannerRect_Admob";
    b->bannerType = BannerType::BannerRect;
    b->bannerAdID = testAds ? Client::TestUnit(Format::Banner, true)
                            : pick(&AdSettings::bannerRectAdmobGoogleAdID, &AdSettings::bannerRectAdmobIOSAdID);
    if (settings) b->bannerPosition = static_cast<int>(settings->bannerRectAdmobPosition);
  }
  if (AdmobInterstitial* i = interstitialAd.get()) {
    i->interstitialName = "Interstitial_Admob";
    i->interstitialAdID = testAds ? Client::TestUnit(Format::Interstitial)
                                  : pick(&AdSettings::interstitialAdmobGoogleAdID, &AdSettings::interstitialAdmobIOSAdID);
  }
  if (AdmobInterstitial* i = interstitialAdStatic.get()) {
    i->interstitialName = "InterstitialStatic_Admob";
    i->interstitialAdID =
        testAds ? Client::TestUnit(Format::Interstitial)
                : pick(&AdSettings::interstitialStaticAdmobGoogleAdID, &AdSettings::interstitialStaticAdmobIOSAdID);
  }
  if (AdmobRewarded* r = rewardedAd.get()) {
    r->rewardedName = "Rewarded_Admob";
    r->rewardedAdID = testAds ? Client::TestUnit(Format::Rewarded)
                              : pick(&AdSettings::rewardedAdmobGoogleAdID, &AdSettings::rewardedAdmobIOSAdID);
  }
  if (AdmobAppOpenAd* a = appOpenAd.get()) {
    a->appopenAdName = "AppOpen_Admob";
    // Amazon builds have no app-open ad: the slot stays without an id.
    if (!amazon)
      a->appopenAdID = testAds ? Client::TestUnit(Format::AppOpen)
                               : pick(&AdSettings::appOpenAdmobGoogleAdID, &AdSettings::appOpenAdmobIOSAdID);
  }
}

// Ready calls this each time it finds the library not running, possibly many times in a row, so
// attempts are spaced out.
void AdmobHandler::InitializeSDK() {
  if (IsInitialized()) return;
  const float now = static_cast<float>(time().time());
  // Despite its name, lastInitRequestTime holds the end of the waiting period. A start at time 10
  // stores 10.5; calls up to and including 10.5 return here, and one at 10.6 starts again if no
  // answer has come.
  if (now <= lastInitRequestTime) return;
  lastInitRequestTime = now + kInitRetryAfter;
  auto& client = admob::Client::Of(engine());
  client.Initialize(PostToMain(client.executor(), this, &AdmobHandler::OnInitializationComplete));
}

// Adapters that are not ready are only logged; they do not keep the network from counting as
// initialized.
void AdmobHandler::OnInitializationComplete(admob::StartupReport report) {
  for (const admob::MediationAdapter& a : report.adapters) {
    if (a.state == admob::MediationState::NotReady)
      log().Debug("(AdNetworks) ADMOB: Adapter => " + a.name + " not ready.");
    else
      log().Debug("(AdNetworks) ADMOB: Adapter => " + a.name + " is initialized.");
  }
  log().Debugf("(AdNetworks) ADMOB: Initialized => {}", report.Summary());
  // Set before the requests below, because a request that comes back to this handler through Ready
  // would otherwise be turned away.
  SetIsInitialized(true);
  admob::Client::Of(engine()).SetAppPauseOnBackground(true);
  if (AdNetworks* ads = AdNetworks::Instance(engine())) {
    ads->RequestNewAppOpenAd(false, true);
    ads->RequestSimpleBannerAd(false, true);
    ads->RequestBannerRectAd(false, true);
    ads->RequestNewInterstitialAd(false, true);
    ads->RequestNewStaticInterstitialAd();
    // The rewarded ad is requested here only if AdNetworks has already finished its own
    // initialization.
    if (ads->isInitialized) ads->RequestNewRewardedAd(false, true);
  }
}

// Returns false even when it has just started the library, so the caller's request is dropped, not
// queued. The first loads come from OnInitializationComplete instead.
bool AdmobHandler::Ready() {
  if (IsInitialized()) return true;
  InitializeSDK();
  return false;
}

void AdmobHandler::ShowAdInspector() {
  auto& client = admob::Client::Of(engine());
  client.OpenAdInspector(PostToMain(client.executor(), this, &AdmobHandler::OnAdInspectorClosed));
}

// An empty failure means the inspector closed normally, and nothing is logged.
void AdmobHandler::OnAdInspectorClosed(std::optional<admob::Failure> failure) {
  if (failure) log().Debug("(AdNetworks) ADMOB: " + failure->message);
}

// ---- banners ----------------------------------------------------------------

void AdmobHandler::RequestNewBannerSimple() {
  if (!Ready() || !bannerSimpleAd) return;
  // A loaded banner is kept; requesting again would destroy it. A load still in progress is
  // protected by the slot's own isAlreadyRequesting flag.
  if (!bannerSimpleAd->IsBannerLoaded()) bannerSimpleAd->RequestNewAd();
}
// When nothing is loaded this only starts a load. The banner stays hidden when it arrives, so the
// caller has to ask again to see it.
void AdmobHandler::ShowBannerSimple() {
  if (!Ready() || !bannerSimpleAd) return;
  if (bannerSimpleAd->IsBannerLoaded())
    bannerSimpleAd->ShowBanner();
  else
    bannerSimpleAd->RequestNewAd();
}
// Skips Ready, so hiding a banner never starts the library.
void AdmobHandler::HideBannerSimple() {
  if (bannerSimpleAd) bannerSimpleAd->HideBanner();
}
// Not a pure query: through Ready, asking before initialization also starts the library. The other
// availability checks behave the same way.
bool AdmobHandler::IsBannerSimpleAvailable() { return Ready() && bannerSimpleAd && bannerSimpleAd->IsBannerLoaded(); }

void AdmobHandler::RequestNewBannerRect() {
  if (!Ready() || !bannerRectAd) return;
  if (!bannerRectAd->IsBannerLoaded()) bannerRectAd->RequestNewAd();
}
// Same rule as for the simple banner: a call without a loaded banner loads one but does not show
// it.
void AdmobHandler::ShowBannerRect() {
  if (!Ready() || !bannerRectAd) return;
  if (bannerRectAd->IsBannerLoaded())
    bannerRectAd->ShowBanner();
  else
    bannerRectAd->RequestNewAd();
}
void AdmobHandler::HideBannerRect() {
  if (bannerRectAd) bannerRectAd->HideBanner();
}
bool AdmobHandler::IsBannerRectAvailable() { return Ready() && bannerRectAd && bannerRectAd->IsBannerLoaded(); }

// ---- app-open -----------------------------------------------------------------

void AdmobHandler::RequestNewAppOpenAd() {
  if (!Ready() || !appOpenAd) return;
  log().Debug("(AdNetworks) Admob: requesting new AppOpen Ad!");
  appOpenAd->RequestNewAd();
}

bool AdmobHandler::ShowAppOpenAd() {
  if (!Ready() || !appOpenAd) return false;
  // Needs both the slot's loaded flag and the ad object's own agreement.
  if (appOpenAd->IsLoaded() && appOpenAd->CanShow()) {
    log().Debug("(AdNetworks) Admob: showing AppOpen Ad!");
    return appOpenAd->ShowAppOpenAd();
  }
  log().Debug("(AdNetworks) Admob: AppOpen Ad NOT_AVAILABLE!");
  return false;
}

bool AdmobHandler::IsAppOpenAvailable() { return Ready() && appOpenAd && appOpenAd->CanShow(); }

// ---- interstitials --------------------------------------------------------------

void AdmobHandler::RequestNewInterstitial() {
  if (!Ready() || !interstitialAd) return;
  log().Debug("(AdNetworks) Admob: requesting new interstitial Ad!");
  interstitialAd->RequestNewAd();
}

bool AdmobHandler::IsInterstitialAvailable() { return Ready() && interstitialAd && interstitialAd->IsAdAvailable(); }

// The loaded flag lets the call through, but the slot asks the ad again and can still return
// false. True means the library was told to show the ad, not that it appeared; a later failure is
// reported to the slot's OnShowFailed.
bool AdmobHandler::ShowInterstitial() {
  if (!Ready() || !interstitialAd) return false;
  if (interstitialAd->IsLoaded()) {
    log().Debug("(AdNetworks) Admob: showing interstitial Ad!");
    return interstitialAd->ShowInterstitialAd();
  }
  log().Debug("(AdNetworks) Admob: interstitial Ad NOT_AVAILABLE!");
  return false;
}

void AdmobHandler::RequestNewInterstitialStatic() {
  if (!Ready() || !interstitialAdStatic) return;
  log().Debug("(AdNetworks) Admob: requesting new interstitial static Ad!");
  interstitialAdStatic->RequestNewAd();
}

// Mirrors ShowInterstitial on the second slot, which holds its own ad and loaded flag.
bool AdmobHandler::ShowInterstitialStatic() {
  if (!Ready() || !interstitialAdStatic) return false;
  if (interstitialAdStatic->IsLoaded()) {
    log().Debug("(AdNetworks) Admob: showing interstitial static Ad!");
    return interstitialAdStatic->ShowInterstitialAd();
  }
  log().Debug("(AdNetworks) Admob: interstitial static Ad NOT_AVAILABLE!");
  return false;
}

bool AdmobHandler::IsInterstitialStaticAvailable() {
  return Ready() && interstitialAdStatic && interstitialAdStatic->IsAdAvailable();
}

// ---- rewarded ---------------------------------------------------------------------

void AdmobHandler::RequestNewRewarded() {
  if (!Ready() || !rewardedAd) return;
  log().Debug("(AdNetworks) Admob: requesting new rewarded Ad!");
  rewardedAd->RequestNewAd();
}

// True means only that the ad was started. The reward comes later and separately, through the
// slot's OnUserEarnedReward.
bool AdmobHandler::ShowRewarded() {
  if (!Ready() || !rewardedAd) return false;
  if (rewardedAd->IsLoaded()) {
    log().Debug("(AdNetworks) Admob: showing rewarded Ad!");
    return rewardedAd->ShowRewardedAd();
  }
  log().Debug("(AdNetworks) Admob: rewarded Ad NOT_AVAILABLE!");
  return false;
}

bool AdmobHandler::IsRewardedAvailable() { return Ready() && rewardedAd && rewardedAd->CanShow(); }

// Empties the slots but keeps the components, their names and their ids, so a later request can
// fill them again.
void AdmobHandler::DestroyAllAdObjects() {
  if (bannerSimpleAd) bannerSimpleAd->DestroyBannerAdObject();
  if (bannerRectAd) bannerRectAd->DestroyBannerAdObject();
  if (appOpenAd) appOpenAd->DestroyAd();
  if (interstitialAd) interstitialAd->DestroyAd();
  if (interstitialAdStatic) interstitialAdStatic->DestroyAd();
  if (rewardedAd) rewardedAd->DestroyAd();
}

}  // namespace TavrenRemoteAds
