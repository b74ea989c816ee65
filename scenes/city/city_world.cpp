// The city's districts: ground, roads, buildings, the dealership with its
// office and slots, the junkyard, the market, the neighbourhood, the
// services, the bus stops, the challenge points and the spawn points.
#include <map>

#include "engine/core/engine.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/line_renderer.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/city/tutorial.h"
#include "game/city/parking.h"
#include "game/city/races.h"
#include "game/city/map_panel.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

namespace colors {
constexpr Color Grass{0.36f, 0.52f, 0.3f};
constexpr Color Asphalt{0.2f, 0.2f, 0.22f};
constexpr Color RingAsphalt{0.24f, 0.23f, 0.25f};
constexpr Color Pavement{0.62f, 0.62f, 0.6f};
constexpr Color Lot{0.7f, 0.7f, 0.68f};
constexpr Color SlotLine{0.95f, 0.95f, 0.95f};
constexpr Color Lock{0.85f, 0.15f, 0.12f};
constexpr Color Dirt{0.5f, 0.42f, 0.3f};
constexpr Color Fence{0.45f, 0.32f, 0.2f};
constexpr Color Canopy{0.9f, 0.9f, 0.92f};
constexpr Color Pump{0.85f, 0.2f, 0.15f};
constexpr Color Shelter{0.25f, 0.55f, 0.35f};
constexpr Color RaceMarker{0.95f, 0.2f, 0.6f};
constexpr Color StuntMarker{0.2f, 0.75f, 0.95f};
constexpr Color ParkingMarker{0.3f, 0.4f, 0.95f};
constexpr Color Cone{1.f, 0.5f, 0.05f};
constexpr Color Bay{0.95f, 0.85f, 0.2f};
}  // namespace colors

// Roots of the districts, made on first use.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

SceneObject* District(CityBuild& b, const std::string& name) {
  if (SceneObject* d = b.world->Find(name)) return d;
  return b.world->CreateChild(name);
}

// The root each building's district hangs under; the junkyard's is the
// object the controller hides during the car-wash lesson.
std::string DistrictRoot(const std::string& district) {
  static const std::map<std::string, std::string> roots = {
      {"dealership", "Dealership"}, {"junkyard", "junkYard"},      {"market", "Market"},
      {"neighbourhood", "Neighbourhood"}, {"downtown", "Downtown"}, {"carWash", "CarWash"},
      {"garage", "GarageEntrance"},
  };
  auto it = roots.find(district);
  return it == roots.end() ? "Downtown" : it->second;
}

const Building* FindBuilding(const CityData& d, std::string_view name) {
  for (const Building& bd : d.buildings)
    if (bd.name == name) return &bd;
  return nullptr;
}

// Four walls and a roof around `bd`, with a door `doorWidth` wide in the
// wall facing -Z (the street side), so the player can walk in.
SceneObject* Shell(SceneObject* parent, const Building& bd, float doorWidth) {
  constexpr float kWall = 0.4f;
  SceneObject* o = Node(parent, bd.name, {bd.center.x, 0, bd.center.z});
  const float w = bd.size.x, h = bd.size.y, d = bd.size.z;
  Block(o, "BackWall", {0, 0, d * 0.5f}, {w, h, kWall}, bd.color);
  Block(o, "LeftWall", {-w * 0.5f, 0, 0}, {kWall, h, d}, bd.color);
  Block(o, "RightWall", {w * 0.5f, 0, 0}, {kWall, h, d}, bd.color);
  Block(o, "Roof", {0, h, 0}, {w + kWall, kWall, d + kWall}, Darker(bd.color, 0.8f));
  const float side = (w - doorWidth) * 0.5f;
  Block(o, "FrontWallLeft", {-(doorWidth + side) * 0.5f, 0, -d * 0.5f}, {side, h, kWall}, bd.color);
  Block(o, "FrontWallRight", {(doorWidth + side) * 0.5f, 0, -d * 0.5f}, {side, h, kWall}, bd.color);
  Block(o, "Lintel", {0, h * 0.45f, -d * 0.5f}, {doorWidth, h * 0.55f, kWall}, bd.color);
  Flat(o, "Floor", {0, 0}, {w, d}, Color(0.55f, 0.5f, 0.45f), 0.03f);
  return o;
}

// A parking bay's markings: two side lines and a back line.
void SlotLines(SceneObject* parent) {
  SceneObject* lines = parent->CreateChild("Lines");
  Flat(lines, "LineLeft", {-2.4f, 0}, {0.15f, 5.2f}, colors::SlotLine, 0.045f);
  Flat(lines, "LineRight", {2.4f, 0}, {0.15f, 5.2f}, colors::SlotLine, 0.045f);
  Flat(lines, "LineBack", {0, 2.6f}, {4.8f, 0.15f}, colors::SlotLine, 0.045f);
}

// A parking slot's trigger volume, with the point a parked car stands at.
SceneObject* SlotTrigger(SceneObject* parent) {
  SceneObject* trigger = Trigger(parent, "ParkingSlotTrigger", "ParkingLot", {3.5f, 2.f, 4.f});
  Node(trigger, "point");
  return trigger;
}

SceneObject* Beacon(SceneObject* parent, std::string name, Color color) {
  SceneObject* o = Node(parent, std::move(name));
  Flat(o, "Ring", {0, 0}, {10, 10}, color, 0.05f);
  Block(o, "Pole", {0, 0, 0}, {0.5f, 8, 0.5f}, color, /*solid=*/false);
  return o;
}

}  // namespace

void BuildGround(CityBuild& b) {
  b.world = b.scene.CreateObject("World");
  // The ground's top face is y = 0.
  Block(b.world, "Ground", {0, -1, 0}, {460, 1, 460}, colors::Grass);
}

void BuildRoads(CityBuild& b) {
  SceneObject* roads = b.world->CreateChild("Roads");
  for (const GroundRect& r : b.data.roads) Flat(roads, r.name, r.center, r.size, colors::Asphalt, 0.02f);
  const char* ringNames[] = {"RingRoadNorthEast", "RingRoadSouthWest"};
  for (size_t i = 0; i < b.data.ringRoads.size() && i < 2; ++i) {
    SceneObject* ring = roads->CreateChild(ringNames[i]);
    for (const GroundRect& r : b.data.ringRoads[i]) Flat(ring, r.name, r.center, r.size, colors::RingAsphalt, 0.021f);
    b.gm.ringRoads.push_back(ring);
  }
  // The ring roads stay drivable when their surface is hidden on low
  // graphics, so the graph always has them.
  std::vector<::city::RoadNetwork::Road> graph;
  for (const GroundRect& r : b.data.roads) graph.push_back({r.center, r.size});
  for (const auto& ring : b.data.ringRoads)
    for (const GroundRect& r : ring) graph.push_back({r.center, r.size});
  b.gm.SetRoads(::city::RoadNetwork(graph));
}

void BuildBuildings(CityBuild& b) {
  for (const Building& bd : b.data.buildings) {
    // The office and the wash bay are built open by their districts.
    if (bd.name == "OfficeBuilding" || bd.name == "CarWashBuilding") continue;
    Block(District(b, DistrictRoot(bd.district)), bd.name, bd.center, bd.size, bd.color);
  }
}

void BuildDealership(CityBuild& b) {
  SceneObject* dealership = District(b, "Dealership");
  Flat(dealership, "DealershipLot", {77, 45}, {50, 62}, colors::Lot, 0.025f);
  Flat(dealership, "OfficeForecourt", {40, 30}, {24, 28}, colors::Pavement, 0.026f);

  if (const Building* office = FindBuilding(b.data, "OfficeBuilding")) Shell(dealership, *office, 4.f);

  // The computer on the desk; its first child is where the camera flies to.
  SceneObject* desk = Point(dealership, "ComputerDesk", b.data.computer);
  Block(desk, "Desk", {0, 0, 0}, {2.4f, 0.8f, 1.2f}, Color(0.4f, 0.28f, 0.18f));
  Block(desk, "Screen", {0, 0.8f, 0.3f}, {1.0f, 0.6f, 0.08f}, Color(0.1f, 0.1f, 0.12f), false);
  SceneObject* computer = Trigger(desk, "Computer", "Computer", {3.5f, 2.f, 3.f}, {0, 1, -1.5f});
  SceneObject* camTarget = Node(computer, "computerCamTarget", {0, 1.4f, -0.9f});
  b.gm.office().computerCamTarget = camTarget->transform();

  // The office's name sign over the door.
  SceneObject* sign = Point(dealership, "OfficeSign", b.data.officeSign);
  Block(sign, "Board", {0, -0.9f, 0}, {10, 1.8f, 0.2f}, Color(0.1f, 0.2f, 0.45f), false);
  auto* nameText = sign->CreateChild("officeNametxt")->AddComponent<engine::Text>(b.data.officeSignText);
  nameText->fontSize = 64;
  nameText->color = Color::White();
  b.gm.office().officeNametxt = nameText;

  // The open slots come first; they take cars once the tutorial is over.
  SceneObject* slots = dealership->CreateChild("ParkingSlots");
  int n = 0;
  for (const Pose& p : b.data.openParkingSlots) {
    SceneObject* slot = Point(slots, "ParkingSlot_" + std::to_string(n++), p);
    SlotLines(slot);
    SceneObject* trigger = SlotTrigger(slot);
    Hide(trigger);
    b.gm.dealershipParkingSlots.push_back(trigger);
  }
  // A locked slot shows its lock sign (child 0) until the player's level or
  // a reward opens it; children 1 to 3 are the open slot.
  SceneObject* locked = dealership->CreateChild("lockedParkingSlots");
  for (size_t i = 0; i < b.data.lockedParkingSlots.size(); ++i) {
    SceneObject* slot = Point(locked, "LockedSlot_" + std::to_string(i), b.data.lockedParkingSlots[i]);
    Block(slot, "LockSign", {0, 0, 0}, {3.6f, 0.5f, 4.2f}, colors::Lock, false);
    SlotLines(slot);
    Block(slot, "SlotNumber", {0, 0, 2.9f}, {0.4f, 1.2f, 0.4f}, colors::SlotLine, false);
    SceneObject* trigger = SlotTrigger(slot);
    for (int c = 1; c <= 3; ++c) Hide(slot->GetChild(c));
    b.gm.dealershipParkingSlots.push_back(trigger);
  }
}

void BuildJunkyard(CityBuild& b) {
  SceneObject* yard = District(b, "junkYard");
  b.gm.junkYard = yard;
  Flat(yard, "YardGround", {-115, -115}, {58, 58}, colors::Dirt, 0.022f);
  // A fence with its gate on the north side, by the bus stop.
  Block(yard, "FenceNorth", {-122.5f, 0, -86}, {45, 2, 0.3f}, colors::Fence);
  Block(yard, "FenceSouth", {-115.5f, 0, -145}, {59, 2, 0.3f}, colors::Fence);
  Block(yard, "FenceWest", {-145, 0, -115.5f}, {0.3f, 2, 59}, colors::Fence);
  Block(yard, "FenceEast", {-86, 0, -115.5f}, {0.3f, 2, 59}, colors::Fence);
}

void BuildMarket(CityBuild& b) {
  SceneObject* market = District(b, "Market");
  Flat(market, "MarketSquare", {-110, 110}, {56, 50}, colors::Pavement, 0.022f);
}

void BuildNeighbourhood(CityBuild& b) {
  SceneObject* hood = District(b, "Neighbourhood");
  Flat(hood, "Lawns", {125, -130}, {60, 34}, Color(0.42f, 0.6f, 0.33f), 0.015f);
}

void BuildServices(CityBuild& b) {
  // The wash bay: a drive-through frame. The station's volume stands at the
  // entrance; its first child is where the car stands in the bay.
  SceneObject* wash = District(b, "CarWash");
  if (const Building* bd = FindBuilding(b.data, "CarWashBuilding")) {
    SceneObject* frame = Node(wash, bd->name, {bd->center.x, 0, bd->center.z});
    Block(frame, "WallLeft", {-bd->size.x * 0.5f, 0, 0}, {0.4f, bd->size.y, bd->size.z}, bd->color);
    Block(frame, "WallRight", {bd->size.x * 0.5f, 0, 0}, {0.4f, bd->size.y, bd->size.z}, bd->color);
    Block(frame, "Roof", {0, bd->size.y, 0}, {bd->size.x + 0.4f, 0.4f, bd->size.z}, Darker(bd->color, 0.85f));
    Block(frame, "Brushes", {0, bd->size.y - 1.5f, 0}, {bd->size.x - 2, 0.6f, 1}, Color(0.2f, 0.4f, 0.9f), false);
  }
  SceneObject* station = Point(wash, "WashStation", b.data.carWashEntrance);
  SceneObject* washTrigger = Trigger(station, "WashTrigger", "Wash", {4, 2, 3});
  Point(washTrigger, "BayPoint", b.data.carWashBay);

  // The garage entrance: driving in takes the car to the customization
  // garage; the volume's first child is where it comes back.
  SceneObject* garage = District(b, "GarageEntrance");
  SceneObject* gate = Point(garage, "GarageGate", b.data.garageEntrance);
  Flat(gate, "GateMark", {0, 0}, {6, 3}, Color(0.9f, 0.6f, 0.1f), 0.05f);
  SceneObject* garageTrigger = Trigger(gate, "GarageTrigger", "Garage", {5, 2, 2.5f});
  Point(garageTrigger, "ReturnPoint", b.data.garageReturnPoint);

  // Gas stations: a canopy over the pumps. A pump's area (its volume and
  // the points the refuelling uses) is what is switched off while the car
  // refuels; the pump itself and its attendant stay.
  SceneObject* fuel = b.world->CreateChild("GasStations");
  for (const GasStation& g : b.data.gasStations) {
    SceneObject* s = Node(fuel, g.name, g.pos);
    Block(s, "Canopy", {0, 5, -2}, {18, 0.5f, 10}, colors::Canopy, false);
    for (float x : {-8.5f, 8.5f})
      for (float z : {-6.5f, 2.5f}) Block(s, "CanopyPost", {x, 0, z}, {0.4f, 5, 0.4f}, colors::Canopy);
    Flat(s, "Forecourt", {0, -2}, {22, 14}, colors::Pavement, 0.024f);
    int n = 0;
    for (const Pose& p : g.pumps) {
      SceneObject* pump = Point(s, "Pump_" + std::to_string(n++), p);
      Block(pump, "PumpMachine", {0, 0, 2.2f}, {0.8f, 1.8f, 0.6f}, colors::Pump);
      SceneObject* area = pump->CreateChild("PumpArea");
      Trigger(area, "PumpTrigger", "Pump", {3, 2, 5});
      // Beside the pump, so the car drives on past it once full.
      Node(area, "carPosPoint", {-1.6f, 0, 0});
      SceneObject* cam = Node(area, "PumpCam", {4, 3, -4}, -45);
      cam->AddComponent<engine::Camera>();
      Hide(cam);
      Node(area, "pumpGuyStandingPosPoint", {1.2f, 0, 2.8f});
      Node(area, "pumpGuyFillingPosPoint", {1.2f, 0, 1.2f});
      Figure(pump, "PumpGuy", {1.2f, 0, 2.8f}, Color(0.9f, 0.75f, 0.2f));
    }
  }
}

void BuildBusStops(CityBuild& b) {
  SceneObject* stops = b.world->CreateChild("BusStops");
  for (const BusStop& s : b.data.busStops) {
    SceneObject* stop = Point(stops, s.name, s.pose);
    Block(stop, "Shelter", {0, 0, 1.2f}, {3.5f, 2.6f, 0.3f}, colors::Shelter);
    Block(stop, "ShelterRoof", {0, 2.6f, 0.6f}, {3.8f, 0.2f, 1.6f}, colors::Shelter, false);
    Trigger(stop, "BusStopTrigger", "BusStop", {4, 2, 3});
  }
}

void BuildChallenges(CityBuild& b) {
  // The challenge start points; hidden until the tutorial is over.
  SceneObject* points = b.scene.CreateObject("mapPoints");
  b.gm.races().mapPoints = points;
  const char* raceTags[] = {"RaceTrack1", "RaceTrack2"};
  for (size_t i = 0; i < b.data.raceStartPoints.size() && i < 2; ++i) {
    SceneObject* p = Point(points, std::string(raceTags[i]) + "Point", b.data.raceStartPoints[i]);
    Beacon(p, "Marker", colors::RaceMarker);
    Trigger(p, "RaceTrigger", raceTags[i], {8, 3, 8});
    p->AddComponent<minimap::MinimapItem>()->color = colors::RaceMarker;
  }
  auto entrance = [&](std::string name, const Pose& pose, std::string tag, Color color) {
    SceneObject* p = Point(points, std::move(name), pose);
    Beacon(p, "Marker", color);
    // The volume's first child is where the car stops while the level
    // list is open.
    SceneObject* trigger = Trigger(p, "EntranceTrigger", std::move(tag), {8, 3, 8});
    Node(trigger, "StopPoint");
    p->AddComponent<minimap::MinimapItem>()->color = color;
  };
  entrance("StuntPoint", b.data.stuntPoint, "StuntLvl", colors::StuntMarker);
  entrance("ParkingPoint", b.data.parkingChallengePoint, "ParkingLvl", colors::ParkingMarker);
  Hide(points);

  // The parking-test courses, one per level, each shown only while played.
  BuildParkingCourses(b);
}

void BuildSpawnPoints(CityBuild& b) {
  SceneObject* root = b.scene.CreateObject("SpawnPoints");
  auto point = [&](const char* name, const Pose& p) { return Point(root, name, p)->transform(); };
  const CityData& d = b.data;
  b.gm.ofc_SpawnPoint = point("ofc_SpawnPoint", d.ofc_SpawnPoint);
  b.gm.neigbourHood_SpawnPoint = point("neigbourHood_SpawnPoint", d.neigbourHood_SpawnPoint);
  b.gm.junkyard_Point = point("junkyard_Point", d.junkyard_Point);
  b.gm.tutorial().tut_OfcSpawnPoint = point("tut_OfcSpawnPoint", d.tut_OfcSpawnPoint);
  b.gm.tutorial().tut_NearCarSpawnPoint = point("tut_NearCarSpawnPoint", d.tut_NearCarSpawnPoint);
  b.gm.tutorial().tut_BuyAnotherCarPoint = point("tut_BuyAnotherCarPoint", d.tut_BuyAnotherCarPoint);
  b.gm.tutorial().tut_WashStationCarPoint = point("tut_WashStationCarPoint", d.tut_WashStationCarPoint);
  b.gm.tutorial().tut_RefillCarPoint = point("tut_RefillCarPoint", d.tut_RefillCarPoint);
  b.gm.tutorial().tut_CarWashPoint = point("tut_CarWashPoint", d.tut_CarWashPoint);
  SceneObject* market = root->CreateChild("market_SpawnPoint");
  for (size_t i = 0; i < d.market_SpawnPoint.size(); ++i)
    b.gm.market_SpawnPoint.push_back(
        Point(market, "market_SpawnPoint_" + std::to_string(i), d.market_SpawnPoint[i])->transform());
}

void BuildMapIcons(CityBuild& b) {
  SceneObject* minimap = b.scene.CreateObject("Minimap");
  minimap->AddComponent<minimap::Minimap>();
  SceneObject* routes = b.scene.CreateObject("minimapRoutes");
  routes->AddComponent<engine::LineRenderer>();
  b.gm.mapPanel().minimapRoutes = routes->AddComponent<minimap::MinimapRoute>();
  b.gm.mapPanel().minimapRoutes->pathFinder = [roads = b.gm.sharedRoads()](Vector3 from, Vector3 to,
                                                                           std::vector<Vector3>& corners) {
    return roads->Route(from, to, corners);
  };

  // The icons of the city's places, hidden during the early lessons.
  SceneObject* icons = b.scene.CreateObject("mapIconsOff");
  auto icon = [&](std::string name, Vector3 at, Color color) {
    SceneObject* o = Node(icons, "MapIcon_" + name, at);
    auto* item = o->AddComponent<minimap::MinimapItem>();
    item->color = color;
    item->iconName = "map/" + name;
    b.gm.mapPanel().mapIconsOff.push_back(o);
  };
  const CityData& d = b.data;
  icon("Office", d.ofc_SpawnPoint.pos, Color(0.2f, 0.5f, 1.f));
  icon("Junkyard", d.junkyard_Point.pos, colors::Dirt);
  icon("Market", d.market_SpawnPoint.front().pos, Color(0.9f, 0.6f, 0.2f));
  icon("Neighbourhood", d.neigbourHood_SpawnPoint.pos, Color(0.4f, 0.8f, 0.4f));
  icon("CarWash", d.carWashEntrance.pos, Color(0.3f, 0.7f, 0.95f));
  icon("Garage", d.garageEntrance.pos, Color(0.9f, 0.5f, 0.2f));
  for (const GasStation& g : d.gasStations) icon(g.name, g.pos, colors::Pump);
}

void BuildLightAndAudio(CityBuild& b) {
  SceneObject* sun = b.scene.CreateObject("directionalLight");
  sun->transform()->SetRotation(engine::Quaternion::Euler(50, -30, 0));
  auto* light = sun->AddComponent<engine::Light>(engine::LightType::Directional);
  light->shadows = engine::LightShadows::Soft;
  light->intensity = 1.1f;
  b.gm.directionalLight = light;

  SceneObject* audio = b.scene.CreateObject("Audio");
  auto source = [&](const char* name, const char* clip, bool loop) {
    auto* s = audio->CreateChild(name)->AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->playOnAwake = loop;
    return s;
  };
  b.gm.bgMusic = source("bgMusic", "music/city", true);
  b.gm.buttonSound = source("buttonSound", "sfx/button", false);
  b.gm.doorOpenSound = source("doorOpenSound", "sfx/door_open", false);
  b.gm.missionCompleteSound = source("missionCompleteSound", "sfx/mission_complete", false);
}

}  // namespace scenes::city
