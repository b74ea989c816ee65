// Every panel of the city, each built hidden, and the tutorial's objects:
// hints on the screen, arrows on the ground, cut scenes.
#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/dealing.h"
#include "game/city/haggling.h"
#include "game/city/office.h"
#include "game/city/tutorial.h"
#include "game/city/fuel.h"
#include "game/city/parking.h"
#include "game/city/races.h"
#include "game/city/travel.h"
#include "game/city/wash.h"
#include "game/city/garage_entry.h"
#include "game/city/pause.h"
#include "game/state/xp_manager.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sort orders of the three canvases: the tutorial's hints (30) lie over the panels (20) they point
// at, and the fades (50) cover both. A canvas added between them should keep that order.
constexpr int kPanelOrder = 20;
constexpr int kTutorialOrder = 30;
constexpr int kFadeOrder = 50;

constexpr Color kPanelColor{0.07f, 0.09f, 0.14f, 0.95f};
constexpr Color kButtonBlue{0.15f, 0.45f, 0.8f, 1.f};
constexpr Color kButtonGreen{0.2f, 0.65f, 0.3f, 1.f};
constexpr Color kButtonRed{0.75f, 0.2f, 0.2f, 1.f};
// Shared by the tutorial canvas and the lesson texts inside the listing panel, so that both read
// as the same kind of hint.
constexpr Color kHint{1.f, 0.9f, 0.4f, 1.f};

// A hidden panel with its title; the caller adds the rest.
SceneObject* Dialog(SceneObject* parent, std::string name, std::string title, Vector2 size = {1000, 620}) {
  // Positions count from the panel's centre with y upwards, so the title's height follows from the
  // size: the default 620 gives 310 - 60 = 250. The title is made first and is child 0; whatever a
  // caller adds starts at child 1, which matters to the panels whose children are reached by
  // number.
  engine::Image* panel = Panel(parent, std::move(name), {0, 0}, size, kPanelColor);
  SceneObject* o = panel->gameObject();
  Label(o, "Title", std::move(title), {0, size.y * 0.5f - 60}, {size.x - 40, 80}, 44);
  Hide(o);
  return o;
}

// The box is 800 by 60 whatever the parent's width, so on a narrow parent it reaches past the
// edges. With the default empty text the line shows nothing until something writes to it.
engine::Text* Line(SceneObject* parent, std::string name, Vector2 pos, std::string text = "", int size = 32) {
  return Label(parent, std::move(name), std::move(text), pos, {800, 60}, size);
}

// Builds the slider from three images: the track, which carries the Slider component, and the fill
// and the handle as its children. The Slider is given the rectangles of the two children to move.
// No minimum or maximum is set here, so the component's defaults hold until a range is assigned.
engine::Slider* PriceSlider(SceneObject* parent, std::string name, Vector2 pos) {
  engine::Image* track = Panel(parent, std::move(name), pos, {700, 40}, Color(0.3f, 0.3f, 0.35f));
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  engine::Image* fill = Panel(track->gameObject(), "Fill", {0, 0}, {700, 40}, Color(0.2f, 0.65f, 0.3f));
  // The fill lies over the track, at the same size; taken out of raycasting, it lets a touch
  // through to the track, which carries the slider.
  fill->raycastTarget = false;
  slider->fillRect = fill->gameObject()->GetComponent<engine::RectTransform>();
  // The knob the finger takes; it stands on the value.
  engine::Image* handle = Panel(track->gameObject(), "Handle", {0, 0}, {64, 64}, Color::White());
  handle->sprite = "ui/slider_handle";
  handle->preserveAspect = true;
  slider->handleRect = handle->gameObject()->GetComponent<engine::RectTransform>();
  // Prices move in whole units, so the value needs no rounding before it is shown or paid.
  slider->wholeNumbers = true;
  return slider;
}

// A figure of a haggling or listing panel: its caption and, beside it, the
// value text named after its field.
struct FigureRow {
  // Becomes the name of the value's object, while the caption's object gets the same name with
  // "Label" added: yourOfferTxt stands beside yourOfferTxtLabel. Renaming a field here therefore
  // breaks any lookup by that name.
  const char* field;
  const char* caption;
};

// Lays the rows downwards from `top`, `step` apart: with top 15 and step 45, four rows stand at
// 15, -30, -75 and -120. The caption's box ends at x = 20 and the value's begins at 80, so the two
// stay apart. Each value reads "0" until it is written.
void Figures(SceneObject* parent, const FigureRow* figures, int count, float top, float step) {
  for (int i = 0; i < count; ++i) {
    const float y = top - step * static_cast<float>(i);
    Label(parent, std::string(figures[i].field) + "Label", figures[i].caption, {-200, y}, {440, 50}, 28);
    Label(parent, figures[i].field, "0", {240, y}, {320, 50}, 30);
  }
}

// The bar of a success chance, full, with its percentage as child 0.
engine::Image* ChanceBar(SceneObject* parent, std::string name, Vector2 pos) {
  engine::Image* chance = Panel(parent, std::move(name), pos, {500, 30}, Color(0.2f, 0.8f, 0.3f));
  // The image has to be of the Filled type for its fill amount to cut it; the horizontal method
  // makes the bar shorten sideways as the chance falls.
  chance->type = engine::ImageType::Filled;
  chance->fillMethod = engine::FillMethod::Horizontal;
  // Made before anything else under the bar, which is what makes it child 0; other children have
  // to come after it.
  Line(chance->gameObject(), "ChanceText", {0, 0}, "100% SUCCESS CHANCE", 22);
  return chance;
}

// A haggling panel: the slider, the chance bar, four figures and the
// place-price button. It opens over a conversation, so it stands above the
// conversation's own buttons and inside its BACK, and has a way back of its
// own to the conversation.
SceneObject* ChancePanel(SceneObject* parent, std::string name, std::string title, const char* slider,
                         const char* chance, const FigureRow (&figures)[4]) {
  // The height is chosen against the conversation below. Centred 50 up, the panel reaches 50 + 235
  // = 285, just under the conversation's BACK, whose lower edge is at 330 - 40 = 290. A taller
  // panel would cover that button.
  constexpr Vector2 kSize{800, 470};
  engine::Image* panel = Panel(parent, std::move(name), {0, 50}, kSize, kPanelColor);
  SceneObject* p = panel->gameObject();
  Label(p, "Title", std::move(title), {40, 185}, {600, 80}, 44);
  engine::Button* back = Button(p, "BargainPanelBackBtn", "BACK", {-310, 185}, {140, 64}, kButtonRed);
  // The listener holds a Ref and not the bare pointer, because the button's callback is stored and
  // may run when the panel no longer exists. It hides this panel alone; the conversation beneath
  // it is left as it was.
  engine::Ref<SceneObject> self(p);
  back->onClick.AddListener([self] {
    engine::SetShown(self, false);
  });
  // The slider and the bar take their names from the caller, since the seller's and the buyer's
  // panel use different ones.
  PriceSlider(p, slider, {0, 110});
  ChanceBar(p, chance, {0, 65});
  // The last of the four rows is centred at -120 and its box ends at -145, while the button below
  // starts at -150. A fifth row would need a taller panel or a smaller step.
  Figures(p, figures, 4, 15, 45);
  // Both haggling panels have a button of this name, so it has to be looked up from its own panel
  // and not from the canvas.
  Button(p, "PlaceYourPriceBtn", "PLACE YOUR PRICE", {0, -185}, {360, 70}, kButtonGreen);
  Hide(p);
  return p;
}

// Returns nothing; BuildPanels fetches the finished panel from the canvas by name. It is called
// twice and the children's names are the same in both panels, so a race button must be searched
// for under the panel it belongs to.
void RacePanel(SceneObject* parent, std::string name) {
  SceneObject* p = Dialog(parent, std::move(name), "SELECT RACE", {1300, 760});
  // Child 0 is the way out; the race lesson hides it.
  Button(p, "RaceBackBtn", "BACK", {-540, 300}, {180, 80}, kButtonRed)->gameObject()->SetSiblingIndex(0);
  // Object names and captions are two arrays read with one index, so they must keep the same order
  // and length, and the 7 in the loop below must match them.
  const char* races[] = {"CircuitLvlBtn", "LapKnockOutLvlBtn", "DriftLvlBtn", "CheckpointsLvlBtn",
                         "SpeedTrapLvlBtn", "TimeTrialLvlBtn", "EliminationLvlBtn"};
  const char* labels[] = {"CIRCUIT", "LAP KNOCKOUT", "DRIFT", "CHECKPOINTS", "SPEED TRAP", "TIME TRIAL", "ELIMINATION"};
  // Four buttons to a row: i % 4 picks the column and i / 4 the row. TIME TRIAL, i = 5, lands in
  // column 1 of row 1, at x = -450 + 300 = -150 and y = 120 - 160 = -40. The tutorial's circuit
  // hands are placed at the spot of button 0, (-450, 120), so moving the grid means moving them
  // too.
  for (int i = 0; i < 7; ++i)
    Button(p, races[i], labels[i], {-450.f + 300.f * (i % 4), 120.f - 160.f * (i / 4)}, {260, 120}, kButtonBlue);
  // The bets hang under an object of their own, so they can be shown or hidden together and do not
  // add to the panel's direct children one by one.
  SceneObject* bets = Widget(p, "BetGroup", {0, -280}, {1000, 100});
  // Each amount goes into both the object's name and its caption: 500 makes RaceBet_500 with the
  // text $500. Changing an amount therefore also changes the name the button is found by.
  const int amounts[] = {500, 1000, 2000};
  for (int i = 0; i < 3; ++i)
    Button(bets, "RaceBet_" + std::to_string(amounts[i]), "$" + std::to_string(amounts[i]), {-250.f + 250.f * i, 0},
           {200, 80}, kButtonGreen);
}

// One layout for three panels, which differ only in their own names. The buttons inside are named
// alike in all three, so a search for CloseBtn has to start from the right panel.
void InsufficientCash(SceneObject* parent, std::string name) {
  SceneObject* p = Dialog(parent, std::move(name), "INSUFFICIENT CASH", {900, 480});
  Line(p, "Message", {0, 40}, "YOU DON'T HAVE ENOUGH CASH");
  Button(p, "WatchAdForCash", "WATCH AD +$2500", {-180, -140}, {320, 90}, kButtonGreen);
  Button(p, "CloseBtn", "CLOSE", {200, -140}, {240, 90}, kButtonRed);
}

// Arrows on the ground from `from` to `to`, hidden.
SceneObject* Arrows(SceneObject* parent, std::string name, Vector3 from, Vector3 to) {
  // The arrows hang under one hidden object, so a whole trail is shown or hidden with a single
  // call on what is returned.
  SceneObject* o = parent->CreateChild(std::move(name));
  const Vector3 d = to - from;
  const float length = d.Magnitude();
  // About one arrow for every 4 units, both ends included: a length of 22 gives 5 arrows with 4
  // gaps of 5.5. The minimum of 2 covers short distances and also keeps count - 1, the divisor in
  // the loop, from becoming zero.
  const int count = std::max(2, static_cast<int>(length / 4.f));
  // The angle is measured from +z towards +x, hence x before z: a trail along +z has yaw 0, one
  // along +x has yaw 90. All the arrows share it, as the trail is straight.
  const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
  for (int i = 0; i < count; ++i) {
    const Vector3 at = from + d * (static_cast<float>(i) / static_cast<float>(count - 1));
    // The height is dropped, so the arrows stand at y = 0 whatever the heights of the two points.
    // A difference in height still counts in `length`, and so in the number of arrows.
    SceneObject* a = Node(o, "Arrow_" + std::to_string(i), {at.x, 0, at.z}, yaw);
    Flat(a, "Chevron", {0, 0}, {1.2f, 2.0f}, Color(1.f, 0.9f, 0.f), 0.06f);
  }
  Hide(o);
  return o;
}

}  // namespace

// Builds the panels on one canvas and hands each to the part of the game manager that opens it. It
// has to run before BuildOffice, which reaches the computer, listing and name panels through the
// fields set here and finds their buttons by name. Panels are siblings, and a later one is drawn
// over an earlier one, so the haggling panels must be made after the conversations they open over.
void BuildPanels(CityBuild& b) {
  SceneObject* c = Canvas(b.scene, "PanelsCanvas", kPanelOrder);
  GameManager& gm = b.gm;

  // Conversations and haggling.
  // The conversations leave the on-foot joystick beside them uncovered.
  SceneObject* purchase = Dialog(c, "purchaseChatPanel", "SELLER", {1100, 800});
  Button(purchase, "purchaseChatPanelBackBtn", "BACK", {-440, 330}, {180, 80}, kButtonRed);
  gm.haggling().purchaseChatPanel = purchase;
  // Same size as the seller's panel. Its left edge is at -550, while the tutorial's joystick hand
  // points at x = -700, so widening either panel would soon reach the joystick.
  SceneObject* sell = Dialog(c, "sellChatPanel", "BUYER", {1100, 800});
  Button(sell, "SellChatPanelBackBtn", "BACK", {-440, 330}, {180, 80}, kButtonRed);
  gm.haggling().sellChatPanel = sell;
  // Above the conversation's buttons, which stay in sight below it.
  SceneObject* freeBargain = Dialog(c, "bargain_free_Purchase_Panel", "BARGAIN", {800, 420});
  // Dialog places every panel in the centre, so the shift is made afterwards. Raised by 70, the
  // panel reaches 280 at the top and leaves the conversation's BACK, which starts at 290, in
  // reach.
  widgets::RectOf(freeBargain)->anchoredPosition = {0, 70};
  Line(freeBargain, "Message", {0, 30}, "WATCH AN AD TO BARGAIN");
  Button(freeBargain, "BargainOfferCloseBtn", "CLOSE", {-300, 150}, {160, 70}, kButtonRed);
  Button(freeBargain, "FreeBargainBtn", "WATCH AD", {0, -120}, {300, 90}, kButtonGreen);
  gm.haggling().bargain_free_Purchase_Panel = freeBargain;
  // ChancePanel takes an array of exactly four rows. A fifth would not compile, but a list of
  // three would: the last row would then hold null pointers, and building a string from one is
  // undefined. Keep all four entries filled.
  gm.haggling().bargainWithSellerPanel = ChancePanel(c, "bargainWithSellerPanel", "MAKE YOUR OFFER", "slider", "successChance",
                                          {{"yourOfferTxt", "YOUR OFFER"},
                                           {"minOfferTxt", "LOWEST OFFER"},
                                           {"sellerAskingTxt", "SELLER ASKS"},
                                           {"expectedSavingTxt", "EXPECTED SAVING"}});
  // The same layout for the buyer's side. Its slider, bar and figures carry the withBuyer_ prefix,
  // while the back and place-price buttons keep the names they have in the seller's panel.
  gm.haggling().bargainWithBuyerPanel = ChancePanel(c, "bargainWithBuyerPanel", "ASK YOUR PRICE", "withBuyer_Slider",
                                         "withBuyer_SuccessChance",
                                         {{"withBuyer_YourOfferTxt", "YOUR PRICE"},
                                          {"withBuyer_BuyerOfferTxt", "BUYER OFFERS"},
                                          {"withBuyer_InitialDemandTxt", "YOUR LISTING PRICE"},
                                          {"withBuyer_ExpectedProfitTxt", "EXPECTED PROFIT"}});

  // The listing panel: child 1 is its way out, which the sale lesson hides,
  // child 2 the price block, child 3 the set-price button; the lesson's
  // hints follow.
  engine::Image* priceFrame = Panel(c, "putPriceOnCarPanel", {0, 0}, {1000, 620}, kPanelColor);
  SceneObject* price = priceFrame->gameObject();
  // The title is child 0 and the numbers given above follow from the order of creation, so
  // anything new belongs after SetPriceBtn.
  Label(price, "Title", "SET YOUR PRICE", {0, 250}, {960, 80}, 44);
  Button(price, "PutPricePanelBackBtn", "BACK", {-400, 250}, {160, 70}, kButtonRed);
  // Centred on the panel, so a position inside the block equals the same position on the panel.
  // The lesson's hands rely on that: they are children of the panel, yet point at the slider and
  // the bar inside the block.
  SceneObject* block = Widget(price, "PriceBlock", {0, 0}, {900, 300});
  PriceSlider(block, "slider", {0, 110});
  ChanceBar(block, "successChance", {0, 50});
  // The second row is captioned as profit but its object is still named expectedSavingTxt; the
  // name is what lookups need, the caption can change freely. The rows stand at -30 and -90.
  const FigureRow listing[] = {{"yourPriceTxt", "YOUR PRICE"}, {"expectedSavingTxt", "EXPECTED PROFIT"}};
  Figures(block, listing, 2, -30, 60);
  Button(price, "SetPriceBtn", "SET PRICE", {0, -230}, {300, 90}, kButtonGreen);
  // Makes a lesson text that starts hidden. The three texts share the place (0, 180), in the gap
  // between the title and the slider, so they have to be shown one at a time or they would
  // overprint each other.
  auto hintText = [&](const char* name, const char* text, Vector2 pos) {
    Hide(Label(price, name, text, pos, {900, 50}, 30, kHint)->gameObject());
  };
  Hand(price, "tut_SlideHand", {0, 80});
  hintText("tut_SlideTxt", "SLIDE TO SET YOUR ASKING PRICE", {0, 180});
  Hand(price, "tut_SuccessChanceHand", {300, 20});
  hintText("tut_SuccessChanceTxt", "THE HIGHER YOUR PRICE, THE LOWER THE CHANCE OF A BUYER", {0, 180});
  Hand(price, "tut_ExpectedSavingsHand", {300, -100});
  hintText("tut_ExpectedSavingsTxt", "THIS IS THE PROFIT YOU CAN EXPECT", {0, 180});
  Hand(price, "tut_SetPriceHand", {150, -260});
  Hide(price);
  // BuildOffice finds the BACK button through this field and then moves the panel behind all its
  // siblings in order, so that it is drawn above the computer's panels, which are made after it.
  gm.office().putPriceOnCarPanel = price;

  // The office computer.
  SceneObject* computer = Dialog(c, "computerPanel", "OFFICE COMPUTER");
  // BuildOffice adds the office-name button at y = -80, between the two made here: MY CARS ends at
  // -10 and BACK begins at -155, and the added button takes -130 to -30. Moving either one can
  // close that gap.
  Button(computer, "OwnedCarsBtn", "MY CARS", {0, 40}, {320, 100}, kButtonBlue);
  Button(computer, "ComputerPanelBackBtn", "BACK", {0, -200}, {240, 90}, kButtonRed);
  gm.office().computerPanel = computer;
  SceneObject* owned = Dialog(c, "computerPanel_OwnedCars", "MY CARS", {1200, 800});
  // Two nested widgets of equal size: the holder stays in the panel and the content hangs inside
  // it. The office keeps both, along with the panel. The list's own BACK button is added by
  // BuildOffice.
  SceneObject* holder = Widget(owned, "placeHolder_Content", {0, -40}, {1100, 600});
  gm.office().placeHolder_Content = holder;
  gm.office().computerPanel_Content = Widget(holder, "computerPanel_Content", {0, 0}, {1100, 600});
  gm.office().computerPanel_OwnedCars = owned;
  SceneObject* officeName = Dialog(c, "changeOfcNamePanel", "OFFICE NAME", {900, 480});
  // BuildOffice looks for a child named "input" and takes the InputField from that very object, so
  // the component must sit on this image and not on the label inside it.
  engine::Image* field = Panel(officeName, "input", {0, 20}, {700, 80}, Color(0.95f, 0.95f, 0.95f));
  auto* input = field->gameObject()->AddComponent<engine::InputField>();
  input->textComponent = Label(field->gameObject(), "Text", "", {0, 0}, {680, 80}, 34, Color::Black());
  input->characterLimit = 24;
  Button(officeName, "UpdateBtn", "UPDATE", {0, -150}, {260, 90}, kButtonGreen);
  gm.office().changeOfcNamePanel = officeName;

  // Travel: children 7 and 9 are the bus lesson's hints.
  SceneObject* transport = Dialog(c, "transportPanel", "WHERE TO?", {1200, 700});
  // Dialog has already made the title child 0; moving the frame to the front pushes the title to 1
  // and puts the frame behind the buttons. The numbers noted beside the following lines count from
  // there, so the order of these calls must not change.
  Panel(transport, "Frame", {0, 0}, {1160, 660}, Color(1, 1, 1, 0.03f))->gameObject()->SetSiblingIndex(0);  // 0, title 1
  Button(transport, "OfficeDestinationBtn", "OFFICE", {-400, 120}, {260, 110}, kButtonBlue);          // 2
  SceneObject* hood = Button(transport, "neighbourhoodBtn", "NEIGHBOURHOOD", {0, 120}, {300, 110}, kButtonBlue)->gameObject();  // 3
  // Takes the same place as the neighbourhood button, so just one of the two may be visible at a
  // time; this one starts hidden. The tutorial's junkyard hand points at that shared spot, (0,
  // 120).
  SceneObject* yard = Button(transport, "junkyardBtn", "JUNKYARD", {0, 120}, {300, 110}, kButtonBlue)->gameObject();  // 4
  // A hidden object still counts among the children, so the numbers after it hold whether the
  // junkyard is offered or not.
  Hide(yard);
  Button(transport, "MarketDestinationBtn", "MARKET", {400, 120}, {260, 110}, kButtonBlue);           // 5
  Button(transport, "TransportBtn", "PAY $800", {-200, -150}, {300, 100}, kButtonGreen);              // 6
  // Starts hidden while the hint to choose a destination is visible, in keeping with the order of
  // the ride: first the destination, then the payment.
  Hide(Line(transport, "PayHint", {-200, -60}, "NOW PAY FOR YOUR RIDE", 26)->gameObject());           // 7
  Button(transport, "WatchAdForTravel", "WATCH AD", {200, -150}, {300, 100}, kButtonGreen);           // 8
  Line(transport, "ChooseHint", {0, 230}, "CHOOSE YOUR DESTINATION", 26);                             // 9
  Button(transport, "TransportPanelBackBtn", "BACK", {-500, 290}, {160, 70}, kButtonRed);             // 10
  gm.travel().transportPanel = transport;
  (void)hood;
  // Larger than the panels made before it and a later sibling, so it covers the choice of
  // destination while both are shown.
  SceneObject* traveling = Dialog(c, "travelingPanel", "TRAVELLING...", {1920, 1080});
  gm.travel().travelingPanel = traveling;

  // Pause: child 0 is the menu; its item 6 is hidden during parking tests.
  engine::Image* pauseBack = FullScreen(c, "pausePanel", Color(0, 0, 0, 0.7f));
  SceneObject* pause = pauseBack->gameObject();
  // The first child of the dark background, hence child 0. Inside the menu the order of creation
  // gives the numbers at the line ends, so a new item can only go after MainMenuBtn without moving
  // number 6.
  SceneObject* menu = Widget(pause, "Menu", {0, 0}, {700, 800});
  Label(menu, "Title", "PAUSED", {0, 320}, {600, 90}, 56);                                   // 0
  Button(menu, "ResumeBtn", "RESUME", {0, 200}, {360, 90}, kButtonGreen);                    // 1
  Button(menu, "RestartBtn", "RESTART", {0, 90}, {360, 90}, kButtonBlue);                    // 2
  // The on and off buttons sit in a widget of their own, so the pair takes one number in the menu
  // instead of two. Both stand on the same spot, and the switch works by showing one and hiding
  // the other.
  SceneObject* sound = Widget(menu, "SoundSwitch", {-100, -30}, {120, 120});                 // 3
  gm.pause().soundOn = Button(sound, "soundOn", "SOUND ON", {0, 0}, {160, 100}, kButtonBlue)->gameObject();
  gm.pause().soundOff = Button(sound, "soundOff", "SOUND OFF", {0, 0}, {160, 100}, kButtonRed)->gameObject();
  // The switch starts in its "on" state. No stored setting is read here.
  Hide(gm.pause().soundOff.get());
  SceneObject* music = Widget(menu, "MusicSwitch", {100, -30}, {120, 120});                  // 4
  gm.pause().musicOn = Button(music, "musicOn", "MUSIC ON", {0, 0}, {160, 100}, kButtonBlue)->gameObject();
  gm.pause().musicOff = Button(music, "musicOff", "MUSIC OFF", {0, 0}, {160, 100}, kButtonRed)->gameObject();
  Hide(gm.pause().musicOff.get());
  // The line counts as item 5. Taking it out would turn the main-menu button into item 5, and
  // hiding item 6 would miss it.
  Panel(menu, "Divider", {0, -130}, {500, 4}, Color(1, 1, 1, 0.3f));                        // 5
  Button(menu, "MainMenuBtn", "MAIN MENU", {0, -230}, {360, 90}, kButtonRed);                // 6
  Hide(pause);
  gm.pause().pausePanel = pause;

  // Fuel and the tow truck.
  SceneObject* refill = Dialog(c, "refillPetrolPanel", "REFILL FUEL", {900, 520});
  Line(refill, "coinsPurchaseRefillTxt", {0, 60}, "120");
  Button(refill, "CoinsPurchaseRefillBtn", "PAY", {-180, -150}, {280, 90}, kButtonGreen);
  Button(refill, "WatchAdForRefillBtn", "WATCH AD", {180, -150}, {280, 90}, kButtonBlue);
  gm.fuel().refillPetrolPanel = refill;
  // Not a dialog: a bar low on the screen, without title or buttons.
  engine::Image* bar = Panel(c, "refillingBarImage", {0, -300}, {700, 60}, Color(0.1f, 0.1f, 0.1f, 0.8f));
  // Smaller than the bar by 20 in width and 16 in height, which leaves a dark rim of 10 at the
  // sides and 8 above and below.
  engine::Image* barFill = Panel(bar->gameObject(), "RefillBarFillAmount", {0, 0}, {680, 44}, Color(0.95f, 0.7f, 0.1f));
  barFill->type = engine::ImageType::Filled;
  barFill->fillMethod = engine::FillMethod::Horizontal;
  // Empty at the start, unlike the chance bars, so that the first refill does not open on a full
  // bar.
  barFill->fillAmount = 0.f;
  Hide(bar->gameObject());
  gm.fuel().refillingBarImage = bar->gameObject();
  // The image itself is kept, not its object, so the refill can write the fill amount directly.
  gm.fuel().RefillBarFillAmount = barFill;
  SceneObject* tow = Dialog(c, "callTowTruckPanel", "CALL TOW TRUCK", {900, 520});
  Button(tow, "CoinsPurchaseTowTruckBtn", "PAY $200", {-180, -150}, {280, 90}, kButtonGreen);
  Button(tow, "WatchAdForTowTruckBtn", "WATCH AD", {180, -150}, {280, 90}, kButtonBlue);
  gm.fuel().callTowTruckPanel = tow;

  // The driving licence form.
  SceneObject* license = Dialog(c, "licensePanel", "DRIVING LICENSE", {1100, 760});
  // The names identify the fields, and their order is the order on the form. The loop's 5 must
  // match the array.
  const char* fields[] = {"NameField", "FatherNameField", "SexField", "DateOfBirthField", "WeightField"};
  for (int i = 0; i < 5; ++i) {
    // The rows are 80 apart and 60 high: the first stands at 200, the last at 200 - 320 = -120.
    // Their left edge, at x = -100, clears the photo area, which ends at -220.
    engine::Image* f = Panel(license, fields[i], {150, 200 - 80.f * i}, {500, 60}, Color(0.95f, 0.95f, 0.95f));
    f->gameObject()->AddComponent<engine::InputField>()->textComponent =
        Label(f->gameObject(), "Text", "", {0, 0}, {480, 60}, 28, Color::Black());
  }
  Panel(license, "PhotoArea", {-330, 60}, {220, 260}, Color(0.8f, 0.8f, 0.85f));
  Button(license, "TakePhotoBtn", "PHOTO", {-330, -140}, {200, 70}, kButtonBlue);
  Button(license, "LicenseDoneBtn", "DONE", {0, -300}, {260, 90}, kButtonGreen);
  gm.parking().licensePanel = license;

  // Challenges started from the city.
  RacePanel(c, "raceSelectionPanel");
  RacePanel(c, "raceSelectionPanel2");
  // RacePanel returns nothing, so both panels are fetched by name; the strings must match those in
  // the two calls above. Both panels are already hidden at this point.
  gm.races().raceSelectionPanel = c->Find("raceSelectionPanel");
  gm.races().raceSelectionPanel2 = c->Find("raceSelectionPanel2");
  SceneObject* parkingList = Dialog(c, "parkingSelectionPanel", "PARKING LEVELS", {1300, 760});
  // Its level buttons are added with the parking tests.
  Button(parkingList, "BackButton", "BACK", {-540, 300}, {180, 80}, kButtonRed);
  gm.parking().parkingSelectionPanel = parkingList;
  // Child 2 is the endless course, locked during the stunt lesson.
  engine::Image* stuntFrame = Panel(c, "stuntSelectionPanel", {0, 0}, {1100, 640}, kPanelColor);
  SceneObject* stunt = stuntFrame->gameObject();
  Label(stunt, "Title", "STUNTS", {0, 250}, {1000, 80}, 44);                                  // 0
  Button(stunt, "StuntLevelsSelected", "STUNT LEVELS", {-220, 20}, {360, 140}, kButtonBlue);  // 1
  Button(stunt, "EndlessModeBtn", "ENDLESS", {220, 20}, {360, 140}, kButtonBlue);             // 2
  Button(stunt, "Stunt_BackButton", "BACK", {-450, 250}, {160, 70}, kButtonRed);              // 3
  // The same place and size as Stunt_BackButton and made after it, so it covers that button while
  // it is shown. Being child 4, it leaves the numbers 0 to 3 as they are.
  gm.tutorial().tut_StuntBackBtn = Button(stunt, "tut_StuntBackBtn", "BACK", {-450, 250}, {160, 70}, kButtonRed)->gameObject();
  Hide(stunt);
  gm.races().stuntSelectionPanel = stunt;

  SceneObject* complete = Dialog(c, "parking_LvlComplete", "LEVEL COMPLETE", {1100, 760});
  // The rows run from y = 220 down to 220 - 360 = -140, above the buttons, whose top edge is at
  // -255. They are made empty, and the names are the only way to tell them apart.
  const char* rewardTexts[] = {"xpEarnedTxt", "BaseRewardsTxt", "CrashCountRewardsTxt", "CrashRewardsTxt",
                               "TimerCountRewardsTxt", "TimerRewardsTxt", "TotalRewardsTxt"};
  for (int i = 0; i < 7; ++i) Line(complete, rewardTexts[i], {0, 220 - 60.f * i});
  Button(complete, "doubleRewardBtn", "2X REWARD", {-300, -300}, {260, 90}, kButtonGreen);
  Button(complete, "Parking_NextBtn", "NEXT", {0, -300}, {240, 90}, kButtonBlue);
  Button(complete, "QuitParkingLvlBtn", "QUIT", {300, -300}, {240, 90}, kButtonRed);
  gm.parking().parking_LvlComplete = complete;
  SceneObject* failed = Dialog(c, "parking_LvlFailed", "LEVEL FAILED", {1000, 620});
  Line(failed, "failReasonTxt", {0, 60});
  Button(failed, "ParkingRetryBtn", "RETRY", {-300, -200}, {240, 90}, kButtonBlue);
  Button(failed, "Parking_ContinueBtn", "CONTINUE", {0, -200}, {240, 90}, kButtonGreen);
  // The level-complete panel has a button of this name as well; search for it under its own panel.
  Button(failed, "QuitParkingLvlBtn", "QUIT", {300, -200}, {240, 90}, kButtonRed);
  gm.parking().parking_LvlFailed = failed;
  SceneObject* skip = Dialog(c, "parkingSkipLvlPanel", "SKIP THIS LEVEL?", {900, 480});
  Button(skip, "SkipParkingLvlBtn", "WATCH AD TO SKIP", {0, -120}, {360, 90}, kButtonGreen);
  gm.parking().parkingSkipLvlPanel = skip;

  // Not enough cash, locks, consent.
  InsufficientCash(c, "player_InsufficiantCash");
  InsufficientCash(c, "car_InsufficiantCash");
  InsufficientCash(c, "customizationPanel_InsufficiantCash");
  // These three are fields of the game manager itself, not of one of its features, unlike the
  // race's version below.
  gm.player_InsufficiantCash = c->Find("player_InsufficiantCash");
  gm.car_InsufficiantCash = c->Find("car_InsufficiantCash");
  gm.customizationPanel_InsufficiantCash = c->Find("customizationPanel_InsufficiantCash");
  SceneObject* raceCash = Dialog(c, "insuffCoinsForRace", "NOT ENOUGH CASH FOR THIS BET", {900, 480});
  Button(raceCash, "WatchAdForRace", "WATCH AD +$2500", {0, -120}, {340, 90}, kButtonGreen);
  gm.races().insuffCoinsForRace = raceCash;
  // Built as a title without a button, as is the garage's lock: the player has nothing on it to
  // tap, so whatever shows it has to take it away again.
  SceneObject* washLock = Dialog(c, "carWashLock", "CAR WASH LOCKED", {800, 400});
  gm.wash().carWashLock = washLock;
  SceneObject* garageLock = Dialog(c, "garageLock", "GARAGE LOCKED", {800, 400});
  gm.garageEntry().garageLock = garageLock;
  SceneObject* consent = Dialog(c, "consentPanel", "ADS CONSENT", {1000, 560});
  Line(consent, "Message", {0, 40}, "WE SHOW ADS TO KEEP THE GAME FREE.", 30);
  Button(consent, "Consent_YesButton", "OK", {0, -170}, {240, 90}, kButtonGreen);
  gm.dealing().consentPanel = consent;

  // The level-up announcement of the experience manager.
  SceneObject* levelUp = Dialog(c, "levelUpPanel", "LEVEL UP!", {800, 480});
  // Kept as a text, so the experience manager can write the level into it without a search.
  engine::Text* levelNo = Line(levelUp, "levelNoTxt", {0, 40}, "LEVEL: 1", 44);
  engine::Button* ok = Button(levelUp, "LvlUpPanelOkBtn", "OK", {0, -150}, {240, 90}, kButtonGreen);
  // Without an experience manager the panel is still built, but it stays hidden and its OK button
  // has no listener.
  if (b.xp) {
    b.xp->levelUpPanel = levelUp;
    b.xp->levelNoTxt = levelNo;
    // The manager may be gone by the time the button is tapped; the Ref then gives null and the
    // tap does nothing.
    engine::Ref<XPManager> xp(b.xp);
    ok->onClick.AddListener([xp] {
      if (XPManager* x = xp.get()) x->LvlUpPanelOkBtn();
    });
  }

  // Full-screen fades, above everything else.
  SceneObject* fades = Canvas(b.scene, "FadeCanvas", kFadeOrder);
  engine::Image* fade = FullScreen(fades, "fadePanel", Color::Black());
  Hide(fade->gameObject());
  gm.fadePanel = fade->gameObject();
  // A second black cover, made after the first and so above it. The two are stored apart, so one
  // can fade while the other stays hidden.
  engine::Image* carFade = FullScreen(fades, "carCanvas_Fade", Color::Black());
  Hide(carFade->gameObject());
  gm.carCanvas_Fade = carFade->gameObject();
}

// Fills the tutorial's fields in two halves: hints on a canvas above the panels, then objects in
// the world under one root. The hands hold fixed positions copied from the buttons they point at
// and do not follow them, so a button moved in BuildPanels needs its hand moved here. The city
// data must hold at least ten cars and one bus stop; parking levels may be absent.
void BuildTutorialObjects(CityBuild& b) {
  GameManager& gm = b.gm;
  SceneObject* c = Canvas(b.scene, "TutorialCanvas", kTutorialOrder);
  auto hint = [&](const char* name, Vector2 pos) { return Hand(c, name, pos); };
  // Makes a hidden text and returns its object, since the tutorial shows and hides it as a whole
  // and the wording stays fixed.
  auto text = [&](const char* name, const char* t, Vector2 pos) {
    engine::Text* label = Label(c, name, t, pos, {900, 70}, 36, kHint);
    Hide(label->gameObject());
    return label->gameObject();
  };
  // A strip near the top of the screen for one instruction. All of them take the same place, so
  // the last must be hidden before the next is shown.
  auto panel = [&](const char* name, const char* t) {
    engine::Image* p = Panel(c, name, {0, 330}, {900, 110}, Color(0.05f, 0.05f, 0.08f, 0.85f));
    Label(p->gameObject(), "Text", t, {0, 0}, {880, 110}, 32, kHint);
    Hide(p->gameObject());
    return p->gameObject();
  };
  gm.tutorial().tut_MoveJoystickHand = hint("tut_MoveJoystickHand", {-700, -330});
  gm.tutorial().tut_MoveJoystickTxt = text("tut_MoveJoystickTxt", "MOVE THE JOYSTICK TO WALK", {-400, -150});
  // Points 130 above the walking hand, towards the edge of the joystick. Its text takes the same
  // place as the walking text, so the two steps cannot be shown together.
  gm.tutorial().tut_MoveJoystickFastHand = hint("tut_MoveJoystickFastHand", {-700, -200});
  gm.tutorial().tut_MoveJoystickFastTxt = text("tut_MoveJoystickFastTxt", "PUSH IT ALL THE WAY TO RUN", {-400, -150});
  gm.tutorial().tut_LookAroundHand = hint("tut_LookAroundHand", {200, 0});
  gm.tutorial().tut_LookAroundTxt = text("tut_LookAroundTxt", "DRAG HERE TO LOOK AROUND", {200, 100});
  gm.tutorial().tut_JumpHand = hint("tut_JumpHand", {760, -370});
  gm.tutorial().tut_JumpTxt = text("tut_JumpTxt", "TAP TO JUMP", {600, -200});
  gm.tutorial().tut_Panel = panel("tut_Panel", "TAKE THE BUS TO THE JUNKYARD");
  gm.tutorial().tut_JunkyardHand = hint("tut_JunkyardHand", {0, 120});
  // Stands on the pay button of the travel panel, at (-200, -150), the step after the junkyard
  // hand.
  gm.tutorial().tut_GoHand = hint("tut_GoHand", {-200, -150});
  gm.tutorial().tut_BuyPanel = panel("tut_BuyPanel", "TALK TO THE SELLER");
  gm.tutorial().tut_BuyHand = hint("tut_BuyHand", {600, -40});
  gm.tutorial().tut_BuyerPanel = panel("tut_BuyerPanel", "TALK TO THE BUYER");
  gm.tutorial().tut_BuyerHand = hint("tut_BuyerHand", {600, -40});
  gm.tutorial().tut_AnotherBuyPanel = panel("tut_AnotherBuyPanel", "TALK TO THE SELLER");
  gm.tutorial().tut_AnotherBuyHand = hint("tut_AnotherBuyHand", {600, -40});
  gm.tutorial().tut_RacePanel = panel("tut_RacePanel", "CHOOSE THE CIRCUIT RACE");
  gm.tutorial().tut_RaceCircuitHand = hint("tut_RaceCircuitHand", {-450, 120});
  gm.tutorial().tut_RaceCircuitSelectedHand = hint("tut_RaceCircuitSelectedHand", {-450, 120});
  gm.tutorial().tut_RaceHand = hint("tut_RaceHand", {820, -360});
  gm.tutorial().tut_BrakeHand = hint("tut_BrakeHand", {650, -380});
  gm.tutorial().tut_ChangeCameraAngles = text("tut_ChangeCameraAngles", "CHANGE THE CAMERA ANGLE", {0, 300});
  gm.tutorial().tut_StuntPanel = panel("tut_StuntPanel", "PLAY YOUR FIRST STUNT LEVEL");
  gm.tutorial().tut_OpenMapPanel = panel("tut_OpenMapPanel", "OPEN THE MAP");
  gm.tutorial().tut_OpenMapHand = hint("tut_OpenMapHand", {890, 370});
  gm.tutorial().tut_MoveMapHand = hint("tut_MoveMapHand", {0, 0});
  gm.tutorial().tut_SwipeTxt = text("tut_SwipeTxt", "SWIPE TO MOVE THE MAP", {0, -100});
  gm.tutorial().tut_ZoomInHand = hint("tut_ZoomInHand", {100, 0});
  gm.tutorial().tut_ZoomOutHand = hint("tut_ZoomOutHand", {-100, 0});
  gm.tutorial().tut_TouchIconHand = hint("tut_TouchIconHand", {0, 60});
  gm.tutorial().tut_TouchIconTxt = text("tut_TouchIconTxt", "TOUCH AN ICON TO GET A ROUTE", {0, -100});
  gm.tutorial().tut_TurnOffTxt = text("tut_TurnOffTxt", "TOUCH IT AGAIN TO TURN THE ROUTE OFF", {0, -180});
  gm.tutorial().tut_CloseMapPanel = panel("tut_CloseMapPanel", "CLOSE THE MAP");
  gm.tutorial().tut_CloseMapHand = hint("tut_CloseMapHand", {-890, 370});
  // On the tutorial's canvas, so it covers the panels and, being its last child, the hints, but
  // stays below the fades of FadeCanvas.
  engine::Image* fade = FullScreen(c, "tut_FadePanel", Color::Black());
  Hide(fade->gameObject());
  gm.tutorial().tut_FadePanel = fade->gameObject();

  // On the ground: arrow sets, the brake marker of the licence test and the
  // cut scenes.
  SceneObject* world = b.scene.CreateObject("Tutorial");
  const CityData& d = b.data;
  // Car 9 is the one the first purchase leads to, at the junkyard, and car 0 the second. The
  // arrows depend on these positions in the list, so reordering the cars sends the player to the
  // wrong ones.
  const CarData& car9 = d.cars[9];
  const CarData& car0 = d.cars[0];
  // From the office to the first stop in the list; the list must not be empty, as front() on an
  // empty one is undefined.
  gm.tutorial().tut_GoToBusStopArrows = Arrows(world, "tut_GoToBusStopArrows", d.tut_OfcSpawnPoint.pos, d.busStops.front().pose.pos);
  gm.tutorial().tut_PurchaseCarArrows = Arrows(world, "tut_PurchaseCarArrows", d.junkyard_Point.pos, car9.beforeBuyPoint.pos);
  // Ends at the same point as the purchase arrows but starts beside the car.
  gm.tutorial().tut_GetInCarArrows = Arrows(world, "tut_GetInCarArrows", d.tut_NearCarSpawnPoint.pos, car9.beforeBuyPoint.pos);
  gm.tutorial().tut_PurchaseAnotherCarArrows =
      Arrows(world, "tut_PurchaseAnotherCarArrows", d.tut_BuyAnotherCarPoint.pos, car0.beforeBuyPoint.pos);
  gm.tutorial().tut_GetInCarArrowsAfterAnotherPurchase = Arrows(world, "tut_GetInCarArrowsAfterAnotherPurchase",
                                                     d.ofc_SpawnPoint.pos, car0.tut_AfterBuyGaragePoint.pos);
  // Starts at the office like the set above it, but leads to the garage place of car 9, not car 0.
  gm.tutorial().sellCarArrows = Arrows(world, "sellCarArrows", d.ofc_SpawnPoint.pos, car9.tut_AfterBuyGaragePoint.pos);
  // With no parking levels there is no bay to put the marker in: it is not made, and
  // tut_BrakeCollider is left unset here.
  if (!d.parkingLevels.empty()) {
    SceneObject* brake = Point(world, "tut_BrakeCollider", d.parkingLevels.front().bay);
    Trigger(brake, "BrakeTrigger", "Brake", {4, 2, 2}, {0, 1, -6});
    Hide(brake);
    gm.tutorial().tut_BrakeCollider = brake;
  }
  SceneObject* washScene = Point(world, "tut_CarWashCutScene", d.carWashBay);
  Hide(washScene);
  gm.tutorial().tut_CarWashCutScene = washScene;
  // The offset is along the world's axes and does not turn with the bay. From there the bay lies 6
  // towards -x and 8 towards +z, which is a yaw of about -37 degrees, so -35 faces it; if the
  // offset changes, the angle must too.
  SceneObject* washCam = Node(world, "tut_CarWashCutSceneCam", d.carWashBay.pos + Vector3{6, 4, -8}, -35);
  // The same depth as the camera on the office sign, so it is drawn over the player's camera while
  // it shows.
  washCam->AddComponent<engine::Camera>()->depth = 5;
  Hide(washCam);
  gm.tutorial().tut_CarWashCutSceneCam = washCam;
  SceneObject* iconsScene = Node(world, "tut_MapIconsCutScene", d.ofc_SpawnPoint.pos + Vector3{0, 60, 0});
  Hide(iconsScene);
  gm.tutorial().tut_MapIconsCutScene = iconsScene;
  // Below the sign and 10 back along the world's z axis. Unlike the sign camera in BuildOffice,
  // this place ignores the sign's rotation, so turning the sign does not move it.
  SceneObject* signScene = Node(world, "tut_AfterOfcNameCutScene", d.officeSign.pos + Vector3{0, -6, -10});
  Hide(signScene);
  gm.tutorial().tut_AfterOfcNameCutScene = signScene;
}

}  // namespace scenes::city
