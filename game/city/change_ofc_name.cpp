/*
 * Keeps the office sign in step with the name field while the panel is open, and stores the name
 * when the player confirms it.
 */
#include "game/city/change_ofc_name.h"

#include "engine/core/engine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/state/keys.h"

namespace {

// Looked up anew on each call; null when there is no city or no sign.
engine::Text* Sign(engine::Engine& e) {
  GameManager* gm = GameManager::Instance(e);
  return gm ? gm->office().officeNametxt.get() : nullptr;
}

}  // namespace

void ChangeOfcName::OnEnable() {
  engine::InputField* field = input.get();
  engine::Text* sign = Sign(engine());
  if (!field || !sign) {
    log().Warning("ChangeOfcName: the name field or the office sign is missing; the editor starts empty");
    return;
  }
  field->SetText(sign->text());
}

void ChangeOfcName::Update() {
  engine::InputField* field = input.get();
  engine::Text* sign = Sign(engine());
  // Comparing first avoids setting the sign's text again on frames where nothing was typed.
  if (field && sign && sign->text() != field->text()) sign->SetText(field->text());
}

void ChangeOfcName::UpdateBtn() {
  GameManager* gm = GameManager::Instance(engine());
  engine::InputField* field = input.get();
  if (!gm || !field) {
    log().Warning("ChangeOfcName: no city or no name field; the name is not kept");
    return;
  }
  // The name is stored before the cut scene starts, and the panel switches itself off last.
  prefs().SetString(keys::OfficeName, field->text());
  GameManager::SetShown(gm->player, true);
  prefs().SetInt(keys::Tut_OfcName, 1);
  gm->office().Tut_AfterOfcNameCutScene();
  gameObject()->SetActive(false);
}
