// The deal's conversations as the player has them: walking up to a seller
// or a buyer, the chat with its camera glide, paying an ad for a haggle,
// the haggling sliders and the other party's answer to a placed price.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/cars/buyer_ai.h"
#include "game/cars/car_customization_process.h"
#include "game/city/bargain_manager.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/city/haggling.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "platform/ads_sdk/admob_client.h"
#include "platform/ads_sdk/applovin_client.h"
#include "platform/character/third_person_camera.h"
#include "tests/game/frontend/menu_harness.h"
#include "tests/support/city_harness.h"

namespace {

using city::Haggling;
using engine::Vector3;

// Car 3: the seller asks 22000 and comes down to 18000; its buyers take
// 2000, 3200 or 4500 off the asking price.
constexpr int kCar = 3;
// The seller's slider spans kLowest to kAsking, 4000 in all. The chance rows and the answer
// table's prices are worked out from that span, so changing either constant means recomputing
// them: 20000 is half way only because (20000 - 18000) / 4000 = 0.5.
constexpr int kAsking = 22000;
constexpr int kLowest = 18000;
// Listed at 26000: an expected profit of 4000; the buyer drawn takes 3200
// off, offering 22800.
constexpr int kListing = 26000;
// A zero-based slot: 1 picks the middle of the three discounts, 3200. kBuyerOffer must stay equal
// to kListing less that discount, 26000 - 3200 = 22800.
constexpr int kDiscountSlot = 1;
constexpr int kBuyerOffer = 22800;

// Seen from the player: in a purchase he is the buyer and the other party the seller, in a sale
// the reverse. Every path, button and bubble helper below branches on this.
enum class Side { Purchase, Sale };

// What a lesson (or free play) has left to learn when the city starts.
struct Progress {
  // Preference keys to set back to 0 once the whole tutorial has been marked finished. The views
  // own no text, so what they point at has to outlive this struct.
  std::vector<std::string_view> unlearnt;
  // Separate from the lessons: false clears the overall tutorial flag even when no single lesson
  // is listed.
  bool tutorialDone = true;
};

// Where the test stands in the deal: the chat's views and panels by path,
// and the player's moves through them.
class Deal : public testing_support::CityHarness {
 public:
  // Registers a small Dispatcher scene holding only the reward manager, which Arrive loads before
  // it enters the city. Without it that Load would have no such scene to find.
  Deal() {
    AddScene("Dispatcher", [](engine::Scene& s) { s.CreateObject("RewardManager")->AddComponent<RewardManager>(); });
  }
  // Order matters: everything is first marked learnt, then the chosen lessons are taken back, and
  // only then are the scenes loaded, so the city starts up with these preferences already in
  // place. It returns void because ASSERT_TRUE leaves the enclosing function with a plain return.
  void Arrive(const Progress& p = {}, bool ownCar = false) {
    FinishTutorial();
    for (std::string_view k : p.unlearnt) prefs().SetInt(k, 0);
    if (!p.tutorialDone) prefs().SetInt(keys::Tutorial, 0);
    if (ownCar) prefs().SetInt(keys::CarMine(kCar), 1);
    ASSERT_TRUE(Load("Dispatcher"));
    Enter();
  }
  // Dereferences the car's record directly, so it can be used only after Arrive has brought the
  // city up.
  CarCustomizationProcess& R() { return *Record(kCar); }
  std::string Name() { return Car(kCar)->name(); }
  std::string PanelOf(Side s) { return s == Side::Purchase ? "**/purchaseChatPanel" : "**/sellChatPanel"; }
  // The chat panels hold one view per car, found under the car's object name; the panel itself is
  // shared. Tests can therefore check the panel and this car's view separately.
  std::string View(Side s) {
    return s == Side::Purchase ? "**/purchaseChatPanel/" + Name() + "/carPurchasingChat"
                               : "**/sellChatPanel/" + Name() + "/carSellingChat";
  }
  std::string HagglePanel(Side s) { return s == Side::Purchase ? "**/bargainWithSellerPanel" : "**/bargainWithBuyerPanel"; }
  std::string HaggleSlider(Side s) { return HagglePanel(s) + (s == Side::Purchase ? "/slider" : "/withBuyer_Slider"); }
  std::string BackBtn(Side s) {
    return s == Side::Purchase ? "**/purchaseChatPanelBackBtn" : "**/SellChatPanelBackBtn";
  }
  std::string BargainBtn(Side s) { return View(s) + (s == Side::Purchase ? "/BargainBtn" : "/withBuyer_BargainBtn"); }
  // The player's bubble and the other party's.
  engine::SceneObject* Mine(Side s) {
    // The player's bubble is the buyer's in a purchase and the seller's in a sale. Theirs makes
    // the opposite choice, so the two must be changed together.
    return (s == Side::Purchase ? R().buyer_FinalBargainPriceMsg : R().withBuyer_Seller_FinalBargainPriceMsg).get();
  }
  engine::SceneObject* Theirs(Side s) {
    return (s == Side::Purchase ? R().seller_FinalBargainPriceMsg : R().withBuyer_Buyer_FinalBargainPriceMsg).get();
  }
  // The text sits on the bubble's second child. Nothing is checked on the way, so a bubble laid
  // out differently would crash here instead of failing an expectation.
  static std::string BubbleText(engine::SceneObject* bubble) {
    return bubble->GetChild(1)->GetComponent<engine::Text>()->text();
  }
  // The haggle, accept and refuse buttons, the three that are locked while the other party's reply
  // is pending.
  std::vector<engine::SceneObject*> DealButtons(Side s) {
    if (s == Side::Purchase) return {R().bargainBtn.get(), R().buyBtn.get(), R().notBuyBtn.get()};
    return {R().withBuyer_BargainBtn.get(), R().sellBtn.get(), R().notSellBtn.get()};
  }
  // True only if all three buttons are in the asked state. With one locked and two free it is
  // false for both values of on, so a test for locked buttons must pass false and not negate the
  // call with true.
  bool AllInteractable(Side s, bool on) {
    for (engine::SceneObject* b : DealButtons(s))
      if (b->GetComponent<engine::Button>()->interactable() != on) return false;
    return true;
  }
  engine::Transform& Cam() { return *gm().playerCam->transform(); }
  // The deal moves the camera itself, which works only while the orbiting component is switched
  // off; its enabled flag therefore tells who has the camera.
  bool OrbitHeld() { return !gm().playerCam->GetComponent<character::ThirdPersonCamera>()->enabled(); }
  // Reads activeSelf, so the answer is the row's own switch whether or not the canvas above it is
  // shown.
  bool ActionRowShown() { return gm().fp_Canvas->GetChild(0)->GetChild(0)->activeSelf(); }
  // The glide's destination hangs off the car's seller trigger, and both kinds of deal use it.
  engine::Transform* DealCamera() { return Car(kCar)->Find("SellerTrigger/CamTarget")->transform(); }

  // Into the seller's volume beside the car.
  void WalkToSeller() {
    Car(kCar)->SetActive(true);
    // The offset is in the car's own space, 2.6 to its side and 0.5 along it, so the spot stays
    // inside the seller's volume wherever the car is parked and whichever way it faces.
    const Vector3 p = Car(kCar)->transform()->TransformPoint({2.6f, 0, 0.5f});
    ASSERT_TRUE(Place("**/player", p.x, p.y, p.z));
    // Placing the player only moves him; the volume needs some simulated time to notice him and
    // show the button.
    Tick(0.1);
    ASSERT_TRUE(IsShown("**/buyCarButton")) << "the seller's volume offers the deal";
  }
  // The car owned, listed at kListing, and its buyer come up to it (the
  // buyer's arrival set up as the buyers leave it: the offer stored, the
  // sell button shown, the camera pointed at the pair).
  void BuyerArrives() {
    // The car has to be listed before a buyer can come for it. The discount slot is fixed after
    // BuyerOn and before StandingOffer is read, so the stored offer is 26000 - 3200 = 22800 in
    // each run.
    gm().dealing().OnSaleBtn(R(), kListing);
    R().BuyerOn();
    R().randomBuyerCarPriceNo = kDiscountSlot;
    prefs().SetInt(keys::CarSellPrice(kCar), R().StandingOffer());
    // No trigger is walked into on this path, so the current car, the camera target and the sell
    // button are all set by hand.
    gm().car = Car(kCar);
    gm().haggling().buy_Sell_CarCamTarget = DealCamera();
    GameManager::SetShown(gm().haggling().sellCarButton, true);
    // The sale lesson's message box hides the on-foot HUD until its OK; the
    // player reads it and taps OK before turning to the buyer.
    if (IsShown("**/tut_instructionBG")) ASSERT_TRUE(Click("**/tut_instructionBG/Tut_InstructionOkBtn"));
    GameManager::SetShown(gm().fp_Canvas, true);
  }
  void Approach(Side s) {
    if (s == Side::Purchase)
      WalkToSeller();
    else
      BuyerArrives();
  }
  // Only presses the button: the camera glide has just begun and the chat isn't up yet. Use
  // OpenChat when the chat itself is wanted.
  void StartChat(Side s) { ASSERT_TRUE(Click(s == Side::Purchase ? "**/buyCarButton" : "**/sellCarButton")); }
  void OpenChat(Side s) {
    Approach(s);
    StartChat(s);
    // The extra 0.05 steps just past the delay, so that rounding in the accumulated time can't
    // leave the chat one frame short of opening.
    Tick(Haggling::kChatOpenDelay + 0.05);
    ASSERT_TRUE(IsShown(View(s)));
  }
  // The offer panel, its ad watched and paid out.
  void PayForHaggle(Side s) {
    // The first click brings up the offer panel and the second asks for the ad. No ad is played
    // here: the reward event is raised by hand, and the haggling panel is expected a frame later.
    // LaunchedDeal covers the route through the ad clients.
    ASSERT_TRUE(Click(BargainBtn(s)));
    ASSERT_TRUE(Click("**/FreeBargainBtn"));
    TavrenRemoteAds::AdNetworks::OnRewardGiven(engine()).Invoke();
    Frames(1);
    ASSERT_TRUE(IsShown(HagglePanel(s)));
  }
  // Places a price with a fixed outcome. The random queue is filled after the slider has moved and
  // right before the press, in the order the code draws: the player's wording, the reply, the
  // success check. Swapping two of them would change which bubble text or verdict a row gets.
  void Offer(Side s, float price, int wording, int reply, int check) {
    ASSERT_TRUE(Slide(HaggleSlider(s), price));
    engine().random().QueueNext({double(wording), double(reply), double(check)});
    ASSERT_TRUE(Click(HagglePanel(s) + "/PlaceYourPriceBtn"));
    // An empty queue proves that each value was used. A leftover would be taken by some later draw
    // and upset the rest of the test.
    EXPECT_EQ(engine().random().queued(), 0u) << "three draws per offer";
  }
  // Inside the chat view, and on the screen.
  bool InsideView(Side s, engine::SceneObject* bubble) {
    // All three rectangles are taken in canvas space so they can be compared directly. The screen
    // is the layout rectangle of the canvas that holds the panels.
    const engine::Rect view = Find(View(s))->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect b = bubble->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect screen = engine::RectTransform::LayoutRectOf(Find("**/PanelsCanvas"));
    // Edges may touch: a bubble flush with the border still counts as inside.
    auto within = [](const engine::Rect& inner, const engine::Rect& outer) {
      return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
             inner.yMax() <= outer.yMax();
    };
    return within(b, view) && within(b, screen);
  }
};

float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

// ---- opening and closing ----------------------------------------------------------

TEST(HagglingChat, TheChatShowsOnceTheCameraHasGlidedInAndClosingGivesTheStreetBackWhenItIsHome) {
  // Both sides go through the same checks, each in a fresh city so that nothing from the first
  // deal reaches the second.
  for (Side side : {Side::Purchase, Side::Sale}) {
    SCOPED_TRACE(side == Side::Purchase ? "with the seller" : "with the buyer");
    Deal d;
    d.Arrive({}, side == Side::Sale);
    GameManager& gm = d.gm();
    // Shown beforehand so that its fate can be seen: the chat with a buyer must hide it, while the
    // chat with a seller leaves it alone.
    GameManager::SetShown(RewardPopUps::Instance(d.engine())->premiumBuyerBtn, true);
    d.Approach(side);
    // Taken after the approach, which may itself move the camera, and before the press that starts
    // the glide. The return glide is measured against it at the end.
    const Vector3 home = d.Cam().position();

    d.StartChat(side);
    EXPECT_TRUE(gm.haggling().is_Buy_Sell_CarCamIn);
    EXPECT_FALSE(gm.haggling().is_Buy_Sell_CarCamOut);
    EXPECT_LT(Distance(gm.haggling().buy_Sell_CarCamStartPos, home), 0.01f);
    EXPECT_FALSE(d.IsShown(side == Side::Purchase ? "**/buyCarButton" : "**/sellCarButton"));
    EXPECT_FALSE(d.ActionRowShown());
    EXPECT_FALSE(d.IsShown("**/player"));
    EXPECT_FALSE(d.IsShown("**/map"));
    EXPECT_TRUE(d.OrbitHeld());
    EXPECT_FALSE(RewardPopUps::Instance(d.engine())->isShow);
    EXPECT_EQ(RewardPopUps::Instance(d.engine())->premiumBuyerBtn->activeSelf(), side == Side::Purchase);

    // Two ticks straddle the deadline: 0.1 before it the panel must still be hidden, and 0.05
    // after it (-0.1 + 0.15) the view must be up. A chat that opens too early fails as surely as
    // one that opens late.
    d.Tick(Haggling::kChatOpenDelay - 0.1);
    EXPECT_FALSE(d.IsShown(d.PanelOf(side)));
    d.Tick(0.15);
    EXPECT_TRUE(d.IsShown(d.View(side)));
    EXPECT_FALSE(gm.CashChild(1)->activeSelf());
    const Vector3 target = d.DealCamera()->position();
    // The tolerance scales with the trip: from a start 8 units away, the camera may be up to 2
    // units short of the target when the chat appears.
    EXPECT_LT(Distance(d.Cam().position(), target), 0.25f * Distance(home, target)) << "the camera is at the pair";

    Buyer_AI* buyer = nullptr;
    if (side == Side::Sale) {
      CarCustomizationProcess& r = d.R();
      // The buyer drawn is an index into the record's list, so its range is checked before it is
      // used.
      ASSERT_LT(static_cast<size_t>(r.randomBuyerNo), r.buyer.size());
      buyer = r.buyer[static_cast<size_t>(r.randomBuyerNo)]->GetComponent<Buyer_AI>();
      ASSERT_NE(buyer, nullptr);
      // Establishes that the buyer is still facing the deal, so the change after the back button
      // can be put down to that press.
      ASSERT_TRUE(buyer->isForwardMoving);
    }
    ASSERT_TRUE(d.Click(d.BackBtn(side)));
    if (buyer) {
      EXPECT_FALSE(buyer->isForwardMoving) << "the buyer walks away";
    }
    EXPECT_FALSE(gm.haggling().is_Buy_Sell_CarCamIn);
    EXPECT_TRUE(gm.haggling().is_Buy_Sell_CarCamOut);
    EXPECT_FALSE(d.IsShown(d.PanelOf(side)));
    // Closing happens in two stages. The player and the cash display return on the press itself;
    // the action row, the orbit camera and the map wait until the camera has glided home.
    EXPECT_TRUE(d.IsShown("**/player"));
    EXPECT_TRUE(gm.CashChild(1)->activeSelf());
    // The same straddling as at the opening: 0.1 before the close time the street is still held,
    // and 0.05 after it everything has been handed back.
    d.Tick(Haggling::kChatCloseTime - 0.1);
    EXPECT_TRUE(gm.haggling().is_Buy_Sell_CarCamOut);
    EXPECT_FALSE(d.ActionRowShown());
    EXPECT_TRUE(d.OrbitHeld());
    d.Tick(0.15);
    EXPECT_FALSE(gm.haggling().is_Buy_Sell_CarCamOut);
    EXPECT_TRUE(d.ActionRowShown());
    EXPECT_FALSE(d.OrbitHeld());
    EXPECT_TRUE(d.IsShown("**/map"));
    EXPECT_TRUE(RewardPopUps::Instance(d.engine())->isShow);
    EXPECT_LT(Distance(d.Cam().position(), home), 0.05f) << "the camera is home";
  }
}

// The car's own volume offers the withdrawal button as long as the player stands in it, and he
// stays there throughout the chat. The button is therefore checked both right after the press and
// once the chat is open, since the volume could bring it back in between.
TEST(HagglingChat, TheListedCarsOwnButtonsStayOutOfTheConversationAndComeBackAfterIt) {
  Deal d;
  d.Arrive({}, true);
  d.Car(kCar)->SetActive(true);
  d.BuyerArrives();
  // The player beside his listed car, as the car's volume leaves him.
  ASSERT_TRUE(d.Move("**/player", "**/" + d.Name() + "/carExitPoint"));
  // Gives the car's volume time to notice the player where he has just been put. The check below
  // makes sure the button was really on offer before the chat takes it away.
  d.Tick(0.2);
  ASSERT_TRUE(d.CanClick("**/removeItFromSaleButton"));
  d.StartChat(Side::Sale);
  EXPECT_FALSE(d.IsShown("**/removeItFromSaleButton"));
  d.Tick(Haggling::kChatOpenDelay + 0.05);
  EXPECT_FALSE(d.IsShown("**/removeItFromSaleButton")) << "no withdrawal in the middle of the sale";
  ASSERT_TRUE(d.Click("**/SellChatPanelBackBtn"));
  // The player hasn't been moved since, so the button has to return from the chat ending, without
  // his walking out and in again.
  d.Tick(Haggling::kChatCloseTime + 0.1);
  EXPECT_TRUE(d.CanClick("**/removeItFromSaleButton")) << "still beside the car";
}

TEST(HagglingChat, DuringALessonTheChatsButtonsTwoAndThreeAreLocked) {
  struct Case {
    const char* name;
    Side side;
    Progress progress;
    bool locked;
  };
  // Free play serves as the control for each side: the same buttons must stay usable there, so a
  // lock that was applied everywhere would be caught.
  const Case cases[] = {
      {"the first purchase", Side::Purchase, {{keys::Tut_PurchaseCar, keys::Tut_PurchaseAnotherCar}}, true},
      {"the second purchase", Side::Purchase, {{keys::Tut_PurchaseAnotherCar}}, true},
      {"a purchase in free play", Side::Purchase, {}, false},
      {"the first sale", Side::Sale, {{keys::Tut_SellCar}}, true},
      {"a sale in free play", Side::Sale, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deal d;
    d.Arrive(c.progress, c.side == Side::Sale);
    d.OpenChat(c.side);
    engine::SceneObject* view = d.Find(d.View(c.side));
    int buttons = 0;
    // The locked positions are child indices of the view, counted from 0, not a count of buttons.
    // A child without a Button is skipped but still takes up its index, so reordering the view's
    // children changes which buttons a lesson locks.
    for (int i = 0; i < view->childCount(); ++i) {
      auto* button = view->GetChild(i)->GetComponent<engine::Button>();
      if (!button) continue;
      ++buttons;
      EXPECT_EQ(button->interactable(), !(c.locked && (i == 2 || i == 3))) << view->GetChild(i)->name();
    }
    // Without this the loop would pass on a view in which it found no buttons at all.
    EXPECT_GE(buttons, 3);
    const std::string accept = std::string(d.View(c.side)) + (c.side == Side::Purchase ? "/PurchaseBtn" : "/SellBtn");
    EXPECT_TRUE(d.CanClick(accept)) << "a lesson's chat can always be accepted";
  }
}

TEST(HagglingChat, ThePurchaseLessonsGuidanceMakesWayForTheChatAndPointsOnAfterIt) {
  struct Case {
    const char* name;
    Side side;
    Progress progress;
    const char* arrows;     // hidden by the chat, or null
    bool mapAfter;          // shown once the street is back
    bool getInCarAfter;     // the banner and arrows back to the car
  };
  // A null in the arrows column means the row has no lesson arrows to hide, and the checks on them
  // are skipped. The last row lists no lesson; its tutorial is unfinished only through the overall
  // flag, and that alone keeps the map away.
  const Case cases[] = {
      {"the first purchase", Side::Purchase, {{keys::Tut_PurchaseCar, keys::Tut_GetLicense}}, "**/tut_PurchaseCarArrows",
       true, true},
      {"the second purchase", Side::Purchase, {{keys::Tut_PurchaseAnotherCar}}, "**/tut_PurchaseAnotherCarArrows", true,
       false},
      {"a purchase before the map lesson", Side::Purchase, {{keys::Tut_Map}}, nullptr, false, false},
      {"a sale in free play", Side::Sale, {}, nullptr, true, false},
      {"a sale while the tutorial runs", Side::Sale, {{}, false}, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deal d;
    d.Arrive(c.progress, c.side == Side::Sale);
    GameManager& gm = d.gm();
    // Sets the opposite of what is expected later: banner, arrows and map on, the get-in-car
    // arrows off. Each later check then sees a change made by the chat and not a state left from
    // the start.
    gm.ShowBanner("GO TO THE SELLER");
    if (c.arrows) d.Find(c.arrows)->SetActive(true);
    GameManager::SetShown(gm.map, true);
    GameManager::SetShown(gm.tutorial().tut_GetInCarArrows, false);

    d.OpenChat(c.side);
    if (c.arrows) {
      EXPECT_FALSE(d.IsShown(c.arrows));
      EXPECT_FALSE(d.IsShown("**/instructionPanel"));
    }
    ASSERT_TRUE(d.Click(d.BackBtn(c.side)));
    d.Tick(Haggling::kChatCloseTime + 0.05);
    // The map gives way to the get-in-car guidance. The first purchase has both columns true, so
    // true && !true expects it hidden; the second purchase has true && !false and expects it
    // shown.
    EXPECT_EQ(d.IsShown("**/map"), c.mapAfter && !c.getInCarAfter);
    EXPECT_EQ(d.IsShown("**/tut_GetInCarArrows"), c.getInCarAfter);
    if (c.getInCarAfter) {
      EXPECT_TRUE(d.IsShown("**/instructionPanel"));
      EXPECT_EQ(gm.instructionText->text(), "GET IN CAR");
    }
  }
}

TEST(HagglingChat, LeavingInTheMiddleOfAHaggleLeavesNothingOfItBehind) {
  for (Side side : {Side::Purchase, Side::Sale}) {
    SCOPED_TRACE(side == Side::Purchase ? "with the seller" : "with the buyer");
    Deal d;
    d.Arrive({}, side == Side::Sale);
    d.OpenChat(side);
    d.PayForHaggle(side);
    // A full-chance price with a check of 1 is one the other party accepts, so what is interrupted
    // below is a deal already struck and waiting for its reply time to run out.
    d.Offer(side, side == Side::Purchase ? kAsking : kBuyerOffer, 1, 1, 1);
    ASSERT_TRUE(d.Mine(side)->activeSelf());

    // Leaves in the middle of the wait. If the pending reply were simply dropped, the three
    // buttons would stay locked the next time this car's chat opened.
    d.Tick(0.5);
    ASSERT_TRUE(d.Click(d.BackBtn(side)));
    EXPECT_TRUE(d.AllInteractable(side, true)) << "the reply that was pending releases the chat";
    EXPECT_FALSE(d.Mine(side)->activeSelf());
    EXPECT_FALSE(d.Theirs(side)->activeSelf());
    // Looks at the view's own switch. IsShown would be satisfied by the hidden panel above it, and
    // the view would then reappear with the panel at the next deal.
    EXPECT_FALSE(d.Find(d.View(side))->activeSelf());

    // An offer panel left open goes with the chat too.
    d.Tick(Haggling::kChatCloseTime + 0.1);
    // Reopens the same chat without a second approach, by setting the current car and its button
    // directly. This also shows that the interrupted haggle didn't prevent a new one.
    d.gm().car = d.Car(kCar);
    GameManager::SetShown(side == Side::Purchase ? d.gm().haggling().buyCarButton : d.gm().haggling().sellCarButton, true);
    ASSERT_TRUE(d.Click(side == Side::Purchase ? "**/buyCarButton" : "**/sellCarButton"));
    d.Tick(Haggling::kChatOpenDelay + 0.05);
    ASSERT_TRUE(d.Click(d.BargainBtn(side)));
    ASSERT_TRUE(d.Click(d.BackBtn(side)));
    EXPECT_FALSE(d.IsShown("**/bargain_free_Purchase_Panel"));
    EXPECT_FALSE(d.IsShown("**/bargainWithSellerPanel"));
    EXPECT_FALSE(d.IsShown("**/bargainWithBuyerPanel"));
  }
}

// ---- paying for a haggle ---------------------------------------------------------------

// The game from its start-up scene, so the ad layer runs and the dispatcher
// is the start-up scene's own.
class LaunchedDeal : public menu_test::MenuHarness {
 public:
  GameManager& gm() { return *GameManager::Instance(engine()); }
  CarCustomizationProcess& R() { return *GameManager::RecordOf(gm().allCars.at(kCar).get()); }
  // Turns off both ad networks, so that neither can fill in for the other: there is nothing
  // loaded, and showing would fail too. Call it before ArriveInCity, since the launch starts the
  // ad layer.
  void NoAdToShow() {
    auto& admob = ads_sdk::admob::Client::Of(engine()).settings().rewarded;
    auto& applovin = ads_sdk::applovin::Client::Of(engine()).settings().rewarded;
    admob.fill = applovin.fill = false;
    admob.failToShow = applovin.failToShow = true;
  }
  // Launches first, so the ad layer is running, and then marks the lessons learnt and the car
  // owned before the city is loaded, because the city reads these preferences as it starts.
  void ArriveInCity(bool ownCar) {
    Launch();
    CloseFullScreenAd();  // the launch's app-open ad
    for (std::string_view k : testing_support::CityHarness::kLessons) prefs().SetInt(k, 1);
    prefs().SetInt(keys::Tutorial, 1);
    if (ownCar) prefs().SetInt(keys::CarMine(kCar), 1);
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
  }
};

TEST(HagglingAd, AWatchedAdOpensThePanelOfTheOpenChatAndAnAdNotWatchedOpensNothing) {
  struct Case {
    const char* name;
    Side side;
    bool adPlays;
    const char* opens;  // null: nothing
  };
  const Case cases[] = {
      {"a seller's chat", Side::Purchase, true, "**/bargainWithSellerPanel"},
      {"a buyer's chat", Side::Sale, true, "**/bargainWithBuyerPanel"},
      {"no ad to show", Side::Purchase, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchedDeal d;
    if (!c.adPlays) d.NoAdToShow();
    d.ArriveInCity(c.side == Side::Sale);
    GameManager& gm = d.gm();
    CarCustomizationProcess& r = d.R();
    engine::SceneObject* car = gm.allCars.at(kCar).get();
    car->SetActive(true);
    // A sale needs a listed car with a buyer at a known discount before its chat can open; a
    // purchase needs only the car itself.
    if (c.side == Side::Sale) {
      gm.dealing().OnSaleBtn(r, kListing);
      r.BuyerOn();
      r.randomBuyerCarPriceNo = kDiscountSlot;
    }
    gm.car = car;
    GameManager::SetShown(c.side == Side::Purchase ? gm.haggling().buyCarButton : gm.haggling().sellCarButton, true);
    ASSERT_TRUE(d.Click(c.side == Side::Purchase ? "**/buyCarButton" : "**/sellCarButton"));
    d.Tick(Haggling::kChatOpenDelay + 0.05);
    const std::string view = c.side == Side::Purchase
                                 ? "**/purchaseChatPanel/" + car->name() + "/carPurchasingChat/BargainBtn"
                                 : "**/sellChatPanel/" + car->name() + "/carSellingChat/withBuyer_BargainBtn";
    ASSERT_TRUE(d.Click(view));
    ASSERT_TRUE(d.Click("**/FreeBargainBtn"));

    int given = 0;
    // Counts the rewards instead of noting that one came, so that a reward paid twice for one ad
    // would fail the comparison with 1.
    const int token = TavrenRemoteAds::AdNetworks::OnRewardGiven(d.engine()).AddListener([&] { ++given; });
    // Ends at the first reward. With no ad to show the condition never becomes true, and the limit
    // is what ends the wait with the count still at 0.
    d.engine().RunUntil([&] { return given > 0; }, 60 * 12);
    d.Frames(2);
    // The listener holds a reference to the local counter, so it must be removed before that goes
    // out of scope.
    TavrenRemoteAds::AdNetworks::OnRewardGiven(d.engine()).RemoveListener(token);

    EXPECT_EQ(given, c.adPlays ? 1 : 0);
    // The null test has to come first: && stops there, and building a std::string from a null
    // pointer is undefined.
    EXPECT_EQ(d.IsShown("**/bargainWithSellerPanel"), c.opens && std::string(c.opens) == "**/bargainWithSellerPanel");
    EXPECT_EQ(d.IsShown("**/bargainWithBuyerPanel"), c.opens && std::string(c.opens) == "**/bargainWithBuyerPanel");
    EXPECT_EQ(d.IsShown("**/bargain_free_Purchase_Panel"), !c.opens) << "without a haggle the offer stays";
    EXPECT_TRUE(d.IsShown(c.side == Side::Purchase ? "**/purchaseChatPanel" : "**/sellChatPanel"));
  }
}

// ---- the sliders ------------------------------------------------------------------------

TEST(HagglingSlider, TheChanceIsFullAtTheOtherPartysFigureAndEmptyAtTheFarEnd) {
  struct Case {
    const char* name;
    Side side;
    // Empty leaves the slider untouched, so the row checks the figures the panel opens with; a
    // slide to the same price would hide a wrong starting position.
    std::optional<float> slideTo;  // none: as the panel opens
    const char* chance;
    int offer;
    int savingOrProfit;
  };
  // The seller's chance is (offer - 18000) / 4000, so 21000 gives 3000 / 4000 = 75%. The buyer's
  // runs the other way, (26000 - offer) / 3200, so 24400 gives 1600 / 3200 = 50%. The profit there
  // is 4000 less what the price drops below the listing: 4000 - 1600 = 2400.
  const Case cases[] = {
      {"the seller's asking price", Side::Purchase, std::nullopt, "100% SUCCESS CHANCE", kAsking, 0},
      {"a quarter of the way down", Side::Purchase, kAsking - 1000.f, "75% SUCCESS CHANCE", kAsking - 1000, 1000},
      {"the seller's lowest", Side::Purchase, float(kLowest), "0% SUCCESS CHANCE", kLowest, kAsking - kLowest},
      // The profit counts from the listing's expected profit of 4000.
      {"the buyer's offer", Side::Sale, std::nullopt, "100% SUCCESS CHANCE", kBuyerOffer, 4000 - 3200},
      {"half way up", Side::Sale, kBuyerOffer + 1600.f, "50% SUCCESS CHANCE", kBuyerOffer + 1600, 4000 - 1600},
      {"the listing price", Side::Sale, float(kListing), "0% SUCCESS CHANCE", kListing, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deal d;
    d.Arrive({}, c.side == Side::Sale);
    d.OpenChat(c.side);
    d.PayForHaggle(c.side);
    if (c.slideTo) {
      ASSERT_TRUE(d.Slide(d.HaggleSlider(c.side), *c.slideTo));
    }
    const std::string panel = d.HagglePanel(c.side);
    if (c.side == Side::Purchase) {
      EXPECT_EQ(d.TextOf(panel + "/successChance/ChanceText"), c.chance);
      EXPECT_EQ(d.TextOf(panel + "/yourOfferTxt"), std::to_string(c.offer));
      EXPECT_EQ(d.TextOf(panel + "/expectedSavingTxt"), std::to_string(c.savingOrProfit));
      EXPECT_EQ(d.TextOf(panel + "/minOfferTxt"), std::to_string(kLowest));
      EXPECT_EQ(d.TextOf(panel + "/sellerAskingTxt"), std::to_string(kAsking));
      // The counters are compared as well as the texts, because a label can show the right figure
      // while the number kept behind it is stale.
      EXPECT_EQ(BargainManager::Instance(d.engine())->yourOfferCount, c.offer);
      EXPECT_EQ(BargainManager::Instance(d.engine())->expectedSavingCount, c.savingOrProfit);
    } else {
      EXPECT_EQ(d.TextOf(panel + "/withBuyer_SuccessChance/ChanceText"), c.chance);
      EXPECT_EQ(d.TextOf(panel + "/withBuyer_YourOfferTxt"), std::to_string(c.offer));
      EXPECT_EQ(d.TextOf(panel + "/withBuyer_ExpectedProfitTxt"), std::to_string(c.savingOrProfit));
      EXPECT_EQ(d.TextOf(panel + "/withBuyer_BuyerOfferTxt"), std::to_string(kBuyerOffer));
      EXPECT_EQ(d.TextOf(panel + "/withBuyer_InitialDemandTxt"), std::to_string(kListing));
      EXPECT_EQ(BargainManager::Instance(d.engine())->withBuyer_YourOfferCount, c.offer);
      EXPECT_EQ(BargainManager::Instance(d.engine())->withBuyer_ExpectedProfitCount, c.savingOrProfit);
    }
  }
}

// With the lowest price equal to the asking price the slider's span is 22000 - 22000 = 0, so the
// chance can't come from dividing by the span. The expected answer is a full chance, in the text
// and in the bar alike.
TEST(HagglingSlider, ASellerWhoWillNotComeDownOffersOnlyHisPriceAtAFullChance) {
  Deal d;
  d.Arrive();
  // Set before the chat and the haggling panel open, so that the panel is built on the narrowed
  // range.
  d.R().minimunOffer = kAsking;
  d.OpenChat(Side::Purchase);
  d.PayForHaggle(Side::Purchase);
  EXPECT_EQ(d.TextOf("**/bargainWithSellerPanel/successChance/ChanceText"), "100% SUCCESS CHANCE");
  EXPECT_EQ(BargainManager::Instance(d.engine())->successChance->fill(), 1.f);
}

// ---- the answer ----------------------------------------------------------------------------

struct Answer {
  const char* name;
  float price;
  // Several draws share a text: for both sides a wording of 1, 5 or 9 gives the "I'M THINKING"
  // line. The reply draw picks among the lines for the verdict already reached, so the same number
  // reads differently on success and on refusal: 2 is a catch in one and "NOPE, NO DEAL" in the
  // other.
  int wording, reply, check;
  bool success;
  const char* mine;    // the player's bubble
  const char* theirs;  // the other party's
};

// Car 3's seller: 18000 to 22000, so 0.5 is 20000, 0.45 is 19800, 0.4 is 19600.
const Answer kSellerAnswers[] = {
    {"asking price, any check but 3 or 8", 22000, 1, 2, 1, true, "I'M THINKING <color=#FF0000>$22000</color>",
     "THIS SEEMS LIKE A FANTASTIC CATCH"},
    {"asking price, check 3", 22000, 2, 1, 3, false, "IT'S STILL TOO MUCH,HOW ABOUT <color=#FF0000>$22000</color>",
     "SORRY, THAT'S NOT POSSIBLE"},
    {"asking price, check 8", 22000, 3, 5, 8, false, "<color=#FF0000>$22000</color> THIS IS MY OFFER",
     "I DON'T LIKE WHAT YOU OFFERED"},
    {"exactly half way, top band", 20000, 4, 3, 5, true, "IT'S STILL TOO MUCH,HOW ABOUT <color=#FF0000>$20000</color>",
     "THIS APPEAR TO BE AN EXCELLENT DEAL"},
    {"exactly half way, check 3", 20000, 5, 4, 3, false, "I'M THINKING <color=#FF0000>$20000</color>",
     "NOPE, NO DEAL"},
    {"0.45, check 6", 19800, 6, 8, 6, true, "<color=#FF0000>$19800</color> THIS IS MY OFFER", "THAT'S A GOOD DEAL"},
    {"0.45, check 9", 19800, 7, 6, 9, true, "<color=#FF0000>$19800</color> THIS IS MY OFFER",
     "THIS SEEMS LIKE A FANTASTIC CATCH"},
    {"0.45, check 5", 19800, 8, 7, 5, false, "IT'S STILL TOO MUCH,HOW ABOUT <color=#FF0000>$19800</color>",
     "SORRY, THAT'S NOT POSSIBLE"},
    {"one step below 0.45, check 6", 19799, 9, 9, 6, false, "I'M THINKING <color=#FF0000>$19799</color>",
     "NOPE, NO DEAL"},
    {"0.4, check 1", 19600, 1, 7, 1, true, "I'M THINKING <color=#FF0000>$19600</color>",
     "THIS APPEAR TO BE AN EXCELLENT DEAL"},
    {"0.4, check 6", 19600, 1, 5, 6, false, "I'M THINKING <color=#FF0000>$19600</color>",
     "I DON'T LIKE WHAT YOU OFFERED"},
    {"one step below 0.4, check 1", 19599, 1, 2, 1, false, "I'M THINKING <color=#FF0000>$19599</color>",
     "NOPE, NO DEAL"},
    {"the lowest, check 1", 18000, 1, 2, 1, false, "I'M THINKING <color=#FF0000>$18000</color>", "NOPE, NO DEAL"},
};

// The rows probe the edges of the bands. From 0.5 up a check of 3 or 8 refuses; from 0.45 the rows
// accept 6 and 9 but not 5; from 0.4 they accept 1 but not 6; below that even 1 fails. So 19800,
// at 1800 / 4000 = 0.45, passes with a 6, and 19799 does not.
TEST(HagglingAnswer, TheSellerAnswersByTheBandOfTheOfferAndTheCheckDraw) {
  for (const Answer& a : kSellerAnswers) {
    SCOPED_TRACE(a.name);
    Deal d;
    d.Arrive();
    d.OpenChat(Side::Purchase);
    d.PayForHaggle(Side::Purchase);
    d.Offer(Side::Purchase, a.price, a.wording, a.reply, a.check);

    const Haggling& h = d.gm().haggling();
    EXPECT_EQ(h.isSuccess, a.success);
    EXPECT_EQ(h.randomBuyerTxt, a.wording);
    EXPECT_EQ(h.randomSellerTxt, a.reply);
    EXPECT_EQ(h.randomCheckForSuccess_Failure, a.check);
    // Only an accepted offer changes the car's price. A refusal leaves it at 22000 and the final
    // price line empty, so the player can still buy at the asking price.
    EXPECT_EQ(d.R().carPrice, a.success ? static_cast<int>(a.price) : kAsking);
    EXPECT_EQ(d.R().finalPriceTxt->text(),
              a.success ? "CAR FINAL PRICE: <color=#FF0000>$" + std::to_string(static_cast<int>(a.price)) + "</color>"
                        : "");
    EXPECT_FALSE(d.IsShown("**/bargainWithSellerPanel"));
    EXPECT_TRUE(d.Mine(Side::Purchase)->activeInHierarchy());
    EXPECT_TRUE(d.Theirs(Side::Purchase)->activeInHierarchy());
    EXPECT_EQ(Deal::BubbleText(d.Mine(Side::Purchase)), a.mine);
    EXPECT_EQ(Deal::BubbleText(d.Theirs(Side::Purchase)), a.theirs);
    // The bubbles differ in length from row to row, so the fit is checked for each text and not
    // just once.
    EXPECT_TRUE(d.InsideView(Side::Purchase, d.Mine(Side::Purchase)));
    EXPECT_TRUE(d.InsideView(Side::Purchase, d.Theirs(Side::Purchase)));

    // Both bubbles are up at once, but the buttons stay locked until the reply time is over: still
    // locked 0.1 before it, free 0.05 after.
    EXPECT_TRUE(d.AllInteractable(Side::Purchase, false));
    d.Tick(Haggling::kSellerReplyTime - 0.1);
    EXPECT_TRUE(d.AllInteractable(Side::Purchase, false));
    d.Tick(0.15);
    EXPECT_TRUE(d.AllInteractable(Side::Purchase, true));
  }
}

// The buyer: 22800 (his offer) to 26000 (the listing), so 0.5 is 24400,
// 0.45 is 24560 and 0.4 is 24720.
const Answer kBuyerAnswers[] = {
    {"his own offer", 22800, 1, 2, 2, true, "I'M THINKING <color=#FF0000>$22800</color>",
     "THIS SEEMS LIKE A FANTASTIC CATCH"},
    {"his own offer, check 3", 22800, 2, 3, 3, false, "HOW ABOUT <color=#FF0000>$22800</color>",
     "SORRY, THAT'S NOT POSSIBLE"},
    {"exactly half way", 24400, 3, 8, 9, true, "<color=#FF0000>$24400</color> THIS IS MY FINAL OFFER",
     "THAT'S A GOOD DEAL"},
    {"0.45, check 9", 24560, 4, 1, 9, true, "HOW ABOUT <color=#FF0000>$24560</color>",
     "THIS APPEAR TO BE AN EXCELLENT DEAL"},
    {"0.45, check 2", 24560, 6, 9, 2, false, "<color=#FF0000>$24560</color> THIS IS MY FINAL OFFER",
     "NOPE, NO DEAL"},
    {"one step below 0.4", 24721, 9, 5, 1, false, "I'M THINKING <color=#FF0000>$24721</color>",
     "I DON'T LIKE WHAT YOU OFFERED"},
    {"the listing price", 26000, 5, 4, 1, false, "I'M THINKING <color=#FF0000>$26000</color>", "NOPE, NO DEAL"},
};

// The bands are those of the seller, but a higher price means a lower chance here: 24560 is (26000
// - 24560) / 3200 = 0.45, and 24721, one above the 0.4 mark, falls just below it. Each row then
// goes on to sell the car and visit its seller again.
TEST(HagglingAnswer, TheBuyerAnswersTheSameWayAndTheSalePaysWhatWasAgreed) {
  for (const Answer& a : kBuyerAnswers) {
    SCOPED_TRACE(a.name);
    Deal d;
    d.Arrive({}, true);
    d.OpenChat(Side::Sale);
    // Read before the haggle, because a refusal must leave the record's price exactly as it was.
    const int carPrice = d.R().carPrice;
    d.PayForHaggle(Side::Sale);
    d.Offer(Side::Sale, a.price, a.wording, a.reply, a.check);

    const Haggling& h = d.gm().haggling();
    EXPECT_EQ(h.wb_IsSuccess, a.success);
    EXPECT_EQ(h.WB_RandomSellerTxt, a.wording);
    EXPECT_EQ(h.wb_RandomBuyerTxt, a.reply);
    EXPECT_EQ(h.wb_RandomCheckForSuccess_Failure, a.check);
    // A refusal doesn't end the sale: the buyer's standing offer remains. At 24560 with a check of
    // 2 the player is still paid 22800, whereas with a check of 9 he gets the full 24560.
    const int agreed = a.success ? static_cast<int>(a.price) : kBuyerOffer;
    EXPECT_EQ(d.R().carPrice, a.success ? agreed : carPrice);
    EXPECT_EQ(d.Pref(keys::CarSellPrice(kCar)), std::to_string(agreed));
    EXPECT_EQ(Deal::BubbleText(d.Mine(Side::Sale)), a.mine);
    EXPECT_EQ(Deal::BubbleText(d.Theirs(Side::Sale)), a.theirs);
    EXPECT_TRUE(d.InsideView(Side::Sale, d.Mine(Side::Sale)));
    EXPECT_TRUE(d.InsideView(Side::Sale, d.Theirs(Side::Sale)));

    d.Tick(Haggling::kBuyerReplyTime - 0.1);
    EXPECT_TRUE(d.AllInteractable(Side::Sale, false));
    d.Tick(0.15);
    ASSERT_TRUE(d.AllInteractable(Side::Sale, true));

    // Read right before the sale, so the difference is this payment alone.
    const int cash = d.prefs().GetInt(keys::TotalCoins);
    ASSERT_TRUE(d.Click(d.View(Side::Sale) + "/SellBtn"));
    EXPECT_EQ(d.prefs().GetInt(keys::TotalCoins), cash + agreed);
    EXPECT_EQ(d.TextOf("**/incCoins"), "+" + std::to_string(agreed));

    // Back at its seller, the car is offered at the price it now carries,
    // on its tag and in the seller's chat alike.
    const std::string price = "$" + std::to_string(d.R().carPrice);
    EXPECT_EQ(d.R().priceTag->Find("PriceText")->GetComponent<engine::Text>()->text(), price);
    // Lets the sale's camera glide finish and the street come back before the player walks up
    // again.
    d.Tick(Haggling::kChatCloseTime + 0.1);
    d.WalkToSeller();
    d.StartChat(Side::Purchase);
    d.Tick(Haggling::kChatOpenDelay + 0.05);
    EXPECT_EQ(d.TextOf(d.View(Side::Purchase) + "/AskingPriceTxt"), "MY PRICE IS " + price);
  }
}

// The handler is called directly, since with no panel open there is no button to click. All three
// queued draws must still be there afterwards, which shows that it returns before it draws;
// otherwise a stray call could use up random values or lock the chat.
TEST(HagglingAnswer, APlacePressWithNeitherPanelOpenDoesNothing) {
  Deal d;
  d.Arrive();
  d.OpenChat(Side::Purchase);
  d.engine().random().QueueNext({1, 1, 1});
  d.gm().haggling().PlaceYourPriceBtn();
  EXPECT_EQ(d.engine().random().queued(), 3u) << "nothing is drawn";
  EXPECT_EQ(d.R().carPrice, kAsking);
  EXPECT_FALSE(d.Mine(Side::Purchase)->activeSelf());
  EXPECT_FALSE(d.Theirs(Side::Purchase)->activeSelf());
  EXPECT_TRUE(d.AllInteractable(Side::Purchase, true));
}

}  // namespace
