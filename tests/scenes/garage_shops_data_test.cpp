// The garage's shop prices as the scene reads them: the shipped file reads,
// and a wrong count, a price out of range, a missing list or text that is
// not JSON is refused naming the file and the entry.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "scenes/garage/garage_shops.h"

namespace {

using nlohmann::json;

json Shipped() {
  std::ifstream in(std::string(DEALERSHIP_SOURCE_DIR) + "/scenes/data/garage_shops.json");
  std::stringstream s;
  s << in.rdbuf();
  return json::parse(s.str());
}

TEST(GarageShopPrices, TheShippedPricesRead) {
  std::string error;
  auto p = scenes::garage::ParseShopPrices(Shipped().dump(), "garage_shops.json", error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->paints.size(), 17u);
  EXPECT_EQ(p->speed.size(), 5u);
  EXPECT_EQ(p->paints[1], 1200) << "red";
}

TEST(GarageShopPrices, AWrongEntryIsRefusedByName) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* entry;
  };
  const Case cases[] = {
      {"a paint short", [](json& d) { d["paintPrices"].erase(0); }, "paintPrices"},
      {"a negative price", [](json& d) { d["wheelPrices"][2] = -5; }, "wheelPrices"},
      {"a price too high", [](json& d) { d["speedPrices"][4] = 4294975096ull; }, "speedPrices"},
      {"a missing list", [](json& d) { d.erase("brakePrices"); }, "brakePrices"},
      {"a text for a price", [](json& d) { d["spoilerPrices"][0] = "free"; }, "spoilerPrices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = Shipped();
    c.spoil(doc);
    std::string error;
    EXPECT_FALSE(scenes::garage::ParseShopPrices(doc.dump(), "garage_shops.json", error));
    EXPECT_NE(error.find("garage_shops.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.entry), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(scenes::garage::ParseShopPrices("{\"paintPrices\": [", "garage_shops.json", error));
  EXPECT_NE(error.find("garage_shops.json"), std::string::npos) << error;
}

}  // namespace
