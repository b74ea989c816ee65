#pragma once
// Every key the game keeps in the preference store, and every key it builds at
// run time. Game code never spells a key inline: it names a constant or calls
// a builder from here, so one typo cannot split a value into two keys.
//
// Spellings are part of the saved data: stores written by earlier versions must
// keep reading, so "TorqeInCarNo", "CamberInCaNo", "SceneNameToload",
// "OwendCarAdWatched", "RATE_US_PANAL_PREFS" and the rest stay exactly as they
// are. Keys are case-sensitive.
//
// Conventions of the values:
//  - absent reads as 0, 0.0 or "" unless a default below says otherwise;
//  - int flags are set when they read 1 (anything else means not set);
//  - a few flags are strings compared against exactly the spellings below
//    (kTrue/kFalse, kOn/kOff, kDone, kFeedbackSaved);
//  - money is whole numbers: "TotalCoins" is the city cash, "Currency" the
//    challenge modes' money; they are never converted into one another.
//
// Builders join literal pieces with numbers printed in decimal without leading
// zeros (so car 1 and car 10 can never share a key: Car1Car_Mine1 versus
// Car10Car_Mine10). Letters used below: c a city car's index in the city's car
// list (0-based), p a paint, w a wheel, r a rim paint, s a spoiler, u an
// upgrade level, m a mission/track/stunt level number, v a challenge vehicle.
#include <string>
#include <string_view>

#include "engine/store/store.h"

namespace keys {

// ---------------------------------------------------------------------------
// Spellings of the string flags and enumerated string values.

inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";
inline constexpr std::string_view kOn = "ON";
inline constexpr std::string_view kOff = "OFF";
inline constexpr std::string_view kDone = "Done";
inline constexpr std::string_view kFeedbackSaved = "Feedback_Saved";

// "Graphic": engine quality levels 1, 2, 3.
namespace graphic {
inline constexpr std::string_view Low = "Low";
inline constexpr std::string_view Medium = "Medium";
inline constexpr std::string_view High = "High";
}  // namespace graphic

// "Controls": the driving controls.
namespace controls {
inline constexpr std::string_view Arrow = "Arrow";
inline constexpr std::string_view Steering = "Steering";
inline constexpr std::string_view Tilt = "Tilt";
}  // namespace controls

// "MissionStatus" for the results screen.
namespace mission_status {
inline constexpr std::string_view Completed = "Completed";
inline constexpr std::string_view Fail = "Fail";
}  // namespace mission_status

// "SceneFromOver": where the results screen returns to.
namespace scene_from_over {
inline constexpr std::string_view Garage = "Garage";
inline constexpr std::string_view Mode = "Mode";
}  // namespace scene_from_over

// "RaceType" handed to the racing kit.
namespace race_type {
inline constexpr std::string_view Circuit = "Circuit";
inline constexpr std::string_view LapKnockout = "LapKnockout";
inline constexpr std::string_view Drift = "Drift";
inline constexpr std::string_view Checkpoints = "Checkpoints";
inline constexpr std::string_view SpeedTrap = "SpeedTrap";
inline constexpr std::string_view TimeTrial = "TimeTrial";
inline constexpr std::string_view Elimination = "Elimination";
}  // namespace race_type

// "AiDifficulty": "Medium"/"Hard" from the city; the mission list passes the
// racing kit's own names, "Meduim" included.
namespace ai_difficulty {
inline constexpr std::string_view Custom = "Custom";
inline constexpr std::string_view Easy = "Easy";
inline constexpr std::string_view Medium = "Medium";
inline constexpr std::string_view Meduim = "Meduim";
inline constexpr std::string_view Hard = "Hard";
}  // namespace ai_difficulty

// ---------------------------------------------------------------------------
// Wallet and experience.

inline constexpr std::string_view TotalCoins = "TotalCoins";          // int: city cash
inline constexpr std::string_view FirstTimeCoins = "FirstTimeCoins";  // int flag: starting cash granted
inline constexpr std::string_view Currency = "Currency";              // int: challenge-mode money
inline constexpr std::string_view TotalCash = "TotalCash";            // int: read by one display, never written
inline constexpr std::string_view CurrentXpLvl = "CurrentXpLvl";      // int: 0-based experience level
inline constexpr std::string_view XPLevelCounter = "XPLevelCounter";  // int: points within the level
inline constexpr std::string_view XPLevelMax = "XPLevelMax";          // int: threshold of the current level
inline constexpr std::string_view CurrentXpBar = "CurrentXpBar";      // float: bar fill 0..1

// ---------------------------------------------------------------------------
// Office and player profile.

inline constexpr std::string_view OfficeName = "OfficeName";  // string
inline constexpr std::string_view Tut_OfcName = "Tut_OfcName";  // int flag, never read
inline constexpr std::string_view PlayerName = "PlayerName";  // string
inline constexpr std::string_view Country = "Country";        // int
inline constexpr std::string_view ProfilePic = "ProfilePic";  // int
inline constexpr std::string_view ProfileSubmitted = "ProfileSubmitted";  // int flag

// ---------------------------------------------------------------------------
// City cars: ownership, sale, fuel, parking, hand-over to the garage and races.

inline constexpr std::string_view CarProfitValue = "CarProfitValue";  // int: profit of the last listing
inline constexpr std::string_view GarageCar = "GarageCar";            // int: car index taken to the garage
inline constexpr std::string_view ComesFromGarage = "ComesFromGarage";  // int flag
inline constexpr std::string_view posX = "posX";  // float: garage return point
inline constexpr std::string_view posY = "posY";
inline constexpr std::string_view posZ = "posZ";
inline constexpr std::string_view rotX = "rotX";  // float: Euler degrees of that point
inline constexpr std::string_view rotY = "rotY";
inline constexpr std::string_view rotZ = "rotZ";
inline constexpr std::string_view PlayerRaceCar = "PlayerRaceCar";  // int: car driven into a race start
inline constexpr std::string_view StuntCar = "StuntCar";            // int: car used for stunt levels

// What a reader of "Car" + c + "ROTW" passes as its default, so that a car
// that never stood in a slot reads the identity rotation.
inline constexpr float kRotWDefault = 1.0f;

namespace detail {
inline void Append(std::string& out, std::string_view piece) { out += piece; }
inline void Append(std::string& out, const char* piece) { out += piece; }
inline void Append(std::string& out, const std::string& piece) { out += piece; }
inline void Append(std::string& out, int number) { out += std::to_string(number); }
inline size_t Size(std::string_view piece) { return piece.size(); }
inline size_t Size(const char* piece) { return std::string_view(piece).size(); }
inline size_t Size(const std::string& piece) { return piece.size(); }
inline size_t Size(int number) {
  size_t digits = number < 0 ? 2 : 1;
  for (unsigned u = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number); u >= 10; u /= 10)
    ++digits;
  return digits;
}
// Sized up front: a key of up to 15 characters ("Car3Car_Fuel3") stays in
// the string itself, so building one allocates nothing.
template <class... Pieces>
std::string Join(const Pieces&... pieces) {
  std::string out;
  out.reserve((Size(pieces) + ...));
  (Append(out, pieces), ...);
  return out;
}
}  // namespace detail

// "Car" + c + "Car_Mine" + c — int flag: the player owns car c.
inline std::string CarMine(int c) { return detail::Join("Car", c, "Car_Mine", c); }
// "Car" + c + "CarOnSale" + c — string kTrue while listed, kFalse once
// withdrawn or sold; absent when never listed.
inline std::string CarOnSale(int c) { return detail::Join("Car", c, "CarOnSale", c); }
// "Car" + c + "SaleValue" + c — int: the asking price set when listing.
inline std::string CarSaleValue(int c) { return detail::Join("Car", c, "SaleValue", c); }
// "Car" + c + "CarSellPrice" + c — int: the buyer's offer (plus washes and
// shop purchases made for the car).
inline std::string CarSellPrice(int c) { return detail::Join("Car", c, "CarSellPrice", c); }
// "Car" + c + "Car_Fuel" + c — float: fuel left, 0 to 100.
inline std::string CarFuel(int c) { return detail::Join("Car", c, "Car_Fuel", c); }
// "Car" + c + "FuelSet" + c — int flag: the tank was filled the first time.
inline std::string CarFuelSet(int c) { return detail::Join("Car", c, "FuelSet", c); }
// "Car" + c + "IsParked" — string kTrue while the car stands in a dealership
// slot, kFalse once it left the slot or was sold.
inline std::string CarIsParked(int c) { return detail::Join("Car", c, "IsParked"); }
// "Car" + c + "POSX" / "POSY" / "POSZ" — float: the slot the car was left in.
inline std::string CarPOSX(int c) { return detail::Join("Car", c, "POSX"); }
inline std::string CarPOSY(int c) { return detail::Join("Car", c, "POSY"); }
inline std::string CarPOSZ(int c) { return detail::Join("Car", c, "POSZ"); }
// "Car" + c + "ROTX" / "ROTY" / "ROTZ" / "ROTW" — float: that slot's
// orientation as a quaternion; read "ROTW" with kRotWDefault.
inline std::string CarROTX(int c) { return detail::Join("Car", c, "ROTX"); }
inline std::string CarROTY(int c) { return detail::Join("Car", c, "ROTY"); }
inline std::string CarROTZ(int c) { return detail::Join("Car", c, "ROTZ"); }
inline std::string CarROTW(int c) { return detail::Join("Car", c, "ROTW"); }

// ---------------------------------------------------------------------------
// Customization of city cars (upgrade, paint, wheel and spoiler shops; the
// camber and suspension class of the garage).

inline constexpr std::string_view GetCar = "GetCar";  // int: car of the last opened shop, never read
// Read by the upgrade panel when it opens; nothing writes them.
inline constexpr std::string_view Speed = "Speed";
inline constexpr std::string_view Handling = "Handling";
inline constexpr std::string_view Brake = "Brake";
inline constexpr std::string_view DefaultWheel = "DefaultWheel";  // int flag, cleared at every quit

// "Speed" + u + "GetCar" + c — int flag: the step from level u was bought for car c.
inline std::string SpeedGetCar(int u, int c) { return detail::Join("Speed", u, "GetCar", c); }
// "Handling" + u + "GetCar" + c
inline std::string HandlingGetCar(int u, int c) { return detail::Join("Handling", u, "GetCar", c); }
// "Brake" + u + "GetCar" + c
inline std::string BrakeGetCar(int u, int c) { return detail::Join("Brake", u, "GetCar", c); }
// "Color" + p + "GetCar" + c — int flag: paint p owned for car c.
inline std::string ColorGetCar(int p, int c) { return detail::Join("Color", p, "GetCar", c); }
// "Wheel" + w + "GetCar" + c — int flag: wheel w owned for car c.
inline std::string WheelGetCar(int w, int c) { return detail::Join("Wheel", w, "GetCar", c); }
// "Spoiler" + s + "GetCar" + c — int flag: spoiler s owned for car c.
inline std::string SpoilerGetCar(int s, int c) { return detail::Join("Spoiler", s, "GetCar", c); }
// "Car" + c + "Customization" + c — int flag: the camber and suspension
// class was bought for car c.
inline std::string CarCustomization(int c) { return detail::Join("Car", c, "Customization", c); }

// A city car's camber and suspension settings, saved under its scene-object
// name once its class was bought: name + "_FrontCamber" and the rest (float).
inline std::string FrontCamber(std::string_view carName) { return detail::Join(carName, "_FrontCamber"); }
inline std::string RearCamber(std::string_view carName) { return detail::Join(carName, "_RearCamber"); }
inline std::string FrontSuspensionsDistance(std::string_view carName) {
  return detail::Join(carName, "_FrontSuspensionsDistance");
}
inline std::string RearSuspensionsDistance(std::string_view carName) {
  return detail::Join(carName, "_RearSuspensionsDistance");
}
inline std::string FrontSuspensionsSpring(std::string_view carName) {
  return detail::Join(carName, "_FrontSuspensionsSpring");
}
inline std::string RearSuspensionsSpring(std::string_view carName) {
  return detail::Join(carName, "_RearSuspensionsSpring");
}
inline std::string FrontSuspensionsDamper(std::string_view carName) {
  return detail::Join(carName, "_FrontSuspensionsDamper");
}
inline std::string RearSuspensionsDamper(std::string_view carName) {
  return detail::Join(carName, "_RearSuspensionsDamper");
}

// A car's customization loadout is stored as JSON text under the loadout's own
// name (the car's scene-object name); name + "Purchased" holds kTrue. Both are
// tested with HasKey.
inline std::string Loadout(std::string_view loadoutName) { return std::string(loadoutName); }
inline std::string LoadoutPurchased(std::string_view loadoutName) { return detail::Join(loadoutName, "Purchased"); }

// ---------------------------------------------------------------------------
// Stored tuning of challenge vehicles (c is the vehicle's car index here).

// "BodyColor" + p + "InCarNo" + c — int flag: paint p owned for vehicle c.
inline std::string BodyColorOwned(int p, int c) { return detail::Join("BodyColor", p, "InCarNo", c); }
// "BodyColorInCarNo" + c — int: paint applied to vehicle c.
inline std::string BodyColorInCarNo(int c) { return detail::Join("BodyColorInCarNo", c); }
// "Wheel" + w + "InCar" + c — int flag: wheel w owned for vehicle c.
inline std::string WheelOwnedInCar(int w, int c) { return detail::Join("Wheel", w, "InCar", c); }
// "WheelInCar" + c — int: wheel applied to vehicle c.
inline std::string WheelInCar(int c) { return detail::Join("WheelInCar", c); }
// "LastSelectedIndexOfWheelInCarNo" + c — int: last wheel chosen in the garage.
inline std::string LastSelectedIndexOfWheelInCarNo(int c) { return detail::Join("LastSelectedIndexOfWheelInCarNo", c); }
// "RimColorIn" + c + "InWheelNo" + w — int: rim paint applied to wheel model w.
inline std::string RimColorIn(int c, int w) { return detail::Join("RimColorIn", c, "InWheelNo", w); }
// "RimColor" + r + "InCarNo" + c + "InWheelNo" + w — int flag: rim paint r
// owned for wheel model w of vehicle c.
inline std::string RimColorOwned(int r, int c, int w) {
  return detail::Join("RimColor", r, "InCarNo", c, "InWheelNo", w);
}
// "FirstTimeIn" + c + "InWheelNo" + w — int flag: that wheel's rim paint was
// initialised.
inline std::string FirstTimeInWheelNo(int c, int w) { return detail::Join("FirstTimeIn", c, "InWheelNo", w); }
// "CamberOwned" + c, "SuspensionOwned" + c — int flags.
inline std::string CamberOwned(int c) { return detail::Join("CamberOwned", c); }
inline std::string SuspensionOwned(int c) { return detail::Join("SuspensionOwned", c); }
// "CamberInCaNo" + c, "SuspensionInCaNo" + c — float: applied values.
inline std::string CamberInCaNo(int c) { return detail::Join("CamberInCaNo", c); }
inline std::string SuspensionInCaNo(int c) { return detail::Join("SuspensionInCaNo", c); }
// "TorqeInCarNo" + c, "MaxSpeedInCarNo" + c, "BrakesInCarNo" + c — float:
// upgraded values; 0.0 means the vehicle keeps its built-in ones.
inline std::string TorqeInCarNo(int c) { return detail::Join("TorqeInCarNo", c); }
inline std::string MaxSpeedInCarNo(int c) { return detail::Join("MaxSpeedInCarNo", c); }
inline std::string BrakesInCarNo(int c) { return detail::Join("BrakesInCarNo", c); }
// "MaxBoostInCarNo" + c, "MultiplayerValueInCarNo" + c — float: nitro
// capacity and multiplier.
inline std::string MaxBoostInCarNo(int c) { return detail::Join("MaxBoostInCarNo", c); }
inline std::string MultiplayerValueInCarNo(int c) { return detail::Join("MultiplayerValueInCarNo", c); }

// ---------------------------------------------------------------------------
// Guided tutorial: int flags, set once the step is done. The city resumes at
// the first of these not set, in this order, skipping Tut_TowTruck.

inline constexpr std::string_view Tut_Controls = "Tut_Controls";
inline constexpr std::string_view Tut_GoToBusStop = "Tut_GoToBusStop";
inline constexpr std::string_view Tut_PurchaseCar = "Tut_PurchaseCar";
inline constexpr std::string_view Tut_CarWash = "Tut_CarWash";
inline constexpr std::string_view Tut_Customize = "Tut_Customize";
inline constexpr std::string_view Tut_GetLicense = "Tut_GetLicense";
inline constexpr std::string_view Tut_Racing = "Tut_Racing";
inline constexpr std::string_view Tut_SellCar = "Tut_SellCar";
inline constexpr std::string_view Tut_PurchaseAnotherCar = "Tut_PurchaseAnotherCar";
inline constexpr std::string_view Tut_Map = "Tut_Map";
inline constexpr std::string_view Tut_TowTruck = "Tut_TowTruck";
inline constexpr std::string_view Tut_Stunt = "Tut_Stunt";
inline constexpr std::string_view Tutorial = "Tutorial";            // the whole tutorial is done
inline constexpr std::string_view Tut_GasRefill = "Tut_GasRefill";  // read only, never written
inline constexpr std::string_view FirstTutorial = "FirstTutorial";  // written only, never read
inline constexpr std::string_view Tut_Shop = "Tut_Shop";            // main menu points at its shop
inline constexpr std::string_view ZoomIn = "ZoomIn";                // map lesson: pinch zoom allowed
inline constexpr std::string_view ZoomOut = "ZoomOut";

// ---------------------------------------------------------------------------
// Settings.

inline constexpr std::string_view Sound = "Sound";          // string kOn / kOff
inline constexpr std::string_view Music = "Music";          // string kOn / kOff
inline constexpr std::string_view Graphic = "Graphic";      // string, see keys::graphic
inline constexpr std::string_view StartGraphic = "StartGraphic";  // int flag
inline constexpr std::string_view Controls = "Controls";    // string, see keys::controls
inline constexpr std::string_view SteerControl = "SteerControl";  // int: 0 touch, 1 tilt, 2 wheel
inline constexpr std::string_view AUTO_MODE = "AUTO_MODE";  // int, absent means on: use AutoModeOn
inline constexpr std::string_view ControlPosition = "ControlPosition";  // int: 0 left, 1 right
inline constexpr std::string_view ControlStatus = "ControlStatus";      // int, read only
inline constexpr std::string_view GraphicStatus = "GraphicStatus";      // int, read only
inline constexpr std::string_view BgMusic = "BgMusic";      // int flag
inline constexpr std::string_view BtnClick = "BtnClick";    // int flag
inline constexpr std::string_view SetShadow = "SetShadow";  // int flag
inline constexpr std::string_view NewInstalled = "NewInstalled";  // int flag
inline constexpr std::string_view Video = "Video";                // int flag: intro video seen
inline constexpr std::string_view ConsentDone = "ConsentDone";    // int flag

// Automatic drive: on while "AUTO_MODE" is absent (a fresh install) or 1.
inline bool AutoModeOn(const engine::Store& store) {
  return !store.HasKey(AUTO_MODE) || store.GetInt(AUTO_MODE) == 1;
}

// ---------------------------------------------------------------------------
// Challenges started from the city, challenge modes, scene hand-over.

inline constexpr std::string_view ParkingLevels = "ParkingLevels";                // int, 1-based
inline constexpr std::string_view UnlockedParkingLevel = "UnlockedParkingLevel";  // int
inline constexpr std::string_view StuntsLevel = "StuntsLevel";                    // int, 1-based
inline constexpr std::string_view UnlockedStuntLevel = "UnlockedStuntLevel";      // int
inline constexpr std::string_view RaceTrack1 = "RaceTrack1";  // int flag
inline constexpr std::string_view RaceTrack2 = "RaceTrack2";  // int flag
inline constexpr std::string_view RaceExit = "RaceExit";      // int, never read
inline constexpr std::string_view Stunt = "Stunt";            // int flag, never read
inline constexpr std::string_view EndlessMode = "EndlessMode";  // int flag
inline constexpr std::string_view RaceType = "RaceType";        // string, see keys::race_type
inline constexpr std::string_view Opponents = "Opponents";      // int
inline constexpr std::string_view Laps = "Laps";                // int
inline constexpr std::string_view AiDifficulty = "AiDifficulty";  // string, see keys::ai_difficulty
inline constexpr std::string_view PlayerVehicle = "PlayerVehicle";  // string: scene-object name
inline constexpr std::string_view ModeSelect = "ModeSelect";  // int: 0 races, 1 stunts, 2 hurdles, 3 endless
inline constexpr std::string_view SelectedScene = "SelectedScene";  // int
inline constexpr std::string_view TrackIndex = "TrackIndex";        // int
inline constexpr std::string_view SceneNameToload = "SceneNameToload";  // string
inline constexpr std::string_view TrackIndexStunts = "TrackIndexStunts";    // int
inline constexpr std::string_view TrackIndexHurdles = "TrackIndexHurdles";  // int
inline constexpr std::string_view HurdlesLevel = "HurdlesLevel";            // int
inline constexpr std::string_view TempTrackIndex = "TempTrackIndex";        // int
inline constexpr std::string_view Unlocked = "Unlocked";                // int: mission levels unlocked
inline constexpr std::string_view StuntUnlocked = "StuntUnlocked";      // int
inline constexpr std::string_view HurdlesUnlocked = "HurdlesUnlocked";  // int
inline constexpr std::string_view MissionStatus = "MissionStatus";      // string, see keys::mission_status
inline constexpr std::string_view MissionStars = "MissionStars";        // int
inline constexpr std::string_view MissionEarning = "MissionEarning";    // int
inline constexpr std::string_view MissionCalculationSpeed = "MissionCalculationSpeed";  // int
inline constexpr std::string_view CurrentTime = "CurrentTime";          // float
inline constexpr std::string_view LastStoredEar = "LastStoredEar";      // int
inline constexpr std::string_view NewEarnComplete = "NewEarnComplete";  // int, never read
inline constexpr std::string_view UserWatchAd = "UserWatchAd";                  // int
inline constexpr std::string_view UserWatchAdForCar = "UserWatchAdForCar";      // int
inline constexpr std::string_view OwendCarAdWatched = "OwendCarAdWatched";      // int
inline constexpr std::string_view AdWatched = "AdWatched";                      // int
inline constexpr std::string_view ThirdVisit = "3rdVisit";                      // int flag
inline constexpr std::string_view AdCounter = "AdCounter";                      // int, never read
inline constexpr std::string_view TripleRewardGameOver = "TripleRewardGameOver";  // int, never read
inline constexpr std::string_view SceneFromOver = "SceneFromOver";  // string, see keys::scene_from_over
inline constexpr std::string_view ComingFromMode = "ComingFromMode";  // int flag
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  // int, 1-based
inline constexpr std::string_view LastPlayerVehicle = "LastPlayerVehicle";  // string, never written
inline constexpr std::string_view LastStoredVehicle = "LastStoredVehicle";  // int, never written

// "MISSION " + m + "Unlocked" — int flag: race mission m unlocked.
inline std::string MissionUnlocked(int m) { return detail::Join("MISSION ", m, "Unlocked"); }
// "MISSIONSS " + m + "StuntUnlocked" — int flag, never read.
inline std::string MissionStuntUnlocked(int m) { return detail::Join("MISSIONSS ", m, "StuntUnlocked"); }
// "MISSIONSS " + m + "HurdlesUnlocked" — int flag, never read.
inline std::string MissionHurdlesUnlocked(int m) { return detail::Join("MISSIONSS ", m, "HurdlesUnlocked"); }
// "StarsInMission" + m — int: stars of race mission m, written once.
inline std::string StarsInMission(int m) { return detail::Join("StarsInMission", m); }
// "StarsInMissionStunt" + m, "StarsInMissionHurdles" + m — int, never written.
inline std::string StarsInMissionStunt(int m) { return detail::Join("StarsInMissionStunt", m); }
inline std::string StarsInMissionHurdles(int m) { return detail::Join("StarsInMissionHurdles", m); }
// "Car" + v — int flag: challenge vehicle v owned ("Car0" is set whenever the
// showroom opens). Not to be confused with the city car keys above.
inline std::string ChallengeVehicleOwned(int v) { return detail::Join("Car", v); }

// ---------------------------------------------------------------------------
// Rewards and unlocks.

inline constexpr std::string_view CarWashUnlocked = "CarWashUnlocked";          // int flag
inline constexpr std::string_view GarageUnlocked = "GarageUnlocked";            // int flag
inline constexpr std::string_view ParkingSlotUnlocked = "ParkingSlotUnlocked";  // int flag: reward slot
inline constexpr std::string_view UnlockedCar1 = "UnlockedCar1";                // int flag
inline constexpr std::string_view UnlockedCar2 = "UnlockedCar2";                // int flag
// string kDone once that social page was opened from the game.
inline constexpr std::string_view FollowYoutube = "FollowYoutube";
inline constexpr std::string_view FollowFaceBook = "FollowFaceBook";
inline constexpr std::string_view FollowInstagram = "FollowInstagram";
inline constexpr std::string_view FollowTikTok = "FollowTikTok";
inline constexpr std::string_view FollowSnapchat = "FollowSnapchat";
inline constexpr std::string_view FollowLinkedIn = "FollowLinkedIn";

// ---------------------------------------------------------------------------
// Rating prompt: string kFeedbackSaved once the player submitted a rating.

inline constexpr std::string_view RATE_US_PANAL_PREFS = "RATE_US_PANAL_PREFS";

// ---------------------------------------------------------------------------
// Small readers shared by every feature.

// An int flag is set only when it reads exactly 1.
inline bool IsSet(const engine::Store& store, std::string_view key) { return store.GetInt(key) == 1; }
// A string flag holding exactly kTrue.
inline bool IsTrue(const engine::Store& store, std::string_view key) { return store.GetString(key) == kTrue; }
// The player already rated the game.
inline bool FeedbackSaved(const engine::Store& store) {
  return store.GetString(RATE_US_PANAL_PREFS) == kFeedbackSaved;
}

}  // namespace keys
