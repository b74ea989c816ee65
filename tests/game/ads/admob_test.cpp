// The AdMob adapter over its client library.
#include "tests/game/ads/ad_layer_fixture.h"

namespace ads_test {
namespace {

namespace admob = ads_sdk::admob;

// Settings may be changed between Build and Start, and Tick moves time on so that latencies run
// out. Right after Start, AdMob is not even initialising, because AppLovin has to answer first;
// three seconds cover both starts and the first load of each slot. One adapter reports itself
// initialised and the other not ready, yet IsInitialized is true, so one unready adapter does not
// hold AdMob back.
TEST_F(AdLayerTest, AdmobStartsAfterAppLovinAndLogsItsAdapters) {
  Build();
  Start();
  EXPECT_FALSE(admob().initializing());  // AppLovin first
  Tick(3.0);
  EXPECT_TRUE(admobHandler().IsInitialized());
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Adapter => admob.core is initialized."));
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Adapter => partner.exchange not ready."));
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Initialized => "));
  EXPECT_TRUE(admob().appPauseOnBackground());
  // Its readiness requested every slot.
  EXPECT_TRUE(admobHandler().bannerSimpleAd->IsBannerLoaded());
  EXPECT_TRUE(admobHandler().bannerRectAd->IsBannerLoaded());
  EXPECT_TRUE(admobHandler().appOpenAd->IsLoaded());
  EXPECT_TRUE(admobHandler().interstitialAd->IsLoaded());
  EXPECT_TRUE(admobHandler().interstitialAdStatic->IsLoaded());
  EXPECT_TRUE(admobHandler().rewardedAd->IsLoaded());
  // Banners load hidden.
  EXPECT_FALSE(admobHandler().bannerSimpleAd->bannerView->visible());
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB BannerSimple_Admob Loaded"));
}

TEST_F(AdLayerTest, TestAdsPutEverySlotOnTheTestUnits) {
  Build();
  // Switched on before the start, so the first requests already go out with the test units.
  ads->enableTestAds = true;
  StartAndLoad();
  AdmobHandler& h = admobHandler();
  EXPECT_EQ(h.bannerSimpleAd->bannerAdID, admob::Client::TestUnit(admob::Format::Banner));
  EXPECT_EQ(h.bannerRectAd->bannerAdID, admob::Client::TestUnit(admob::Format::Banner, true));
  EXPECT_EQ(h.appOpenAd->appopenAdID, admob::Client::TestUnit(admob::Format::AppOpen));
  EXPECT_EQ(h.interstitialAd->interstitialAdID, admob::Client::TestUnit(admob::Format::Interstitial));
  // Both interstitial slots share one test unit, so requests counted by unit id could not tell
  // them apart here.
  EXPECT_EQ(h.interstitialAdStatic->interstitialAdID, admob::Client::TestUnit(admob::Format::Interstitial));
  EXPECT_EQ(h.rewardedAd->rewardedAdID, admob::Client::TestUnit(admob::Format::Rewarded));
  // The client's own record is checked as well as the slots' fields, since a slot could hold a
  // test id and still have requested with another. An empty record would pass this loop, which is
  // why the count below is needed.
  for (auto& r : admob().loadRequests()) EXPECT_TRUE(r.unitId.starts_with("admob-test/")) << r.unitId;
  // Six slots need at least one request each; a lower bound leaves room for reloads.
  EXPECT_GE(admob().loadRequests().size(), 6u);
  EXPECT_TRUE(h.rewardedAd->IsLoaded());
}

// With AMAZON as the target the app open slot ends up with an empty id. Requesting then logs the
// missing id and showing returns false with its own log line, so both paths have to cope with a
// slot that never had an ad.
TEST_F(AdLayerTest, AmazonBuildHasNoAdmobAppOpenSlot) {
  Build();
  settings->targetPlatform = TargetPlatform::AMAZON;
  StartAndLoad();
  EXPECT_TRUE(admobHandler().appOpenAd->appopenAdID.empty());
  admobHandler().RequestNewAppOpenAd();
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB AppOpen: AppOpen_Admob ID is missing!"));
  EXPECT_FALSE(admobHandler().ShowAppOpenAd());
  EXPECT_TRUE(Logged("(AdNetworks) Admob: AppOpen Ad NOT_AVAILABLE!"));
}

// The requests made when the networks became ready are still pending when the two shows arrive, so
// neither show may send another and the count per unit stays at 1.
TEST_F(AdLayerTest, TwoEarlyBannerShowsMakeOneRequest) {
  Build();
  // Five seconds outlast the 1.5 ticked below, so both simple banners are still loading when the
  // shows come.
  admob().settings().banner.loadLatency = 5.0;
  applovin().settings().banner.loadLatency = 5.0;
  Start();
  Tick(1.5);  // both networks started, their banners still on the way
  ASSERT_TRUE(admobHandler().IsInitialized());
  ads->ShowBannerSimpleAd(true);
  ads->ShowBannerSimpleAd(true);
  const std::string& admobUnit = admobHandler().bannerSimpleAd->bannerAdID;
  const std::string& applovinUnit = applovinHandler().bannerSimpleAd->bannerAdUnitID;
  EXPECT_EQ(admob().LoadRequestsFor(admobUnit), 1);
  EXPECT_EQ(applovin().LoadRequestsFor(applovinUnit), 1);
  // This reaches 6.5 seconds, past the end of a five-second load begun by 1.5. AdMob's banner is
  // then loaded but still hidden, although a simple banner was asked for twice.
  Tick(5.0);
  EXPECT_TRUE(admobHandler().bannerSimpleAd->IsBannerLoaded());
  EXPECT_FALSE(admobHandler().bannerSimpleAd->bannerView->visible());
  // A failed load clears the pending mark, so a later show asks again.
  admob().settings().banner.fill = false;
  // The rectangle loaded at the start, so it is destroyed first; otherwise the show would have a
  // banner to use and would not need the request that is meant to fail.
  admobHandler().bannerRectAd->DestroyBannerAdObject();
  admobHandler().ShowBannerRect();
  // Half a second more than the load latency, so the failure has arrived.
  Tick(5.5);
  EXPECT_FALSE(admobHandler().bannerRectAd->isAlreadyRequesting);
  // Compared as a difference, because this unit already has requests from the start and from the
  // failed attempt.
  int before = admob().LoadRequestsFor(admobHandler().bannerRectAd->bannerAdID);
  admobHandler().ShowBannerRect();
  EXPECT_EQ(admob().LoadRequestsFor(admobHandler().bannerRectAd->bannerAdID), before + 1);
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB BannerRect_Admob failed to load: No fill."));
}

// The pointer to member picks the id to blank, so one test body serves each slot; error is the
// line that slot must then log.
struct MissingIdCase {
  std::string AdSettings::*field;
  std::string error;
};

class AdmobMissingIdTest : public AdLayerTest, public ::testing::WithParamInterface<MissingIdCase> {};

TEST_P(AdmobMissingIdTest, MissingIdLeavesTheSlotEmpty) {
  Build();
  settings->*(GetParam().field) = "";
  StartAndLoad();
  EXPECT_TRUE(Logged(GetParam().error));
  // The number of errors must equal the number of times this text was logged, so a complaint from
  // another slot makes the two differ. Comparing counts instead of expecting 1 lets the slot
  // report its missing id more than once.
  EXPECT_EQ(e.log().Count(engine::LogLevel::Error), e.log().Count(GetParam().error));
  EXPECT_EQ(admob().LoadRequestsFor(""), 0);
}

// Looked up by case index, so the order must match the cases below: index 4 names the static
// interstitial. The error text could not serve as a name, because both interstitial slots log the
// same line and test names have to be unique.
constexpr const char* kSlotNames[] = {"BannerSimple", "BannerRect", "AppOpen", "Interstitial", "InterstitialStatic", "Rewarded"};
INSTANTIATE_TEST_SUITE_P(
    Slots, AdmobMissingIdTest,
    ::testing::Values(
        MissingIdCase{&AdSettings::bannerSimpleAdmobGoogleAdID, "(AdNetworks) ADMOB Banner: SimpleBanner ID is missing!"},
        MissingIdCase{&AdSettings::bannerRectAdmobGoogleAdID, "(AdNetworks) ADMOB Banner: BannerRect ID is missing!"},
        MissingIdCase{&AdSettings::appOpenAdmobGoogleAdID, "(AdNetworks) ADMOB AppOpen: AppOpen_Admob ID is missing!"},
        MissingIdCase{&AdSettings::interstitialAdmobGoogleAdID, "(AdNetworks) Admob Interstitial: ID is missing!"},
        MissingIdCase{&AdSettings::interstitialStaticAdmobGoogleAdID, "(AdNetworks) Admob Interstitial: ID is missing!"},
        MissingIdCase{&AdSettings::rewardedAdmobGoogleAdID, "(AdNetworks) Admob Rewarded: ID is missing!"}),
    [](const auto& info) {
      return std::string(kSlotNames[info.index]);
    });

TEST_F(AdLayerTest, IPhoneTakesTheIosIds) {
  // Set before Build, so whatever Build creates already sees an iPhone.
  e.application().SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  Build();
  StartAndLoad();
  EXPECT_EQ(admobHandler().rewardedAd->rewardedAdID, settings->rewardedAdmobIOSAdID);
  EXPECT_EQ(applovinHandler().rewardedAd->rewardedAdID, settings->rewardedApplovinIOSAdID);
  EXPECT_TRUE(admobHandler().rewardedAd->IsLoaded());
}

TEST_F(AdLayerTest, AdmobInterstitialCloseReArmsTheIdleTimer) {
  Build();
  // The idle time is 1 here, so the five seconds ticked below cover that second and the countdown
  // after it.
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("idleTime", "admob", 1) + "}");
  StartAndLoad();
  ads->StartIdleTimeCounting();
  Tick(5.0);  // a second of idle time and the countdown
  ASSERT_TRUE(admob().fullScreenShowing());
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Interstitial_Admob showing"));
  // The idle timer stands still while its ad is on screen. Closing the ad starts it again and
  // leaves the triggered flag down, so the next idle stretch can bring another ad.
  EXPECT_FALSE(ads->IsIdleTimerRunning());
  WatchAdToTheEnd();
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Interstitial_Admob: Closed"));
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Interstitial_Admob: recorded an impression."));
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Interstitial_Admob: paid 15000 USD."));
  EXPECT_TRUE(ads->IsIdleTimerRunning());
  EXPECT_FALSE(ads->IsIdleTimeAdTriggered());
  // The closed slot loads its next ad.
  Tick(1.0);
  EXPECT_TRUE(admobHandler().interstitialAd->IsAdAvailable());
}

TEST_F(AdLayerTest, AdmobRewardedCanShowAsSoonAsItLoads) {
  Build();
  StartAndLoad();
  // Attached before the request, so the count of 1 at the end covers the whole life of this ad:
  // earning the reward and closing together give it once.
  EventProbe given(AdNetworks::OnRewardGiven(e));
  // Passing true makes the finished load show the ad, with no separate show call. The
  // showAfterLoaded mark must be down once used, or a later load would put up an ad unasked.
  admobHandler().rewardedAd->RequestNewAd(true);
  Tick(1.0);
  EXPECT_TRUE(admob().fullScreenShowing());
  EXPECT_FALSE(admobHandler().rewardedAd->showAfterLoaded);
  WatchAdToTheEnd();
  EXPECT_EQ(given.count, 1);
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Rewarded_Admob OnUserEarnedReward: 10"));
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Rewarded_Admob: Closed"));
}

TEST_F(AdLayerTest, AdInspectorReportsItsError) {
  Build();
  // The inspector opens at once but reports its error only when it closes, hence the checks on
  // both sides of the tick.
  admob().settings().inspectorError = "Inspector needs a test device";
  StartAndLoad();
  ads->ShowAdmobInspector();
  EXPECT_TRUE(admob().inspectorOpen());
  Tick(0.5);
  EXPECT_FALSE(admob().inspectorOpen());
  EXPECT_TRUE(Logged("(AdNetworks) ADMOB: Inspector needs a test device"));
}

}  // namespace
}  // namespace ads_test
