#include "app/window/game_window.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/window/render_list.h"
#include "app/window/world_text.h"
#include "engine/core/engine.h"

namespace window {

using engine::Vector2;

// The window's widget layer behind the engine's finger router: it draws the
// pressed states, opens lists and edits fields, so the router hands it the
// fingers that land on widgets.
class GameWindow::WidgetBridge : public engine::WidgetPointer {
 public:
  explicit WidgetBridge(WidgetView& w) : widgets_(w) {}
  bool PointerDown(Vector2 p) override { return widgets_.PointerDown(p); }
  void PointerMove(Vector2 p) override { widgets_.PointerMove(p); }
  void PointerUp(Vector2 p) override { widgets_.PointerUp(p); }

 private:
  WidgetView& widgets_;
};

GameWindow::GameWindow(WindowHost& host, engine::Engine& engine)
    : host_(host), engine_(engine), widgets_(engine), map_(engine), bridge_(std::make_unique<WidgetBridge>(widgets_)) {
  engine_.pointer().SetWidgetPointer(bridge_.get());
  widgets_.SetLivePicture(MapView::kSprite,
                          [this](ImDrawList* d, const engine::Rect& r, float alpha) { map_.Paint(d, r, alpha); });
}

GameWindow::~GameWindow() {
  engine_.pointer().CancelAll();
  engine_.pointer().SetWidgetPointer(nullptr);
}

bool GameWindow::Init(std::string* error) {
  if (!renderer_.Init(error)) return false;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(4, static_cast<int>(maxSamples));
  host_.DrawableSize(&width_, &height_);
  widgets_.SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
  // Script commands may put fingers down before the first frame is drawn.
  engine_.pointer().SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
  return true;
}

bool GameWindow::quitting() const { return engine_.application().quitRequested(); }

Vector2 GameWindow::ToPixels(int x, int y) const {
  int ww = 0, wh = 0;
  host_.WindowSize(&ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.f;
  const float sy = wh > 0 ? static_cast<float>(height_) / wh : 1.f;
  return {x * sx, y * sy};
}

// ---- events ----------------------------------------------------------------

void GameWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void GameWindow::ReleaseAllKeys() {
  controls_ = ControlState{};
  escapeHeld_ = false;
  // Fingers and the mouse button lift too: nothing stays pressed while away.
  engine_.pointer().CancelAll();
  touchFingers_.clear();
  keysHeld_.reset();
}

int GameWindow::FingerOf(SDL_FingerID id, bool create) {
  for (auto& [sdl, ours] : touchFingers_)
    if (sdl == id) return ours;
  if (!create) return -1;
  // Touch-screen fingers are numbered apart from the mouse (0) and from the
  // fingers a script puts down (1 up).
  int next = kFirstTouchFinger;
  for (;; ++next) {
    bool used = false;
    for (auto& [sdl, ours] : touchFingers_) used = used || ours == next;
    if (!used) break;
  }
  touchFingers_.push_back({id, next});
  return next;
}

void GameWindow::ForgetFinger(SDL_FingerID id) {
  std::erase_if(touchFingers_, [&](const auto& f) { return f.first == id; });
}

void GameWindow::HandleEvent(const SDL_Event& e) {
  engine::Application& app = engine_.application();
  switch (e.type) {
    case SDL_QUIT: app.Quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: app.SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: app.SetPaused(false); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: app.SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          app.SetFocus(false);
          ReleaseAllKeys();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (!minimized_) {
            minimized_ = true;
            app.SetPaused(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) {
            minimized_ = false;
            app.SetPaused(false);
          }
          break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION: {
      // A touch screen's fingers come as finger events of their own.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = ToPixels(e.motion.x, e.motion.y);
      if (engine_.pointer().IsDown(kMouseFinger))
        engine_.pointer().Move(kMouseFinger, p);
      else
        widgets_.PointerMove(p);  // hover only
      if (lookDrag_) {
        Vector2 rel = ToPixels(e.motion.xrel, e.motion.yrel);
        dragAccum_ = dragAccum_ + rel;
      }
      mouse_ = {p.x, height_ - p.y};
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = ToPixels(e.button.x, e.button.y);
      mouse_ = {p.x, height_ - p.y};
      if (e.button.button == SDL_BUTTON_LEFT) {
        left_ = true;
        leftPressedThisFrame_ = true;
        // The mouse is a finger: it goes to whatever lies under it.
        engine_.pointer().Down(kMouseFinger, p);
        lookDrag_ = right_;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        right_ = true;
        lookDrag_ = true;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        middle_ = true;
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = ToPixels(e.button.x, e.button.y);
      mouse_ = {p.x, height_ - p.y};
      if (e.button.button == SDL_BUTTON_LEFT) {
        engine_.pointer().Up(kMouseFinger, p);
        // A press and release inside one frame still shows the game one
        // frame held and the next one released, as a quick tap would.
        if (leftPressedThisFrame_)
          releaseNextFrame_ = true;
        else
          left_ = false;
        lookDrag_ = right_;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        right_ = false;
        lookDrag_ = false;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        middle_ = false;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      float notches = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      widgets_.Wheel({mouse_.x, height_ - mouse_.y}, notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are shares of the window; the router counts pixels.
      const Vector2 p{e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
      engine::PointerRouter& router = engine_.pointer();
      if (e.type == SDL_FINGERDOWN) {
        router.Down(FingerOf(e.tfinger.fingerId, true), p);
      } else if (int f = FingerOf(e.tfinger.fingerId, false); f >= 0) {
        if (e.type == SDL_FINGERMOTION) {
          router.Move(f, p);
        } else {
          router.Up(f, p);
          ForgetFinger(e.tfinger.fingerId);
        }
      }
      break;
    }
    case SDL_TEXTINPUT: widgets_.TextInput(e.text.text); break;
    case SDL_KEYDOWN: HandleKey(e.key, true); break;
    case SDL_KEYUP: HandleKey(e.key, false); break;
    case SDL_CONTROLLERDEVICEADDED: host_.OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: host_.CloseController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) widgets_.PressPause();
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) help_ = !help_;
      break;
    default: break;
  }
}

void GameWindow::HandleKey(const SDL_KeyboardEvent& k, bool down) {
  const SDL_Scancode sc = k.keysym.scancode;
  if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) keysHeld_.set(sc, down);
  const bool editing = widgets_.editing();
  if (down) {
    switch (sc) {
      case SDL_SCANCODE_F1:
        if (!k.repeat) help_ = !help_;
        return;
      case SDL_SCANCODE_F11:
        if (!k.repeat) host_.ToggleFullscreen();
        return;
      case SDL_SCANCODE_ESCAPE:
        if (k.repeat) return;
        escapeHeld_ = true;
        // Leaving a list, an edit or the help comes before pausing.
        if (widgets_.Cancel()) return;
        if (help_) {
          help_ = false;
          return;
        }
        widgets_.PressBack();
        return;
      case SDL_SCANCODE_BACKSPACE:
        if (editing) widgets_.Backspace();
        return;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        if (editing && !k.repeat) widgets_.Enter();
        return;
      case SDL_SCANCODE_V:
        if (editing && (k.keysym.mod & KMOD_CTRL)) {
          if (char* clip = SDL_GetClipboardText()) {
            widgets_.TextInput(clip);
            SDL_free(clip);
          }
          return;
        }
        break;
      default: break;
    }
  } else if (sc == SDL_SCANCODE_ESCAPE) {
    escapeHeld_ = false;
  }
  // Keys typed into a field do not also drive the car; releases always count
  // so nothing stays held.
  if (editing && down) return;
  switch (sc) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP: controls_.up = down; break;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN: controls_.down = down; break;
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT: controls_.left = down; break;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT: controls_.right = down; break;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: controls_.shift = down; break;
    case SDL_SCANCODE_SPACE: controls_.space = down; break;
    default: break;
  }
}

// ---- feeding the engine ----------------------------------------------------

void GameWindow::FeedInput() {
  engine::Input& in = engine_.input();
  // The fingers' touches come from the router at the start of the frame.
  in.SetMouse(mouse_, left_, right_, middle_);
  leftPressedThisFrame_ = false;
  if (releaseNextFrame_) {
    left_ = false;
    releaseNextFrame_ = false;
  }

  bool padButtonHeld = false;
  ControlState s = controls_;
  s.dragDx = dragAccum_.x;
  s.dragDy = dragAccum_.y;
  dragAccum_ = {};
  for (SDL_GameController* c : host_.controllers()) {
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a) / 32767.f; };
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    s.leftStickX += axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.leftStickY -= axis(SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y grows downwards
    s.rightStickX += axis(SDL_CONTROLLER_AXIS_RIGHTX);
    s.rightStickY -= axis(SDL_CONTROLLER_AXIS_RIGHTY);
    s.rightTrigger += axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.leftTrigger += axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.padJump = s.padJump || button(SDL_CONTROLLER_BUTTON_A);
    s.padBrake = s.padBrake || button(SDL_CONTROLLER_BUTTON_B);
    s.padRun = s.padRun || button(SDL_CONTROLLER_BUTTON_X) || button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      padButtonHeld = padButtonHeld || button(static_cast<SDL_GameControllerButton>(b));
  }
  in.SetAnyKeyHeld(keysHeld_.any() || padButtonHeld);
  AxisValues a = MapControls(s);
  // Written while in use and once more when let go, so that between them
  // the on-screen controls (which feed the same names while a finger holds
  // them) are not overwritten with zeros every frame.
  auto axis = [&](const char* name, float v, float& last) {
    if (v != 0.f || last != 0.f) in.SetAxis(name, v);
    last = v;
  };
  auto button = [&](const char* name, bool held, bool& last) {
    if (held || last) in.SetButton(name, held);
    last = held;
  };
  axis("Horizontal", a.horizontal, fed_.horizontal);
  axis("Vertical", a.vertical, fed_.vertical);
  axis("Mouse X", a.mouseX, fed_.mouseX);
  axis("Mouse Y", a.mouseY, fed_.mouseY);
  button("Run", a.run, fed_.run);
  button("Jump", a.jump, fed_.jump);
  button("Brake", a.brake, fed_.brake);
  button("Cancel", escapeHeld_, fedCancel_);
}

// ---- drawing ---------------------------------------------------------------

namespace {

void DrawHelp(const FontSet& fonts, float width, float height) {
  ImFont* font = fonts.Pick(false, false, 22.f);
  ImGui::PushFont(font);
  ImGui::SetNextWindowPos(ImVec2(width * 0.5f, height * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowBgAlpha(0.92f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("Controls", nullptr, flags)) {
    ImGui::TextUnformatted("Controls");
    ImGui::Separator();
    if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_SizingFixedFit)) {
      for (const auto& [key, what] : ControlsHelp()) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextColored(ImVec4(1.f, 0.85f, 0.35f, 1.f), "%s", key.c_str());
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(what.c_str());
      }
      ImGui::EndTable();
    }
    ImGui::Separator();
    ImGui::TextDisabled("F1 or Escape closes this");
  }
  ImGui::End();
  ImGui::PopFont();
}

// The desktop's own keys are nowhere on a phone's screen; one small line in
// the bottom-left corner, below the controls, says where to find them.
void DrawHelpHint(const FontSet& fonts, engine::Vector2 screen) {
  const float size = std::max(13.f, screen.y / 45.f);
  ImFont* font = fonts.Pick(true, false, size);
  const char* text = "F1  HELP";
  const ImVec2 at(size * 0.6f, screen.y - size * 1.4f);
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  d->AddText(font, size, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 150), text);
  d->AddText(font, size, at, IM_COL32(255, 255, 255, 200), text);
}

}  // namespace

void GameWindow::Draw() {
  host_.DrawableSize(&width_, &height_);
  if (width_ <= 0 || height_ <= 0) return;
  widgets_.SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
  if (!scene_.Ensure(width_, height_, samples_, true)) {
    // Some drivers refuse multisampling at some sizes: draw without it.
    samples_ = 0;
    scene_.Ensure(width_, height_, 0, true);
  }
  frame_.Ensure(width_, height_, 0, false);

  glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer());
  RenderList list = CollectRenderList(engine_, static_cast<float>(width_) / static_cast<float>(height_));
  renderer_.Render(list, width_, height_);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.framebuffer());
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.framebuffer());
  glViewport(0, 0, width_, height_);

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  io.DeltaTime = 1.f / 60.f;
  // The widget layer does its own pointer handling; ImGui only paints.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // Signs in the world first: every widget covers them, and none stands on
  // a control.
  const engine::Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  if (!list.cameras.empty())
    DrawWorldLabels(ImGui::GetBackgroundDrawList(), host_.fonts(),
                    CollectWorldLabels(engine_, list.cameras.front(), width_, height_), screen,
                    ControlRects(CollectUi(engine_, screen)));
  map_.Prepare(&renderer_, &list, width_, height_);
  widgets_.Draw(ImGui::GetBackgroundDrawList(), host_.fonts(), clock_);
  map_.Prepare(nullptr, nullptr, width_, height_);
  if (!help_) DrawHelpHint(host_.fonts(), screen);
  if (help_) DrawHelp(host_.fonts(), static_cast<float>(width_), static_cast<float>(height_));
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++framesDrawn_;
}

Pixels GameWindow::ReadFrame() const {
  Pixels px;
  if (!frame_.framebuffer()) return px;
  px.width = frame_.width();
  px.height = frame_.height();
  px.rgba.resize(static_cast<size_t>(px.width) * px.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The picture is opaque whatever the widgets' blending left in alpha.
  for (size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
  return px;
}

void GameWindow::Step(double delta) {
  engine_.pointer().SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
  PumpEvents();
  // The finger's place belongs to the actions of these events only.
  engine_.SetActionPointer(std::nullopt);
  widgets_.Tidy();
  FeedInput();
  int ww = 0, wh = 0;
  host_.WindowSize(&ww, &wh);
  engine_.application().SetScreenSize(ww, wh);
  // A game that quit during the events has said goodbye; it runs no more.
  if (!quitting()) engine_.Frame(delta);
  clock_ += delta;
  widgets_.Tidy();
  Draw();
  const int vsync = engine_.application().vSyncCount();
  host_.SetSwapInterval(fixedPace_ ? 0 : (vsync > 0 ? 1 : 0));
  host_.Swap();
}

int GameWindow::Run(const RunConfig& config) {
  fixedPace_ = config.fixedStep;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int frames = 0;
  while (!quitting()) {
    if (minimized_ && !config.fixedStep) {
      // In the background the game stands still, as on a phone; when it
      // comes back the first frame is an ordinary one, not the whole absence.
      SDL_WaitEventTimeout(nullptr, 100);
      PumpEvents();
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double delta = config.fixedStep ? kFixedStep : static_cast<double>(start - last) / freq;
    last = start;
    Step(delta);
    ++frames;
    if (config.frames > 0 && frames >= config.frames) break;
    if (config.fixedStep) continue;
    const engine::Application& app = engine_.application();
    const double budget = FrameBudgetSeconds(app.targetFrameRate(), app.vSyncCount());
    if (budget <= 0) continue;
    // Sleep most of what is left, then wait out the last bit precisely.
    for (;;) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      const double left = budget - spent;
      if (left <= 0) break;
      if (left > 0.002)
        SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000.0));
      else
        SDL_Delay(0);
    }
  }
  if (!config.screenshotPath.empty()) {
    std::string error;
    if (framesDrawn_ == 0 || !WritePng(config.screenshotPath, ReadFrame(), &error)) {
      std::fprintf(stderr, "dealership: %s\n", error.empty() ? "no frame was drawn to save" : error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace window
