// The floating cash labels of the city: shown by every change of cash, gone
// again a moment later, and shown afresh by the next change.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/presentation/floating_text.h"
#include "game/state/wallet.h"
#include "tests/support/city_harness.h"

namespace {

TEST(FloatingCashLabel, RisesFadesAndHidesThenTheNextChangeShowsItAgainFromItsPlace) {
  testing_support::CityHarness c;
  c.FinishTutorial();
  c.prefs().SetInt(keys::TotalCoins, 10000);
  c.Enter();
  engine::Text* dec = c.gm().decCoins.get();
  ASSERT_NE(dec, nullptr);
  auto* rect = dec->gameObject()->GetComponent<engine::RectTransform>();
  const engine::Vector2 home = rect->anchoredPosition;
  const float alpha = dec->color.a;
  const wallet::Labels labels{c.gm().decCoins, c.gm().incCoins};

  wallet::Spend(c.prefs(), labels, 800);
  EXPECT_TRUE(c.IsShown("**/decCoins"));
  EXPECT_EQ(dec->text(), "-800");
  c.Tick(1.2);
  ASSERT_TRUE(c.IsShown("**/decCoins"));
  EXPECT_GT(rect->anchoredPosition.y, home.y) << "it floats up";
  EXPECT_LT(dec->color.a, alpha) << "and fades";
  c.Tick(0.6);
  EXPECT_FALSE(c.IsShown("**/decCoins")) << "gone until the next change";

  // The next change while paused (an offer panel open): the real clock runs.
  c.engine().time().SetTimeScale(0.f);
  wallet::Spend(c.prefs(), labels, 200);
  EXPECT_TRUE(c.IsShown("**/decCoins"));
  EXPECT_EQ(dec->text(), "-200");
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, home.y);
  EXPECT_FLOAT_EQ(dec->color.a, alpha);
  c.Frames(120);
  EXPECT_FALSE(c.IsShown("**/decCoins"));
  c.engine().time().SetTimeScale(1.f);
}

}  // namespace
