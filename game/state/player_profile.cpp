/*
 * Runs the profile form and the badge that mirrors it. Choices live in PicIndex, SelectedCountry
 * and the input field while the form is open, and reach the preferences only in AcceptFunc. Awake
 * and OpenProfile both load these working values first and then redraw pictures, arrows and
 * country marks from them. RefreshBadge reads the preferences instead, so browsing pictures never
 * alters the badge until the form is accepted.
 */
#include "game/state/player_profile.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/state/keys.h"

namespace {

using engine::SetShown;

void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->SetInteractable(on);
}

// A stored index that no longer fits the lists (scene data changed since)
// falls back to the nearest entry.
int ClampIndex(int i, int count) { return count <= 0 ? 0 : std::clamp(i, 0, count - 1); }

}  // namespace

void PlayerProfile::Awake() {
  // Once AcceptFunc has set this flag, the form stays closed at start and opens only through
  // OpenProfile.
  const bool submitted = keys::IsSet(prefs(), keys::ProfileSubmitted);
  SetShown(ProfilePanel, !submitted);
  SetShown(DailyReward, false);
  SetAcceptable(false);
  PicIndex = 0;
  ShowPicture(PicIndex);
  UpdateArrows();
  const int number = random().RangeInclusive(kNameNumberMin, kNameNumberMax);
  if (engine::InputField* field = PlayerName.get()) field->SetText("Player" + std::to_string(number));
  SelectedCountry = 0;
  BuildCountryList();
  MarkCountry(SelectedCountry);
  RefreshBadge();
}

void PlayerProfile::OpenProfile() {
  // With 5 pictures a stored 7 becomes 4 and a stored -1 becomes 0. With no pictures the result is
  // 0, which ShowPicture tolerates because its loop then runs zero times.
  PicIndex = ClampIndex(prefs().GetInt(keys::ProfilePic), pictureCount());
  UpdateArrows();
  // Agreement isn't carried over: each reopening needs a new tick before the changes can be
  // accepted.
  SetAcceptable(false);
  if (engine::InputField* field = PlayerName.get()) field->SetText(prefs().GetString(keys::PlayerName));
  SelectedCountry = ClampIndex(prefs().GetInt(keys::Country), static_cast<int>(Country.size()));
  BuildCountryList();
  MarkCountry(SelectedCountry);
  ShowPicture(PicIndex);
  SetShown(ProfilePanel, true);
}

void PlayerProfile::LeftFun() {
  // The step comes before the call, so ShowPicture gets the new index. At the first picture
  // nothing moves; there is no wrap-around.
  if (PicIndex > 0) ShowPicture(--PicIndex);
  UpdateArrows();
  Click();
}

void PlayerProfile::RightFun() {
  if (PicIndex < pictureCount() - 1) ShowPicture(++PicIndex);
  UpdateArrows();
  Click();
}

void PlayerProfile::SelectCountry(int CountryNo) {
  // Checked before anything changes, so a bad number leaves the earlier mark and SelectedCountry
  // as they were.
  if (CountryNo < 0 || CountryNo >= static_cast<int>(Country.size())) {
    log().Errorf("PlayerProfile: there is no country entry {}", CountryNo);
    return;
  }
  MarkCountry(CountryNo);
  SelectedCountry = CountryNo;
  Click();
}

void PlayerProfile::CheckFunc() {
  engine::SceneObject* tick = Check.get();
  // The tick object's own active state is the only record of agreement, so the new value is the
  // opposite of what is on display.
  SetAcceptable(!(tick && tick->activeSelf()));
  Click();
}

void PlayerProfile::AcceptFunc() {
  engine::InputField* field = PlayerName.get();
  prefs().SetString(keys::PlayerName, field ? field->text() : std::string());
  prefs().SetInt(keys::ProfilePic, PicIndex);
  prefs().SetInt(keys::Country, SelectedCountry);
  prefs().SetInt(keys::ProfileSubmitted, 1);
  SetShown(ProfilePanel, false);
  SetShown(DailyReward, true);
  Click();
  // Has to follow the writes above, since the badge is filled from the preferences.
  RefreshBadge();
}

void PlayerProfile::PrivacyPolicyLink() {
  if (privacyPolicyUrl.empty())
    log().Error("PlayerProfile: no privacy-policy link configured; nothing opened");
  else if (!application().OpenURL(privacyPolicyUrl))
    log().Error("PlayerProfile: the privacy-policy link is not a web address; not opened");
  Click();
}

// ---- helpers ----------------------------------------------------------------

void PlayerProfile::BuildCountryList() {
  for (size_t i = 0; i < Country.size(); ++i) {
    engine::SceneObject* entry = Country[i].get();
    if (!entry) continue;
    // Clears the old mark; callers run MarkCountry afterwards to set the chosen one.
    if (entry->childCount() > 0) entry->GetChild(0)->SetActive(false);
    // An entry with too few children, or an index beyond the shorter list, keeps the look it has
    // in the scene.
    if (entry->childCount() > 1 && i < FlagImages.size())
      if (auto* flag = entry->GetChild(1)->GetComponent<engine::Image>()) flag->SetSprite(FlagImages[i]);
    if (entry->childCount() > 2 && i < CountryNames.size())
      if (auto* name = entry->GetChild(2)->GetComponent<engine::Text>()) name->SetText(CountryNames[i]);
  }
}

void PlayerProfile::MarkCountry(int n) {
  // Visits every entry, so the previous mark goes off in the same pass that sets the new one.
  for (size_t i = 0; i < Country.size(); ++i)
    if (engine::SceneObject* entry = Country[i].get(); entry && entry->childCount() > 0)
      entry->GetChild(0)->SetActive(static_cast<int>(i) == n);
}

void PlayerProfile::ShowPicture(int index) {
  for (int i = 0; i < pictureCount(); ++i) SetShown(ProfilePics[static_cast<size_t>(i)], i == index);
}

void PlayerProfile::UpdateArrows() {
  // With 3 pictures, index 0 enables only Right, 1 enables both and 2 only Left. With none, 0 < -1
  // fails and both stay off.
  SetInteractable(Left, PicIndex > 0);
  SetInteractable(Right, PicIndex < pictureCount() - 1);
}

void PlayerProfile::SetAcceptable(bool ticked) {
  // Tick and accept button change together here, which keeps acceptance tied to the visible tick.
  SetShown(Check, ticked);
  SetInteractable(AcceptBtn, ticked);
}

void PlayerProfile::RefreshBadge() {
  if (engine::Text* name = ProfileName.get()) name->SetText(prefs().GetString(keys::PlayerName));
  // The empty check guards the indexing below, because ClampIndex gives 0 even for an empty list.
  // The clamp uses this list's own size, which may differ from ProfilePics.
  if (engine::Image* pic = ProfilePic.get(); pic && !ProfilePicSprite.empty()) {
    const int stored = ClampIndex(prefs().GetInt(keys::ProfilePic), static_cast<int>(ProfilePicSprite.size()));
    pic->SetSprite(ProfilePicSprite[static_cast<size_t>(stored)]);
  }
}

void PlayerProfile::Click() {
  if (engine::AudioSource* s = ClickSource.get()) s->Play();
}
