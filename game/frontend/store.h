#pragma once
// The main menu's store panel: a horizontal list of four sections, the
// first of them the cash offers. The section buttons scroll to their
// section; as the player drags the list, the highlight of the section in
// view follows it. Each cash offer asks the ad layer for a rewarded ad and
// remembers its name; the reward dispatcher decides the cash.
//
// Not to be confused with engine::Store, the preference store.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class Store : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // Where each section button scrolls the list (horizontal position).
  static constexpr float kSectionPositions[4] = {0.f, 0.33f, 0.65f, 1.f};

  // ---- wired in the scene: the four section highlights, left to right
  ObjectRef cashSelector;     // the cash offers
  ObjectRef carPackSelector;
  ObjectRef upgradeSelector;
  ObjectRef vipSelector;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::Text> cashName;  // the cash offer last chosen
  engine::Ref<engine::ScrollRect> scrollRect;

  // ---- section buttons
  void CashBundleCategoryBtn();
  void CarPackCategoryBtn();
  void UpgradeCategoryBtn();
  void VipCategoryBtn();
  // ---- the cash offers
  void BasicCashBtn();
  void ExtremeCashBtn();
  void WeeklyCashBtn();
  void MonthlyCashBtn();
  void PremiumCashBtn();
  void CeoCashBtn();
  void BackBtn() {}  // the scene closes the panel

  // The section (0 to 3) whose highlight is lit, or -1.
  int LitSection() const;

 protected:
  void Update() override;

 private:
  void ShowSection(int section);
  void Light(int section);
  void CashOffer(std::string_view name);
  ObjectRef& Selector(int section);
  bool warned_ = false;
};
