#pragma once
// Scripts played in the window. Every command of the headless script runner
// works (its frames run undrawn), and these go through the window itself:
//   frames N              N frames of 1/60 s, each one drawn
//   mouse-click PATH      the mouse pressed and released on the centre of the
//                         widget's rectangle, as real window events, then two
//                         drawn frames; fails when something else lies on top
//   key NAME              a key pressed and released ("Escape", "F1", "Space")
//                         as real window events, then a drawn frame
//   screenshot FILE       the last drawn frame saved as a PNG picture
// A script whose first game command is not `load` plays from the start-up
// scene, as a launch does.
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace window {

class GameWindow;

int RunWindowScript(GameWindow& window, engine::Engine& game, std::string_view text, std::string_view source,
                    std::ostream& out, std::ostream& err);

}  // namespace window
