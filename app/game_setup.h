#pragma once
// Builds a game session from the command line and runs it without a window.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class Engine;
class ScriptRunner;
}

// The engine of a real session: the SQLite store in the data folder (made
// when missing), the seed, the shipped data folder, the launch settings and
// every scene of the game, and with --record the session recorder. Null when
// the recording cannot be written (the message is on stderr). The start-up scene (build index 0) is loaded,
// except for a script or autoplay session: the script runner loads it at
// the script's first game command unless the script begins with a `load`.
std::unique_ptr<engine::Engine> CreateGame(const AppOptions& options);

// The bundled script `--autoplay` plays; empty when it cannot be found.
std::string AutoplayScriptPath();

// Plays the script at `path` on `game`: dumps (and, with `echo`, each
// command) to `out`, what went wrong to `err`. Returns the exit code: 0 when
// every command held, 1 when one did not, 2 when the script is malformed or
// cannot be read.
int RunScriptFile(engine::Engine& game, const std::string& path, bool echo, std::ostream& out, std::ostream& err);

// Lets a session recorder copy `runner`'s commands that are not input.
void AttachRecorder(engine::Engine& game, engine::ScriptRunner& runner);

// Ends a session: the game's quit notification, then the store commits and a
// recording is completed.
void ShutDown(engine::Engine& game);

// The headless modes: --script or --autoplay, then --frames. Returns the
// exit code.
int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err);
