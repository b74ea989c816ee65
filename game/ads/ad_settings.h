#pragma once
// The ad configuration asset: which store the build is for, where the banners
// sit, the networks' application keys and one ad unit id per network,
// platform and format. Its values come from the game's configuration file
// (scenes/data/ad_settings.json); nothing here is written in code. It lives
// as a component on the ad layer's object so it is handed around by Ref.
#include <string>

#include "engine/core/component.h"
#include "platform/ads_sdk/admob_client.h"
#include "platform/ads_sdk/applovin_client.h"

namespace TavrenRemoteAds {

enum class TargetPlatform { GooglePlay = 0, IOS = 1, AMAZON = 2 };

class AdSettings : public engine::Component {
 public:
  TargetPlatform targetPlatform = TargetPlatform::GooglePlay;

  // Banner positions: AppLovin's anchors and AdMob's position codes.
  ads_sdk::applovin::BannerAnchor bannerSimplePosition = ads_sdk::applovin::BannerAnchor::BottomCenter;
  ads_sdk::applovin::BannerAnchor bannerRectPosition = ads_sdk::applovin::BannerAnchor::TopLeft;
  ads_sdk::admob::Position bannerSimpleAdmobPosition = ads_sdk::admob::Position::Bottom;
  ads_sdk::admob::Position bannerRectAdmobPosition = ads_sdk::admob::Position::TopLeft;

  // Build configuration of the client libraries (handed to them when the ad
  // layer is built, never read by the adapters and never logged).
  std::string applovinSdkKey;
  std::string admobAndroidAppID;
  std::string admobIOSAppID;

  // AppLovin, Google Play.
  std::string bannerSimpleApplovinGoogleAdID;
  std::string bannerRectApplovinGoogleAdID;
  std::string appOpenApplovinGoogleAdID;
  std::string interstitialApplovinGoogleAdID;
  std::string rewardedApplovinGoogleAdID;
  // AppLovin, iOS.
  std::string bannerSimpleApplovinIOSAdID;
  std::string bannerRectApplovinIOSAdID;
  std::string appOpenApplovinIOSAdID;
  std::string interstitialApplovinIOSAdID;
  std::string rewardedApplovinIOSAdID;
  // AppLovin, Amazon (no app-open ad there).
  std::string bannerSimpleAmazonAdID;
  std::string bannerRectAmazonAdID;
  std::string interstitialAmazonAdID;
  std::string rewardedAmazonAdID;
  // AdMob, Google Play.
  std::string bannerSimpleAdmobGoogleAdID;
  std::string bannerRectAdmobGoogleAdID;
  std::string appOpenAdmobGoogleAdID;
  std::string interstitialAdmobGoogleAdID;
  std::string interstitialStaticAdmobGoogleAdID;
  std::string rewardedAdmobGoogleAdID;
  // AdMob, iOS.
  std::string bannerSimpleAdmobIOSAdID;
  std::string bannerRectAdmobIOSAdID;
  std::string appOpenAdmobIOSAdID;
  std::string interstitialAdmobIOSAdID;
  std::string interstitialStaticAdmobIOSAdID;
  std::string rewardedAdmobIOSAdID;
};

}  // namespace TavrenRemoteAds
