// The city's reward pop-ups and their offer and confirmation panels, with
// the pop-up lists and the consultant's tips read from rewards.json.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "scenes/prefabs/widgets.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "game/state/pop_ups_fill_bar.h"
#include "game/state/reward_pop_ups.h"
#include "scenes/city/city_build.h"
#include "scenes/city/city_rewards.h"
#include "scenes/data_reader.h"
#include "scenes/outside_links.h"
#include "scenes/scene_list.h"

namespace scenes::city {

namespace {

using nlohmann::json;

// The offer buttons a pop-up can lead to.
using Offer = void (RewardPopUps::*)();
// Pairs an offer's name in rewards.json with the method that opens it. The same name becomes the
// pop-up button's object name and its caption.
struct OfferEntry {
  std::string_view name;
  Offer open;
};
// These names and those in kFollows are the only ones a pop-up list may hold; any other makes
// ParseRewardsData fail. Offers are looked up first, so a name must not stand in both tables.
constexpr OfferEntry kOffers[] = {
    {"Cash_2500_Btn", &RewardPopUps::Cash_2500_Btn},
    {"Cash_4000_Btn", &RewardPopUps::Cash_4000_Btn},
    {"Cash_5000_Btn", &RewardPopUps::Cash_5000_Btn},
    {"Cash_6000_Btn", &RewardPopUps::Cash_6000_Btn},
    {"GetInstantClientBtn", &RewardPopUps::GetInstantClientBtn},
    {"GetPremiumBuyerBtn", &RewardPopUps::GetPremiumBuyerBtn},
    {"GetDamageProtectionBtn", &RewardPopUps::GetDamageProtectionBtn},
    {"GetCarWashBtn", &RewardPopUps::GetCarWashBtn},
    {"GetGarageBtn", &RewardPopUps::GetGarageBtn},
    {"GetBusinessConsultantBtn", &RewardPopUps::GetBusinessConsultantBtn},
    {"GetParkingSlotBtn", &RewardPopUps::GetParkingSlotBtn},
    {"GetUnlockCar1Btn", &RewardPopUps::GetUnlockCar1Btn},
    {"GetUnlockCar2Btn", &RewardPopUps::GetUnlockCar2Btn},
};
// The follow pop-ups, by network, with the key their follow is stored under.
struct FollowEntry {
  std::string_view network;
  std::string_view key;
};
constexpr FollowEntry kFollows[] = {
    {"youtube", keys::FollowYoutube},     {"linkedIn", keys::FollowLinkedIn},
    {"tikTok", keys::FollowTikTok},       {"facebook", keys::FollowFaceBook},
    {"instagram", keys::FollowInstagram}, {"snapchat", keys::FollowSnapchat},
};

// The match is exact, case included. The pointer is into a constant table, so it can be kept; null
// means the name is not an offer, and callers then try the follows.
const OfferEntry* FindOffer(std::string_view name) {
  for (const OfferEntry& o : kOffers)
    if (o.name == name) return &o;
  return nullptr;
}
// The record a buyer offer pays out for: the car the offer was shown for,
// or, when none has been this scene, the current car.
CarCustomizationProcess* OfferCar(engine::Engine& e, const engine::Ref<CarCustomizationProcess>& shownFor) {
  // Decided when the offer is paid out, not when the scene is built, because the current car can
  // change. Null comes back when there is no manager or no record for the car, and both callers
  // check for it.
  if (CarCustomizationProcess* record = shownFor.get()) return record;
  GameManager* gm = GameManager::Instance(e);
  return gm ? GameManager::RecordOf(gm->car.get()) : nullptr;
}

const FollowEntry* FindFollow(std::string_view name) {
  for (const FollowEntry& f : kFollows)
    if (f.network == name) return &f;
  return nullptr;
}

// A pop-up list: exactly kPopUpsPerList offer or follow names.
std::vector<std::string> ReadList(DataReader& r, const json& doc, const char* key) {
  // Stops at the first bad entry, so the list is complete only if the reader is still ok. Repeated
  // names are accepted.
  std::vector<std::string> out;
  const json* list = r.Array(doc, key, "", kPopUpsPerList, kPopUpsPerList);
  for (size_t i = 0; list && i < list->size() && r.ok(); ++i) {
    const json& v = (*list)[i];
    // The type test comes first because get<std::string>() throws on a value of another type.
    if (!v.is_string() || (!FindOffer(v.get<std::string>()) && !FindFollow(v.get<std::string>())))
      r.Fail(DataReader::Index(key, i), "not an offer");
    else
      out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

// Resets the output, then reads the fill time, the two pop-up lists and the tips through one
// reader. After a failure the data may be partly filled and must not be used. BuildRewards goes by
// the error text and ignores the return value, so a failure must leave a text.
bool ParseRewardsData(std::string_view text, RewardsData& d, std::string& error) {
  d = RewardsData{};
  // The caller names the file.
  DataReader r("");
  json doc;
  if (r.Parse(text, doc)) {
    // Accepted are numbers above 0 and up to 3600: 3600 passes, 0 and 3601 fail. The type is
    // tested before the value is read, as reading a non-number would throw.
    const json* fill = r.Field(doc, "popUpFillTime", "");
    // Seconds until an offer fills: within an hour of play.
    if (fill && (!fill->is_number() || !(fill->get<double>() > 0)))
      r.Fail("popUpFillTime", "missing or not above 0");
    else if (fill && fill->get<double>() > 3600)
      r.Fail("popUpFillTime", fill->dump() + " is above 3600 seconds");
    else if (fill)
      d.popUpFillTime = fill->get<float>();
    d.onFoot = ReadList(r, doc, "player_AdPopUps");
    d.driving = ReadList(r, doc, "car_AdPopUps");
    const json* tips = r.Field(doc, "tips", "");
    // A tips value of another type gets the same message as an empty list; ArrayAt is then given
    // the limits 1 and 200. An accepted file thus has at least one tip to pick from.
    if (tips && (!tips->is_array() || tips->empty())) r.Fail("tips", "missing or empty");
    if (tips && r.ArrayAt(*tips, "tips", 1, 200)) {
      for (size_t i = 0; i < tips->size() && r.ok(); ++i)
        d.tips.push_back(r.StringAt((*tips)[i], DataReader::Index("tips", i)));
    }
  }
  error = r.error();
  return r.ok();
}

namespace {

void OnClick(engine::Button* b, std::function<void()> fn) {
  if (b) b->onClick.AddListener(std::move(fn));
}

// An offer panel: its text, the watch-ad button and the close button.
engine::SceneObject* OfferPanel(engine::SceneObject* parent, RewardPopUps& p, std::string name, std::string text) {
  // All offer panels share the same two handlers, which do not say which offer they belong to, so
  // RewardPopUps itself must know the open one. The handlers hold it by reference and therefore
  // count on the panel sitting under the canvas that carries the component.
  engine::Image* img = build::Panel(parent, std::move(name), {0, 0}, {900, 500}, engine::Color(0.1f, 0.1f, 0.15f, 0.95f));
  engine::SceneObject* panel = img->gameObject();
  build::Label(panel, "Text", std::move(text), {0, 100}, {800, 160}, 40);
  OnClick(build::Button(panel, "WatchAd_Btn", "WATCH AD", {0, -120}), [&p] { p.WatchAd_Btn(); });
  OnClick(build::Button(panel, "CloseBtn", "X", {410, 210}, {70, 70}), [&p] { p.CloseBtn(); });
  build::Hide(panel);
  return panel;
}

// A confirmation: its text and an OK button that closes it.
engine::SceneObject* Confirmation(engine::SceneObject* parent, std::string name, std::string text) {
  engine::Image* img = build::Panel(parent, std::move(name), {0, 0}, {800, 400}, engine::Color(0.1f, 0.3f, 0.1f, 0.95f));
  engine::SceneObject* panel = img->gameObject();
  build::Label(panel, "Text", std::move(text), {0, 60}, {700, 160}, 40);
  // The handler holds a Ref to its own panel, so closing needs no RewardPopUps method and pays
  // nothing out.
  engine::Ref<engine::SceneObject> self = panel;
  OnClick(build::Button(panel, "OkBtn", "OK", {0, -120}), [self] { GameManager::SetShown(self, false); });
  build::Hide(panel);
  return panel;
}

}  // namespace

// Reads the rewards file, then builds the reward canvas and hands its parts to RewardPopUps. The
// manager's canvases, incCoins and car list are taken over here, so they must be set before this
// runs; the finished pop-ups are added to the manager's rewardPopups.
void BuildRewards(CityBuild& b) {
  engine::Engine& e = b.scene.engine();
  std::string error;
  const std::string path = DataFile(e, kRewardsFile);
  RewardsData data;
  if (std::optional<std::string> text = ReadTextFile(path)) ParseRewardsData(*text, data, error);
  else error = "cannot be read";
  // An unreadable file and a rejected one both end here. The return comes before the canvas is
  // made, so bad data leaves no half-built set of pop-ups.
  if (!error.empty()) {
    // Shipped data the city cannot use stops the city, as its own file does.
    widgets::ErrorScreen(b.scene, "THE CITY CANNOT BE BUILT", fmt::format("{}: {}", path, error));
    return;
  }

  engine::SceneObject* canvas = build::Canvas(b.scene, "RewardCanvas", 30);
  auto* p = canvas->AddComponent<RewardPopUps>();
  p->tips = data.tips;
  p->fp_Canvas = b.gm.fp_Canvas;
  p->car_canvas = b.gm.car_canvas;
  p->incCoins = b.gm.incCoins;
  p->allCars = b.gm.allCars;
  p->unlockRewardCar = [](engine::SceneObject* car) {
    if (CarCustomizationProcess* record = GameManager::RecordOf(car)) record->CarUnlocked();
  };
  p->bringBuyerNow = [&e] {
    CarCustomizationProcess* record = OfferCar(e, CarCustomizationProcess::instantClientFor(e));
    if (!record) {
      e.log().Warning("instant client: no car to bring a buyer to");
      return;
    }
    // A buyer may already be due through a delayed BuyerOn call. That call is cancelled first, or
    // it would bring a buyer again after this immediate one.
    record->CancelInvoke("BuyerOn");
    record->BuyerOn();
  };
  p->makePremiumOffer = [&e] {
    CarCustomizationProcess* record = OfferCar(e, CarCustomizationProcess::premiumBuyerFor(e));
    if (!record) {
      e.log().Warning("premium buyer: no car for the offer");
      return;
    }
    record->PremiumOffer();
  };

  const OutsideLinks links = LoadOutsideLinks(e);
  // Both lists show in the top left: on foot and in the car alike that
  // corner is clear of the minimap, the banner, the alerts and the car's
  // switch column, so a pop-up still up when the player gets in or out
  // covers nothing either.
  auto makePopUps = [&](std::string listName, const std::vector<std::string>& names) {
    engine::SceneObject* list = build::Widget(canvas, std::move(listName), {-650, 250}, {360, 140});
    std::vector<engine::Ref<engine::SceneObject>> out;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      // The pop-ups of a list share one spot, so two shown together would cover each other. The
      // index in the object name keeps repeated entries apart, such as PopUp0_youtube and
      // PopUp1_youtube.
      engine::Image* img = build::Panel(list, "PopUp" + std::to_string(i) + "_" + name, {0, 0}, {360, 140},
                                        engine::Color(0.9f, 0.6f, 0.1f, 0.95f));
      engine::SceneObject* pop = img->gameObject();
      engine::Button* btn = build::Button(pop, name, name, {0, 10}, {330, 90});
      engine::Image* barImg = build::Panel(pop, "FillBar", {0, -60}, {340, 12}, engine::Color::White());
      barImg->type = engine::ImageType::Filled;
      barImg->gameObject()->AddComponent<PopUpsFillBar>()->time = data.popUpFillTime;
      // One of the two lookups succeeds for each name, since ParseRewardsData has turned away the
      // rest; hence no last else.
      if (const OfferEntry* o = FindOffer(name)) {
        const Offer open = o->open;
        OnClick(btn, [p, open] { (p->*open)(); });
      } else if (const FollowEntry* f = FindFollow(name)) {
        // The handler runs after links has gone out of scope, so it takes its own copies of the
        // address and the key.
        const std::string url = links.Social(f->network);
        const std::string key(f->key);
        engine::Ref<engine::SceneObject> self = pop;
        OnClick(btn, [&e, url, key, self] {
          // As a follow from the menu: the page opens and the follow counts.
          e.application().OpenURL(url);
          e.prefs().SetString(key, std::string(keys::kDone));
          GameManager::SetShown(self, false);
        });
      }
      build::Hide(pop);
      out.push_back(pop);
      // The same pop-up goes into the returned list and the manager's joint one, where the on-foot
      // pop-ups come before the driving ones because of the order of the two calls below.
      b.gm.rewardPopups.push_back(pop);
    }
    return out;
  };
  p->player_AdPopUps = makePopUps("player_AdPopUps", data.onFoot);
  p->car_AdPopUps = makePopUps("car_AdPopUps", data.driving);

  // The amounts here are only text and do not set what is paid, so a changed payout has to be
  // changed in this text as well.
  p->cash_2500_Panel = OfferPanel(canvas, *p, "Cash_2500_Panel", "Watch an ad to get 2500 cash");
  p->cash_4000_Panel = OfferPanel(canvas, *p, "Cash_4000_Panel", "Watch an ad to get 4000 cash");
  p->cash_5000_Panel = OfferPanel(canvas, *p, "Cash_5000_Panel", "Watch an ad to get 5000 cash");
  p->cash_6000_Panel = OfferPanel(canvas, *p, "Cash_6000_Panel", "Watch an ad to get 6000 cash");
  p->instantClientPanel = OfferPanel(canvas, *p, "InstantClientPanel", "Watch an ad to bring a buyer now");
  p->premiumBuyerPanel = OfferPanel(canvas, *p, "PremiumBuyerPanel", "Watch an ad for a premium buyer");
  p->damageProtectionPanel = OfferPanel(canvas, *p, "DamageProtectionPanel", "Watch an ad for damage protection");
  p->carWashPanel = OfferPanel(canvas, *p, "CarWashPanel", "Watch an ad to unlock the car wash");
  p->garagePanel = OfferPanel(canvas, *p, "GaragePanel", "Watch an ad to unlock the garage");
  p->businessConsultantPanel = OfferPanel(canvas, *p, "BusinessConsultantPanel", "Watch an ad for a business tip");
  p->parkingSlotPanel = OfferPanel(canvas, *p, "ParkingSlotPanel", "Watch an ad to unlock a parking slot");
  p->unlockCar1Panel = OfferPanel(canvas, *p, "UnlockCar1Panel", "Watch an ad to unlock a reward car");
  p->unlockCar2Panel = OfferPanel(canvas, *p, "UnlockCar2Panel", "Watch an ad to unlock a reward car");

  // These cover the cash and unlock rewards. The instant client, premium buyer and damage
  // protection offers get no confirmation here, and the consultant has a panel of its own further
  // down.
  p->rewarded_2500_Panel = Confirmation(canvas, "rewarded_2500_Panel", "You received 2500 cash");
  p->rewarded_4000_Panel = Confirmation(canvas, "rewarded_4000_Panel", "You received 4000 cash");
  p->rewarded_5000_Panel = Confirmation(canvas, "rewarded_5000_Panel", "You received 5000 cash");
  p->rewarded_6000_Panel = Confirmation(canvas, "rewarded_6000_Panel", "You received 6000 cash");
  p->rewarded_CarWash_Panel = Confirmation(canvas, "rewarded_CarWash_Panel", "The car wash is unlocked");
  p->rewarded_Garage_Panel = Confirmation(canvas, "rewarded_Garage_Panel", "The garage is unlocked");
  p->rewarded_ParkingSlot_Panel = Confirmation(canvas, "rewarded_ParkingSlot_Panel", "A parking slot is unlocked");
  p->rewarded_UnlockCar1_Panel = Confirmation(canvas, "rewarded_UnlockCar1_Panel", "A reward car is yours");
  p->rewarded_UnlockCar2_Panel = Confirmation(canvas, "rewarded_UnlockCar2_Panel", "A reward car is yours");

  // Offered by the car dealing beside a listed car.
  engine::Button* instant = build::Button(canvas, "instantClientBtn", "INSTANT CLIENT", {-700, -30});
  OnClick(instant, [p] { p->GetInstantClientBtn(); });
  p->instantClientBtn = instant->gameObject();
  build::Hide(instant->gameObject());
  engine::Button* premium = build::Button(canvas, "premiumBuyerBtn", "PREMIUM BUYER", {-700, -140});
  OnClick(premium, [p] { p->GetPremiumBuyerBtn(); });
  p->premiumBuyerBtn = premium->gameObject();
  build::Hide(premium->gameObject());

  // damageProtectionBar is the holder, hidden as a whole; ProtectionBar is the filled image inside
  // it, whose drawn share can change.
  engine::SceneObject* bar = build::Widget(canvas, "damageProtectionBar", {0, 480}, {500, 30});
  engine::Image* fill = build::Panel(bar, "ProtectionBar", {0, 0}, {500, 30}, engine::Color(0.2f, 0.8f, 0.3f, 1.f));
  fill->type = engine::ImageType::Filled;
  p->damageProtectionBar = bar;
  p->ProtectionBar = fill;
  build::Hide(bar);

  engine::Image* consultant =
      build::Panel(canvas, "afterAdConsultantPanel", {0, 0}, {1000, 500}, engine::Color(0.1f, 0.1f, 0.3f, 0.95f));
  p->afterAdConsultantPanel = consultant->gameObject();
  // The text is empty until a tip is written to it. Unlike the confirmations, the OK button goes
  // through RewardPopUps instead of just hiding the panel.
  p->tipTxt = build::Label(consultant->gameObject(), "tipTxt", "", {0, 40}, {900, 300}, 36);
  OnClick(build::Button(consultant->gameObject(), "ConsultantPanelOff", "OK", {0, -180}),
          [p] { p->ConsultantPanelOff(); });
  build::Hide(consultant->gameObject());
}

}  // namespace scenes::city
