// The wash and the refuel as the window draws them: scripts/service.txt
// played by the real program in a window, photographed in the wash bay
// before the wash, half way through and once the car is clean, and at
// the pump while the refuelling bar fills.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/window/window_test_support.h"

namespace {

using window_test::LoadPng;
using window_test::Picture;

// The script as the window plays it: no start-up scene (its app-open ad
// waits for a click in a window), the launch's cash granted, pictures
// taken at the moments that show the service.
std::string WindowScript(const std::string& dir) {
  std::string s = testing_support::ReadFile(std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/service.txt");
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  replace("load Startup\nwait 10\nexpect-scene MainMenu\n", "set-pref ProfileSubmitted int 1\nset-pref TotalCoins int 15000\n");
  replace("expect-active **/CarWashCam\n", "expect-active **/CarWashCam\nscreenshot " + dir + "/bay.png\n");
  replace("wait 7\nexpect-active **/waterParticles\n", "wait 7\nexpect-active **/waterParticles\nscreenshot " + dir + "/washing.png\n");
  replace("expect-active **/sparkleParticle\n", "expect-active **/sparkleParticle\nscreenshot " + dir + "/clean.png\n");
  replace("expect-active **/refillingBarImage\nwait 12\n",
          "expect-active **/refillingBarImage\nwait 3\nscreenshot " + dir + "/refill.png\nwait 9\n");
  // The ads of the purchase stay until clicked in a window: the script only
  // waits for them in its headless run.
  std::string out;
  size_t from = 0;
  while (from < s.size()) {
    size_t end = s.find('\n', from);
    if (end == std::string::npos) end = s.size();
    const std::string line = s.substr(from, end - from);
    if (line.find("AdmobClient") == std::string::npos && line.find("interstitialLoadingUI") == std::string::npos)
      out += line + "\n";
    from = end + 1;
  }
  return out;
}

// Pixels near the car's dust and mud colours in the middle of the picture,
// where the bay camera has the car.
int DirtPixels(const Picture& p) {
  const engine::Rect middle{p.width * 0.35f, p.height * 0.3f, p.width * 0.3f, p.height * 0.35f};
  return p.CountNear(middle, {180, 165, 135}, 35) + p.CountNear(middle, {85, 62, 32}, 25);
}

TEST(XvfbService, TheWashSpraysTheCarCleanAndTheBarFillsAtThePump) {
  const std::string dir = window_test::TempDir("service");
  const std::string script = dir + "/service.txt";
  std::ofstream(script) << WindowScript(dir);
  const window_test::ProcessResult run =
      window_test::RunProcess({DEALERSHIP_BINARY, "--data-dir", dir + "/data", "--seed", "3", "--script", script});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;

  const Picture bay = LoadPng(dir + "/bay.png");
  const Picture washing = LoadPng(dir + "/washing.png");
  const Picture clean = LoadPng(dir + "/clean.png");
  const Picture refill = LoadPng(dir + "/refill.png");
  ASSERT_TRUE(bay.ok() && washing.ok() && clean.ok() && refill.ok());
  // The dirty sedan in the bay; far less dirt once washed.
  EXPECT_GT(DirtPixels(bay), 400);
  EXPECT_LT(DirtPixels(clean), DirtPixels(bay) / 4);
  // Half way through, the dirt is fading under the brushes.
  EXPECT_LT(DirtPixels(washing), DirtPixels(bay));
  EXPECT_GT(DirtPixels(washing), DirtPixels(clean));
  // The refuelling bar's amber fill at the bottom of the picture.
  const engine::Rect bar{0, refill.height * 0.6f, float(refill.width), refill.height * 0.3f};
  EXPECT_GT(refill.CountNear(bar, {242, 178, 26}, 30), 500);
}

}  // namespace
