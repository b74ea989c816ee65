// Tweens as the game plays them: doors and fades restarted, played forward
// and backward, one-off moves made by code, in game time.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/tween/tween.h"

using namespace engine;
using namespace tween;

namespace {

struct TweenTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  void SetUp() override {
    e.scenes().Register(0, "Tweens", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
  }
  // A door that slides 10 units along x in one second.
  TweenPosition* Door(SceneObject** out = nullptr) {
    // The object is handed out through `out` for tests that switch it on and off.
    auto* o = scene->CreateObject("Door");
    auto* t = o->AddComponent<TweenPosition>();
    t->from = {0, 0, 0};
    t->to = {10, 0, 0};
    t->duration = 1.f;
    if (out) *out = o;
    return t;
  }
  float X(Tween* t) { return t->transform()->localPosition().x; }
  // Runs until `seconds` of game time have passed since the last call.
  void At(double seconds) {
    // Times are absolute and only the difference is run: At(0.5) followed by At(1.2) runs 0.7 s.
    // They must therefore rise within a test, unless `elapsed` is set back to zero.
    e.RunFor(seconds - elapsed);
    elapsed = seconds;
  }
  double elapsed = 0;
};

}  // namespace

TEST_F(TweenTest, StylesRunTheirLegsThenFinishOnce) {
  struct Sample {
    double at;
    float x;
    bool playing;
  };
  struct Case {
    const char* name;
    Style style;
    int loops;
    std::vector<Sample> samples;
  };
  // Each leg takes 1 s. On ping-pong, 1.25 is a quarter into the way back, 10 - 2.5 = 7.5, and
  // three legs end at the far side, 10. With loops at 0 ping-pong has no end: at 10.25 ten legs
  // are done and the eleventh runs forward, at 2.5.
  const Case cases[] = {
      {"once", Style::Once, 0, {{0.5, 5, true}, {1.2, 10, false}, {2.0, 10, false}}},
      {"loop twice", Style::Loop, 2, {{0.5, 5, true}, {1.5, 5, true}, {2.2, 10, false}}},
      {"ping-pong three legs", Style::PingPong, 3,
       {{0.5, 5, true}, {1.25, 7.5f, true}, {1.75, 2.5f, true}, {2.5, 5, true}, {3.2, 10, false}}},
      {"ping-pong for ever", Style::PingPong, 0, {{1.5, 5, true}, {10.25, 2.5f, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenPosition* t = Door();
    t->style = c.style;
    t->loops = c.loops;
    int finished = 0;
    t->onFinished.AddListener([&] { ++finished; });
    // The sample times count from this case's Restart, so the helper's clock starts over, though
    // the engine's runs on.
    elapsed = 0;
    t->Restart();
    for (const Sample& s : c.samples) {
      At(s.at);
      // A frame moves the door 10 / 60, about 0.17 units, so 0.2 allows for being one frame off.
      EXPECT_NEAR(X(t), s.x, 0.2f) << "at " << s.at;
      EXPECT_EQ(t->isPlaying(), s.playing) << "at " << s.at;
      // The sample at 2.0 in the first case comes well after the end, so it also shows that the
      // event isn't raised again.
      EXPECT_EQ(finished, s.playing ? 0 : 1) << "at " << s.at;
    }
    // Removed so that its tween does not run on beside the next case's.
    e.Destroy(t->gameObject());
  }
}

TEST_F(TweenTest, PlayBackwardReturnsFromWhereItStands) {
  TweenPosition* door = Door();
  int finished = 0;
  door->onFinished.AddListener([&] { ++finished; });
  door->Restart();
  At(0.6);
  ASSERT_NEAR(X(door), 6.f, 0.2f);

  // The player walks out half way: the door closes from there.
  door->PlayBackward();
  // From 6, 0.3 s of closing leaves 3. The door is shut at 1.2, so the check at 1.3 can ask for
  // exactly 0.
  At(0.9);
  EXPECT_NEAR(X(door), 3.f, 0.2f);
  EXPECT_FALSE(door->forward());
  At(1.3);
  EXPECT_EQ(X(door), 0.f);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_EQ(finished, 1);

  // Forward again from closed, and a restart from the open end starts over.
  door->PlayForward();
  // Opening starts at 1.3 and takes the full second, so it is over by 2.3.
  At(2.5);
  EXPECT_EQ(X(door), 10.f);
  door->Restart();
  EXPECT_EQ(X(door), 0.f) << "a restart jumps to the start";
  At(2.75);
  EXPECT_NEAR(X(door), 2.5f, 0.2f);
  // One event for closing and one for opening. Neither turning round half way nor the restart
  // raises one.
  EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, GameTimeStopsTweensUnlessTheyIgnoreIt) {
  TweenPosition* door = Door();
  TweenPosition* menu = Door();
  menu->ignoreTimeScale = true;
  door->Restart();
  menu->Restart();
  At(0.3);
  e.time().SetTimeScale(0.f);
  float held = X(door);
  // At() still advances 0.5 s with the time scale at zero, which takes the menu's tween from 3 to
  // 8 while the door stays at 3.
  At(0.8);
  EXPECT_EQ(X(door), held) << "paused with the game";
  EXPECT_NEAR(X(menu), 8.f, 0.2f) << "a pause menu's tween still runs";
  e.time().SetTimeScale(1.f);
  At(1.0);
  // The door had run 0.3 s before the pause and gets 0.2 s more after it, so it stands at 5.
  EXPECT_NEAR(X(door), 5.f, 0.2f);
}

TEST_F(TweenTest, DelayAndEaseShapeTheRun) {
  TweenPosition* door = Door();
  door->delay = 0.5f;
  door->ease = Ease::InOutQuad;
  door->Restart();
  At(0.4);
  EXPECT_EQ(X(door), 0.f) << "still waiting";
  At(0.75);
  // 0.75 s less the 0.5 s delay is a quarter of the run. The quadratic ease gives 2 * 0.25 * 0.25
  // = 0.125, about 1.25 units, where a linear run would be at 2.5.
  EXPECT_NEAR(X(door), 10.f * Evaluate(Ease::InOutQuad, 0.25f), 0.2f);
  EXPECT_LT(X(door), 2.5f) << "eased in: slower than linear at first";
  At(1.0);
  EXPECT_NEAR(X(door), 5.f, 0.2f) << "half way at half time";

  EXPECT_EQ(Evaluate(Ease::OutBack, 0.f), 0.f);
  EXPECT_NEAR(Evaluate(Ease::OutBack, 1.f), 1.f, 1e-5f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.f) << "overshoots before settling";
}

TEST_F(TweenTest, OneOffMovesReuseTheirOwnTweenAndLeaveSceneTweensAlone) {
  auto* brushes = scene->CreateObject("allBrushes");
  brushes->transform()->SetLocalPosition({1, 2, 3});
  auto* spin = brushes->AddComponent<TweenRotation>();  // the brush's own tween
  spin->to = {0, 360, 0};

  TweenPosition* move = MoveLocal(brushes, {-8.24f, 7.13f, 2.5f}, 1.f);
  ASSERT_NE(move, nullptr);
  // Turns the move already started into twelve legs of 1 s. An even number ends at the start, and
  // all are over by 12.1. At 0.5 and at 1.5 the object is at the same midpoint, x = -3.62, once
  // going and once coming back.
  move->SetPingPong(12);
  At(0.5);
  EXPECT_NEAR(brushes->transform()->localPosition().x, (1.f - 8.24f) / 2, 0.2f);
  At(1.5);
  EXPECT_NEAR(brushes->transform()->localPosition().x, (1.f - 8.24f) / 2, 0.2f) << "on its way back";
  At(12.1);
  EXPECT_FALSE(move->isPlaying());
  EXPECT_EQ(brushes->transform()->localPosition(), Vector3(1, 2, 3)) << "twelve legs end where it started";
  // Adding the rotation tween neither starts it nor applies its values, and the move has left it
  // alone.
  EXPECT_FALSE(spin->isPlaying());
  EXPECT_EQ(brushes->transform()->localRotation(), Quaternion::Identity());

  // The next move starts from where the object stands, with the same tween.
  TweenPosition* again = MoveLocal(brushes, {0, 0, 0}, 0.5f);
  EXPECT_EQ(again, move);
  // The style is set back, so the reused tween does not inherit the twelve ping-pong legs from the
  // move before.
  EXPECT_EQ(again->style, Style::Once);
  At(12.7);
  EXPECT_EQ(brushes->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(brushes->GetComponents<TweenPosition>().size(), 1u);

  // Scale: the computer card shrinks to nothing.
  auto* card = scene->CreateObject("carDetailPanel");
  ScaleTo(card, {0, 0, 0}, 0.2f);
  At(13.0);
  EXPECT_EQ(card->transform()->localScale(), Vector3(0, 0, 0));

  // The first call finds no move running and must do no harm. The second comes before a frame has
  // run, so the new move gets no step at all.
  Cancel(brushes);
  MoveLocal(brushes, {5, 5, 5}, 1.f);
  Cancel(brushes);
  At(14.0);
  EXPECT_EQ(brushes->transform()->localPosition(), Vector3(0, 0, 0)) << "a cancelled move stays put";
}

TEST_F(TweenTest, AlphaFadesAGroupOrTheGraphics) {
  // A fade panel with a canvas group: the group's alpha.
  auto* fade = scene->CreateObject("fadePanel");
  auto* group = fade->AddComponent<CanvasGroup>();
  auto* img = fade->AddComponent<Image>();
  auto* fadeTween = fade->AddComponent<TweenAlpha>();
  fadeTween->from = 0.f;
  fadeTween->to = 1.f;
  fadeTween->Restart();
  At(0.5);
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  EXPECT_EQ(img->color.a, 1.f) << "the group fades, not the image";

  // A message without a group: its image and, with children, their texts.
  auto* box = scene->CreateObject("Message");
  auto* boxImg = box->AddComponent<Image>();
  auto* text = box->CreateChild("Text")->AddComponent<Text>();
  TweenAlpha* out = AlphaTo(box, 0.f, 1.f);
  // Set after AlphaTo has started the fade but before a frame runs, which is early enough for the
  // text to fade along with the image.
  out->includeChildren = true;
  At(1.0);
  EXPECT_NEAR(boxImg->color.a, 0.5f, 0.05f);
  EXPECT_NEAR(text->color.a, 0.5f, 0.05f);
  At(1.6);
  EXPECT_EQ(boxImg->color.a, 0.f);
}

TEST_F(TweenTest, PlayOnEnableStartsEachTimeTheObjectShows) {
  SceneObject* o = nullptr;
  TweenPosition* pop = Door(&o);
  pop->playOnEnable = true;
  // Door() makes an object that is already active, so it is switched off and on again to be
  // enabled with the flag set.
  o->SetActive(false);
  o->SetActive(true);
  At(0.5);
  EXPECT_NEAR(X(pop), 5.f, 0.2f);
  o->SetActive(false);
  At(2.0);
  EXPECT_NEAR(X(pop), 5.f, 0.2f) << "a hidden object's tween waits";
  o->SetActive(true);
  // No frame runs after SetActive, so the jump back to the start happens within it. The run begins
  // at 2.0 and is over by 3.0, ahead of the last check.
  EXPECT_EQ(X(pop), 0.f) << "shown again: from the start";
  At(3.5);
  EXPECT_EQ(X(pop), 10.f);
}
