#include "game/cars/car_col_detection.h"

#include "engine/core/scene_object.h"
#include "platform/vehicle/car_controller.h"

void Car_Col_Detection::Awake() {
  if (!carController) carController = GetComponentInParent<vehicle::CarController>();
}

void Car_Col_Detection::SetDirt(float mud, float dust) {
  mudValue = mud;
  dustValue = dust;
  if (mudMaterial) mudMaterial->SetFloat(engine::Material::kCutoff, mud);
  if (dustMaterial) dustMaterial->SetFloat(engine::Material::kCutoff, dust);
}

void Car_Col_Detection::ShowDirt(bool shown) {
  if (mudBody) mudBody->SetActive(shown);
  if (dustBody) dustBody->SetActive(shown);
}
