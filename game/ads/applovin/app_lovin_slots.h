#pragma once
// AppLovin's full-screen slots: app-open, interstitial and rewarded. Like the
// banners they address the library by ad unit id and listen to its event
// list for their format, filtered by that id.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/ads/ad_network.h"
#include "platform/ads_sdk/applovin_client.h"

namespace TavrenRemoteAds {

// The tokens of the handlers a slot registered, to take them off again.
class AppLovinListeners {
 public:
  template <class List, class Handler>
  void Add(List& list, Handler h) {
    int token = list.Add(std::move(h));
    removers_.push_back([&list, token] { list.Remove(token); });
  }
  void RemoveAll() {
    for (auto& r : removers_) r();
    removers_.clear();
  }
  // The library is gone (the engine is shutting down): nothing to take off.
  void Forget() { removers_.clear(); }

 private:
  std::vector<std::function<void()>> removers_;
};

class AppLovinAppOpen : public engine::Behaviour {
 public:
  std::string appOpenAdUnitID;

  void RequestNewAd();
  bool IsAppOpenAvailable();
  bool ShowAppOpenAd();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLoaded(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnLoadFailed(std::string unitId, ads_sdk::applovin::Issue issue);
  void OnDisplayed(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnDisplayFailed(std::string unitId, ads_sdk::applovin::Issue issue, ads_sdk::applovin::AdDetails details);
  void OnHidden(std::string unitId, ads_sdk::applovin::AdDetails details);
  AppLovinListeners listeners_;
};

class AppLovinInterstitial : public BaseInterstitialAd {
 public:
  bool ShowInterstitialAd() override;
  void RequestNewAd() override;
  bool IsAdAvailable() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLoaded(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnLoadFailed(std::string unitId, ads_sdk::applovin::Issue issue);
  void OnDisplayed(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnDisplayFailed(std::string unitId, ads_sdk::applovin::Issue issue, ads_sdk::applovin::AdDetails details);
  void OnHidden(std::string unitId, ads_sdk::applovin::AdDetails details);
  AppLovinListeners listeners_;
};

class AppLovinRewarded : public engine::Behaviour {
 public:
  std::string rewardedAdID;
  bool IsLoaded() const { return isLoaded_; }

  void RequestNewAd();
  bool IsRewardedAvailable();
  bool ShowRewardedAd();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLoaded(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnLoadFailed(std::string unitId, ads_sdk::applovin::Issue issue);
  void OnDisplayFailed(std::string unitId, ads_sdk::applovin::Issue issue, ads_sdk::applovin::AdDetails details);
  void OnRewardReceived(std::string unitId, ads_sdk::applovin::Reward reward, ads_sdk::applovin::AdDetails details);
  void OnRevenuePaid(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnHidden(std::string unitId, ads_sdk::applovin::AdDetails details);
  AppLovinListeners listeners_;
  bool isLoaded_ = false;
};

}  // namespace TavrenRemoteAds
