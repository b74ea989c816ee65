#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;

using SceneBuilder = std::function<void(Scene&)>;

// A scene load in flight. Progress climbs to 0.9 over a few frames; with
// activation allowed the scene then takes over (progress 1, done).
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::vector<std::function<void(AsyncOperation&)>> completed;
  int buildIndex = -1;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // The build list. An index of -1 takes the next free one.
  int Register(int buildIndex, std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }
  int BuildIndexOf(std::string_view name) const;  // -1 when unknown
  std::string NameOf(int buildIndex) const;

  Scene* activeScene() const { return active_.get(); }
  int activeBuildIndex() const;
  std::string activeSceneName() const;
  // Holds the objects that survive scene changes.
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(SceneObject* root);

  // Replaces the active scene at the start of the next frame. False (and an
  // error line) for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Frames an asynchronous load takes to reach 0.9.
  void SetAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }
  bool loading() const { return !pending_.empty(); }

  // Called after a scene has been built, awakened and made active.
  int AddSceneLoaded(std::function<void(Scene&)> fn);
  void RemoveSceneLoaded(int token);

  // Builds a scene now, replacing the active one. Used by the frame loop and
  // by tests that want a scene without waiting a frame.
  Scene* LoadNow(int buildIndex);
  void ProcessLoads();
  void UnloadAll();

  // "<scene>: <why>" for the first scene of this session that could not be
  // built; empty while every scene built.
  const std::string& buildFailure() const { return buildFailure_; }

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  const Entry* Find(int buildIndex) const;
  Engine& engine_;
  std::vector<Entry> entries_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> loadedHandlers_;
  int nextToken_ = 1;
  int asyncFrames_ = 5;
  std::string buildFailure_;
};

}  // namespace engine
