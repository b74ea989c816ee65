/*
 * Decides which network adapter serves each ad format and when. InitializeNetworks must succeed
 * before most ads can show: it reads the remote entries into switches and ordered adapter lists,
 * then sets the adapters up. A show call walks its list until one adapter succeeds, often asking
 * those that fail to load again. Interstitial, rewarded and app-open ads share a flag and a wait
 * time that hold back the next app-open ad. Coroutines run the countdown, the rewarded wait and
 * the idle and break timers, whose handles also tell whether one is running.
 */
#include "game/ads/ad_networks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "game/ads/admob/admob_handler.h"
#include "game/ads/applovin/app_lovin_handler.h"
#include "game/ads/main_thread.h"

#if __has_include("game/ads/remote_config_manager.h")
#include "game/ads/remote_config_manager.h"
// The switch lets the code build with or without the manager; at 0, ResolveRemoteEntries does
// nothing and the entry fields keep what they hold.
#define TAVREN_HAS_REMOTE_CONFIG_MANAGER 1
#else
#define TAVREN_HAS_REMOTE_CONFIG_MANAGER 0
#endif

namespace TavrenRemoteAds {

namespace {

constexpr float kCountdownSeconds = 3.f;
constexpr int kCountdownSortingOrder = 999;
// Seconds for which app-open ads stay blocked. They run from the first return to the foreground
// after the other ad, not from the moment it was shown.
constexpr float kAppOpenWaitAfterFullScreen = 30.f;
constexpr float kAppOpenWaitAfterRewarded = 50.f;
// The wait for a rewarded ad offers a close button after 2 seconds and ends at 3 in any case.
constexpr double kRewardedCloseButtonAfter = 2.0;
constexpr double kRewardedGiveUpAfter = 3.0;
constexpr double kRewardedShowDelay = 0.15;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Gives at least one piece, and keeps empty ones: "a,,b" gives "a", "" and "b". ReadSequence drops
// the empty pieces, as they name no adapter.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// Every remote entry field by its name, so the entries can be taken from the
// remote-config manager and read per platform.
struct EntryField {
  const char* name;
  // A pointer to member, so one constant table serves to read and write the fields of whichever
  // object is at hand.
  RemoteConfigPtr AdNetworks::*field;
};
// Makes three table rows from one prefix, with the name and the member built from the same token
// so they cannot drift apart: allAdsRC gives allAdsRCAndroid, allAdsRCAmazon and allAdsRCIOS. The
// endings must match the suffixes chosen in UpdateRemoteData.
#define TAVREN_ENTRY3(prefix)                                                                   \
  EntryField{#prefix "Android", &AdNetworks::prefix##Android},                                 \
      EntryField{#prefix "Amazon", &AdNetworks::prefix##Amazon}, EntryField {                  \
    #prefix "IOS", &AdNetworks::prefix##IOS                                                    \
  }
const EntryField kEntryFields[] = {
    TAVREN_ENTRY3(enableRC),           TAVREN_ENTRY3(enableRCSequence),     TAVREN_ENTRY3(allAdsRC),
    TAVREN_ENTRY3(showAppOpenRC),      TAVREN_ENTRY3(showInterstitialRC),   TAVREN_ENTRY3(showBannerSimpleRC),
    TAVREN_ENTRY3(showBannerRectRC),   TAVREN_ENTRY3(appOpenSequenceRC),    TAVREN_ENTRY3(bannerSimpleSequenceRC),
    TAVREN_ENTRY3(bannerRectSequenceRC), TAVREN_ENTRY3(interstitialSequenceRC), TAVREN_ENTRY3(rewardedSequenceRC),
};
#undef TAVREN_ENTRY3

}  // namespace

namespace {
// The events are kept in the engine's service state and not in statics, which is why each accessor
// takes an engine.
struct AdLayerEvents {
  engine::Event<> rewardedAdNotAvailable, rewardGiven, rewardedAdClosed;
};
}  // namespace

engine::Event<>& AdNetworks::OnRewardedAdNotAvailable(engine::Engine& e) {
  return e.services().State<AdLayerEvents>().rewardedAdNotAvailable;
}
engine::Event<>& AdNetworks::OnRewardGiven(engine::Engine& e) { return e.services().State<AdLayerEvents>().rewardGiven; }
engine::Event<>& AdNetworks::OnRewardedAdClosed(engine::Engine& e) {
  return e.services().State<AdLayerEvents>().rewardedAdClosed;
}

// ---- creation and lifecycle ---------------------------------------------------

void AdNetworks::SingletonAwake() {
  // Adapters already assigned are kept; only empty fields are searched for.
  if (!applovinHandler) applovinHandler = GetComponentInChildren<AppLovinHandler>(true);
  if (!admobHandler) admobHandler = GetComponentInChildren<AdmobHandler>(true);
  // Remembered so that ShowAdTimer can put it back after lifting the canvas above the rest.
  if (adLoadingCanvas) canvasSortingOrder = adLoadingCanvas->sortingOrder;
  SetCanvasShown(false);
  engine::SetShown(interstitialLoadingUI, false);
  engine::SetShown(rewardedLoadingUI, false);
  if (adLoadingTimeText) adLoadingTimeText->SetText("");
  // Each format starts allowed and remote control starts off, so missing remote entries leave the
  // configured behaviour in place.
  showAllAds = showAppOpenAds = showInterstitialsAds = showBannerSimpleAds = showBannerRectAds = true;
  enableRemoteConfig = enableRemoteConfigSequence = false;
  dynamicAd.LoadDefaultValues();
}

void AdNetworks::OnEnable() {
  // A duplicate must not subscribe, or one change of app state would be handled twice.
  if (isDuplicate()) return;
  auto& client = ads_sdk::admob::Client::Of(engine());
  // Zero means not subscribed, so enabling twice adds one handler. The handler is wrapped by
  // PostToMain with the client's executor instead of being added directly.
  if (appStateToken_ == 0)
    appStateToken_ = client.appStateChanged.Add(PostToMain(client.executor(), this, &AdNetworks::OnAppStateChanged));
}

void AdNetworks::OnDisable() {
  if (appStateToken_ != 0) {
    // With no client there is nothing to unsubscribe from, but the token is cleared either way so
    // the next OnEnable subscribes again.
    if (auto* client = ads_sdk::admob::Client::Existing(engine())) client->appStateChanged.Remove(appStateToken_);
    appStateToken_ = 0;
  }
  // Sequences stop with the object; their handles go with them.
  idleTimer_ = gameplayBreakTimer_ = rewardedFlow_ = nullptr;
  // Both adapters are told to hide, whatever the sequences say and without asking which of them
  // shows a banner.
  for (AdNetwork* a : {static_cast<AdNetwork*>(applovinHandler.get()), static_cast<AdNetwork*>(admobHandler.get())}) {
    if (!a) continue;
    a->HideBannerSimple();
    a->HideBannerRect();
  }
}

void AdNetworks::OnDestroy() {
  if (isDuplicate()) return;
  if (applovinHandler) applovinHandler->DestroyAllAdObjects();
  if (admobHandler) admobHandler->DestroyAllAdObjects();
}

engine::RuntimePlatform AdNetworks::platform() const { return application().platform(); }
bool AdNetworks::onIPhone() const { return platform() == engine::RuntimePlatform::IPhonePlayer; }
// Without settings the target counts as Google Play, which also selects the Android entries.
TargetPlatform AdNetworks::target() const { return adSettings ? adSettings->targetPlatform : TargetPlatform::GooglePlay; }

void AdNetworks::SetCanvasShown(bool shown) {
  if (adLoadingCanvas) adLoadingCanvas->gameObject()->SetActive(shown);
}

// ---- initialisation -------------------------------------------------------------

void AdNetworks::InitializeNetworks(AdSettings* settings) {
  // The flag is set at the very end, so a call that stopped at a missing adapter can be repeated,
  // while one after success changes nothing.
  if (isInitialized) {
    log().Warning("AdNetworks: InitializeNetworks called again; the ad layer is already running");
    return;
  }
  canShowAppOpenAdIOS = true;
  appopenWaitTimeToEnableAgainIOS = kAppOpenWaitAfterFullScreen;
  // Stored before UpdateRemoteData, which reads the target platform from it. Null settings are
  // logged but do not stop the start-up, so the adapters are handed null as well.
  adSettings = settings;
  if (!settings) log().Error("AdNetworks: AdSettings is missing! Every ad unit id is empty");
  // The sequences built here take in only adapters already present, so the handler fields must be
  // filled before this call.
  UpdateRemoteData();
  if (!applovinHandler) {
    log().Error("ApplovinHandler is missing!");
    return;
  }
  if (!admobHandler) {
    log().Error("AdmobHandler is missing!");
    return;
  }
  // Both adapters get their data before an SDK starts. Only AppLovin's is started here; AdMob's
  // waits for a call of InitializeAdmobHandler.
  applovinHandler->InitializeData(settings);
  admobHandler->InitializeData(settings);
  applovinHandler->InitializeSDK();
  isInitialized = true;
}

void AdNetworks::InitializeAdmobHandler() {
  if (admobHandler) admobHandler->InitializeSDK();
}

void AdNetworks::ResolveRemoteEntries() {
#if TAVREN_HAS_REMOTE_CONFIG_MANAGER
  RemoteConfigManager* manager = RemoteConfigManager::Instance(engine());
  if (!manager) return;
  // An entry that is already set wins over the manager's, here and in the loop, so repeated calls
  // fill gaps and replace nothing.
  if (!dynamicAdRC) dynamicAdRC = manager->dynamicAdsRC;
  for (const EntryField& f : kEntryFields)
    if (!(this->*f.field)) this->*f.field = manager->FindRemoteConfig(f.name);
#endif
}

// Joins the two parts into a field name, such as "showAppOpenRC" and "IOS" into
// "showAppOpenRCIOS". The result is null both for an unknown name and for a field without an
// entry, and callers treat the two alike.
RemoteConfigPtr AdNetworks::Entry(std::string_view prefix, std::string_view platform) const {
  std::string name = std::string(prefix) + std::string(platform);
  for (const EntryField& f : kEntryFields)
    if (name == f.name) return this->*f.field;
  return nullptr;
}

// Matches by substring without regard to case, so spaces around a name do no harm: "AppLovin,
// admob" gives both adapters in that order. Unknown names and absent adapters are dropped and
// repeats are kept. Empty text gives an empty list, which means no adapter is tried.
AdNetworkList AdNetworks::ReadSequence(std::string_view sequence) const {
  AdNetworkList out;
  for (const std::string& item : Split(sequence, ',')) {
    std::string l = Lower(item);
    if (l.find("applovin") != std::string::npos) {
      if (applovinHandler) out.emplace_back(applovinHandler.get());
    } else if (l.find("admob") != std::string::npos) {
      if (admobHandler) out.emplace_back(admobHandler.get());
    }
  }
  return out;
}

void AdNetworks::UpdateRemoteData() {
  ResolveRemoteEntries();
  const engine::RuntimePlatform p = platform();

  // 1. The interstitial situations.
  if (dynamicAdRC) {
    const std::string& doc = dynamicAdRC->GetJSONValue();
    if (!doc.empty()) {
      // Read into a fresh object and then assigned whole, so values from an earlier document do
      // not mix with the new one. An empty document leaves the current placements alone.
      DynamicAd read;
      read.ApplyJson(doc, "the remote interstitial placements", log());
      dynamicAd = read;
    }
  }
  // Rebuilt on each call, before the remote switches are looked at, so the placement lists follow
  // dynamicAd even with remote control off.
  sasMainmenu = ReadSequence(dynamicAd.mainMenu.GetSequence(p));
  sasLevelSelection = ReadSequence(dynamicAd.levelSelection.GetSequence(p));
  sasPause = ReadSequence(dynamicAd.pause.GetSequence(p));
  sasLevelEnd = ReadSequence(dynamicAd.levelCompletion.GetSequence(p));
  sasIdleTime = ReadSequence(dynamicAd.idleTime.GetSequence(p));
  sasGameBreak = ReadSequence(dynamicAd.gameplayBreak.GetSequence(p));
  sasOnDemand = ReadSequence(dynamicAd.onDemand.GetSequence(p));

  // 2. Which platform's switches apply.
  std::string_view suffix;
  // The running device outranks the configured store: on an iPhone the IOS entries apply whatever
  // target() says.
  if (onIPhone()) {
    suffix = "IOS";
  } else {
    switch (target()) {
      case TargetPlatform::GooglePlay: suffix = "Android"; break;
      case TargetPlatform::AMAZON: suffix = "Amazon"; break;
      case TargetPlatform::IOS: break;  // an iOS build off an iPhone keeps its own switches
    }
  }
  std::vector<std::string> missing;
  // A missing entry leaves the variable as it was and only adds its name to the report.
  auto readBool = [&](std::string_view prefix, bool& out) {
    RemoteConfigPtr e = Entry(prefix, suffix);
    if (e)
      out = e->GetBoolValue();
    else
      missing.push_back(std::string(prefix) + std::string(suffix));
  };
  auto readSequence = [&](std::string_view prefix, AdNetworkList& out) {
    RemoteConfigPtr e = Entry(prefix, suffix);
    if (e)
      out = ReadSequence(e->GetStringValue());
    else
      missing.push_back(std::string(prefix) + std::string(suffix));
  };
  auto reportMissing = [&] {
    // Warns once in the object's life, since the same entries would be missing on each later
    // update.
    if (missing.empty() || entriesWarned_) return;
    entriesWarned_ = true;
    std::string joined;
    for (auto& m : missing) joined += (joined.empty() ? "" : ", ") + m;
    log().Warningf("AdNetworks: remote entries missing, configured values kept: {}", joined);
  };

  if (!suffix.empty()) {
    // These two are read first because they decide whether the rest is read at all. If enableRC
    // has no entry, the switch keeps its value, which is off after SingletonAwake.
    readBool("enableRC", enableRemoteConfig);
    readBool("enableRCSequence", enableRemoteConfigSequence);
  }
  // Leaves the format switches and sequences as configured, but still reports what was missing so
  // far.
  if (!enableRemoteConfig || suffix.empty()) return reportMissing();

  // 3. The format switches.
  readBool("allAdsRC", showAllAds);
  readBool("showAppOpenRC", showAppOpenAds);
  // Has to follow the read above, so that a remote "on" cannot bring app-open ads back on Amazon.
  if (target() == TargetPlatform::AMAZON) showAppOpenAds = false;
  readBool("showBannerSimpleRC", showBannerSimpleAds);
  readBool("showBannerRectRC", showBannerRectAds);
  readBool("showInterstitialRC", showInterstitialsAds);

  // 4. The format sequences.
  if (enableRemoteConfigSequence) {
    // An entry that exists replaces the configured order completely; one that names no present
    // adapter leaves an empty list and so no ad of that format.
    readSequence("appOpenSequenceRC", appOpenAdSequence);
    readSequence("bannerSimpleSequenceRC", bannerSimpleAdSequence);
    readSequence("bannerRectSequenceRC", bannerRectAdSequence);
    readSequence("interstitialSequenceRC", interstitialAdSequence);
    readSequence("rewardedSequenceRC", rewardedAdSequence);
  }
  reportMissing();
}

// ---- requests from the adapters ---------------------------------------------------

void AdNetworks::RequestNewAppOpenAd(bool applovin, bool admob) {
  // The flags pick the adapters to ask. With the format or all ads switched off, the request is
  // dropped without a message, as in the requests below that check switches.
  if (!showAllAds || !showAppOpenAds) return;
  if (applovin && applovinHandler) applovinHandler->RequestNewAppOpenAd();
  if (admob && admobHandler) admobHandler->RequestNewAppOpenAd();
}

void AdNetworks::RequestSimpleBannerAd(bool applovin, bool admob) {
  if (!showAllAds || !showBannerSimpleAds) return;
  if (applovin && applovinHandler) applovinHandler->RequestNewBannerSimple();
  if (admob && admobHandler) admobHandler->RequestNewBannerSimple();
}

void AdNetworks::RequestBannerRectAd(bool applovin, bool admob) {
  if (!showAllAds || !showBannerRectAds) return;
  if (applovin && applovinHandler) applovinHandler->RequestNewBannerRect();
  if (admob && admobHandler) admobHandler->RequestNewBannerRect();
}

void AdNetworks::RequestNewInterstitialAd(bool applovin, bool admob) {
  if (!showAllAds || !showInterstitialsAds) return;
  if (applovin && applovinHandler) applovinHandler->RequestNewInterstitial();
  if (admob && admobHandler) admobHandler->RequestNewInterstitial();
}

void AdNetworks::RequestNewStaticInterstitialAd() {
  if (!showAllAds || !showInterstitialsAds) return;
  if (admobHandler) admobHandler->RequestNewInterstitialStatic();
}

void AdNetworks::RequestNewRewardedAd(bool applovin, bool admob) {
  // Checks no switch: rewarded ads go on loading when showAllAds is off, and ShowRewardedAd
  // likewise asks only for initialisation.
  if (applovin && applovinHandler) applovinHandler->RequestNewRewarded();
  if (admob && admobHandler) admobHandler->RequestNewRewarded();
}

void AdNetworks::RewardUser() { OnRewardGiven(engine()).Invoke(); }

// Covers the general switches only; it says nothing about a single placement or about an ad being
// loaded.
bool AdNetworks::CanShowAnyInterstitialAd() const { return showAllAds && showInterstitialsAds && isInitialized; }

void AdNetworks::ShowGDPRConsent() {
  if (applovinHandler) applovinHandler->LoadAndShowCmpFlow();
}
void AdNetworks::ShowMaxDebugger() {
  if (applovinHandler) applovinHandler->ShowDebugger();
}
void AdNetworks::ShowAdmobInspector() {
  if (admobHandler) admobHandler->ShowAdInspector();
}

// ---- app-open ---------------------------------------------------------------------

void AdNetworks::ShowAppOpenAd() {
  if (!showAllAds || !showAppOpenAds) return;
  // The first adapter that shows an ad ends the walk. One that could not is asked to load, so it
  // may be ready next time, and the next in the list gets its turn.
  for (auto& ref : appOpenAdSequence) {
    AdNetwork* a = ref.get();
    if (!a) continue;
    if (a->ShowAppOpenAd()) {
      // A foreground event that follows this ad finds the flag down and starts the wait in place
      // of another ad.
      canShowAppOpenAdIOS = false;
      appopenWaitTimeToEnableAgainIOS = kAppOpenWaitAfterFullScreen;
      return;
    }
    a->RequestNewAppOpenAd();
  }
}

void AdNetworks::OnAppStateChanged(ads_sdk::admob::AppState state) {
  // Events can arrive from OnEnable on, before the lists are ready, so they are ignored until
  // initialisation is done.
  if (!isInitialized || target() == TargetPlatform::AMAZON) return;
  log().Info("AdNetworks App state is: " + std::string(ads_sdk::admob::ToString(state)));
  if (state != ads_sdk::admob::AppState::Foreground) return;
  if (canShowAppOpenAdIOS) {
    ShowAppOpenAd();
  } else if (!isWaitingForAppopenAdFix) {
    // Set before the coroutine starts, so more foreground events during the wait do not start a
    // second one. The event that begins the wait shows no ad, and neither does its end: the next
    // return to the foreground does.
    isWaitingForAppopenAdFix = true;
    StartCoroutine(AppOpenReEnableWait());
  }
}

engine::Routine AdNetworks::AppOpenReEnableWait() {
  // The length is read once, here. A full-screen ad shown during the wait does not stretch it.
  co_await engine::Wait(appopenWaitTimeToEnableAgainIOS);
  canShowAppOpenAdIOS = true;
  isWaitingForAppopenAdFix = false;
}

// ---- banners ------------------------------------------------------------------------

void AdNetworks::ShowBannerSimpleAd(bool show) {
  if (!showAllAds || !showBannerSimpleAds || !isInitialized) return;
  if (!show) {
    // Hiding goes past the sequence to both adapters, so a banner is also taken down when its
    // adapter is no longer listed.
    if (applovinHandler) applovinHandler->HideBannerSimple();
    if (admobHandler) admobHandler->HideBannerSimple();
    return;
  }
  AdNetwork* chosen = nullptr;
  for (auto& ref : bannerSimpleAdSequence) {
    AdNetwork* a = ref.get();
    if (!a) continue;
    // Adapters ahead of the first ready one are asked to load; those after it are left alone.
    if (a->IsBannerSimpleAvailable()) {
      chosen = a;
      break;
    }
    a->RequestNewBannerSimple();
  }
  // With none ready, the first adapter that exists is told to show anyway, so the request is not
  // lost.
  if (!chosen)
    for (auto& ref : bannerSimpleAdSequence)
      if ((chosen = ref.get())) break;
  if (!chosen) return;
  // The others are hidden first, so two banners of this kind are not up together.
  for (auto& ref : bannerSimpleAdSequence)
    if (AdNetwork* a = ref.get(); a && a != chosen) a->HideBannerSimple();
  chosen->ShowBannerSimple();
}

void AdNetworks::ShowBannerRectAd(bool show) {
  if (!showAllAds || !showBannerRectAds || !isInitialized) return;
  if (!show) {
    for (auto& ref : bannerRectAdSequence)
      if (AdNetwork* a = ref.get()) a->HideBannerRect();
    return;
  }
  // Chosen as for the simple banner. With two adapters listed and neither ready, both are asked to
  // load and the first is told to show; if only the second is ready, the first is asked to load
  // and the second shows.
  AdNetwork* chosen = nullptr;
  for (auto& ref : bannerRectAdSequence) {
    AdNetwork* a = ref.get();
    if (!a) continue;
    if (a->IsBannerRectAvailable()) {
      chosen = a;
      break;
    }
    a->RequestNewBannerRect();
  }
  if (!chosen)
    for (auto& ref : bannerRectAdSequence)
      if ((chosen = ref.get())) break;
  if (!chosen) return;
  for (auto& ref : bannerRectAdSequence)
    if (AdNetwork* a = ref.get(); a && a != chosen) a->HideBannerRect();
  chosen->ShowBannerRect();
}

// ---- interstitials --------------------------------------------------------------------

bool AdNetworks::CanShowSituation(const RemoteDynamicAd& placement) const {
  // The placement has its own switch per platform on top of the general ones. Whether an ad is
  // loaded is found out later, slot by slot.
  return showAllAds && showInterstitialsAds && isInitialized && placement.GetEnabled(platform());
}

void AdNetworks::ShowSituation(const RemoteDynamicAd& placement, const AdNetworkList& list, std::string_view logLine,
                               bool countdown) {
  log().Info(logLine);
  // The slots are held as Refs, not raw pointers, because the coroutine may use them seconds later
  // and has to test them again then.
  std::vector<engine::Ref<BaseInterstitialAd>> slots;
  for (BaseInterstitialAd* s : GetInterstitialSequenceFromAdNetworks(placement, list)) slots.emplace_back(s);
  StartCoroutine(ShowInterstitialWithSequences(std::move(slots), countdown));
}

// The seven situations differ in placement, adapter list, log line and countdown. Only idle time
// and gameplay break count down first; both are started by a timer.
void AdNetworks::ShowInterstitialAdMainmenu() {
  if (!CanShowSituation(dynamicAd.mainMenu)) return;
  ShowSituation(dynamicAd.mainMenu, sasMainmenu, "AdNetworks: Showing Interstitial For MainMenu!", false);
}
void AdNetworks::ShowInterstitialAdLevelSelection() {
  if (!CanShowSituation(dynamicAd.levelSelection)) return;
  ShowSituation(dynamicAd.levelSelection, sasLevelSelection, "AdNetworks: Showing Interstitial For LevelSelection!",
                false);
}
void AdNetworks::ShowInterstitialAdPause() {
  if (!CanShowSituation(dynamicAd.pause)) return;
  ShowSituation(dynamicAd.pause, sasPause, "AdNetworks: Showing Interstitial For Pause!", false);
}
void AdNetworks::ShowInterstitialAdLevelEnd() {
  if (!CanShowSituation(dynamicAd.levelCompletion)) return;
  ShowSituation(dynamicAd.levelCompletion, sasLevelEnd, "AdNetworks: Showing Interstitial For LevelEnd!", false);
}
void AdNetworks::ShowInterstitialAdOnDemand() {
  if (!CanShowSituation(dynamicAd.onDemand)) return;
  ShowSituation(dynamicAd.onDemand, sasOnDemand, "AdNetworks: Showing Interstitial For OnDemand!", false);
}
void AdNetworks::ShowInterstitialAdIdleTime() {
  // Cleared before the check, because the counter that calls this is ending even if the ad is
  // refused. A handle left set would make StartIdleTimeCounting refuse from then on.
  idleTimer_ = nullptr;
  if (!CanShowSituation(dynamicAd.idleTime)) return;
  isIdleTimeAdTriggered_ = true;
  ShowSituation(dynamicAd.idleTime, sasIdleTime, "AdNetworks: Showing Interstitial For Idle Time!", true);
}
void AdNetworks::ShowInterstitialAdGameplayBreak() {
  gameplayBreakTimer_ = nullptr;
  if (!CanShowSituation(dynamicAd.gameplayBreak)) return;
  // Records that the break came due and was allowed, not that an ad appeared. The next
  // StartGameplayBreakTimeCounting resets it.
  isGameplayBreakAdTriggered_ = true;
  ShowSituation(dynamicAd.gameplayBreak, sasGameBreak, "AdNetworks: Showing Interstitial For Gameplay Break!", true);
}

std::vector<BaseInterstitialAd*> AdNetworks::GetInterstitialSequenceFromAdNetworks(const RemoteDynamicAd& placement,
                                                                                  const AdNetworkList& list) {
  std::vector<BaseInterstitialAd*> out;
  // The static slot comes from AdMob alone and goes in once, at the front or at the back. With
  // AppLovin and AdMob listed, static first gives static, AppLovin, AdMob; otherwise static comes
  // last.
  BaseInterstitialAd* staticSlot = admobHandler ? admobHandler->GetInterstitialAdStatic() : nullptr;
  bool staticFirst = placement.CanShowStaticAdFirst(platform());
  if (staticFirst && staticSlot) out.push_back(staticSlot);
  for (auto& ref : list)
    if (AdNetwork* a = ref.get())
      if (BaseInterstitialAd* s = a->GetInterstitialAd()) out.push_back(s);
  if (!staticFirst && staticSlot) out.push_back(staticSlot);
  return out;
}

// The list is taken by value so that it lives in the coroutine and stays valid after ShowSituation
// has returned.
engine::Routine AdNetworks::ShowInterstitialWithSequences(std::vector<engine::Ref<BaseInterstitialAd>> slots,
                                                          bool countdown) {
  // Stops at the first ready slot and asks those before it to load. This is done before the
  // countdown so that its seconds also serve as loading time.
  for (auto& ref : slots) {
    BaseInterstitialAd* s = ref.get();
    if (!s) continue;
    if (s->IsAdAvailable()) break;
    s->RequestNewAd();
  }
  if (countdown) co_await ShowAdTimer();
  // Starts again from the front: a slot that was empty before the countdown may be ready by now
  // and keeps its priority. If no slot shows an ad, the routine ends quietly and app-open ads stay
  // as they were.
  for (auto& ref : slots) {
    BaseInterstitialAd* s = ref.get();
    if (s && s->ShowInterstitialAd()) {
      canShowAppOpenAdIOS = false;
      appopenWaitTimeToEnableAgainIOS = kAppOpenWaitAfterFullScreen;
      break;
    }
  }
}

engine::Routine AdNetworks::ShowAdTimer() {
  // Lifted for the countdown only; the order saved in SingletonAwake is put back below, before the
  // canvas is hidden.
  if (adLoadingCanvas) adLoadingCanvas->sortingOrder = kCountdownSortingOrder;
  SetCanvasShown(true);
  engine::SetShown(interstitialLoadingUI, true);
  if (adLoadingTimeText) adLoadingTimeText->SetText("3");
  float left = kCountdownSeconds;
  while (left > 0) {
    co_await engine::NextFrame();
    left -= time().deltaTime();
    // The cast drops the fraction, so 1.9 seconds left reads 1 and anything under a second reads
    // 0. The test keeps a long last frame from showing a negative number.
    if (adLoadingTimeText) adLoadingTimeText->SetText(std::to_string(left > 0 ? static_cast<int>(left) : 0));
  }
  if (adLoadingCanvas) adLoadingCanvas->sortingOrder = canvasSortingOrder;
  if (adLoadingTimeText) adLoadingTimeText->SetText("");
  engine::SetShown(interstitialLoadingUI, false);
  SetCanvasShown(false);
}

// ---- rewarded ------------------------------------------------------------------------------

void AdNetworks::ShowRewardedAd() {
  if (!isInitialized) return;
  // A second tap while the first request is on its way would show two ads.
  if (rewardedFlow_) return;
  // The flow waits out a short delay before it clears this handle, so the assignment here cannot
  // overwrite the cleared value.
  rewardedFlow_ = StartCoroutine(RewardedFlow());
}

engine::Routine AdNetworks::RewardedFlow() {
  engine::SetShown(rewardedLoadingUI, true);
  SetCanvasShown(true);
  if (adInfoText) adInfoText->SetText("Please wait, rewarded ad is being loaded...");
  engine::SetShown(closeButton, false);
  double waited = 0;
  // Asked again on each frame, so the wait ends as soon as one listed adapter has an ad. If one is
  // ready at the start, the loop is skipped and only the short delay remains.
  auto anyAvailable = [this] {
    for (auto& ref : rewardedAdSequence)
      if (AdNetwork* a = ref.get(); a && a->IsRewardedAvailable()) return true;
    return false;
  };
  // Real time: the game may stand still (time scale 0) behind the screen.
  while (!anyAvailable()) {
    co_await engine::NextFrame();
    waited += time().unscaledDeltaTime();
    if (waited > kRewardedCloseButtonAfter && closeButton) closeButton->SetActive(true);
    // The small tolerance absorbs rounding in the summed frame times: a sum just under 3 would
    // otherwise cost one more frame.
    if (waited >= kRewardedGiveUpAfter - 1e-6) break;
  }
  // The loading screen comes down on both outcomes, found or timed out, before an adapter is asked
  // to show.
  engine::SetShown(closeButton, false);
  engine::SetShown(rewardedLoadingUI, false);
  SetCanvasShown(false);
  co_await engine::WaitRealtime(kRewardedShowDelay);
  // Cleared before the adapters are tried, so both exits below leave it empty and a listener of
  // the not-available event can start a new flow at once.
  rewardedFlow_ = nullptr;
  // Walked even after the wait ran out, since ShowRewarded gives the final answer. An adapter that
  // fails is asked to load for the next attempt.
  for (auto& ref : rewardedAdSequence) {
    AdNetwork* a = ref.get();
    if (!a) continue;
    if (a->ShowRewarded()) {
      canShowAppOpenAdIOS = false;
      // A rewarded ad blocks app-open ads for 50 seconds, where the other full-screen ads use 30.
      appopenWaitTimeToEnableAgainIOS = kAppOpenWaitAfterRewarded;
      co_return;
    }
    a->RequestNewRewarded();
  }
  // Reached only when no adapter showed an ad. Listeners are called before the panel opens.
  OnRewardedAdNotAvailable(engine()).Invoke();
  engine::SetShown(noAdAvailablePanel, true);
}

// ---- timers ----------------------------------------------------------------------------------

void AdNetworks::StartIdleTimeCounting() {
  // Reset even when no count starts below.
  isIdleTimeAdTriggered_ = false;
  // A count already running is kept, not restarted, so repeated calls do not push the ad back.
  if (!showAllAds || !dynamicAd.idleTime.GetEnabled(platform()) || idleTimer_) return;
  idleTimer_ = StartCoroutine(IdleTimeCounter(dynamicAd.idleTime.GetTime(platform())));
}

void AdNetworks::StopIdleTimeAdCounting() {
  // Without a running count there is nothing to stop, so the call may be made at any time.
  if (!idleTimer_) return;
  StopCoroutine(idleTimer_);
  idleTimer_ = nullptr;
}

engine::Routine AdNetworks::IdleTimeCounter(float seconds) {
  log().Infof("AdNetworks: Starting Idle Count For = {} seconds", seconds);
  float idle = 0;
  // The total has to pass the limit, not just reach it, so even a limit of 0 lets one frame go by.
  while (idle <= seconds) {
    co_await engine::NextFrame();
    // A finger on the screen is a touch; on the desktop so is any key, stick
    // or mouse input: a player driving with the keyboard is not idle.
    bool touched = input().anyPlayerInput();
    // Input throws away the whole count: with a limit of 30, a touch after 29 seconds means more
    // than 30 further seconds without input.
    if (touched)
      idle = 0;
    else
      idle += time().deltaTime();
  }
  log().Info("AdNetworks: Idle Time Completed");
  // Counting does not resume by itself afterwards; it takes another call of StartIdleTimeCounting.
  ShowInterstitialAdIdleTime();
}

void AdNetworks::StartGameplayBreakTimeCounting() {
  isGameplayBreakAdTriggered_ = false;
  if (!showAllAds || !dynamicAd.gameplayBreak.GetEnabled(platform()) || gameplayBreakTimer_) return;
  // The break timer takes the place of the idle timer, so the two do not run side by side. This
  // comes after the check, so a refused call leaves the idle count running.
  StopIdleTimeAdCounting();
  gameplayBreakTimer_ = StartCoroutine(GameplayBreakCounter(dynamicAd.gameplayBreak.GetTime(platform())));
}

void AdNetworks::StopGameplayBreakTimeAdCounting() {
  if (!gameplayBreakTimer_) return;
  StopCoroutine(gameplayBreakTimer_);
  gameplayBreakTimer_ = nullptr;
  // Goes back to idle counting, but only if a break count was really stopped; the early return
  // above leaves the idle timer untouched.
  StartIdleTimeCounting();
}

engine::Routine AdNetworks::GameplayBreakCounter(float seconds) {
  log().Infof("AdNetworks: Starting GameplayBreak Time Count For = {} seconds", seconds);
  // One plain wait: unlike the idle count, player input does not reset it.
  co_await engine::Wait(seconds);
  log().Info("AdNetworks: GameplayBreak Time Completed");
  ShowInterstitialAdGameplayBreak();
}

}  // namespace TavrenRemoteAds
