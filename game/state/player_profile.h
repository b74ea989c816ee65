#pragma once
// The player's profile on the main menu: a name, a country and a picture,
// filled in on a form the first launch shows and that the menu's badge
// reopens later. The form can be accepted only while the agreement box
// (which links to the privacy policy) is ticked; accepting stores the choices
// ("PlayerName", "Country", "ProfilePic", "ProfileSubmitted") and opens the
// daily-reward panel.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine

class PlayerProfile : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // The suggested name is "Player" and a number from this range.
  static constexpr int kNameNumberMin = 1500;
  static constexpr int kNameNumberMax = 4999;

  // ---- wired in the scene
  ObjectRef ProfilePanel;  // the form
  ObjectRef DailyReward;   // the daily-reward panel
  std::vector<std::string> CountryNames;  // scene data, one per entry of Country
  std::vector<std::string> FlagImages;    // flag pictures, same indexing
  // The country entries: children 0 the selection mark, 1 the flag, 2 the name.
  std::vector<ObjectRef> Country;
  std::vector<ObjectRef> ProfilePics;           // the form's pictures, one shown at a time
  std::vector<std::string> ProfilePicSprite;    // the same pictures for the badge
  ObjectRef Check;  // the agreement tick
  engine::Ref<engine::Button> AcceptBtn, Left, Right;
  engine::Ref<engine::InputField> PlayerName;
  engine::Ref<engine::AudioSource> ClickSource;
  engine::Ref<engine::Image> ProfilePic;  // the badge's picture
  engine::Ref<engine::Text> ProfileName;  // the badge's name

  // ---- configuration
  std::string privacyPolicyUrl;

  int PicIndex = 0;
  int SelectedCountry = 0;

  // ---- buttons
  void OpenProfile();
  void LeftFun();
  void RightFun();
  void SelectCountry(int CountryNo);
  void CheckFunc();
  void AcceptFunc();
  void PrivacyPolicyLink();

 protected:
  void Awake() override;

 private:
  void BuildCountryList();
  void MarkCountry(int n);
  void ShowPicture(int index);
  void UpdateArrows();
  void SetAcceptable(bool ticked);
  void RefreshBadge();
  void Click();
  int pictureCount() const { return static_cast<int>(ProfilePics.size()); }
};
