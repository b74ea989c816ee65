// The city's HUD groups: the on-foot HUD, the driving HUD, the wallet bar
// with the experience manager, the map panel, and the messages (objective
// banner, tutorial message box, alerts, floating cash texts). Several Parts
// of the game address their items by position, so the order of children
// below is part of the layout.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/city/haggling.h"
#include "game/city/fuel.h"
#include "game/city/travel.h"
#include "game/city/map_panel.h"
#include "game/city/car_entry.h"
#include "game/presentation/floating_text.h"
#include "game/state/cash_update.h"
#include "game/state/xp_manager.h"
#include "platform/touch_controls/joystick.h"
#include "platform/touch_controls/look_area.h"
#include "platform/touch_controls/nitro_button.h"
#include "platform/touch_controls/steering_wheel.h"
#include "platform/touch_controls/touch_button.h"
#include "platform/vehicle/dashboard.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {

// The canvas orders come out as 10 for the on-foot and driving HUDs, 11 for HUDCanvas (kHudOrder +
// 1), 12 for the wallet bar and 40 for the tutorial box. The banner, alerts and cash texts hang on
// HUDCanvas, so they go by 11 and not by kMessageOrder.
constexpr int kHudOrder = 10;
constexpr int kWalletOrder = 12;
constexpr int kMessageOrder = 40;

constexpr Color kButtonBlue{0.15f, 0.45f, 0.8f, 0.9f};

// Binds a button's tap to a controller operation; the controller may be gone
// by the time a stray tap comes.
void OnClick(engine::Button* button, GameManager& gm, void (GameManager::*handler)()) {
  engine::Ref<GameManager> target(&gm);
  button->onClick.AddListener([target, handler] {
    if (GameManager* g = target.get()) (g->*handler)();
  });
}

// The button starts hidden and with no tap bound; the caller stores it and binds it, here or in a
// later build step. The hand is a child of the button, so it appears and vanishes with it.
SceneObject* ContextButton(SceneObject* parent, std::string name, std::string label, Vector2 pos,
                           bool withHand = false) {
  engine::Button* b = Button(parent, std::move(name), std::move(label), pos, {300, 90}, kButtonBlue);
  if (withHand) Hand(b->gameObject(), "Hand", {130, -60});
  Hide(b->gameObject());
  return b->gameObject();
}

}  // namespace

// Fills button fields that BuildHaggling and BuildTravelWiring read, so it has to run before them.
// Controls must stay the first child of the canvas, and ActionRow the first of Controls.
void BuildOnFootHud(CityBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "fp_Canvas", kHudOrder);
  b.gm.fp_Canvas = canvas;

  // Child 0: the controls; its child 0 is the action row whose items the
  // tutorial shows one by one.
  SceneObject* controls = canvas->CreateChild("Controls");
  SceneObject* row = Widget(controls, "ActionRow", {700, -330}, {400, 300});
  // HoldButton takes an axis with its value, or an action. RUN, JUMP and CROUCH pass an empty axis
  // and 0, then the action; the driving arrows pass "Horizontal" with -1 or 1 instead.
  HoldButton(row, "RunBtn", "RUN", {-120, 80}, {}, 0, "Run");                       // item 0
  // The clear panel draws nothing but gives LookArea its 700 by 400 rectangle. It takes up
  // position 1, so removing it would shift the items behind it.
  Panel(row, "LookAroundArea", {-600, 250}, {700, 400}, Color::Clear())           // item 1
      ->gameObject()->AddComponent<touch_controls::LookArea>();
  HoldButton(row, "JumpBtn", "JUMP", {60, -40}, {}, 0, "Jump");                     // item 2
  HoldButton(row, "CrouchBtn", "CROUCH", {-120, -100}, {}, 0, "Crouch");            // item 3
  Hand(row, "SellLessonHand", {-300, 150});                                         // item 4

  engine::Image* pad = Panel(controls, "Joystick", {-700, -330}, {260, 260}, kControlGrey);
  pad->sprite = "ui/joystick_pad";
  engine::Image* hat = Panel(pad->gameObject(), "jostickHat", {0, 0}, {110, 110}, Color(0.9f, 0.9f, 0.9f, 0.8f));
  hat->sprite = "ui/joystick_hat";
  auto* joystick = pad->gameObject()->AddComponent<touch_controls::Joystick>();
  joystick->radius = 110.f;
  joystick->handle = hat->gameObject()->GetComponent<engine::RectTransform>();
  b.gm.jostickHat = hat->gameObject();

  // The context buttons the on-foot interaction points show.
  SceneObject* getIn = ContextButton(canvas, "getIncarButton", "GET IN", {600, -40});
  // Of the buttons that follow, BUY CAR and SELL CAR get their taps in BuildHaggling and TRAVEL in
  // BuildTravelWiring.
  OnClick(getIn->GetComponent<engine::Button>(), b.gm, &GameManager::GetInCarBtn);
  b.gm.getIncarButton = getIn;
  // The sale buttons stand over GET IN, under the minimap's frame.
  b.gm.office().putItOnSaleButton = ContextButton(canvas, "putItOnSaleButton", "PUT IT ON SALE", {600, 52}, true);
  // Shares its spot with PUT IT ON SALE. At a height of 90, GET IN ends at -40 + 45 = 5 and this
  // pair starts at 52 - 45 = 7, a gap of 2. The pair's top edge, 97, stays below the map frame's
  // bottom at 250 - 150 = 100.
  b.gm.office().removeItFromSaleButton = ContextButton(canvas, "removeItFromSaleButton", "REMOVE FROM SALE", {600, 52});
  // USE COMPUTER, BUY CAR, SELL CAR and TRAVEL stand exactly where GET IN does, so showing two of
  // them at once would stack them.
  b.gm.office().useComputerButton = ContextButton(canvas, "useComputerButton", "USE COMPUTER", {600, -40});
  b.gm.haggling().buyCarButton = ContextButton(canvas, "buyCarButton", "BUY CAR", {600, -40});
  b.gm.haggling().sellCarButton = ContextButton(canvas, "sellCarButton", "SELL CAR", {600, -40});
  b.gm.travel().busTravelButton = ContextButton(canvas, "busTravelButton", "TRAVEL", {600, -40}, true);
}

// Builds the driving HUD and leaves it hidden. A hidden item still holds its position, so a new
// child belongs at the end of its group, or the positions noted beside the lines move.
void BuildDrivingHud(CityBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "car_canvas", kHudOrder);
  b.gm.car_canvas = canvas;
  auto* dashboard = canvas->AddComponent<vehicle::Dashboard>();

  engine::Button* exit = Button(canvas, "exitCarButton", "EXIT", {-820, 420}, {180, 80}, kButtonBlue);  // 0
  OnClick(exit, b.gm, &GameManager::ExitCarBtn);
  b.gm.carEntry().exitCarButton = exit->gameObject();
  b.gm.fuel().callTowTruckBtn = ContextButton(canvas, "callTowTruckBtn", "CALL TOW TRUCK", {0, 330});           // 1
  b.gm.carEntry().carResetBtn = ContextButton(canvas, "carResetBtn", "RESET CAR", {0, 150});                         // 2
  engine::Image* timer = Panel(canvas, "timerImage", {0, 440}, {240, 80}, kBarBack);                      // 3
  Label(timer->gameObject(), "timerTxt", "0Sec", {0, 0}, {240, 80}, 36);
  Hide(timer->gameObject());
  engine::Image* crashes = Panel(canvas, "crashesImage", {-560, 415}, {200, 70}, kBarBack);               // 4
  Label(crashes->gameObject(), "crashesTxt", "0/3", {0, 0}, {200, 70}, 34);
  Hide(crashes->gameObject());
  engine::Image* levelNo = Panel(canvas, "parking_LvlNoImage", {0, 0}, {500, 140}, kBarBack);             // 5
  Label(levelNo->gameObject(), "parking_LvlNoTxt", "LEVEL : 1", {0, 0}, {500, 140}, 56);
  Hide(levelNo->gameObject());
  Label(canvas, "CarNameLabel", "", {-560, 495}, {400, 50}, 24);                                          // 6

  // Child 7: the gauges. Entry 0 the speedometer, entry 1 the further items.
  SceneObject* gauges = Widget(canvas, "GaugeGroup", {0, -440}, {600, 180});
  engine::Text* speed = Label(gauges, "Speedometer", "0", {0, 0}, {200, 120}, 64);
  SceneObject* extras = Widget(gauges, "GaugeExtras", {0, 0}, {600, 180});
  // extraNames, lampPictures and the loop's 15 go together: both arrays are read by the same
  // index, so a new item changes all three. The empty first picture is never read, as entry 0
  // takes the bar branch.
  const char* extraNames[] = {"FuelGauge", "GearIndicator", "RpmBar", "DamageIcon", "LightsIcon",
                              "HandbrakeIcon", "EngineIcon", "BatteryIcon", "OilIcon", "SeatbeltIcon",
                              "TurnLeftIcon", "TurnRightIcon", "HighBeamIcon", "FogIcon", "CameraViewIcon"};
  // Entry 0 is the fuel bar; the others are lamps, each with its picture.
  const char* lampPictures[] = {"",           "gauge/gear",      "gauge/rpm",        "gauge/damage",    "gauge/lights",
                                "gauge/handbrake", "gauge/engine", "gauge/battery",    "gauge/oil",       "gauge/seatbelt",
                                "gauge/turn_left", "gauge/turn_right", "gauge/high_beam", "gauge/fog",    "gauge/camera"};
  for (int i = 0; i < 15; ++i) {
    // x runs from -280 at i = 0 to -280 + 40 * 14 = 280. Items 34 wide leave 6 between neighbours,
    // and the row spans 594 of the group's 600.
    engine::Image* item = Panel(extras, extraNames[i], {-280.f + 40.f * i, -70}, {34, 34}, Color(0.3f, 0.8f, 0.4f, 0.8f));
    if (i == 0) {
      item->type = engine::ImageType::Filled;
      item->fillMethod = engine::FillMethod::Horizontal;
      dashboard->fuelBar = item;
    } else {
      item->sprite = lampPictures[i];
      item->preserveAspect = true;
    }
  }
  dashboard->speedText = speed;

  // Child 8: the driving controls.
  SceneObject* pads = Widget(canvas, "ControlGroup", {0, 0}, {1920, 1080});
  engine::Image* wheel = Panel(pads, "steeringControls", {-700, -330}, {280, 280}, kControlGrey);  // 0
  wheel->gameObject()->AddComponent<touch_controls::SteeringWheel>();
  // Steering starts on the arrows: the wheel is hidden and they stay shown. The controller keeps
  // the wheel in steeringControls and the arrows in arrowControls, so one can be swapped for the
  // other.
  Hide(wheel->gameObject());
  b.gm.steeringControls = wheel->gameObject();
  b.gm.arrowControls.push_back(HoldButton(pads, "ArrowLeft", "<", {-800, -380}, "Horizontal", -1)->gameObject());  // 1
  b.gm.arrowControls.push_back(HoldButton(pads, "ArrowRight", ">", {-630, -380}, "Horizontal", 1)->gameObject());  // 2
  // Gas and brake are the two ends of one axis, "Vertical" with 1 and -1. The action called
  // "Brake" belongs to the handbrake below, not to BrakeBtn.
  HoldButton(pads, "AccelBtn", "GAS", {820, -360}, "Vertical", 1);                      // 3
  HoldButton(pads, "BrakeBtn", "BRAKE", {650, -380}, "Vertical", -1);                   // 4
  HoldButton(pads, "HandbrakeBtn", "HAND", {650, -220}, {}, 0, "Brake");                // 5
  engine::Image* nitro = Panel(pads, "NitroBtn", {820, -200}, {130, 130}, kControlGrey);  // 6
  engine::Image* charge = Panel(nitro->gameObject(), "Charge", {0, 0}, {120, 120}, Color(0.2f, 0.6f, 1.f, 0.8f));
  charge->type = engine::ImageType::Filled;
  Label(nitro->gameObject(), "Text", "NITRO", {0, 0}, {130, 130}, 26);
  nitro->gameObject()->AddComponent<touch_controls::NitroButton>();
  // The car's own switches, a column down the left edge under EXIT, clear of
  // the wallet bar and of the steering controls below.
  struct Switch {
    const char* name;
    const char* icon;
  };
  const Switch more[] = {{"HornBtn", "ui/horn"},
                         {"LightsBtn", "ui/lights"},
                         {"ChangeCameraBtn", "ui/camera"},
                         {"LookBackBtn", "ui/look_back"},
                         {"IndicatorLeftBtn", "ui/indicator_left"},
                         {"IndicatorRightBtn", "ui/indicator_right"},
                         {"HazardBtn", "ui/hazard"}};
  for (int i = 0; i < 7; ++i) {                                                           // 7..13
    // Switch i is child 7 + i at y = 290 - 75 * i, so 290 down to -160; a height of 64 leaves 11
    // between them. The column's right edge, -885 + 40 = -845, is 5 short of the wheel's left edge
    // at -700 - 140 = -840.
    engine::Button* sw = Button(pads, more[i].name, "", {-885, 290.f - 75.f * i}, {80, 64}, kControlGrey);
    engine::Image* icon = Panel(sw->gameObject(), "Icon", {0, 0}, {48, 48}, Color::White());
    icon->sprite = more[i].icon;
    icon->preserveAspect = true;
    icon->raycastTarget = false;
  }
  // DriveExtras and the three groups after it are created empty and hold positions 14 to 17.
  // FreePlayExtras and ParkingTestExtras start hidden, the other two shown.
  Widget(pads, "DriveExtras", {820, 300}, {200, 200});                                    // 14
  SceneObject* freePlay = Widget(pads, "FreePlayExtras", {820, 120}, {200, 100});         // 15
  Hide(freePlay);
  SceneObject* parkingExtras = Widget(pads, "ParkingTestExtras", {-820, 300}, {200, 100}); // 16
  Hide(parkingExtras);
  Widget(pads, "TowTruckExtras", {820, 0}, {200, 100});                                   // 17

  Hide(canvas);
}

void BuildWalletBar(CityBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "cashCanvas", kWalletOrder);
  b.gm.cashCanvas = canvas;
  // Child 0: the cash; child 1: the experience bar.
  CashBar(canvas);

  engine::Image* xpBack = Panel(canvas, "XpBar", {300, 480}, {380, 80}, kBarBack);
  engine::Image* fill = Panel(xpBack->gameObject(), "XpBarFill", {30, 0}, {280, 30}, Color(0.95f, 0.75f, 0.1f));
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  Label(xpBack->gameObject(), "XpLvlCaption", "LEVEL", {-150, 24}, {90, 26}, 18, Color(0.95f, 0.75f, 0.1f));
  engine::Text* level = Label(xpBack->gameObject(), "CurrentXpLvlNoTxt", "0", {-150, -10}, {60, 56}, 34);
  engine::Text* counter = Label(xpBack->gameObject(), "xpLvlCounterTxt", "0/0", {30, 0}, {280, 30}, 22);

  // The manager gets an object of its own, so hiding cashCanvas doesn't switch it off with the
  // bar. It reaches the widgets through its fields, and b.xp hands it to later build steps.
  SceneObject* manager = b.scene.CreateObject("XPManager");
  auto* xp = manager->AddComponent<XPManager>();
  xp->xpLvlMaxNo = b.data.xpLvlMaxNo;
  xp->XpBar = fill;
  xp->CurrentXpLvlNoTxt = level;
  xp->xpLvlCounterTxt = counter;
  b.xp = xp;
}

// Must run before BuildMessages, which finds HUDCanvas by name, and before BuildMapWiring, which
// picks map children 2, 3, 4, 12 and 14 by position and gives the map's buttons their taps. Moving
// a child here means changing the position constants there.
void BuildMapPanel(CityBuild& b) {
  SceneObject* hud = Canvas(b.scene, "HUDCanvas", kHudOrder + 1);
  engine::Image* mapFrame = Panel(hud, "map", {730, 250}, {380, 300}, kBarBack);
  SceneObject* map = mapFrame->gameObject();
  b.gm.map = map;
  Panel(map, "MapFrame", {0, 0}, {380, 300}, Color(1, 1, 1, 0.15f));                      // 0
  engine::Image* view = Panel(map, "minimapRenderer", {0, 0}, {360, 280}, Color(0.3f, 0.42f, 0.3f, 1.f));  // 1
  view->sprite = "minimap";
  // BuildMapWiring takes the map cameras' aspect from this picture's rectangle, 360 / 280 or about
  // 1.29, so resizing it changes the camera views as well.
  b.gm.mapPanel().minimapRenderer = view->gameObject();
  Button(map, "mapIncreaseBtn", "+", {160, 120}, {50, 50}, kButtonBlue);                   // 2
  Button(map, "ZoomInBtn", "Z+", {160, -60}, {50, 50}, kButtonBlue);                       // 3
  Button(map, "ZoomOutBtn", "Z-", {160, -120}, {50, 50}, kButtonBlue);                     // 4
  const char* legend[] = {"NorthArrow", "LegendOffice", "LegendMarket", "LegendJunkyard", "LegendGarage",
                          "LegendGasStation"};
  // Six labels take positions 5 to 10, from y = 120 down to 120 - 30 * 5 = -30; the next child is
  // therefore 11.
  for (int i = 0; i < 6; ++i) Label(map, legend[i], "", {-160, 120 - 30.f * i}, {40, 28}, 18);  // 5..10
  // Covers the picture and the buttons before it. Taps still reach them because BuildMapWiring
  // turns off raycastTarget on map children that have no Button, the picture aside.
  Panel(map, "MapEnlargeFrame", {0, 0}, {380, 300}, Color(1, 1, 1, 0.05f));                // 11
  Label(map, "PlaceNameTxt", "", {0, -130}, {360, 30}, 22);                                 // 12
  Label(map, "RouteInfo", "", {0, 130}, {360, 30}, 18);                                     // 13
  Button(map, "CloseMapBtn", "X", {-160, 120}, {50, 50}, Color(0.8f, 0.2f, 0.2f, 0.9f));   // 14
  Hide(map);

  // A child of the canvas and not of the map, so it stays out of the map's positions and can show
  // while the map is hidden.
  engine::Image* marker = Panel(hud, "mapMarker", {0, 300}, {60, 60}, Color(1.f, 0.3f, 0.2f));
  Hide(marker->gameObject());
  b.gm.mapPanel().mapMarker = marker->gameObject();
  Button(hud, "PauseBtn", "II", {880, 40}, {90, 90}, kButtonBlue);
}

void BuildMessages(CityBuild& b) {
  // BuildMapPanel must have run, since the canvas is looked up by name and used at once.
  SceneObject* hud = b.scene.Find("HUDCanvas");
  engine::Image* banner = Panel(hud, "instructionPanel", {0, 380}, {1100, 90}, Color(0.05f, 0.05f, 0.08f, 0.8f));
  b.gm.instructionText = Label(banner->gameObject(), "instructionText", "", {0, 0}, {1080, 90}, 34);
  b.gm.instructionPanel = banner->gameObject();
  Hide(banner->gameObject());

  engine::Text* alert = Label(hud, "alertTxt", "", {0, 200}, {900, 80}, 44, Color(1.f, 0.3f, 0.2f));
  Hide(alert->gameObject());
  b.gm.fuel().alertTxt = alert;
  const CashChanges cash = FloatingCashChanges(hud);
  b.gm.decCoins = cash.dec;
  b.gm.incCoins = cash.inc;

  // The tutorial's message box: children 2 and 3 are its two alternative
  // icons, the OK button comes last.
  SceneObject* canvas = Canvas(b.scene, "TutorialMessageCanvas", kMessageOrder);
  engine::Image* box = Panel(canvas, "tut_instructionBG", {0, 0}, {1200, 520}, Color(0.08f, 0.12f, 0.2f, 0.95f));
  SceneObject* bg = box->gameObject();
  Panel(bg, "Frame", {0, 0}, {1180, 500}, Color(1, 1, 1, 0.05f));                              // 0
  b.gm.tut_instructionBGText = Label(bg, "tut_instructionBGText", "", {80, 40}, {900, 300}, 36);  // 1
  Panel(bg, "Icon2", {-460, 40}, {180, 180}, Color(0.95f, 0.75f, 0.2f))->sprite = "ui/tutorial_guide";  // 2
  Panel(bg, "Icon3", {-460, 40}, {180, 180}, Color(0.3f, 0.8f, 0.95f))->sprite = "ui/tutorial_car";    // 3
  Button(bg, "Tut_InstructionOkBtn", "OK", {0, -190}, {240, 90}, Color(0.2f, 0.65f, 0.3f, 1.f));      // 4
  // Child 3 is Icon3, which sits exactly over Icon2, so the box starts with the guide picture
  // showing. The index depends on the creation order above.
  Hide(bg->GetChild(3));
  // The box is hidden and its canvas left on, so showing tut_instructionBG is enough to bring up
  // the message.
  Hide(bg);
  b.gm.tut_instructionBG = bg;
}

}  // namespace scenes::city
