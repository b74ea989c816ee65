// The listing panel as the player uses it: the asking-price slider with its
// chance of a buyer and expected profit, the set-price button, and the sale
// lesson that walks the player through the panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/car_sale_manager.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/state/keys.h"
#include "tests/support/city_harness.h"

namespace {

// Plays the price panel through its own controls and compares the panel's numbers, the car's
// record and the store after each move. Listing fills the store, loads the city and opens the
// panel; the cases then move the slider, let time run and click the set-price button. The order
// matters: flags and ownership are stored before the city loads, and the car is chosen before the
// panel opens. The slider works in whole prices, so the cases always pass the car's price plus an
// amount.
constexpr int kCar = 3;
constexpr int kRange = 10000;  // the asking price goes up to the car's price plus this
const char* const kSlider = "**/putPriceOnCarPanel/PriceBlock/slider";
const char* const kSetPrice = "**/putPriceOnCarPanel/SetPriceBtn";

class Listing : public testing_support::CityHarness {
 public:
  // FinishTutorial() comes first because the lesson branch takes one flag back: with Tut_SellCar
  // at 0 again, the sale lesson is the one left to do. Everything is stored before Enter(), which
  // loads the city on those values.
  void Arrive(bool lesson = false) {
    FinishTutorial();
    if (lesson) prefs().SetInt(keys::Tut_SellCar, 0);
    prefs().SetInt(keys::CarMine(kCar), 1);
    Enter();
    Tick(0.6);  // the owned car settles at its garage point
  }
  CarCustomizationProcess& R() { return *Record(kCar); }
  CarSaleManager& Sale() { return *CarSaleManager::Instance(engine()); }
  int Price() { return R().carPrice; }
  // The office's put-on-sale button for the car, as beside it.
  void OpenPanel() {
    // The panel prices whatever gm().car points to, so the car is set first. A failed ASSERT here
    // leaves OpenPanel() and not the calling test.
    gm().car = Car(kCar);
    ASSERT_TRUE(gm().office().OpenPricePanel());
    ASSERT_TRUE(IsShown("**/putPriceOnCarPanel"));
  }
  std::string Chance() { return TextOf("**/putPriceOnCarPanel/PriceBlock/successChance/ChanceText"); }
  // Reads activeInHierarchy, so an object under a hidden parent counts as not shown, and so does
  // an empty reference.
  bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
};

TEST(CarSaleManagerSlider, TheChanceOfABuyerFallsAsTheAskingPriceRises) {
  struct Case {
    const char* name;
    int above;  // over the car's price
    const char* chance;
  };
  // The rows lie on a straight line over kRange: 2500 of 10000 is a quarter of the way and takes a
  // quarter off the chance, leaving 75%.
  const Case cases[] = {
      {"at the car's price", 0, "100% SUCCESS CHANCE"},
      {"a quarter up", 2500, "75% SUCCESS CHANCE"},
      {"at the top", kRange, "0% SUCCESS CHANCE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listing l;
    l.Arrive();
    l.OpenPanel();
    // From the far end, so every row is a real move of the slider.
    const int far = c.above == kRange ? 0 : kRange;
    ASSERT_TRUE(l.Slide(kSlider, static_cast<float>(l.Price() + far)));
    ASSERT_TRUE(l.Slide(kSlider, static_cast<float>(l.Price() + c.above)));
    EXPECT_EQ(l.Chance(), c.chance);
    EXPECT_EQ(l.Sale().yourPrice, l.Price() + c.above);
    // The expected profit is the asking price less the car's price, so it equals the amount above.
    EXPECT_EQ(l.Sale().expectedSavingCount, c.above);
    EXPECT_EQ(l.TextOf("**/putPriceOnCarPanel/PriceBlock/yourPriceTxt"), std::to_string(l.Price() + c.above));
    EXPECT_EQ(l.TextOf("**/putPriceOnCarPanel/PriceBlock/expectedSavingTxt"), std::to_string(c.above));
  }
}

TEST(CarSaleManagerListing, SetPriceListsTheCarAtWhatTheSliderShowsAndClosesThePanel) {
  Listing l;
  l.Arrive();
  const int price = l.Price();
  l.OpenPanel();
  ASSERT_TRUE(l.Slide(kSlider, static_cast<float>(price + 3000)));
  ASSERT_TRUE(l.Click(kSetPrice));
  EXPECT_FALSE(l.IsShown("**/putPriceOnCarPanel"));
  EXPECT_TRUE(l.R().isOnSale);
  EXPECT_EQ(l.R().saleValue, price + 3000);
  EXPECT_EQ(l.Pref(keys::CarSaleValue(kCar)), std::to_string(price + 3000));
  EXPECT_EQ(l.Pref(keys::CarProfitValue), "3000");

  // Withdrawn and offered again: the slider still stands at +3000 while the
  // price text shows the car's price; the listing is what the slider shows.
  l.gm().dealing().OnSaleBtn(l.R());
  // The car was listed, so the same button call withdraws it.
  ASSERT_FALSE(l.R().isOnSale);
  l.OpenPanel();
  ASSERT_TRUE(l.Click(kSetPrice));
  EXPECT_EQ(l.R().saleValue, price + 3000);
  EXPECT_EQ(l.Pref(keys::CarProfitValue), "3000");
}

TEST(CarSaleManagerLesson, TheLessonMovesOnOnlyOnceTheExpectedProfitReachesFiveThousand) {
  struct Case {
    int above;
    bool movesOn;
  };
  // 4999 and 5000 sit on either side of the threshold; 7500 shows that a jump past it counts as
  // well.
  for (const Case c : {Case{4999, false}, Case{5000, true}, Case{7500, true}}) {
    SCOPED_TRACE(c.above);
    Listing l;
    l.Arrive(true);
    l.OpenPanel();
    CarSaleManager& s = l.Sale();
    EXPECT_FALSE(l.Shown(s.setPriceBtn));
    EXPECT_TRUE(l.Shown(s.tut_SlideHand));
    EXPECT_TRUE(l.Shown(s.tut_SlideTxt));

    ASSERT_TRUE(l.Slide(kSlider, static_cast<float>(l.Price() + c.above)));
    EXPECT_EQ(s.slider->interactable(), !c.movesOn);
    EXPECT_EQ(l.Shown(s.tut_SlideHand), !c.movesOn);
    EXPECT_EQ(l.Shown(s.tut_SlideTxt), !c.movesOn);
    EXPECT_EQ(l.Shown(s.tut_SuccessChanceHand), c.movesOn);
    EXPECT_EQ(l.Shown(s.tut_SuccessChanceTxt), c.movesOn);
    if (!c.movesOn) {
      // Longer than both hint stages together, so a lesson that had wrongly started its timers
      // would show the button by now.
      l.Tick(CarSaleManager::kLessonHintTime * 2 + 0.5);
      EXPECT_FALSE(l.Shown(s.setPriceBtn));
      EXPECT_TRUE(l.Shown(s.tut_SlideHand));
      continue;
    }

    // Stops 0.1 s short of the first change; the 0.15 s below then carries the clock 0.05 s past
    // it. The second hint is bracketed in the same way.
    l.Tick(CarSaleManager::kLessonHintTime - 0.1);
    EXPECT_TRUE(l.Shown(s.tut_SuccessChanceHand));
    EXPECT_FALSE(l.Shown(s.tut_ExpectedSavingsHand));
    l.Tick(0.15);
    EXPECT_FALSE(l.Shown(s.tut_SuccessChanceHand));
    EXPECT_FALSE(l.Shown(s.tut_SuccessChanceTxt));
    EXPECT_TRUE(l.Shown(s.tut_ExpectedSavingsHand));
    EXPECT_TRUE(l.Shown(s.tut_ExpectedSavingsTxt));
    EXPECT_FALSE(l.Shown(s.setPriceBtn));
    l.Tick(CarSaleManager::kLessonHintTime - 0.1);
    EXPECT_FALSE(l.Shown(s.setPriceBtn));
    l.Tick(0.15);
    EXPECT_FALSE(l.Shown(s.tut_ExpectedSavingsHand));
    EXPECT_FALSE(l.Shown(s.tut_ExpectedSavingsTxt));
    EXPECT_TRUE(l.Shown(s.setPriceBtn));
    EXPECT_TRUE(l.Shown(s.tut_SetPriceHand));
    EXPECT_FALSE(s.slider->IsReachable()) << "the slider stays where the lesson held it";

    ASSERT_TRUE(l.Click(kSetPrice));
    // Asks for activeSelf because the panel closes with this click: Shown() would be false through
    // the hidden parent even if the hand were still switched on.
    EXPECT_FALSE(s.tut_SetPriceHand->activeSelf());
    EXPECT_FALSE(l.IsShown("**/putPriceOnCarPanel"));
    EXPECT_TRUE(l.R().isOnSale);
    EXPECT_EQ(l.R().saleValue, l.Price() + c.above);
  }
}

TEST(CarSaleManagerLesson, OnceTheCarIsSoldThePanelOpensWithItsSliderFreeAndItsButtonShown) {
  Listing l;
  l.Arrive(true);
  l.OpenPanel();
  l.Find("**/putPriceOnCarPanel/PriceBlock")->SetActive(true);
  // 6000 is over the 5000 the lesson asks for, so both hint stages run and the button is there to
  // click after the wait.
  ASSERT_TRUE(l.Slide(kSlider, static_cast<float>(l.Price() + 6000)));
  l.Tick(CarSaleManager::kLessonHintTime * 2 + 0.1);
  ASSERT_TRUE(l.Click(kSetPrice));

  // The lesson ends with the sale; the car is the player's again later.
  l.prefs().SetInt(keys::Tut_SellCar, 1);
  l.gm().dealing().OnSaleBtn(l.R());
  l.OpenPanel();
  CarSaleManager& s = l.Sale();
  EXPECT_TRUE(s.slider->interactable());
  EXPECT_TRUE(l.Shown(s.setPriceBtn));
  // Goes over the addresses of the manager's own references, so each hint is read as it stands
  // after the panel has reopened.
  for (auto* hint : {&s.tut_SlideHand, &s.tut_SlideTxt, &s.tut_SuccessChanceHand, &s.tut_SuccessChanceTxt,
                     &s.tut_ExpectedSavingsHand, &s.tut_ExpectedSavingsTxt, &s.tut_SetPriceHand})
    EXPECT_FALSE(l.Shown(*hint)) << (*hint)->name();
  EXPECT_TRUE(l.Slide(kSlider, static_cast<float>(l.Price() + 1000)));
}

}  // namespace
