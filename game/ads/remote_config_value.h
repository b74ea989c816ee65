#pragma once

namespace TavrenRemoteAds {

// One value of a remote entry: the configured default and the value in use
// (the default until a fetch replaces it).
template <class T>
struct RemoteConfigValue {
  T defaultValue{};
  T remoteValue{};
};

}  // namespace TavrenRemoteAds
