#include "scenes/city/city_dealing.h"

#include <cctype>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/office.h"

namespace scenes::city {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using namespace build;

namespace {

constexpr Color kCardColor{0.2f, 0.22f, 0.28f, 1.f};
constexpr Color kGreen{0.2f, 0.65f, 0.3f, 1.f};
constexpr Color kRed{0.75f, 0.2f, 0.2f, 1.f};
constexpr Color kBlue{0.15f, 0.45f, 0.8f, 1.f};
constexpr Color kPlayerBubble{0.2f, 0.45f, 0.3f, 0.9f};
constexpr Color kOtherBubble{0.3f, 0.3f, 0.38f, 0.9f};
constexpr float kCardHeight = 180.f;
constexpr float kCardWidth = 1000.f;

using Action = void (CarCustomizationProcess::*)();

void Bind(engine::Button* button, CarCustomizationProcess* record, std::function<void(CarCustomizationProcess&)> fn) {
  engine::Ref<CarCustomizationProcess> r(record);
  button->onClick.AddListener([r, fn] {
    if (CarCustomizationProcess* p = r.get()) fn(*p);
  });
}
void Bind(engine::Button* button, CarCustomizationProcess* record, Action action) {
  Bind(button, record, [action](CarCustomizationProcess& p) { (p.*action)(); });
}

// A deal's button: the city's dealing feature works on this car's record.
// The city may be gone by the time a stray tap comes.
using Deal = void (::city::Dealing::*)(CarCustomizationProcess&);
void Bind(engine::Button* button, GameManager& gm, CarCustomizationProcess* record, Deal deal) {
  engine::Ref<GameManager> city(&gm);
  Bind(button, record, [city, deal](CarCustomizationProcess& p) {
    if (GameManager* g = city.get()) (g->dealing().*deal)(p);
  });
}
// A conversation's haggling button.
using Haggle = void (::city::Haggling::*)();
void Bind(engine::Button* button, GameManager& gm, Haggle haggle) {
  engine::Ref<GameManager> city(&gm);
  button->onClick.AddListener([city, haggle] {
    if (GameManager* g = city.get()) (g->haggling().*haggle)();
  });
}

engine::Text* Line(SceneObject* parent, std::string name, Vector2 pos, std::string text = "", int size = 30) {
  return Label(parent, std::move(name), std::move(text), pos, {900, 56}, size);
}

// The car's name as the player reads it: "Car_1_Sedan" is the "SEDAN".
std::string ShownName(const std::string& objectName) {
  std::string s = objectName.substr(objectName.find_last_of('_') + 1);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A chat bubble, hidden: child 0 its frame, child 1 its text.
SceneObject* Bubble(SceneObject* parent, std::string name, Vector2 pos, Color frame) {
  SceneObject* o = Widget(parent, std::move(name), pos, {900, 56});
  Panel(o, "Frame", {0, 0}, {920, 60}, frame);
  Line(o, "Text", {0, 0});
  Hide(o);
  return o;
}

// The purchase view. Children 2 and 3 (haggle, decline) are what a lesson
// locks, so that its player can only accept.
void PurchaseView(GameManager& gm, CarCustomizationProcess& r, const std::string& carName) {
  SceneObject* holder = Widget(gm.haggling().purchaseChatPanel.get(), carName, {0, -40}, {1100, 600});
  SceneObject* chat = Widget(holder, "carPurchasingChat", {0, 0}, {1100, 600});
  Line(chat, "AskingPriceTxt", {0, 200}, "MY PRICE IS $" + std::to_string(r.carPrice));                 // 0
  r.finalPriceTxt = Line(chat, "finalPriceTxt", {0, 140});                                                 // 1
  engine::Button* bargain = Button(chat, "BargainBtn", "BARGAIN", {0, -200}, {240, 90}, kBlue);           // 2
  engine::Button* notBuy = Button(chat, "NotPurchaseBtn", "NO", {300, -200}, {240, 90}, kRed);            // 3
  engine::Button* buy = Button(chat, "PurchaseBtn", "BUY", {-300, -200}, {240, 90}, kGreen);              // 4
  engine::Button* ad = Button(chat, "WatchAdForBargain", "WATCH AD", {0, -80}, {240, 80}, kBlue);
  Hide(ad->gameObject());
  // The car talked about, in the title row beside who is talking.
  Label(chat, "CarNameTxt", ShownName(carName), {330, 380}, {320, 60}, 34, Color(1.f, 0.85f, 0.3f, 1.f));
  r.buyer_FinalBargainPriceMsg = Bubble(chat, "buyer_FinalBargainPriceMsg", {0, 60}, kPlayerBubble);
  r.seller_FinalBargainPriceMsg = Bubble(chat, "seller_FinalBargainPriceMsg", {0, 0}, kOtherBubble);
  Bind(buy, gm, &r, &::city::Dealing::PurchaseBtn);
  Bind(notBuy, gm, &r, &::city::Dealing::NotPurchaseBtn);
  Bind(bargain, gm, &::city::Haggling::BargainBtn);
  Bind(ad, gm, &::city::Haggling::WatchAdForBargain);
  r.buyBtn = buy->gameObject();
  r.notBuyBtn = notBuy->gameObject();
  r.bargainBtn = bargain->gameObject();
  r.carPurchasingChat = chat;
  Hide(chat);
}

// The sale view, laid out like the purchase view.
void SaleView(GameManager& gm, CarCustomizationProcess& r, const std::string& carName) {
  SceneObject* holder = Widget(gm.haggling().sellChatPanel.get(), carName, {0, -40}, {1100, 600});
  SceneObject* chat = Widget(holder, "carSellingChat", {0, 0}, {1100, 600});
  r.sellingText = Line(chat, "sellingText", {0, 250});                                                     // 0
  r.buyerPriceText = Line(chat, "buyerPriceText", {0, 140});                                               // 1
  engine::Button* bargain = Button(chat, "withBuyer_BargainBtn", "BARGAIN", {0, -200}, {240, 90}, kBlue);  // 2
  engine::Button* notSell = Button(chat, "NotSellBtn", "NO", {300, -200}, {240, 90}, kRed);                // 3
  engine::Button* sell = Button(chat, "SellBtn", "SELL", {-300, -200}, {240, 90}, kGreen);                 // 4
  r.sellerPriceText = Line(chat, "sellerPriceText", {0, 195});
  engine::Button* ad = Button(chat, "WatchAdForBargain", "WATCH AD", {0, -80}, {240, 80}, kBlue);
  Hide(ad->gameObject());
  // The car talked about, in the title row beside who is talking.
  Label(chat, "CarNameTxt", ShownName(carName), {330, 380}, {320, 60}, 34, Color(1.f, 0.85f, 0.3f, 1.f));
  r.withBuyer_Buyer_FinalBargainPriceMsg = Bubble(chat, "withBuyer_Buyer_FinalBargainPriceMsg", {0, 0}, kOtherBubble);
  r.withBuyer_Seller_FinalBargainPriceMsg = Bubble(chat, "withBuyer_Seller_FinalBargainPriceMsg", {0, 60}, kPlayerBubble);
  Bind(sell, gm, &r, &::city::Dealing::SellBtn);
  Bind(notSell, gm, &r, &::city::Dealing::NotSellBtn);
  Bind(bargain, gm, &::city::Haggling::BargainBtn);
  Bind(ad, gm, &::city::Haggling::WatchAdForBargain);
  r.sellBtn = sell->gameObject();
  r.notSellBtn = notSell->gameObject();
  r.withBuyer_BargainBtn = bargain->gameObject();
  r.carSellingChat = chat;
  Hide(chat);
}

// The card in the owned-cars list (waiting, hidden, under the list panel
// until the car is owned) and the car's detail panel beside the list. The
// detail panel's third child is the sale-state strip.
void ComputerCard(GameManager& gm, SceneObject* details, CarCustomizationProcess& r, const std::string& carName,
                  Color carColor) {
  SceneObject* list = gm.office().computerPanel_OwnedCars.get();
  engine::Image* card = Panel(list, carName, {0, 0}, {kCardWidth, kCardHeight}, kCardColor);
  r.color = Panel(card->gameObject(), "color", {-420, 0}, {120, 120}, carColor);
  Line(card->gameObject(), "CarName", {-80, 40}, carName);
  Line(card->gameObject(), "CarPrice", {-80, -30}, "$" + std::to_string(r.carPrice));
  engine::Button* state = Button(card->gameObject(), "state", "NOT ON SALE", {250, 0}, {260, 80}, kRed);
  engine::Button* open = Button(card->gameObject(), "CarDetailBtn", "DETAILS", {420, 0}, {160, 80}, kBlue);
  Bind(open, &r, &CarCustomizationProcess::CarDetailBtn);
  r.state = state;
  r.myCarDetails = card->gameObject();
  r.purchasedCarsPanel = list;
  Hide(card->gameObject());

  SceneObject* holder = Widget(details, carName, {0, 0}, {1200, 800});
  engine::Image* panel = Panel(holder, "carDetailPanel", {0, 0}, {1200, 800}, kCardColor);
  SceneObject* p = panel->gameObject();
  Label(p, "Title", carName, {0, 330}, {1100, 80}, 44);
  Line(p, "CarPrice", {0, 230}, "$" + std::to_string(r.carPrice));
  Panel(p, "SaleState", {0, 150}, {600, 30}, kGreen);
  engine::Image* field = Panel(p, "salePrice", {0, 40}, {600, 80}, Color(0.95f, 0.95f, 0.95f));
  auto* input = field->gameObject()->AddComponent<engine::InputField>();
  input->textComponent = Label(field->gameObject(), "Text", "", {0, 0}, {580, 80}, 34, Color::Black());
  r.salePrice = input;
  engine::Button* onSale = Button(p, "OnSaleBtn", "SALE", {-200, -200}, {260, 90}, kGreen);
  engine::Button* back = Button(p, "CarDetailBackBtn", "BACK", {200, -200}, {260, 90}, kRed);
  engine::Ref<GameManager> city(&gm);
  // A listed car is withdrawn here; a listing asks its price on the price
  // panel first, set up for this car as beside it in the lot, and the panel
  // lists the car with the slider's value.
  Bind(onSale, &r, [city](CarCustomizationProcess& car) {
    GameManager* g = city.get();
    if (!g) return;
    if (car.isOnSale) {
      g->dealing().OnSaleBtn(car);
    } else {
      g->car = car.gameObject();
      g->office().OpenPricePanel();
    }
  });
  Bind(back, &r, &CarCustomizationProcess::CarDetailBackBtn);
  r.carDetailPanel = p;
  Hide(p);
}

}  // namespace

void BuildDealing(CityBuild& b) {
  GameManager& gm = b.gm;
  if (!gm.haggling().purchaseChatPanel || !gm.haggling().sellChatPanel || !gm.office().computerPanel_OwnedCars) {
    b.scene.engine().log().Error("dealing views: the chat panels or the computer's list are missing");
    return;
  }
  SceneObject* list = gm.office().computerPanel_OwnedCars.get();
  SceneObject* details = Widget(list->parent(), "CarDetails", {0, 0}, {1200, 800});
  // The cards draw with the list they open from, under the dialogs the
  // cards open in turn (the price panel) and the rest of the city's panels.
  details->SetSiblingIndex(list->GetSiblingIndex() + 1);
  for (size_t i = 0; i < gm.allCars.size() && i < b.data.cars.size(); ++i) {
    SceneObject* car = gm.allCars[i].get();
    auto* record = GameManager::RecordOf(car);
    if (!record) continue;
    const std::string& name = car->name();
    PurchaseView(gm, *record, name);
    SaleView(gm, *record, name);
    ComputerCard(gm, details, *record, name, b.data.cars[i].color);
    SceneObject* confetti = Node(car, "confettiParticles", {0, 3.f, 0});
    Hide(confetti);
    record->confettiParticles = confetti;
  }
}

}  // namespace scenes::city
