#pragma once
// Base of the persistent services (loading manager, ad layer, remote
// configuration, internet watcher, analytics facades). The first instance
// created is kept across scene changes; a copy that a later scene brings is
// switched off and destroyed as it is created, so the services never run
// twice.
#include "engine/core/engine.h"

namespace TavrenRemoteAds {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  // The kept instance, or null when none exists (or it was destroyed).
  static T* Instance() { return instance_.get(); }
  // As above, or else the first one found among the loaded scenes' objects.
  static T* Instance(engine::Engine& e) {
    if (T* t = instance_.get()) return t;
    for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()}) {
      if (!s) continue;
      for (int i = 0; i < s->rootCount(); ++i)
        if (T* t = s->GetRoot(i)->GetComponentInChildren<T>(true)) return t;
    }
    return nullptr;
  }
  bool isDuplicate() const { return duplicate_; }

 protected:
  // Derived services do their Awake work here; it runs for the kept instance
  // only.
  virtual void SingletonAwake() {}

  void Awake() final {
    if (T* kept = instance_.get(); kept && kept != this) {
      duplicate_ = true;
      gameObject()->SetActive(false);
      engine().Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    sceneManager().DontDestroyOnLoad(gameObject());
    SingletonAwake();
  }

 private:
  static inline engine::Ref<T> instance_;
  bool duplicate_ = false;
};

}  // namespace TavrenRemoteAds
