#pragma once
// The rules of the seven interstitial situations, as the remote JSON
// document of the situations carries them.
#include <string>
#include <string_view>

#include "engine/app/application.h"

namespace engine {
class Log;
}

namespace TavrenRemoteAds {

class RemoteDynamicAd {
 public:
  bool enabledAndroid = true;
  std::string sequenceAndroid = "static,admob,applovin";
  float timeAndroid = 0;
  bool enabledIOS = true;
  std::string sequenceIOS = "static,admob,applovin";
  float timeIOS = 0;

  // The iPhone's values on an iPhone, the Android ones everywhere else.
  bool GetEnabled(engine::RuntimePlatform platform) const;
  const std::string& GetSequence(engine::RuntimePlatform platform) const;
  float GetTime(engine::RuntimePlatform platform) const;
  // The first comma-separated item of the sequence names the static slot.
  bool CanShowStaticAdFirst(engine::RuntimePlatform platform) const;
};

class DynamicAd {
 public:
  RemoteDynamicAd mainMenu;
  RemoteDynamicAd levelSelection;
  RemoteDynamicAd pause;
  RemoteDynamicAd levelCompletion;
  RemoteDynamicAd idleTime;
  RemoteDynamicAd gameplayBreak;
  RemoteDynamicAd onDemand;

  DynamicAd() { LoadDefaultValues(); }
  // Every placement on for both platforms with "static,admob,applovin"; 20 s
  // of idle time, 60 s between gameplay breaks.
  void LoadDefaultValues();

  // The placements of a JSON document over the current ones. A document that
  // cannot be read leaves everything as it is; a placement or member that is
  // missing or of the wrong type keeps its current value. Whatever was
  // wrong is told in one log line naming `source`. Returns whether the
  // document was read at all.
  bool ApplyJson(std::string_view text, std::string_view source, engine::Log& log);
};

}  // namespace TavrenRemoteAds
