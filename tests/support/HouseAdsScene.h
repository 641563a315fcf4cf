#pragma once

// The desktop's house-ads network in a test scene, on a phone that is no
// development build (which would skip every advertisement): loads take no
// time and always fill unless the test says otherwise.

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/HouseAds.h"
#include "services/AdvertManager.h"

namespace test_ads {

inline platform::HouseAdsConfig Quick(
    platform::HouseAdsConfig::Viewer viewer = platform::HouseAdsConfig::Viewer::Player) {
  platform::HouseAdsConfig config;
  config.load_seconds = 0;
  config.viewer = viewer;
  return config;
}

// Put it on the scene before the ad manager.
inline platform::HouseAds* Add(engine::Scene& scene, platform::HouseAdsConfig config = Quick()) {
  engine::Device::OverrideDevelopmentBuild(false);
  auto* ads = scene.CreateObject("HouseAds")->AddComponent<platform::HouseAds>();
  ads->Configure(std::move(config));
  return ads;
}

// A network whose close button is there at once, for tests that end the
// video on screen themselves with Finish.
inline platform::HouseAdsConfig Closable() {
  platform::HouseAdsConfig config = Quick();
  config.close_after_seconds = 0;
  return config;
}

// The video's receiver hears `type`, and the player closes the ad on screen
// (its own close then reaches nobody).
inline void Finish(AdvertManager& ads, RewardedVideoCloseType type) {
  ads.ad_video_.SendReceiver(type);
  if (auto* house = dynamic_cast<platform::HouseAds*>(platform::AdService::Current())) house->PressClose();
}

}  // namespace test_ads
