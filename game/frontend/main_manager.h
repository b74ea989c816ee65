#pragma once
// The small controller of a menu scene: opens and closes its settings and
// shop dialogs with a click sound, opens two store links, and checks the
// first-run switches of the challenge modes when the scene starts
// (SettingCheck).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class AudioSource;
}

class MainManager : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // The first one created in `engine`; null once its scene is gone.
  static MainManager* Instance(engine::Engine& engine);

  // ---- wired in the scene
  ObjectRef SettingDialoge;
  ObjectRef ShopDialoge;
  engine::Ref<engine::AudioSource> ClickSource;
  engine::Ref<engine::AudioSource> GameMusic;

  // ---- configuration
  std::string otherGameUrl;   // one of the maker's other games
  std::string moreGamesUrl;   // the maker's developer page

  void SimpleClickSound();
  void OpenSettingDialoge();
  void OpenShop();
  void CloseShop();
  void RateUsLink();
  void MoreGameLink();

  // First run: button sound, menu music and shadows on ("BtnClick",
  // "BgMusic", "SetShadow" = 1, then "NewInstalled" = 1). Then applies them
  // with "ControlStatus" (0 touch, 1 steering wheel, 2 tilt) and
  // "GraphicStatus" (a quality level); those two are applied only once
  // stored, so the player's own choices stand until then.
  void SettingCheck();

 protected:
  void Awake() override;
  void Start() override { SettingCheck(); }

 private:
  void OpenLink(const std::string& url);
};
