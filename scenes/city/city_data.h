#pragma once
// The tunable numbers of the city scene, read from scenes/data/city.json:
// where every spawn point, slot, pump and challenge point stands, the cars on
// offer with their prices, the experience thresholds and the parking levels.
// The layout of the HUD is code (its children are addressed by position);
// everything a designer would move or price lives here.
//
// The reader checks every entry it uses: a missing entry or one of the wrong
// type fails the whole load with one message naming the file and the entry
// ("city.json: cars[3].carPrice: missing"), so a broken data file never
// builds half a city.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace scenes::city {

inline constexpr std::string_view kCityDataFile = "city.json";

// A place on the ground and the heading (degrees about +Y) of whatever
// stands there.
struct Pose {
  engine::Vector3 pos;
  float yaw = 0;
  engine::Quaternion rotation() const { return engine::Quaternion::Euler(0, yaw, 0); }
};

// A flat rectangle on the ground: its centre (x, z) and its size (x, z).
struct GroundRect {
  std::string name;
  engine::Vector2 center;
  engine::Vector2 size;
};

// A solid block: base centre on the ground, full size, colour.
struct Building {
  std::string name;
  std::string district;
  engine::Vector3 center;
  engine::Vector3 size;
  engine::Color color;
};

enum class SellerSpot { Junkyard, Market };

struct CarData {
  int index = 0;
  std::string name;
  int carPrice = 0;
  int minimunOffer = 0;
  std::vector<int> buyer_CarPrice;  // the buyers' discounts
  SellerSpot sellerSpot = SellerSpot::Junkyard;
  Pose beforeBuyPoint;  // where its seller offers it
  Pose afterBuyGaragePoint;
  Pose tut_AfterBuyGaragePoint;
  float cam_Distance = 6;
  float cam_Height = 2;
  engine::Color color;
  float mudCutoff = 1;   // 1: clean
  float dustCutoff = 1;  // 1: clean
  bool isCar_OnRoad = false;
  bool isCar_OnMud = false;
  float maxMotorTorque = 1500;
  float maxSpeed = 180;
  float fuelConsumption = 0.25f;
  bool isNonSpoiler = false;  // the garage offers it no spoiler
};

struct GasStation {
  std::string name;
  engine::Vector3 pos;
  std::vector<Pose> pumps;
};

struct BusStop {
  std::string name;
  Pose pose;
};

// A wall of a parking course: its middle on the ground, its heading and
// its length.
struct ParkingBarrier {
  engine::Vector2 pos;
  float yaw = 0;
  float length = 4;
};
struct ParkingLevel {
  Pose start;  // where the car is put when the level starts
  Pose bay;    // the bay to park in
  int parkingLvlsTimer = 60;
  // The course's obstacles, in world (x, z).
  std::vector<engine::Vector2> cones;
  std::vector<ParkingBarrier> barriers;
};

// One buyer figure of every car, in the car's own frame (a listed car stands
// still in its slot): where it waits hidden, its walk-in path ending beside
// the car, and its way back.
struct BuyerFigureData {
  Pose buyerOnPoint;
  std::vector<Pose> waypoints;           // at least one; the last is beside the car
  std::vector<Pose> backward_Waypoints;  // at least one; only the first is walked to
  engine::Color color;
};

struct BuyersData {
  float speed = 1.5f;  // walking speed, units per second
  // Where the deal camera goes while the player talks to an arrived buyer,
  // in the figure's own frame.
  Pose camTarget;
  // Every car gets one of each; a car needs a discount per figure.
  std::vector<BuyerFigureData> figures;
};

struct CityData {
  std::string officeSignText;
  std::vector<int> xpLvlMaxNo;

  // Named points (spawn points, tutorial points, the tow truck's start).
  Pose ofc_SpawnPoint, tut_OfcSpawnPoint, neigbourHood_SpawnPoint, junkyard_Point, tut_NearCarSpawnPoint,
      tut_BuyAnotherCarPoint, tut_WashStationCarPoint, tut_CarWashPoint, tut_RefillCarPoint, towTruckStart;
  std::vector<Pose> market_SpawnPoint;
  Pose computer;
  Pose officeSign;

  // The dealership's parking slots: the first two are open; the locked ones
  // open with the player's level, and locked entry 5 is the reward slot.
  std::vector<Pose> openParkingSlots;
  std::vector<Pose> lockedParkingSlots;

  Pose carWashEntrance, carWashBay;
  Pose garageEntrance, garageReturnPoint;
  std::vector<GasStation> gasStations;
  std::vector<BusStop> busStops;
  std::vector<Pose> raceStartPoints;  // race start point 1 and 2
  Pose stuntPoint;
  Pose parkingChallengePoint;
  std::vector<ParkingLevel> parkingLevels;

  std::vector<GroundRect> roads;
  std::vector<std::vector<GroundRect>> ringRoads;  // two, hidden on low graphics
  std::vector<Building> buildings;
  std::vector<CarData> cars;  // by index: cars[i].index == i
  BuyersData buyers;
  std::vector<std::string> selecetdRaceSceneNames;
};

// Parses a city document. On failure returns nullopt and sets `error` to one
// line naming `source` and the first entry that is wrong.
std::optional<CityData> ParseCityData(std::string_view text, std::string_view source, std::string& error);

// Reads the file at `path` (named in messages as `path`).
std::optional<CityData> LoadCityDataFile(const std::string& path, std::string& error);

}  // namespace scenes::city
