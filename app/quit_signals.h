#pragma once
// SIGTERM and SIGINT end a headless session the way closing the window ends
// a windowed one: at the next frame the game hears that the application
// quits (the city clears its hand-over keys) and the store makes its last
// commit, then the run stops. The window needs none of this: SDL turns both
// signals into the window's own quit event.
namespace engine {
class Engine;
}

// Catches both signals for `game` (a second one of either ends the program
// at once, should a frame never come).
void InstallQuitSignals(engine::Engine& game);
// The signal that asked the game to quit, or 0.
int QuitSignal();
