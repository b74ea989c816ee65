#pragma once
#include "app/options.h"

// Plays the game in a desktop window until the player quits (or, for tests,
// for --frames frames, saving --screenshot at the end). Returns the exit
// code; without a display it says so in one line and returns 3.
int RunWindowed(const AppOptions& options);
