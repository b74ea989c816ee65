/*
 * Runs the hub menu: start-up puts stored progress on screen, and the buttons open panels, outside
 * pages or the city. Besides the starting grant, cash arrives on two paths. A follow tap marks the
 * page in the store, a delayed call opens a panel, and that panel's collect button credits the
 * wallet. A rewarded ad comes back through RewardMenuAd, which picks the payment from the menu's
 * state, while the listener added in OnEnable only plays the animation. Unwired objects and
 * services that are not running are logged once per name and skipped.
 */
#include "game/frontend/main_menu.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/frontend/app_review.h"
#include "game/frontend/daily_reward_claim.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/frontend/settings.h"
#include "game/state/coins.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/daily_reward/daily_rewards.h"

namespace {

namespace placement = analytics_events::ad_placement;
using TavrenRemoteAds::AdNetworks;

// The follow chain, in the order of socialBtns.
struct FollowInfo {
  // The store key that holds keys::kDone after the follow; it also names the link in OpenLink's
  // error messages.
  std::string_view key;
  int amount;
  std::string_view placement;
};
// FollowLink indexes this table with the Follow enum and uses the same index for socialBtns and
// socialUrls, so reordering one means reordering all of them. An amount needs its own panel and
// collect button: ShowFollowReward sends everything except 1000 and 800 to the 500 panel.
constexpr FollowInfo kFollows[] = {
    {keys::FollowYoutube, 800, placement::kYoutubeFollow800CashReceived},
    {keys::FollowLinkedIn, 1000, placement::kLinkedInFollow1000CashReceived},
    {keys::FollowTikTok, 800, placement::kTikTokFollow800CashReceived},
    {keys::FollowFaceBook, 500, placement::kFaceBookFollow500CashReceived},
    {keys::FollowInstagram, 500, placement::kInstagramFollow500CashReceived},
    {keys::FollowSnapchat, 500, placement::kSnapchatFollow500CashReceived},
};

using engine::SetShown;

}  // namespace

void MainMenu::Awake() {
  engine().services().Claim(this);
  // The name must match the string StoreBtn hands to Invoke, or the delayed call has no method to
  // find.
  RegisterMethod("ShopTutHandOff", [this] { ShopTutHandOff(); });
}

void MainMenu::OnEnable() {
  engine::Ref<MainMenu> self(this);
  // The listener holds a Ref instead of a bare this, so each call first tests whether the menu
  // still exists.
  rewardToken_ = AdNetworks::OnRewardGiven(engine()).AddListener([self] {
    if (MainMenu* m = self.get()) m->OnRewardAdCompleted();
  });
}

void MainMenu::OnDisable() {
  if (rewardToken_) AdNetworks::OnRewardGiven(engine()).RemoveListener(rewardToken_);
  // Zero means no subscription, so a repeated OnDisable removes nothing twice.
  rewardToken_ = 0;
}

void MainMenu::Start() {
  // 1. A new player's starting cash. A player who has spent everything since
  // ("FirstTimeCoins" 1) gets nothing again.
  engine::Store& store = prefs();
  if (store.GetInt(keys::TotalCoins) == 0 && store.GetInt(keys::FirstTimeCoins) == 0) {
    store.SetInt(keys::FirstTimeCoins, 1);
    store.SetInt(keys::TotalCoins, kStartingCash);
  }
  // Runs after the grant so that a new player sees 15000 at once and not the old balance.
  RefreshCash();

  // 2. The stunt tutorial asked the menu to point at its store.
  if (keys::IsSet(store, keys::Tut_Shop)) {
    SetShown(shopTutorialPanel, true);
    SetShown(shopBtnHandPanel, true);
  }

  // 3. The follow chain where the player left it.
  RestoreFollowButtons();

  // Every scene reads the player's stored settings again at its start; the
  // menu's own sounds and music follow them before its settings panel is
  // ever opened.
  if (engine::SceneObject* panel = settingsPanel.get()) {
    if (auto* settings = panel->GetComponentInChildren<Settings>(true))
      settings->ApplyStoredSettings();
  }

  // 4. The player idles in a menu now.
  TellAdLayerMenuIsUp();
}

void MainMenu::TellAdLayerMenuIsUp() {
  AdNetworks* ads = AdNetworks::Instance(engine());
  if (!ads) {
    NoService("the ad layer");
    return;
  }
  ads->StopGameplayBreakTimeAdCounting();
  ads->StartIdleTimeCounting();
  ads->ShowBannerRectAd(false);
}

void MainMenu::RestoreFollowButtons() {
  // The first page not yet followed is offered; once all six are, none is.
  int next = kFollowCount;
  // The scan stops at the first page not marked kDone. With YouTube and LinkedIn done, next
  // becomes 2 and only the TikTok button is shown. With all six done, next stays 6, which matches
  // no index in a list of six buttons.
  for (int i = 0; i < kFollowCount; ++i) {
    if (prefs().GetString(kFollows[i].key) != keys::kDone) {
      next = i;
      break;
    }
  }
  for (int i = 0; i < static_cast<int>(socialBtns.size()); ++i) SetShown(socialBtns[static_cast<size_t>(i)], i == next);
}

// ---- buttons ----------------------------------------------------------

void MainMenu::PlayBtn() {
  ClickSound();
  if (LoadingManager* loading = LoadingManager::Instance(engine())) {
    loading->LoadScene(frontend::kCityScene);
  } else {
    log().Info("MainMenu: no loading manager; loading DADodi without a loading screen");
    sceneManager().LoadScene(frontend::kCityScene);
  }
  // The ad is requested whichever way the scene load was started; without the ad layer the player
  // loses only the ad, not the trip to the city.
  if (AdNetworks* ads = AdNetworks::Instance(engine()))
    ads->ShowInterstitialAdMainmenu();
  else
    NoService("the ad layer");
}

void MainMenu::SettingBtn() {
  ClickSound();
  if (!settingsPanel) return Missing("settingsPanel");
  settingsPanel->SetActive(true);
}

void MainMenu::ExitBtn() {
  ClickSound();
  if (!exitPanel) return Missing("exitPanel");
  exitPanel->SetActive(true);
}

void MainMenu::ExitNoBtn() {
  ClickSound();
  SetShown(exitPanel, false);
}

void MainMenu::ExitYesBtn() { application().Quit(); }

void MainMenu::StoreBtn() {
  ClickSound();
  if (!storePanel) return Missing("storePanel");
  storePanel->SetActive(true);
  // The visit the tutorial asked for: the pointers on the menu go away, the hand appears for
  // kShopHandSeconds, and clearing the key makes later visits plain ones.
  if (keys::IsSet(prefs(), keys::Tut_Shop)) {
    SetShown(shopBtnHandPanel, false);
    SetShown(shopTutorialPanel, false);
    SetShown(shopTutorialHand, true);
    prefs().SetInt(keys::Tut_Shop, 0);
    Invoke("ShopTutHandOff", kShopHandSeconds);
  }
  if (AdNetworks* ads = AdNetworks::Instance(engine()))
    ads->ShowInterstitialAdOnDemand();
  else
    NoService("the ad layer");
}

void MainMenu::ShopTutHandOff() { SetShown(shopTutorialHand, false); }

void MainMenu::MoreGamesBtn() { OpenLink(moreGamesUrl, "developer page"); }

void MainMenu::RateUsBtn() {
  if (AppReview* review = AppReview::Instance(engine()))
    review->ShowInAppReview();
  else
    Missing("the in-app review starter");
}

void MainMenu::PrivacyPolicyBtn() { OpenLink(privacyPolicyUrl, "privacy policy"); }

void MainMenu::WatchAdBtn() {
  ClickSound();
  if (AdNetworks* ads = AdNetworks::Instance(engine()))
    ads->ShowRewardedAd();
  else
    NoService("the ad layer");
}

void MainMenu::YoutubeLink() { FollowLink(Follow::Youtube); }
void MainMenu::LinkedInLink() { FollowLink(Follow::LinkedIn); }
void MainMenu::TikTokLink() { FollowLink(Follow::TikTok); }
void MainMenu::FaceBookLink() { FollowLink(Follow::FaceBook); }
void MainMenu::InstagramLink() { FollowLink(Follow::Instagram); }
void MainMenu::SnapChatLink() { FollowLink(Follow::Snapchat); }

// Opens the page, marks it followed, schedules the reward on the first follow only, and then
// uncovers the next button of the chain. No cash is credited here; that waits for Collect.
void MainMenu::FollowLink(Follow which) {
  ClickSound();
  const int i = static_cast<int>(which);
  const FollowInfo& info = kFollows[i];
  // A socialUrls list shorter than the enum yields an empty string, which OpenLink logs, instead
  // of a read past the end.
  OpenLink(static_cast<size_t>(i) < socialUrls.size() ? socialUrls[static_cast<size_t>(i)] : std::string(),
           info.key);
  // Following pays once. The button stays where it is, so a second tap
  // only opens the page again.
  const bool followedBefore = prefs().GetString(info.key) == keys::kDone;
  // followedBefore has to be read before this write. The other way round, every tap would look
  // like a repeat and no reward would ever be scheduled.
  prefs().SetString(info.key, keys::kDone);
  if (!followedBefore) {
    const int amount = info.amount;
    // The call name carries the amount, such as ShowFollowReward800 for YouTube, and the lambda
    // passes the same number on to choose the panel.
    Invoke("ShowFollowReward" + std::to_string(amount), kFollowRewardDelay, [this, amount] { ShowFollowReward(amount); });
    if (GAManager* ga = GAManager::Instance(engine())) {
      AdNetworks* ads = AdNetworks::Instance(engine());
      // Without the ad layer the event still goes out, with an empty ad name.
      ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view(), info.placement);
    } else {
      NoService("the analytics facade");
    }
  }
  // After Instagram, index 4, the Snapchat button at index 5 appears. After Snapchat, 5 + 1 is no
  // longer below 6, so the whole chain is hidden, as RestoreFollowButtons would leave it on the
  // next start.
  if (i + 1 < kFollowCount) {
    if (static_cast<size_t>(i + 1) < socialBtns.size()) SetShown(socialBtns[static_cast<size_t>(i + 1)], true);
  } else {
    for (auto& b : socialBtns) SetShown(b, false);
  }
}

void MainMenu::ShowFollowReward(int amount) {
  ObjectRef& panel = amount == 1000 ? cashReward_1000_Panel : amount == 800 ? cashReward_800_Panel : cashReward_500_Panel;
  if (!panel) return Missing("the follow reward panel");
  panel->SetActive(true);
}

void MainMenu::Collect_1000_CashBtn() { Collect(cashReward_1000_Panel, 1000); }
void MainMenu::Collect_800_CashBtn() { Collect(cashReward_800_Panel, 800); }
void MainMenu::Collect_500_CashBtn() { Collect(cashReward_500_Panel, 500); }

void MainMenu::Collect(ObjectRef& panel, int amount) {
  // The panel closes with the credit: one follow, one payment.
  if (!Shown(panel)) return;
  wallet::Credit(prefs(), amount);
  RefreshCash();
  SetShown(panel, false);
}

// ---- rewarded ads ---------------------------------------------------------

void MainMenu::OnRewardAdCompleted() {
  SetShown(watchAdPanel, false);
  engine::SceneObject* anim = cashAnimation.get();
  if (!anim) return Missing("cashAnimation");
  anim->SetActive(true);
  // The children are switched on as well, so pieces left inactive appear together with their
  // parent.
  for (int i = 0; i < anim->childCount(); ++i) anim->GetChild(i)->SetActive(true);
}

std::string_view MainMenu::RewardMenuAd() {
  std::string_view paid;
  daily_reward::DailyRewards* calendar = nullptr;
  if (DailyRewardClaim* claim = DailyRewardClaim::Instance(engine())) calendar = claim->dailyReward.get();
  // The order of the branches decides who gets the reward. A calendar waiting for its ad comes
  // first, even while the exit panel is open; that panel then stays open and no cash is credited
  // here.
  if (calendar && calendar->IsWaitingForAd()) {
    calendar->MarkAdWatched();
    paid = placement::kDailyRewardReceived;
  } else if (Shown(exitPanel)) {
    // Closing the panel uses up the offer: the next ad pays 2500 unless the player opens the exit
    // panel again.
    exitPanel->SetActive(false);
    wallet::Credit(prefs(), kExitOfferCash);
    paid = placement::k5000CashReceived;
  } else {
    wallet::Credit(prefs(), kMenuAdCash);
    paid = placement::k2500CashReceived;
  }
  RefreshCash();
  return paid;
}

// ---- helpers --------------------------------------------------------------

void MainMenu::ClickSound() {
  if (engine::AudioSource* s = buttonSound.get())
    s->Play();
  else
    Missing("buttonSound");
}

void MainMenu::OpenLink(const std::string& url, std::string_view what) {
  // An empty link goes through Missing and is logged once per name, while an address that OpenURL
  // turns down is logged on every tap.
  if (url.empty()) return Missing(std::string(what) + " link");
  if (!application().OpenURL(url)) log().Errorf("MainMenu: the {} link is not a web address; not opened", what);
}

void MainMenu::RefreshCash() {
  if (Coins* c = cash.get())
    c->ShowCoins();
  else
    Missing("cash");
}

bool MainMenu::Shown(const ObjectRef& o) const { return engine::IsShown(o); }

// Returns true the first time a name is seen and records it. Missing and NoService share the list,
// so a name already reported by one stays silent in the other.
bool MainMenu::FirstWarning(std::string_view what) {
  const std::string name(what);
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return false;
  warned_.push_back(name);
  return true;
}

void MainMenu::Missing(std::string_view what) {
  if (FirstWarning(what)) log().Errorf("MainMenu: {} is not wired; skipped", what);
}

void MainMenu::NoService(std::string_view what) {
  if (FirstWarning(what)) log().Warningf("MainMenu: {} is not running; skipped", what);
}

MainMenu* MainMenu::Instance(engine::Engine& engine) { return engine.services().Get<MainMenu>(); }
