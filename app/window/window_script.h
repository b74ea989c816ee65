#pragma once
// Scripts played in the window. Every command of the headless script runner
// works (its frames run undrawn), and these go through the window itself:
//   frames N              N frames of 1/60 s, each one drawn
//   mouse-click PATH      the mouse pressed and released on the centre of the
//                         widget's rectangle, as real window events, then two
//                         drawn frames; fails when something else lies on top
//   key NAME              a key pressed and released ("Escape", "F1", "Space")
//                         as real window events, then a drawn frame
//   hold NAME SECONDS [VALUE]
//                         a key ("W", "Left Shift") held as window events
//                         for that long, drawn; the game's names play by
//                         their keys (Vertical W / S by VALUE's sign,
//                         Horizontal D / A, Jump and Brake Space, Run Shift);
//                         a PATH holds the mouse on that widget or control
//   mouse-down X Y, mouse-move X Y, mouse-up X Y
//                         the left button at a point of the picture (pixels
//                         from its top-left corner), then a drawn frame
//   drag X Y DX DY SECONDS
//                         pressed at (X, Y), moved by (DX, DY) over the time,
//                         released
//   text STRING           typed through SDL's text input
//   screenshot FILE       a fresh frame drawn and saved as a PNG picture
//   key-hold KEYS SECONDS keys held down together ("W", "W+D") as real window
//                         events over exactly that many drawn frames, with no
//                         frame of their own on release (a recorded session
//                         needs its frames counted)
// A PATH with spaces is written in double quotes; mouse-click, whose only
// argument is a PATH, also takes it unquoted.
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
