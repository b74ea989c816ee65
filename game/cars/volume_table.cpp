/*
 * Keeps separate handler tables for cars and for the player on foot, both keyed by volume tag, so
 * one tag can be answered differently in each.
 */
#include "game/cars/volume_table.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

void VolumeTable::OnCar(std::string tag, CarHandler enter, CarHandler exit) {
  // Registering a tag again replaces both of its handlers, including an exit left empty by
  // default.
  car_[std::move(tag)] = ForCar{std::move(enter), std::move(exit)};
}

void VolumeTable::OnFoot(std::string tag, FootHandler enter, FootHandler exit) {
  foot_[std::move(tag)] = ForFoot{std::move(enter), std::move(exit)};
}

const VolumeTable::ForCar* VolumeTable::Car(std::string_view tag) const {
  auto it = car_.find(tag);
  return it == car_.end() ? nullptr : &it->second;
}

const VolumeTable::ForFoot* VolumeTable::Foot(std::string_view tag) const {
  // The transparent hash lets a string_view be looked up without building a string.
  auto it = foot_.find(tag);
  return it == foot_.end() ? nullptr : &it->second;
}

void VolumeTable::Close(engine::Log& log, engine::SceneObject& volume, std::string_view why) {
  log.Warningf("{} ({}) is closed: {}", volume.name(), volume.tag(), why);
  volume.SetActive(false);
}
