#pragma once
// Numbers of the city's layout that its features share: the cars the
// tutorial names, where HUD items sit in their groups, and the delays of the
// placements after a scene start.
namespace city::layout {

// Car 9 is the first tutorial car, car 0 the stunt lesson's.
inline constexpr int kFirstTutorialCar = 9;
inline constexpr int kStuntTutorialCar = 0;

// car_canvas: child 7 the gauges, child 8 the driving controls.
inline constexpr int kCarCanvasGaugeGroup = 7;
inline constexpr int kCarCanvasControlGroup = 8;
// Entries of those groups.
inline constexpr int kGaugeSpeedometer = 0;
inline constexpr int kGaugeExtras = 1;
inline constexpr int kControlItemDrive = 14;     // hidden in parking tests and the race lesson
inline constexpr int kControlItemFreePlay = 15;  // shown in free play
inline constexpr int kControlItemParking = 16;   // shown in parking tests
inline constexpr int kControlItemTowTruck = 17;  // hidden while the tow truck is called
// cashCanvas: the cash, then the experience bar.
inline constexpr int kCashChildCash = 0;
inline constexpr int kCashChildExperience = 1;
// tut_instructionBG: its two alternative icons.
inline constexpr int kMessageBoxIcon2 = 2;
inline constexpr int kMessageBoxIcon3 = 3;

// Delays after a scene start: long enough for every car to have run its own
// start (an owned car parks itself at its garage point).
inline constexpr float kKinematicOffDelay = 0.01f;
inline constexpr float kCarPlacementDelay = 0.015f;

}  // namespace city::layout
