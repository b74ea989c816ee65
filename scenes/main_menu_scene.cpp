/*
 * Turns the main menu's JSON data into a live scene, or into an error screen when the data cannot
 * be read or fails a check. The parser fills a MainMenuData whose list sizes the builders rely on
 * without checking again. The builders then share a Build, which carries the scene, data, links,
 * three canvases and two sounds, and each one creates its widgets, binds taps to a game component
 * and stores the widgets in that component's fields. Audio and canvases have to exist before the
 * panels, the daily rewards before the profile, and the finished panels before the MainManager is
 * wired.
 */
#include "scenes/prefabs/widgets.h"
#include "scenes/main_menu_scene.h"

#include "platform/tween/tween.h"

#include <nlohmann/json.hpp>


#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/frontend/app_review.h"
#include "game/frontend/daily_reward_claim.h"
#include "game/frontend/main_manager.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/settings.h"
#include "game/frontend/settings_controls.h"
#include "game/frontend/store.h"
#include "game/state/coins.h"
#include "game/state/player_profile.h"
#include "platform/daily_reward/daily_rewards.h"
#include "scenes/data_reader.h"
#include "scenes/outside_links.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using nlohmann::json;

// ---- data -------------------------------------------------------------------

// The cash offers of the store, in their order on the shelf.
struct CashOfferButton {
  // Serves twice: as the key of the offer's title under store.cashOffers in the data and as the
  // name of the button object.
  std::string_view name;
  void (Store::*handler)();
};
constexpr CashOfferButton kCashOffers[] = {
    {"BasicCashBtn", &Store::BasicCashBtn},     {"ExtremeCashBtn", &Store::ExtremeCashBtn},
    {"WeeklyCashBtn", &Store::WeeklyCashBtn},   {"MonthlyCashBtn", &Store::MonthlyCashBtn},
    {"PremiumCashBtn", &Store::PremiumCashBtn}, {"CeoCashBtn", &Store::CeoCashBtn},
};
// The data has to hold exactly this many sections, because the store panel has four section
// buttons and four places on its shelf, the first of each being the cash offers.
constexpr size_t kStoreSections = 3;  // after the cash offers

// ---- widgets (positions in the 1920x1080 reference space, relative to the
// parent's centre) ---------------------------------------------------------------

constexpr Color kBackground{0.07f, 0.09f, 0.15f, 1.f};
constexpr Color kDim{0.f, 0.f, 0.f, 0.7f};
constexpr Color kWindow{0.13f, 0.16f, 0.24f, 1.f};
constexpr Color kBlue{0.15f, 0.45f, 0.8f, 1.f};
constexpr Color kGreen{0.18f, 0.62f, 0.3f, 1.f};
constexpr Color kRed{0.75f, 0.22f, 0.2f, 1.f};
constexpr Color kGold{0.92f, 0.68f, 0.16f, 1.f};
constexpr Color kGrey{0.32f, 0.35f, 0.42f, 1.f};
// Partly transparent, since a mark lies over the button or card it selects and the label has to
// show through.
constexpr Color kMark{1.f, 0.85f, 0.2f, 0.55f};

// Sorting orders of the three canvases: dialogs on the panel canvas cover the menu, and the daily
// reward and profile dialogs cover both. The gaps leave room for a canvas in between.
constexpr int kMenuOrder = 0;
constexpr int kPanelOrder = 20;
constexpr int kProfileOrder = 30;

using widgets::Button;
using widgets::Canvas;
using widgets::FullScreen;
using widgets::Hand;
using widgets::Label;
using widgets::Panel;
using widgets::RectOf;
using widgets::Widget;

// The menu's buttons are larger than the city's, with a larger label.
constexpr Vector2 kButtonSize{280, 100};
constexpr int kButtonFont = 30;

// Binds a tap to a handler of `target`; a tap that comes after the target is
// gone does nothing.
template <class T>
void OnClick(engine::Button* button, T* target, void (T::*handler)()) {
  engine::Ref<T> ref(target);
  button->onClick.AddListener([ref, handler] {
    if (T* t = ref.get()) (t->*handler)();
  });
}

// Adds a listener beside those already on the button, so a BACK button can both run its
// component's handler and close its panel. The Ref makes a tap harmless after the panel is gone.
void HideOnClick(engine::Button* button, SceneObject* panel) {
  engine::Ref<SceneObject> ref(panel);
  button->onClick.AddListener([ref] {
    engine::SetShown(ref, false);
  });
}

void ShowOnClick(engine::Button* button, SceneObject* panel) {
  engine::Ref<SceneObject> ref(panel);
  button->onClick.AddListener([ref] {
    engine::SetShown(ref, true);
  });
}

// A hidden modal panel: a full-screen dim (which keeps taps off the menu
// below) with a window and its title.
SceneObject* Dialog(SceneObject* canvas, std::string name, std::string title, Vector2 size) {
  SceneObject* panel = FullScreen(canvas, std::move(name), kDim)->gameObject();
  // The name "Window" is a contract: the panel builders fetch this object with Find("Window") to
  // put their widgets in it.
  SceneObject* window = Panel(panel, "Window", {0, 0}, size, kWindow)->gameObject();
  // The title sits 60 below the window's top edge: in a window 600 high that is y = 300 - 60 =
  // 240, measured from the centre.
  Label(window, "Title", std::move(title), {0, size.y / 2 - 60}, {size.x - 80, 80}, 48);
  panel->SetActive(false);
  return panel;
}

// A mark (selection frame) over a button, hidden.
SceneObject* MarkOn(engine::Button* button, std::string name) {
  // The frame is 16 larger than the button in each direction, which leaves a rim of 8 on every
  // side: a 220 by 90 button gets a 236 by 106 mark. The size is read once, so a later resize of
  // the button does not carry over.
  const Vector2 size = RectOf(button->gameObject())->sizeDelta;
  engine::Image* mark = Panel(button->gameObject(), std::move(name), {0, 0}, {size.x + 16, size.y + 16}, kMark);
  // The mark covers the whole button, so it is kept out of hit testing and taps reach the button.
  mark->raycastTarget = false;
  mark->gameObject()->SetActive(false);
  return mark->gameObject();
}

// Builds a toggle whose grey background is the only image left to take taps; the box and the tick
// are kept out of hit testing. The tick is handed over as the graphic for the on state. The
// caption child is named "Label", and BuildControlsPanel looks it up by that name.
engine::Toggle* MakeToggle(SceneObject* parent, std::string name, std::string label, Vector2 pos) {
  SceneObject* o = Widget(parent, std::move(name), pos, {360, 80});
  auto* back = o->AddComponent<engine::Image>(kGrey);
  auto* toggle = o->AddComponent<engine::Toggle>();
  toggle->targetGraphic = back;
  engine::Image* box = Panel(o, "Box", {-140, 0}, {56, 56}, Color(0.9f, 0.9f, 0.9f, 1.f));
  box->raycastTarget = false;
  engine::Image* tick = Panel(box->gameObject(), "Checkmark", {0, 0}, {38, 38}, kGreen);
  tick->raycastTarget = false;
  toggle->graphic = tick;
  Label(o, "Label", std::move(label), {40, 0}, {260, 70}, 28);
  return toggle;
}

// ---- the menu screen -----------------------------------------------------------

struct Build {
  // The references have to outlive the build, which holds because BuildMainMenuScene keeps the
  // data and links as locals until the last builder returns. The pointers below start as null:
  // BuildAudio fills the two sounds and BuildMainMenuScene the canvases, before any panel reads
  // them.
  engine::Scene& scene;
  const MainMenuData& data;
  const OutsideLinks& links;
  MainMenu& menu;
  SceneObject* menuCanvas = nullptr;
  SceneObject* panelCanvas = nullptr;
  SceneObject* profileCanvas = nullptr;
  engine::AudioSource* buttonSound = nullptr;
  engine::AudioSource* bgMusic = nullptr;
};

// Has to run ahead of the panel builders, because the settings, the profile and the MainManager
// copy these two pointers. Run later, it would leave them with null sounds.
void BuildAudio(Build& b) {
  SceneObject* audio = b.scene.CreateObject("Audio");
  b.buttonSound = audio->CreateChild("buttonSound")->AddComponent<engine::AudioSource>();
  b.buttonSound->clip = "sfx/button_click";
  b.buttonSound->length = 0.2f;
  // Without this the click could sound by itself when the scene loads. The music keeps the
  // component's default here.
  b.buttonSound->playOnAwake = false;
  b.bgMusic = audio->CreateChild("bgMusic")->AddComponent<engine::AudioSource>();
  b.bgMusic->clip = "music/main_menu";
  b.bgMusic->loop = true;
  b.bgMusic->volume = 0.6f;
  b.menu.buttonSound = b.buttonSound;
}

void BuildMenuScreen(Build& b) {
  MainMenu& m = b.menu;
  SceneObject* c = b.menuCanvas;
  FullScreen(c, "Background", kBackground)->raycastTarget = false;
  Label(c, "Title", "DEALERSHIP", {0, 330}, {1200, 160}, 110, kGold);

  // The wallet.
  SceneObject* bar = Panel(c, "CashBar", {700, 460}, {400, 100}, Color(0, 0, 0, 0.45f))->gameObject();
  Label(bar, "CashIcon", "$", {-150, 0}, {60, 80}, 48, kGold);
  engine::Text* cashText = Label(bar, "cash", "0", {30, 0}, {300, 80}, 44);
  // Coins goes on the text's own object, so the component that stands for the wallet and the text
  // it belongs to share one object.
  m.cash = cashText->gameObject()->AddComponent<Coins>();

  // The buttons.
  OnClick(Button(c, "PlayBtn", "PLAY", {0, 90}, {500, 170}, kGreen, 72), &m, &MainMenu::PlayBtn);
  engine::Button* storeBtn = Button(c, "StoreBtn", "STORE", {-480, -150}, kButtonSize, kBlue, kButtonFont);
  OnClick(storeBtn, &m, &MainMenu::StoreBtn);
  OnClick(Button(c, "SettingBtn", "SETTINGS", {-160, -150}, kButtonSize, kBlue, kButtonFont), &m,
          &MainMenu::SettingBtn);
  OnClick(Button(c, "RateUsBtn", "RATE US", {480, -150}, kButtonSize, kBlue, kButtonFont), &m, &MainMenu::RateUsBtn);
  OnClick(Button(c, "MoreGamesBtn", "MORE GAMES", {-320, -290}, {280, 100}, kGrey, kButtonFont), &m,
          &MainMenu::MoreGamesBtn);
  OnClick(Button(c, "PrivacyPolicyBtn", "PRIVACY POLICY", {0, -290}, {280, 100}, kGrey, kButtonFont), &m,
          &MainMenu::PrivacyPolicyBtn);
  OnClick(Button(c, "ExitBtn", "EXIT", {320, -290}, {280, 100}, kRed, kButtonFont), &m, &MainMenu::ExitBtn);

  // The shop hint of the stunt tutorial: a message and a hand at the button.
  m.shopBtnHandPanel = Hand(c, "shopBtnHandPanel", {-480, -240});
  engine::Image* hint = Panel(c, "shopTutorialPanel", {-480, -40}, {460, 90}, Color(0, 0, 0, 0.75f));
  hint->raycastTarget = false;
  Label(hint->gameObject(), "Text", b.data.shopTutorialText, {0, 0}, {440, 80}, 26, kGold);
  hint->gameObject()->SetActive(false);
  m.shopTutorialPanel = hint->gameObject();

  // Watch an ad for cash.
  SceneObject* watch = Panel(c, "watchAdPanel", {-700, 200}, {340, 170}, Color(0, 0, 0, 0.45f))->gameObject();
  // The amount comes from the constant in MainMenu, so the label changes along with it.
  OnClick(Button(watch, "WatchAdBtn", "WATCH AD\n+$" + std::to_string(MainMenu::kMenuAdCash), {0, 0}, {300, 130}, kGold,
                 kButtonFont),
          &m, &MainMenu::WatchAdBtn);
  m.watchAdPanel = watch;

  // The follow chain, one button a network.
  struct Follow {
    const char* name;
    const char* label;
    // Used here for the label only. The three amounts in use, 1000, 800 and 500, are the ones for
    // which BuildFollowRewardPanels makes a collect panel.
    int amount;
    void (MainMenu::*handler)();
  };
  // The order has to match kSocialNetworks: the loop below takes the link of row i from that list
  // by index, so a row moved here alone would open another network's page.
  const Follow follows[] = {
      {"YoutubeLink", "FOLLOW ON YOUTUBE", 800, &MainMenu::YoutubeLink},
      {"LinkedInLink", "FOLLOW ON LINKEDIN", 1000, &MainMenu::LinkedInLink},
      {"TikTokLink", "FOLLOW ON TIKTOK", 800, &MainMenu::TikTokLink},
      {"FaceBookLink", "FOLLOW ON FACEBOOK", 500, &MainMenu::FaceBookLink},
      {"InstagramLink", "FOLLOW ON INSTAGRAM", 500, &MainMenu::InstagramLink},
      {"SnapChatLink", "FOLLOW ON SNAPCHAT", 500, &MainMenu::SnapChatLink},
  };
  SceneObject* social = Widget(c, "socialBtns", {740, 80}, {380, 600});
  for (int i = 0; i < 6; ++i) {
    const Follow& f = follows[i];
    // The centres run from y = 250 down to -250 in steps of 100. With buttons 90 high that leaves
    // gaps of 10 and stays inside the 600 high container.
    engine::Button* btn = Button(social, f.name, std::string(f.label) + "\n+$" + std::to_string(f.amount),
                                 {0, 250 - 100.f * i}, {360, 90}, Color(0.55f, 0.2f, 0.6f, 1.f), 24);
    OnClick(btn, &m, f.handler);
    // Button and link are pushed in the same pass, so socialBtns and socialUrls stay parallel.
    m.socialBtns.push_back(btn->gameObject());
    m.socialUrls.push_back(b.links.Social(kSocialNetworks[i]));
  }

  // The coins that fly when an ad paid out.
  SceneObject* anim = Widget(c, "cashAnimation", {700, 380}, {400, 200});
  for (int i = 0; i < 8; ++i) {
    // Eight coins in a zigzag row: x runs from -175 to 175 in steps of 50, and y is 20 for even
    // and -20 for odd indices.
    engine::Image* coin = Panel(anim, "Coin" + std::to_string(i), {-175 + 50.f * i, (i % 2) ? -20.f : 20.f},
                                {40, 40}, kGold);
    coin->sprite = "ui/coin";
    coin->raycastTarget = false;
    // Each coin is hidden by itself as well as through its parent, so showing the parent is not
    // enough: the coins have to be activated too.
    coin->gameObject()->SetActive(false);
  }
  // They burst out and shrink away into the wallet above, then the whole
  // burst hides again: nothing stays frozen over the cash once it is paid.
  auto* burst = anim->AddComponent<tween::TweenScale>();
  burst->from = {1, 1, 1};
  burst->to = {0.05f, 0.05f, 1};
  burst->duration = 0.8f;
  // The coins stand still for 0.6 seconds and then shrink for 0.8, so the burst is over about 1.4
  // seconds after it appears.
  burst->delay = 0.6f;
  burst->ease = tween::Ease::InQuad;
  // Activating the object is what starts the tween, so code that shows cashAnimation needs no
  // separate call to play it.
  burst->playOnEnable = true;
  // Lets the burst finish, and so hide itself, even while game time is slowed or stopped.
  burst->ignoreTimeScale = true;
  engine::Ref<SceneObject> burstObject(anim);
  burst->onFinished.AddListener([burstObject] {
    if (SceneObject* o = burstObject.get()) {
      // Undoes the shrink before hiding, so the object is back at full size for its next showing.
      o->transform()->SetLocalScale({1, 1, 1});
      o->SetActive(false);
    }
  });
  anim->SetActive(false);
  m.cashAnimation = anim;

  m.moreGamesUrl = b.links.developerPage;
  m.privacyPolicyUrl = b.links.privacyPolicy;
}

// ---- panels -------------------------------------------------------------------

void BuildExitPanel(Build& b) {
  MainMenu& m = b.menu;
  SceneObject* exit = Dialog(b.panelCanvas, "exitPanel", "EXIT", {900, 600});
  SceneObject* w = exit->Find("Window");
  Label(w, "Message", "DO YOU REALLY WANT TO EXIT?", {0, 130}, {820, 70}, 34);
  OnClick(Button(w, "WatchAdBtn", "WATCH AD & GET $" + std::to_string(MainMenu::kExitOfferCash), {0, 10}, {560, 100},
                 kGold, kButtonFont),
          &m, &MainMenu::WatchAdBtn);
  OnClick(Button(w, "ExitYesBtn", "YES", {-200, -170}, {260, 100}, kRed, kButtonFont), &m, &MainMenu::ExitYesBtn);
  OnClick(Button(w, "ExitNoBtn", "NO", {200, -170}, {260, 100}, kGreen, kButtonFont), &m, &MainMenu::ExitNoBtn);
  m.exitPanel = exit;
}

void BuildFollowRewardPanels(Build& b) {
  MainMenu& m = b.menu;
  struct Reward {
    int amount;
    const char* panel;
    const char* button;
    void (MainMenu::*handler)();
    // Names the MainMenu field that receives the panel, so one loop can fill three different
    // members.
    MainMenu::ObjectRef MainMenu::*field;
  };
  const Reward rewards[] = {
      {1000, "cashReward_1000_Panel", "Collect_1000_CashBtn", &MainMenu::Collect_1000_CashBtn,
       &MainMenu::cashReward_1000_Panel},
      {800, "cashReward_800_Panel", "Collect_800_CashBtn", &MainMenu::Collect_800_CashBtn,
       &MainMenu::cashReward_800_Panel},
      {500, "cashReward_500_Panel", "Collect_500_CashBtn", &MainMenu::Collect_500_CashBtn,
       &MainMenu::cashReward_500_Panel},
  };
  for (const Reward& r : rewards) {
    SceneObject* panel = Dialog(b.panelCanvas, r.panel, "THANK YOU!", {800, 520});
    SceneObject* w = panel->Find("Window");
    Label(w, "Message", "THANKS FOR FOLLOWING US!", {0, 90}, {720, 60}, 32);
    Label(w, "Amount", "+$" + std::to_string(r.amount), {0, 0}, {400, 90}, 64, kGold);
    OnClick(Button(w, r.button, "COLLECT", {0, -160}, {300, 100}, kGreen, kButtonFont), &m, r.handler);
    // For the 800 row this assigns m.cashReward_800_Panel. A new reward needs a row here plus a
    // handler and a field in MainMenu.
    m.*(r.field) = panel;
  }
}

// Builds the store in three layers: section buttons on top, a masked shelf that scrolls sideways
// below them, and the cards on the shelf. The Store component sits on the panel and gets the
// highlights, the shelf's content and the scroll rect, so buttons and shelf positions have to keep
// the same section order.
void BuildStorePanel(Build& b) {
  MainMenu& m = b.menu;
  SceneObject* panel = Dialog(b.panelCanvas, "storePanel", "STORE", {1640, 960});
  auto* store = panel->AddComponent<Store>();
  SceneObject* w = panel->Find("Window");

  // The section buttons, each with its highlight under it.
  struct Section {
    const char* button;
    const char* label;
    const char* selector;
    void (Store::*handler)();
    Store::ObjectRef Store::*field;
  };
  const Section sections[] = {
      {"CashBundleCategoryBtn", "CASH", "cashSelector", &Store::CashBundleCategoryBtn, &Store::cashSelector},
      {"CarPackCategoryBtn", "", "carPackSelector", &Store::CarPackCategoryBtn, &Store::carPackSelector},
      {"UpgradeCategoryBtn", "", "upgradeSelector", &Store::UpgradeCategoryBtn, &Store::upgradeSelector},
      {"VipCategoryBtn", "", "vipSelector", &Store::VipCategoryBtn, &Store::vipSelector},
  };
  for (int i = 0; i < 4; ++i) {
    const Section& s = sections[i];
    // The first title is fixed and the other three come from the data, which is why their labels
    // in the table are empty. Button 3 reads sections[2], the last entry the parser guarantees.
    const std::string label = i == 0 ? s.label : b.data.sections[static_cast<size_t>(i - 1)].title;
    engine::Button* btn = Button(w, s.button, label, {-540 + 360.f * i, 300}, {330, 80}, kGrey, 28);
    OnClick(btn, store, s.handler);
    engine::Image* highlight = Panel(btn->gameObject(), s.selector, {0, -50}, {330, 12}, kGold);
    highlight->raycastTarget = false;
    // The cash highlight starts on because the shelf starts at its first section.
    highlight->gameObject()->SetActive(i == 0);
    store->*(s.field) = highlight->gameObject();
  }

  // The shelf: a horizontal list of four sections, each as wide as the view.
  // The content overhangs the view by 4400 units, so its right edge offset
  // runs from 4400 (first section) down to 0 (last).
  constexpr float kViewWidth = 1500, kViewHeight = 520, kOverhang = 4400;
  // (1500 + 4400) / 4 = 1475, so the four sections together fill the 5900 wide content exactly.
  constexpr float kSectionWidth = (kViewWidth + kOverhang) / 4;
  SceneObject* view = Panel(w, "scrollRect", {0, -40}, {kViewWidth, kViewHeight}, Color(0, 0, 0, 0.3f))->gameObject();
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  SceneObject* content = view->CreateChild("content");
  auto* contentRect = RectOf(content);
  // The content stretches with the view and sizeDelta adds the overhang to its width. With the
  // pivot on the left edge and position 0, all of the extra 4400 sticks out to the right. Another
  // pivot would shift the starting section.
  contentRect->SetAnchors({0, 0}, {1, 1});
  contentRect->pivot = {0, 0.5f};
  contentRect->anchoredPosition = {0, 0};
  contentRect->sizeDelta = {kOverhang, 0};
  scroll->content = contentRect;
  store->content = contentRect;
  store->scrollRect = scroll;

  // Positions count from the content's centre, so section 0 is centred at -2950 + 1475 * 0.5 =
  // -2212.5 and section 3 at 2212.5.
  auto sectionAt = [&](int i, const std::string& name) {
    SceneObject* s = Widget(content, name, {-(kViewWidth + kOverhang) / 2 + kSectionWidth * (i + 0.5f), 0},
                            {kSectionWidth, kViewHeight});
    return s;
  };
  // Section 1: the cash offers, each paid with a rewarded ad.
  SceneObject* cash = sectionAt(0, "CashBundles");
  for (size_t i = 0; i < std::size(kCashOffers); ++i) {
    const CashOfferButton& offer = kCashOffers[i];
    // The iterator is used without a check. That holds because ParseMainMenuData fails unless
    // there is a title for every entry of kCashOffers; data built in another way has to keep the
    // same promise.
    const auto title = b.data.cashOffers.find(offer.name);
    // Three cards a row, two rows: offer 4 gets column 1 and the lower row, so x = 0 and y = -120.
    const Vector2 pos{-460 + 460.f * static_cast<float>(i % 3), i < 3 ? 120.f : -120.f};
    // All the cards advertise the same kMenuAdCash; only the title and the handler differ from one
    // to the next.
    engine::Button* btn =
        Button(cash, std::string(offer.name),
               title->second + "\n+$" + std::to_string(MainMenu::kMenuAdCash) + "\nWATCH AD FOR FREE CASH", pos,
               {420, 210}, kGreen, 28);
    OnClick(btn, store, offer.handler);
  }
  // Sections 2 to 4: what the store will sell later.
  for (size_t i = 0; i < b.data.sections.size(); ++i) {
    const MainMenuData::Section& s = b.data.sections[i];
    // Shifted by one because the cash offers hold place 0. The first section of the data goes to
    // place 1 and is named "Section2".
    SceneObject* sec = sectionAt(static_cast<int>(i) + 1, "Section" + std::to_string(i + 2));
    Label(sec, "Title", s.title, {0, 190}, {1200, 60}, 40, kGold);
    for (size_t k = 0; k < s.items.size(); ++k) {
      // The same grid of three columns and two rows as the offers. A seventh item would fall on
      // the fourth, as 6 % 3 is 0 and the row no longer changes, so the parser's limit of six has
      // to hold.
      engine::Image* card = Panel(sec, "Item" + std::to_string(k),
                                  {-460 + 460.f * static_cast<float>(k % 3), k < 3 ? 40.f : -160.f}, {420, 180}, kGrey);
      Label(card->gameObject(), "Name", s.items[k], {0, 25}, {400, 60}, 30);
      Label(card->gameObject(), "Soon", "COMING SOON", {0, -45}, {400, 50}, 24, Color(0.8f, 0.8f, 0.85f, 1.f));
    }
  }

  store->cashName = Label(w, "cashName", "", {-560, -380}, {400, 60}, 30, kGold);
  engine::Button* back = Button(w, "BackBtn", "BACK", {640, -400}, {240, 90}, kRed, kButtonFont);
  OnClick(back, store, &Store::BackBtn);
  HideOnClick(back, panel);

  m.shopTutorialHand = Hand(w, "shopTutorialHand", {-300, 20});
  m.storePanel = panel;
}

// Takes the settings window as its parent instead of the Build, so the dialog goes away with the
// settings panel. Both of its components sit on the dialog itself and outlast this function along
// with it.
void BuildControlsPanel(SceneObject* settingsWindow) {
  SceneObject* panel = Dialog(settingsWindow, "controlsPanel", "CONTROLS", {1200, 820});
  SceneObject* w = panel->Find("Window");
  auto* side = panel->AddComponent<ControlSettings>();
  auto* scheme = panel->AddComponent<menuController>();

  Label(w, "SideLabel", "CONTROLS ON", {-380, 240}, {340, 60}, 30);
  engine::Button* left = Button(w, "SetLeftControls", "LEFT", {40, 240}, {220, 90}, kBlue, kButtonFont);
  engine::Button* right = Button(w, "SetRightControls", "RIGHT", {300, 240}, {220, 90}, kBlue, kButtonFont);
  OnClick(left, side, &ControlSettings::SetLeftControls);
  OnClick(right, side, &ControlSettings::SetRightControls);
  side->leftSideBtn = left->gameObject()->GetComponent<engine::Image>();
  side->rightSideBtn = right->gameObject()->GetComponent<engine::Image>();
  side->filledSprite = "ui/button_filled";
  side->emptySprite = "ui/button_empty";
  side->filledColor = kBlue;
  side->emptyColor = kGrey;

  Label(w, "SchemeLabel", "CHALLENGE CONTROLS", {-380, 100}, {340, 60}, 30);
  struct Scheme {
    const char* name;
    const char* label;
    void (menuController::*handler)();
    // The menuController field that gets the toggle, so that its handlers can reach all three.
    engine::Ref<engine::Toggle> menuController::*field;
  };
  const Scheme schemes[] = {
      {"touchToggle", "TOUCH", &menuController::touchCntrol, &menuController::touchToggle},
      {"tiltToggle", "TILT", &menuController::GyroControl, &menuController::tiltToggle},
      {"steeringToggle", "STEERING WHEEL", &menuController::steerControl, &menuController::steeringToggle},
  };
  for (int i = 0; i < 3; ++i) {
    engine::Toggle* t = MakeToggle(w, schemes[i].name, schemes[i].label, {-360 + 380.f * i, 0});
    engine::Ref<menuController> ref(scheme);
    // Copied out of the table because the lambda outlives this function, while the local array
    // does not.
    auto handler = schemes[i].handler;
    // Any tap chooses that scheme; the handler puts all three toggles right.
    t->onValueChanged.AddListener([ref, handler](bool) {
      if (menuController* mc = ref.get()) (mc->*handler)();
    });
    scheme->*(schemes[i].field) = t;
  }

  Label(w, "AutoDriveLabel", "AUTO DRIVE", {-380, -150}, {340, 60}, 30);
  engine::Toggle* autoDrive = MakeToggle(w, "autoDriveToggle", "", {40, -150});
  scheme->autoDriveToggle = autoDrive;
  // Relies on the child name that MakeToggle gives its caption. The caption is created empty and
  // left for menuController to fill.
  scheme->autoDriveText = autoDrive->gameObject()->Find("Label")->GetComponent<engine::Text>();
  {
    engine::Ref<menuController> ref(scheme);
    // The new value is ignored: ToggleAutoDrive takes no argument, so the component has to keep
    // track of the state itself.
    autoDrive->onValueChanged.AddListener([ref](bool) {
      if (menuController* mc = ref.get()) mc->ToggleAutoDrive();
    });
  }
  HideOnClick(Button(w, "CloseControlsPanel", "BACK", {0, -320}, {260, 90}, kRed, kButtonFont), panel);
}

// Builds the settings dialog and, nested in its window, the controls dialog. It copies the two
// sound pointers from the Build, so BuildAudio has to come first.
void BuildSettingsPanel(Build& b) {
  MainMenu& m = b.menu;
  SceneObject* panel = Dialog(b.panelCanvas, "settingsPanel", "SETTINGS", {1300, 900});
  auto* s = panel->AddComponent<Settings>();
  SceneObject* w = panel->Find("Window");
  s->buttonSound = b.buttonSound;
  s->bgMusic = b.bgMusic;

  // Sound and music: two buttons in one place, the state shown is the
  // one that is on.
  Label(w, "SoundLabel", "SOUND", {-380, 270}, {300, 60}, 32);
  engine::Button* soundOn = Button(w, "soundOn", "ON", {150, 270}, {240, 90}, kGreen, kButtonFont);
  engine::Button* soundOff = Button(w, "soundOff", "OFF", {150, 270}, {240, 90}, kRed, kButtonFont);
  // ON and OFF share one position, so exactly one of them may be visible. The panel starts with ON
  // showing, and the music pair below works the same way.
  soundOff->gameObject()->SetActive(false);
  OnClick(soundOn, s, &Settings::SoundOnBtn);
  OnClick(soundOff, s, &Settings::SoundOffBtn);
  s->soundOn = soundOn->gameObject();
  s->soundOff = soundOff->gameObject();

  Label(w, "MusicLabel", "MUSIC", {-380, 160}, {300, 60}, 32);
  engine::Button* musicOn = Button(w, "musicOn", "ON", {150, 160}, {240, 90}, kGreen, kButtonFont);
  engine::Button* musicOff = Button(w, "musicOff", "OFF", {150, 160}, {240, 90}, kRed, kButtonFont);
  musicOff->gameObject()->SetActive(false);
  OnClick(musicOn, s, &Settings::MusicOnBtn);
  OnClick(musicOff, s, &Settings::MusicOffBtn);
  s->musicOn = musicOn->gameObject();
  s->musicOff = musicOff->gameObject();

  Label(w, "GraphicsLabel", "GRAPHICS", {-380, 40}, {300, 60}, 32);
  engine::Button* lowBtn = Button(w, "LowBtn", "LOW", {-90, 40}, {220, 90}, kBlue, kButtonFont);
  engine::Button* mediumBtn = Button(w, "MediumBtn", "MEDIUM", {150, 40}, {220, 90}, kBlue, kButtonFont);
  engine::Button* highBtn = Button(w, "HighBtn", "HIGH", {390, 40}, {220, 90}, kBlue, kButtonFont);
  OnClick(lowBtn, s, &Settings::LowBtn);
  OnClick(mediumBtn, s, &Settings::MediumBtn);
  OnClick(highBtn, s, &Settings::HighBtn);
  // The marks start hidden and none is switched on here; which quality and which steering is
  // marked is left to the Settings component.
  s->low = MarkOn(lowBtn, "low");
  s->medium = MarkOn(mediumBtn, "medium");
  s->high = MarkOn(highBtn, "high");

  Label(w, "ControlsLabel", "STEERING", {-380, -80}, {300, 60}, 32);
  engine::Button* arrowBtn = Button(w, "ArrowBtn", "ARROWS", {-90, -80}, {220, 90}, kBlue, kButtonFont);
  engine::Button* steeringBtn = Button(w, "SteeringBtn", "WHEEL", {150, -80}, {220, 90}, kBlue, kButtonFont);
  engine::Button* tiltBtn = Button(w, "TiltBtn", "TILT", {390, -80}, {220, 90}, kBlue, kButtonFont);
  OnClick(arrowBtn, s, &Settings::ArrowBtn);
  OnClick(steeringBtn, s, &Settings::SteeringBtn);
  OnClick(tiltBtn, s, &Settings::TiltBtn);
  s->arrow = MarkOn(arrowBtn, "arrow");
  s->steering = MarkOn(steeringBtn, "steering");
  s->tilt = MarkOn(tiltBtn, "tilt");

  engine::Button* more = Button(w, "OpenControlsPanel", "MORE CONTROLS", {-200, -300}, {320, 90}, kGrey, kButtonFont);
  engine::Button* back = Button(w, "BackBtn", "BACK", {200, -300}, {260, 90}, kRed, kButtonFont);
  // Two listeners on one button: the component's own handler, and below it the one that hides the
  // panel.
  OnClick(back, s, &Settings::BackBtn);
  HideOnClick(back, panel);

  BuildControlsPanel(w);
  // Has to follow BuildControlsPanel, since the lookup finds the dialog by the name given to it
  // there.
  ShowOnClick(more, w->Find("controlsPanel"));
  m.settingsPanel = panel;
}

// ---- profile and daily rewards ----------------------------------------------------

SceneObject* BuildDailyReward(Build& b, DailyRewardClaim& claim) {
  // Placed on the profile canvas, so the calendar shows above the store and the settings. The
  // panel is returned because BuildProfile hands it on to the PlayerProfile.
  SceneObject* panel = Dialog(b.profileCanvas, "DailyReward", "DAILY REWARDS", {1560, 820});
  auto* calendar = panel->AddComponent<daily_reward::DailyRewards>();
  SceneObject* w = panel->Find("Window");
  for (size_t i = 0; i < b.data.dailyRewards.size(); ++i) {
    const MainMenuData::Day& d = b.data.dailyRewards[i];
    // The reward and the day's view are appended in the same pass, so index i means the same day
    // in both lists.
    calendar->rewards.push_back({d.label, d.amount});
    SceneObject* view =
        Panel(w, "Day" + std::to_string(i + 1), {-630 + 210.f * static_cast<float>(i), 90}, {190, 250}, kGrey)
            ->gameObject();
    // The order in which the three children are created fixes their child numbers. A widget added
    // between them would shift the numbers after it.
    engine::Image* today = Panel(view, "Today", {0, 0}, {206, 266}, kMark);  // child 0
    today->raycastTarget = false;
    today->gameObject()->SetActive(false);
    engine::Image* claimed = Panel(view, "Claimed", {0, -80}, {70, 70}, kGreen);  // child 1
    claimed->sprite = "ui/tick";
    claimed->raycastTarget = false;
    claimed->gameObject()->SetActive(false);
    Label(view, "Label", "", {0, 30}, {180, 120}, 28);  // child 2
    calendar->dayViews.push_back(view);
  }
  calendar->statusText = Label(w, "statusText", "", {0, -130}, {1400, 60}, 30);
  // The claim and the ad button share one centre, so they are meant to be shown in turn. Both
  // objects are passed to the calendar below for that.
  engine::Button* claimBtn = Button(w, "claimButton", "CLAIM", {0, -270}, {320, 100}, kGreen, kButtonFont);
  engine::Button* watchBtn =
      Button(w, "watchAdButton", "WATCH AD TO CLAIM NOW", {0, -270}, {520, 100}, kGold, kButtonFont);
  OnClick(claimBtn, calendar, &daily_reward::DailyRewards::ClaimReward);
  OnClick(watchBtn, calendar, &daily_reward::DailyRewards::WatchAdForReward);
  calendar->claimButton = claimBtn->gameObject();
  calendar->watchAdButton = watchBtn->gameObject();
  OnClick(Button(w, "CloseDailyReward", "X", {720, 350}, {90, 90}, kRed, kButtonFont), calendar,
          &daily_reward::DailyRewards::CloseDailyReward);
  claim.dailyReward = calendar;

  // The menu's way back to the calendar.
  OnClick(Button(b.menuCanvas, "OpenDailyReward", "DAILY REWARD", {160, -150}, {280, 100}, kGold, kButtonFont),
          calendar, &daily_reward::DailyRewards::OpenDailyReward);
  return panel;
}

// Wires the PlayerProfile to a badge on the menu and to a form on the profile canvas. It needs the
// panel made by BuildDailyReward and the click sound from BuildAudio, so both have to run first.
void BuildProfile(Build& b, SceneObject* dailyReward) {
  SceneObject* root = b.scene.CreateObject("PlayerProfile");
  auto* p = root->AddComponent<PlayerProfile>();
  p->DailyReward = dailyReward;
  p->ClickSource = b.buttonSound;
  p->privacyPolicyUrl = b.links.privacyPolicy;

  // The badge on the menu, which reopens the form.
  engine::Button* badge =
      Button(b.menuCanvas, "OpenProfile", "", {-720, 460}, {420, 110}, Color(0, 0, 0, 0.45f), kButtonFont);
  OnClick(badge, p, &PlayerProfile::OpenProfile);
  p->ProfilePic = Panel(badge->gameObject(), "ProfilePic", {-150, 0}, {90, 90}, Color::White());
  p->ProfilePic->raycastTarget = false;
  p->ProfileName = Label(badge->gameObject(), "ProfileName", "", {50, 0}, {280, 80}, 32);

  SceneObject* form = Dialog(b.profileCanvas, "ProfilePanel", "PLAYER PROFILE", {1500, 940});
  SceneObject* w = form->Find("Window");

  Label(w, "NameLabel", "NAME", {-600, 300}, {200, 60}, 32);
  engine::Image* field = Panel(w, "PlayerName", {-250, 300}, {480, 80}, Color(0.95f, 0.95f, 0.95f, 1.f));
  auto* input = field->gameObject()->AddComponent<engine::InputField>();
  // The typed text and the placeholder are two labels on the same spot, and the input field is
  // told which is which.
  input->textComponent = Label(field->gameObject(), "Text", "", {0, 0}, {460, 80}, 34, Color::Black());
  input->placeholder = Label(field->gameObject(), "Placeholder", "ENTER YOUR NAME", {0, 0}, {460, 80}, 30,
                             Color(0.5f, 0.5f, 0.5f, 1.f));
  input->characterLimit = b.data.playerNameLimit;
  input->targetGraphic = field;
  p->PlayerName = input;

  // The pictures, one shown at a time, between the arrows.
  engine::Button* left = Button(w, "Left", "<", {-590, 60}, {90, 120}, kGrey, 48);
  engine::Button* right = Button(w, "Right", ">", {-170, 60}, {90, 120}, kGrey, 48);
  OnClick(left, p, &PlayerProfile::LeftFun);
  OnClick(right, p, &PlayerProfile::RightFun);
  p->Left = left;
  p->Right = right;
  SceneObject* pics = Widget(w, "ProfilePics", {-380, 60}, {260, 260});
  for (size_t i = 0; i < b.data.profilePictures.size(); ++i) {
    const MainMenuData::Picture& pic = b.data.profilePictures[i];
    engine::Image* img = Panel(pics, "ProfilePic_" + std::to_string(i), {0, 0}, {240, 240}, pic.color);
    img->sprite = pic.sprite;
    img->raycastTarget = false;
    // ProfilePics and ProfilePicSprite grow together, so one index picks both the large picture
    // and the sprite of the same entry. All the pictures are stacked on one place.
    p->ProfilePics.push_back(img->gameObject());
    p->ProfilePicSprite.push_back(pic.sprite);
  }

  // The countries, a scrolled list.
  Label(w, "CountryLabel", "COUNTRY", {330, 340}, {500, 60}, 32);
  SceneObject* list = Panel(w, "CountryList", {330, 30}, {600, 540}, Color(0, 0, 0, 0.3f))->gameObject();
  list->AddComponent<engine::RectMask2D>();
  auto* scroll = list->AddComponent<engine::ScrollRect>();
  // The height of one row including its gap: an entry is 10 less, so 70 high.
  constexpr float kRow = 80;
  SceneObject* entries = list->CreateChild("Country");
  auto* entriesRect = RectOf(entries);
  // Anchored to the top edge of the list with the pivot at the top, so the content hangs down from
  // there. With 20 countries it is 1600 high behind a window of 540.
  entriesRect->SetAnchors({0, 1}, {1, 1});
  entriesRect->pivot = {0.5f, 1};
  entriesRect->anchoredPosition = {0, 0};
  entriesRect->sizeDelta = {0, kRow * static_cast<float>(b.data.countries.size())};
  scroll->content = entriesRect;
  for (size_t i = 0; i < b.data.countries.size(); ++i) {
    SceneObject* entry = entries->CreateChild("Country_" + std::to_string(i));
    auto* r = RectOf(entry);
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The centre of row i, measured down from the content's top edge: -40 for row 0 and -200 for
    // row 2.
    r->anchoredPosition = {0, -kRow / 2 - kRow * static_cast<float>(i)};
    r->sizeDelta = {560, kRow - 10};
    auto* back = entry->AddComponent<engine::Image>(kGrey);
    auto* button = entry->AddComponent<engine::Button>();
    button->targetGraphic = back;
    // Mark, flag and name have to stay children 0, 1 and 2, in that order.
    engine::Image* mark = Panel(entry, "Mark", {0, 0}, {560, kRow - 10}, kMark);  // child 0
    mark->raycastTarget = false;
    engine::Image* flag = Panel(entry, "Flag", {-220, 0}, {90, 56}, Color::White());  // child 1
    flag->raycastTarget = false;
    Label(entry, "Name", "", {60, 0}, {420, 60}, 30);  // child 2
    engine::Ref<PlayerProfile> ref(p);
    // Each lambda captures its own copy of the index. It points into Country, CountryNames and
    // FlagImages alike, which are filled together below and must stay the same length.
    const int index = static_cast<int>(i);
    button->onClick.AddListener([ref, index] {
      if (PlayerProfile* profile = ref.get()) profile->SelectCountry(index);
    });
    p->Country.push_back(entry);
    p->CountryNames.push_back(b.data.countries[i].name);
    p->FlagImages.push_back(b.data.countries[i].flag);
  }

  // The agreement and the way in.
  engine::Button* check =
      Button(w, "CheckFunc", "", {-590, -300}, {80, 80}, Color(0.95f, 0.95f, 0.95f, 1.f), kButtonFont);
  check->gameObject()->GetComponent<engine::Image>()->sprite = "ui/checkbox";
  OnClick(check, p, &PlayerProfile::CheckFunc);
  engine::Image* tick = Panel(check->gameObject(), "Check", {0, 0}, {56, 56}, kGreen);
  tick->sprite = "ui/tick";
  tick->raycastTarget = false;
  p->Check = tick->gameObject();
  Label(w, "AgreeText", "I AGREE TO THE", {-380, -300}, {300, 60}, 28);
  // The button's image has zero alpha, so only its text is seen, recoloured below to look like a
  // link.
  engine::Button* privacy =
      Button(w, "PrivacyPolicyLink", "PRIVACY POLICY", {-90, -300}, {280, 70}, Color(0, 0, 0, 0), 28);
  privacy->gameObject()->Find("Text")->GetComponent<engine::Text>()->color = Color(0.45f, 0.7f, 1.f, 1.f);
  OnClick(privacy, p, &PlayerProfile::PrivacyPolicyLink);
  engine::Button* accept = Button(w, "AcceptBtn", "ACCEPT", {480, -340}, {300, 100}, kGreen, kButtonFont);
  OnClick(accept, p, &PlayerProfile::AcceptFunc);
  p->AcceptBtn = accept;
  p->ProfilePanel = form;
}

}  // namespace

// Checks the whole document before anything is built. The loops stop at the first failure, and the
// one test at the end turns it into an empty result with the message in `error`, so half-filled
// data never reaches the builders.
std::optional<MainMenuData> ParseMainMenuData(std::string_view text, std::string_view source, std::string& error) {
  // Every list has a ceiling: thousands of entries would stall the menu.
  constexpr size_t kMaxEntries = 500;
  // Below the 32-bit limit of 2147483647, so an accepted amount fits an int.
  constexpr int64_t kMaxAmount = 1000000000;
  DataReader r(source);
  json doc;
  if (!r.Parse(text, doc, "(document)")) {
    error = r.error();
    return std::nullopt;
  }
  MainMenuData d;

  // The lower bound of 1 rejects an empty list, and the profile pictures follow the same rule.
  if (const json* countries = r.Array(doc, "countries", "", 1, kMaxEntries)) {
    for (size_t i = 0; i < countries->size() && r.ok(); ++i) {
      const std::string at = DataReader::Index("countries", i);
      MainMenuData::CountryEntry c;
      c.name = r.String((*countries)[i], "name", at);
      c.flag = r.String((*countries)[i], "flag", at);
      d.countries.push_back(std::move(c));
    }
  }

  if (const json* pictures = r.Array(doc, "profilePictures", "", 1, kMaxEntries)) {
    for (size_t i = 0; i < pictures->size() && r.ok(); ++i) {
      const std::string at = DataReader::Index("profilePictures", i);
      MainMenuData::Picture p;
      p.sprite = r.String((*pictures)[i], "sprite", at);
      p.color = r.Colour((*pictures)[i], "color", at);
      d.profilePictures.push_back(std::move(p));
    }
  }

  d.playerNameLimit = r.Int(doc, "playerNameLimit", "", 1, kMaxAmount);
  d.shopTutorialText = r.String(doc, "shopTutorialText", "");

  // Each lookup depends on the pointer from the one before, so a missing store skips its children
  // and the failure is reported at the end.
  const json* store = r.Object(doc, "store", "");
  const json* offers = store ? r.Object(*store, "cashOffers", "store") : nullptr;
  if (offers) {
    for (const CashOfferButton& offer : kCashOffers) {
      std::string title = r.String(*offers, offer.name, "store.cashOffers");
      if (r.ok()) d.cashOffers.emplace(std::string(offer.name), std::move(title));
    }
    // The loop above makes sure that no offer is missing, and this one rejects keys that belong to
    // no offer. After both, cashOffers holds exactly the names in kCashOffers.
    for (auto it = offers->begin(); it != offers->end() && r.ok(); ++it)
      if (!d.cashOffers.contains(it.key())) r.Fail("store.cashOffers." + it.key(), "not a cash offer of the store");
  }
  // The upper bound is left wide on purpose of the next check: a list of four passes here and is
  // then refused with the message that names the exact number, while a list of two already fails
  // here.
  const json* sections = store ? r.Array(*store, "sections", "store", kStoreSections, kMaxEntries) : nullptr;
  if (sections && sections->size() != kStoreSections)
    r.Fail("store.sections", "needs exactly " + std::to_string(kStoreSections) + " entries");
  for (size_t i = 0; sections && i < sections->size() && r.ok(); ++i) {
    const std::string at = DataReader::Index("store.sections", i);
    MainMenuData::Section s;
    s.title = r.String((*sections)[i], "title", at);
    // At most 6 items fit a section.
    if (const json* items = r.Array((*sections)[i], "items", at, 0, 6)) {
      for (size_t k = 0; k < items->size() && r.ok(); ++k)
        s.items.push_back(r.StringAt((*items)[k], DataReader::Index(at + ".items", k)));
    }
    d.sections.push_back(std::move(s));
  }

  // Bounded in the same two steps as the sections: too few days fail here and too many fail in the
  // exact test below.
  const json* days = r.Array(doc, "dailyRewards", "", daily_reward::kDays, kMaxEntries);
  if (days && days->size() != static_cast<size_t>(daily_reward::kDays))
    r.Fail("dailyRewards", "needs exactly " + std::to_string(daily_reward::kDays) + " entries");
  for (size_t i = 0; days && i < days->size() && r.ok(); ++i) {
    const std::string at = DataReader::Index("dailyRewards", i);
    MainMenuData::Day day;
    day.label = r.String((*days)[i], "label", at);
    // Zero is allowed, so a day may carry no cash, but a negative amount is refused.
    day.amount = r.Int((*days)[i], "amount", at, 0, kMaxAmount);
    d.dailyRewards.push_back(std::move(day));
  }

  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return d;
}

// A store that could not be opened (or only read) tells the player here,
// where every session passes, that this session's progress is not kept and
// where the game tried to keep it.
void BuildStoreNotice(Build& b) {
  const engine::Store& prefs = b.scene.engine().prefs();
  // An empty problem text means that the store works, and then no notice is created at all.
  if (prefs.problem().empty()) return;
  const std::string text = (prefs.readOnly() ? "Changes will not be saved: " : "Progress will not be saved: ") + prefs.problem();
  // The strip is 70 high around y = -500, so it ends at -535, just inside the lower edge of the
  // 1080 high reference space at -540.
  engine::Image* back = Panel(b.menuCanvas, "StoreNotice", {0, -500}, {1800, 70}, Color(0.45f, 0.08f, 0.08f, 0.85f));
  back->raycastTarget = false;
  SceneObject* notice = back->gameObject();
  RectOf(Label(notice, "Text", text, {0, 0}, {1760, 70}, 26)->gameObject())->Stretch();
}

void BuildMainMenuScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const std::string path = DataFile(e, kMainMenuDataFile);
  std::string error;
  // Stays empty both when the file cannot be read and when it does not parse, so one test below
  // covers the two cases, each with its own message.
  std::optional<MainMenuData> data;
  if (std::optional<std::string> text = ReadTextFile(path)) {
    data = ParseMainMenuData(*text, path, error);
  } else {
    // Falls back to the bare file name when no path was found, so the message still says which
    // file is concerned.
    error = (path.empty() ? std::string(kMainMenuDataFile) : path) + ": cannot be read";
  }
  if (!data) {
    widgets::ErrorScreen(scene, "THE MAIN MENU CANNOT BE BUILT", error);
    return;
  }
  const OutsideLinks links = LoadOutsideLinks(e);

  SceneObject* root = scene.CreateObject("MainMenu");
  auto* menu = root->AddComponent<MainMenu>();
  auto* claim = root->AddComponent<DailyRewardClaim>();
  scene.CreateObject("AppReview")->AddComponent<AppReview>();

  Build b{scene, *data, links, *menu};
  BuildAudio(b);
  // All three canvases are made before the first builder runs, because some builders use two of
  // them: the daily reward and the profile each put a button on the menu canvas and a dialog on
  // the profile canvas.
  b.menuCanvas = Canvas(scene, "MenuCanvas", kMenuOrder);
  b.panelCanvas = Canvas(scene, "PanelsCanvas", kPanelOrder);
  b.profileCanvas = Canvas(scene, "ProfileCanvas", kProfileOrder);

  BuildMenuScreen(b);
  BuildStoreNotice(b);
  BuildExitPanel(b);
  BuildFollowRewardPanels(b);
  BuildStorePanel(b);
  BuildSettingsPanel(b);
  SceneObject* daily = BuildDailyReward(b, *claim);
  BuildProfile(b, daily);

  // The challenge modes' first-run switches, and the menu's music and click.
  auto* manager = scene.CreateObject("MainManager")->AddComponent<MainManager>();
  // Read back from the menu, where BuildSettingsPanel and BuildStorePanel have stored their
  // panels. Wired any earlier, these two fields would not yet refer to the finished dialogs.
  manager->SettingDialoge = menu->settingsPanel;
  manager->ShopDialoge = menu->storePanel;
  manager->ClickSource = b.buttonSound;
  manager->GameMusic = b.bgMusic;
  manager->otherGameUrl = links.otherGame;
  manager->moreGamesUrl = links.developerPage;
}

}  // namespace scenes
