/*
 * Fills a bar and a percentage over a fixed time whenever the object is enabled, then settles the
 * overlay's state with the menu.
 */
#include "game/frontend/loading_ad.h"

#include "engine/core/engine.h"
#include "game/frontend/loading_ui_controller.h"

void LoadingAd::OnEnable() { StartCoroutine(Fill()); }

engine::Routine LoadingAd::Fill() {
  float loadingTime = 0.f;
  while (loadingTime < kLoadingTime) {
    loadingTime += time().deltaTime();
    // The last step can pass 1: 3.99 s plus a 0.05 s frame gives 1.01, which PercentText clamps to
    // 100%.
    const float fill = loadingTime / kLoadingTime;
    if (engine::Image* bar = loadingBar.get()) bar->SetFillAmount(fill);
    if (engine::Text* percent = Loadingpercent.get()) percent->SetText(LoadingUIController::PercentText(fill));
    if (!loadingBar || !Loadingpercent) WiringError(!loadingBar ? "loadingBar" : "Loadingpercent");
    if (loadingTime >= kLoadingTime) break;
    co_await engine::NextFrame();
  }
  RaceMenuLoadingFlags* menu = menuManager.get();
  if (!menu) {
    WiringError("menuManager");
    gameObject()->SetActive(false);
    co_return;
  }
  if (!menu->IsLoadingNextLevel()) gameObject()->SetActive(false);
  menu->ClearLoadingShown();
}

void LoadingAd::WiringError(std::string_view what) {
  // Fill can call this every frame, so only the first missing reference is logged.
  if (wiringReported_) return;
  wiringReported_ = true;
  log().Errorf("LoadingAd: {} is not wired", what);
}
