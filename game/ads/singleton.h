#pragma once
// Base of the persistent services (loading manager, ad layer, remote
// configuration, internet watcher, analytics facades, rate-us, reward
// dispatcher). The first instance created in an engine is kept across that
// engine's scene changes; a copy that a later scene brings is switched off
// and destroyed as it is created, so the services never run twice. The
// kept one is a service of its engine (engine.services()): a second engine
// in the same process keeps its own and never sees the first one's.
#include "engine/core/engine.h"

namespace TavrenRemoteAds {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  // The instance `e` keeps, or else the first one found among its loaded
  // scenes' objects (one not awake yet); null when there is none.
  static T* Instance(engine::Engine& e) {
    if (T* t = e.services().Get<T>()) return t;
    for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()}) {
      if (!s) continue;
      for (int i = 0; i < s->rootCount(); ++i)
        if (T* t = s->GetRoot(i)->GetComponentInChildren<T>(true)) return t;
    }
    return nullptr;
  }
  // Only the instance `e` keeps (none before the first one woke).
  static T* Kept(engine::Engine& e) { return e.services().Get<T>(); }
  bool isDuplicate() const { return duplicate_; }

 protected:
  // Derived services do their Awake work here; it runs for the kept instance
  // only.
  virtual void SingletonAwake() {}

  void Awake() final {
    if (!engine().services().Claim(static_cast<T*>(this))) {
      duplicate_ = true;
      gameObject()->SetActive(false);
      engine().Destroy(gameObject());
      return;
    }
    sceneManager().DontDestroyOnLoad(gameObject());
    SingletonAwake();
  }

 private:
  bool duplicate_ = false;
};

}  // namespace TavrenRemoteAds
