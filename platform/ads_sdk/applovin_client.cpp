/*
 * Simulates an ad network whose ads are addressed by format and unit id instead of being held as
 * objects. Banner state sits in banners_ and full-screen state in full_, both under the key from
 * KeyOf, and results are raised on the event lists of the format. Creating a banner also loads it;
 * a full-screen ad must be loaded, become ready and then be shown, and showing it uses it up.
 * Timers set with After read settings_ when they fire, and Deliver posts the events. Loading does
 * not check whether the SDK has started.
 */
#include "platform/ads_sdk/applovin_client.h"

#include <algorithm>

namespace ads_sdk::applovin {

namespace {
// ParseAnchor searches this list, so an anchor left out of it cannot be parsed even if ToString
// knows its name.
constexpr BannerAnchor kAnchors[] = {BannerAnchor::TopLeft,    BannerAnchor::TopCenter,   BannerAnchor::TopRight,
                                     BannerAnchor::Centered,   BannerAnchor::CenterLeft,  BannerAnchor::CenterRight,
                                     BannerAnchor::BottomLeft, BannerAnchor::BottomCenter, BannerAnchor::BottomRight};

// x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top: TopRight is
// {1, 1}.
engine::Vector2 AnchorPoint(BannerAnchor a) {
  switch (a) {
    case BannerAnchor::TopLeft: return {0.f, 1.f};
    case BannerAnchor::TopCenter: return {0.5f, 1.f};
    case BannerAnchor::TopRight: return {1.f, 1.f};
    case BannerAnchor::Centered: return {0.5f, 0.5f};
    case BannerAnchor::CenterLeft: return {0.f, 0.5f};
    case BannerAnchor::CenterRight: return {1.f, 0.5f};
    case BannerAnchor::BottomLeft: return {0.f, 0.f};
    case BannerAnchor::BottomCenter: return {0.5f, 0.f};
    case BannerAnchor::BottomRight: return {1.f, 0.f};
  }
  // The same point as BottomCenter, which is also the name ToString falls back to for an unknown
  // value.
  return {0.5f, 0.f};
}
}  // namespace

std::optional<BannerAnchor> ParseAnchor(std::string_view name) {
  for (BannerAnchor a : kAnchors)
    if (ToString(a) == name) return a;
  return std::nullopt;
}

std::string_view ToString(BannerAnchor a) {
  switch (a) {
    case BannerAnchor::TopLeft: return "TopLeft";
    case BannerAnchor::TopCenter: return "TopCenter";
    case BannerAnchor::TopRight: return "TopRight";
    case BannerAnchor::Centered: return "Centered";
    case BannerAnchor::CenterLeft: return "CenterLeft";
    case BannerAnchor::CenterRight: return "CenterRight";
    case BannerAnchor::BottomLeft: return "BottomLeft";
    case BannerAnchor::BottomCenter: return "BottomCenter";
    case BannerAnchor::BottomRight: return "BottomRight";
  }
  return "BottomCenter";
}

std::string_view ToString(Geography g) {
  switch (g) {
    case Geography::Unknown: return "Unknown";
    case Geography::Regulated: return "Regulated";
    case Geography::Unregulated: return "Unregulated";
  }
  return "Unknown";
}

void ConsentFlow::ShowForExistingUser(std::function<void(std::optional<Issue>)> done) {
  Client* c = client_;
  // Counts the flows asked for, including one that goes on to end in an error.
  ++shown_;
  c->Logf("consent flow shown to an existing user");
  c->After(c->settings().cmpLatency, [c, done] {
    std::optional<Issue> issue;
    // Read when the timer fires, so an error set during the wait counts. With no error the
    // callback gets an empty optional.
    if (!c->settings().cmpError.empty()) issue = Issue{-1, c->settings().cmpError};
    c->Deliver([done, issue] {
      if (done) done(issue);
    });
  });
}

// ConsentFlow uses this pointer without testing it, so it must be set before a flow can be shown.
Client::Client() : SdkRuntime("ApplovinClient") { consent_.client_ = this; }

// Of and Existing must pass the same name to find the same client.
Client& Client::Of(engine::Engine& e) { return RuntimeOf<Client>(e, "ApplovinClient"); }
Client* Client::Existing(engine::Engine& e) { return ExistingRuntime<Client>(e, "ApplovinClient"); }

void Client::StartSdk() {
  // A call during start-up is dropped, and the one onSdkStarted event answers both. Once the timer
  // has fired a new call runs the whole start again, so a start that failed can be repeated.
  if (starting_) return;
  starting_ = true;
  After(settings_.initLatency, [this] {
    starting_ = false;
    bool ok = settings_.initSucceeds;
    // Tested when the timer fires, so a key set during the latency is still in time. Without a key
    // the start fails even if initSucceeds is true.
    if (sdkKey_.empty()) {
      // Repeated starts without a key log this error once.
      if (!keyWarned_) log().Error(libraryName() + ": no SDK key is configured; the SDK cannot start");
      keyWarned_ = true;
      ok = false;
    }
    started_ = ok;
    Logf(ok ? "SDK started" : "SDK failed to start");
    Configuration config{ok, settings_.geography};
    // Raised after a failed start as well; listeners must look at the flag in the configuration.
    Deliver([this, config] { onSdkStarted.Raise(config); });
  });
}

// Posted events keep the returned reference, not a copy, so the list must still exist when they
// are delivered.
FormatEvents& Client::EventsOf(Kind k) {
  switch (k) {
    case Kind::Banner: return banners;
    case Kind::MediumRect: return mediumRects;
    case Kind::Interstitial: return interstitials;
    case Kind::Rewarded: return rewardeds;
    case Kind::AppOpen: return appOpens;
  }
  return banners;
}

const FormatSettings& Client::SettingsOf(Kind k) const {
  switch (k) {
    case Kind::Banner: return settings_.banner;
    case Kind::MediumRect: return settings_.mediumRect;
    case Kind::Interstitial: return settings_.interstitial;
    case Kind::Rewarded: return settings_.rewarded;
    case Kind::AppOpen: return settings_.appOpen;
  }
  return settings_.banner;
}

// These names are part of the state keys and also appear in the request record, the ad details and
// the full-screen title, so changing one shows in all of them.
const char* Client::FormatName(Kind k) {
  switch (k) {
    case Kind::Banner: return "BANNER";
    case Kind::MediumRect: return "MREC";
    case Kind::Interstitial: return "INTER";
    case Kind::Rewarded: return "REWARDED";
    case Kind::AppOpen: return "APPOPEN";
  }
  return "BANNER";
}

// The format keeps one unit id apart in different uses: unit "u" is "BANNER|u" as a banner and
// "MREC|u" as a rectangle.
std::string Client::KeyOf(Kind k, const std::string& unitId) const { return std::string(FormatName(k)) + "|" + unitId; }

bool Client::Fills(Kind k, const std::string& unitId) const {
  auto it = settings_.fillByUnit.find(unitId);
  // A unit's entry overrides the format in both directions, and holds for whichever format the
  // unit is used with.
  if (it != settings_.fillByUnit.end()) return it->second;
  return SettingsOf(k).fill;
}

AdDetails Client::DetailsFor(Kind k, const std::string& unitId) const {
  return AdDetails{unitId, FormatName(k), settings_.network, "", SettingsOf(k).revenue};
}

// Counts across formats. A full-screen load ignored because one is already running is not recorded
// and so not counted.
int Client::LoadRequestsFor(std::string_view unitId) const {
  return static_cast<int>(std::count_if(loadRequests_.begin(), loadRequests_.end(),
                                        [&](const LoadRequest& r) { return r.unitId == unitId; }));
}

// ---- banners ------------------------------------------------------------------

void Client::MakeBannerOf(Kind k, const std::string& unitId, BannerAnchor anchor) {
  std::string key = KeyOf(k, unitId);
  // Creates the entry or reuses the one there. Reuse resets the load and visibility but keeps the
  // background colour.
  BannerState& b = banners_[key];
  RemoveStrip(key);
  b.kind = k;
  b.anchor = anchor;
  b.loaded = false;
  // A new banner appears by itself once loaded, unless it is hidden during the wait.
  b.visible = true;
  // Creating the same unit again while its entry exists outdates the earlier timer, so just the
  // latest load answers.
  uint64_t gen = ++b.generation;
  loadRequests_.push_back({FormatName(k), unitId, now()});
  After(SettingsOf(k).loadLatency, [this, k, unitId, key, gen] {
    // Looked up again because Drop may have erased the entry during the wait; a reference kept
    // from before would then dangle.
    auto it = banners_.find(key);
    if (it == banners_.end() || it->second.generation != gen) return;
    FormatEvents& ev = EventsOf(k);
    if (unitId.empty() || !Fills(k, unitId)) {
      Issue issue = unitId.empty() ? Issue{kIssueInvalidUnit, "Invalid ad unit id"} : Issue{kIssueNoFill, "No fill"};
      // The entry stays after a failure with loaded false, so a later show records the wish but
      // draws nothing.
      Deliver([&ev, unitId, issue] { ev.loadFailed.Raise(unitId, issue); });
      return;
    }
    // Must come before SetVisible, which draws loaded banners only.
    it->second.loaded = true;
    AdDetails d = DetailsFor(k, unitId);
    if (it->second.visible) {
      SetVisible(k, unitId, true);
    }
    Deliver([&ev, unitId, d] { ev.loaded.Raise(unitId, d); });
  });
}

void Client::SetVisible(Kind k, const std::string& unitId, bool visible) {
  std::string key = KeyOf(k, unitId);
  auto it = banners_.find(key);
  if (it == banners_.end()) return;
  // Taken before the flag changes, to tell a real appearance from a repeated show. Show while on
  // screen pays nothing; hide and then show pays again.
  bool was = it->second.visible && it->second.loaded && StripVisible(key);
  // Stored even when the load is pending; the load timer reads it to decide whether to draw.
  it->second.visible = visible;
  if (visible && it->second.loaded) {
    StripPlacement p;
    p.anchor = AnchorPoint(it->second.anchor);
    p.size = k == Kind::MediumRect ? engine::Vector2{600, 500} : engine::Vector2{640, 100};
    ShowStrip(key, k == Kind::MediumRect ? "Ad: AppLovin rectangle" : "Ad: AppLovin banner", p);
    if (!was) {
      AdDetails d = DetailsFor(k, unitId);
      FormatEvents& ev = EventsOf(k);
      Deliver([&ev, unitId, d] { ev.revenuePaid.Raise(unitId, d); });
    }
  } else {
    // Also reached by a show that comes before the load has finished.
    HideStrip(key);
  }
}

// Erasing the entry is what silences a pending load: its timer finds no key and raises no event. A
// unit that was never created is simply not found.
void Client::Drop(Kind k, const std::string& unitId) {
  std::string key = KeyOf(k, unitId);
  banners_.erase(key);
  RemoveStrip(key);
}

void Client::CreateBanner(const std::string& unitId, BannerAnchor anchor) { MakeBannerOf(Kind::Banner, unitId, anchor); }
void Client::SetBannerBackground(const std::string& unitId, engine::Color color) {
  auto it = banners_.find(KeyOf(Kind::Banner, unitId));
  // The colour needs an existing banner; set before CreateBanner, it is lost.
  if (it != banners_.end()) it->second.background = color;
}
void Client::ShowBanner(const std::string& unitId) { SetVisible(Kind::Banner, unitId, true); }
void Client::HideBanner(const std::string& unitId) { SetVisible(Kind::Banner, unitId, false); }
void Client::DestroyBanner(const std::string& unitId) { Drop(Kind::Banner, unitId); }
void Client::CreateMediumRect(const std::string& unitId, BannerAnchor anchor) {
  MakeBannerOf(Kind::MediumRect, unitId, anchor);
}
void Client::ShowMediumRect(const std::string& unitId) { SetVisible(Kind::MediumRect, unitId, true); }
void Client::HideMediumRect(const std::string& unitId) { SetVisible(Kind::MediumRect, unitId, false); }
void Client::DestroyMediumRect(const std::string& unitId) { Drop(Kind::MediumRect, unitId); }

// Asks the strips themselves, so a banner that is wanted but still loading counts as not visible.
// Either format of the unit is enough.
bool Client::BannerVisible(const std::string& unitId) const {
  return StripVisible(KeyOf(Kind::Banner, unitId)) || StripVisible(KeyOf(Kind::MediumRect, unitId));
}

std::optional<engine::Color> Client::BannerBackground(const std::string& unitId) const {
  auto it = banners_.find(KeyOf(Kind::Banner, unitId));
  if (it == banners_.end()) return std::nullopt;
  return it->second.background;
}

// ---- full-screen ads ---------------------------------------------------------

void Client::LoadFull(Kind k, const std::string& unitId) {
  std::string key = KeyOf(k, unitId);
  FullState& s = full_[key];
  // The ignored call gets no event of its own; the running load's event serves both.
  if (s.loading) return;  // one load per unit at a time
  s.loading = true;
  loadRequests_.push_back({FormatName(k), unitId, now()});
  After(SettingsOf(k).loadLatency, [this, k, unitId, key] {
    FullState& st = full_[key];
    st.loading = false;
    FormatEvents& ev = EventsOf(k);
    if (unitId.empty() || !Fills(k, unitId)) {
      // ready is left alone during the wait, so an ad loaded earlier can still be shown then. The
      // new outcome replaces it: no fill makes the unit not ready.
      st.ready = false;
      Issue issue = unitId.empty() ? Issue{kIssueInvalidUnit, "Invalid ad unit id"} : Issue{kIssueNoFill, "No fill"};
      Deliver([&ev, unitId, issue] { ev.loadFailed.Raise(unitId, issue); });
      return;
    }
    st.ready = true;
    AdDetails d = DetailsFor(k, unitId);
    Deliver([&ev, unitId, d] { ev.loaded.Raise(unitId, d); });
  });
}

bool Client::Ready(Kind k, const std::string& unitId) const {
  // Uses find because the method is const and asking about an unknown unit must not create an
  // entry.
  auto it = full_.find(KeyOf(k, unitId));
  return it != full_.end() && it->second.ready;
}

void Client::ShowFull(Kind k, const std::string& unitId) {
  FormatEvents& ev = EventsOf(k);
  AdDetails d = DetailsFor(k, unitId);
  // Captures by reference, which is fine because it runs before ShowFull returns; the posted event
  // takes copies of the unit, issue and details.
  auto fail = [&](int code, std::string message) {
    Issue issue{code, std::move(message)};
    Deliver([&ev, unitId, issue, d] { ev.displayFailed.Raise(unitId, issue, d); });
  };
  if (!Ready(k, unitId)) return fail(kIssueNotReady, "Ad not ready");
  // Ready has just found this key, so the lookup does not insert anything.
  FullState& st = full_[KeyOf(k, unitId)];
  const FormatSettings& fs = SettingsOf(k);
  if (fs.failToShow) {
    // A failed display uses the ad up, and the unit must be loaded again.
    st.ready = false;
    return fail(kIssueDisplay, "The ad failed to display");
  }
  // Comes before ready is cleared, so the refused ad stays ready and can be shown after the
  // current one closes.
  if (fullScreenShowing()) return fail(kIssueAlreadyShowing, "Another ad is already showing");
  // Cleared as the show begins, not when it ends, so the next ad can be loaded while this one
  // plays.
  st.ready = false;
  FullScreenShow show;
  show.title = std::string("AppLovin ") + FormatName(k) + " ad";
  show.length = fs.length;
  // Without an explicit setting, the ad closes itself in a headless run and waits for the player
  // otherwise.
  show.autoClose = settings_.autoClose.value_or(application().isHeadless());
  show.onOpened = [this, &ev, unitId, d] {
    Deliver([&ev, unitId, d] {
      ev.displayed.Raise(unitId, d);
      // Revenue is reported on opening, so it does not depend on the ad being watched to its end.
      ev.revenuePaid.Raise(unitId, d);
    });
  };
  // Other formats leave onCompleted unset. The reward is copied here, so changing the setting
  // during the ad does not change what is granted.
  if (k == Kind::Rewarded) {
    Reward r = settings_.reward;
    show.onCompleted = [this, &ev, unitId, d, r] { Deliver([&ev, unitId, d, r] { ev.rewardReceived.Raise(unitId, r, d); }); };
  }
  show.onClosed = [this, &ev, unitId, d] { Deliver([&ev, unitId, d] { ev.hidden.Raise(unitId, d); }); };
  BeginFullScreen(std::move(show));
}

// The calls below just fix the format. Readiness is kept per format, so a unit loaded as an
// interstitial is not ready as a rewarded ad.
void Client::LoadInterstitial(const std::string& unitId) { LoadFull(Kind::Interstitial, unitId); }
bool Client::InterstitialReady(const std::string& unitId) const { return Ready(Kind::Interstitial, unitId); }
void Client::ShowInterstitial(const std::string& unitId) { ShowFull(Kind::Interstitial, unitId); }
void Client::LoadRewarded(const std::string& unitId) { LoadFull(Kind::Rewarded, unitId); }
bool Client::RewardedReady(const std::string& unitId) const { return Ready(Kind::Rewarded, unitId); }
void Client::ShowRewarded(const std::string& unitId) { ShowFull(Kind::Rewarded, unitId); }
void Client::LoadAppOpen(const std::string& unitId) { LoadFull(Kind::AppOpen, unitId); }
bool Client::AppOpenReady(const std::string& unitId) const { return Ready(Kind::AppOpen, unitId); }
void Client::ShowAppOpen(const std::string& unitId) { ShowFull(Kind::AppOpen, unitId); }

// Closing raises no event; callers can follow it through debuggerOpen_ and the log alone.
void Client::OpenMediationDebugger() {
  debuggerOpen_ = true;
  Logf("mediation debugger opened");
  After(settings_.debuggerSeconds, [this] {
    debuggerOpen_ = false;
    Logf("mediation debugger closed");
  });
}

}  // namespace ads_sdk::applovin
