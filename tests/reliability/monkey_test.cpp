// A seeded monkey plays the game: it taps the buttons a player can reach
// (at their place on the screen, so a covered button does not take it),
// taps anywhere, drags sliders, types, walks and drives with the controls,
// lets time pass, loads scenes and restarts the game on its store. Run on
// the sanitizer build it finds crashes, memory errors and undefined
// behaviour; everywhere it checks that the game keeps running and that the
// wallet never goes below zero.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_raycast.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/game_harness.h"

namespace {

using engine::SceneObject;
const engine::Vector2 kScreen{1920, 1080};

struct Reachable {
  std::vector<engine::Button*> buttons;
  std::vector<engine::Toggle*> toggles;
  std::vector<engine::Slider*> sliders;
  std::vector<engine::InputField*> fields;
};

void Collect(SceneObject* o, Reachable& r) {
  if (!o->activeInHierarchy()) return;
  auto operable = [](const engine::Selectable* s) { return s && engine::ScriptRunner::WhyNotOperable(*s).empty(); };
  if (auto* b = o->GetComponent<engine::Button>(); operable(b)) r.buttons.push_back(b);
  if (auto* t = o->GetComponent<engine::Toggle>(); operable(t)) r.toggles.push_back(t);
  if (auto* s = o->GetComponent<engine::Slider>(); operable(s)) r.sliders.push_back(s);
  if (auto* f = o->GetComponent<engine::InputField>(); operable(f) && !f->readOnly) r.fields.push_back(f);
  for (int i = 0; i < o->childCount(); ++i) Collect(o->GetChild(i), r);
}

Reachable WhatAPlayerCanReach(engine::Engine& e) {
  Reachable r;
  for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()})
    if (s)
      for (int i = 0; i < s->rootCount(); ++i) Collect(s->GetRoot(i), r);
  return r;
}

// Where a widget shows on the screen, for a tap at its middle.
bool ScreenCentre(const SceneObject* o, engine::Vector2& out) {
  auto* rt = o->GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return false;
  engine::Rect r = canvas->CanvasToScreen(rt->DrawRect(), kScreen);
  out = {r.x + r.width / 2, r.y + r.height / 2};
  return true;
}

std::string SomeText(reliability::Draws& d) {
  static const char* kTexts[] = {"", "Ann's Cars", "車🚗 ключ", "'; DROP TABLE prefs; --", "%s%n{}", "  ", "0", "-1"};
  if (d.Chance(0.2)) return std::string(200 + d.Below(400), static_cast<char>('a' + d.Below(26)));
  return kTexts[d.Below(std::size(kTexts))];
}

struct Tally {
  long actions = 0, taps = 0, sessions = 0, restarts = 0, loads = 0;
  std::map<std::string, long> stepsIn;  // actions taken in each scene
};

// One session of `steps` actions from a fresh store (restarts keep it).
void PlaySession(uint32_t seed, int steps, Tally& tally) {
  testing_support::HarnessOptions options;
  options.seed = seed;
  testing_support::GameHarness h(options);
  h.engine().log().SetEchoLevel(static_cast<engine::LogLevel>(3));  // the monkey's mistakes are logged, not shown
  reliability::Draws d(seed * 7919ull + 17);
  ASSERT_TRUE(h.runner().Load("0").ok());
  ++tally.sessions;
  for (int step = 0; step < steps; ++step) {
    ++tally.actions;
    engine::Engine& e = h.engine();
    ++tally.stepsIn[e.scenes().activeSceneName()];
    Reachable r = WhatAPlayerCanReach(e);
    const double roll = d.Unit();
    if (roll < 0.32 && !r.buttons.empty()) {
      engine::Vector2 at;
      if (ScreenCentre(r.buttons[d.Below(r.buttons.size())]->gameObject(), at)) {
        engine::TapUI(e, at, kScreen);
        ++tally.taps;
      }
    } else if (roll < 0.42) {
      engine::TapUI(e, {static_cast<float>(d.Unit() * kScreen.x), static_cast<float>(d.Unit() * kScreen.y)}, kScreen);
      ++tally.taps;
    } else if (roll < 0.47 && !r.toggles.empty()) {
      engine::Vector2 at;
      if (ScreenCentre(r.toggles[d.Below(r.toggles.size())]->gameObject(), at)) engine::TapUI(e, at, kScreen);
    } else if (roll < 0.55 && !r.sliders.empty()) {
      engine::Slider* s = r.sliders[d.Below(r.sliders.size())];
      const double edge = d.Unit();
      s->Slide(edge < 0.2 ? s->minValue : edge < 0.4 ? s->maxValue
                                                      : static_cast<float>(s->minValue + d.Unit() * (s->maxValue - s->minValue)));
    } else if (roll < 0.60 && !r.fields.empty()) {
      r.fields[d.Below(r.fields.size())]->Type(SomeText(d));
    } else if (roll < 0.78) {
      // Walk or drive: the controls held for a while.
      e.input().SetAxis("Horizontal", static_cast<float>(d.Unit() * 2 - 1));
      e.input().SetAxis("Vertical", static_cast<float>(d.Unit() * 2 - 1));
      e.input().SetButton("Run", d.Chance(0.3));
      e.input().SetButton("Brake", d.Chance(0.2));
      e.input().SetButton("Jump", d.Chance(0.2));
      h.runner().Frames(static_cast<int>(5 + d.Below(90)));
      e.input().SetAxis("Horizontal", 0);
      e.input().SetAxis("Vertical", 0);
      for (const char* b : {"Run", "Brake", "Jump"}) e.input().SetButton(b, false);
    } else if (roll < 0.80) {
      h.runner().Load(std::to_string(d.Below(static_cast<uint64_t>(e.scenes().sceneCountInBuildSettings()))));
      ++tally.loads;
    } else if (roll < 0.81) {
      h.Restart();
      h.engine().log().SetEchoLevel(static_cast<engine::LogLevel>(3));
      ASSERT_TRUE(h.runner().Load("0").ok());
      ++tally.restarts;
    } else {
      h.runner().Wait(d.Unit() * (d.Chance(0.1) ? 30 : 3));
    }
    h.runner().Frames(2);
    ASSERT_NE(h.engine().scenes().activeScene(), nullptr) << "step " << step;
    ASSERT_GE(h.prefs().GetInt("TotalCoins"), 0) << "the wallet went below zero at step " << step << " of seed " << seed;
  }
}

}  // namespace

TEST(Reliability, ASeededMonkeyPlaysWithoutACrashOrAnEmptyWallet) {
  reliability::Rounds rounds(3);
  uint32_t seed = reliability::FirstSeed(1);
  Tally tally;
  while (rounds.Next()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlaySession(seed++, rounds.soak() ? 400 : 120, tally);
    if (HasFailure()) break;
  }
  if (rounds.soak())
    std::cout << "[ FIGURES  ] monkey: " << tally.sessions << " sessions, " << tally.actions << " actions (" << tally.taps
              << " taps, " << tally.loads << " scene loads, " << tally.restarts << " restarts) in "
              << rounds.elapsedMinutes() << " min, seeds " << reliability::FirstSeed(1) << " to " << seed - 1 << ";";
  if (rounds.soak())
    for (auto& [scene, n] : tally.stepsIn) std::cout << " " << n << " in " << (scene.empty() ? "(none)" : scene);
  if (rounds.soak()) std::cout << "\n";
}
