#include "game/city/parking.h"

#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace city {

void Parking::Accept_Parking_Challenge_Btn() {}

void Parking::TimeCalcultion() {}

void Parking::CrashLimit() {}

void Parking::LicenseDoneBtn() {}

namespace {
void ReportReward(std::string_view placement) {
  auto* ga = GAManager::Instance();
  if (!ga) return;
  auto* ads = TavrenRemoteAds::AdNetworks::Instance();
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, placement);
}
}  // namespace

void Parking::DoubleRewardWithAd() {
  wallet::Earn(gm.prefs(), {gm.decCoins, gm.incCoins}, currentTotalRewards);
  GameManager::SetShown(gm.parking_LvlComplete, false);
  ReportReward(analytics_events::ad_placement::kParkingDoubleRewardReceived);
}

void Parking::SkipLevelWithAd() {
  GameManager::SetShown(gm.parkingSkipLvlPanel, false);
  GameManager::SetShown(gm.parking_LvlFailed, false);
  GameManager::lvlFailAttempt = 0;
  if (gm.prefs().GetInt(keys::UnlockedParkingLevel) <= parkingLvlNo)
    gm.prefs().SetInt(keys::UnlockedParkingLevel, parkingLvlNo + 1);
}

void Parking::ContinueLevelWithAd() {
  GameManager::SetShown(gm.parking_LvlFailed, false);
  crashesCount = 0;
  const size_t level = parkingLvlNo > 0 ? static_cast<size_t>(parkingLvlNo - 1) : 0;
  if (level < gm.parkingLvlsTimer.size()) Timer = static_cast<float>(gm.parkingLvlsTimer[level]);
  isTimerOn = true;
  ReportReward(analytics_events::ad_placement::kParkingLvlTimerIncrease);
}

}  // namespace city
