/*
 * Holds one app-open ad together with the unit id and display name it is requested under. A load
 * result comes back through OnLoadResult. IsLoaded reads the slot's own flag while CanShow asks
 * the ad object and is false when there is none, so the two can disagree. Destroying the component
 * destroys the ad.
 */
#pragma once
// AdMob's app-open slot.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobAppOpenAd : public engine::Behaviour {
 public:
  std::string appopenAdID;
  std::string appopenAdName;
  std::shared_ptr<ads_sdk::admob::AppOpen> appOpenAd;
  bool isShowingAd = false;
  bool IsLoaded() const { return isLoaded_; }

  void RequestNewAd();
  bool ShowAppOpenAd();
  bool CanShow() const { return appOpenAd && appOpenAd->CanShow(); }
  void DestroyAd();

 protected:
  void OnDestroy() override { DestroyAd(); }

 private:
  void OnLoadResult(std::shared_ptr<ads_sdk::admob::AppOpen> ad, std::optional<ads_sdk::admob::Failure> failure);
  void OnOpened();
  void OnClosed();
  void OnShowFailed(ads_sdk::admob::Failure failure);
  void OnImpression();
  void OnClicked();
  void OnPaid(ads_sdk::admob::Revenue revenue);
  std::string Prefix() const { return "(AdNetworks) ADMOB: " + appopenAdName; }
  bool isLoaded_ = false;
};

}  // namespace TavrenRemoteAds
