#pragma once

#include "flow/SceneSingleton.h"
#include "services/AD_VideoInterface.h"

// Gateway to the advertising service. No advertisement network is connected
// yet: starting the service and loading the slots do nothing, and a rewarded
// video asked for fails to load at once.
class AdvertManager : public SceneSingleton<AdvertManager> {
 public:
  // Starts the service; the game does not wait for its answer.
  void InitializeAds() {}
  // (Re)builds the video and interstitial slots; called whenever loading begins.
  void LoadAd() { ++load_ad_count_; }
  // Stand-in: there is no video to show.
  void ShowADVideo(AD_VideoInterface* receiver) {
    if (receiver) receiver->AD_VideoResult(RewardedVideoCloseType::load_fail);
  }

  // How often LoadAd ran (the flow's tests read it).
  int load_ad_count_ = 0;
};
