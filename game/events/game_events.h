#pragma once
// What happens in the city, as typed events on the engine's bus
// (`engine.events()`). Publishers raise them where the thing happened and
// carry on; the tutorial, analytics and other features listen. A field is
// added here only when a listener needs it.
#include <string>

namespace game_events {

// A car index is the car's place in the city's car list ("Car" + index keys).
struct CarPurchased {
  int car;
  int price;
};
struct CarListed {
  int car;
  int askingPrice;
};
struct CarWithdrawn {
  int car;
};
struct CarSold {
  int car;
  int price;
};
struct CarEntered {
  int car;
};
struct CarExited {
  int car;
};
struct CarWashed {
  int car;
};
struct CarRefuelled {
  int car;
};
struct TowTruckCalled {
  int car;
};
struct TravelArrived {
  int destination;  // the transport panel's destination number
};
struct ParkingFinished {
  int level;
  bool passed;
};
struct RaceFinished {
  bool won;
  int bet;
};
struct StuntPassed {
  int level;
};
struct MapPanelToggled {
  bool enlarged;
};
struct OfficeNamed {
  std::string name;
};
// A tutorial lesson's flag was written ("Tut_" + name).
struct LessonFinished {
  std::string flag;
};
// A purchase (or sale) chat opened with the car's seller (or buyer), and the
// street back after one, once the camera has glided out.
struct DealChatOpened {
  int car;
  bool purchase;
};
struct DealChatClosed {
  int car;
  bool purchase;
};

// A car drove into an obstacle (a parking course's cones and walls).
struct CarHitObstacle {
  int car;
};

// The bus: the destination chooser opened at a stop, and a destination
// chosen on it (1 office, 2 neighbourhood or, in the bus lesson, junkyard,
// 3 market), or left without a ride; TravelArrived above ends a ride.
struct TransportPanelOpened {
  bool lesson;  // the bus lesson's chooser, offering the junkyard
};
struct TravelDestinationChosen {
  int destination;
  bool lesson;
};
// The chooser left by its back button, no ride taken.
struct TransportPanelClosed {
  bool lesson;
};

}  // namespace game_events
