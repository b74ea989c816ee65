// A mutation fuzzer of every data file the game ships and of the remote
// configuration it is served: seeded mutations (numbers at and beyond their
// range, wrong types, missing and unknown entries, lists copied thousands of
// times, texts huge or hostile, cut and flipped bytes) and the scene that
// reads the file is built and played a little. The game never crashes or
// hangs; a scene that refuses its data names the file; nonsense served
// remotely never stops the game on its way to the main menu.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using reliability::Draws;

// Binary mode keeps the bytes as they are, since they are later written back to restore a file. A
// file that cannot be opened gives an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every node of the document, by pointer.
void Nodes(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
  // The node goes in before its children, so the list is never empty and the root comes first. For
  // {"a":[1,2]} it holds the root, /a, /a/0 and /a/1.
  out.push_back(at);
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) Nodes(it.value(), at / it.key(), out);
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) Nodes(j[i], at / i, out);
}

// The values strain different conversions: 4294975096 is 2^32 + 7800 and would wrap to 7800 in 32
// bits, 1e39 is beyond a float's range, 3.5 is no whole number, and 18446744073709551615 fits only
// an unsigned 64-bit integer.
json Extreme(Draws& d) {
  static const std::vector<json> kValues = {json(4294975096ull), json(-4294975096ll), json(1e39),  json(-1e39),
                                            json(0),              json(-1),             json(1e-45), json(2147483647),
                                            json(-2147483648ll),  json(3.5),            json(1e300), json(18446744073709551615ull)};
  return kValues[d.Below(kValues.size())];
}

// Drawn without regard to the node's present type, so a string may be given another string; the
// empty array and object also stand in for data with nothing in it.
json WrongType(Draws& d) {
  static const std::vector<json> kValues = {json("text"), json(true), json(nullptr), json::array(), json::object(), json("")};
  return kValues[d.Below(kValues.size())];
}

json HostileText(Draws& d) {
  static const std::vector<std::string> kTexts = {"", "../../../etc/passwd", "javascript:alert(1)", "http://", "file:///etc/shadow",
                                                  "'; DROP TABLE prefs; --", "%s%s%n", "車🚗", "\x7f\x01", "unityads,admob"};
  if (d.Chance(0.15)) return std::string(20000, 'x');
  return kTexts[d.Below(kTexts.size())];
}

// One mutation of `text`; `what` says which.
std::string Mutate(const std::string& text, Draws& d, std::string& what) {
  // These mutations work on the raw bytes, so the result may no longer be JSON. The ones further
  // down change the parsed document and always give well-formed JSON, which gets past the parser
  // and tests the code that reads the values.
  if (d.Chance(0.1)) {
    std::string bytes = text;
    switch (d.Below(3)) {
      case 0: what = "cut"; return bytes.substr(0, d.Below(bytes.size()));
      case 1:
        what = "flipped byte";
        // The mask runs from 1 to 255 and never is 0, so the xor always changes the byte.
        if (!bytes.empty()) bytes[d.Below(bytes.size())] ^= static_cast<char>(1 + d.Below(255));
        return bytes;
      // The added 1 lets the insertion fall at the very end as well. The byte 0xff never occurs in
      // valid UTF-8.
      default: what = "inserted bytes"; return bytes.insert(d.Below(bytes.size() + 1), std::string(1 + d.Below(8), '\xff'));
    }
  }
  json doc = json::parse(text);
  std::vector<json::json_pointer> nodes;
  Nodes(doc, json::json_pointer(), nodes);
  const json::json_pointer at = nodes[d.Below(nodes.size())];
  // A reference into `doc`, so assigning to it edits the document that is dumped at the end.
  json& node = doc[at];
  const std::string where = at.to_string();
  // The draw only proposes a mutation: where the node does not fit, control falls through to a
  // later branch. A 5 on a number is not hostile text, so the number is removed; a 7 on a number
  // reaches the last branch and becomes an extreme.
  const uint64_t op = d.Below(10);
  if (op < 3 && (node.is_number() || d.Chance(0.3))) {
    node = Extreme(d);
    what = where + " = " + node.dump().substr(0, 40);
  } else if (op < 5) {
    node = WrongType(d);
    what = where + " = " + node.dump();
  } else if (op < 6 && node.is_string()) {
    node = HostileText(d);
    what = where + " = hostile text";
  } else if (op < 7 && !at.empty()) {
    // The root has no parent, hence the guard above. Erasing destroys what `node` refers to, so
    // the description uses `where`, taken beforehand.
    json& parent = doc[at.parent_pointer()];
    if (parent.is_object()) parent.erase(at.back());
    else if (parent.is_array() && !parent.empty()) parent.erase(parent.begin() + static_cast<long>(std::stoul(at.back())));
    what = where + " removed";
  } else if (op < 8 && node.is_array() && !node.empty()) {
    // Either 20000 entries or 2 to 51, repeating the originals in turn: three entries grown to
    // five give 0, 1, 2, 0, 1. A long list can come out shorter.
    const size_t copies = d.Chance(0.2) ? 20000 : 2 + d.Below(50);
    json grown = json::array();
    for (size_t i = 0; i < copies; ++i) grown.push_back(node[i % node.size()]);
    node = std::move(grown);
    what = where + " copied to " + std::to_string(copies) + " entries";
  } else if (node.is_object()) {
    node["unknownEntry" + std::to_string(d.Below(100))] = Extreme(d);
    what = where + " with an unknown entry";
  } else {
    node = Extreme(d);
    what = where + " = " + node.dump().substr(0, 40);
  }
  return doc.dump();
}

// Which scene reads each shipped file, and how long to play it.
struct Target {
  // The bare file name, which is also the key into the shipped texts; each target must name a
  // shipped file, because its text is looked up there and then parsed.
  std::string file;
  std::string scene;
  // Passed to the runner's Wait once the scene has loaded.
  double seconds;
  bool remote = false;  // served as the remote configuration document
};

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"city.json", "DADodi", 1.0},
      {"garage.json", "Garage", 1.0},
      {"garage_shops.json", "Garage", 1.0},
      {"rewards.json", "DADodi", 1.0},
      {"main_menu.json", "MainMenu", 1.0},
      {"links.json", "MainMenu", 0.5},
      {"ad_settings.json", "Startup", 7.0},
      {"loading_ui.json", "Startup", 7.0},
      {"remote_config_defaults.json", "Startup", 7.0},
      {"remote_config_values.json", "Startup", 12.0, true},
  };
  return targets;
}

}  // namespace

TEST(Reliability, MutatedDataFilesAndRemoteConfigurationNeverCrashTheGameAndAreNamedWhenRefused) {
  const fs::path dir = testing_support::MakeTempDir("dealership-fuzz");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::map<std::string, std::string> shipped;
  for (const auto& e : fs::directory_iterator(DEALERSHIP_DATA_DIR)) {
    // The game reads this copy, so the shipped folder is never written to. The texts kept in
    // memory serve both as the source of each mutation and to undo it.
    fs::copy_file(e.path(), data / e.path().filename());
    shipped[e.path().filename().string()] = Read(e.path());
  }
  // Every shipped file has a reader here.
  for (auto& [name, _] : shipped) {
    bool known = false;
    for (const Target& t : Targets()) known = known || t.file == name;
    // Makes a newly shipped file fail here until it is given a row in Targets.
    EXPECT_TRUE(known) << name << " is shipped but not fuzzed";
  }

  reliability::Rounds rounds(300);
  Draws d(reliability::FirstSeed(22));
  long mutations = 0, refused = 0;
  std::map<std::string, long> perFile;
  while (rounds.Next()) {
    const Target& t = Targets()[d.Below(Targets().size())];
    std::string what;
    const std::string mutated = Mutate(shipped[t.file], d, what);
    ++mutations;
    ++perFile[t.file];
    SCOPED_TRACE(t.file + ": " + what);
    // Written before the harness exists, so the scene finds the mutated file when it loads.
    if (!t.remote) std::ofstream(data / t.file, std::ios::binary | std::ios::trunc) << mutated;
    {
      testing_support::GameHarness h;
      engine::Engine& e = h.engine();
      e.log().SetEchoLevel(static_cast<engine::LogLevel>(3));
      e.application().SetDataPath(data.string());
      // Remote text goes straight into the service's settings, before the scene loads, and the
      // data folder stays as shipped.
      if (t.remote) remote_config_service::RemoteConfigService::Of(e).settings().document = mutated;
      const auto start = std::chrono::steady_clock::now();
      ASSERT_TRUE(h.runner().Load(t.scene).ok());
      h.runner().Wait(t.seconds);
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0) << "a hang";
      // Load must succeed even when the scene refuses its data; the refusal is read from here
      // instead.
      const std::string& failure = e.scenes().buildFailure();
      if (!failure.empty()) {
        ++refused;
        // The message names a shipped file the scene read.
        bool named = false;
        // Any shipped name will do, not only the mutated file's, since one scene can read several:
        // Garage is the target for both garage.json and garage_shops.json.
        for (auto& [name, _] : shipped) named = named || failure.find(name) != std::string::npos;
        EXPECT_TRUE(named) << failure;
        EXPECT_TRUE(h.IsShown("ErrorScreen"));
      }
      if (t.remote) {
        EXPECT_TRUE(failure.empty()) << "remote values never stop a scene: " << failure;
        EXPECT_EQ(h.SceneName(), "MainMenu") << "remote nonsense kept the game from its menu";
      }
    }
    // Puts the original back once the harness is gone, so each round meets exactly one mutation
    // and they never pile up.
    if (!t.remote) std::ofstream(data / t.file, std::ios::binary | std::ios::trunc) << shipped[t.file];
    // Stops at the first failing mutation but still reaches the cleanup below.
    if (HasFailure()) break;
  }
  if (rounds.soak()) {
    std::cout << "[ FIGURES  ] fuzz: " << mutations << " mutations in " << rounds.elapsedMinutes() << " min, " << refused
              << " refused by name;";
    for (auto& [file, n] : perFile) std::cout << " " << file << " " << n;
    std::cout << "\n";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
