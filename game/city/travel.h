#pragma once
// Travel between the city's districts by bus. The bus stop's volume offers
// the travel button to the player on foot (with its pointing hand during
// the bus lesson) and takes it away when he walks off.
//
// The button opens the destination chooser (`transportPanel`): the office,
// the neighbourhood -- or, during the bus lesson, the junkyard in its place,
// the only destination the lesson offers -- and the market. A ride costs 800
// cash (`TransportBtn`) or one rewarded ad (`WatchAdForTravel`, paid by the
// dispatcher while the chooser is open). The ride itself takes 3 s behind
// `travelingPanel`: 1 s, the move to the district's point (one of the
// market's points drawn at random, each equally likely), 2 s more; the
// character is held still all the while. Arriving publishes TravelArrived,
// on which the tutorial ends its bus lesson (destination 2 while
// the lesson is open).
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace city {

class Travel : public Feature {
 public:
  using Feature::Feature;
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // The destination buttons' numbers (`TravelLocationNo`).
  static constexpr int kOffice = 1;
  static constexpr int kSecond = 2;  // the neighbourhood; the junkyard during the bus lesson
  static constexpr int kMarket = 3;
  static constexpr int kFare = 800;
  // The ride: this long before the move, and this long after it.
  static constexpr float kBeforeMove = 1.f;
  static constexpr float kAfterMove = 2.f;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // ---- handlers
  // The bus stop's button: opens the destination chooser.
  void TravelButton();
  // A destination button: 1 office, 2 neighbourhood (junkyard in the
  // lesson), 3 market.
  void TravelLocationNo(int no);
  // Pays 800 and rides; too little cash shows the insufficient-cash panel.
  void TransportBtn();
  // Asks for a rewarded ad; the dispatcher rides once it has played.
  void WatchAdForTravel();
  // The ride to the chosen destination (the game's `Travel`; a method cannot
  // carry its class's name).
  void TravelNow();
  // The chooser's way out: back on the street as before it opened.
  void TransportPanelBackBtn();
  // The four rides.
  void Ofc_TravelBtn();
  void JunkYard_TravelBtn();
  void Neighbourhood_TravelBtn();
  void Market_TravelBtn();

  // A ride is under way (from its start to the arrival).
  bool riding() const { return riding_; }
  // The bus lesson is open: the chooser offers the junkyard.
  bool InLesson() const;

  // The last choice (a second payment without choosing repeats it) and the
  // market point of the last market ride.
  int travelDestinationNo = 0;
  int randomSpawnPoint = 0;

  // The bus stop's button, the destination chooser, the ride's screen and
  // the chooser's second destination, one of the two.
  ObjectRef busTravelButton;
  ObjectRef transportPanel;
  ObjectRef travelingPanel;
  ObjectRef neighbourhoodBtn, junkyardBtn;

 private:
  // `to`: the destination's number, which TravelArrived carries.
  void StartRide(int to, const engine::Ref<engine::Transform>& point);
  void Arrive(int destination);
  // What the chooser hid when it opened, given back by its way out.
  struct Hidden {
    bool banner = false, map = false, experience = false, controls = false;
  } hidden_;
  bool riding_ = false;
};

}  // namespace city
