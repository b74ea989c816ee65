// The player profile on the main menu: the first launch's form, accepting
// it, reopening it from the badge, the pictures and countries, and the
// agreement that gates accepting.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "game/state/keys.h"
#include "game/state/player_profile.h"
#include "scenes/outside_links.h"
#include "tests/game/frontend/menu_harness.h"

namespace {

using menu_test::MenuHarness;

// Looks the component up again on each call instead of keeping it, so a test can use it on either
// side of a Restart.
PlayerProfile& Profile(MenuHarness& h) {
  auto* p = h.Get<PlayerProfile>("PlayerProfile");
  if (!p) ADD_FAILURE() << "no profile";
  return *p;
}

// The one picture of the form that shows.
int PictureShown(MenuHarness& h) {
  // -1 means no picture is up, so a comparison with a real index fails in that case.
  int shown = -1;
  PlayerProfile& p = Profile(h);
  for (size_t i = 0; i < p.ProfilePics.size(); ++i)
    if (p.ProfilePics[i]->activeInHierarchy()) {
      // The loop runs on after the first hit so that a second visible picture is reported; the
      // later index is then the one returned.
      if (shown >= 0) ADD_FAILURE() << "two pictures shown";
      shown = static_cast<int>(i);
    }
  return shown;
}

// Child 0 of each country entry is its mark. The mark's own switch is read, not its visibility on
// screen, so the answer does not depend on the form being open. PictureShown differs: it counts a
// picture only while its parents are active too.
int CountryMarked(MenuHarness& h) {
  int marked = -1;
  PlayerProfile& p = Profile(h);
  for (size_t i = 0; i < p.Country.size(); ++i)
    if (p.Country[i]->GetChild(0)->activeSelf()) {
      if (marked >= 0) ADD_FAILURE() << "two countries marked";
      marked = static_cast<int>(i);
    }
  return marked;
}

const char* kForm = "**/ProfilePanel";

TEST(PlayerProfile, AFirstLaunchShowsTheFormWithASuggestedNameAndAcceptLockedUntilTheTick) {
  MenuHarness h;
  // The draw has to be queued before the menu opens, because the name is suggested as the form
  // comes up. 3172 lies inside the allowed range and so appears unchanged as "Player3172".
  h.engine().random().QueueNext(3172);
  h.OpenMenu();
  EXPECT_TRUE(h.IsShown(kForm));
  EXPECT_FALSE(h.IsShown("**/DailyReward"));
  EXPECT_EQ(h.TextOf("**/ProfilePanel/PlayerName"), "Player3172");
  EXPECT_EQ(CountryMarked(h), 0);
  EXPECT_EQ(PictureShown(h), 0);
  EXPECT_FALSE(h.IsShown("**/CheckFunc/Check"));
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/AcceptBtn"));
  // Picture 0 is the first, so there is nothing to the left of it.
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/Left"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Right"));

  // Every entry shows its flag and name from the data.
  PlayerProfile& p = Profile(h);
  // The loop reads CountryNames by the index of Country, so unequal lengths must stop the test
  // here.
  ASSERT_EQ(p.Country.size(), p.CountryNames.size());
  for (size_t i = 0; i < p.Country.size(); ++i) {
    EXPECT_EQ(p.Country[i]->GetChild(1)->GetComponent<engine::Image>()->sprite, p.FlagImages[i]);
    EXPECT_EQ(h.TextOf("**/Country/Country_" + std::to_string(i) + "/Name"), p.CountryNames[i]);
  }

  ASSERT_TRUE(h.Click("**/ProfilePanel/CheckFunc"));
  EXPECT_TRUE(h.IsShown("**/CheckFunc/Check"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/AcceptBtn"));
  // The tick is a switch: a second click takes it away and locks accepting again.
  ASSERT_TRUE(h.Click("**/ProfilePanel/CheckFunc"));
  EXPECT_FALSE(h.IsShown("**/CheckFunc/Check"));
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/AcceptBtn"));
}

TEST(PlayerProfile, TheSuggestedNumberRunsFrom1500To4999) {
  // 0 and 99999 lie outside the range and 1500 and 4999 are its two ends. The test asks only that
  // the number lands inside, not which number an outside draw becomes.
  for (double draw : {0.0, 1500.0, 4999.0, 99999.0}) {
    SCOPED_TRACE(draw);
    MenuHarness h;
    h.engine().random().QueueNext(draw);
    h.OpenMenu();
    const std::string name = h.TextOf("**/ProfilePanel/PlayerName");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with "Player".
    ASSERT_EQ(name.rfind("Player", 0), 0u) << name;
    // "Player" is six letters long, so the rest is the number: "Player3172" leaves 3172.
    const int n = std::stoi(name.substr(6));
    EXPECT_GE(n, 1500);
    EXPECT_LE(n, 4999);
  }
  MenuHarness seeded;  // an unqueued draw too
  seeded.OpenMenu();
  const int n = std::stoi(seeded.TextOf("**/ProfilePanel/PlayerName").substr(6));
  EXPECT_GE(n, 1500);
  EXPECT_LE(n, 4999);
}

TEST(PlayerProfile, AcceptingStoresTheChoicesShowsTheBadgeAndOpensTheDailyGifts) {
  MenuHarness h;
  h.OpenMenu();
  ASSERT_TRUE(h.Type("**/ProfilePanel/PlayerName", "Dodi Motors"));
  // From picture 0 the three clicks lead to 1, 2 and back to 1, which is why ProfilePic is stored
  // as "1" below.
  ASSERT_TRUE(h.Click("**/ProfilePanel/Right"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/Right"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/Left"));
  ASSERT_TRUE(h.Click("**/Country/Country_3"));
  EXPECT_EQ(CountryMarked(h), 3);
  ASSERT_TRUE(h.Click("**/ProfilePanel/CheckFunc"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/AcceptBtn"));

  EXPECT_EQ(h.Pref(keys::PlayerName), "Dodi Motors");
  // Pref hands back text even for a number, so the picture and country indices are compared as
  // strings.
  EXPECT_EQ(h.Pref(keys::ProfilePic), "1");
  EXPECT_EQ(h.Pref(keys::Country), "3");
  EXPECT_EQ(h.Pref(keys::ProfileSubmitted), "1");
  EXPECT_FALSE(h.IsShown(kForm));
  EXPECT_TRUE(h.IsShown("**/DailyReward"));
  EXPECT_EQ(h.TextOf("**/OpenProfile/ProfileName"), "Dodi Motors");
  EXPECT_EQ(h.Get<engine::Image>("**/OpenProfile/ProfilePic")->sprite, Profile(h).ProfilePicSprite[1]);

  // The next launch: neither the form nor the gifts pop up; the badge stays.
  h.Restart();
  h.OpenMenu();
  EXPECT_FALSE(h.IsShown(kForm));
  EXPECT_FALSE(h.IsShown("**/DailyReward"));
  EXPECT_EQ(h.TextOf("**/OpenProfile/ProfileName"), "Dodi Motors");

  // Reopening shows the stored choices, with the agreement to tick again.
  ASSERT_TRUE(h.Click("**/OpenProfile"));
  EXPECT_TRUE(h.IsShown(kForm));
  EXPECT_EQ(h.TextOf("**/ProfilePanel/PlayerName"), "Dodi Motors");
  EXPECT_EQ(PictureShown(h), 1);
  EXPECT_EQ(CountryMarked(h), 3);
  EXPECT_EQ(Profile(h).SelectedCountry, 3);
  // The tick is not remembered with the other choices, so a returning player has to agree again
  // before accepting.
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/AcceptBtn"));
  // Picture 1 is neither the first nor the last, so both arrows are open.
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Left"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Right"));
}

TEST(PlayerProfile, AnEmptiedNameIsStoredAndTheBadgeShowsNoName) {
  MenuHarness h;
  h.OpenMenu();
  ASSERT_TRUE(h.Type("**/ProfilePanel/PlayerName", ""));
  ASSERT_TRUE(h.Click("**/ProfilePanel/CheckFunc"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/AcceptBtn"));
  // Pref gives an optional, and one without a value equals no text, so this also shows that the
  // key was written.
  EXPECT_EQ(h.Pref(keys::PlayerName), "");
  EXPECT_EQ(h.Pref(keys::ProfileSubmitted), "1");
  EXPECT_EQ(h.TextOf("**/OpenProfile/ProfileName"), "");
}

TEST(PlayerProfile, TheLastPictureDisablesNextAlsoWhenTheFormIsReopened) {
  MenuHarness h;
  h.OpenMenu();
  const int last = static_cast<int>(Profile(h).ProfilePics.size()) - 1;
  // With a single picture both arrows would be locked and the loop would never press Right.
  ASSERT_GE(last, 1);
  for (int i = 0; i < last; ++i) {
    ASSERT_TRUE(h.Click("**/ProfilePanel/Right"));
    EXPECT_EQ(PictureShown(h), i + 1);
  }
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/Right"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Left"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/CheckFunc"));
  ASSERT_TRUE(h.Click("**/ProfilePanel/AcceptBtn"));
  // Accepting opens the daily gifts over the menu; the player closes them.
  ASSERT_TRUE(h.Click("**/DailyReward/CloseDailyReward"));

  ASSERT_TRUE(h.Click("**/OpenProfile"));
  EXPECT_EQ(PictureShown(h), last);
  // The arrows have to be set from the stored picture when the form opens, not only after a click
  // on one of them.
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/Right"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Left"));
  // Back to the first: previous locks, next opens.
  for (int i = 0; i < last; ++i) ASSERT_TRUE(h.Click("**/ProfilePanel/Left"));
  EXPECT_EQ(PictureShown(h), 0);
  EXPECT_FALSE(h.CanClick("**/ProfilePanel/Left"));
  EXPECT_TRUE(h.CanClick("**/ProfilePanel/Right"));
}

TEST(PlayerProfile, AStoredChoiceTheDataNoLongerHasFallsBackToTheNearestEntry) {
  MenuHarness h;
  // A submitted profile keeps the first-launch form away, so the badge can be clicked.
  h.prefs().SetInt(keys::ProfileSubmitted, 1);
  // 40 is meant to lie past the last picture and -2 lies before the first country, so they fall
  // back to the last picture and to country 0.
  h.prefs().SetInt(keys::ProfilePic, 40);
  h.prefs().SetInt(keys::Country, -2);
  h.OpenMenu();
  ASSERT_TRUE(h.Click("**/OpenProfile"));
  const int last = static_cast<int>(Profile(h).ProfilePics.size()) - 1;
  EXPECT_EQ(PictureShown(h), last);
  EXPECT_EQ(CountryMarked(h), 0);
  // The badge looks its sprite up by the corrected index too, not by the stored 40.
  EXPECT_EQ(h.Get<engine::Image>("**/OpenProfile/ProfilePic")->sprite, Profile(h).ProfilePicSprite[last]);
}

TEST(PlayerProfile, ThePrivacyLinkOpensTheConfiguredPolicy) {
  MenuHarness h;
  h.OpenMenu();
  ASSERT_TRUE(h.Click("**/ProfilePanel/PrivacyPolicyLink"));
  // Reading the last element of an empty list is undefined, so the test stops here if no address
  // was opened.
  ASSERT_FALSE(h.OpenedUrls().empty());
  // The expected address is read from the configuration, so changing the policy's address does not
  // break the test.
  EXPECT_EQ(h.OpenedUrls().back(), scenes::LoadOutsideLinks(h.engine()).privacyPolicy);
}

}  // namespace
