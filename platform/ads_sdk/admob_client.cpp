/*
 * Simulates an ad network with timers. A request waits its latency in After, reads its outcome
 * from settings_ when the timer fires, and hands the answer to the caller through Deliver. A
 * banner keeps its own state and is drawn as a strip under its key; a full-screen load gives the
 * caller a new ad object, which comes back through Present to PresentFullScreen to be shown.
 * Loading does not wait for Initialize: the load methods do not look at initialized_.
 */
#include "platform/ads_sdk/admob_client.h"

#include <algorithm>

namespace ads_sdk::admob {

namespace {
// TestUnit builds ids from this prefix and Fills recognises them by it, so the two must keep
// sharing it.
constexpr std::string_view kTestPrefix = "admob-test/";

// Anchors run from 0 to 1, with y growing upwards, so Top has y 1 and Bottom y 0. The standard 320
// by 50 banner becomes 640 by 100.
StripPlacement PlacementOf(Position p, Size s) {
  StripPlacement out;
  // Density-independent size at two reference units a point.
  out.size = {static_cast<float>(s.width * 2), static_cast<float>(s.height * 2)};
  switch (p) {
    case Position::Bottom: out.anchor = {0.5f, 0.f}; break;
    case Position::Top: out.anchor = {0.5f, 1.f}; break;
    case Position::Center: out.anchor = {0.5f, 0.5f}; break;
    case Position::TopLeft: out.anchor = {0.f, 1.f}; break;
    case Position::TopRight: out.anchor = {1.f, 1.f}; break;
    case Position::BottomLeft: out.anchor = {0.f, 0.f}; break;
    case Position::BottomRight: out.anchor = {1.f, 0.f}; break;
  }
  return out;
}
}  // namespace

// Compares against ToString, so the spelling of a name lives in one place. The match is exact and
// case-sensitive, and a new position must be added to this list before it can be parsed.
std::optional<Position> ParsePosition(std::string_view name) {
  for (Position p : {Position::Bottom, Position::Top, Position::Center, Position::TopLeft, Position::TopRight,
                     Position::BottomLeft, Position::BottomRight})
    if (ToString(p) == name) return p;
  return std::nullopt;
}

std::string_view ToString(Position p) {
  switch (p) {
    case Position::Bottom: return "Bottom";
    case Position::Top: return "Top";
    case Position::Center: return "Center";
    case Position::TopLeft: return "TopLeft";
    case Position::TopRight: return "TopRight";
    case Position::BottomLeft: return "BottomLeft";
    case Position::BottomRight: return "BottomRight";
  }
  // Reached by a number cast to Position that names none of its values.
  return "Bottom";
}

std::string_view ToString(Format f) {
  switch (f) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::AppOpen: return "app open";
  }
  return "banner";
}

std::string_view ToString(AppState s) { return s == AppState::Background ? "Background" : "Foreground"; }

std::string StartupReport::Summary() const {
  int ready = 0;
  // The comparison adds 1 or 0. With the default adapters, one Ready and one NotReady, the text is
  // "complete, 2 adapters, 1 ready".
  for (auto& a : adapters) ready += a.state == MediationState::Ready;
  return "complete, " + std::to_string(adapters.size()) + " adapters, " + std::to_string(ready) + " ready";
}

// ---- banner -------------------------------------------------------------

void Banner::Load(const LoadOptions&) {
  if (destroyed_ || !client_) return;
  // shared_from_this needs the banner to be owned by a shared_ptr already, which CreateBanner sees
  // to.
  client_->LoadBanner(shared_from_this());
}

void Banner::Show() {
  if (destroyed_ || !client_) return;
  visible_ = true;
  // Before the load has answered there is nothing to draw, so just the wish is recorded.
  if (loaded_) client_->ShowBannerStrip(*this);
}

void Banner::Hide() {
  if (destroyed_ || !client_) return;
  visible_ = false;
  client_->HideBannerStrip(*this);
}

void Banner::Destroy() {
  if (destroyed_) return;
  // Makes a second Destroy do nothing and tells a load timer still running to drop its answer.
  destroyed_ = true;
  visible_ = loaded_ = false;
  if (client_) client_->RemoveBannerStrip(*this);
}

void Banner::Click() {
  if (destroyed_ || !visible_ || !loaded_ || !client_) return;
  // The posted callback owns a reference, so the banner outlives a caller that lets go of it
  // before delivery.
  auto self = shared_from_this();
  client_->Deliver([self] {
    self->onClicked.Raise();
    self->onOpened.Raise();
  });
}

// ---- full-screen ---------------------------------------------------------

void FullScreenAd::Present(std::function<void(RewardItem)> onEarned) {
  // Without a client nothing happens at all: onShowFailed is not raised, since it is the client
  // that delivers it.
  if (Client* c = client_.get()) {
    c->PresentFullScreen(shared_from_this(), std::move(onEarned));
  }
}

// ---- consent ---------------------------------------------------------------

void ConsentService::RequestInfoUpdate(std::function<void(std::optional<Failure>)> done) {
  Client* c = client_;
  // The service is a member of the client it points to, so `this` and `c` have the same lifetime.
  c->After(c->settings().consentLatency, [this, c, done] {
    std::optional<Failure> f;
    if (!c->settings().consentError.empty()) {
      // An error leaves status_ as it was, so an earlier answer still counts for canRequestAds.
      f = Failure{kErrorInvalidRequest, c->settings().consentError};
    } else if (status_ != ConsentStatus::Obtained) {
      // Not reached once the form has been answered: Obtained survives later updates, even with
      // consentRequired set.
      status_ = c->settings().consentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    c->Deliver([done, f] {
      if (done) done(f);
    });
  });
}

// Acts on the status that RequestInfoUpdate found, so that call must have finished first. From
// Unknown it reports no failure, shows no form and leaves the status Unknown, and canRequestAds
// stays false.
void ConsentService::LoadAndShowFormIfRequired(std::function<void(std::optional<Failure>)> done) {
  Client* c = client_;
  c->After(c->settings().consentLatency, [this, c, done] {
    std::optional<Failure> f;
    if (!c->settings().consentError.empty()) {
      f = Failure{kErrorInvalidRequest, c->settings().consentError};
    } else if (status_ == ConsentStatus::Required) {
      c->Logf("consent form shown and answered");
      status_ = ConsentStatus::Obtained;
    }
    c->Deliver([done, f] {
      if (done) done(f);
    });
  });
}

// ---- client -----------------------------------------------------------------

Client::Client() : SdkRuntime("AdmobClient") { consent_.client_ = this; }

// Both lookups must use the same name, or Existing would not find what Of made.
Client& Client::Of(engine::Engine& e) { return RuntimeOf<Client>(e, "AdmobClient"); }
Client* Client::Existing(engine::Engine& e) { return ExistingRuntime<Client>(e, "AdmobClient"); }

void Client::Initialize(std::function<void(StartupReport)> done) {
  // A late caller gets its report without the start-up delay, built from the adapters as they are
  // set now.
  if (initialized_) {
    StartupReport report{settings_.adapters};
    Deliver([done, report] {
      if (done) done(report);
    });
    return;
  }
  // Queued before the test below, so a call made during start-up shares the running timer and
  // still gets its own answer.
  initWaiters_.push_back(std::move(done));
  if (initializing_) return;
  initializing_ = true;
  if (applicationId_.empty()) log().Warning(libraryName() + ": no application id is configured");
  After(settings_.initLatency, [this] {
    // The flags change before the reports are posted, so a callback already sees initialized() as
    // true.
    initializing_ = false;
    initialized_ = true;
    StartupReport report{settings_.adapters};
    Logf("initialised, " + report.Summary());
    auto waiters = std::move(initWaiters_);
    // A moved-from vector has no guaranteed content; clearing it makes sure no waiter is answered
    // twice.
    initWaiters_.clear();
    for (auto& w : waiters)
      Deliver([w, report] {
        if (w) w(report);
      });
  });
}

// mediumRectangle matters for banners alone: Banner with true gives "admob-test/medium-rectangle",
// while Rewarded gives "admob-test/rewarded" either way.
std::string Client::TestUnit(Format f, bool mediumRectangle) {
  switch (f) {
    case Format::Banner: return std::string(kTestPrefix) + (mediumRectangle ? "medium-rectangle" : "banner");
    case Format::Interstitial: return std::string(kTestPrefix) + "interstitial";
    case Format::Rewarded: return std::string(kTestPrefix) + "rewarded";
    case Format::AppOpen: return std::string(kTestPrefix) + "app-open";
  }
  return std::string(kTestPrefix);
}

// Requests are recorded when made, whatever their outcome, and formats are not told apart: a unit
// loaded once and then refused once counts 2.
int Client::LoadRequestsFor(std::string_view unitId) const {
  return static_cast<int>(std::count_if(loadRequests_.begin(), loadRequests_.end(),
                                        [&](const LoadRequest& r) { return r.unitId == unitId; }));
}

const FormatSettings& Client::FormatOf(Format f) const {
  switch (f) {
    case Format::Banner: return settings_.banner;
    case Format::Interstitial: return settings_.interstitial;
    case Format::Rewarded: return settings_.rewarded;
    case Format::AppOpen: return settings_.appOpen;
  }
  return settings_.banner;
}

// The first rule that applies wins: test ids, then the unit's own entry, then the format. With
// fillByUnit holding false for a unit, its banner fails even though banner.fill is true. An empty
// id has no rule here, so callers test for it first.
bool Client::Fills(Format f, const std::string& unitId) const {
  if (unitId.starts_with(kTestPrefix)) return true;
  auto it = settings_.fillByUnit.find(unitId);
  if (it != settings_.fillByUnit.end()) return it->second;
  return FormatOf(f).fill;
}

std::shared_ptr<Banner> Client::CreateBanner(std::string unitId, Size size, Position position) {
  auto b = std::make_shared<Banner>();
  b->client_ = this;
  b->unitId_ = std::move(unitId);
  b->size_ = size;
  b->position_ = position;
  // A running number rather than the unit id, so two banners of one unit get separate strips, such
  // as AdmobBanner1 and AdmobBanner2.
  b->stripKey_ = "AdmobBanner" + std::to_string(nextBanner_++);
  return b;
}

void Client::LoadBanner(const std::shared_ptr<Banner>& b) {
  loadRequests_.push_back({Format::Banner, b->unitId_, now()});
  b->loading_ = true;
  b->loaded_ = false;
  b->paidThisLoad_ = false;
  // Each load takes the next number. If a second load starts while the first waits, the first
  // timer holds 1, finds 2 and returns without raising anything.
  uint64_t gen = ++b->generation_;
  After(settings_.banner.loadLatency, [this, b, gen] {
    // Destroy does not advance the generation, so it needs its own test.
    if (b->destroyed_ || gen != b->generation_) return;
    b->loading_ = false;
    if (b->unitId_.empty() || !Fills(Format::Banner, b->unitId_)) {
      Failure f = b->unitId_.empty() ? Failure{kErrorInvalidRequest, "Invalid ad unit id."} : Failure{kErrorNoFill, "No fill."};
      Deliver([b, f] { b->onLoadFailed.Raise(f); });
      return;
    }
    // A loaded banner appears at once, as the network's view does.
    b->loaded_ = true;
    // Overrides a Hide made while the load was pending. Both flags are set before the strip is
    // drawn, because Click depends on them.
    b->visible_ = true;
    ShowBannerStrip(*b);
    Deliver([b] { b->onLoaded.Raise(); });
  });
}

void Client::ShowBannerStrip(Banner& b) {
  ShowStrip(b.stripKey_, "Ad: " + std::string(b.size_ == Size::MediumRectangle() ? "AdMob rectangle" : "AdMob banner"),
            PlacementOf(b.position_, b.size_));
  // One payment per load: hiding and showing again earns nothing more until LoadBanner clears the
  // flag. The default 200 micros are 0.0002 of the currency unit.
  if (!b.paidThisLoad_) {
    b.paidThisLoad_ = true;
    Revenue r{settings_.banner.revenueMicros, settings_.currency};
    auto self = b.shared_from_this();
    Deliver([self, r] { self->onPaid.Raise(r); });
  }
}

void Client::HideBannerStrip(Banner& b) { HideStrip(b.stripKey_); }
void Client::RemoveBannerStrip(Banner& b) { RemoveStrip(b.stripKey_); }

// Shared by the three public loads below. The callback gets either an ad or a failure, never both.
// The client stores no pointer to the ad, so it is the caller's to keep, and several loads of one
// unit each give their own ad.
template <class Ad>
void Client::LoadFullScreen(Format f, std::string unitId, LoadCallback<Ad> done) {
  loadRequests_.push_back({f, unitId, now()});
  After(FormatOf(f).loadLatency, [this, f, unitId, done] {
    if (unitId.empty() || !Fills(f, unitId)) {
      Failure failure = unitId.empty() ? Failure{kErrorInvalidRequest, "Invalid ad unit id."} : Failure{kErrorNoFill, "No fill."};
      Deliver([done, failure] {
        if (done) done(nullptr, failure);
      });
      return;
    }
    auto ad = std::make_shared<Ad>();
    ad->client_ = this;
    ad->unitId_ = unitId;
    ad->format_ = f;
    Deliver([done, ad] {
      if (done) done(ad, std::nullopt);
    });
  });
}

void Client::LoadInterstitial(std::string unitId, const LoadOptions&, LoadCallback<Interstitial> done) {
  LoadFullScreen<Interstitial>(Format::Interstitial, std::move(unitId), std::move(done));
}
void Client::LoadRewarded(std::string unitId, const LoadOptions&, LoadCallback<Rewarded> done) {
  LoadFullScreen<Rewarded>(Format::Rewarded, std::move(unitId), std::move(done));
}
void Client::LoadAppOpen(std::string unitId, const LoadOptions&, LoadCallback<AppOpen> done) {
  LoadFullScreen<AppOpen>(Format::AppOpen, std::move(unitId), std::move(done));
}

void Client::PresentFullScreen(const std::shared_ptr<FullScreenAd>& ad, std::function<void(RewardItem)> onEarned) {
  // Holds the ad by value, so it stays alive until the failure has been delivered.
  auto fail = [this, ad](int code, std::string message) {
    Deliver([ad, code, message] { ad->onShowFailed.Raise(Failure{code, message}); });
  };
  if (!ad->CanShow()) return fail(kErrorNotReady, "The ad was already shown or destroyed.");
  const FormatSettings& fs = FormatOf(ad->format_);
  if (fs.failToShow) {
    // A failed presentation uses the ad up; showing it again answers kErrorNotReady.
    ad->shown_ = true;
    return fail(kErrorInvalidRequest, "The ad could not be presented.");
  }
  // Tested before shown_ is set, so an ad refused here can still be shown once the screen is free.
  if (fullScreenShowing()) return fail(kErrorAlreadyShowing, "Another full-screen ad is on screen.");
  ad->shown_ = true;
  FullScreenShow show;
  show.title = "AdMob " + std::string(ToString(ad->format_)) + " ad";
  show.length = fs.length;
  // An explicit setting wins; without one, a headless run closes the ad itself, as no player is
  // there to do it.
  show.autoClose = settings_.autoClose.value_or(application().isHeadless());
  // Copied now, so a change of settings during the ad does not alter what it pays; the reward
  // below is treated the same way.
  Revenue revenue{fs.revenueMicros, settings_.currency};
  show.onOpened = [this, ad, revenue] {
    Deliver([ad, revenue] {
      ad->onOpened.Raise();
      ad->onImpression.Raise();
      ad->onPaid.Raise(revenue);
    });
  };
  RewardItem reward = settings_.reward;
  show.onCompleted = [this, onEarned, reward] {
    // Interstitial and app-open ads pass an empty function and so post no reward.
    if (onEarned) Deliver([onEarned, reward] { onEarned(reward); });
  };
  show.onClosed = [this, ad] { Deliver([ad] { ad->onClosed.Raise(); }); };
  BeginFullScreen(std::move(show));
}

void Client::OnAppStateChanged(bool background) {
  AppState s = background ? AppState::Background : AppState::Foreground;
  Deliver([this, s] { appStateChanged.Raise(s); });
}

void Client::OpenAdInspector(std::function<void(std::optional<Failure>)> closed) {
  inspectorOpen_ = true;
  Logf("ad inspector opened");
  After(settings_.inspectorSeconds, [this, closed] {
    inspectorOpen_ = false;
    Logf("ad inspector closed");
    std::optional<Failure> f;
    // Read when the inspector closes, so an error set while it is open is still reported.
    if (!settings_.inspectorError.empty()) f = Failure{kErrorInvalidRequest, settings_.inspectorError};
    Deliver([closed, f] {
      if (closed) closed(f);
    });
  });
}

}  // namespace ads_sdk::admob
