// The two simulated advertising client libraries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/ads_sdk/admob_client.h"
#include "platform/ads_sdk/applovin_client.h"

namespace {

namespace admob = ads_sdk::admob;
namespace applovin = ads_sdk::applovin;

// Exercises two simulated ad clients against an engine whose clock moves only when a test ticks
// it. A test fetches its client with Client::Of, adjusts settings, registers callbacks, starts a
// load or a show and ticks past the expected delay before checking. Callbacks can arrive off the
// main thread, so apart from the first test, which also records the worker's thread id directly,
// they only queue work through RunOnMainThread. That queued work writes the locals the assertions
// read, so results appear after a tick and not straight after the call.
class PauseRecorder : public engine::Behaviour {
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class AdsSdkTest : public ::testing::Test {
 protected:
  engine::Engine e;
  // Taken on the thread that constructs the fixture, which also runs the test body and ticks the
  // engine.
  std::thread::id mainThread = std::this_thread::get_id();
  void Tick(double s) { e.RunFor(s); }
  PauseRecorder* Recorder() {
    return e.scenes().persistentScene().CreateObject("Recorder")->AddComponent<PauseRecorder>();
  }
};

TEST_F(AdsSdkTest, CallbacksComeOnTheWorkerAndTheExecutorRunsThemOnMain) {
  auto& client = admob::Client::Of(e);
  std::optional<std::thread::id> callbackThread, executorThread;
  std::vector<admob::MediationAdapter> adapters;
  client.Initialize([&](admob::StartupReport r) {
    callbackThread = std::this_thread::get_id();
    // The report is copied into the queued closure because the callback's parameter may be gone by
    // the time the main thread runs it.
    client.RunOnMainThread([&, r] {
      executorThread = std::this_thread::get_id();
      adapters = r.adapters;
    });
  });
  EXPECT_TRUE(client.initializing());
  // Startup ends between 0.25 s and 0.35 s of simulated time: no answer after this tick, an answer
  // after the next 0.1 s.
  Tick(0.25);
  EXPECT_FALSE(callbackThread.has_value());
  Tick(0.1);
  ASSERT_TRUE(callbackThread.has_value());
  EXPECT_NE(*callbackThread, mainThread);
  EXPECT_EQ(*callbackThread, client.callbackThreadId());
  ASSERT_TRUE(executorThread.has_value());
  EXPECT_EQ(*executorThread, mainThread);
  ASSERT_EQ(adapters.size(), 2u);
  // One adapter that is not ready does not stop the client from counting as initialized.
  EXPECT_EQ(adapters[1].state, admob::MediationState::NotReady);
  EXPECT_TRUE(client.initialized());
}

struct LoadCase {
  std::string unit;
  bool fill;
  // No value means that an ad is expected; otherwise this is the code the failure must carry.
  std::optional<int> error;
};

class AdmobLoadTest : public AdsSdkTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdmobLoadTest, InterstitialAnswersAfterItsLatency) {
  auto& client = admob::Client::Of(e);
  // Set before the load so that the two ticks can bracket it: 0.95 s is too early, 1.05 s is past
  // the latency of 1.0 s.
  client.settings().interstitial.loadLatency = 1.0;
  client.settings().interstitial.fill = GetParam().fill;
  bool answered = false;
  std::shared_ptr<admob::Interstitial> ad;
  std::optional<admob::Failure> failure;
  client.LoadInterstitial(GetParam().unit, {}, [&](std::shared_ptr<admob::Interstitial> a, std::optional<admob::Failure> f) {
    // Copying the shared pointer keeps the ad alive until the main thread takes it over.
    client.RunOnMainThread([&, a, f] {
      answered = true;
      ad = a;
      failure = f;
    });
  });
  Tick(0.95);
  EXPECT_FALSE(answered);
  Tick(0.1);
  ASSERT_TRUE(answered);
  if (GetParam().error) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, *GetParam().error);
    EXPECT_EQ(ad, nullptr);
  } else {
    EXPECT_FALSE(failure.has_value());
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->CanShow());
  }
}

// Matched to the cases below by index, so both lists need the same order and length. GoogleTest
// wants unique names made of letters, digits and underscores.
constexpr const char* kLoadNames[] = {"Filled", "NoFill", "NoUnitId", "TestUnitFillsAnyway"};
INSTANTIATE_TEST_SUITE_P(Outcomes, AdmobLoadTest,
                         ::testing::Values(LoadCase{"unit-a", true, std::nullopt},
                                           LoadCase{"unit-a", false, admob::kErrorNoFill},
                                           LoadCase{"", true, admob::kErrorInvalidRequest},
                                           LoadCase{"admob-test/interstitial", false, std::nullopt}),
                         [](const auto& info) {
                           // The test unit always fills, whatever the fill setting says.
                           return std::string(kLoadNames[info.index]);
                         });


// Time since Show is 0.1 s at the first check, 2.1 s at the second and 5.3 s at the last. The ad
// is over by then and closes without a click.
TEST_F(AdsSdkTest, ShownAdTakesTheAppToTheBackgroundForItsLength) {
  auto& client = admob::Client::Of(e);
  PauseRecorder* pauses = Recorder();
  std::vector<std::string> events;
  std::vector<admob::AppState> states;
  client.appStateChanged.Add([&](admob::AppState s) { client.RunOnMainThread([&, s] { states.push_back(s); }); });
  std::shared_ptr<admob::Rewarded> ad;
  client.LoadRewarded("unit-r", {}, [&](std::shared_ptr<admob::Rewarded> a, std::optional<admob::Failure>) {
    client.RunOnMainThread([&, a] { ad = a; });
  });
  Tick(0.6);
  ASSERT_NE(ad, nullptr);
  // Builds a handler for events without arguments. The name is copied at each level, since record
  // has returned before the handler fires and the handler may have returned before the queued
  // closure runs.
  auto record = [&](std::string name) { return [&, name] { client.RunOnMainThread([&, name] { events.push_back(name); }); }; };
  ad->onOpened.Add(record("opened"));
  ad->onImpression.Add(record("impression"));
  ad->onClosed.Add(record("closed"));
  // Revenue is in micros, millionths of a currency unit: 25000 is 0.025 USD.
  ad->onPaid.Add([&](admob::Revenue r) {
    client.RunOnMainThread([&, r] { events.push_back("paid " + std::to_string(r.micros) + " " + r.currency); });
  });
  ad->Show([&](admob::RewardItem item) {
    client.RunOnMainThread([&, item] { events.push_back("reward " + item.type); });
  });
  EXPECT_FALSE(ad->CanShow());
  engine::SceneObject* overlay = client.overlayObject();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_GT(overlay->GetComponent<engine::Canvas>()->sortingOrder, 30000);
  Tick(0.1);
  EXPECT_EQ(pauses->pauses, (std::vector<bool>{true}));
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 25000 USD"}));
  Tick(2.0);
  // The text fits a 5 s ad with the remainder rounded up: 5 - 2.1 = 2.9, shown as 3.
  EXPECT_EQ(client.fullScreenCountdown()->text(), "3");
  EXPECT_FALSE(client.fullScreenCloseButton()->gameObject()->activeSelf());
  Tick(3.2);
  EXPECT_FALSE(client.fullScreenShowing());
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(pauses->pauses, (std::vector<bool>{true, false}));
  // The reward comes before the close, so a listener for closed can already know whether one was
  // earned.
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 25000 USD", "reward coins", "closed"}));
  EXPECT_EQ(states, (std::vector<admob::AppState>{admob::AppState::Background, admob::AppState::Foreground}));
}

TEST_F(AdsSdkTest, InTheWindowTheAdWaitsForThePlayersClose) {
  auto& client = applovin::Client::Of(e);
  client.settings().autoClose = false;
  client.SetSdkKey("k");
  int hidden = 0, rewards = 0;
  client.rewardeds.hidden.Add([&](std::string, applovin::AdDetails) { client.RunOnMainThread([&] { ++hidden; }); });
  client.rewardeds.rewardReceived.Add(
      [&](std::string, applovin::Reward, applovin::AdDetails) { client.RunOnMainThread([&] { ++rewards; }); });
  client.LoadRewarded("r");
  Tick(0.6);
  ASSERT_TRUE(client.RewardedReady("r"));
  client.ShowRewarded("r");
  EXPECT_FALSE(client.RewardedReady("r"));
  Tick(1.0);
  EXPECT_FALSE(client.fullScreenCloseButton()->Click());  // not before the end
  Tick(4.5);
  // 5.5 s after Show the reward has been counted while the ad is still on screen: it hangs on
  // watching to the end, not on closing.
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(client.fullScreenShowing());
  EXPECT_TRUE(client.fullScreenCloseButton()->Click());
  // The hidden callback queues its work for the main thread, so it needs this tick to be counted.
  Tick(0.1);
  EXPECT_FALSE(client.fullScreenShowing());
  EXPECT_EQ(hidden, 1);
}

TEST_F(AdsSdkTest, SecondFullScreenAdWhileOneIsShownFails) {
  auto& client = applovin::Client::Of(e);
  std::vector<int> failures;
  client.interstitials.displayFailed.Add([&](std::string, applovin::Issue i, applovin::AdDetails) {
    client.RunOnMainThread([&, i] { failures.push_back(i.code); });
  });
  client.LoadInterstitial("a");
  client.LoadInterstitial("b");
  Tick(0.6);
  client.ShowInterstitial("a");
  client.ShowInterstitial("b");
  // This unit fails as not ready although an ad is on screen, so readiness is tested before the
  // already-showing rule.
  client.ShowInterstitial("never-loaded");
  Tick(0.1);
  EXPECT_EQ(failures, (std::vector<int>{applovin::kIssueAlreadyShowing, applovin::kIssueNotReady}));
  // A refused show does not use up the loaded ad.
  EXPECT_TRUE(client.InterstitialReady("b"));
}

TEST_F(AdsSdkTest, BannersAreStripsAtTheirPositions) {
  auto& client = applovin::Client::Of(e);
  client.CreateBanner("top", applovin::BannerAnchor::TopCenter);
  client.CreateMediumRect("mrec", applovin::BannerAnchor::BottomLeft);
  EXPECT_FALSE(client.BannerVisible("top"));  // nothing until it has an ad
  Tick(0.6);
  EXPECT_TRUE(client.BannerVisible("top"));
  // The strip's object is named by kind and unit id, joined by a bar, under a parent for the
  // banners; the lookup depends on exactly this path.
  engine::SceneObject* strip = e.scenes().persistentScene().Find("ApplovinClient Banners/BANNER|top");
  ASSERT_NE(strip, nullptr);
  auto* rt = strip->GetComponent<engine::RectTransform>();
  // Anchors run from 0 to 1 across the parent: 0.5 is the horizontal middle and 1 the top edge.
  EXPECT_EQ(rt->anchorMin, (engine::Vector2{0.5f, 1.f}));
  client.HideBanner("top");
  EXPECT_FALSE(client.BannerVisible("top"));
  EXPECT_TRUE(client.BannerVisible("mrec"));
  client.DestroyMediumRect("mrec");
  EXPECT_FALSE(client.BannerVisible("mrec"));
}

TEST_F(AdsSdkTest, SdkKeyIsNeededAndNeverLogged) {
  auto& client = applovin::Client::Of(e);
  std::vector<bool> starts;
  client.onSdkStarted.Add([&](applovin::Configuration c) { client.RunOnMainThread([&, c] { starts.push_back(c.started); }); });
  // With no key set the start still answers, with started false, and the same client can be
  // started again once it has a key.
  client.StartSdk();
  Tick(0.5);
  client.SetSdkKey("very-secret-sdk-key");
  client.StartSdk();
  Tick(0.5);
  EXPECT_EQ(starts, (std::vector<bool>{false, true}));
  EXPECT_TRUE(client.started());
  EXPECT_FALSE(e.log().Contains("very-secret-sdk-key"));
}

TEST_F(AdsSdkTest, AdmobConsentAsksOnlyWhenRequired) {
  auto& client = admob::Client::Of(e);
  client.settings().consentRequired = true;
  std::vector<std::string> steps;
  auto& consent = client.consent();
  consent.RequestInfoUpdate([&](std::optional<admob::Failure> f) {
    client.RunOnMainThread([&, f] { steps.push_back(f ? "info failed" : "info"); });
  });
  Tick(0.3);
  // The update only finds out that consent is required; ads stay blocked until the form has been
  // completed.
  EXPECT_EQ(consent.status(), admob::ConsentStatus::Required);
  EXPECT_FALSE(consent.canRequestAds());
  consent.LoadAndShowFormIfRequired([&](std::optional<admob::Failure> f) {
    client.RunOnMainThread([&, f] { steps.push_back(f ? "form failed" : "form"); });
  });
  Tick(0.3);
  EXPECT_EQ(consent.status(), admob::ConsentStatus::Obtained);
  EXPECT_TRUE(consent.canRequestAds());
  // From here on an update fails. The failure carries this text, but the status already obtained
  // is kept.
  client.settings().consentError = "offline";
  consent.RequestInfoUpdate([&](std::optional<admob::Failure> f) {
    client.RunOnMainThread([&, f] { steps.push_back(f ? "info failed: " + f->message : "info"); });
  });
  Tick(0.3);
  EXPECT_EQ(steps, (std::vector<std::string>{"info", "form", "info failed: offline"}));
  EXPECT_EQ(consent.status(), admob::ConsentStatus::Obtained);
}

TEST_F(AdsSdkTest, BannerLoadsShownAndPaysOncePerLoad) {
  auto& client = admob::Client::Of(e);
  auto banner = client.CreateBanner("b", admob::Size::Standard(), admob::Position::TopRight);
  int loaded = 0, paid = 0;
  banner->onLoaded.Add([&] { client.RunOnMainThread([&] { ++loaded; }); });
  banner->onPaid.Add([&](admob::Revenue) { client.RunOnMainThread([&] { ++paid; }); });
  banner->Load();
  Tick(0.6);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(banner->visible());
  // Showing the same loaded ad again must not pay a second time: payment follows the load, not the
  // display.
  banner->Hide();
  banner->Show();
  Tick(0.1);
  EXPECT_EQ(paid, 1);
  banner->Destroy();
  EXPECT_FALSE(banner->visible());
  banner->Load();  // a destroyed banner loads nothing
  Tick(0.6);
  EXPECT_EQ(loaded, 1);
}

}  // namespace
