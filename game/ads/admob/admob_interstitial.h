#pragma once
// An AdMob interstitial slot: the normal one, and the "static" one that the
// ad layer puts first or last in every situation.
#include <memory>
#include <optional>

#include "game/ads/ad_network.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobInterstitial : public BaseInterstitialAd {
 public:
  std::shared_ptr<ads_sdk::admob::Interstitial> interstitialAd;

  bool ShowInterstitialAd() override;
  void RequestNewAd() override;
  bool IsAdAvailable() override { return interstitialAd && interstitialAd->CanShow(); }
  void DestroyAd();

 protected:
  void OnDestroy() override { DestroyAd(); }

 private:
  void OnLoadResult(std::shared_ptr<ads_sdk::admob::Interstitial> ad, std::optional<ads_sdk::admob::Failure> failure);
  void OnClosed();
  void OnShowFailed(ads_sdk::admob::Failure failure);
  void OnImpression();
  void OnClicked();
  void OnOpened();
  void OnPaid(ads_sdk::admob::Revenue revenue);
  std::string Prefix() const { return "(AdNetworks) ADMOB: " + interstitialName; }
};

}  // namespace TavrenRemoteAds
