#pragma once
// The guided tutorial's lessons, in the order the city resumes them: the one
// table the city, the tests and the scripts read. A lesson is done when its
// flag reads 1; the city resumes at the first row in the chain whose flag is
// not set. The tow-truck lesson is not in the chain: it runs only when the
// truck is called before its flag is set.
//
// The analytics progression of a lesson is ("Tutorial", "_" + number,
// phase + "_Start" | "_Complete"); the number and the phase are the
// analytics lesson's (`analytics_events::progression::Tutorial`).
#include <optional>
#include <string_view>

#include "game/ads/analytics_events.h"
#include "game/state/keys.h"

namespace city {

enum class Lesson {
  Controls, GoToBusStop, PurchaseCar, CarWash, Customize, GetLicense, Racing, SellCar, PurchaseAnotherCar, Map,
  Stunt, TowTruck, None,
};

struct LessonRow {
  Lesson lesson;
  std::string_view name;  // for logs and test case names
  std::string_view flag;  // written when the lesson ends
  analytics_events::TutorialLesson analytics;
  bool inChain;  // resumed on a city start
};

inline constexpr LessonRow kLessons[] = {
    {Lesson::Controls, "Controls", keys::Tut_Controls, analytics_events::TutorialLesson::Controls, true},
    {Lesson::GoToBusStop, "GoToBusStop", keys::Tut_GoToBusStop, analytics_events::TutorialLesson::BusStop, true},
    {Lesson::PurchaseCar, "PurchaseCar", keys::Tut_PurchaseCar, analytics_events::TutorialLesson::Junkyard, true},
    {Lesson::CarWash, "CarWash", keys::Tut_CarWash, analytics_events::TutorialLesson::CarWash, true},
    {Lesson::Customize, "Customize", keys::Tut_Customize, analytics_events::TutorialLesson::CarCustomization, true},
    {Lesson::GetLicense, "GetLicense", keys::Tut_GetLicense, analytics_events::TutorialLesson::Parking, true},
    {Lesson::Racing, "Racing", keys::Tut_Racing, analytics_events::TutorialLesson::Race, true},
    {Lesson::SellCar, "SellCar", keys::Tut_SellCar, analytics_events::TutorialLesson::SellCar, true},
    {Lesson::PurchaseAnotherCar, "PurchaseAnotherCar", keys::Tut_PurchaseAnotherCar,
     analytics_events::TutorialLesson::BuyAnotherCar, true},
    {Lesson::Map, "Map", keys::Tut_Map, analytics_events::TutorialLesson::Map, true},
    {Lesson::Stunt, "Stunt", keys::Tut_Stunt, analytics_events::TutorialLesson::Stunt, true},
    {Lesson::TowTruck, "TowTruck", keys::Tut_TowTruck, analytics_events::TutorialLesson::TowTruck, false},
};

// The final flag, written with the stunt lesson's.
inline constexpr std::string_view kTutorialDoneFlag = keys::Tutorial;

inline constexpr const LessonRow& LessonInfo(Lesson l) {
  for (const LessonRow& row : kLessons)
    if (row.lesson == l) return row;
  return kLessons[0];  // never: every lesson but None has a row
}

inline std::optional<Lesson> LessonOfFlag(std::string_view flag) {
  for (const LessonRow& row : kLessons)
    if (row.flag == flag) return row.lesson;
  return std::nullopt;
}

// "_3" for the purchase lesson.
inline int LessonNumber(Lesson l) { return static_cast<int>(LessonInfo(l).analytics); }
// "_Junkyard" for the purchase lesson.
inline std::string_view LessonPhase(Lesson l) { return analytics_events::progression::LessonPhase(LessonInfo(l).analytics); }

}  // namespace city
