#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

// The objects of one loaded scene, owned as a list of roots.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex) : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  bool isLoaded() const { return loaded_; }

  SceneObject* CreateObject(std::string name);
  int rootCount() const { return static_cast<int>(roots_.size()); }
  SceneObject* GetRoot(int i) const { return i >= 0 && i < rootCount() ? roots_[i].get() : nullptr; }
  // By slash-separated path from a root ("Canvas/Panel/OkBtn"), or null.
  SceneObject* Find(std::string_view path) const;
  // The first object of that name anywhere, in creation order, or null.
  SceneObject* FindAnywhere(std::string_view name) const;

  // A builder that cannot build its scene (bad scene data) says why here,
  // and puts up only what shows the player the message. The scene manager
  // keeps the first such failure for the program to report.
  void FailBuild(std::string message) {
    if (buildError_.empty()) buildError_ = std::move(message);
  }
  const std::string& buildError() const { return buildError_; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class SceneManager;
  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::string buildError_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
