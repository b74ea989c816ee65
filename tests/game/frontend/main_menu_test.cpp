// The main menu as a player meets it: the first launch and later ones, play,
// the store with its shop hint and shelf, exit, the social follow chain, the
// rewarded ads, the outside links, the daily gifts, and the menu's data file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/audio_source.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ads/ad_networks.h"
#include "game/frontend/store.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/daily_reward/daily_rewards.h"
#include "platform/review/review_service.h"
#include "scenes/main_menu_scene.h"
#include "scenes/outside_links.h"
#include "tests/game/frontend/menu_harness.h"

namespace {

using menu_test::MenuHarness;
using TavrenRemoteAds::AdNetworks;

// Counts matching ad events instead of just looking for one, so a placement reported twice shows
// up as 2. An event without an adPlacement field reads as an empty string and so does not match a
// named placement.
int AdEventsWith(engine::Engine& e, std::string_view placement) {
  int n = 0;
  for (const auto& ev : analytics_sdk::AnalyticsRuntime::Of(e).Events(analytics_sdk::kGameAnalyticsLibrary, "ad"))
    if (ev.fields.value("adPlacement", "") == placement) ++n;
  return n;
}

// ---- launches ---------------------------------------------------------------

TEST(MainMenuLaunch, AnEmptyStoreReachesTheMenuWithStartingCashAndFirstRunSwitchesOnce) {
  MenuHarness h;
  h.Launch();
  EXPECT_EQ(h.SceneName(), "MainMenu");
  // The harness begins with nothing stored, so cash and grant flag both read zero and opening the
  // menu pays the 15000 grant.
  EXPECT_EQ(h.Cash(), 15000);
  EXPECT_EQ(h.Pref(keys::FirstTimeCoins), "1");
  for (std::string_view key : {keys::BtnClick, keys::BgMusic, keys::SetShadow, keys::NewInstalled})
    EXPECT_EQ(h.Pref(key), "1") << key;
  EXPECT_EQ(h.TextOf("**/CashBar/cash"), "15000") << "the wallet shows the grant";
  EXPECT_TRUE(h.IsShown("**/bgMusic")) << "the menu music is switched on";
  EXPECT_TRUE(h.IsShown("**/ProfilePanel")) << "a new player fills in the profile";
  EXPECT_FALSE(h.IsShown("**/DailyReward"));
  // The follow chain starts at its first page: with nothing followed yet, the second link has to
  // stay hidden.
  EXPECT_TRUE(h.IsShown("**/YoutubeLink"));
  EXPECT_FALSE(h.IsShown("**/LinkedInLink"));
  ASSERT_NE(AdNetworks::Instance(h.engine()), nullptr);
  EXPECT_TRUE(AdNetworks::Instance(h.engine())->IsIdleTimerRunning()) << "the menu counts idle time for an ad";

  // The player spends everything and switches the menu music off; the next
  // launch gives no second grant and keeps the switch.
  h.prefs().SetInt(keys::TotalCoins, 0);
  // Both values are written before the restart, while the grant flag keeps its 1 from the first
  // launch. That flag is what separates a player who spent everything from a new one.
  h.prefs().SetInt(keys::BgMusic, 0);
  h.Restart();
  h.Launch();
  EXPECT_EQ(h.Cash(), 0);
  EXPECT_EQ(h.TextOf("**/CashBar/cash"), "0");
  EXPECT_EQ(h.Pref(keys::BgMusic), "0");
  EXPECT_FALSE(h.IsShown("**/bgMusic"));
}

// Cash of 0 alone is not enough for the grant, and neither is a missing flag alone. With 0 cash
// and flag 1 the wallet stays at 0; with 700 cash and no flag it stays at 700 and the flag still
// reads 0.
TEST(MainMenuLaunch, StartingCashComesOnlyWhenCashAndTheGrantFlagBothReadZero) {
  struct Case {
    const char* what;
    int cashBefore;  // -1: never stored
    int flagBefore;  // -1: never stored
    int cashAfter;
    int flagAfter;
  } cases[] = {
      {"a new player", -1, -1, 15000, 1},
      {"both stored as 0", 0, 0, 15000, 1},
      {"spent everything after the grant", 0, 1, 0, 1},
      {"cash from elsewhere, never granted", 700, -1, 700, 0},
      {"cash left after the grant", 700, 1, 700, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuHarness h;
    // A -1 skips the write, so the key is truly absent and not stored as a number. Both writes
    // must come before OpenMenu, because the grant is decided while the menu opens.
    if (c.cashBefore >= 0) h.prefs().SetInt(keys::TotalCoins, c.cashBefore);
    if (c.flagBefore >= 0) h.prefs().SetInt(keys::FirstTimeCoins, c.flagBefore);
    h.OpenMenu();
    EXPECT_EQ(h.Cash(), c.cashAfter);
    EXPECT_EQ(h.prefs().GetInt(keys::FirstTimeCoins), c.flagAfter);
    EXPECT_EQ(h.TextOf("**/CashBar/cash"), std::to_string(c.cashAfter));
  }
}

// ---- play -------------------------------------------------------------------

TEST(MainMenuPlay, PlayEntersTheCityBehindTheLoadingScreenAndAsksForTheMenuInterstitial) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  // The log covers the whole run, so the test compares against the count taken just before the
  // click; a line logged earlier cannot pass for the one Play causes.
  const int before = h.engine().log().Count("AdNetworks: Showing Interstitial For MainMenu!");
  ASSERT_TRUE(h.Click("**/PlayBtn"));
  ASSERT_NE(LoadingManager::Instance(h.engine()), nullptr);
  EXPECT_TRUE(LoadingManager::Instance(h.engine())->IsLoadingScreenActive());
  EXPECT_EQ(h.engine().log().Count("AdNetworks: Showing Interstitial For MainMenu!"), before + 1);
  // The loading screen takes a while before the scene changes, so the test runs frames until the
  // city is active and gives up at a fixed limit.
  EXPECT_TRUE(h.engine().RunUntil([&] { return h.SceneName() == "DADodi"; }, 60 * 10));
  EXPECT_EQ(h.engine().scenes().activeBuildIndex(), 2);
}

TEST(MainMenuPlay, WithoutALoadingManagerPlayStillEntersTheCity) {
  MenuHarness h;
  // OpenMenu, unlike Launch, brings up the menu without a loading manager, which is the condition
  // under test here.
  h.OpenMenu();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/PlayBtn"));
  // No loading screen stands in between on this path, so two frames are enough for the scene
  // change to take effect.
  h.Frames(2);
  EXPECT_EQ(h.SceneName(), "DADodi");
  EXPECT_TRUE(h.engine().log().Contains("MainMenu: no loading manager"));
}

TEST(MainMenuPlay, BackInTheMenuTheAdLayerCountsIdleTimeInsteadOfGameplay) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  AdNetworks* ads = AdNetworks::Instance(h.engine());
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(h.Click("**/PlayBtn"));
  ASSERT_TRUE(h.engine().RunUntil([&] { return h.SceneName() == "DADodi"; }, 60 * 10));
  h.Tick(0.5);
  // The test starts the gameplay timer by hand, and the next check proves that it runs. Otherwise
  // finding it stopped in the menu would prove nothing.
  ads->StartGameplayBreakTimeCounting();  // as the city does while the player plays
  ASSERT_TRUE(ads->IsGameplayBreakTimerRunning());
  ASSERT_TRUE(h.Load("MainMenu"));
  h.Tick(0.1);
  EXPECT_FALSE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(ads->IsIdleTimerRunning());
  // Returning opens the menu a second time in the same run. The grant flag is already 1 and cash
  // is 15000, so the sum must not become 30000.
  EXPECT_EQ(h.Cash(), 15000) << "no second grant on the way back";
}

// ---- store ------------------------------------------------------------------

TEST(MainMenuStore, TheFirstVisitAfterTheStuntTutorialPointsAtTheOffersForTenSeconds) {
  MenuHarness h;
  // The hint depends on this stored switch, so it is set before the launch; the menu then comes up
  // with the panel and the hand over the shop button already showing.
  h.prefs().SetInt(keys::Tut_Shop, 1);
  h.Launch();
  h.ReachTheMenuButtons();
  EXPECT_TRUE(h.IsShown("**/shopTutorialPanel"));
  EXPECT_TRUE(h.IsShown("**/shopBtnHandPanel"));
  const int onDemand = h.engine().log().Count("AdNetworks: Showing Interstitial For OnDemand!");

  ASSERT_TRUE(h.Click("**/StoreBtn"));
  // Game time is noted right after the click that shows the hand, and the ten seconds are measured
  // from here.
  const double shownAt = h.engine().time().time();
  EXPECT_TRUE(h.IsShown("**/storePanel"));
  EXPECT_FALSE(h.IsShown("**/shopTutorialPanel"));
  EXPECT_FALSE(h.IsShown("**/shopBtnHandPanel"));
  EXPECT_TRUE(h.IsShown("**/shopTutorialHand"));
  EXPECT_EQ(h.Pref(keys::Tut_Shop), "0");
  EXPECT_EQ(h.engine().log().Count("AdNetworks: Showing Interstitial For OnDemand!"), onDemand + 1);

  // The frame limit is far longer than the hint should last, so a hand that stays too long fails
  // on the measured time below, and one that never goes fails here.
  ASSERT_TRUE(h.engine().RunUntil([&] { return !h.IsShown("**/shopTutorialHand"); }, 60 * 60));
  EXPECT_NEAR(h.engine().time().time() - shownAt, 10.0, 0.05) << "ten seconds of game time";

  ASSERT_TRUE(h.Click("**/storePanel/BackBtn"));
  EXPECT_FALSE(h.IsShown("**/storePanel"));
  // The first visit stored Tut_Shop as 0, so this second opening has to leave the hand hidden even
  // though the scene is still the same one.
  ASSERT_TRUE(h.Click("**/StoreBtn"));
  h.Tick(0.5);
  EXPECT_FALSE(h.IsShown("**/shopTutorialHand")) << "the next visit shows no hand";
}

TEST(MainMenuStore, SectionButtonsScrollTheShelfAndLightTheirSection) {
  MenuHarness h;
  h.OpenMenu();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/StoreBtn"));
  auto* scroll = h.Get<engine::ScrollRect>("**/storePanel/scrollRect");
  auto* store = h.Get<Store>("**/storePanel");
  ASSERT_TRUE(scroll && store);
  EXPECT_EQ(store->LitSection(), 0) << "the cash offers come first";
  // The store opens with section 0 lit, so the table starts at the far end with section 3 and
  // comes back to 0 last. Each click therefore has to change the lit section and cannot pass on
  // the previous state.
  struct Case {
    const char* button;
    float position;
    int section;
  } cases[] = {
      {"VipCategoryBtn", 1.f, 3},
      {"UpgradeCategoryBtn", 0.65f, 2},
      {"CarPackCategoryBtn", 0.33f, 1},
      {"CashBundleCategoryBtn", 0.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(h.Click(std::string("**/storePanel/") + c.button));
    // Besides the button, the store also picks a section from the shelf's position. Without these
    // frames a disagreement between the two would go unnoticed, as the button's choice would be
    // read before that check could override it.
    h.Frames(2);  // the shelf's own check agrees with the button
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.position, 0.001f);
    EXPECT_EQ(store->LitSection(), c.section);
  }
}

// The lit section follows from the right edge offset: 4270 and 4400 give section 0, 3438 down to
// 2017.5 give 1, 2017 down to 151 give 2, and 150 down to 0 give 3. Between 3438 and 4270 no band
// applies and the last section stays lit.
TEST(MainMenuStore, DraggingTheShelfLightsTheSectionWhoseBandTheRightEdgeIsIn) {
  MenuHarness h;
  h.OpenMenu();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/StoreBtn"));
  auto* scroll = h.Get<engine::ScrollRect>("**/storePanel/scrollRect");
  auto* store = h.Get<Store>("**/storePanel");
  ASSERT_TRUE(scroll && store && store->content);
  // Scroll takes a distance and not a target, so the helper passes the difference from the present
  // edge: going from 4000 to 4270 scrolls by +270. It then checks that the edge really arrived, so
  // a wrong section cannot be blamed on a drag that fell short.
  auto dragTo = [&](float edge) {
    // Dragging the content left by d takes d off its right edge offset.
    scroll->Scroll({edge - store->content->offsetMax().x, 0});
    h.Frames(1);
    EXPECT_NEAR(store->content->offsetMax().x, edge, 0.01f);
  };
  // The rows depend on their order, because an edge in the gap keeps what the row before it lit.
  // 4000 follows section 1 and stays 1, while 3500 follows section 3 and stays 3. The pairs 2017.5
  // and 2017, and 151 and 150, sit on either side of a band's limit.
  struct Case {
    float edge;
    int section;  // the section lit afterwards
  } cases[] = {
      {3000, 1}, {4000, 1} /* between the bands: unchanged */, {4270, 0}, {3438, 1}, {2017.5f, 1},
      {2017, 2}, {151, 2},  {150, 3},                         {0, 3},    {3500, 3}, {4400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    dragTo(c.edge);
    EXPECT_EQ(store->LitSection(), c.section);
  }
}

TEST(MainMenuStore, ACashOfferRemembersItsNameAndAsksForARewardedAd) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/StoreBtn"));
  AdNetworks* ads = AdNetworks::Instance(h.engine());
  ASSERT_NE(ads, nullptr);
  // Each pair holds the button's object name and the text that must appear in cashName after the
  // click.
  const char* offers[][2] = {{"BasicCashBtn", "Basic"},     {"ExtremeCashBtn", "Extreme"},
                             {"WeeklyCashBtn", "Weekly"},   {"MonthlyCashBtn", "Monthly"},
                             {"PremiumCashBtn", "Premium"}, {"CeoCashBtn", "Ceo"}};
  for (const auto& offer : offers) {
    SCOPED_TRACE(offer[0]);
    // Each offer comes after the previous ad has gone.
    ASSERT_TRUE(h.engine().RunUntil([&] { return !ads->IsRewardedFlowRunning(); }, 60 * 60));
    h.Tick(0.5);
    // The store's on-demand interstitial comes first, over the shelf.
    h.CloseFullScreenAd();
    ASSERT_TRUE(h.Click(std::string("**/storePanel/") + offer[0]));
    EXPECT_EQ(h.TextOf("**/storePanel/cashName"), offer[1]);
    // The click alone must start the rewarded flow. The next round waits for that flow to end,
    // since an offer clicked during a running ad would not show whether it had started one itself.
    EXPECT_TRUE(ads->IsRewardedFlowRunning());
  }
}

// ---- exit -------------------------------------------------------------------

TEST(MainMenuExit, ExitAsksFirstAndQuitsOnlyOnYes) {
  MenuHarness h;
  h.OpenMenu();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/ExitBtn"));
  EXPECT_TRUE(h.IsShown("**/exitPanel"));
  ASSERT_TRUE(h.Click("**/exitPanel/ExitNoBtn"));
  EXPECT_FALSE(h.IsShown("**/exitPanel"));
  // Answering No has to close the panel and leave no quit request behind; the second round then
  // shows that the same button still opens the question and that Yes sets the request.
  EXPECT_FALSE(h.engine().application().quitRequested());
  ASSERT_TRUE(h.Click("**/ExitBtn"));
  ASSERT_TRUE(h.Click("**/exitPanel/ExitYesBtn"));
  EXPECT_TRUE(h.engine().application().quitRequested());
}

// ---- the follow chain ---------------------------------------------------------

struct FollowStep {
  // Name of the button under socialBtns that the step clicks.
  const char* button;
  // Stored as "Done" by the click itself, before the reward is collected; later launches read it
  // to decide which link to offer.
  std::string_view key;
  // Key for looking up the page address in the outside links, spelled as the link data spells it
  // and not as the button is named.
  const char* network;
  int amount;
  // Panels go by amount and not by network: the 800 panel serves YouTube and TikTok, and the 500
  // panel serves the last three steps. Each must be closed again before the next step that shares
  // it.
  const char* panel;
  const char* collect;
  // Differs for each network even where the panel is shared, so the analytics can tell two follows
  // of the same amount apart.
  const char* placement;
  const char* next;  // shown afterwards; null for the last
};
// The order is part of the test: each row's next is the button of the row after it, and the last
// row has none. Collecting all six adds 800 + 1000 + 800 + 500 + 500 + 500 = 4100, which takes a
// new player from 15000 to 19100.
const FollowStep kChain[] = {
    {"YoutubeLink", keys::FollowYoutube, "youtube", 800, "cashReward_800_Panel", "Collect_800_CashBtn",
     "Youtube_Follow_800_Cash_Received", "LinkedInLink"},
    {"LinkedInLink", keys::FollowLinkedIn, "linkedIn", 1000, "cashReward_1000_Panel", "Collect_1000_CashBtn",
     "LinkedIn_Follow_1000_Cash_Received", "TikTokLink"},
    {"TikTokLink", keys::FollowTikTok, "tikTok", 800, "cashReward_800_Panel", "Collect_800_CashBtn",
     "TikTok_Follow_800_Cash_Received", "FaceBookLink"},
    {"FaceBookLink", keys::FollowFaceBook, "facebook", 500, "cashReward_500_Panel", "Collect_500_CashBtn",
     "FaceBook_Follow_500_Cash_Received", "InstagramLink"},
    {"InstagramLink", keys::FollowInstagram, "instagram", 500, "cashReward_500_Panel", "Collect_500_CashBtn",
     "Instagram_Follow_500_Cash_Received", "SnapChatLink"},
    {"SnapChatLink", keys::FollowSnapchat, "snapchat", 500, "cashReward_500_Panel", "Collect_500_CashBtn",
     "Snapchat_Follow_500_Cash_Received", nullptr},
};

TEST(MainMenuFollow, EachFollowOpensItsPageAndPaysOnItsPanelsCollectButtonOnly) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  // The expected addresses are loaded through the same loader the scenes provide, so changing a
  // link in the data needs no change here.
  const scenes::OutsideLinks links = scenes::LoadOutsideLinks(h.engine());
  for (const FollowStep& s : kChain) {
    SCOPED_TRACE(s.button);
    const int cash = h.Cash();
    const std::string panel = std::string("**/") + s.panel;
    ASSERT_TRUE(h.Click(std::string("**/socialBtns/") + s.button));
    // Guards the comparison below: an unknown network name that gave an empty address could
    // otherwise match an empty opened one.
    ASSERT_FALSE(links.Social(s.network).empty());
    EXPECT_EQ(h.OpenedUrls().back(), links.Social(s.network));
    EXPECT_EQ(h.Pref(s.key), "Done");
    EXPECT_EQ(AdEventsWith(h.engine(), s.placement), 1);
    // Within one session the clicked button stays beside the newly shown one, so buttons add up
    // along the chain. Following the last page hides all six at once.
    if (s.next) {
      EXPECT_TRUE(h.IsShown(std::string("**/socialBtns/") + s.next));
      EXPECT_TRUE(h.IsShown(std::string("**/socialBtns/") + s.button)) << "a follow button stays";
    } else {
      for (const FollowStep& other : kChain)
        EXPECT_FALSE(h.IsShown(std::string("**/socialBtns/") + other.button)) << other.button;
    }
    // 0.9 and then 0.2 more seconds put the two checks on either side of the one-second delay, at
    // 0.9 and 1.1. The panel must be hidden at the first and shown at the second.
    h.Tick(0.9);
    EXPECT_FALSE(h.IsShown(panel)) << "the reward comes a second later";
    h.Tick(0.2);
    EXPECT_TRUE(h.IsShown(panel));
    EXPECT_EQ(h.Cash(), cash) << "nothing is credited before the collect button";
    ASSERT_TRUE(h.Click(panel + "/" + s.collect));
    EXPECT_EQ(h.Cash(), cash + s.amount);
    EXPECT_EQ(h.TextOf("**/CashBar/cash"), std::to_string(cash + s.amount));
    EXPECT_FALSE(h.IsShown(panel)) << "one follow, one payment";
  }
  // The stored "Done" values outlive the restart, so with all six set the new menu has no page
  // left to offer.
  h.Restart();
  h.Launch();
  for (const FollowStep& s : kChain) EXPECT_FALSE(h.IsShown(std::string("**/socialBtns/") + s.button)) << s.button;
}

TEST(MainMenuFollow, FollowingAPageAgainOpensItButPaysNothing) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  ASSERT_TRUE(h.Click("**/socialBtns/YoutubeLink"));
  // Waits past the one-second delay so the first reward can be collected. The repeat click below
  // then starts from a closed panel.
  h.Tick(1.2);
  ASSERT_TRUE(h.Click("**/cashReward_800_Panel/Collect_800_CashBtn"));
  const int cash = h.Cash();
  const size_t opened = h.OpenedUrls().size();
  ASSERT_TRUE(h.Click("**/socialBtns/YoutubeLink"));
  EXPECT_EQ(h.OpenedUrls().size(), opened + 1);
  // Longer than the reward delay, so a panel wrongly scheduled by the second click would be
  // showing by now.
  h.Tick(1.5);
  EXPECT_FALSE(h.IsShown("**/cashReward_800_Panel"));
  EXPECT_EQ(h.Cash(), cash);
  // The event total still includes the first follow, so 1 means the repeat click reported nothing.
  EXPECT_EQ(AdEventsWith(h.engine(), "Youtube_Follow_800_Cash_Received"), 1);
}

// A freshly opened menu shows one link at most, unlike a running session, where followed buttons
// stay. With three pages followed, the link shown is kChain[3], FaceBookLink; with six, i never
// equals followed and all must be hidden.
TEST(MainMenuFollow, TheMenuOffersThePageAfterTheLastOneFollowed) {
  for (int followed = 0; followed <= 6; ++followed) {
    SCOPED_TRACE(followed);
    // A new harness for each count starts from an empty store, so the keys written below are the
    // only follows it knows.
    MenuHarness h;
    for (int i = 0; i < followed; ++i) h.prefs().SetString(kChain[i].key, keys::kDone);
    h.OpenMenu();
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(h.IsShown(std::string("**/socialBtns/") + kChain[i].button), i == followed) << kChain[i].button;
  }
}

// ---- rewarded ads -------------------------------------------------------------

TEST(MainMenuRewardedAds, AWatchedAdHidesTheOfferAndPlaysTheCashAnimation) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  AdNetworks* ads = AdNetworks::Instance(h.engine());
  ASSERT_NE(ads, nullptr);
  int paid = 0;
  // The reward arrives through an event some frames later, so a counter in the listener tells
  // RunUntil when to stop.
  const int token = AdNetworks::OnRewardGiven(h.engine()).AddListener([&] { ++paid; });
  ASSERT_TRUE(h.Click("**/watchAdPanel/WatchAdBtn"));
  EXPECT_TRUE(ads->IsRewardedFlowRunning());
  const bool rewarded = h.engine().RunUntil([&] { return paid > 0; }, 60 * 60);
  // Removed before the result is asserted, because a failed ASSERT leaves the test at once. The
  // listener refers to the local counter, which is destroyed before the harness.
  AdNetworks::OnRewardGiven(h.engine()).RemoveListener(token);
  ASSERT_TRUE(rewarded) << "the simulated ad pays out";
  EXPECT_FALSE(h.IsShown("**/watchAdPanel"));
  ASSERT_TRUE(h.IsShown("**/cashAnimation"));
  engine::SceneObject* anim = h.Find("**/cashAnimation");
  // A visible parent is not enough: a coin switched off by itself would still be missing from the
  // burst, so each child's own flag is checked.
  for (int i = 0; i < anim->childCount(); ++i) EXPECT_TRUE(anim->GetChild(i)->activeSelf()) << i;
  // The coins burst and are gone again soon after: none stays over the cash.
  h.Tick(2.0);
  EXPECT_FALSE(h.IsShown("**/cashAnimation"));
}

TEST(MainMenuRewardedAds, WhatAnAdWatchedInTheMenuIsWorth) {
  struct Case {
    const char* what;
    // Steps that put the menu into the state in which the ad pays out; that state alone decides
    // what the same reward call is worth.
    std::function<void(MenuHarness&)> before;
    int cash;
    std::string_view placement;
    // Tells whether the reward went to the calendar. In the third case today's gift is already
    // claimed, yet the ad makes another claim possible; in the fourth the panel was closed, so the
    // calendar stays locked and the ad pays cash.
    bool calendarClaimable;  // afterwards
  };
  const std::chrono::sys_days day{std::chrono::year(2024) / 5 / 10};
  // Claims the day's gift on a fixed date, so that a later claim on that date needs an ad. The
  // date is captured by value because the calendar keeps the function after this helper has
  // returned.
  auto claimToday = [day](MenuHarness& h) {
    ASSERT_TRUE(h.Click("**/OpenDailyReward"));
    auto* calendar = h.Get<daily_reward::DailyRewards>("**/DailyReward");
    calendar->today = [day] { return day; };
    ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
  };
  const Case cases[] = {
      {"from the menu", [](MenuHarness&) {}, 2500, "2500_Cash_Received", true},
      {"the exit offer", [](MenuHarness& h) { h.Click("**/ExitBtn"); }, 5000, "5000_Cash_Received", true},
      {"the calendar's early claim",
       [&](MenuHarness& h) {
         claimToday(h);
         h.Click("**/DailyReward/watchAdButton");
       },
       0, "Daily_Reward_Received", true},
      {"the calendar asked for an ad and was closed before it came",
       [&](MenuHarness& h) {
         claimToday(h);
         h.Click("**/DailyReward/watchAdButton");
         h.Click("**/DailyReward/CloseDailyReward");
       },
       2500, "2500_Cash_Received", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuHarness h;
    h.Launch();
    h.ReachTheMenuButtons();
    c.before(h);
    // Read after the preparing steps, since a calendar claim adds money of its own. In the last
    // case 15000 becomes 15500 with the first day's gift, and the ad then has to bring it to
    // 18000.
    const int cash = h.Cash();
    // What the reward dispatcher does when the ad pays out in the menu.
    EXPECT_EQ(h.menu().RewardMenuAd(), c.placement);
    EXPECT_EQ(h.Cash(), cash + c.cash);
    EXPECT_EQ(h.TextOf("**/CashBar/cash"), std::to_string(cash + c.cash));
    // The exit offer has to close its panel once it has paid; for the other cases this confirms
    // that the reward does not open it.
    EXPECT_FALSE(h.IsShown("**/exitPanel"));
    auto* calendar = h.Get<daily_reward::DailyRewards>("**/DailyReward");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->CanClaim(), c.calendarClaimable);
  }
}

// ---- outside links --------------------------------------------------------------

TEST(MainMenuLinks, MoreGamesPrivacyAndRateUsReachTheirPlaces) {
  MenuHarness h;
  h.Launch();
  h.ReachTheMenuButtons();
  const scenes::OutsideLinks links = scenes::LoadOutsideLinks(h.engine());
  ASSERT_TRUE(h.Click("**/MoreGamesBtn"));
  EXPECT_EQ(h.OpenedUrls().back(), links.developerPage);
  ASSERT_TRUE(h.Click("**/PrivacyPolicyBtn"));
  EXPECT_EQ(h.OpenedUrls().back(), links.privacyPolicy);
  // Goes over all addresses opened so far, so anything opened besides the two expected pages must
  // be a web address too.
  for (const std::string& url : h.OpenedUrls()) EXPECT_TRUE(engine::Application::IsWebAddress(url)) << url;

  auto& review = review::ReviewService::Of(h.engine());
  const int before = review.requestCount();
  ASSERT_TRUE(h.Click("**/RateUsBtn"));
  // The review service answers the request some frames later and the launch follows that answer,
  // so both counters are read after a short run.
  h.Frames(5);
  EXPECT_EQ(review.requestCount(), before + 1);
  EXPECT_EQ(review.launchCount(), 1) << "the review flow is launched once the request answers";
}

// ---- daily gifts --------------------------------------------------------------

class DailyGifts : public ::testing::Test {
 protected:
  MenuHarness h;
  // The calendar's idea of the current date. Tests move this value and call Refresh, so no result
  // depends on the real clock.
  std::chrono::sys_days today{std::chrono::year(2024) / 3 / 1};
  daily_reward::DailyRewards* calendar = nullptr;

  // The calendar is already open when its clock is replaced, so Refresh has to work out the claim
  // state again for the fixed date. A failed ASSERT here makes the framework skip the test body,
  // which therefore may use the calendar without checking it.
  void SetUp() override {
    h.OpenMenu();
    h.ReachTheMenuButtons();
    ASSERT_TRUE(h.Click("**/OpenDailyReward"));
    calendar = h.Get<daily_reward::DailyRewards>("**/DailyReward");
    ASSERT_NE(calendar, nullptr);
    // Captures the fixture and not the date, so a later change to today is seen on the next call.
    calendar->today = [this] { return today; };
    calendar->Refresh();
  }
  bool ClaimShown() { return h.IsShown("**/DailyReward/claimButton"); }
};

TEST_F(DailyGifts, SevenDaysPayTheirTableAndTheSeventhHandsOverCarThree) {
  // The eighth row repeats the first day's 500, as the run starts over after seven days. Its car
  // flag stays true because car 3, once handed over, remains owned.
  struct Day {
    int cash;  // what the day adds
    bool car;  // car 3 owned afterwards
  } days[] = {{500, false}, {0, false}, {1000, false}, {1500, false}, {0, false}, {2500, false}, {0, true}, {500, true}};
  for (int d = 0; d < 8; ++d) {
    SCOPED_TRACE("claim " + std::to_string(d + 1));
    const int cash = h.Cash();
    ASSERT_TRUE(ClaimShown());
    // Days count from 1 and wrap after 7: d = 6 gives day 7, and d = 7 gives 7 % 7 + 1 = 1.
    EXPECT_EQ(calendar->CurrentDay(), d % 7 + 1);
    ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
    EXPECT_EQ(h.Cash(), cash + days[d].cash);
    EXPECT_EQ(h.TextOf("**/CashBar/cash"), std::to_string(h.Cash()));
    EXPECT_EQ(h.prefs().GetInt(keys::CarMine(3)), days[d].car ? 1 : 0);
    EXPECT_FALSE(ClaimShown()) << "one claim a day";
    EXPECT_TRUE(h.IsShown("**/DailyReward/watchAdButton"));
    // The date moves on first and the refresh follows, which brings the claim button back for the
    // next round.
    today += std::chrono::days(1);
    calendar->Refresh();
  }
}

TEST_F(DailyGifts, OnlyALaterDatePaysAndAMissedDayDoesNotBreakTheRun) {
  ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
  // From 1 March back to 27 February: a date that differs from the last claim but lies before it
  // must not pay.
  today -= std::chrono::days(3);  // the device's clock turned back
  calendar->Refresh();
  EXPECT_FALSE(ClaimShown());
  // Thirteen days on from 27 February is 11 March, ten days after the claim. The run goes on with
  // day 2 and neither restarts at day 1 nor skips the missed days.
  today += std::chrono::days(13);  // ten days later
  calendar->Refresh();
  ASSERT_TRUE(ClaimShown());
  EXPECT_EQ(calendar->CurrentDay(), 2);
  // The store keeps the run across launches.
  h.Restart();
  h.OpenMenu();
  ASSERT_TRUE(h.Click("**/OpenDailyReward"));
  // The restart builds a new menu, so the calendar fetched in SetUp no longer applies. The new one
  // has to be looked up and given the test's clock again before its state means anything.
  auto* again = h.Get<daily_reward::DailyRewards>("**/DailyReward");
  again->today = [this] { return today; };
  again->Refresh();
  EXPECT_EQ(again->CurrentDay(), 2);
  EXPECT_TRUE(ClaimShown());
}

// The fixture opens the menu without the ad layer, so no reward could ever end a wait. The request
// has to be dropped at once, leaving the ad button usable and today's claim closed.
TEST_F(DailyGifts, WithoutAnAdLayerTheCalendarDoesNotWaitForAnAd) {
  ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
  ASSERT_TRUE(h.Click("**/DailyReward/watchAdButton"));
  EXPECT_FALSE(calendar->IsWaitingForAd());
  EXPECT_TRUE(h.IsShown("**/DailyReward/watchAdButton")) << "the player may try again";
  EXPECT_FALSE(ClaimShown());
}

TEST(DailyGiftsAd, AWatchedAdUnlocksTheNextDayEarly) {
  MenuHarness h;
  // A full launch is needed here and the DailyGifts fixture does not do one: the ad button can
  // start a rewarded flow only when the ad layer exists.
  h.Launch();
  h.ReachTheMenuButtons();
  std::chrono::sys_days today{std::chrono::year(2024) / 3 / 1};
  ASSERT_TRUE(h.Click("**/OpenDailyReward"));
  auto* calendar = h.Get<daily_reward::DailyRewards>("**/DailyReward");
  ASSERT_NE(calendar, nullptr);
  calendar->today = [&today] { return today; };
  ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
  ASSERT_TRUE(h.Click("**/DailyReward/watchAdButton"));
  // Waiting and the running flow go together: the calendar marks the coming reward as its own, and
  // the ad button stays hidden so the same ad cannot be asked for twice.
  EXPECT_TRUE(calendar->IsWaitingForAd());
  EXPECT_TRUE(AdNetworks::Instance(h.engine())->IsRewardedFlowRunning());
  EXPECT_FALSE(h.IsShown("**/DailyReward/watchAdButton"));
  // The ad pays out; the reward dispatcher hands the reward to the calendar.
  EXPECT_EQ(h.menu().RewardMenuAd(), "Daily_Reward_Received");
  ASSERT_TRUE(h.IsShown("**/DailyReward/claimButton"));
  EXPECT_FALSE(h.IsShown("**/DailyReward/watchAdButton"));
  const int cash = h.Cash();
  ASSERT_TRUE(h.Click("**/DailyReward/claimButton"));
  // The date never moves in this test. Day 1 was claimed normally and day 2 through the ad, so the
  // calendar now points at day 3, and the claim button is gone because one ad opens one extra
  // claim.
  EXPECT_EQ(calendar->CurrentDay(), 3) << "day 2 was claimed on day 1's date";
  EXPECT_EQ(h.Cash(), cash) << "day 2 is a check-in";
  EXPECT_FALSE(h.IsShown("**/DailyReward/claimButton"));
}

// ---- the menu's data ------------------------------------------------------------

TEST(MainMenuData, ABrokenEntryFailsTheLoadNamingTheFileAndTheEntry) {
  // Reads the real data file from the source tree, so the cases below start from what the game
  // actually loads and not from a copy that could drift away from it.
  std::ifstream in(std::string(DEALERSHIP_SOURCE_DIR) + "/scenes/data/main_menu.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json shipped = nlohmann::json::parse(text.str());
  std::string error;
  // The unedited file must load first; otherwise a failure below might come from the file itself
  // and not from the case's edit.
  ASSERT_TRUE(scenes::ParseMainMenuData(shipped.dump(), "main_menu.json", error)) << error;

  // Messages have the form file: path of the entry: reason, with list positions counted from 0, so
  // countries[2] is the third country. The comparison is exact, so a change of wording in the
  // parser has to be made here as well.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* message;
  } cases[] = {
      {"no countries", [](nlohmann::json& j) { j.erase("countries"); }, "main_menu.json: countries: missing"},
      {"a country without a flag", [](nlohmann::json& j) { j["countries"][2].erase("flag"); },
       "main_menu.json: countries[2].flag: missing"},
      {"a colour out of range", [](nlohmann::json& j) { j["profilePictures"][1]["color"][0] = 2.5; },
       "main_menu.json: profilePictures[1].color: colour parts run from 0 to 1"},
      {"a cash offer missing", [](nlohmann::json& j) { j["store"]["cashOffers"].erase("CeoCashBtn"); },
       "main_menu.json: store.cashOffers.CeoCashBtn: missing"},
      {"an offer the store has no button for", [](nlohmann::json& j) { j["store"]["cashOffers"]["GoldCashBtn"] = "GOLD"; },
       "main_menu.json: store.cashOffers.GoldCashBtn: not a cash offer of the store"},
      {"six daily gifts", [](nlohmann::json& j) { j["dailyRewards"].erase(6); },
       "main_menu.json: dailyRewards: needs at least 7 entries"},
      {"a gift amount as text", [](nlohmann::json& j) { j["dailyRewards"][3]["amount"] = "1500"; },
       "main_menu.json: dailyRewards[3].amount: not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits a fresh copy, so one broken entry cannot hide or cause the error of the next
    // case.
    nlohmann::json doc = shipped;
    c.edit(doc);
    error.clear();
    EXPECT_FALSE(scenes::ParseMainMenuData(doc.dump(), "main_menu.json", error));
    EXPECT_EQ(error, c.message);
  }
  error.clear();
  // Text that is not JSON at all has no entry to name, so the message puts (document) in its
  // place, and the parser has to return false with that message.
  EXPECT_FALSE(scenes::ParseMainMenuData("{ not json", "main_menu.json", error));
  EXPECT_EQ(error, "main_menu.json: (document): not a JSON object");
}

}  // namespace
