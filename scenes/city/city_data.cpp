/*
 * Turns the city's JSON text into one CityData, or into a single error line and no data. One
 * Reader is passed by reference through the section functions, and each of them fills its own part
 * of the same CityData. The functions return no status: a failure stays in the reader, later steps
 * ask ok() before judging or looping on, and ParseCityData settles the outcome at the end. Single
 * values get their range with the read, while rules that tie values together are checked after it.
 * ReadBuyers must run after ReadCars because it goes through the cars already stored.
 */
#include "scenes/city/city_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

#include "scenes/data_reader.h"

namespace scenes::city {

namespace {

using nlohmann::json;

// The city is a few hundred metres across; nothing stands farther out.
constexpr double kWorldLimit = 100000;
// Prices, offers and discounts: whole cash amounts the wallet can hold with
// room to add a listing margin and a profit.
constexpr int64_t kMaxPrice = 100000000;
// Ceilings of the lists: far above what the city uses, far below what would
// stall its build.
constexpr size_t kMaxCars = 100;
// Also caps a car's discounts and the buyer figures. Sharing one cap matters there: even with 32
// figures a car can still list the 32 discounts that ReadBuyers asks for.
constexpr size_t kMaxPoints = 32;    // spawn points, slots, pumps, stops, waypoints
// Counted per list, not in total: the roads, each of the two ring roads and the buildings may have
// 1000 entries each.
constexpr size_t kMaxPlaces = 1000;  // roads and buildings
constexpr size_t kMaxLevels = 200;   // experience levels, parking levels
// Cones and barriers are counted apart, so one course may hold 200 of each, 400 in all.
constexpr size_t kMaxObstacles = 200;  // of one parking course

// The city's own readers beside the checked ones every scene data file
// shares: places and sizes within the city's reach, and poses.
class Reader : public DataReader {
 public:
  using DataReader::DataReader;

  // A place or a size in the world: within the city's reach.
  engine::Vector3 Vec3(const json& o, std::string_view key, const std::string& path) {
    // The three entries are indexed without a size check, so this relies on Numbers handing back
    // as many as it was asked for, even after a failure.
    auto n = Numbers(o, key, path, 3, -kWorldLimit, kWorldLimit);
    return {n[0], n[1], n[2]};
  }
  engine::Vector2 Vec2(const json& o, std::string_view key, const std::string& path) {
    // For ground values the second number is the world z, kept in the vector's y: a centre of [40,
    // -15] means x 40, z -15.
    auto n = Numbers(o, key, path, 2, -kWorldLimit, kWorldLimit);
    return {n[0], n[1]};
  }

  // A place on the ground given as [x, z].
  engine::Vector2 Vec2At(const json& v, const std::string& path) {
    // Here the value is the bare array itself, not a field of an object, so the caller passes the
    // full path of the element and the messages add [0] or [1] to it.
    const json* n = ArrayAt(v, path, 2, 2);
    // Testing ok() as well as the pointer means that, after an earlier failure, the numbers are
    // not read at all.
    if (!n || !ok()) return {};
    return {NumberAt((*n)[0], Index(path, 0), -kWorldLimit, kWorldLimit),
            NumberAt((*n)[1], Index(path, 1), -kWorldLimit, kWorldLimit)};
  }
  Pose PoseAt(const json& v, const std::string& path) {
    Pose p;
    // After a failure the rest of a pose list is filled with default poses instead of being
    // examined.
    if (!ok()) return p;
    // Tested before the keys are looked up, so a bare [x, y, z] gets a message showing the
    // expected shape.
    if (!v.is_object()) {
      Fail(path, "expected a pose {\"pos\": [x, y, z], \"yaw\": degrees}");
      return p;
    }
    p.pos = Vec3(v, "pos", path);
    // Up to two full turns either way, stored as written: 450 stays 450, though it is the same
    // heading as 90.
    p.yaw = Number(v, "yaw", path, -720, 720);
    return p;
  }
  // Without the field the result is a pose at the origin with yaw 0, which looks just like a real
  // one. Only ok() tells them apart.
  Pose PoseField(const json& o, std::string_view key, const std::string& path) {
    const json* v = Field(o, key, path);
    return v ? PoseAt(*v, Join(path, key)) : Pose{};
  }
  // The result is empty if the array is refused, but has full length if an element is wrong. With
  // the third of five poses broken, five come back and the last two are defaults, so the size says
  // nothing about success.
  std::vector<Pose> Poses(const json& o, std::string_view key, const std::string& path, size_t minSize,
                          size_t maxSize) {
    std::vector<Pose> out;
    const json* v = Array(o, key, path, minSize, maxSize);
    if (!v) return out;
    for (size_t i = 0; i < v->size(); ++i) out.push_back(PoseAt((*v)[i], Index(Join(path, key), i)));
    return out;
  }
};

GroundRect ReadRect(Reader& r, const json& v, const std::string& path) {
  GroundRect g;
  g.name = r.String(v, "name", path);
  g.center = r.Vec2(v, "center", path);
  g.size = r.Vec2(v, "size", path);
  // Judged only while all reads have succeeded, so a size left over from a failed read does not
  // draw a complaint of its own. Zero is refused along with negative sizes.
  if (r.ok() && (g.size.x <= 0 || g.size.y <= 0)) r.Fail(Reader::Join(path, "size"), "sizes must be above 0");
  return g;
}

// Takes the list itself and not a key, so the same code reads "roads" and each unnamed inner list
// of "ringRoads". An empty list is refused.
std::vector<GroundRect> ReadRects(Reader& r, const json& list, const std::string& path) {
  std::vector<GroundRect> out;
  if (!r.ArrayAt(list, path, 1, kMaxPlaces)) return out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(ReadRect(r, list[i], Reader::Index(path, i)));
  return out;
}

// Reads straight through without stopping at a bad field, and leaves the rules that compare fields
// to the end.
CarData ReadCar(Reader& r, const json& v, const std::string& path) {
  CarData c;
  c.index = r.Int(v, "index", path);
  c.name = r.String(v, "name", path);
  c.carPrice = r.Int(v, "carPrice", path, 1, kMaxPrice);
  c.minimunOffer = r.Int(v, "minimunOffer", path, 1, kMaxPrice);
  c.buyer_CarPrice = r.Ints(v, "buyer_CarPrice", path, 1, kMaxPoints, 0, kMaxPrice);
  // The word must match exactly, in lower case. The last branch asks ok() first, so an entry that
  // could not be read is not also reported as a wrong word.
  std::string spot = r.String(v, "sellerSpot", path);
  if (spot == "junkyard") {
    c.sellerSpot = SellerSpot::Junkyard;
  } else if (spot == "market") {
    c.sellerSpot = SellerSpot::Market;
  } else if (r.ok()) {
    r.Fail(Reader::Join(path, "sellerSpot"), "expected \"junkyard\" or \"market\"");
  }
  c.beforeBuyPoint = r.PoseField(v, "beforeBuyPoint", path);
  c.afterBuyGaragePoint = r.PoseField(v, "afterBuyGaragePoint", path);
  c.tut_AfterBuyGaragePoint = r.PoseField(v, "tut_AfterBuyGaragePoint", path);
  // The range starts at 0, but 0 itself is turned down by the check at the end.
  c.cam_Distance = r.Number(v, "cam_Distance", path, 0, 100);
  c.cam_Height = r.Number(v, "cam_Height", path, -100, 100);
  c.color = r.Colour(v, "color", path);
  // Material cut-offs: 0 fully dirty, 1 clean.
  c.mudCutoff = r.Number(v, "mudCutoff", path, 0, 1);
  c.dustCutoff = r.Number(v, "dustCutoff", path, 0, 1);
  c.isCar_OnRoad = r.Bool(v, "isCar_OnRoad", path);
  c.isCar_OnMud = r.Bool(v, "isCar_OnMud", path);
  c.maxMotorTorque = r.Number(v, "maxMotorTorque", path, 0, 100000);
  c.maxSpeed = r.Number(v, "maxSpeed", path, 0, 1000);
  c.fuelConsumption = r.Number(v, "fuelConsumption", path, 0, 100);
  // Optional: a body the garage fits no spoiler to.
  if (v.contains("isNonSpoiler")) c.isNonSpoiler = r.Bool(v, "isNonSpoiler", path);
  // The checks below compare fields with each other, which makes sense only when all of them were
  // really read.
  if (!r.ok()) return c;
  if (c.carPrice <= 0) r.Fail(Reader::Join(path, "carPrice"), "a price must be above 0");
  // The lowest offer may equal the price: at a carPrice of 5000, 5000 passes and 5001 fails.
  if (c.minimunOffer <= 0 || c.minimunOffer > c.carPrice)
    r.Fail(Reader::Join(path, "minimunOffer"), "the lowest offer must lie between 1 and the price");
  // Strictly below the price, so price minus discount is at least 1: at 5000, a discount of 4999
  // passes and 5000 fails. A discount of 0 is allowed.
  for (int d : c.buyer_CarPrice)
    if (d < 0 || d >= c.carPrice) r.Fail(Reader::Join(path, "buyer_CarPrice"), "a discount must lie below the price");
  if (c.cam_Distance <= 0) r.Fail(Reader::Join(path, "cam_Distance"), "must be above 0");
  return c;
}

void ReadCars(Reader& r, const json& doc, CityData& d) {
  // The tutorial, the daily reward and the reward pop-ups name cars 0, 3,
  // 4, 6 and 9; a city needs at least a dozen.
  constexpr size_t kMinCars = 12;
  // The minimum is given as 0 so that a short list reaches the check below, whose message states
  // both the needed and the found count.
  const json* list = r.Array(doc, "cars", "", 0, kMaxCars);
  if (!list) return;
  if (list->size() < kMinCars) {
    r.Fail("cars", fmt::format("expected at least {} cars, found {}", kMinCars, list->size()));
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::Index("cars", i);
    CarData c = ReadCar(r, (*list)[i], path);
    // The third car must say index 2. This keeps cars[i].index == i, which lets an index be used
    // as a position in the list.
    if (r.ok() && c.index != static_cast<int>(i))
      r.Fail(Reader::Join(path, "index"), fmt::format("expected {}: cars are listed by their index", i));
    // Stored even after a failure, which does no harm because ParseCityData then drops the whole
    // CityData.
    d.cars.push_back(std::move(c));
  }
}

// After the cars: every car must have a discount for each figure, since a
// buyer's discount slot is drawn from as many slots as there are figures.
void ReadBuyers(Reader& r, const json& doc, CityData& d) {
  const json* buyers = r.Field(doc, "buyers", "");
  if (!buyers) return;
  const std::string p = "buyers";
  BuyersData& out = d.buyers;
  out.speed = r.Number(*buyers, "speed", p, 0, 100);
  // The range read above lets 0 through, and a figure with speed 0 would never move. The negated
  // form would refuse a NaN too.
  if (r.ok() && !(out.speed > 0.f)) r.Fail(Reader::Join(p, "speed"), "must be above 0");
  out.camTarget = r.PoseField(*buyers, "camTarget", p);
  const json* figures = r.Array(*buyers, "figures", p, 1, kMaxPoints);
  if (!figures) return;
  for (size_t i = 0; i < figures->size(); ++i) {
    const std::string path = Reader::Index(Reader::Join(p, "figures"), i);
    BuyerFigureData f;
    f.buyerOnPoint = r.PoseField((*figures)[i], "buyerOnPoint", path);
    f.waypoints = r.Poses((*figures)[i], "waypoints", path, 1, kMaxPoints);
    f.backward_Waypoints = r.Poses((*figures)[i], "backward_Waypoints", path, 1, kMaxPoints);
    f.color = r.Colour((*figures)[i], "color", path);
    out.figures.push_back(std::move(f));
  }
  for (const CarData& c : d.cars) {
    // Asked for every car: it skips the comparison if the figures were not read properly, and ends
    // the loop after the first car that is short.
    if (!r.ok()) return;
    // More discounts than figures are fine: with three figures, two discounts fail while three or
    // four pass. The cast of the index below cannot meet a negative number, since ReadCars has
    // tied it to the car's position.
    if (c.buyer_CarPrice.size() < out.figures.size())
      r.Fail(Reader::Join(Reader::Index("cars", static_cast<size_t>(c.index)), "buyer_CarPrice"),
             fmt::format("expected a discount for each of the {} buyer figures, found {}", out.figures.size(),
                         c.buyer_CarPrice.size()));
  }
}

void ReadPoints(Reader& r, const json& doc, CityData& d) {
  const json* points = r.Field(doc, "points", "");
  if (!points) return;
  const std::string p = "points";
  d.ofc_SpawnPoint = r.PoseField(*points, "ofc_SpawnPoint", p);
  d.tut_OfcSpawnPoint = r.PoseField(*points, "tut_OfcSpawnPoint", p);
  d.neigbourHood_SpawnPoint = r.PoseField(*points, "neigbourHood_SpawnPoint", p);
  d.junkyard_Point = r.PoseField(*points, "junkyard_Point", p);
  d.tut_NearCarSpawnPoint = r.PoseField(*points, "tut_NearCarSpawnPoint", p);
  d.tut_BuyAnotherCarPoint = r.PoseField(*points, "tut_BuyAnotherCarPoint", p);
  d.tut_WashStationCarPoint = r.PoseField(*points, "tut_WashStationCarPoint", p);
  d.tut_CarWashPoint = r.PoseField(*points, "tut_CarWashPoint", p);
  d.tut_RefillCarPoint = r.PoseField(*points, "tut_RefillCarPoint", p);
  d.towTruckStart = r.PoseField(*points, "towTruckStart", p);
}

void ReadDealership(Reader& r, const json& doc, CityData& d) {
  d.officeSignText = r.String(doc, "officeSignText", "");
  d.computer = r.PoseField(doc, "computer", "");
  d.officeSign = r.PoseField(doc, "officeSign", "");
  // A missing section skips only its own block. The reads after it still run, and the failure
  // stays in the reader.
  if (const json* slots = r.Field(doc, "dealershipParkingSlots", "")) {
    const std::string p = "dealershipParkingSlots";
    // The minimum of 2 matches the two slots that are open from the start.
    d.openParkingSlots = r.Poses(*slots, "open", p, 2, kMaxPoints);
    // Entry 5 of the locked slots is the reward slot.
    d.lockedParkingSlots = r.Poses(*slots, "locked", p, 6, kMaxPoints);
  }
  d.xpLvlMaxNo = r.Ints(doc, "xpLvlMaxNo", "", 2, kMaxLevels, 1, 1000000);
  for (size_t i = 0; i < d.xpLvlMaxNo.size(); ++i)
    if (d.xpLvlMaxNo[i] <= 0) r.Fail(Reader::Index("xpLvlMaxNo", i), "a threshold must be above 0");
}

void ReadServices(Reader& r, const json& doc, CityData& d) {
  if (const json* wash = r.Field(doc, "carWash", "")) {
    d.carWashEntrance = r.PoseField(*wash, "entrance", "carWash");
    d.carWashBay = r.PoseField(*wash, "bay", "carWash");
  }
  if (const json* garage = r.Field(doc, "garageEntrance", "")) {
    d.garageEntrance = r.PoseField(*garage, "entrance", "garageEntrance");
    d.garageReturnPoint = r.PoseField(*garage, "returnPoint", "garageEntrance");
  }
  if (const json* stations = r.Array(doc, "gasStations", "", 2, kMaxPoints)) {
    for (size_t i = 0; i < stations->size(); ++i) {
      const std::string path = Reader::Index("gasStations", i);
      GasStation g;
      g.name = r.String((*stations)[i], "name", path);
      g.pos = r.Vec3((*stations)[i], "pos", path);
      g.pumps = r.Poses((*stations)[i], "pumps", path, 1, kMaxPoints);
      d.gasStations.push_back(std::move(g));
    }
  }
  if (const json* stops = r.Array(doc, "busStops", "", 2, kMaxPoints)) {
    for (size_t i = 0; i < stops->size(); ++i) {
      const std::string path = Reader::Index("busStops", i);
      BusStop b;
      b.name = r.String((*stops)[i], "name", path);
      b.pose = r.PoseField((*stops)[i], "pose", path);
      d.busStops.push_back(std::move(b));
    }
  }
  // This list stands at the top level of the document, not under "points" with the single spawn
  // points.
  d.market_SpawnPoint = r.Poses(doc, "market_SpawnPoint", "", 1, kMaxPoints);
}

void ReadChallenges(Reader& r, const json& doc, CityData& d) {
  d.raceStartPoints = r.Poses(doc, "raceStartPoints", "", 2, kMaxPoints);
  // Poses was allowed up to kMaxPoints entries, so the exact count is enforced here: three start
  // points pass the read and fail on this line.
  if (r.ok() && d.raceStartPoints.size() != 2) r.Fail("raceStartPoints", "expected exactly 2 start points");
  d.stuntPoint = r.PoseField(doc, "stuntPoint", "");
  d.parkingChallengePoint = r.PoseField(doc, "parkingChallengePoint", "");
  if (const json* levels = r.Array(doc, "parkingLevels", "", 1, kMaxLevels)) {
    for (size_t i = 0; i < levels->size(); ++i) {
      const std::string path = Reader::Index("parkingLevels", i);
      ParkingLevel l;
      l.start = r.PoseField((*levels)[i], "start", path);
      l.bay = r.PoseField((*levels)[i], "bay", path);
      l.parkingLvlsTimer = r.Int((*levels)[i], "parkingLvlsTimer", path, 1, 3600);
      if (r.ok() && l.parkingLvlsTimer <= 0) r.Fail(Reader::Join(path, "parkingLvlsTimer"), "must be above 0");
      // A course may have no cones or barriers, but must then say so with an empty list.
      if (const json* cones = r.Array((*levels)[i], "cones", path, 0, kMaxObstacles)) {
        const std::string p = Reader::Join(path, "cones");
        // Stops at the first bad entry, so l.cones may be cut short. That level never gets out, as
        // the whole load fails.
        for (size_t k = 0; k < cones->size() && r.ok(); ++k) {
          l.cones.push_back(r.Vec2At((*cones)[k], Reader::Index(p, k)));
        }
      }
      if (const json* walls = r.Array((*levels)[i], "barriers", path, 0, kMaxObstacles)) {
        const std::string p = Reader::Join(path, "barriers");
        for (size_t k = 0; k < walls->size() && r.ok(); ++k) {
          const std::string at = Reader::Index(p, k);
          ParkingBarrier w;
          // A barrier is an object with named fields, unlike a cone, which is a bare [x, z] pair.
          // Hence Vec2 here and Vec2At above.
          w.pos = r.Vec2((*walls)[k], "pos", at);
          w.yaw = r.Number((*walls)[k], "yaw", at, -720, 720);
          w.length = r.Number((*walls)[k], "length", at, 0.5, 100);
          l.barriers.push_back(w);
        }
      }
      d.parkingLevels.push_back(l);
    }
  }
  // A race scene is drawn from three.
  if (const json* names = r.Array(doc, "selecetdRaceSceneNames", "", 3, kMaxPoints)) {
    for (size_t i = 0; i < names->size() && r.ok(); ++i)
      d.selecetdRaceSceneNames.push_back(r.StringAt((*names)[i], Reader::Index("selecetdRaceSceneNames", i)));
  }
}

void ReadLayout(Reader& r, const json& doc, CityData& d) {
  // Fetched with Field and not Array because ReadRects does the array and length checks itself.
  if (const json* roads = r.Field(doc, "roads", "")) d.roads = ReadRects(r, *roads, "roads");
  if (const json* rings = r.Array(doc, "ringRoads", "", 2, 2)) {
    if (rings->size() != 2) r.Fail("ringRoads", "expected exactly 2 ring roads");
    for (size_t i = 0; i < rings->size() && r.ok(); ++i)
      d.ringRoads.push_back(ReadRects(r, (*rings)[i], Reader::Index("ringRoads", i)));
  }
  if (const json* list = r.Array(doc, "buildings", "", 1, kMaxPlaces)) {
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string path = Reader::Index("buildings", i);
      Building b;
      b.name = r.String((*list)[i], "name", path);
      b.district = r.String((*list)[i], "district", path);
      b.center = r.Vec3((*list)[i], "center", path);
      b.size = r.Vec3((*list)[i], "size", path);
      b.color = r.Colour((*list)[i], "color", path);
      d.buildings.push_back(std::move(b));
    }
  }
}

}  // namespace

std::optional<CityData> ParseCityData(std::string_view text, std::string_view source, std::string& error) {
  Reader r(source);
  json doc;
  // Returns before any section runs, since without a parsed document there is nothing to look
  // fields up in.
  if (!r.Parse(text, doc)) {
    error = r.error();
    return std::nullopt;
  }
  CityData d;
  ReadPoints(r, doc, d);
  ReadDealership(r, doc, d);
  ReadServices(r, doc, d);
  ReadChallenges(r, doc, d);
  ReadLayout(r, doc, d);
  ReadCars(r, doc, d);
  ReadBuyers(r, doc, d);
  // The one place where failure is decided for all sections. A partly filled CityData is discarded
  // here, and `error` is left untouched on success.
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return d;
}

// An unreadable file and a bad document look alike to the caller: nullopt with `error` set. The
// text lives only until the return, which is fine because CityData owns its strings.
std::optional<CityData> LoadCityDataFile(const std::string& path, std::string& error) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    error = fmt::format("{}: cannot be read", path);
    return std::nullopt;
  }
  return ParseCityData(*text, path, error);
}

}  // namespace scenes::city
