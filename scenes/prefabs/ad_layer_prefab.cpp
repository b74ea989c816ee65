/*
 * Builds the object tree of the ad layer and fills its settings from a JSON text. CreateAdLayer
 * first creates the two network handlers with their ad slots, then the waiting, no-ad and test
 * screens, and wires them into the AdNetworks component on the root. Only then does it read the
 * settings file through ReadAdSettings, which looks entries up with Reader and writes them into
 * AdSettings and AdNetworks. The SDK key and application id go to the ad libraries last, because
 * they come from the settings just read.
 */
#include "scenes/prefabs/ad_layer_prefab.h"

#include <nlohmann/json.hpp>


#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "game/ads/admob/admob_handler.h"
#include "game/ads/app_lovin_ads_tester.h"
#include "game/ads/applovin/app_lovin_handler.h"
#include "platform/ads_sdk/admob_client.h"
#include "platform/ads_sdk/applovin_client.h"
#include "scenes/prefabs/widgets.h"
#include "scenes/data_reader.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace ads = TavrenRemoteAds;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {

// ---- configuration -------------------------------------------------------------

struct TextEntry {
  const char* name;
  // A pointer to member, so one loop can fill text fields of any AdSettings object; it names the
  // field, not a particular instance.
  std::string ads::AdSettings::*field;
};
// The JSON names must match the file's keys exactly, case included. A new text setting needs a
// field in AdSettings and a row here; ReadAdSettings picks the row up by itself.
const TextEntry kTextEntries[] = {
    {"applovinSdkKey", &ads::AdSettings::applovinSdkKey},
    {"admobAndroidAppID", &ads::AdSettings::admobAndroidAppID},
    {"admobIOSAppID", &ads::AdSettings::admobIOSAppID},
    {"bannerSimpleApplovinGoogleAdID", &ads::AdSettings::bannerSimpleApplovinGoogleAdID},
    {"bannerRectApplovinGoogleAdID", &ads::AdSettings::bannerRectApplovinGoogleAdID},
    {"appOpenApplovinGoogleAdID", &ads::AdSettings::appOpenApplovinGoogleAdID},
    {"interstitialApplovinGoogleAdID", &ads::AdSettings::interstitialApplovinGoogleAdID},
    {"rewardedApplovinGoogleAdID", &ads::AdSettings::rewardedApplovinGoogleAdID},
    {"bannerSimpleApplovinIOSAdID", &ads::AdSettings::bannerSimpleApplovinIOSAdID},
    {"bannerRectApplovinIOSAdID", &ads::AdSettings::bannerRectApplovinIOSAdID},
    {"appOpenApplovinIOSAdID", &ads::AdSettings::appOpenApplovinIOSAdID},
    {"interstitialApplovinIOSAdID", &ads::AdSettings::interstitialApplovinIOSAdID},
    {"rewardedApplovinIOSAdID", &ads::AdSettings::rewardedApplovinIOSAdID},
    {"bannerSimpleAmazonAdID", &ads::AdSettings::bannerSimpleAmazonAdID},
    {"bannerRectAmazonAdID", &ads::AdSettings::bannerRectAmazonAdID},
    {"interstitialAmazonAdID", &ads::AdSettings::interstitialAmazonAdID},
    {"rewardedAmazonAdID", &ads::AdSettings::rewardedAmazonAdID},
    {"bannerSimpleAdmobGoogleAdID", &ads::AdSettings::bannerSimpleAdmobGoogleAdID},
    {"bannerRectAdmobGoogleAdID", &ads::AdSettings::bannerRectAdmobGoogleAdID},
    {"appOpenAdmobGoogleAdID", &ads::AdSettings::appOpenAdmobGoogleAdID},
    {"interstitialAdmobGoogleAdID", &ads::AdSettings::interstitialAdmobGoogleAdID},
    {"interstitialStaticAdmobGoogleAdID", &ads::AdSettings::interstitialStaticAdmobGoogleAdID},
    {"rewardedAdmobGoogleAdID", &ads::AdSettings::rewardedAdmobGoogleAdID},
    {"bannerSimpleAdmobIOSAdID", &ads::AdSettings::bannerSimpleAdmobIOSAdID},
    {"bannerRectAdmobIOSAdID", &ads::AdSettings::bannerRectAdmobIOSAdID},
    {"appOpenAdmobIOSAdID", &ads::AdSettings::appOpenAdmobIOSAdID},
    {"interstitialAdmobIOSAdID", &ads::AdSettings::interstitialAdmobIOSAdID},
    {"interstitialStaticAdmobIOSAdID", &ads::AdSettings::interstitialStaticAdmobIOSAdID},
    {"rewardedAdmobIOSAdID", &ads::AdSettings::rewardedAdmobIOSAdID},
};

// The same scheme for the network orders, kept in a table of its own because these fields live in
// AdNetworks and hold a parsed list rather than the raw text.
struct SequenceEntry {
  const char* name;
  ads::AdNetworkList ads::AdNetworks::*field;
};
const SequenceEntry kSequenceEntries[] = {
    {"appOpenAdSequence", &ads::AdNetworks::appOpenAdSequence},
    {"bannerSimpleAdSequence", &ads::AdNetworks::bannerSimpleAdSequence},
    {"bannerRectAdSequence", &ads::AdNetworks::bannerRectAdSequence},
    {"interstitialAdSequence", &ads::AdNetworks::interstitialAdSequence},
    {"rewardedAdSequence", &ads::AdNetworks::rewardedAdSequence},
};
// Used when the file does not say.
const char* const kDefaultSequence = "applovin,admob";

// Reads typed entries out of one section of the document. The getters write to their output only
// on success, so whatever the caller put there beforehand serves as the default.
class Reader {
 public:
  // The section may be null. The reader keeps only a pointer to it and a reference to the log, so
  // the parsed document and the log must outlive the reader; the two names are its own copies.
  Reader(const nlohmann::json* section, std::string source, std::string sectionName, engine::Log& log)
      : section_(section), source_(std::move(source)), sectionName_(std::move(sectionName)), log_(log) {}

  // Returns the entry if it exists and passes the type test `is`, a json member function such as
  // is_string; `kind` is that type worded for the log. The result points into the document.
  const nlohmann::json* Find(const char* name, const char* kind, bool (nlohmann::json::*is)() const noexcept) {
    // A null section gives no message here: the caller has already logged the whole section as
    // missing, and one more line for each entry would only repeat that.
    if (!section_) return nullptr;
    auto it = section_->find(name);
    if (it == section_->end()) {
      log_.Errorf("{}: entry '{}.{}' is missing; using its built-in default", source_, sectionName_, name);
      return nullptr;
    }
    if (!((*it).*is)()) {
      log_.Errorf("{}: entry '{}.{}' is not {}; using its built-in default", source_, sectionName_, name, kind);
      return nullptr;
    }
    return &*it;
  }
  void Text(const char* name, std::string& out) {
    if (auto* v = Find(name, "a text", &nlohmann::json::is_string)) out = v->get<std::string>();
  }
  void Bool(const char* name, bool& out) {
    if (auto* v = Find(name, "true or false", &nlohmann::json::is_boolean)) out = v->get<bool>();
  }
  // For settings written as a word in the file. `parse` must return something that tests false for
  // an unknown word and otherwise dereferences to the value, as std::optional does. An unknown
  // word is logged and leaves `out` as it was.
  template <class E, class Parse>
  void Named(const char* name, E& out, Parse parse) {
    if (auto* v = Find(name, "a text", &nlohmann::json::is_string)) {
      if (auto e = parse(v->get<std::string>()))
        out = *e;
      else
        log_.Errorf("{}: entry '{}.{}' has the unknown value '{}'; using its built-in default", source_, sectionName_,
                    name, v->get<std::string>());
    }
  }

 private:
  const nlohmann::json* section_;
  std::string source_, sectionName_;
  engine::Log& log_;
};

// The match is exact and case-sensitive: "IOS" is accepted, while "iOS" gives nullopt, which Named
// reports as an unknown value.
std::optional<ads::TargetPlatform> ParseTarget(const std::string& s) {
  if (s == "GooglePlay") return ads::TargetPlatform::GooglePlay;
  if (s == "IOS") return ads::TargetPlatform::IOS;
  if (s == "AMAZON") return ads::TargetPlatform::AMAZON;
  return std::nullopt;
}

// ---- widgets ------------------------------------------------------------------------

// The layer's screens place their widgets by fractions of the screen
// (widgets::Pin).
constexpr Color kButtonColor{0.2f, 0.45f, 0.85f, 1.f};
constexpr int kButtonFont = 32;

}  // namespace

// Fills `settings` and, when `layer` is not null, also the test flag and ad sequences of the
// layer. Pass a null layer to read the settings alone; the "adNetworks" section is then not looked
// at or reported.
void ReadAdSettings(std::string_view text, std::string_view source, ads::AdSettings& settings, ads::AdNetworks* layer,
                    engine::Log& log) {
  // With exceptions turned off, a syntax error yields a discarded value instead of a throw, which
  // the next test catches together with valid JSON whose top level is, say, a list.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Errorf("{}: not a JSON object; every ad setting keeps its built-in default (no ad unit ids)", source);
    return;
  }
  const nlohmann::json* section = nullptr;
  if (auto it = doc.find("adSettings"); it != doc.end() && it->is_object())
    section = &*it;
  else
    log.Errorf("{}: entry 'adSettings' is missing or not an object; every ad setting keeps its built-in default",
               source);
  // Built even when the section is null: the lookups below then find nothing and the fields keep
  // the values they came in with.
  Reader r(section, std::string(source), "adSettings", log);
  r.Named("targetPlatform", settings.targetPlatform, ParseTarget);
  // The positions are parsed by the library that will use them: the plain banner fields take
  // AppLovin's anchor names, the Admob fields below take AdMob's position names.
  r.Named("bannerSimplePosition", settings.bannerSimplePosition,
          [](const std::string& s) { return ads_sdk::applovin::ParseAnchor(s); });
  r.Named("bannerRectPosition", settings.bannerRectPosition,
          [](const std::string& s) { return ads_sdk::applovin::ParseAnchor(s); });
  r.Named("bannerSimpleAdmobPosition", settings.bannerSimpleAdmobPosition,
          [](const std::string& s) { return ads_sdk::admob::ParsePosition(s); });
  r.Named("bannerRectAdmobPosition", settings.bannerRectAdmobPosition,
          [](const std::string& s) { return ads_sdk::admob::ParsePosition(s); });
  for (const TextEntry& e : kTextEntries) r.Text(e.name, settings.*e.field);

  if (!layer) return;
  const nlohmann::json* layerSection = nullptr;
  if (auto it = doc.find("adNetworks"); it != doc.end() && it->is_object())
    layerSection = &*it;
  else
    log.Errorf("{}: entry 'adNetworks' is missing or not an object; the ad layer keeps its built-in sequences", source);
  Reader l(layerSection, std::string(source), "adNetworks", log);
  l.Bool("enableTestAds", layer->enableTestAds);
  for (const SequenceEntry& e : kSequenceEntries) {
    // Set afresh on each pass, so a missing entry falls back to "applovin,admob" and not to the
    // text of the sequence read before it.
    std::string seq = kDefaultSequence;
    l.Text(e.name, seq);
    // The default goes through ReadSequence like text from the file, so both end up as the same
    // kind of list.
    layer->*e.field = layer->ReadSequence(seq);
  }
}

engine::SceneObject* CreateAdLayer(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  SceneObject* root = scene.CreateObject("AdNetworks");
  auto* settings = root->AddComponent<ads::AdSettings>();
  auto* layer = root->AddComponent<ads::AdNetworks>();

  // ---- adapters and their slots ----
  SceneObject* applovinObj = root->CreateChild("ApplovinHandler");
  auto* applovin = applovinObj->AddComponent<ads::AppLovinHandler>();
  applovin->bannerSimpleAd = applovinObj->CreateChild("BannerSimple_Applovin")->AddComponent<ads::AppLovinBannerSimple>();
  applovin->bannerRectAd = applovinObj->CreateChild("BannerRect_Applovin")->AddComponent<ads::AppLovinBannerRect>();
  applovin->appOpenAd = applovinObj->CreateChild("AppOpen_Applovin")->AddComponent<ads::AppLovinAppOpen>();
  applovin->interstitialAd = applovinObj->CreateChild("Interstitial_Applovin")->AddComponent<ads::AppLovinInterstitial>();
  applovin->rewardedAd = applovinObj->CreateChild("Rewarded_Applovin")->AddComponent<ads::AppLovinRewarded>();

  SceneObject* admobObj = root->CreateChild("AdmobHandler");
  auto* admob = admobObj->AddComponent<ads::AdmobHandler>();
  auto* simple = admobObj->CreateChild("BannerSimple_Admob")->AddComponent<ads::AdmobBanner>();
  // AdMob uses one component class for both banner shapes, so the type set here is what tells the
  // two objects apart; on the AppLovin side they are separate classes.
  simple->bannerType = ads::BannerType::SimpleBanner;
  simple->admobHandler = admob;
  auto* rect = admobObj->CreateChild("BannerRect_Admob")->AddComponent<ads::AdmobBanner>();
  rect->bannerType = ads::BannerType::BannerRect;
  rect->admobHandler = admob;
  admob->bannerSimpleAd = simple;
  admob->bannerRectAd = rect;
  admob->appOpenAd = admobObj->CreateChild("AppOpen_Admob")->AddComponent<ads::AdmobAppOpenAd>();
  admob->interstitialAd = admobObj->CreateChild("Interstitial_Admob")->AddComponent<ads::AdmobInterstitial>();
  // The same class as the slot above, but a separate object, so the handler can address the static
  // interstitial on its own.
  admob->interstitialAdStatic = admobObj->CreateChild("InterstitialStatic_Admob")->AddComponent<ads::AdmobInterstitial>();
  admob->rewardedAd = admobObj->CreateChild("Rewarded_Admob")->AddComponent<ads::AdmobRewarded>();
  layer->applovinHandler = applovin;
  layer->admobHandler = admob;

  // ---- the layer's own screens ----
  SceneObject* canvasObj = root->CreateChild("adLoadingCanvas");
  auto* canvas = canvasObj->AddComponent<engine::Canvas>();
  // The layer's canvases are ranked by these numbers: 100 for the waiting screens, 500 for the
  // test screen and 998 for the no-ad panel. Keep their relative order when changing one.
  canvas->sortingOrder = 100;
  layer->adLoadingCanvas = canvas;

  SceneObject* rewardedUI = widgets::FullScreen(canvasObj, "rewardedLoadingUI", Color(0, 0, 0, 0.85f))->gameObject();
  layer->rewardedLoadingUI = rewardedUI;
  layer->adInfoText =
      widgets::Pin(widgets::Label(rewardedUI, "adInfoText", "", {0, 0}, {1400, 120}, 44), {0.5f, 0.55f});
  engine::Button* close = widgets::Pin(
      widgets::Button(rewardedUI, "closeButton", "Close", {0, 0}, {320, 110}, kButtonColor, kButtonFont), {0.5f, 0.3f});
  layer->closeButton = close->gameObject();
  // The player may leave the waiting screen; the layer still gives up on
  // its own after its wait.
  engine::Ref<SceneObject> rewardedRef(rewardedUI);
  // Closing only hides the screen; nothing here tells the layer or a network that the player left.
  close->onClick.AddListener([rewardedRef] {
    engine::SetShown(rewardedRef, false);
  });

  SceneObject* countdownUI =
      widgets::FullScreen(canvasObj, "interstitialLoadingUI", Color(0, 0, 0, 0.85f))->gameObject();
  layer->interstitialLoadingUI = countdownUI;
  widgets::Pin(widgets::Label(countdownUI, "Caption", "Ad starting in", {0, 0}, {1200, 120}, 48), {0.5f, 0.6f});
  layer->adLoadingTimeText =
      widgets::Pin(widgets::Label(countdownUI, "adLoadingTimeText", "", {0, 0}, {400, 160}, 96), {0.5f, 0.45f});

  SceneObject* noAdCanvasObj = root->CreateChild("NoAdCanvas");
  noAdCanvasObj->AddComponent<engine::Canvas>()->sortingOrder = 998;
  SceneObject* noAd =
      widgets::Panel(noAdCanvasObj, "noAdAvailablePanel", {0, 0}, {1000, 520}, Color(0.12f, 0.12f, 0.16f, 0.97f))
          ->gameObject();
  widgets::Pin(
      widgets::Label(noAd, "Message", "No ad is available right now. Please try again later.", {0, 0}, {900, 200}, 40),
      {0.5f, 0.62f});
  engine::Button* noAdOk = widgets::Pin(
      widgets::Button(noAd, "CloseNoAdPanelBtn", "OK", {0, 0}, {300, 110}, kButtonColor, kButtonFont), {0.5f, 0.2f});
  engine::Ref<SceneObject> noAdRef(noAd);
  noAdOk->onClick.AddListener([noAdRef] {
    engine::SetShown(noAdRef, false);
  });
  // Hidden once its message and button are in place, so the panel starts out of sight until
  // something shows it.
  noAd->SetActive(false);
  layer->noAdAvailablePanel = noAd;

  // ---- the test screen (hidden; a debugging aid) ----
  SceneObject* testerObj = root->CreateChild("AppLovinAdsTester");
  testerObj->AddComponent<engine::Canvas>()->sortingOrder = 500;
  testerObj->AddComponent<ads::AppLovinAdsTester>();
  int i = 0;
  for (const auto& entry : ads::AppLovinAdsTester::kButtons) {
    // Lays the buttons out in rows of three, with columns at 0.2, 0.5 and 0.8 of the width and
    // each row 0.17 lower than the last. Button i = 4 is in column 1 of row 1, at x = 0.5 and y =
    // 0.9 - 0.17 = 0.73. The division i / 3 must stay an integer one, done before the cast, or the
    // rows would slope. Six rows fit; a nineteenth button would get y = -0.12.
    float x = 0.2f + 0.3f * static_cast<float>(i % 3);
    float y = 0.9f - 0.17f * static_cast<float>(i / 3);
    // The entry's name serves both as the object's name and as its caption, so changing it in
    // kButtons changes both.
    widgets::Pin(widgets::Button(testerObj, std::string(entry.name), std::string(entry.name), {0, 0}, {520, 110},
                                 kButtonColor, kButtonFont),
                 {x, y});
    ++i;
  }
  testerObj->SetActive(false);

  // ---- configuration ----
  const std::string path = DataFile(e, kAdSettingsFile);
  if (std::optional<std::string> text = ReadTextFile(path)) {
    ReadAdSettings(*text, path, *settings, layer, e.log());
  } else {
    e.log().Errorf("{}: cannot be read; every ad setting keeps its built-in default (no ad unit ids)", path);
    // ReadAdSettings is not called on this path, so the default sequences have to be set here.
    for (const SequenceEntry& s : kSequenceEntries) layer->*s.field = layer->ReadSequence(kDefaultSequence);
  }
  // The libraries' build configuration.
  ads_sdk::applovin::Client::Of(e).SetSdkKey(settings->applovinSdkKey);
  // The choice follows the platform the program is running on, not the targetPlatform setting; any
  // platform other than IPhonePlayer gets the Android id.
  ads_sdk::admob::Client::Of(e).SetApplicationId(e.application().platform() == engine::RuntimePlatform::IPhonePlayer
                                                     ? settings->admobIOSAppID
                                                     : settings->admobAndroidAppID);
  return root;
}

}  // namespace scenes
