#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace engine {

class Collider;
struct Collision;
class Log;
class Random;
class Store;
class Time;
class Input;
class Application;
class SceneManager;

// A component with per-frame logic. Start runs once before its first Update;
// Update, FixedUpdate and LateUpdate run only while the behaviour is enabled
// and its object active in the hierarchy.
class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  // Delayed calls by method name. A behaviour registers the methods it may
  // invoke by name; Invoke(name, s) with a name never registered logs an
  // error. Delays are in scaled seconds; a delay of 0 runs next frame.
  void RegisterMethod(std::string name, std::function<void()> fn);
  void Invoke(std::string_view name, float seconds);
  void Invoke(std::string_view name, float seconds, std::function<void()> fn);
  void InvokeRepeating(std::string_view name, float seconds, float repeatRate);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Starts a timed sequence; it runs at once up to its first wait. Refused
  // (logged) when the object is inactive.
  RoutineTask* StartCoroutine(Routine routine);
  void StopCoroutine(RoutineTask* task);
  void StopAllCoroutines();
  int runningCoroutines() const;

  // Short hands for the engine's services.
  Time& time() const;
  Store& prefs() const;
  Log& log() const;
  Random& random() const;
  Input& input() const;
  Application& application() const;
  SceneManager& sceneManager() const;

  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  bool started() const { return started_; }

  // Behaviours come from a pool of their own, so the frame loop walks them
  // through memory packed together instead of scattered among scene nodes.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

 private:
  friend class Engine;
  friend class Scheduler;
  std::unique_ptr<std::unordered_map<std::string, std::function<void()>>> methods_;
  std::vector<uint32_t> invokes_;             // scheduler slots owned by this behaviour
  std::vector<RoutineTask*> routines_;
  size_t updateIndex_ = SIZE_MAX;
  size_t loopIndex_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // Update, LateUpdate, FixedUpdate
};

}  // namespace engine
