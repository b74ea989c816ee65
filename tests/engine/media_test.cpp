// Media state as the game and the window see it: which camera the screen
// shows, how long sounds, videos, effects and animations play, and what a
// material or renderer hands to the drawing code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/media.h"

using namespace engine;

namespace {

struct MediaTest : ::testing::Test {
  Engine e;
  Scene* Load(SceneBuilder b) {
    // Index 0 is registered anew by each Load. The camera cases depend on the new scene replacing
    // the old one, as a leftover camera could win the next case.
    e.scenes().Register(0, "Media", std::move(b));
    return e.scenes().LoadNow(0);
  }
  // For tests that add objects to a running scene. Components then awaken inside AddComponent,
  // before the test sets their fields.
  Scene* LoadEmpty() {
    return Load([](Scene&) {});
  }
};

}  // namespace

// ---- cameras ---------------------------------------------------------------

TEST_F(MediaTest, MainCameraIsTheLiveScreenCameraWithTheHighestDepth) {
  // The defaults describe a live screen camera, so a case needs to spell out only what differs.
  struct Cam {
    const char* name;
    float depth;
    bool enabled = true, active = true;
    const char* target = "";
  };
  struct Case {
    const char* what;
    std::vector<Cam> cams;
    const char* want;  // null: none
  };
  // The values follow the order of Cam's fields. {"carCam", 5, true, false} is an enabled camera
  // on an inactive object, and {"carCam", 5, false} a disabled camera on an active one.
  const std::vector<Case> cases = {
      {"single", {{"playerCam", 0}}, "playerCam"},
      {"highest depth wins", {{"playerCam", 0}, {"carCam", 2}, {"pumpCam", 1}}, "carCam"},
      {"tie: first created", {{"first", 1}, {"second", 1}, {"low", -1}}, "first"},
      {"disabled skipped", {{"playerCam", 0}, {"carCam", 5, false}}, "playerCam"},
      {"inactive skipped", {{"playerCam", 0}, {"carCam", 5, true, false}}, "playerCam"},
      {"offscreen minimap skipped", {{"playerCam", 0}, {"minimapCam", 9, true, true, "minimap"}}, "playerCam"},
      {"none live", {{"off", 0, false}}, nullptr},
  };
  for (const Case& c : cases) {
    Load([&](Scene& s) {
      for (const Cam& cam : c.cams) {
        auto* o = s.CreateObject(cam.name);
        auto* k = o->AddComponent<Camera>();
        k->depth = cam.depth;
        k->targetTexture = cam.target;
        // Component and object are switched separately, because either one alone must rule the
        // camera out.
        k->SetEnabled(cam.enabled);
        o->SetActive(cam.active);
      }
    });
    Camera* m = Camera::Main(e);
    if (!c.want) {
      EXPECT_EQ(m, nullptr) << c.what;
    } else {
      // An assertion, since the name is read through the pointer next.
      ASSERT_NE(m, nullptr) << c.what;
      EXPECT_EQ(m->name(), c.want) << c.what;
    }
  }
}

TEST_F(MediaTest, MainCameraFollowsCamerasSwitchedOnAndOff) {
  LoadEmpty();
  Scene* s = e.scenes().activeScene();
  auto* player = s->CreateObject("playerCam")->AddComponent<Camera>();
  auto* car = s->CreateObject("carCam")->AddComponent<Camera>();
  // Needed to win: on equal depth the player's camera, created first, would be chosen.
  car->depth = 1;
  EXPECT_EQ(Camera::Main(e), car);
  // The choice is made afresh on each query, so the player's camera takes over with no further
  // call.
  car->gameObject()->SetActive(false);  // leaving the car
  EXPECT_EQ(Camera::Main(e), player);
  // A persistent camera counts too.
  auto* keep = s->CreateObject("LoadingCam");
  keep->AddComponent<Camera>()->depth = 10;
  // The camera now lives in the persistent scene, so the search has to cover that scene as well as
  // the active one.
  e.scenes().DontDestroyOnLoad(keep);
  EXPECT_EQ(Camera::Main(e)->name(), "LoadingCam");
}

TEST_F(MediaTest, CameraProjectsPointsOntoTheScreenAndBack) {
  LoadEmpty();
  auto* o = e.scenes().activeScene()->CreateObject("Cam");
  o->transform()->SetPosition({0, 2, -10});
  auto* cam = o->AddComponent<Camera>();
  const float w = 1280, h = 720;

  // The camera stands at z = -10 and looks along +Z, so this point is straight ahead. It lands at
  // half of 1280 by 720, and z carries its distance of 10 units.
  Vector3 ahead = cam->WorldToScreenPoint({0, 2, 0}, w, h);
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  EXPECT_NEAR(ahead.z, 10, 1e-4);
  Vector3 rightUp = cam->WorldToScreenPoint({1, 3, 0}, w, h);
  EXPECT_GT(rightUp.x, 640);
  EXPECT_GT(rightUp.y, 360) << "screen y grows upwards";
  // The top edge of the view at 10 units lies tan(30 deg) * 10 above the axis.
  Vector3 top = cam->WorldToScreenPoint({0, 2 + std::tan(30 * kDeg2Rad) * 10, 0}, w, h);
  EXPECT_NEAR(top.y, 720, 1e-2);

  // The way back from screen to world. A ray through the pixel, followed for the distance between
  // camera and point, must arrive at the point it came from.
  ScreenRay ray = cam->ScreenPointToRay({rightUp.x, rightUp.y}, w, h);
  Vector3 back = ray.GetPoint((Vector3{1, 3, 0} - ray.origin).Magnitude());
  EXPECT_NEAR(back.x, 1, 1e-3);
  EXPECT_NEAR(back.y, 3, 1e-3);
  EXPECT_NEAR(back.z, 0, 1e-3);

  // The matrices agree with the projection: the centre point lands at the
  // centre of clip space, in front of the near plane.
  o->transform()->SetEulerAngles({0, 90, 0});  // now looking along +X
  Matrix4 v = cam->ViewMatrix(), p = cam->ProjectionMatrix(w / h);
  // The matrices are stored column by column, so the element at a given row and column sits at 4 *
  // column + row.
  auto mul = [](const Matrix4& m, float x, float y, float z, float wv) {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row) r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * wv;
    return r;
  };
  // The camera is still at (0, 2, -10) but faces +X, so this point is 5 units ahead of it.
  auto eye = mul(v, 5, 2, -10, 1);
  EXPECT_NEAR(eye[2], -5, 1e-4) << "5 units ahead is -5 in OpenGL eye space";
  auto clip = mul(p, eye[0], eye[1], eye[2], eye[3]);
  EXPECT_NEAR(clip[0] / clip[3], 0, 1e-5);
  EXPECT_NEAR(clip[1] / clip[3], 0, 1e-5);
  // After division by w, OpenGL shows depths from -1 to 1. A value inside that range lies between
  // the near and far planes.
  EXPECT_GT(clip[2] / clip[3], -1);
  EXPECT_LT(clip[2] / clip[3], 1);
}

// ---- audio -----------------------------------------------------------------

TEST_F(MediaTest, PlayOnAwakeStartsASourceWhenItAppears) {
  AudioSource *bg = nullptr, *click = nullptr, *later = nullptr;
  Load([&](Scene& s) {
    bg = s.CreateObject("bgMusic")->AddComponent<AudioSource>();
    bg->clip = "city_theme";
    // Keeps the music going, so the later checks can't fail by the clip running out.
    bg->loop = true;
    click = s.CreateObject("buttonSound")->AddComponent<AudioSource>();
    click->clip = "click";
    click->playOnAwake = false;
    auto* hidden = s.CreateObject("All Audio Sources");
    // Hidden before the source is added, so playOnAwake has nothing to act on until the object is
    // shown.
    hidden->SetActive(false);
    later = hidden->AddComponent<AudioSource>();
    later->clip = "engine";
  });
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_FALSE(click->isPlaying());
  EXPECT_FALSE(later->isPlaying());

  // playOnAwake takes effect when the source first becomes active, not when it is created.
  later->gameObject()->SetActive(true);  // getting into the car
  EXPECT_TRUE(later->isPlaying());
  later->gameObject()->SetActive(false);
  EXPECT_FALSE(later->isPlaying()) << "hiding the sound rig silences it";

  bg->mute = true;
  EXPECT_TRUE(bg->isPlaying()) << "muted music keeps its place";
  // Muting affects only what is heard. Code that asks whether the source is running must use
  // isPlaying, not audible.
  EXPECT_FALSE(bg->audible());
}

TEST_F(MediaTest, ClipPlaysForItsLengthOnTheWallClock) {
  LoadEmpty();
  auto* o = e.scenes().activeScene()->CreateObject("missionCompleteSound");
  auto* a = o->AddComponent<AudioSource>();
  a->playOnAwake = false;
  a->clip = "win";
  // The length is set by hand and decides when playing ends: at 0.5 s the clip still runs, at 0.5
  // + 0.6 = 1.1 s it is over.
  a->length = 1.0f;
  a->Play();
  e.time().SetTimeScale(0);  // the pause menu does not hold the sound
  e.RunFor(0.5);
  EXPECT_TRUE(a->isPlaying());
  e.RunFor(0.6);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->playCount(), 1);

  a->loop = true;
  a->Play();
  // Two and a half rounds of a 1 s clip. The position wraps round instead of growing to 2.5.
  e.RunFor(2.5);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_LT(a->time(), 1.0f);
  a->Stop();
  EXPECT_FALSE(a->isPlaying());

  a->PlayOneShot("click");
  // One-shots have their own record and counter, apart from the main clip.
  EXPECT_EQ(a->lastOneShot(), "click");
  EXPECT_EQ(a->clip, "win") << "a one-shot leaves the clip alone";
  o->SetActive(false);
  a->PlayOneShot("door");
  a->Play();
  EXPECT_EQ(a->oneShotCount(), 1) << "an inactive source plays nothing";
  // The two are the plain and the looping Play. The call on the inactive source was not counted.
  EXPECT_EQ(a->playCount(), 2);
}

// ---- video -----------------------------------------------------------------

TEST_F(MediaTest, VideoRaisesItsEndAfterItsLengthEvenWithTheGamePaused) {
  VideoPlayer* v = nullptr;
  Load([&](Scene& s) {
    v = s.CreateObject("videoScreen")->AddComponent<VideoPlayer>();
    v->clip = "intro";
    v->length = 3.0;
  });
  int ends = 0;
  // The listener is handed the player that finished, so one handler could serve several videos.
  v->loopPointReached.AddListener([&](VideoPlayer* p) {
    EXPECT_EQ(p, v);
    ++ends;
  });
  EXPECT_TRUE(v->isPlaying());
  e.time().SetTimeScale(0);
  e.RunFor(2.9);
  EXPECT_EQ(ends, 0);
  // The tolerance of 0.02 s is a little more than one frame of 1/60 s.
  EXPECT_NEAR(v->time(), 2.9, 0.02);
  e.RunFor(0.2);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(v->isPlaying());
  e.RunFor(5);
  // The end is raised once, not on each frame after it.
  EXPECT_EQ(ends, 1) << "a finished video stays finished";

  v->isLooping = true;
  v->Play();
  EXPECT_NEAR(v->time(), 0, 1e-9) << "played again from the start";
  e.RunFor(6.1);
  // A looping video raises its end on every round. 6.1 s over a length of 3 s gives two more, on
  // top of the one before.
  EXPECT_EQ(ends, 3);
  EXPECT_TRUE(v->isPlaying());
  v->Pause();
  double held = v->time();
  e.RunFor(1);
  EXPECT_TRUE(v->isPaused());
  EXPECT_DOUBLE_EQ(v->time(), held);
  // After Pause, Play goes on from the held position. After the end, as above, it starts again at
  // zero.
  v->Play();
  e.RunFor(0.5);
  EXPECT_NEAR(v->time(), held + 0.5, 0.02) << "resumes where it was";
}

TEST_F(MediaTest, VideoSeekCompletesOnTheNextFrame) {
  VideoPlayer* v = nullptr;
  Load([&](Scene& s) {
    v = s.CreateObject("videoScreen")->AddComponent<VideoPlayer>();
    v->clip = "intro";
    v->length = 108.0;
    v->playOnAwake = false;
  });
  int seeks = 0;
  v->seekCompleted.AddListener([&](VideoPlayer*) { ++seeks; });
  // The position is clamped to the length and changes at once, while the event waits for the next
  // frame. A caller can thus still add a listener right after seeking.
  v->Seek(500);
  EXPECT_DOUBLE_EQ(v->time(), 108.0) << "kept within the video";
  EXPECT_EQ(seeks, 0);
  e.Frame(1 / 60.0);
  EXPECT_EQ(seeks, 1);
  // A second frame shows that one seek raises one event.
  e.Frame(1 / 60.0);
  EXPECT_EQ(seeks, 1);
}

// ---- particles ---------------------------------------------------------------

TEST_F(MediaTest, OneShotEffectStopsAfterItsDurationOfGameTime) {
  ParticleSystem *confetti = nullptr, *spark = nullptr, *smoke = nullptr;
  Load([&](Scene& s) {
    auto* o = s.CreateObject("Confetti");
    confetti = o->AddComponent<ParticleSystem>();
    confetti->playOnAwake = false;
    confetti->loop = false;
    confetti->duration = 2.f;
    // A child with half the duration, to show that it starts with its parent but ends by its own
    // length.
    spark = o->CreateChild("Spark")->AddComponent<ParticleSystem>();
    spark->playOnAwake = false;
    spark->loop = false;
    spark->duration = 1.f;
    smoke = s.CreateObject("Smoke")->AddComponent<ParticleSystem>();  // loops, plays on awake
  });
  int stops = 0;
  confetti->stopped.AddListener([&](ParticleSystem*) { ++stops; });
  EXPECT_TRUE(smoke->isPlaying());
  confetti->Play();
  EXPECT_TRUE(spark->isPlaying()) << "children play along";

  // Past the spark's 1 s, but short of the confetti's 2 s.
  e.RunFor(1.5);
  EXPECT_TRUE(confetti->isPlaying());
  EXPECT_FALSE(spark->isPlaying());
  e.time().SetTimeScale(0);
  // Effects run on game time, unlike sounds and videos. These 3 s don't count, so the later 0.6 s
  // brings the confetti to 2.1 s.
  e.RunFor(3);
  EXPECT_TRUE(confetti->isPlaying()) << "a paused game holds the effect";
  e.time().SetTimeScale(1);
  e.RunFor(0.6);
  EXPECT_FALSE(confetti->isPlaying());
  EXPECT_TRUE(confetti->isStopped());
  // The event comes once for the confetti itself. The spark's earlier end does not raise it.
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(smoke->isPlaying()) << "a looping effect goes on";

  confetti->gameObject()->SetActive(false);
  confetti->Play();
  EXPECT_FALSE(confetti->isPlaying()) << "nothing plays on a hidden object";
}

TEST_F(MediaTest, EffectCanHideItsObjectWhenItRunsOut) {
  LoadEmpty();
  auto* o = e.scenes().activeScene()->CreateObject("EndParticles");
  auto* p = o->AddComponent<ParticleSystem>();
  p->loop = false;
  p->duration = 0.5f;
  // The action switches off the whole object and not just the effect, which is why activeSelf is
  // checked afterwards.
  p->stopAction = ParticleSystem::StopAction::Disable;
  p->Play();
  e.RunFor(0.6);
  EXPECT_FALSE(o->activeSelf());
}

// ---- animation -----------------------------------------------------------------

TEST_F(MediaTest, AnimatorTriggersWaitUntilConsumed) {
  LoadEmpty();
  auto* a = e.scenes().activeScene()->CreateObject("pumpGuy")->AddComponent<Animator>();
  EXPECT_FALSE(a->GetBool("IsFilling")) << "an unknown parameter reads false";
  a->SetBool("IsIdle", false);
  a->SetBool("IsFilling", true);
  a->SetFloat("Speed", 2.5f);
  a->SetInteger("Lane", 3);
  a->SetTrigger("Wave");
  EXPECT_TRUE(a->GetBool("IsFilling"));
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(a->GetInteger("Lane"), 3);
  // A trigger does not expire with its frame. It stays set until something consumes or resets it.
  e.RunFrames(3);
  EXPECT_TRUE(a->GetTrigger("Wave")) << "still set frames later";
  EXPECT_TRUE(a->ConsumeTrigger("Wave"));
  // Consuming reads and clears in one step, so one trigger can cause only one reaction.
  EXPECT_FALSE(a->ConsumeTrigger("Wave"));
  a->SetTrigger("Jump");
  a->ResetTrigger("Jump");
  EXPECT_FALSE(a->GetTrigger("Jump"));
  a->Play("Dance");
  EXPECT_EQ(a->currentState(), "Dance");
}

TEST_F(MediaTest, AppearAnimationPlaysEachTimeItsObjectIsShown) {
  LoadEmpty();
  auto* o = e.scenes().activeScene()->CreateObject("incCoins");
  // Hidden before the animation is added, so that showing the object is what starts the clip.
  o->SetActive(false);
  auto* anim = o->AddComponent<Animation>();
  anim->AddClip("Appear", 1.f);
  anim->clip = "Appear";
  o->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Appear"));
  e.RunFor(1.1);
  EXPECT_FALSE(anim->isPlaying());
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(anim->isPlaying());
  // One play for each showing: the finished clip starts over when the object is hidden and shown
  // again.
  EXPECT_EQ(anim->playCount(), 2);
}

// ---- materials and renderers ---------------------------------------------------

TEST(Material, NamedPropertiesAndSharing) {
  auto mud = Material::Make("mud", Color(0.4f, 0.3f, 0.2f));
  EXPECT_FALSE(mud->HasFloat("_Cutoff"));
  EXPECT_TRUE(mud->visible());
  mud->SetFloat("_Cutoff", 0.299f);
  EXPECT_TRUE(mud->visible());
  // The coverage is what the cutoff leaves over: 1 - 0.299 = 0.701. At a cutoff of 1 it is zero,
  // and the material counts as invisible.
  EXPECT_NEAR(mud->clipCoverage(), 0.701f, 1e-5);
  mud->SetFloat("_Cutoff", 1.f);
  EXPECT_FALSE(mud->visible()) << "a clean car shows no mud";

  mud->SetColor("_Color", Color::Red());
  // Both routes reach the same value, so either may be used to set the colour.
  EXPECT_EQ(mud->color, Color::Red()) << "_Color is the main colour";
  mud->SetColor("_EmissionColor", Color::Green());
  EXPECT_EQ(mud->GetColor("_EmissionColor"), Color::Green());
  // A property that was never set reads as black instead of failing.
  EXPECT_EQ(mud->GetColor("_Missing"), Color::Black());
  mud->SetMainTextureOffset({0.25f, 0});
  // The main texture's offset is stored under the name "_MainTex".
  EXPECT_EQ(mud->GetTextureOffset("_MainTex"), Vector2(0.25f, 0));

  // Materials are shared by pointer, so recolouring one changes it for each holder. Clone first
  // when only one object should change, and the named values such as the cutoff come along.
  auto own = mud->Clone();
  own->color = Color::White();
  EXPECT_EQ(mud->color, Color::Red()) << "a clone is a private copy";
  EXPECT_FLOAT_EQ(own->GetFloat("_Cutoff"), 1.f);
}

TEST_F(MediaTest, RendererMaterialSlotsAndBounds) {
  LoadEmpty();
  auto* o = e.scenes().activeScene()->CreateObject("Body");
  auto paint = Material::Make("paint", Color::Red());
  auto glass = Material::Make("glass");
  glass->transparent = true;
  auto* r = o->AddComponent<MeshRenderer>(PrimitiveType::Cube);
  r->SetMaterials({paint, glass});
  EXPECT_EQ(r->material, paint);
  auto chrome = Material::Make("chrome");
  // Replaces the first slot only, so the glass in the second slot stays.
  r->SetMaterial(chrome);
  EXPECT_EQ(r->allMaterials(), (std::vector<std::shared_ptr<Material>>{chrome, glass}));
  EXPECT_EQ(glass->queue(), 3000);

  o->transform()->SetPosition({1, 2, 3});
  o->transform()->SetLocalScale({4, 2, 6});
  // A cube is one unit wide before scaling, so the size equals the scale. Its lowest point is 2 -
  // 2 / 2 = 1, half its height below the centre.
  Bounds b = r->bounds();
  EXPECT_NEAR(b.size().x, 4, 1e-4);
  EXPECT_NEAR(b.size().z, 6, 1e-4);
  EXPECT_NEAR(b.min().y, 1, 1e-4);

  auto* ground = e.scenes().activeScene()->CreateObject("Road")->AddComponent<MeshRenderer>(PrimitiveType::Plane);
  // A plane measures 10 by 10 at scale 1 and has no thickness, while a cylinder is 2 units high.
  EXPECT_NEAR(ground->bounds().size().x, 10, 1e-4);
  EXPECT_NEAR(ground->bounds().size().y, 0, 1e-4);
  auto* pole = e.scenes().activeScene()->CreateObject("Pole")->AddComponent<MeshRenderer>(PrimitiveType::Cylinder);
  EXPECT_NEAR(pole->bounds().size().y, 2, 1e-4);

  ground->SetEnabled(false);
  pole->gameObject()->SetActive(false);
  // A disabled renderer and one on an inactive object are both left out, so drawing code that uses
  // this list needs no check of its own.
  EXPECT_EQ(MeshRenderer::All(e), (std::vector<MeshRenderer*>{r}));
}

TEST(Quality, LevelsStayInRangeAndShadowsStartAtHigh) {
  QualitySettings q;
  EXPECT_EQ(q.names().size(), 6u);
  q.SetQualityLevel(99);
  // Six levels are numbered 0 to 5, so 99 ends at 5. In the same way -1 falls to the lowest level,
  // where shadows are off and their distance is zero.
  EXPECT_EQ(q.GetQualityLevel(), 5);
  q.SetQualityLevel(-1);
  EXPECT_FALSE(q.shadows());
  EXPECT_FLOAT_EQ(q.shadowDistance(), 0);
  q.SetQualityLevel(3);
  EXPECT_TRUE(q.shadows());
  EXPECT_GT(q.shadowDistance(), 0);
}
