#pragma once

#include "flow/SceneSingleton.h"

// Gateway to the advertising service. No advertisement network is connected
// yet: starting the service and loading the slots do nothing.
class AdvertManager : public SceneSingleton<AdvertManager> {
 public:
  // Starts the service; the game does not wait for its answer.
  void InitializeAds() {}
  // (Re)builds the video and interstitial slots; called whenever loading begins.
  void LoadAd() { ++load_ad_count_; }

  // How often LoadAd ran (the flow's tests read it).
  int load_ad_count_ = 0;
};
