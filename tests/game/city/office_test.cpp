// The office as the player uses it: the computer at the desk (the camera's
// flight to the screen and back, the owned-cars list), putting a parked car
// on sale and taking it off, and renaming the office on its sign.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/city/car_sale_manager.h"
#include "game/city/office.h"
#include "game/city/tutorial.h"
#include "game/state/reward_pop_ups.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/character/third_person_camera.h"
#include "tests/support/city_harness.h"

namespace {

using engine::Vector3;

// Index of the car that the listing tests own, park, list and withdraw. The list and lesson tests
// pick other indexes of their own.
constexpr int kCar = 3;
// Distance under which the camera or the player counts as having arrived. Checks compare with
// less-than, so small float error in the flight does not fail them.
constexpr float kNear = 0.05f;
// The sign shows this name while no other is stored, and the tests expect to find it in the store
// as well once the city has started.
const std::string kBuiltInName = "MY DEALERSHIP";
// The first open slot of the dealership lot.
const Vector3 kSlot{56.f, 0.f, 30.f};
constexpr float kSlotYaw = 180.f;

// Harness for the office tests. What Own, OwnParked and List do is write the store, so they belong
// before Arrive, or before a Restart and a second Arrive. The walking and clicking helpers need
// the city already entered.
class City : public testing_support::CityHarness {
 public:
  // The analytics facade is a start-up service; it outlives its scene.
  City() {
    // Registers a small scene holding just the analytics object. Arrive loads it ahead of the
    // city, so that the lesson events have their facade when HasProgressionStart looks for them.
    AddScene("Analytics", [](engine::Scene& s) { s.CreateObject("GAManager")->AddComponent<GAManager>(); });
  }
  // Writes ownership to the store and touches no car in a running scene. OwnedCarsList calls it in
  // mid-visit and restarts before it looks for the cards.
  void Own(int i) { prefs().SetInt(keys::CarMine(i), 1); }
  // Owned and standing in the lot's first slot since the last visit.
  void OwnParked(int i) {
    Own(i);
    StoreParkedPose(i, kSlot, kSlotYaw);
  }
  // Lists a car by writing the store directly, without the price panel. Both values are needed:
  // the flag is kept as text and the asking price as an integer.
  void List(int i, int asking) {
    prefs().SetString(keys::CarOnSale(i), keys::kTrue);
    prefs().SetInt(keys::CarSaleValue(i), asking);
  }
  // Enters the city and lets the owned cars settle in their places.
  void Arrive() {
    // An ASSERT in a helper leaves that helper only, and the calling test goes on. If this load
    // fails, the city is not entered and the checks after it fail in turn.
    ASSERT_TRUE(Load("Analytics"));
    Enter();
    Tick(0.6);
  }
  // Into the computer's volume, in front of the desk.
  void WalkToComputer() {
    // The offset is in the computer's own space, so the spot stays in front of the desk however
    // the desk is turned in the city.
    const Vector3 p = Find("**/Computer")->transform()->TransformPoint({0, 0, -2.f});
    ASSERT_TRUE(Place("**/player", p.x, p.y, p.z));
    // The volume notices the player as frames run, so the button is not looked for before this
    // short wait.
    Tick(0.1);
  }
  // At the desk with the computer panel open.
  void OpenComputer() {
    WalkToComputer();
    ASSERT_TRUE(Click("**/useComputerButton"));
    // The wait follows the office's own constant plus a 0.05 second margin, so a changed delay
    // needs no change here.
    Tick(city::Office::kComputerPanelDelay + 0.05);
    ASSERT_TRUE(IsShown("**/computerPanel"));
  }
  // Starts from the street and walks to the desk itself, so a test calls it straight after Arrive.
  void OpenNameEditor() {
    OpenComputer();
    ASSERT_TRUE(Click("**/computerPanel/EditOfcNameBtn"));
    Tick(0.05);
  }

  // Found by position: the first child of the canvas's first child. Reordering that hierarchy
  // makes this helper, and ActionItem with it, look at another object.
  engine::SceneObject* ActionRow() { return gm().fp_Canvas->GetChild(0)->GetChild(0); }
  // Reads the item's own flag and ignores its parents. An item can therefore count as on while the
  // whole row is put away, as in the sale lesson.
  bool ActionItem(int i) { return ActionRow()->GetChild(i)->activeSelf(); }
  engine::Transform* Cam() { return gm().playerCam->transform(); }
  // The lower edge of the scrolling list. It goes down as the list grows, so a longer list gives a
  // smaller number.
  float HolderBottom() { return Find("**/placeHolder_Content")->GetComponent<engine::RectTransform>()->offsetMin().y; }
  std::string Sign() { return TextOf("**/officeNametxt"); }
  // The card carries the name of the car's scene object, so the city must be loaded before the
  // path can be built.
  std::string CardPath(int i) { return "**/computerPanel_Content/" + Car(i)->name(); }
  std::string DetailPath(int i) { return "**/CarDetails/" + Car(i)->name() + "/carDetailPanel"; }
  // Looks through the recorded progression events for a tutorial start with this lesson and phase.
  // One match is enough, so a start sent twice looks the same as one sent once.
  bool HasProgressionStart(const std::string& lesson, const std::string& phase) {
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary,
                                                                          "progression"))
      if (e.fields.value("status", "") == "Start" && e.fields.value("progression01", "") == "Tutorial" &&
          e.fields.value("progression02", "") == lesson && e.fields.value("progression03", "") == phase)
        return true;
    return false;
  }
  CarSaleManager* Sale() { return CarSaleManager::Instance(engine()); }
  // Null while there is no sale manager. Tests assert on the pointer before they read the slider.
  engine::Slider* PriceSlider() { return Sale() ? Sale()->slider.get() : nullptr; }
};

// ---- the computer ------------------------------------------------------------------

TEST(OfficeComputer, TheCameraFliesToTheScreenAndBackAndTheHudReturnsOnlyOnceItIsHome) {
  City c;
  c.FinishTutorial();
  c.Arrive();
  c.WalkToComputer();
  ASSERT_TRUE(c.IsShown("**/useComputerButton"));
  const Vector3 startPos = c.Cam()->position();
  const Vector3 target = c.gm().office().computerCamTarget->position();
  // Without a real distance to cover, the arrival check further down would pass with a camera that
  // never moved.
  ASSERT_GT(Vector3::Distance(startPos, target), 1.f);

  ASSERT_TRUE(c.Click("**/useComputerButton"));
  EXPECT_FALSE(c.IsShown("**/useComputerButton"));
  EXPECT_FALSE(c.ActionRow()->activeSelf());
  EXPECT_FALSE(c.IsShown("**/map"));
  // The delay is bracketed: 0.1 seconds before its end the panel must still be hidden, and 0.15
  // seconds later, 0.05 past the end, it must be open.
  c.Tick(city::Office::kComputerPanelDelay - 0.1);
  EXPECT_FALSE(c.IsShown("**/computerPanel"));
  c.Tick(0.15);
  EXPECT_TRUE(c.IsShown("**/computerPanel"));
  EXPECT_LT(Vector3::Distance(c.Cam()->position(), target), kNear);
  const Vector3 lookAt = c.gm().office().computerCamTarget->forward();
  // For unit vectors a dot product above 0.999 means the two directions differ by less than about
  // 2.6 degrees.
  EXPECT_GT(Vector3::Dot(c.Cam()->forward(), lookAt), 0.999f);

  ASSERT_TRUE(c.Click("**/ComputerPanelBackBtn"));
  EXPECT_FALSE(c.IsShown("**/computerPanel"));
  // Just before the flight's time is up the camera is already within kNear of its start, yet the
  // action row and the map are still away. They come back in the next 0.15 seconds.
  c.Tick(city::Office::kComputerCamOutTime - 0.1);
  EXPECT_FALSE(c.ActionRow()->activeSelf());
  EXPECT_FALSE(c.IsShown("**/map"));
  EXPECT_LT(Vector3::Distance(c.Cam()->position(), startPos), kNear);
  c.Tick(0.15);
  EXPECT_TRUE(c.ActionRow()->activeSelf());
  EXPECT_TRUE(c.IsShown("**/map"));
  EXPECT_FALSE(c.gm().office().isComputerCamOut);
  EXPECT_TRUE(c.CanClick("**/useComputerButton")) << "still at the desk";

  // Home again, the camera follows the character once more.
  const Vector3 away = c.gm().ofc_SpawnPoint->position();
  // The player is moved away from the desk because a camera left standing where the flight ended
  // would otherwise still be near him.
  ASSERT_TRUE(c.Place("**/player", away.x, away.y, away.z));
  c.Tick(0.2);
  EXPECT_LT(Vector3::Distance(c.Cam()->position(), away), 6.f);
}

// One row of the list test: the cars owned and how many rows the list must grow by.
struct ListCase {
  const char* name;
  std::vector<int> owned;
  int rowsAdded;  // 200 each, for every card beyond the third
};
const ListCase kLists[] = {
    {"ThreeCarsFitTheList", {1, 2, 3}, 0},
    {"TheFourthCarAddsARow", {1, 2, 3, 4}, 1},
    {"TheFifthCarAddsAnother", {1, 2, 3, 4, 5}, 2},
};

// Carries only the parameter. The harness is built inside the test body, so each case starts with
// a City of its own.
class OwnedCarsList : public ::testing::TestWithParam<ListCase> {};

TEST_P(OwnedCarsList, ShowsACardPerOwnedCarAndGrowsBeyondTheThird) {
  City c;
  c.FinishTutorial();
  c.Arrive();
  // The baseline is measured in a visit before this case's cars are owned. The growth is then
  // checked as a difference, whatever the layout's own height.
  const float emptyBottom = c.HolderBottom();
  for (int i : GetParam().owned) c.Own(i);
  c.Restart();
  c.Arrive();

  c.OpenComputer();
  EXPECT_FALSE(c.IsShown("**/computerPanel_OwnedCars"));
  ASSERT_TRUE(c.Click("**/OwnedCarsBtn"));
  EXPECT_TRUE(c.IsShown("**/computerPanel_OwnedCars"));
  for (int i : GetParam().owned) EXPECT_TRUE(c.IsShown(c.CardPath(i))) << c.Car(i)->name();
  // Car 6 is in none of the cases. Its card must be absent altogether, not merely hidden.
  EXPECT_FALSE(c.Exists(c.CardPath(6)));
  // With cars 1 to 5 owned, rowsAdded is 2 and the lower edge must lie 400 below the baseline.
  // With three cars it must not move.
  EXPECT_FLOAT_EQ(c.HolderBottom(), emptyBottom - 200.f * static_cast<float>(GetParam().rowsAdded));

  // Back to the computer's first screen, then away from the desk.
  ASSERT_TRUE(c.Click("**/OwnedCarsBackBtn"));
  EXPECT_FALSE(c.IsShown("**/computerPanel_OwnedCars"));
  EXPECT_TRUE(c.IsShown("**/computerPanel"));
  ASSERT_TRUE(c.Click("**/ComputerPanelBackBtn"));
}
INSTANTIATE_TEST_SUITE_P(OfficeComputer, OwnedCarsList, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- listing -----------------------------------------------------------------------

struct PriceRoute {
  const char* name;
  // Takes a city already arrived in, with kCar parked, and ends on the click that asks for the
  // price panel. The checks after it are shared by both routes.
  std::function<void(City&)> open;
  bool hudPutAway;  // the route takes the lot's HUD away first
};
const PriceRoute kPriceRoutes[] = {
    {"BesideTheParkedCar",
     [](City& c) {
       c.WalkUpTo(kCar);
       ASSERT_TRUE(c.IsShown("**/putItOnSaleButton"));
       ASSERT_TRUE(c.Click("**/putItOnSaleButton"));
     },
     true},
    {"FromTheCarsCardOnTheComputer",
     [](City& c) {
       c.OpenComputer();
       ASSERT_TRUE(c.Click("**/OwnedCarsBtn"));
       ASSERT_TRUE(c.Click(c.CardPath(kCar) + "/CarDetailBtn"));
       // The detail panel gets time to open before its sale button is pressed.
       c.Tick(0.4);
       ASSERT_TRUE(c.Click(c.DetailPath(kCar) + "/OnSaleBtn"));
     },
     false},
};

class PricePanel : public ::testing::TestWithParam<PriceRoute> {};

TEST_P(PricePanel, OpensForThatCarWithTheSliderFromItsPriceToTenThousandMoreAndListsIt) {
  City c;
  c.FinishTutorial();
  c.OwnParked(kCar);
  c.Arrive();
  ASSERT_TRUE(c.Record(kCar)->isCarParked);
  // Cleared so that the check on the current car below proves the route selected it, and not
  // something left from the arrival.
  c.gm().car = nullptr;
  GetParam().open(c);
  c.Tick(0.05);

  const int price = c.Record(kCar)->carPrice;
  EXPECT_EQ(c.gm().car.get(), c.Car(kCar));
  EXPECT_TRUE(c.IsShown("**/putPriceOnCarPanel"));
  EXPECT_TRUE(c.IsShown("**/putPriceOnCarPanel/PriceBlock"));
  if (GetParam().hudPutAway) {
    EXPECT_FALSE(c.IsShown("**/putItOnSaleButton"));
    EXPECT_FALSE(c.Find("**/putItOnSaleButton/Hand")->activeSelf());
    EXPECT_FALSE(c.IsShown("**/getIncarButton"));
    EXPECT_FALSE(c.IsShown("**/cashCanvas"));
    EXPECT_FALSE(c.ActionRow()->activeSelf());
    EXPECT_FALSE(c.IsShown("**/map"));
    EXPECT_FALSE(RewardPopUps::Instance(c.engine())->isShow);
  }
  // Opening the panel is not listing. The flag may change only after the price is confirmed.
  EXPECT_FALSE(c.Record(kCar)->isOnSale);
  ASSERT_NE(c.Sale(), nullptr);
  EXPECT_EQ(c.Sale()->yourPrice, price);
  EXPECT_EQ(c.Sale()->yourPriceTxt->text(), std::to_string(price));
  ASSERT_NE(c.PriceSlider(), nullptr);
  EXPECT_FLOAT_EQ(c.PriceSlider()->minValue, static_cast<float>(price));
  // The car's own price is the lowest asking price, and the top is that price plus the office's
  // listing range.
  EXPECT_FLOAT_EQ(c.PriceSlider()->maxValue, static_cast<float>(price + city::Office::kListingPriceRange));

  // Confirming lists this car at the slider's price.
  ASSERT_TRUE(c.Slide("**/putPriceOnCarPanel/PriceBlock/slider", static_cast<float>(price + 2500)));
  ASSERT_TRUE(c.Click("**/SetPriceBtn"));
  c.Tick(0.1);
  EXPECT_TRUE(c.Record(kCar)->isOnSale);
  EXPECT_EQ(c.Pref(keys::CarSaleValue(kCar)), std::to_string(price + 2500));
  EXPECT_FALSE(c.IsShown("**/putPriceOnCarPanel"));
}
INSTANTIATE_TEST_SUITE_P(OfficeListing, PricePanel, ::testing::ValuesIn(kPriceRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfficeListing, DuringTheSaleLessonThePanelHasNoWayOutAndTheLessonPointerShows) {
  City c;
  c.FinishTutorial();
  // Must follow FinishTutorial, which would mark this lesson done again, and come before the city
  // is entered.
  c.prefs().SetInt(keys::Tut_SellCar, 0);
  c.OwnParked(kCar);
  c.Arrive();
  // Switched on by hand so that finding them off below can only come from what the test does next.
  c.gm().tutorial().sellCarArrows->SetActive(true);
  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.Click("**/putItOnSaleButton"));

  EXPECT_TRUE(c.IsShown("**/putPriceOnCarPanel"));
  EXPECT_TRUE(c.IsShown("**/putPriceOnCarPanel/PriceBlock/slider"));
  EXPECT_FALSE(c.IsShown("**/putPriceOnCarPanel/PutPricePanelBackBtn"));
  EXPECT_FALSE(c.gm().tutorial().sellCarArrows->activeSelf());
  EXPECT_TRUE(c.ActionItem(4));
}

TEST(OfficeListing, LeavingThePricePanelListsNothingAndGivesTheStreetBack) {
  City c;
  c.FinishTutorial();
  c.OwnParked(kCar);
  c.Arrive();
  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.Click("**/putItOnSaleButton"));
  ASSERT_TRUE(c.Click("**/putPriceOnCarPanel/PutPricePanelBackBtn"));
  c.Tick(0.1);
  EXPECT_FALSE(c.IsShown("**/putPriceOnCarPanel"));
  EXPECT_FALSE(c.Record(kCar)->isOnSale);
  // The key must be absent. A stored zero or default price would fail here too.
  EXPECT_FALSE(c.prefs().HasKey(keys::CarSaleValue(kCar)));
  EXPECT_TRUE(c.IsShown("**/cashCanvas"));
  EXPECT_TRUE(c.ActionRow()->activeSelf());
  EXPECT_TRUE(c.IsShown("**/map"));
  EXPECT_TRUE(c.CanClick("**/putItOnSaleButton")) << "the player still stands beside the parked car";
  EXPECT_TRUE(c.CanClick("**/getIncarButton"));
  EXPECT_TRUE(RewardPopUps::Instance(c.engine())->isShow);
}

TEST(OfficeListing, ListedFromBesideTheCarThenWithdrawnAndOfferedAgainTheSliderKeepsItsPlace) {
  City c;
  c.FinishTutorial();
  c.OwnParked(kCar);
  c.Arrive();
  ASSERT_NE(c.PriceSlider(), nullptr);
  CarCustomizationProcess* r = c.Record(kCar);
  const int price = r->carPrice;

  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.Click("**/putItOnSaleButton"));
  // Inside the range and unlike the default, so the slider's place can be told from the car's
  // price when the panel opens again.
  ASSERT_TRUE(c.Slide("**/putPriceOnCarPanel/PriceBlock/slider", static_cast<float>(price + 3000)));
  ASSERT_TRUE(c.Click("**/SetPriceBtn"));
  c.Tick(0.1);
  ASSERT_TRUE(r->isOnSale);
  EXPECT_EQ(c.Pref(keys::CarSaleValue(kCar)), std::to_string(price + 3000));

  // Out of the car's volume and back: the listed car offers its removal.
  const Vector3 away = c.gm().ofc_SpawnPoint->position();
  ASSERT_TRUE(c.Place("**/player", away.x, away.y, away.z));
  c.Tick(0.1);
  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.Click("**/removeItFromSaleButton"));
  c.Tick(0.1);
  EXPECT_FALSE(r->isOnSale);

  ASSERT_TRUE(c.Place("**/player", away.x, away.y, away.z));
  c.Tick(0.1);
  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.Click("**/putItOnSaleButton"));
  // On the second offer the slider stands at price + 3000 while the text and yourPrice start again
  // from the car's price. The two agree again once the slider is moved.
  EXPECT_FLOAT_EQ(c.PriceSlider()->value(), static_cast<float>(price + 3000));
  EXPECT_EQ(c.Sale()->yourPriceTxt->text(), std::to_string(price));
  EXPECT_EQ(c.Sale()->yourPrice, price);
}

TEST(OfficeListing, RemovingFromSaleWithdrawsTheCarOnceAndRestartsTheRewardOffers) {
  City c;
  c.FinishTutorial();
  c.OwnParked(kCar);
  c.List(kCar, 24000);
  c.Arrive();
  CarCustomizationProcess* r = c.Record(kCar);
  // Shows that the stored listing was read at the start of the city; otherwise the removal below
  // would prove nothing.
  ASSERT_TRUE(r->isOnSale);
  // The offers are put away first, so that isShow being true after the removal is the removal's
  // doing.
  RewardPopUps::Instance(c.engine())->HideAllPopUps();
  c.WalkUpTo(kCar);
  ASSERT_TRUE(c.IsShown("**/removeItFromSaleButton"));

  ASSERT_TRUE(c.Click("**/removeItFromSaleButton"));
  c.Tick(0.1);
  EXPECT_FALSE(r->isOnSale);
  EXPECT_EQ(c.Pref(keys::CarOnSale(kCar)), "False");
  // Two keys are involved: removal sets this one to 0, while the asking price under CarSaleValue
  // stays at 24000, as the end of the test checks.
  EXPECT_EQ(c.Pref(keys::CarSellPrice(kCar)), "0");
  EXPECT_FALSE(r->forSale->activeSelf());
  EXPECT_TRUE(RewardPopUps::Instance(c.engine())->isShow);
  // Beside the car no computer card is open: the computer's list, which has
  // no way out in the street, stays away.
  c.Tick(0.4);
  EXPECT_FALSE(c.IsShown("**/computerPanel_OwnedCars"));

  // The button is still there; a second tap must not put the car back on
  // sale at no price.
  ASSERT_TRUE(c.IsShown("**/removeItFromSaleButton"));
  ASSERT_TRUE(c.Click("**/removeItFromSaleButton"));
  c.Tick(0.1);
  EXPECT_FALSE(r->isOnSale);
  EXPECT_EQ(c.Pref(keys::CarOnSale(kCar)), "False");
  EXPECT_EQ(c.Pref(keys::CarSaleValue(kCar)), "24000");
}

// ---- the office name ---------------------------------------------------------------

TEST(OfficeName, TheEditorPreviewsOnTheSignStoresOnUpdateAndTheCutSceneGivesThePlayerBack) {
  City c;
  c.FinishTutorial();
  c.Arrive();
  ASSERT_EQ(c.Sign(), kBuiltInName);
  c.OpenNameEditor();

  EXPECT_TRUE(c.IsShown("**/changeOfcNamePanel"));
  EXPECT_FALSE(c.IsShown("**/computerPanel"));
  EXPECT_EQ(c.TextOf("**/changeOfcNamePanel/input"), kBuiltInName);
  EXPECT_FALSE(c.gm().player->activeSelf());
  EXPECT_FALSE(c.gm().playerCam->activeSelf());
  EXPECT_FALSE(c.ActionRow()->activeSelf());
  EXPECT_FALSE(c.IsShown("**/map"));
  EXPECT_EQ(engine::Camera::Main(c.engine()), c.gm().office().officeTxtChangeCamera->GetComponent<engine::Camera>());
  // The player is moved while switched off, so he already stands at this point when Update brings
  // him back.
  EXPECT_LT(Vector3::Distance(c.gm().player->transform()->position(), c.gm().tutorial().tut_OfcSpawnPoint->position()), kNear);

  ASSERT_TRUE(c.Type("**/changeOfcNamePanel/input", "JOE'S MOTORS"));
  c.Tick(0.05);
  EXPECT_EQ(c.Sign(), "JOE'S MOTORS");
  // Typing changes the sign alone. The store keeps the old name until Update is pressed.
  EXPECT_EQ(c.Pref(keys::OfficeName), kBuiltInName);

  ASSERT_TRUE(c.Click("**/changeOfcNamePanel/UpdateBtn"));
  EXPECT_EQ(c.Pref(keys::OfficeName), "JOE'S MOTORS");
  EXPECT_EQ(c.Pref(keys::Tut_OfcName), "1");
  EXPECT_FALSE(c.IsShown("**/changeOfcNamePanel"));
  EXPECT_TRUE(c.gm().player->activeSelf());
  EXPECT_TRUE(c.IsShown("**/tut_AfterOfcNameCutScene"));
  // Stops 0.1 seconds short of the end to see the cut scene still running with the player's camera
  // off. The later 0.15 seconds carry it 0.05 past the end.
  c.Tick(city::Office::kCutSceneTime - 0.1);
  EXPECT_TRUE(c.IsShown("**/tut_AfterOfcNameCutScene"));
  EXPECT_FALSE(c.gm().playerCam->activeSelf());

  c.Tick(0.15);
  EXPECT_FALSE(c.IsShown("**/tut_AfterOfcNameCutScene"));
  EXPECT_FALSE(c.gm().office().officeTxtChangeCamera->activeSelf());
  // The main camera must be the player's again, since the office camera held that place during
  // editing.
  EXPECT_EQ(engine::Camera::Main(c.engine()), c.gm().playerCam->GetComponent<engine::Camera>());
  EXPECT_TRUE(c.ActionRow()->activeSelf());
  EXPECT_TRUE(c.IsShown("**/cashCanvas"));
  EXPECT_TRUE(c.IsShown("**/map"));
  EXPECT_EQ(c.Sign(), "JOE'S MOTORS");
  // The camera is behind the character again and follows it.
  const Vector3 player = c.gm().player->transform()->position();
  EXPECT_LT(Vector3::Distance(c.Cam()->position(), player), 6.f);
  EXPECT_TRUE(c.gm().playerCam->GetComponent<character::ThirdPersonCamera>()->enabled());
}

struct NameCase {
  const char* name;
  std::string typed;
  // When false, the test restarts with the editor still open and the typed name never confirmed.
  bool update;
  std::string afterRestart;
};
const NameCase kNames[] = {
    {"Updated", "JOE'S MOTORS", true, "JOE'S MOTORS"},
    {"LeftWithoutUpdate", "JOE'S MOTORS", false, kBuiltInName},
    {"EmptiedAndUpdated", "", true, kBuiltInName},
};

class OfficeNameKept : public ::testing::TestWithParam<NameCase> {};

TEST_P(OfficeNameKept, TheNextCityStartShowsTheStoredName) {
  const NameCase& k = GetParam();
  City c;
  c.FinishTutorial();
  c.Arrive();
  c.OpenNameEditor();
  ASSERT_TRUE(c.Type("**/changeOfcNamePanel/input", k.typed));
  c.Tick(0.05);
  if (k.update) {
    ASSERT_TRUE(c.Click("**/changeOfcNamePanel/UpdateBtn"));
  }
  c.Tick(1.0);
  // Within the visit the sign shows exactly what was typed, with or without Update. Only the
  // restart tells the cases apart.
  EXPECT_EQ(c.Sign(), k.typed);

  c.Restart();
  c.Arrive();
  EXPECT_EQ(c.Sign(), k.afterRestart);
  // The store must agree with the sign, so where the built-in name is expected it has to be stored
  // and not just displayed.
  EXPECT_EQ(c.Pref(keys::OfficeName), k.afterRestart);
}
INSTANTIATE_TEST_SUITE_P(OfficeName, OfficeNameKept, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

struct LessonCase {
  const char* name;
  // The value stored for the controls lesson: 1 when it is done, 0 when it is still open.
  int tutControls;
  bool lessonStarts;
};
const LessonCase kLessonCases[] = {{"ControlsLearnt", 1, false}, {"ControlsStillToLearn", 0, true}};

class AfterTheCutScene : public ::testing::TestWithParam<LessonCase> {};

TEST_P(AfterTheCutScene, TheControlsLessonStartsOnlyWhileItIsStillToLearn) {
  const LessonCase& k = GetParam();
  City c;
  c.FinishTutorial();
  // Written after FinishTutorial so that a 0 reopens this one lesson and leaves the others done.
  c.prefs().SetInt(keys::Tut_Controls, k.tutControls);
  c.Arrive();
  // Car 9 as the wash leaves it, and nothing sent yet.
  c.gm().SetCarDirty(c.Car(9), false);
  // Cleared after the arrival and before Update, so a start event found below belongs to the cut
  // scene's end.
  analytics_sdk::AnalyticsRuntime::Of(c.engine()).ClearRecord();
  c.OpenNameEditor();
  ASSERT_TRUE(c.Click("**/changeOfcNamePanel/UpdateBtn"));
  c.Tick(city::Office::kCutSceneTime + 0.1);
  ASSERT_TRUE(c.gm().playerCam->activeSelf());

  Car_Col_Detection* car9 = c.Car(9)->GetComponent<Car_Col_Detection>();
  // The car was made clean above, so mud and dust here mean that the lesson's start put them on.
  // With the lesson learnt it must stay clean.
  EXPECT_EQ(car9->mudBody->activeSelf(), k.lessonStarts);
  EXPECT_EQ(car9->dustBody->activeSelf(), k.lessonStarts);
  EXPECT_EQ(c.gm().tutorial().tut_MoveJoystickHand->activeSelf(), k.lessonStarts);
  EXPECT_EQ(c.gm().tutorial().tut_MoveJoystickTxt->activeSelf(), k.lessonStarts);
  // These two items go the opposite way to the joystick hints: off while the lesson runs, on when
  // it does not.
  EXPECT_EQ(c.ActionItem(1), !k.lessonStarts);
  EXPECT_EQ(c.ActionItem(2), !k.lessonStarts);
  EXPECT_EQ(c.HasProgressionStart("_1", "_Controls_Start"), k.lessonStarts);
}
INSTANTIATE_TEST_SUITE_P(OfficeName, AfterTheCutScene, ::testing::ValuesIn(kLessonCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
