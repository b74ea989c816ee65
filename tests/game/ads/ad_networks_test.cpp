// The ad layer: remote sequences and switches, the interstitial situations,
// the two timers, the app-open guard and the rewarded flow.
#include "tests/game/ads/ad_layer_fixture.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "scenes/startup_scene.h"
#include "tests/support/case_name.h"

namespace ads_test {
namespace {

using test_support::CaseName;

// Identifies each entry by comparing its address with the two handlers, both cast to the shared
// base so that the pointers are comparable. Order and duplicates are kept, and an entry that is
// neither handler comes out as "?", so a stray adapter fails the comparison instead of vanishing
// from it.
std::vector<std::string> Names(const AdNetworkList& list, AdNetworks& ads) {
  std::vector<std::string> out;
  for (auto& r : list) {
    AdNetwork* a = r.get();
    out.push_back(a == static_cast<AdNetwork*>(ads.admobHandler.get())      ? "admob"
                  : a == static_cast<AdNetwork*>(ads.applovinHandler.get()) ? "applovin"
                                                                            : "?");
  }
  return out;
}

// ---- remote data ------------------------------------------------------------------

struct SequenceCase {
  // Comma-separated text, given to both the interstitial and the rewarded entry.
  std::string remote;
  // Expected adapters in order, in the names that Names() produces.
  std::vector<std::string> adapters;
};

class RemoteSequenceTest : public AdLayerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(RemoteSequenceTest, RemoteInterstitialSequenceBuildsTheAdapterList) {
  Build();
  // The sequence entries take effect only with both switches on, the general one and the one for
  // sequences. All entries must be in place before Start, because the lists are checked straight
  // after it without running a frame.
  ads->enableRCAndroid = BoolEntry("enableRCAndroid", true);
  ads->enableRCSequenceAndroid = BoolEntry("enableRCSequenceAndroid", true);
  ads->interstitialSequenceRCAndroid = TextEntry("interstitialSequenceRCAndroid", GetParam().remote);
  ads->rewardedSequenceRCAndroid = TextEntry("rewardedSequenceRCAndroid", GetParam().remote);
  Start();
  EXPECT_EQ(Names(ads->interstitialAdSequence, *ads), GetParam().adapters);
  EXPECT_EQ(Names(ads->rewardedAdSequence, *ads), GetParam().adapters);
}

// The cases fix the parsing rules: "static" and the unknown "unity" add no adapter, letter case is
// ignored, "ApplovinMax" stands for AppLovin, a repeated name is kept twice, and an empty text
// gives an empty list instead of falling back to the configured one.
INSTANTIATE_TEST_SUITE_P(Sequences, RemoteSequenceTest,
                         ::testing::Values(SequenceCase{"admob,applovin", {"admob", "applovin"}},
                                           SequenceCase{"static,applovin", {"applovin"}},
                                           SequenceCase{"ApplovinMax,ADMOB", {"applovin", "admob"}},
                                           SequenceCase{"admob,unity,admob", {"admob", "admob"}},
                                           SequenceCase{"", {}}),
                         [](const auto& info) { return CaseName(info.param.remote, "Empty"); });

TEST_F(AdLayerTest, RemoteSequencesApplyOnlyWhenTheirSwitchIsOn) {
  Build();
  // Taken before Start, so it still holds the configured order if Start replaces the list.
  AdNetworkList configured = ads->interstitialAdSequence;
  ads->enableRCAndroid = BoolEntry("enableRCAndroid", true);
  // With only the sequence switch off, the remote "admob" sequence is ignored while the show
  // switches still apply: interstitials go off and all ads stay on.
  ads->enableRCSequenceAndroid = BoolEntry("enableRCSequenceAndroid", false);
  ads->allAdsRCAndroid = BoolEntry("allAdsRCAndroid", true);
  ads->showInterstitialRCAndroid = BoolEntry("showInterstitialRCAndroid", false);
  ads->interstitialSequenceRCAndroid = TextEntry("interstitialSequenceRCAndroid", "admob");
  Start();
  EXPECT_EQ(Names(ads->interstitialAdSequence, *ads), Names(configured, *ads));
  EXPECT_FALSE(ads->showInterstitialsAds);
  EXPECT_TRUE(ads->showAllAds);
}

TEST_F(AdLayerTest, WithRemoteSwitchesOffTheConfiguredSwitchesStay) {
  Build();
  ads->enableRCAndroid = BoolEntry("enableRCAndroid", false);
  // This value would turn every ad off if it were read. With the general switch off it must be
  // ignored, and initialisation must still finish.
  ads->allAdsRCAndroid = BoolEntry("allAdsRCAndroid", false);
  Start();
  EXPECT_TRUE(ads->showAllAds);
  EXPECT_TRUE(ads->isInitialized);
}

struct SituationCase {
  std::string sequence;
  // False empties AdMob's interstitials only; AppLovin keeps its default fill and can step in.
  bool admobFills;
  std::string shownSlot;  // the interstitial that goes on screen
};

class SituationOrderTest : public AdLayerTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(SituationOrderTest, LevelEndTriesTheNetworksInSequenceOrder) {
  Build();
  // Placement writes the same values for Android and iOS, so the case does not depend on which of
  // the two the layer reads.
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("levelCompletion", GetParam().sequence) + "}");
  // Set before StartAndLoad, since the first ads are loaded during its three seconds and a later
  // change would come after those requests.
  if (!GetParam().admobFills) admob().settings().interstitial.fill = false;
  StartAndLoad();
  ads->ShowInterstitialAdLevelEnd();
  EXPECT_TRUE(Logged("AdNetworks: Showing Interstitial For LevelEnd!"));
  // The situation is logged during the call itself, while the ad is given a few frames to reach
  // the screen.
  Tick(0.2);
  EXPECT_TRUE(Logged(GetParam().shownSlot));
  EXPECT_TRUE(FullScreenAdShowing());
}

// The first and third cases share one sequence and differ only in AdMob's fill: when AdMob is
// empty the layer moves on to AppLovin. The last case shows that "static" picks AdMob's static
// slot ahead of its regular one.
INSTANTIATE_TEST_SUITE_P(
    Orders, SituationOrderTest,
    ::testing::Values(SituationCase{"admob,applovin", true, "(AdNetworks) ADMOB: Interstitial_Admob showing"},
                      SituationCase{"applovin,admob", true, "(AdNetworks) APPLOVIN: interstitial is ready and showing."},
                      SituationCase{"admob,applovin", false, "(AdNetworks) APPLOVIN: interstitial is ready and showing."},
                      SituationCase{"static,admob", true, "(AdNetworks) ADMOB: InterstitialStatic_Admob showing"}),
    [](const auto& info) {
      // The fill suffix is needed because "admob,applovin" occurs twice, and GoogleTest requires
      // unique names within one instantiation.
      return CaseName(info.param.sequence) + (info.param.admobFills ? "_AdmobFills" : "_AdmobEmpty");
    });

struct SlotCase {
  std::string sequence;
  std::vector<std::string> slots;
};

class SlotListTest : public AdLayerTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotListTest, StaticSlotGoesFirstOrLast) {
  Build();
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("pause", GetParam().sequence) + "}");
  Start();
  std::vector<std::string> names;
  // The slot list is worked out from two inputs: the placement as read from the document, and the
  // adapter list that Start derived from its sequence. "static" names a slot and not an adapter,
  // so only the placement can tell that it was asked for.
  for (BaseInterstitialAd* s : ads->GetInterstitialSequenceFromAdNetworks(ads->dynamicAd.pause, ads->sasPause))
    names.push_back(s->interstitialName);
  EXPECT_EQ(names, GetParam().slots);
}

// A leading "static" puts the static slot first, and otherwise it comes last. "static,applovin"
// gives static then AppLovin, without AdMob's regular slot because "admob" is not named.
// "applovin,admob" gets the static slot at the end although the text never mentions it.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotListTest,
    ::testing::Values(SlotCase{"admob,static", {"Interstitial_Admob", "InterstitialStatic_Admob"}},
                      SlotCase{"static", {"InterstitialStatic_Admob"}},
                      SlotCase{"static,applovin", {"InterstitialStatic_Admob", "Interstitial_Applovin"}},
                      SlotCase{"applovin,admob", {"Interstitial_Applovin", "Interstitial_Admob", "InterstitialStatic_Admob"}}),
    [](const auto& info) { return CaseName(info.param.sequence); });

TEST_F(AdLayerTest, UnreadableSituationsDocumentKeepsDefaults) {
  Build();
  // The closing brace is missing, so the document fails as a whole. Nothing in it may be applied,
  // not even the part before the break, and the layer goes on with its defaults of 20 seconds and
  // "static,admob,applovin".
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{\"pause\": {\"enabledAndroid\": \"yes\"}, \"idleTime\": 7");
  Start();
  EXPECT_TRUE(Logged("is not a JSON object of interstitial placements"));
  EXPECT_EQ(ads->dynamicAd.idleTime.timeAndroid, 20.f);
  EXPECT_EQ(ads->dynamicAd.pause.sequenceAndroid, "static,admob,applovin");
}

TEST_F(AdLayerTest, PartialSituationsDocumentReplacesOnlyWhatItSays) {
  Build();
  // Three kinds of input in one document: mainMenu is complete and replaces its defaults, pause
  // has a text where a boolean belongs, and gameplayBreak is absent and keeps its 60 seconds.
  ads->dynamicAdRC = JsonEntry(
      "dynamicAdsRC", "{" + Placement("mainMenu", "applovin", 0, false) + ",\"pause\":{\"enabledAndroid\":\"no\"}}");
  Start();
  EXPECT_FALSE(ads->dynamicAd.mainMenu.enabledAndroid);
  EXPECT_EQ(ads->dynamicAd.mainMenu.sequenceAndroid, "applovin");
  EXPECT_TRUE(ads->dynamicAd.pause.enabledAndroid);  // wrong type: default kept
  EXPECT_EQ(ads->dynamicAd.gameplayBreak.timeAndroid, 60.f);
  // One line for the whole document: the mistyped pause is reported, but absent placements do not
  // each add a line of their own.
  EXPECT_EQ(LogCount("kept defaults for"), 1);
  // A disabled situation shows nothing.
  ads->ShowInterstitialAdMainmenu();
  EXPECT_FALSE(Logged("AdNetworks: Showing Interstitial For MainMenu!"));
}

TEST_F(AdLayerTest, MissingAdaptersStopInitialisation) {
  Build();
  // Removed between building and starting, because the check for missing adapters is made in
  // Start.
  ads->applovinHandler.reset();
  Start();
  EXPECT_TRUE(Logged("ApplovinHandler is missing!"));
  EXPECT_FALSE(ads->isInitialized);
  // Without isInitialized the request is turned away before the rewarded flow begins, so the
  // missing handler is not reached.
  ads->ShowRewardedAd();
  EXPECT_FALSE(ads->IsRewardedFlowRunning());
}

// ---- timers ---------------------------------------------------------------------------

TEST_F(AdLayerTest, IdleInterstitialAfterTwentySecondsWithCountdown) {
  Build();
  StartAndLoad();
  ads->StartIdleTimeCounting();
  // Taken in the same frame as the start of the count, so the elapsed time below is measured from
  // the count's own beginning.
  const double started = e.time().time();
  EXPECT_TRUE(Logged("AdNetworks: Starting Idle Count For = 20 seconds"));
  std::vector<std::string> countdown;
  auto* text = ads->adLoadingTimeText.get();
  bool sawCanvasOnTop = false;
  // At most 25 seconds of frames: 20 for the idle time and about 3 for the countdown, with the
  // rest as slack. The loop stops as soon as the ad is up, so the checks after it see the state
  // with the ad on screen.
  for (int i = 0; i < 60 * 25 && !FullScreenAdShowing(); ++i) {
    e.Frame(1.0 / 60.0);
    if (ads->interstitialLoadingUI->activeInHierarchy()) {
      sawCanvasOnTop |= ads->adLoadingCanvas->sortingOrder == 999;
      // Each number stays on screen for many frames, so a text is stored only when it differs from
      // the last one. That reduces the countdown to "3", "2", "1", "0".
      if (countdown.empty() || countdown.back() != text->text()) countdown.push_back(text->text());
    }
    // The limit is 19.9 and not 20 to leave about six frames for rounding in the summed frame
    // times.
    if (e.time().time() - started < 19.9) {
      ASSERT_FALSE(Logged("AdNetworks: Idle Time Completed"));
    }
  }
  EXPECT_TRUE(Logged("AdNetworks: Idle Time Completed"));
  EXPECT_TRUE(Logged("AdNetworks: Showing Interstitial For Idle Time!"));
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_TRUE(sawCanvasOnTop);
  EXPECT_TRUE(FullScreenAdShowing());
  EXPECT_TRUE(ads->IsIdleTimeAdTriggered());
  EXPECT_FALSE(ads->adLoadingCanvas->gameObject()->activeSelf());
  // The canvas is raised to 999 only for the countdown; afterwards it must be back at its own
  // order, or it would stay above the rest of the interface.
  EXPECT_EQ(ads->adLoadingCanvas->sortingOrder, ads->canvasSortingOrder);
  // Closing the ad starts the idle count again.
  WatchAdToTheEnd();
  EXPECT_TRUE(ads->IsIdleTimerRunning());
  // One start from the test and one from the close of the ad.
  EXPECT_EQ(LogCount("AdNetworks: Starting Idle Count For"), 2);
}

TEST_F(AdLayerTest, TouchAtNineteenSecondsRestartsTheIdleCount) {
  Build();
  StartAndLoad();
  ads->StartIdleTimeCounting();
  Tick(19.0);
  // The touch lasts a single frame and is then cleared; left in place it would go on holding the
  // count at zero.
  e.input().SetTouches({engine::Touch{}});
  e.Frame(1.0 / 60.0);
  e.input().SetTouches({});
  // 38.5 seconds have now passed since the count was started but only 19.5 since the touch, so
  // silence here proves a restart. The next second takes it to 20.5, past the limit.
  Tick(19.5);
  EXPECT_FALSE(Logged("AdNetworks: Idle Time Completed"));
  Tick(1.0);
  EXPECT_TRUE(Logged("AdNetworks: Idle Time Completed"));
}

// On the desktop the player plays with keys, sticks and the mouse: each of
// them, held through the count, keeps the idle interstitial away; let go,
// the count runs out 20 seconds later.
struct DesktopInput {
  const char* name;
  // Called with true before every held frame and with false once at the end, so an input can
  // change from frame to frame.
  std::function<void(engine::Input&, bool)> hold;
};

class DesktopInputKeepsTheIdleCountAtZero : public AdLayerTest,
                                            public testing::WithParamInterface<DesktopInput> {};

TEST_P(DesktopInputKeepsTheIdleCountAtZero, HeldForThirtySecondsThenLetGo) {
  Build();
  StartAndLoad();
  ads->StartIdleTimeCounting();
  engine::Input& in = e.input();
  // Thirty seconds of frames, well beyond the 20-second idle time, so an input that the layer
  // fails to notice lets the count run out here.
  for (int i = 0; i < 30 * 60; ++i) {
    GetParam().hold(in, true);
    e.Frame(1.0 / 60.0);
  }
  EXPECT_FALSE(Logged("AdNetworks: Idle Time Completed"));
  GetParam().hold(in, false);
  Tick(19.5);
  EXPECT_FALSE(Logged("AdNetworks: Idle Time Completed"));
  Tick(1.0);
  EXPECT_TRUE(Logged("AdNetworks: Idle Time Completed"));
}

// The inputs cover separate ways of being active. The stick uses -0.4, so a partial and negative
// deflection must count too, and the unmapped key sets neither an axis nor a named button.
INSTANTIATE_TEST_SUITE_P(
    Held, DesktopInputKeepsTheIdleCountAtZero,
    testing::Values(
        DesktopInput{"DrivingKey", [](engine::Input& in, bool on) { in.SetAxis("Vertical", on ? 1.f : 0.f); }},
        DesktopInput{"UnmappedKey", [](engine::Input& in, bool on) { in.SetAnyKeyHeld(on); }},
        DesktopInput{"Stick", [](engine::Input& in, bool on) { in.SetAxis("Horizontal", on ? -0.4f : 0.f); }},
        DesktopInput{"JumpButton", [](engine::Input& in, bool on) { in.SetButton("Jump", on); }},
        DesktopInput{"MouseMoving",
                     [](engine::Input& in, bool on) {
                       // Static so that the position survives between calls and moves by one each
                       // held frame: 1, 2, 3 and so on. A plain local would give the same position
                       // every time, which is a mouse at rest. Letting go needs no call, since an
                       // unchanged position is no movement.
                       static float x = 0;
                       if (on) in.SetMouse({x += 1.f, 300.f}, false);
                     }},
        DesktopInput{"MouseButton", [](engine::Input& in, bool on) { in.SetMouse({300, 300}, on); }}),
    [](const testing::TestParamInfo<DesktopInput>& i) { return std::string(i.param.name); });

TEST_F(AdLayerTest, BreakTimerAndIdleTimerTakeTurns) {
  Build();
  StartAndLoad();
  ads->StartIdleTimeCounting();
  ASSERT_TRUE(ads->IsIdleTimerRunning());
  // Starting the break timer suspends the running idle timer, and stopping it hands the turn back,
  // so the two do not run at the same time.
  ads->StartGameplayBreakTimeCounting();
  EXPECT_TRUE(Logged("AdNetworks: Starting GameplayBreak Time Count For = 60 seconds"));
  EXPECT_TRUE(ads->IsGameplayBreakTimerRunning());
  EXPECT_FALSE(ads->IsIdleTimerRunning());
  ads->StopGameplayBreakTimeAdCounting();
  EXPECT_FALSE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(ads->IsIdleTimerRunning());
  // Stopping a break timer that does not run changes nothing.
  ads->StopIdleTimeAdCounting();
  ads->StopGameplayBreakTimeAdCounting();
  // The idle timer was stopped on purpose just before. If stopping an idle break timer handed the
  // turn back regardless, the idle count would be running again here.
  EXPECT_FALSE(ads->IsIdleTimerRunning());
}

TEST_F(AdLayerTest, GameplayBreakFiresAfterItsTimeAndReArmsOnClose) {
  Build();
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("gameplayBreak", "applovin", 10) + "}");
  StartAndLoad();
  ads->StartGameplayBreakTimeCounting();
  // 9.9 seconds is just short of the placement's 10, and the next 0.2 brings the total to 10.1.
  Tick(9.9);
  EXPECT_FALSE(Logged("AdNetworks: GameplayBreak Time Completed"));
  Tick(0.2);
  EXPECT_TRUE(Logged("AdNetworks: GameplayBreak Time Completed"));
  EXPECT_TRUE(Logged("AdNetworks: Showing Interstitial For Gameplay Break!"));
  Tick(3.2);  // the countdown
  EXPECT_TRUE(applovin().fullScreenShowing());
  // The flag stays set while the timer's ad is on screen. Closing the ad clears it and starts the
  // next count.
  EXPECT_TRUE(ads->IsGameplayBreakAdTriggered());
  WatchAdToTheEnd();
  EXPECT_TRUE(ads->IsGameplayBreakTimerRunning());
  EXPECT_FALSE(ads->IsGameplayBreakAdTriggered());
}

TEST_F(AdLayerTest, TimerInterstitialNobodyFillsLeavesTheTimerStopped) {
  Build();
  admob().settings().interstitial.fill = false;
  applovin().settings().interstitial.fill = false;
  ads->dynamicAdRC = JsonEntry("dynamicAdsRC", "{" + Placement("gameplayBreak", "admob,applovin", 2) + "}");
  StartAndLoad();
  ads->StartGameplayBreakTimeCounting();
  // Eight seconds cover the 2-second timer and the countdown of about 3 seconds, and leave about 3
  // more in which an ad could still appear.
  Tick(8.0);
  EXPECT_TRUE(Logged("AdNetworks: Showing Interstitial For Gameplay Break!"));
  EXPECT_FALSE(FullScreenAdShowing());
  // The timer is armed again by the close of an ad. No ad came up, so nothing closes: the timer
  // stays stopped and the triggered flag stays set.
  EXPECT_FALSE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(ads->IsGameplayBreakAdTriggered());
}

// ---- app-open guard ----------------------------------------------------------------------

TEST_F(AdLayerTest, NoAppOpenRightAfterARewardedAdButOneAfterTheWait) {
  Build();
  StartAndLoad();
  ads->ShowRewardedAd();
  Tick(0.5);
  ASSERT_TRUE(FullScreenAdShowing());
  EXPECT_EQ(ads->appopenWaitTimeToEnableAgainIOS, 50.f);
  WatchAdToTheEnd();  // back to the foreground
  EXPECT_TRUE(Logged("AdNetworks App state is: Foreground"));
  // The end of the rewarded ad is itself a return to the foreground, the very event that can open
  // an app-open ad, so the wait has to be in force by then.
  EXPECT_FALSE(Logged("showing AppOpen Ad!"));
  EXPECT_TRUE(ads->isWaitingForAppopenAdFix);
  EXPECT_FALSE(FullScreenAdShowing());

  // Leaves the app and comes back, with frames after each step so that the layer can react to the
  // change.
  auto backAndForth = [&] {
    e.application().SetPaused(true);
    Tick(0.1);
    e.application().SetPaused(false);
    Tick(0.2);
  };
  // Counted from the end of the ad, the first return comes after about 40 seconds, inside the
  // 50-second wait. The round trip of 0.3 seconds and 10 more bring it to about 50.4, when
  // app-open ads are allowed again.
  Tick(40.0);
  backAndForth();
  EXPECT_FALSE(Logged("showing AppOpen Ad!"));
  Tick(10.0);
  EXPECT_TRUE(ads->canShowAppOpenAdIOS);
  backAndForth();
  EXPECT_TRUE(Logged("(AdNetworks) Admob: showing AppOpen Ad!"));
  EXPECT_TRUE(FullScreenAdShowing());
}

TEST_F(AdLayerTest, AmazonNeverOpensAnAppOpenAd) {
  Build();
  // Set before Start so that the Amazon entries are the ones that apply. All of them are on,
  // app-open included, which shows that the platform overrules the remote switch.
  settings->targetPlatform = TargetPlatform::AMAZON;
  ads->enableRCAmazon = BoolEntry("enableRCAmazon", true);
  ads->allAdsRCAmazon = BoolEntry("allAdsRCAmazon", true);
  ads->showAppOpenRCAmazon = BoolEntry("showAppOpenRCAmazon", true);
  ads->showInterstitialRCAmazon = BoolEntry("showInterstitialRCAmazon", true);
  ads->showBannerSimpleRCAmazon = BoolEntry("showBannerSimpleRCAmazon", true);
  ads->showBannerRectRCAmazon = BoolEntry("showBannerRectRCAmazon", true);
  StartAndLoad();
  EXPECT_FALSE(ads->showAppOpenAds);
  EXPECT_TRUE(admobHandler().appOpenAd->appopenAdID.empty());
  EXPECT_TRUE(applovinHandler().appOpenAd->appOpenAdUnitID.empty());
  // Not showing is not enough: neither network may even have asked for an app-open ad.
  for (auto& r : admob().loadRequests()) EXPECT_NE(r.format, ads_sdk::admob::Format::AppOpen);
  for (auto& r : applovin().loadRequests()) EXPECT_NE(r.format, "APPOPEN");
  e.application().SetPaused(true);
  Tick(0.1);
  e.application().SetPaused(false);
  Tick(0.5);
  EXPECT_FALSE(Logged("AdNetworks App state is"));
  EXPECT_FALSE(FullScreenAdShowing());
}

TEST_F(AdLayerTest, EarlyAppOpenStartsTheNetworksAndShowsNothing) {
  Build();
  // Called before Start. The request sets the networks going but is not remembered, so no ad pops
  // up once they are ready.
  ads->ShowAppOpenAd();
  EXPECT_FALSE(FullScreenAdShowing());
  EXPECT_TRUE(admob().initializing() || applovin().started());
  Tick(1.0);
  EXPECT_FALSE(FullScreenAdShowing());
}

// ---- rewarded --------------------------------------------------------------------------------

TEST_F(AdLayerTest, RewardedWaitingScreenRunsOnRealTimeWhilePaused) {
  Build();
  admob().settings().rewarded.fill = false;
  applovin().settings().rewarded.fill = false;
  StartAndLoad();
  EventProbe notAvailable(AdNetworks::OnRewardedAdNotAvailable(e));
  EventProbe given(AdNetworks::OnRewardGiven(e));
  // Freezes scaled time as a paused game does. The steps below still pass, so the waiting screen
  // has to count unscaled time.
  e.time().SetTimeScale(0.f);
  ads->ShowRewardedAd();
  EXPECT_TRUE(ads->rewardedLoadingUI->activeInHierarchy());
  EXPECT_EQ(ads->adInfoText->text(), "Please wait, rewarded ad is being loaded...");
  // The steps add up to 1.9, 2.2, 3.1 and 3.4 seconds. They bracket the close button's appearance
  // at about 2 seconds and the end of the waiting screen at about 3, followed by the panel that
  // says no ad is available.
  Tick(1.9, 0.1);
  EXPECT_FALSE(ads->closeButton->activeSelf());
  Tick(0.3, 0.1);
  EXPECT_TRUE(ads->closeButton->activeInHierarchy());
  Tick(0.9, 0.1);
  EXPECT_FALSE(ads->rewardedLoadingUI->activeInHierarchy());
  EXPECT_FALSE(ads->closeButton->activeSelf());
  Tick(0.3, 0.1);
  EXPECT_TRUE(ads->noAdAvailablePanel->activeInHierarchy());
  EXPECT_EQ(notAvailable.count, 1);
  EXPECT_EQ(given.count, 0);
  // After a failed attempt a fresh ad is requested, so that a later tap can succeed.
  EXPECT_TRUE(Logged("(AdNetworks) Applovin: requesting new rewarded Ad!"));
}

struct RewardedCase {
  bool applovinFills;
  std::string adName;
  int closedEvents;  // only AppLovin reports its close
};

class RewardedPayoutTest : public AdLayerTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedPayoutTest, FilledRewardedAdPaysOnceOnTheMainThread) {
  Build();
  // AdMob keeps its default fill in both cases, so with AppLovin empty the flow has to fall
  // through to AdMob.
  applovin().settings().rewarded.fill = GetParam().applovinFills;
  StartAndLoad();
  // The probes are locals, so they remove their listeners before the fixture's engine, which they
  // refer to, is destroyed.
  EventProbe given(AdNetworks::OnRewardGiven(e));
  EventProbe closed(AdNetworks::OnRewardedAdClosed(e));
  EventProbe notAvailable(AdNetworks::OnRewardedAdNotAvailable(e));
  ads->ShowRewardedAd();
  Tick(0.5);
  ASSERT_TRUE(FullScreenAdShowing());
  EXPECT_EQ(given.count, 0);  // not before the player watched it
  WatchAdToTheEnd();
  EXPECT_EQ(given.count, 1);
  // An assertion and not an expectation, because the next line reads the first element, which does
  // not exist if no reward was given.
  ASSERT_EQ(given.threads.size(), 1u);
  EXPECT_EQ(given.threads[0], mainThread);
  EXPECT_EQ(ads->adName, GetParam().adName);
  EXPECT_EQ(closed.count, GetParam().closedEvents);
  EXPECT_EQ(notAvailable.count, 0);
  EXPECT_FALSE(ads->noAdAvailablePanel->activeSelf());
}

// With both networks filling, AppLovin is the one that pays, so it comes first in the configured
// rewarded order.
INSTANTIATE_TEST_SUITE_P(Networks, RewardedPayoutTest,
                         ::testing::Values(RewardedCase{true, "APPLOVIN", 1}, RewardedCase{false, "ADMOB", 0}),
                         [](const auto& info) { return info.param.adName; });

TEST_F(AdLayerTest, SecondTapWhileWaitingStartsNoSecondAd) {
  Build();
  StartAndLoad();
  EventProbe given(AdNetworks::OnRewardGiven(e));
  ads->ShowRewardedAd();
  // Comes in the same frame as the first tap, before any ad could be on screen.
  ads->ShowRewardedAd();
  WatchAdToTheEnd();
  // Waits up to 4 seconds for another ad and plays it out if one comes, so a queued second ad
  // would show up as a second reward.
  WatchAdToTheEnd();
  EXPECT_EQ(given.count, 1);
}

TEST_F(AdLayerTest, NothingBeforeInitialisation) {
  Build();
  // The layer is built but never started, so each request must be dropped without opening a
  // screen, logging a situation or loading anything.
  ads->ShowRewardedAd();
  ads->ShowInterstitialAdPause();
  ads->ShowBannerSimpleAd(true);
  Tick(1.0);
  EXPECT_FALSE(ads->rewardedLoadingUI->activeSelf());
  EXPECT_FALSE(Logged("AdNetworks: Showing Interstitial For Pause!"));
  EXPECT_TRUE(admob().loadRequests().empty());
  EXPECT_FALSE(ads->CanShowAnyInterstitialAd());
}

// ---- banners -------------------------------------------------------------------------------

TEST_F(AdLayerTest, SimpleBannerComesFromTheFirstNetworkThatHasOne) {
  Build();
  // AppLovin would otherwise supply the banner; left empty, it must not be marked as showing while
  // AdMob takes its place.
  applovin().settings().banner.fill = false;
  StartAndLoad();
  ads->ShowBannerSimpleAd(true);
  EXPECT_TRUE(admobHandler().bannerSimpleAd->isBannerShowing);
  EXPECT_TRUE(admobHandler().bannerSimpleAd->bannerView->visible());
  EXPECT_FALSE(applovinHandler().bannerSimpleAd->isBannerShowing);
  ads->ShowBannerSimpleAd(false);
  EXPECT_FALSE(admobHandler().bannerSimpleAd->bannerView->visible());
}

// ---- configuration file -----------------------------------------------------------------

TEST_F(AdLayerTest, ShippedConfigurationFillsEveryId) {
  Build();
  // Building the scene reads the configuration file, so an unreadable file or a bad entry would
  // already have logged an error by now.
  EXPECT_EQ(e.log().Count(engine::LogLevel::Error), 0);
  EXPECT_FALSE(settings->rewardedAdmobGoogleAdID.empty());
  EXPECT_FALSE(settings->bannerSimpleAmazonAdID.empty());
  EXPECT_FALSE(settings->applovinSdkKey.empty());
  EXPECT_EQ(Names(ads->appOpenAdSequence, *ads), (std::vector<std::string>{"admob", "applovin"}));
}

TEST(AdSettingsFile, MalformedOrMissingEntriesNameTheFileAndEntry) {
  engine::Engine e;
  // A bare settings component is enough here, since the reader is called directly and the ad layer
  // is not needed.
  e.scenes().Register(0, "S", [](engine::Scene& s) { s.CreateObject("Settings")->AddComponent<AdSettings>(); });
  e.scenes().LoadNow(0);
  auto* settings = e.scenes().activeScene()->Find("Settings")->GetComponent<AdSettings>();
  // One text holds three faults: an unknown platform, a number in place of a text, and every other
  // entry missing. Each is reported by name, and reading carries on after the first.
  scenes::ReadAdSettings("{\"adSettings\": {\"targetPlatform\": \"Windows\", \"rewardedAdmobGoogleAdID\": 7}}",
                         "ad_settings.json", *settings, nullptr, e.log());
  EXPECT_TRUE(e.log().Contains("ad_settings.json: entry 'adSettings.targetPlatform' has the unknown value 'Windows'"));
  EXPECT_TRUE(e.log().Contains("ad_settings.json: entry 'adSettings.rewardedAdmobGoogleAdID' is not a text"));
  EXPECT_TRUE(e.log().Contains("ad_settings.json: entry 'adSettings.interstitialAdmobIOSAdID' is missing"));
  // A rejected value leaves the field alone: the platform is still GooglePlay and the id is still
  // empty.
  EXPECT_EQ(settings->targetPlatform, TargetPlatform::GooglePlay);
  EXPECT_TRUE(settings->rewardedAdmobGoogleAdID.empty());

  // Cleared so that the last check can only match a message from the second read.
  e.log().Clear();
  scenes::ReadAdSettings("not json", "ad_settings.json", *settings, nullptr, e.log());
  EXPECT_TRUE(e.log().Contains("ad_settings.json: not a JSON object"));
}

TEST_F(AdLayerTest, MissingConfigurationFileMeansNoIdsAndTheMissingIdErrors) {
  // Has to come before Build, because the file is read while the scene is being built; the error
  // is expected directly afterwards.
  e.application().SetDataPath("/nonexistent-dealership-data");
  Build();
  EXPECT_TRUE(Logged("/nonexistent-dealership-data/ad_settings.json: cannot be read"));
  StartAndLoad();
  // Without its key AppLovin cannot start; AdMob starts after its answer and
  // finds no ids.
  EXPECT_TRUE(Logged("ApplovinClient: no SDK key is configured"));
  EXPECT_FALSE(applovinHandler().IsInitialized());
  EXPECT_TRUE(admobHandler().IsInitialized());
  EXPECT_TRUE(Logged("(AdNetworks) Admob Rewarded: ID is missing!"));
  EXPECT_TRUE(Logged("(AdNetworks) Admob Interstitial: ID is missing!"));
  // AdMob has started by now, yet a slot without an id must not send a request.
  EXPECT_TRUE(applovin().loadRequests().empty());
  EXPECT_TRUE(admob().loadRequests().empty());
}

// ---- the start-up scene ----------------------------------------------------------------

TEST(AdLayerStartup, RemoteConfigurationStartsTheLayerWithItsEntries) {
  engine::Engine e;
  auto& service = remote_config_service::RemoteConfigService::Of(e);
  // Put in place before the scene loads, so that the service already has it when the start-up
  // scene asks. From there the scene starts the layer by itself; the test never calls
  // InitializeNetworks.
  service.settings().document = nlohmann::json{
      {"enableRCAndroid", true},
      {"enableRCSequenceAndroid", true},
      {"allAdsRCAndroid", true},
      {"showAppOpenRCAndroid", true},
      {"showInterstitialRCAndroid", true},
      {"showBannerSimpleRCAndroid", true},
      {"showBannerRectRCAndroid", false},
      {"rewardedSequenceRCAndroid", "admob,applovin"},
      {"appOpenSequenceRCAndroid", "applovin"},
      {"bannerSimpleSequenceRCAndroid", "admob"},
      {"bannerRectSequenceRCAndroid", "admob"},
      {"interstitialSequenceRCAndroid", "admob"},
      {"dynamicAdsRC", nlohmann::json::parse("{" + Placement("pause", "applovin", 0, false) + "}")}}.dump();
  e.scenes().Register(0, "Startup", scenes::BuildStartupScene);
  e.scenes().LoadNow(0);
  // The instance may not exist during the first frames, so it is tested for null before its flag
  // is read. The limit is 720 frames.
  ASSERT_TRUE(e.RunUntil([&] { return AdNetworks::Instance(e) && AdNetworks::Instance(e)->isInitialized; }, 60 * 12));
  AdNetworks* ads = AdNetworks::Instance(e);
  EXPECT_EQ(Names(ads->rewardedAdSequence, *ads), (std::vector<std::string>{"admob", "applovin"}));
  EXPECT_FALSE(ads->showBannerRectAds);
  EXPECT_FALSE(ads->dynamicAd.pause.enabledAndroid);
  // The adapter list is built even for a disabled placement: "applovin" gives one entry although
  // pause is off.
  EXPECT_EQ(ads->sasPause.size(), 1u);
  // Both networks start and serve.
  e.RunFor(3.0);
  EXPECT_TRUE(ads->applovinHandler->IsInitialized());
  EXPECT_TRUE(ads->admobHandler->IsInitialized());
  EXPECT_TRUE(ads->admobHandler->IsRewardedAvailable());
}

TEST_F(AdLayerTest, TesterScreenButtonsDriveTheLayer) {
  Build();
  StartAndLoad();
  engine::SceneObject* tester = root->Find("AppLovinAdsTester");
  ASSERT_NE(tester, nullptr);
  // The buttons are used only after the tester screen has been switched on.
  tester->SetActive(true);
  // A name that is not found gives false, so a renamed button fails its own expectation instead of
  // dereferencing null.
  auto click = [&](const char* name) {
    engine::SceneObject* o = tester->Find(name);
    return o && o->GetComponent<engine::Button>()->Click();
  };
  EXPECT_TRUE(click("StartIdleTimerBtn"));
  EXPECT_TRUE(ads->IsIdleTimerRunning());
  // Pressed while the idle timer is running, so the break timer has to take over from it.
  EXPECT_TRUE(click("StartGameplayBreakTimerBtn"));
  EXPECT_TRUE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(click("StopGameplayBreakTimerBtn"));
  EXPECT_FALSE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(click("BannerSimpleShowBtn"));
  EXPECT_TRUE(applovinHandler().bannerSimpleAd->isBannerShowing);
  EXPECT_TRUE(click("InterstitialOnDemandBtn"));
  EXPECT_TRUE(Logged("AdNetworks: Showing Interstitial For OnDemand!"));
  // Lets the on-demand ad finish, so that the rewarded flow starts with the screen free.
  WatchAdToTheEnd();
  EXPECT_TRUE(click("RewardedBtn"));
  // The flow counts as running from the click itself; no frame is run in between.
  EXPECT_TRUE(ads->IsRewardedFlowRunning());
}

}  // namespace
}  // namespace ads_test
