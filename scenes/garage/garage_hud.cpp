// The garage's screens: the driving canvas (pedals, steering and the way
// back), the cash display, the modification canvas with its class buttons
// and class panels (the camber and suspension class among them), the
// black fade, the insufficient-cash panel and the lesson's prompts.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/garage/camber_suspension_class.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/presentation/floating_text.h"
#include "game/state/cash_update.h"
#include "platform/touch_controls/touch_button.h"
#include "platform/tween/tween.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/customization_mode_controller.h"
#include "platform/vehicle_customization/modification_canvas.h"
#include "scenes/garage/garage_build.h"
#include "scenes/prefabs/widgets.h"

namespace scenes::garage {

using namespace widgets;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {

// The orders leave gaps for layers in between: the lesson's canvas takes kMessageOrder - 1, which
// is 39, above the panels at 30 and below the messages at 40. The fade has the highest.
constexpr int kHudOrder = 10;
constexpr int kWalletOrder = 12;
constexpr int kModificationOrder = 20;
constexpr int kPanelOrder = 30;
constexpr int kMessageOrder = 40;
constexpr int kFadeOrder = 50;

constexpr Color kPanelColor{0.07f, 0.09f, 0.14f, 0.92f};
constexpr Color kButtonBlue{0.15f, 0.45f, 0.8f, 1.f};
constexpr Color kButtonGreen{0.2f, 0.65f, 0.3f, 1.f};
constexpr Color kButtonRed{0.75f, 0.2f, 0.2f, 1.f};
constexpr Color kHint{1.f, 0.9f, 0.4f, 1.f};

// The camber and spring sliders' reach, and where they start.
constexpr float kCamberRange = 10.f;  // degrees either way
constexpr float kSpringMin = 20000.f, kSpringMax = 120000.f, kSpringStart = 65000.f;

void Hide(SceneObject* o) { o->SetActive(false); }

// Builds a row with a caption and a track below it. The Slider component sits on the track, and
// the fill and the handle are the track's children, handed to it as rects. The returned slider's
// object carries the plain name, its row the name with "Row" added.
engine::Slider* Slider(SceneObject* parent, std::string name, std::string caption, Vector2 pos, float lo, float hi,
                       float start) {
  // The name is copied for the row here, before it is moved into the track two lines down;
  // swapping those steps would give the row an emptied name.
  SceneObject* row = Widget(parent, name + "Row", pos, {560, 90});
  Label(row, "Caption", std::move(caption), {0, 28}, {560, 34}, 24, kHint);
  engine::Image* track = Panel(row, std::move(name), {0, -18}, {520, 34}, Color(0.3f, 0.3f, 0.35f));
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  engine::Image* fill = Panel(track->gameObject(), "Fill", {0, 0}, {520, 34}, Color(0.2f, 0.65f, 0.3f));
  // The fill covers the track, so it is kept from taking the touches meant for the slider.
  fill->raycastTarget = false;
  slider->fillRect = fill->gameObject()->GetComponent<engine::RectTransform>();
  engine::Image* handle = Panel(track->gameObject(), "Handle", {0, 0}, {54, 54}, Color::White());
  handle->sprite = "ui/slider_handle";
  handle->preserveAspect = true;
  slider->handleRect = handle->gameObject()->GetComponent<engine::RectTransform>();
  slider->minValue = lo;
  slider->maxValue = hi;
  // The limits are set first, so a spring start of 65000 meets the range 20000 to 120000 and not
  // the slider's defaults. Setting it without notice keeps the start from counting as a change
  // made by the player.
  slider->SetValueWithoutNotify(start);
  return slider;
}

// Makes a centred panel with its title near the top and leaves it hidden; callers add their text
// and buttons to the object returned. For a height of 480 the title's centre is at 240 - 60 = 180
// above the middle.
SceneObject* Dialog(SceneObject* parent, std::string name, std::string title, Vector2 size) {
  engine::Image* panel = Panel(parent, std::move(name), {0, 0}, size, kPanelColor);
  SceneObject* o = panel->gameObject();
  Label(o, "Title", std::move(title), {0, size.y * 0.5f - 60}, {size.x - 40, 80}, 44);
  Hide(o);
  return o;
}

// A lesson prompt: child 0 its caption, child 1 the hand pointing at what to
// press. Hidden.
SceneObject* Prompt(SceneObject* parent, std::string name, std::string text, Vector2 pos, Vector2 handAt) {
  SceneObject* o = Widget(parent, std::move(name), {0, 0}, {1920, 1080});
  engine::Image* back = Panel(o, "Prompt", pos, {760, 80}, Color(0.f, 0.f, 0.f, 0.6f));
  back->raycastTarget = false;
  Label(back->gameObject(), "Text", std::move(text), {0, 0}, {740, 80}, 30, kHint);
  SceneObject* hand = Hand(o, "Arrow", handAt);
  // The hand is switched on for itself, so that showing or hiding the prompt's root is enough to
  // show or hide both the caption and the hand.
  hand->SetActive(true);
  Hide(o);
  return o;
}

// Ties a click to a call on the manager. A null button is passed over, so callers can hand in the
// result of a lookup directly. The listener holds a Ref and not the reference gm, so a click that
// comes after the manager is gone does nothing.
template <class F>
void OnClick(engine::Button* button, GarageManager& gm, F handler) {
  if (!button) return;
  engine::Ref<GarageManager> target(&gm);
  button->onClick.AddListener([target, handler] {
    if (GarageManager* g = target.get()) handler(*g);
  });
}

}  // namespace

void BuildDrivingCanvas(GarageBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "drivingCanvas", kHudOrder);
  b.gm.drivingCanvas = canvas;
  Label(canvas, "DriveHint", "DRIVE ONTO THE YELLOW SPOT", {0, 430}, {1000, 70}, 36, kHint);
  SceneObject* pads = Widget(canvas, "ControlGroup", {0, 0}, {1920, 1080});
  // Opposite buttons share an axis with opposite signs: left and right give -1 and 1 on
  // Horizontal, brake and gas -1 and 1 on Vertical.
  HoldButton(pads, "ArrowLeft", "<", {-800, -380}, "Horizontal", -1);
  HoldButton(pads, "ArrowRight", ">", {-630, -380}, "Horizontal", 1);
  HoldButton(pads, "AccelBtn", "GAS", {820, -360}, "Vertical", 1);
  HoldButton(pads, "BrakeBtn", "BRAKE", {650, -380}, "Vertical", -1);
  b.gm.driveBtn = Pin(Button(canvas, "driveBtn", "BACK TO CITY", {170, -60}, {300, 80}, kButtonRed), {0, 1});
  // The mode controller gets the same canvas object as the manager. Without a controller this step
  // is skipped and the manager alone holds it.
  if (auto* mode = b.gm.customizationDemoScript.get()) mode->drivingCanvas = canvas;
}

// Builds three canvases of different orders: the cash display, the floating cash changes and the
// fade. The cash canvas as a whole starts hidden, while on the fade canvas it is the black image
// that is switched off.
void BuildCashCanvas(GarageBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "cashCanvas", kWalletOrder);
  b.gm.cashCanvas = canvas;
  CashBar(canvas);
  Hide(canvas);

  SceneObject* hud = Canvas(b.scene, "MessagesCanvas", kMessageOrder);
  const CashChanges cash = FloatingCashChanges(hud);
  b.gm.decCoins = cash.dec;
  b.gm.incCoins = cash.inc;

  SceneObject* fades = Canvas(b.scene, "FadeCanvas", kFadeOrder);
  engine::Image* fade = FullScreen(fades, "cust_FadePanel", Color::Black());
  auto* tween = fade->gameObject()->AddComponent<tween::TweenAlpha>();
  // Played backwards it darkens the screen, forwards it clears it again.
  tween->from = 1.f;
  tween->to = 0.f;
  tween->duration = 1.f;
  // The image is black and covers the screen, so it must be off until a fade is wanted. The
  // manager keeps the image's object, which also carries the tween, rather than the canvas.
  Hide(fade->gameObject());
  b.gm.cust_FadePanel = fade->gameObject();
}

// Builds the class buttons, the shop panels and the camber class, and stores them in the
// ModificationCanvas component and the manager. It has to run before BindGarageButtons, which
// reads these references. The canvas's children are numbered by the order they are created in, so
// a widget added ahead of shopPanels would shift the numbers noted below.
void BuildModificationCanvas(GarageBuild& b) {
  SceneObject* canvas = Canvas(b.scene, "modificationCanvas", kModificationOrder);
  b.modificationCanvas = canvas;
  auto* mod = canvas->AddComponent<vehicle_customization::ModificationCanvas>();
  b.gm.canvasModification = mod;
  if (auto* mode = b.gm.customizationDemoScript.get()) mode->modificationCanvas = canvas;

  // Child 0: the class buttons and the way back.
  SceneObject* top = Widget(canvas, "topPanel", {0, 440}, {1920, 200});
  mod->topPanel = top;
  mod->bodyPaintButton = Button(top, "bodyPaintButton", "PAINT", {-580, 0}, {220, 80}, kButtonBlue);
  mod->rimButton = Button(top, "rimButton", "WHEELS", {-350, 0}, {220, 80}, kButtonBlue);
  mod->upgradeButton = Button(top, "upgradeButton", "UPGRADES", {-120, 0}, {220, 80}, kButtonBlue);
  engine::Button* spoilerButton = Button(top, "spoilers", "SPOILERS", {110, 0}, {220, 80}, kButtonBlue);
  mod->spoilerButton = spoilerButton;
  // The manager keeps the button's object here, while the ModificationCanvas keeps the button
  // component.
  b.gm.spoilers = spoilerButton->gameObject();
  mod->customizeButton = Button(top, "customizeButton", "CAMBER", {340, 0}, {220, 80}, kButtonBlue);
  b.gm.backBtn = Button(top, "backBtn", "BACK", {-830, 0}, {200, 80}, kButtonRed);
  // Child 1: where the shops put their buy buttons.
  Widget(canvas, "BuyButtons", {0, 0}, {1920, 1080});
  // Child 2: the class panels' frame.
  Widget(canvas, "ClassFrame", {0, -330}, {1600, 300});
  // Child 3: the shops, one panel per class, shown one at a time.
  SceneObject* shops = Widget(canvas, "shopPanels", {0, -330}, {1600, 300});
  // Each class panel fills the same place in shops and starts hidden. As shops is hidden too, a
  // class shows up only once its own panel, shops and the canvas are all active.
  auto classPanel = [&](const char* name) {
    engine::Image* p = Panel(shops, name, {0, 0}, {1600, 300}, kPanelColor);
    Hide(p->gameObject());
    return p->gameObject();
  };
  mod->colorClass = classPanel("colorClass");
  mod->wheelClass = classPanel("wheelClass");
  mod->upgradesClass = classPanel("upgradesClass");
  mod->spoilersClass = classPanel("spoilersClass");
  SceneObject* customize = classPanel("customizeClass");
  mod->customizeClass = customize;
  Hide(shops);

  // The camber and suspension class: four sliders and its buy button.
  b.customize = customize->AddComponent<CamberSuspensionClass>();
  // The rows are 560 wide, so the camber column centred at -420 spans -700 to -140 and the spring
  // column at 220 spans -60 to 500. The buy button, 240 wide at 640, starts at 520, which leaves
  // 20 between them.
  b.gm.frontChamber_Slider = Slider(customize, "frontChamber_Slider", "FRONT CAMBER", {-420, 60}, -kCamberRange,
                                    kCamberRange, 0.f);
  b.gm.rearChamber_Slider = Slider(customize, "rearChamber_Slider", "REAR CAMBER", {-420, -60}, -kCamberRange,
                                   kCamberRange, 0.f);
  b.gm.frontForce_Slider = Slider(customize, "frontForce_Slider", "FRONT SPRING", {220, 60}, kSpringMin, kSpringMax,
                                  kSpringStart);
  b.gm.rearForce_Slider = Slider(customize, "rearForce_Slider", "REAR SPRING", {220, -60}, kSpringMin, kSpringMax,
                                 kSpringStart);
  // The caption is made from kPrice, so it follows the class's constant when that changes.
  engine::Button* buy = Button(customize, "buyCustomizeBtn", "BUY $" + std::to_string(CamberSuspensionClass::kPrice),
                               {640, 0}, {240, 90}, kButtonGreen);
  Hide(buy->gameObject());
  // BindGarageButtons finds the button through the manager, so without a manager here the buy
  // button gets no click handler there.
  if (auto* manager = b.gm.carCustomizationManagerScript.get()) manager->buyCustomizeBtn = buy;
  Hide(canvas);
}

// Builds the two dialogs and the three lesson prompts, which all start hidden. The names
// "WatchAdForCash" and "TutDoneDriveBtn" matter: those buttons are not stored in the manager, and
// BindGarageButtons looks them up by name.
void BuildGaragePanels(GarageBuild& b) {
  SceneObject* c = Canvas(b.scene, "PanelsCanvas", kPanelOrder);
  SceneObject* cash = Dialog(c, "customizationPanel_InsufficiantCash", "INSUFFICIENT CASH", {900, 480});
  Label(cash, "Message", "YOU DON'T HAVE ENOUGH CASH", {0, 40}, {800, 60}, 32);
  Button(cash, "WatchAdForCash", "WATCH AD +$2500", {-180, -140}, {320, 90}, kButtonGreen);
  b.gm.customizationPanel_InsufficiantCash_OkBtn = Button(cash, "OkBtn", "OK", {200, -140}, {240, 90}, kButtonRed);
  // The tween sits on the dialog's own object, so the title, the message and the buttons grow with
  // it from 0.7 to full size.
  auto* show = cash->AddComponent<tween::TweenScale>();
  show->from = {0.7f, 0.7f, 0.7f};
  show->to = {1.f, 1.f, 1.f};
  show->duration = 0.25f;
  b.gm.customizationPanel_InsufficiantCash = cash;

  SceneObject* done = Dialog(c, "tut_DonePanel", "YOUR CAR IS READY", {900, 480});
  Label(done, "Message", "PAINT, WHEELS AND ENGINE DONE. LET'S DRIVE!", {0, 40}, {820, 60}, 30);
  Button(done, "TutDoneDriveBtn", "DRIVE", {0, -140}, {260, 90}, kButtonGreen);
  b.gm.tut_DonePanel = done;

  // The lesson's prompts, at the class buttons they point to.
  SceneObject* tut = Canvas(b.scene, "TutorialCanvas", kMessageOrder - 1);
  // The hands share the x of the class buttons, -580, -350 and -120. Those buttons are 80 tall and
  // centred at 440, so a hand at 360 is 40 below their lower edge. This caption is moved right of
  // its button: 760 wide and centred at -580, it would begin at -960, the very edge of the 1920
  // wide root.
  b.gm.tut_Color = Prompt(tut, "tut_Color", "TAP PAINT TO PICK A COLOUR", {-400, 300}, {-580, 360});
  b.gm.tut_Wheel = Prompt(tut, "tut_Wheel", "NOW TAP WHEELS", {-350, 300}, {-350, 360});
  b.gm.tut_Upgrade = Prompt(tut, "tut_Upgrade", "NOW TAP UPGRADES", {-120, 300}, {-120, 360});
}

// Connects the buttons and sliders to the game's code, and so must come after the canvases and
// panels are built. A reference that is still null is skipped without an error, which leaves that
// control without a handler. The listeners hold Refs and test them at each call.
void BindGarageButtons(GarageBuild& b) {
  GarageManager& gm = b.gm;
  auto* mod = gm.canvasModification.get();
  engine::Ref<CamberSuspensionClass> customize(b.customize);
  // Shared by BACK, BACK TO CITY and the lesson's DRIVE button. It just disables customization;
  // the call to LeaveForCity comes from the mode controller's onDisabled listener below, so the
  // ways out lead through one place.
  auto leave = [customize](GarageManager&) {
    if (CamberSuspensionClass* c = customize.get()) c->DisableCustomization();
  };
  if (mod) {
    OnClick(mod->bodyPaintButton.get(), gm, [](GarageManager& g) { g.ColorSelectionAngle(); });
    // The wheel button turns to the wheels and then calls CurrentWheels, which needs an applier;
    // without one the first step still happens.
    OnClick(mod->rimButton.get(), gm, [](GarageManager& g) {
      g.WheelSelectionAngle();
      if (CustomizationApplier* a = g.applier()) a->CurrentWheels();
    });
    OnClick(mod->upgradeButton.get(), gm, [](GarageManager& g) { g.UpgradeSelectionAngle(); });
    OnClick(mod->spoilerButton.get(), gm, [](GarageManager& g) { g.SpoliersSelectionAngle(); });
    OnClick(mod->customizeButton.get(), gm, [customize](GarageManager& g) {
      g.CustomizeSelectionAngle();
      if (CamberSuspensionClass* c = customize.get()) c->CheckForModificationPurchase();
    });
  }
  if (auto* manager = gm.carCustomizationManagerScript.get())
    OnClick(manager->buyCustomizeBtn.get(), gm, [customize](GarageManager&) {
      if (CamberSuspensionClass* c = customize.get()) c->BuyCustomizationBtn();
    });
  // One helper serves the four sliders by taking the setter as a member pointer. The start values
  // were set earlier and without notice, so binding a slider here does not call its setter.
  auto slide = [customize](engine::Slider* s, void (CamberSuspensionClass::*set)(float)) {
    if (!s) return;
    s->onValueChanged.AddListener([customize, set](float v) {
      if (CamberSuspensionClass* c = customize.get()) (c->*set)(v);
    });
  };
  slide(gm.frontChamber_Slider.get(), &CamberSuspensionClass::FrontCamber);
  slide(gm.rearChamber_Slider.get(), &CamberSuspensionClass::RearCamber);
  slide(gm.frontForce_Slider.get(), &CamberSuspensionClass::FrontForce);
  slide(gm.rearForce_Slider.get(), &CamberSuspensionClass::RearForce);

  // However customization mode ends, the visit ends with it.
  if (auto* mode = gm.customizationDemoScript.get())
    mode->onDisabled.AddListener([customize] {
      if (CamberSuspensionClass* c = customize.get()) c->LeaveForCity();
    });
  OnClick(gm.backBtn.get(), gm, leave);
  OnClick(gm.driveBtn.get(), gm, leave);
  // The name must match the one given in BuildGaragePanels. If just one of them is renamed, Find
  // gives no button to bind and DRIVE has no handler from here.
  if (SceneObject* done = gm.tut_DonePanel.get())
    if (SceneObject* drive = done->Find("TutDoneDriveBtn")) OnClick(drive->GetComponent<engine::Button>(), gm, leave);
  if (SceneObject* cash = gm.customizationPanel_InsufficiantCash.get())
    if (SceneObject* ad = cash->Find("WatchAdForCash"))
      OnClick(ad->GetComponent<engine::Button>(), gm, [](GarageManager& g) { g.WatchAdForCash(); });
}

}  // namespace scenes::garage
