// The AppLovin adapter over its client library.
#include "tests/game/ads/ad_layer_fixture.h"

#include "game/ads/firebase_analytics_manager.h"
#include "game/ads/firebase_manager.h"
#include "platform/analytics_sdk/analytics_runtime.h"

namespace ads_test {
namespace {

namespace applovin = ads_sdk::applovin;

// The parameter says whether AppLovin's own start succeeds; AdMob has to start in both cases.
class AppLovinStartTest : public AdLayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AppLovinStartTest, AdmobStartsOnlyAfterAppLovinAnswers) {
  const bool succeeds = GetParam();
  Build();
  applovin().settings().initSucceeds = succeeds;
  // With a latency of one second, the ticks fall on both sides of the answer: at 0.9 AdMob is
  // untouched, and at 1.1 it has begun. A failed answer must release AdMob just as a good one
  // does, or one broken network would leave the game with no ads.
  applovin().settings().initLatency = 1.0;
  Start();
  Tick(0.9);
  EXPECT_FALSE(admob().initializing());
  EXPECT_FALSE(admob().initialized());
  Tick(0.2);
  // Either state will do, because AdMob may already have finished in the tenth of a second since
  // AppLovin answered.
  EXPECT_TRUE(admob().initializing() || admob().initialized());
  EXPECT_EQ(applovinHandler().IsInitialized(), succeeds);
  // Status and consent are looked for as one piece of text, line breaks included, so they have to
  // be logged together and in this order.
  EXPECT_TRUE(Logged(std::string("(AdNetworks) APPLOVIN: SDK initialization status => ") + (succeeds ? "True" : "False") +
                     "\n(AdNetworks) APPLOVIN: Consent Status => Unregulated\n"));
  Tick(1.0);
  EXPECT_TRUE(admobHandler().IsInitialized());
  if (succeeds) {
    EXPECT_TRUE(applovinHandler().bannerSimpleAd->IsBannerLoaded());
    EXPECT_TRUE(applovinHandler().interstitialAd->IsAdAvailable());
    EXPECT_TRUE(applovinHandler().rewardedAd->IsRewardedAvailable());
    EXPECT_TRUE(applovinHandler().appOpenAd->IsAppOpenAvailable());
    EXPECT_TRUE(Logged("(AdNetworks) Applovin: requesting new simple banner!"));
    EXPECT_TRUE(Logged("(AdNetworks) Applovin: Banner Simple ad loaded from network => ApplovinExchange"));
    // Banners load hidden.
    EXPECT_FALSE(applovin().BannerVisible(applovinHandler().bannerSimpleAd->bannerAdUnitID));
    EXPECT_EQ(applovin().BannerBackground(applovinHandler().bannerSimpleAd->bannerAdUnitID), engine::Color::Black());
  } else {
    // After a failed start no slot may ask for an ad.
    EXPECT_TRUE(applovin().loadRequests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AppLovinStartTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Succeeds" : "Fails"); });

// AMAZON has its own ids for both banners, the interstitial and the rewarded ad, while the app
// open slot stays empty and logs no request. The other slots must still load, as the rewarded
// check shows.
TEST_F(AdLayerTest, AmazonTakesTheAmazonIdsAndNoAppOpen) {
  Build();
  settings->targetPlatform = TargetPlatform::AMAZON;
  StartAndLoad();
  AppLovinHandler& h = applovinHandler();
  EXPECT_EQ(h.bannerSimpleAd->bannerAdUnitID, settings->bannerSimpleAmazonAdID);
  EXPECT_EQ(h.bannerRectAd->bannerAdUnitID, settings->bannerRectAmazonAdID);
  EXPECT_EQ(h.interstitialAd->interstitialAdID, settings->interstitialAmazonAdID);
  EXPECT_EQ(h.rewardedAd->rewardedAdID, settings->rewardedAmazonAdID);
  EXPECT_TRUE(h.appOpenAd->appOpenAdUnitID.empty());
  EXPECT_FALSE(Logged("(AdNetworks) Applovin: requesting new AppOpen Ad!"));
  EXPECT_TRUE(h.rewardedAd->IsRewardedAvailable());
}

TEST_F(AdLayerTest, PaidImpressionsGoToFirebaseAnalytics) {
  // Build passes the scene to this function, so the Firebase managers are already in it when the
  // ads start and a paid impression finds somewhere to go.
  Build([](engine::Scene& s) {
    engine::SceneObject* o = s.CreateObject("Analytics");
    o->AddComponent<FirebaseManager>();
    o->CreateChild("FirebaseAnalyticsManager")->AddComponent<FirebaseAnalyticsManager>();
  });
  // With no AdMob rewarded ad to be had, the show has to end up at AppLovin, whose impression is
  // the one examined.
  admob().settings().rewarded.fill = false;
  StartAndLoad();
  ads->ShowRewardedAd();
  WatchAdToTheEnd();
  auto events = analytics_sdk::AnalyticsRuntime::Of(e).Events("firebase", "event");
  // Points into events, which must stay unchanged while it is used. The search goes by name and
  // format, since impressions of other formats may be recorded too, and it keeps the last match.
  const nlohmann::json* impression = nullptr;
  for (auto& ev : events)
    if (ev.fields["name"] == "ad_impression" && ev.fields["parameters"]["ad_format"] == "REWARDED")
      impression = &ev.fields;
  ASSERT_NE(impression, nullptr);
  const auto& p = (*impression)["parameters"];
  EXPECT_EQ(p["ad_platform"], "AppLovin");
  EXPECT_EQ(p["ad_source"], "ApplovinExchange");
  EXPECT_EQ(p["ad_unit_name"], applovinHandler().rewardedAd->rewardedAdID);
  EXPECT_EQ(p["currency"], "USD");
  // The client's revenue must arrive unchanged, with no rounding or change of unit on the way
  // through the adapter and the analytics manager.
  EXPECT_DOUBLE_EQ(p["value"].get<double>(), applovin().settings().rewarded.revenue);
  EXPECT_TRUE(Logged("(AdNetworks) APPLOVIN: Rewarded ad revenue paid event."));
  EXPECT_TRUE(Logged("(AdNetworks) APPLOVIN: Rewarded ad closed.\n ApplovinExchange"));
}

// An empty error stands for a flow that ends well, which is also how the name generator below
// tells the two cases apart.
struct ConsentCase {
  std::string error;
  std::string log;
};

class ConsentTest : public AdLayerTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, ConsentFlowReportsItsOutcome) {
  Build();
  applovin().settings().cmpError = GetParam().error;
  StartAndLoad();
  ads->ShowGDPRConsent();
  // The form counts as shown within the call itself, while its outcome is logged only after some
  // time has passed.
  EXPECT_EQ(applovin().consent().timesShown(), 1);
  Tick(0.5);
  EXPECT_TRUE(Logged(GetParam().log));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsentTest,
    ::testing::Values(ConsentCase{"", "APPLOVIN: Successfully shown GDPR consent to user!"},
                      ConsentCase{"The form could not load", "APPLOVIN: GDPR consent error => The form could not load"}),
    [](const auto& info) { return std::string(info.param.error.empty() ? "Shown" : "FormFailed"); });

// The flag picks which ad is shown and so which of the two failure events must be raised.
struct DisplayFailureCase {
  bool rewarded;
  std::string log;
};

class DisplayFailureTest : public AdLayerTest, public ::testing::WithParamInterface<DisplayFailureCase> {};

TEST_P(DisplayFailureTest, DisplayFailureRaisesTheAdaptersEvent) {
  Build();
  // Sends the level-end placement to AppLovin, so that the interstitial case reaches the network
  // set to fail.
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("levelCompletion", "applovin") + "}");
  // Both formats are set to fail in both cases, so the only difference between the cases is which
  // ad is asked for.
  applovin().settings().interstitial.failToShow = true;
  applovin().settings().rewarded.failToShow = true;
  StartAndLoad();
  // Attached after loading and before the show, so the probes count only what the failed display
  // raises.
  EventProbe interFailed(AppLovinHandler::OnInterstitialAdFailedToShow(e));
  EventProbe rewardFailed(AppLovinHandler::OnRewardedAdFailedToShow(e));
  EventProbe given(AdNetworks::OnRewardGiven(e));
  if (GetParam().rewarded)
    ads->ShowRewardedAd();
  else
    ads->ShowInterstitialAdLevelEnd();
  Tick(0.5);
  EXPECT_TRUE(Logged(GetParam().log));
  // A failure raises the event of its own format only: the interstitial case expects counts of 1
  // and 0, the rewarded case 0 and 1. An ad that was not displayed gives no reward, and no
  // full-screen ad may be left showing, or the game would wait for a close that never comes.
  EXPECT_EQ(interFailed.count, GetParam().rewarded ? 0 : 1);
  EXPECT_EQ(rewardFailed.count, GetParam().rewarded ? 1 : 0);
  EXPECT_EQ(given.count, 0);
  EXPECT_FALSE(FullScreenAdShowing());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DisplayFailureTest,
    ::testing::Values(DisplayFailureCase{false, "(AdNetworks) APPLOVIN: Interstitial ad failed to display.\n "},
                      DisplayFailureCase{true, "(AdNetworks) APPLOVIN: Rewarded ad failed to display.\n "}),
    [](const auto& info) { return std::string(info.param.rewarded ? "Rewarded" : "Interstitial"); });

// The AdMob tests have a struct of the same name; both sit in unnamed namespaces, so the two do
// not clash when linked together.
struct MissingIdCase {
  std::string AdSettings::*field;
  std::string error;
};

class AppLovinMissingIdTest : public AdLayerTest, public ::testing::WithParamInterface<MissingIdCase> {};

TEST_P(AppLovinMissingIdTest, MissingIdLeavesTheSlotEmpty) {
  Build();
  settings->*(GetParam().field) = "";
  StartAndLoad();
  EXPECT_TRUE(Logged(GetParam().error));
  // Equal counts mean that no other slot logged an error because of the blanked id.
  EXPECT_EQ(e.log().Count(engine::LogLevel::Error), e.log().Count(GetParam().error));
  EXPECT_EQ(applovin().LoadRequestsFor(""), 0);
}

// Looked up by case index, so a case added below needs its name at the same position here: index 2
// is AppOpen.
constexpr const char* kSlotNames[] = {"BannerSimple", "BannerRect", "AppOpen", "Interstitial", "Rewarded"};
INSTANTIATE_TEST_SUITE_P(
    Slots, AppLovinMissingIdTest,
    ::testing::Values(
        MissingIdCase{&AdSettings::bannerSimpleApplovinGoogleAdID, "(AdNetworks) Applovin BannerSimple: ID is missing!"},
        MissingIdCase{&AdSettings::bannerRectApplovinGoogleAdID, "(AdNetworks) Applovin BannerRect: ID is missing!"},
        MissingIdCase{&AdSettings::appOpenApplovinGoogleAdID, "(AdNetworks) Applovin AppOpen: ID is missing!"},
        MissingIdCase{&AdSettings::interstitialApplovinGoogleAdID, "(AdNetworks) Applovin Interstitial: ID is missing!"},
        MissingIdCase{&AdSettings::rewardedApplovinGoogleAdID, "(AdNetworks) Applovin Rewarded: ID is missing!"}),
    [](const auto& info) {
      return std::string(kSlotNames[info.index]);
    });

TEST_F(AdLayerTest, AppLovinAppOpenShowsAndReloadsAfterClose) {
  Build();
  // AdMob has nothing to show, so the sequence has to move on from its first entry to AppLovin;
  // both log lines below are needed to prove that AdMob was tried first.
  admob().settings().appOpen.fill = false;
  StartAndLoad();
  // Set after loading, so the sequence must be read when the ad is shown and not fixed at the
  // start.
  ads->appOpenAdSequence = ads->ReadSequence("admob,applovin");
  ads->ShowAppOpenAd();
  EXPECT_TRUE(Logged("(AdNetworks) Admob: AppOpen Ad NOT_AVAILABLE!"));
  EXPECT_TRUE(Logged("(AdNetworks) Applovin: showing AppOpen Ad!"));
  // Showing the ad takes this flag down.
  EXPECT_FALSE(ads->canShowAppOpenAdIOS);
  WatchAdToTheEnd();
  EXPECT_TRUE(Logged("(AdNetworks) APPLOVIN: AppOpen ad displayed sucessfully from network => ApplovinExchange"));
  EXPECT_TRUE(Logged("(AdNetworks) APPLOVIN: AppOpen ad closed."));
  // Closing the ad requests the next one, and a second is enough for it to load.
  Tick(1.0);
  EXPECT_TRUE(applovinHandler().appOpenAd->IsAppOpenAvailable());
}

TEST_F(AdLayerTest, MediationDebuggerOpens) {
  Build();
  StartAndLoad();
  ads->ShowMaxDebugger();
  // The debugger opens within the call, so no Tick is needed.
  EXPECT_TRUE(applovin().debuggerOpen());
}

}  // namespace
}  // namespace ads_test
