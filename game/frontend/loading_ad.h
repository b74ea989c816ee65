#pragma once
// The four-second loading overlay of the racing kit's menu: fills its bar
// over 4 s of game time each time it is switched on, then hides itself unless
// the menu is loading its next level, and in both cases clears the menu's
// loading-shown flag.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// What the overlay needs of the racing kit's menu manager. The kit's menu
// (or the adapter the scene puts beside it) provides it.
class RaceMenuLoadingFlags : public engine::Behaviour {
 public:
  virtual bool IsLoadingNextLevel() const = 0;
  virtual void ClearLoadingShown() = 0;
};

// The two flags as plain fields, for a menu that keeps them itself.
class RaceMenuLoadingState final : public RaceMenuLoadingFlags {
 public:
  bool loadingNextLevel = false;
  bool loadingShown = false;
  bool IsLoadingNextLevel() const override { return loadingNextLevel; }
  void ClearLoadingShown() override { loadingShown = false; }
};

class LoadingAd : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> Loadingpercent;
  // The racing kit's menu manager.
  engine::Ref<RaceMenuLoadingFlags> menuManager;

  static constexpr float kLoadingTime = 4.f;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Fill();
  void WiringError(std::string_view what);
  bool wiringReported_ = false;
};
