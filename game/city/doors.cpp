/*
 * Binds named trigger volumes to the doors they move: the first callback given to the table opens,
 * the second closes. The moving part is found from the volume when a callback runs, as its child
 * or its parent, so no door is stored here. A volume without the expected animator or tween leaves
 * its door still.
 */
#include "game/city/doors.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "game/cars/volume_table.h"
#include "game/city/game_manager.h"
#include "platform/tween/tween.h"

namespace city {

namespace {

using engine::SceneObject;

// A gate volume's first child is the gate, its animator the way it swings.
void SwingGate(SceneObject& volume, bool open) {
  SceneObject* gate = volume.childCount() > 0 ? volume.GetChild(0) : nullptr;
  auto* anim = gate ? gate->GetComponent<engine::Animator>() : nullptr;
  if (!anim) return;
  // Closing leaves the animator as it is, because the closing swing needs it running too.
  if (open) anim->SetEnabled(true);
  // The two flags are written together as opposites, so a gate turned round in mid-swing never has
  // both set.
  anim->SetBool("IsGateOpen", open);
  anim->SetBool("IsGateClose", !open);
}

// A door whose volume hangs under it: its tween opens it forward.
void SwingParentDoor(SceneObject& volume, bool open) {
  engine::Transform* parent = volume.transform()->parent();
  tween::Tween* door = parent ? tween::Of(parent->gameObject()) : nullptr;
  if (!door) return;
  if (open)
    door->Restart();
  else
    door->PlayBackward();
}

}  // namespace

void Doors::RegisterVolumes(VolumeTable& table) {
  table.OnCar(
      "CP_Gate", [](Car_Col_Detection&, SceneObject& v) { SwingGate(v, true); },
      [](Car_Col_Detection&, SceneObject& v) { SwingGate(v, false); });
  table.OnFoot(
      "CP_Gate", [](SceneObject& v, SceneObject&) { SwingGate(v, true); },
      [](SceneObject& v, SceneObject&) { SwingGate(v, false); });
  table.OnCar(
      "OfcBackDoor", [](Car_Col_Detection&, SceneObject& v) { SwingParentDoor(v, true); },
      [](Car_Col_Detection&, SceneObject& v) { SwingParentDoor(v, false); });
  table.OnFoot(
      "OfcFrontDoor", [](SceneObject& v, SceneObject&) { SwingParentDoor(v, true); },
      [](SceneObject& v, SceneObject&) { SwingParentDoor(v, false); });
  // The sliding door's panels are the volume's children, each with a tween.
  auto slide = [this](SceneObject& v, bool open) {
    // One sound serves opening and closing; a sound still playing is left to finish instead of
    // starting over.
    if (engine::AudioSource* s = gm.doorOpenSound.get(); s && !s->isPlaying()) s->Play();
    for (int i = 0; i < v.childCount(); ++i)
      if (tween::Tween* t = tween::Of(v.GetChild(i))) {
        if (open)
          t->Restart();
        else
          t->PlayBackward();
      }
  };
  // Both handlers copy the lambda, which holds only the feature's pointer, so this object must
  // live as long as the table can call them.
  table.OnFoot(
      "SlideDoor", [slide](SceneObject& v, SceneObject&) { slide(v, true); },
      [slide](SceneObject& v, SceneObject&) { slide(v, false); });
}

}  // namespace city
