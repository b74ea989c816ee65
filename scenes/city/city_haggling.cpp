// The deal's conversations, the haggling panels and the listing panel: the
// panels are built with the others; this puts their managers on them, wires
// every field and binds the buttons and sliders to the haggling feature.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/city/bargain_manager.h"
#include "game/city/car_sale_manager.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/city/haggling.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

namespace {

using engine::SceneObject;
using Step = void (::city::Haggling::*)();

// Finds panel children and binds buttons, turning a failed lookup into a log line and a null. That
// null may be passed straight on, as Get and both OnTap overloads accept it. It borrows the
// CityBuild by reference and must not outlive it; its listeners capture a Ref to the controller
// and not the Wiring itself.
class Wiring {
 public:
  explicit Wiring(CityBuild& b) : b_(b) {}

  // A null panel and an absent child end in the same log line, for instance
  // purchaseChatPanel/purchaseChatPanelBackBtn, because the message is built from the names passed
  // in and not from the objects.
  SceneObject* Under(const GameManager::ObjectRef& panel, std::string_view panelName, std::string_view child) {
    SceneObject* o = panel ? panel->FindDeep(child) : nullptr;
    if (!o) Missing(std::string(panelName) + "/" + std::string(child));
    return o;
  }
  template <class T>
  T* Get(const GameManager::ObjectRef& panel, std::string_view panelName, std::string_view child) {
    SceneObject* o = Under(panel, panelName, child);
    T* c = o ? o->GetComponent<T>() : nullptr;
    // Logged here just when the object exists without a T; an absent object was already reported
    // by Under, so the two cases stay distinct in the log.
    if (o && !c) Missing(std::string(panelName) + "/" + std::string(child) + " (of the wrong kind)");
    return c;
  }
  // A tap on `button` runs the haggling step; the city may be gone by the
  // time a stray tap comes.
  void OnTap(engine::Button* button, Step step) {
    // Quiet on null, since the overload that takes an object has reported the missing button
    // before it gets here.
    if (!button) return;
    engine::Ref<GameManager> city(&b_.gm);
    button->onClick.AddListener([city, step] {
      if (GameManager* g = city.get()) (g->haggling().*step)();
    });
  }
  void OnTap(SceneObject* o, std::string_view what, Step step) {
    engine::Button* button = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!button) Missing(what);
    OnTap(button, step);
  }
  void Missing(std::string_view what) {
    // Building goes on after this, so one absent widget costs its own binding and not the rest of
    // the panel.
    b_.scene.engine().log().Errorf("haggling: {} is missing; what needs it does nothing", what);
  }

 private:
  CityBuild& b_;
};

// Reads the button fields once, so BuildOnFootHud must have filled buyCarButton and sellCarButton
// by now; a button made later would stay unbound.
void BuildChats(CityBuild& b, Wiring& w) {
  GameManager& gm = b.gm;
  w.OnTap(gm.haggling().buyCarButton.get(), "buyCarButton", &::city::Haggling::BuyCarBtn);
  w.OnTap(gm.haggling().sellCarButton.get(), "sellCarButton", &::city::Haggling::SellCarBtn);
  w.OnTap(w.Under(gm.haggling().purchaseChatPanel, "purchaseChatPanel", "purchaseChatPanelBackBtn"), "purchaseChatPanelBackBtn",
          &::city::Haggling::purchaseChatPanelBackBtn);
  w.OnTap(w.Under(gm.haggling().sellChatPanel, "sellChatPanel", "SellChatPanelBackBtn"), "SellChatPanelBackBtn",
          &::city::Haggling::SellChatPanelBackBtn);
  w.OnTap(w.Under(gm.haggling().bargain_free_Purchase_Panel, "bargain_free_Purchase_Panel", "FreeBargainBtn"), "FreeBargainBtn",
          &::city::Haggling::FreeBargainBtn);
  w.OnTap(w.Under(gm.haggling().bargain_free_Purchase_Panel, "bargain_free_Purchase_Panel", "BargainOfferCloseBtn"),
          "BargainOfferCloseBtn", &::city::Haggling::BargainOfferCloseBtn);
}

// One BargainManager serves both haggles: it sits on the seller panel and holds the widgets of
// both. That is why both panels are checked before anything is added; with one absent, neither
// haggle gets a manager or a bound button.
void BuildBargainPanels(CityBuild& b, Wiring& w) {
  GameManager& gm = b.gm;
  if (!gm.haggling().bargainWithSellerPanel || !gm.haggling().bargainWithBuyerPanel) {
    w.Missing("a haggling panel");
    return;
  }
  auto* m = gm.haggling().bargainWithSellerPanel->AddComponent<BargainManager>();
  // Registered now: the panel it sits on stays hidden until a haggle, and
  // a haggle with a buyer may come first.
  m->engine().services().Claim(m);

  const GameManager::ObjectRef& seller = gm.haggling().bargainWithSellerPanel;
  m->slider = w.Get<engine::Slider>(seller, "bargainWithSellerPanel", "slider");
  m->successChance = w.Get<engine::Image>(seller, "bargainWithSellerPanel", "successChance");
  m->yourOfferTxt = w.Get<engine::Text>(seller, "bargainWithSellerPanel", "yourOfferTxt");
  m->minOfferTxt = w.Get<engine::Text>(seller, "bargainWithSellerPanel", "minOfferTxt");
  m->sellerAskingTxt = w.Get<engine::Text>(seller, "bargainWithSellerPanel", "sellerAskingTxt");
  m->expectedSavingTxt = w.Get<engine::Text>(seller, "bargainWithSellerPanel", "expectedSavingTxt");
  const GameManager::ObjectRef& buyer = gm.haggling().bargainWithBuyerPanel;
  m->withBuyer_Slider = w.Get<engine::Slider>(buyer, "bargainWithBuyerPanel", "withBuyer_Slider");
  m->withBuyer_SuccessChance = w.Get<engine::Image>(buyer, "bargainWithBuyerPanel", "withBuyer_SuccessChance");
  m->withBuyer_YourOfferTxt = w.Get<engine::Text>(buyer, "bargainWithBuyerPanel", "withBuyer_YourOfferTxt");
  m->withBuyer_BuyerOfferTxt = w.Get<engine::Text>(buyer, "bargainWithBuyerPanel", "withBuyer_BuyerOfferTxt");
  m->withBuyer_InitialDemandTxt = w.Get<engine::Text>(buyer, "bargainWithBuyerPanel", "withBuyer_InitialDemandTxt");
  m->withBuyer_ExpectedProfitTxt = w.Get<engine::Text>(buyer, "bargainWithBuyerPanel", "withBuyer_ExpectedProfitTxt");

  engine::Ref<BargainManager> manager(m);
  // Both sliders call the same ChangeSliderValue, which takes no argument, so the new value is
  // dropped here. A change that comes after the manager is gone does nothing.
  for (engine::Slider* s : {m->slider.get(), m->withBuyer_Slider.get()})
    if (s)
      s->onValueChanged.AddListener([manager](float) {
        if (BargainManager* p = manager.get()) p->ChangeSliderValue();
      });
  // Both panels have a child called PlaceYourPriceBtn; searching under one panel at a time keeps
  // them apart, and both run the same haggling step.
  w.OnTap(w.Under(seller, "bargainWithSellerPanel", "PlaceYourPriceBtn"), "PlaceYourPriceBtn",
          &::city::Haggling::PlaceYourPriceBtn);
  w.OnTap(w.Under(buyer, "bargainWithBuyerPanel", "PlaceYourPriceBtn"), "PlaceYourPriceBtn",
          &::city::Haggling::PlaceYourPriceBtn);
}

// Follows the pattern of the haggling panels, but the manager and its widgets share one panel,
// reached through the office feature.
void BuildListingPanel(CityBuild& b, Wiring& w) {
  GameManager& gm = b.gm;
  const GameManager::ObjectRef& panel = gm.office().putPriceOnCarPanel;
  if (!panel) {
    w.Missing("putPriceOnCarPanel");
    return;
  }
  auto* m = panel->AddComponent<CarSaleManager>();
  // Registered now: the office sets the slider up as it opens the panel.
  m->engine().services().Claim(m);
  constexpr std::string_view kPanel = "putPriceOnCarPanel";
  m->slider = w.Get<engine::Slider>(panel, kPanel, "slider");
  m->successChance = w.Get<engine::Image>(panel, kPanel, "successChance");
  m->yourPriceTxt = w.Get<engine::Text>(panel, kPanel, "yourPriceTxt");
  m->expectedSavingTxt = w.Get<engine::Text>(panel, kPanel, "expectedSavingTxt");
  m->setPriceBtn = w.Under(panel, kPanel, "SetPriceBtn");
  m->tut_SlideHand = w.Under(panel, kPanel, "tut_SlideHand");
  m->tut_SlideTxt = w.Under(panel, kPanel, "tut_SlideTxt");
  m->tut_SuccessChanceHand = w.Under(panel, kPanel, "tut_SuccessChanceHand");
  m->tut_SuccessChanceTxt = w.Under(panel, kPanel, "tut_SuccessChanceTxt");
  m->tut_ExpectedSavingsHand = w.Under(panel, kPanel, "tut_ExpectedSavingsHand");
  m->tut_ExpectedSavingsTxt = w.Under(panel, kPanel, "tut_ExpectedSavingsTxt");
  m->tut_SetPriceHand = w.Under(panel, kPanel, "tut_SetPriceHand");

  engine::Ref<CarSaleManager> manager(m);
  if (engine::Slider* s = m->slider.get())
    s->onValueChanged.AddListener([manager](float) {
      if (CarSaleManager* p = manager.get()) p->ChangeSliderValue();
    });
  // Bound by hand: the tap goes to the CarSaleManager, while Wiring::OnTap takes steps of
  // Haggling.
  if (SceneObject* o = m->setPriceBtn.get())
    if (auto* button = o->GetComponent<engine::Button>())
      button->onClick.AddListener([manager] {
        if (CarSaleManager* p = manager.get()) p->SetPriceBtn();
      });
}

}  // namespace

// Call after the on-foot HUD and the panels are built, since their fields are read here once. The
// three steps don't depend on one another, and the Wiring can go on return because no listener
// refers to it. A second call would add further managers and listeners.
void BuildHaggling(CityBuild& b) {
  Wiring w(b);
  BuildChats(b, w);
  BuildBargainPanels(b, w);
  BuildListingPanel(b, w);
}

}  // namespace scenes::city
