/*
 * Keeps one section highlight in step with a scrolling list. A section button sets the scroll
 * position and lights its section at once; after that Update derives the section from the
 * content's right edge every frame and has the last word. The cash buttons share one path that
 * shows the offer's name and requests a rewarded ad, without granting anything here.
 */
#include "game/frontend/store.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"

namespace {

// The right edge offset of the content, in reference units, at which each
// section counts as the one in view. Between the first two bands the
// highlight stays as it is.
constexpr float kSection1From = 4270.f;
constexpr float kSection2Above = 2017.f, kSection2UpTo = 3438.f;
constexpr float kSection3Above = 150.f;

}  // namespace

Store::ObjectRef& Store::Selector(int section) {
  switch (section) {
    case 0: return cashSelector;
    case 1: return carPackSelector;
    case 2: return upgradeSelector;
    default: return vipSelector;
  }
}

// Returns the leftmost lit highlight if several are on; highlights that are not wired are passed
// over.
int Store::LitSection() const {
  const ObjectRef* all[4] = {&cashSelector, &carPackSelector, &upgradeSelector, &vipSelector};
  for (int i = 0; i < 4; ++i)
    if (engine::SceneObject* o = all[i]->get(); o && o->activeSelf()) return i;
  return -1;
}

void Store::Light(int section) {
  for (int i = 0; i < 4; ++i) engine::SetShown(Selector(i), i == section);
}

void Store::ShowSection(int section) {
  if (engine::ScrollRect* s = scrollRect.get())
    s->SetHorizontalNormalizedPosition(kSectionPositions[section]);
  else if (!warned_) {
    log().Error("Store: scrollRect is not wired; the sections cannot scroll");
    warned_ = true;
  }
  Light(section);
}

void Store::CashBundleCategoryBtn() { ShowSection(0); }
void Store::CarPackCategoryBtn() { ShowSection(1); }
void Store::UpgradeCategoryBtn() { ShowSection(2); }
void Store::VipCategoryBtn() { ShowSection(3); }

void Store::Update() {
  engine::RectTransform* c = content.get();
  if (!c) return;
  const float edge = c->offsetMax().x;
  // An edge of 3000 gives section 1, exactly 2017 gives section 2 and exactly 150 gives section 3.
  // An edge of 4000 matches no band, so section stays -1 and the highlight is left alone.
  int section = -1;
  if (edge >= kSection1From)
    section = 0;
  else if (edge > kSection2Above && edge <= kSection2UpTo)
    section = 1;
  else if (edge > kSection3Above && edge <= kSection2Above)
    section = 2;
  else if (edge <= kSection3Above)
    section = 3;
  if (section < 0) return;
  engine::SceneObject* highlight = Selector(section).get();
  // Relights only on a change of section, which avoids switching all four objects every frame.
  if (highlight && !highlight->activeSelf()) Light(section);
}

void Store::BasicCashBtn() { CashOffer("Basic"); }
void Store::ExtremeCashBtn() { CashOffer("Extreme"); }
void Store::WeeklyCashBtn() { CashOffer("Weekly"); }
void Store::MonthlyCashBtn() { CashOffer("Monthly"); }
void Store::PremiumCashBtn() { CashOffer("Premium"); }
void Store::CeoCashBtn() { CashOffer("Ceo"); }

void Store::CashOffer(std::string_view name) {
  // The name is set before the ad layer is looked up, so it changes even when no ad can be
  // requested.
  if (engine::Text* t = cashName.get()) t->SetText(std::string(name));
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine()))
    ads->ShowRewardedAd();
  else
    log().Warning("Store: the ad layer is not running; the cash offer cannot be shown");
}
