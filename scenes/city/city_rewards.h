#pragma once
// The reward pop-ups' scene data, read from scenes/data/rewards.json: the
// offer behind every pop-up of both lists, the countdown bars' drain and
// the business consultant's tips. A file that fails any check builds no
// pop-ups (logged), rather than half a cycle.
#include <string>
#include <string_view>
#include <vector>

namespace scenes::city {

inline constexpr std::string_view kRewardsFile = "rewards.json";
inline constexpr size_t kPopUpsPerList = 16;

struct RewardsData {
  float popUpFillTime = 0.1f;
  // Offer button handlers ("Cash_2500_Btn") or social networks ("youtube").
  std::vector<std::string> onFoot, driving;
  std::vector<std::string> tips;
};

// False with `error` naming the first bad entry.
bool ParseRewardsData(std::string_view text, RewardsData& out, std::string& error);

}  // namespace scenes::city
