#pragma once
// The main menu, the hub between start-up and the city. On its start it
// grants a new player's starting cash (once: both "TotalCoins" and
// "FirstTimeCoins" must read 0), points at the store when the stunt tutorial
// asked for it ("Tut_Shop"), puts the social follow chain where the player
// left it, applies the stored settings to the menu, and tells the ad layer
// the player is idling in a menu.
//
// Buttons: play (into "DADodi" through the loading manager, then the
// main-menu interstitial), settings, exit (with its rewarded offer), store
// (with its cash offers), more games, rate us, privacy policy, watch an ad,
// and the six social follow buttons. A follow button opens that page, marks
// it followed and, a second later, offers its cash on a reward panel; the
// cash is credited only by that panel's collect button.
//
// Rewarded ads: every offer here only asks the ad layer for the ad. While
// the menu is enabled it listens to the ad layer's reward event to play its
// cash animation; what the reward is worth is decided by the reward
// dispatcher, which calls RewardMenuAd.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class AudioSource;
}
class Coins;

class MainMenu : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // The first menu created in `engine`; null once its scene is gone.
  static MainMenu* Instance(engine::Engine& engine);

  // A new player's cash.
  static constexpr int kStartingCash = 15000;
  // How long the store's pointing hand stays after the first visit.
  static constexpr float kShopHandSeconds = 10.f;
  // How long after a follow its reward panel comes up.
  static constexpr float kFollowRewardDelay = 1.f;
  // What the reward dispatcher pays for an ad watched in the menu.
  static constexpr int kMenuAdCash = 2500;
  static constexpr int kExitOfferCash = 5000;

  // ---- wired in the scene
  ObjectRef exitPanel;
  ObjectRef settingsPanel;
  ObjectRef storePanel;
  engine::Ref<engine::AudioSource> buttonSound;
  engine::Ref<Coins> cash;
  ObjectRef shopTutorialPanel;
  ObjectRef shopBtnHandPanel;
  ObjectRef shopTutorialHand;
  ObjectRef cashAnimation;
  ObjectRef watchAdPanel;
  // The follow rewards' panels, one per amount.
  ObjectRef cashReward_1000_Panel;
  ObjectRef cashReward_800_Panel;
  ObjectRef cashReward_500_Panel;
  // YouTube, LinkedIn, TikTok, Facebook, Instagram, Snapchat.
  std::vector<ObjectRef> socialBtns;

  // ---- configuration (the game's outside links)
  std::string moreGamesUrl;      // the maker's developer page in the app store
  std::string privacyPolicyUrl;  // the maker's privacy policy
  // The maker's page on each network, in the order of socialBtns.
  std::vector<std::string> socialUrls;

  // ---- buttons
  void PlayBtn();
  void SettingBtn();
  void ExitBtn();
  void ExitNoBtn();
  void ExitYesBtn();
  void StoreBtn();
  void ShopTutHandOff();
  void MoreGamesBtn();
  void RateUsBtn();
  void PrivacyPolicyBtn();
  void WatchAdBtn();
  void YoutubeLink();
  void LinkedInLink();
  void TikTokLink();
  void FaceBookLink();
  void InstagramLink();
  void SnapChatLink();
  void Collect_1000_CashBtn();
  void Collect_800_CashBtn();
  void Collect_500_CashBtn();

  // The ad layer paid out a rewarded ad: the menu's cash animation plays.
  void OnRewardAdCompleted();

  // What a rewarded ad watched in the menu is worth, for the reward
  // dispatcher: the daily calendar's early claim when it asked for the ad,
  // else 5000 when the exit offer is open (which closes), else 2500; the
  // cash display is refreshed. Returns the analytics placement of the
  // reward ("Daily_Reward_Received", "5000_Cash_Received",
  // "2500_Cash_Received"), which the dispatcher reports.
  std::string_view RewardMenuAd();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Follow { Youtube, LinkedIn, TikTok, FaceBook, Instagram, Snapchat };
  static constexpr int kFollowCount = 6;
  void FollowLink(Follow which);
  void ShowFollowReward(int amount);
  void Collect(ObjectRef& panel, int amount);
  void RestoreFollowButtons();
  void TellAdLayerMenuIsUp();
  void ClickSound();
  void OpenLink(const std::string& url, std::string_view what);
  void RefreshCash();
  bool Shown(const ObjectRef& o) const;
  // A wiring error of the scene, or a service that is not running (a menu
  // loaded without the start-up scene's services): logged once each.
  void Missing(std::string_view what);
  void NoService(std::string_view what);
  bool FirstWarning(std::string_view what);

  int rewardToken_ = 0;
  std::vector<std::string> warned_;
};
