#include "app/quit_signals.h"

#include <csignal>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/script/checksum.h"

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void OnQuitSignal(int signal) {
  caught = signal;
  // The next one of either is not waited for.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

// Looks once a frame whether a signal came: a signal handler may do no more
// than note it, so the quit itself runs here, on the game's own thread.
class QuitSignalWatch : public engine::Behaviour {
 public:
  void Update() override {
    if (caught != 0 && !application().quitRequested()) {
      log().Infof("quitting on signal {}", static_cast<int>(caught));
      application().Quit();
    }
  }
};

}  // namespace

void InstallQuitSignals(engine::Engine& game) {
  engine::SceneObject* watch = game.scenes().persistentScene().CreateObject("QuitSignalWatch");
  // The program's own, not the game's: headless runs have it, the window not.
  watch->SetTag(std::string(engine::kProgramTag));
  watch->AddComponent<QuitSignalWatch>();
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

int QuitSignal() { return static_cast<int>(caught); }
