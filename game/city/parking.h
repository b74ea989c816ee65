#pragma once
// Parking tests: numbered levels played in the city with the current car,
// the first of them the tutorial's driving-licence test.
#include "game/city/city_feature.h"

namespace city {

class Parking : public Feature {
 public:
  using Feature::Feature;

  int parkingLvlNo = 0;       // the level played, 1-based
  float Timer = 0;            // seconds left
  bool isTimerOn = false;
  int crashesCount = 0;
  bool isParkingLevelStart = false;  // a test is in progress
  float carTorque = 0;        // the car's torque before the test
  int currentTotalRewards = 0;

  // Starts the level "ParkingLevels" with the current car.
  void Accept_Parking_Challenge_Btn();
  // Once per frame during a test: the timer, then the crash limit.
  void TimeCalcultion();
  void CrashLimit();
};

}  // namespace city
