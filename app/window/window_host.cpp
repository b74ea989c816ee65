/*
 * Brings the desktop window up in stages: display check, SDL video, window, OpenGL 3.3 core
 * context, Dear ImGui with its fonts, then game controllers. The first required stage that fails
 * ends the attempt with a status and one line for the user, and the half-built host's destructor
 * undoes what was already made. Fonts are baked once at start, and FontSet later picks the best
 * fit for each piece of text. While the game runs, the host reports sizes, swaps buffers and keeps
 * the list of open controllers, matching them by SDL instance id.
 */
#include "app/window/window_host.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdlib>
#include <filesystem>

namespace window {

// The detail, when there is one, goes in brackets in the middle: "... window on (DISPLAY is not
// set); run with ...".
std::string NoDisplayMessage(const std::string& detail) {
  std::string line = "dealership: no display to open the game window on";
  if (!detail.empty()) line += " (" + detail + ")";
  line += "; run with --headless --autoplay to play without a window";
  return line;
}

// A style whose face has no baked sizes falls back to regular, so bold italic without its own file
// is drawn upright and light, not as plain bold.
ImFont* FontSet::Pick(bool isBold, bool isItalic, float size) const {
  const Face* face = &regular;
  if (isBold && isItalic && !boldItalic.sizes.empty())
    face = &boldItalic;
  else if (isBold && !bold.sizes.empty())
    face = &bold;
  else if (isItalic && !italic.sizes.empty())
    face = &italic;
  // With no font files found at all, the overlay's font serves, and before loading ImGui's current
  // one.
  if (face->sizes.empty()) return overlay ? overlay : ImGui::GetFont();
  // The sizes ascend, so the first match is the smallest that fits. A font up to a tenth too small
  // is accepted: 24 asks for at least 21.6 and gets 22, while 30 asks for 27 and gets 44. Beyond
  // the largest, 100 gets 88 and is scaled up.
  for (const auto& [baked, font] : face->sizes)
    if (baked >= size * 0.9f) return font;
  return face->sizes.back().second;
}

namespace {

bool HaveDisplay(std::string* detail) {
  // A driver named explicitly (offscreen, wayland, x11...) is the user's
  // choice; SDL will say whether it works.
  if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) return true;
  // Either X11 or Wayland will do; a variable that is set but empty counts as unset.
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) return true;
  *detail = "DISPLAY is not set";
  return false;
}

// The first directory that holds the regular face wins, and the other faces are then looked for
// only there. The error_code overload keeps an unreadable directory from throwing.
const char* FontDir() {
  static const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                               "/usr/share/fonts/TTF/"};
  for (const char* d : dirs) {
    std::error_code ec;
    if (std::filesystem::exists(std::string(d) + "DejaVuSans.ttf", ec)) return d;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const WindowConfig& config, OpenStatus* status, std::string* message) {
  auto fail = [&](OpenStatus s, std::string m) -> std::unique_ptr<WindowHost> {
    *status = s;
    *message = std::move(m);
    return nullptr;
  };
  std::string detail;
  if (!HaveDisplay(&detail)) return fail(OpenStatus::NoDisplay, NoDisplayMessage(detail));
  // The click that brings the window to the front also reaches the game, and a fullscreen window
  // stays up when it loses focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return fail(OpenStatus::NoDisplay, NoDisplayMessage(SDL_GetError()));

  // From here on the host owns each piece as it is made, so a plain failure return cleans up
  // through the destructor, which skips what is still null.
  std::unique_ptr<WindowHost> host(new WindowHost());
  // The attributes only take effect if set before the window and its context are created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  host->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, flags);
  if (!host->window_) return fail(OpenStatus::NoDisplay, NoDisplayMessage(SDL_GetError()));
  host->context_ = SDL_GL_CreateContext(host->window_);
  if (!host->context_)
    return fail(OpenStatus::NoOpenGL, std::string("dealership: cannot create an OpenGL 3.3 context (") +
                                          SDL_GetError() + "); run with --headless --autoplay to play without a window");
  SDL_GL_MakeCurrent(host->window_, host->context_);
  // The context is checked for what it really offers; epoxy gives the version as major times ten
  // plus minor, so 3.3 reads as 33.
  if (epoxy_gl_version() < 33)
    return fail(OpenStatus::NoOpenGL,
                "dealership: the display offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10) +
                    ", the window needs 3.3; run with --headless --autoplay to play without a window");

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay's layout is worth keeping
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  host->LoadFonts();
  // imgui_ is still false here, so the destructor would leave the ImGui context alone; it has to
  // be destroyed on the spot.
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui::DestroyContext();
    return fail(OpenStatus::NoOpenGL, "dealership: the OpenGL 3.3 drawing back end did not start");
  }
  host->imgui_ = true;

  // Controllers are optional: if their subsystem does not start, the window opens without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) host->OpenController(i);
  }
  *status = OpenStatus::Ok;
  return host;
}

void WindowHost::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  // The overlay keeps ImGui's own font; it is always there.
  fonts_.overlay = io.Fonts->AddFontDefault();
  // Static because ImGui keeps the pointer, not a copy, and reads the ranges when the atlas is
  // built. They are pairs of first and last character, ended by a zero.
  static const ImWchar ranges[] = {
      0x0020, 0x00FF,  // Latin and Latin-1
      0x0100, 0x017F,  // Latin Extended-A
      0x2000, 0x206F,  // punctuation: dashes, quotes, bullets, ellipsis
      0x20A0, 0x20CF,  // currency signs
      0x2190, 0x21FF,  // arrows
      0x2600, 0x26FF,  // stars and symbols
      0x2700, 0x27BF,  // check marks
      0,
  };
  const char* dir = FontDir();
  // Without the directory the faces stay empty and Pick falls back to the overlay's font.
  if (!dir) return;
  // Keep these ascending: Pick takes the first size large enough and treats the last as the
  // largest.
  const float sizes[] = {22.f, 44.f, 88.f};
  auto face = [&](FontSet::Face& f, const char* file) {
    std::string path = std::string(dir) + file;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    for (float s : sizes) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(path.c_str(), s, &cfg, ranges)) f.sizes.emplace_back(s, font);
    }
  };
  face(fonts_.regular, "DejaVuSans.ttf");
  face(fonts_.bold, "DejaVuSans-Bold.ttf");
  face(fonts_.italic, "DejaVuSans-Oblique.ttf");
  face(fonts_.boldItalic, "DejaVuSans-BoldOblique.ttf");
}

// The order matters: controllers close before their subsystem quits, ImGui's back end frees its GL
// objects while the context still exists, and the context goes before its window.
WindowHost::~WindowHost() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void WindowHost::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

void WindowHost::WindowSize(int* width, int* height) const { SDL_GetWindowSize(window_, width, height); }

void WindowHost::ToggleFullscreen() {
  // The desktop kind of fullscreen keeps the desktop's resolution and does not switch the display
  // mode.
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Remembers the interval asked for, not what the driver granted, so repeating a request costs
// nothing. The starting value of -2 matches no normal request, which lets the first call through.
void WindowHost::SetSwapInterval(int interval) {
  if (interval == swapInterval_) return;
  swapInterval_ = interval;
  if (interval > 0) {
    // Adaptive sync where the driver has it, plain vsync otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

void WindowHost::Swap() { SDL_GL_SwapWindow(window_); }

// Takes a device index, which is only a position in SDL's current list; the instance id read after
// opening is what identifies the controller from then on.
void WindowHost::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (SDL_GameController* have : controllers_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(have)) == id) {
      // Opening a controller twice raises SDL's reference count, so this close gives back the
      // extra reference and leaves the listed one open.
      SDL_GameControllerClose(c);
      return;
    }
  controllers_.push_back(c);
}

// Expects the instance id, not a device index; an id that is not in the list changes nothing.
void WindowHost::CloseController(SDL_JoystickID id) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
      return;
    }
}

}  // namespace window
