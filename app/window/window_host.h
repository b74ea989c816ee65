#pragma once
// The desktop window itself: SDL2 video, an OpenGL 3.3 core context through
// libepoxy, the Dear ImGui context with the game's fonts, and the game
// controllers that are plugged in.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

struct ImFont;

namespace window {

struct WindowConfig {
  int width = 1280, height = 720;
  std::string title = "Dealership";
  bool resizable = true;
};

enum class OpenStatus { Ok, NoDisplay, NoOpenGL };

// Exit codes of the windowed program when it cannot start.
constexpr int kExitNoDisplay = 3;
constexpr int kExitNoOpenGL = 4;

// The one line printed when there is no display to open a window on.
std::string NoDisplayMessage(const std::string& detail);

// The fonts the widget model is drawn with, baked at a few sizes; the
// drawer picks the nearest larger one and scales it.
struct FontSet {
  struct Face {
    std::vector<std::pair<float, ImFont*>> sizes;  // ascending
  };
  Face regular, bold, italic, boldItalic;
  ImFont* overlay = nullptr;  // the help overlay's own font
  // The baked font to draw `size` pixels with; never null once loaded.
  ImFont* Pick(bool isBold, bool isItalic, float size) const;
};

class WindowHost {
 public:
  // Opens the window, or says why not in `message` (one line).
  static std::unique_ptr<WindowHost> Open(const WindowConfig& config, OpenStatus* status, std::string* message);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  // The size in pixels that GL draws (may differ from the window's on
  // high-density screens).
  void DrawableSize(int* width, int* height) const;
  // The window's size in the units mouse events come in.
  void WindowSize(int* width, int* height) const;
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // 0 off, 1 every refresh; adaptive (-1) is tried first when asked for.
  void SetSwapInterval(int interval);
  int swapInterval() const { return swapInterval_; }
  void Swap();

  const FontSet& fonts() const { return fonts_; }
  std::vector<SDL_GameController*>& controllers() { return controllers_; }
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);

 private:
  WindowHost() = default;
  void LoadFonts();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool imgui_ = false;
  bool fullscreen_ = false;
  int swapInterval_ = -2;
  FontSet fonts_;
  std::vector<SDL_GameController*> controllers_;
};

}  // namespace window
