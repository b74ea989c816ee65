/*
 * Turns game values such as car numbers, levels and prices into the strings and small structs the
 * analytics calls take. Nothing here sends an event or keeps state; the functions only build
 * values. Design events are one joined string, progression events a status with three text parts,
 * and resource events a cash flow with an amount, an item type and an item id. The same purchase
 * can have both a design and a resource form, and their spellings differ, so neither can be
 * derived from the other.
 */
#pragma once
// The game's analytics catalogue: every event name is built here from its
// parts, so a call site cannot misspell one. The spellings are the
// catalogue's, "Pruchased" included: dashboards count on them.
//
//   GAManager::Instance(engine)->CustomDesignEvent(analytics_events::design::ColorPurchased(7, 3));
//   GAManager::Instance(engine)->NewResourceEvent(analytics_events::resource::Paint(7, price));
//   GAManager::Instance(engine)->NewProgressionEvent(analytics_events::progression::ParkingLevel(GAProgressionStatus::Start, 2));
#include <string>
#include <string_view>

#include "platform/analytics_sdk/game_analytics.h"

namespace analytics_events {

using analytics_sdk::GAProgressionStatus;
using analytics_sdk::GAResourceFlowType;

namespace detail {
// Plain decimal without padding or range check: 7 gives "7" and -1 gives "-1".
inline std::string N(int n) { return std::to_string(n); }
}  // namespace detail

// ---- design events --------------------------------------------------------
namespace design {
using detail::N;
// CarPurchased(7) gives "Car_7_Pruchased". The paint, wheel, spoiler and upgrade events use the
// normal spelling, so the two must not be unified.
inline std::string CarPurchased(int car) { return "Car_" + N(car) + "_Pruchased"; }
inline std::string CarSold(int car) { return "Car_" + N(car) + "_Sold"; }
inline std::string CarOnSale(int car) { return "Car_" + N(car) + "_OnSale"; }
inline std::string CarRemoveFromSale(int car) { return "Car_" + N(car) + "_RemoveFromSale"; }
inline std::string CarWashed(int car) { return "Car_" + N(car) + "_Washed"; }
inline std::string CarFuelRefilled(int car) { return "Car_" + N(car) + "_FuelRefilled"; }
// No underscore stands between "Car" and the number here: car 4 gives
// "BargainingWithSeller_Of_Car4_Started", while the events above would write "Car_4".
inline std::string BargainingWithSellerStarted(int car) { return "BargainingWithSeller_Of_Car" + N(car) + "_Started"; }
inline std::string BargainingWithBuyerStarted(int car) { return "BargainingWithBuyer_Of_Car" + N(car) + "_Started"; }
// The part comes first and the car second. Both are plain ints, so swapped arguments compile and
// count for the wrong car: (7, 3) gives "Color_7_Of_Car_3_Purchased".
inline std::string ColorPurchased(int paint, int car) { return "Color_" + N(paint) + "_Of_Car_" + N(car) + "_Purchased"; }
inline std::string WheelPurchased(int wheel, int car) { return "Wheel_" + N(wheel) + "_Of_Car_" + N(car) + "_Purchased"; }
inline std::string SpoilerPurchased(int spoiler, int car) {
  return "Spoiler_" + N(spoiler) + "_Of_Car_" + N(car) + "_Purchased";
}
// These events carry no number, so they are constants and not functions.
inline constexpr std::string_view kParkingQuit = "Parking_Quit";
inline constexpr std::string_view kTowTruckActive = "TowTruckActive";
inline constexpr std::string_view kInGarage = "InGarage";
inline constexpr std::string_view kStunt2XReward = "Stunt_2XReward";
inline constexpr std::string_view kRacing2XReward = "Racing_2XReward";
inline constexpr std::string_view kParking2XReward = "Parking_2XReward";
}  // namespace design

// The three performance upgrades; their item type doubles as the name part.
enum class Upgrade { Speed, Handling, Brake };
// Ends in an underscore so that a level can follow directly. The design event joins the two, while
// UpgradePurchase sends them as separate fields.
inline std::string_view UpgradeItemType(Upgrade u) {
  switch (u) {
    case Upgrade::Speed: return "Upgrade_Speed_Lvl_";
    case Upgrade::Handling: return "Upgrade_Handling_Lvl_";
    case Upgrade::Brake: return "Upgrade_Brake_Lvl_";
  }
  // Reached only by a value outside the enum, which is then counted as a speed upgrade.
  return "Upgrade_Speed_Lvl_";
}
namespace design {
// Brake, level 2, car 5 gives "Upgrade_Brake_Lvl_2_Of_Car_5_Purchased". It sits in a second design
// block because it needs Upgrade, which is declared after the first.
inline std::string UpgradePurchased(Upgrade u, int level, int car) {
  return std::string(UpgradeItemType(u)) + N(level) + "_Of_Car_" + N(car) + "_Purchased";
}
}  // namespace design

// ---- progression events ---------------------------------------------------
struct Progression {
  GAProgressionStatus status = GAProgressionStatus::Undefined;
  // The three levels of the event's hierarchy, from general to specific. The builders below fill
  // all of them.
  std::string progression01, progression02, progression03;
};

// The twelve lessons of the first-time tutorial, by number.
enum class TutorialLesson {
  // Counting starts at 1, so Junkyard is 3 and TowTruck is 12. Tutorial sends this number, so
  // inserting or reordering a lesson would change the meaning of events already recorded.
  Controls = 1, BusStop, Junkyard, CarWash, CarCustomization, Parking,
  Race, SellCar, BuyAnotherCar, Map, Stunt, TowTruck,
};

// The order is free to change: only the text from RaceKindName is sent, never the number.
enum class RaceKind { Circuit, LapKnockout, TimeTrial, Checkpoint, Elimination, Drift };

namespace progression {
// The leading underscore belongs to the text, since the result is used both as a part of its own
// and appended to a lesson name.
inline std::string_view Suffix(GAProgressionStatus s) {
  switch (s) {
    case GAProgressionStatus::Start: return "_Start";
    case GAProgressionStatus::Complete: return "_Complete";
    case GAProgressionStatus::Fail: return "_Fail";
    // Shares the empty result with values outside the enum, so such an event has no ending at all.
    case GAProgressionStatus::Undefined: break;
  }
  return "";
}
// The words are split by underscores, unlike the enumerator names: BusStop becomes "_Bus_Stop".
// The texts are therefore written out one by one.
inline std::string_view LessonPhase(TutorialLesson l) {
  switch (l) {
    case TutorialLesson::Controls: return "_Controls";
    case TutorialLesson::BusStop: return "_Bus_Stop";
    case TutorialLesson::Junkyard: return "_Junkyard";
    case TutorialLesson::CarWash: return "_Car_Wash";
    case TutorialLesson::CarCustomization: return "_Car_Customization";
    case TutorialLesson::Parking: return "_Parking";
    case TutorialLesson::Race: return "_Race";
    case TutorialLesson::SellCar: return "_Sell_Car";
    case TutorialLesson::BuyAnotherCar: return "_Buy_Another_Car";
    case TutorialLesson::Map: return "_Map";
    case TutorialLesson::Stunt: return "_Stunt";
    case TutorialLesson::TowTruck: return "_Tow_Truck";
  }
  return "";
}
// Has no underscores around it; Race adds them.
inline std::string_view RaceKindName(RaceKind k) {
  switch (k) {
    case RaceKind::Circuit: return "Circuit";
    case RaceKind::LapKnockout: return "LapKnockout";
    case RaceKind::TimeTrial: return "TimeTrial";
    case RaceKind::Checkpoint: return "Checkpoint";
    case RaceKind::Elimination: return "Elimination";
    case RaceKind::Drift: return "Drift";
  }
  return "";
}

// "Parking_Lvl_", N, "_Start" | "_Complete" | "_Fail"
inline Progression ParkingLevel(GAProgressionStatus s, int level) {
  // ParkingLevel(Start, 2) gives "Parking_Lvl_", "2", "_Start". The status is sent twice, once as
  // a value and once as text in the third part.
  return {s, "Parking_Lvl_", detail::N(level), std::string(Suffix(s))};
}
// "Stunt_Lvl_", N, "_Start" | "_Complete" | "_Fail"
inline Progression StuntLevel(GAProgressionStatus s, int level) {
  return {s, "Stunt_Lvl_", detail::N(level), std::string(Suffix(s))};
}
// "Endless", "_Mode", "_Start" | "_Fail"
inline Progression EndlessMode(GAProgressionStatus s) { return {s, "Endless", "_Mode", std::string(Suffix(s))}; }
// "Tutorial", "_3", "_Junkyard_Start"
inline Progression Tutorial(GAProgressionStatus s, TutorialLesson lesson) {
  // The lesson and the status share the third part because the number already takes the second.
  // Both are turned into strings first, as two string views cannot be joined with a plus.
  return {s, "Tutorial", "_" + detail::N(static_cast<int>(lesson)), std::string(LessonPhase(lesson)) + std::string(Suffix(s))};
}
// "Race_Circuit_", the race scene's name, "_Complete" | "_Fail"
inline Progression Race(GAProgressionStatus s, RaceKind kind, std::string_view sceneName) {
  // A completed time trial gives "Race_TimeTrial_", the scene name unchanged, and "_Complete".
  return {s, "Race_" + std::string(RaceKindName(kind)) + "_", std::string(sceneName), std::string(Suffix(s))};
}
}  // namespace progression

// ---- resource events ------------------------------------------------------
inline constexpr std::string_view kCashCurrency = "Cash";

struct Resource {
  // The direction is carried here and not by the sign of the amount; the builders pass the amount
  // on unchecked.
  GAResourceFlowType flow = GAResourceFlowType::Undefined;
  // Holds its own copy of the text, so a Resource does not depend on the lifetime of what it was
  // built from.
  std::string currency = std::string(kCashCurrency);
  float amount = 0;
  std::string itemType, itemId;
};

namespace resource {
using detail::N;
// Cash the player spends. The strings are taken by value and moved on, so temporaries from the
// builders below are not copied again.
inline Resource Sink(float amount, std::string itemType, std::string itemId) {
  return {GAResourceFlowType::Sink, std::string(kCashCurrency), amount, std::move(itemType), std::move(itemId)};
}
// Cash the player receives; otherwise the same as Sink.
inline Resource Source(float amount, std::string itemType, std::string itemId) {
  return {GAResourceFlowType::Source, std::string(kCashCurrency), amount, std::move(itemType), std::move(itemId)};
}
// The car's save name S: "Car", S + "_Purchased" / S + "_Sold".
inline Resource CarPurchase(std::string_view saveName, float price) {
  // Uses the save name, not the car number of the design events, and the spelling "Purchased".
  return Sink(price, "Car", std::string(saveName) + "_Purchased");
}
inline Resource CarSale(std::string_view saveName, float price) {
  return Source(price, "Car", std::string(saveName) + "_Sold");
}
// The action is in the item type, so the item id is the bare save name.
inline Resource CarWash(std::string_view saveName, float cost) { return Sink(cost, "Car_Wash", std::string(saveName)); }
// The car's dust-body object name + "_Is_Refilled".
inline Resource FuelRefill(std::string_view dustBodyName, float cost) {
  return Sink(cost, "Fuel_Of", std::string(dustBodyName) + "_Is_Refilled");
}
// Paint(7, 250) is a sink of 250 with type "Color" and id "7". The car is not recorded, unlike in
// ColorPurchased.
inline Resource Paint(int paint, float price) { return Sink(price, "Color", N(paint)); }
inline Resource Wheel(int wheel, float price) { return Sink(price, "Wheel", N(wheel)); }
inline Resource Spoiler(int spoiler, float price) { return Sink(price, "Spoiler", N(spoiler)); }
// Handling at level 3 gives type "Upgrade_Handling_Lvl_" and id "3", so levels are grouped under
// one type.
inline Resource UpgradePurchase(Upgrade u, int level, float price) {
  return Sink(price, std::string(UpgradeItemType(u)), N(level));
}
// The level is the item id, which keeps the rewards of different levels apart under one type.
inline Resource ParkingLevelReward(int level, float amount) { return Source(amount, "In_Parking_Lvl", N(level)); }
// Race rewards have no level to name, so a dash fills the item id.
inline Resource RacingReward(float amount) { return Source(amount, "In_Racing", "-"); }
inline Resource StuntLevelReward(int level, float amount) { return Source(amount, "In_Stunt_Lvl", N(level)); }
}  // namespace resource

// ---- rewarded-ad placements -----------------------------------------------
namespace ad_placement {
// Names for the places that offer a rewarded ad. They are fixed text, so they can be compared or
// stored without building a string.
inline constexpr std::string_view kDailyRewardReceived = "Daily_Reward_Received";
// The amount in this name and the ones like it is only text. Changing what the game pays out does
// not change it, and the two have to be kept in step by hand.
inline constexpr std::string_view k2500CashReceived = "2500_Cash_Received";
inline constexpr std::string_view k4000CashReceived = "4000_Cash_Received";
inline constexpr std::string_view k5000CashReceived = "5000_Cash_Received";
inline constexpr std::string_view k6000CashReceived = "6000_Cash_Received";
inline constexpr std::string_view kFuelRefilling = "Fuel_Refilling";
inline constexpr std::string_view kTowTruckOn = "Tow_Truck_On";
inline constexpr std::string_view kTravel = "Travel";
inline constexpr std::string_view kBargain = "Bargain";
// Separate from design::kParking2XReward, which is spelled "Parking_2XReward"; the two strings are
// not interchangeable. The race and stunt rewards have the same pair.
inline constexpr std::string_view kParkingDoubleRewardReceived = "Parking_Double_Reward_Received";
inline constexpr std::string_view kParkingLvlTimerIncrease = "Parking_Lvl_Timer_Increase";
inline constexpr std::string_view kParkingLvlCrashCounterReset = "Parking_Lvl_Crash_Counter_Reset";
inline constexpr std::string_view kRaceDoubleRewardReceived = "Race_Double_Reward_Received";
inline constexpr std::string_view kStuntLvlDoubleRewardReceived = "Stunt_Lvl_Double_Reward_Received";
inline constexpr std::string_view kStuntLvlTimerIncrease = "Stunt_Lvl_Timer_Increase";
// In the follow rewards the amount is part of the name too, and it differs from one service to the
// next.
inline constexpr std::string_view kYoutubeFollow800CashReceived = "Youtube_Follow_800_Cash_Received";
inline constexpr std::string_view kLinkedInFollow1000CashReceived = "LinkedIn_Follow_1000_Cash_Received";
inline constexpr std::string_view kTikTokFollow800CashReceived = "TikTok_Follow_800_Cash_Received";
inline constexpr std::string_view kFaceBookFollow500CashReceived = "FaceBook_Follow_500_Cash_Received";
inline constexpr std::string_view kInstagramFollow500CashReceived = "Instagram_Follow_500_Cash_Received";
inline constexpr std::string_view kSnapchatFollow500CashReceived = "Snapchat_Follow_500_Cash_Received";
}  // namespace ad_placement

}  // namespace analytics_events
