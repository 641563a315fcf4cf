#pragma once

#include <memory>

#include "engine/Handle.h"
#include "flow/SceneSingleton.h"
#include "services/AD_VideoInterface.h"
#include "services/AD_Video_Type.h"

// Gateway to the advertising service. No advertisement network is connected
// yet: starting the service and loading the slots do nothing, and a rewarded
// video answers at once (see ShowADVideo).
class AdvertManager : public SceneSingleton<AdvertManager> {
 public:
  // Starts the service; the game does not wait for its answer.
  void InitializeAds() {}
  // (Re)builds the video and interstitial slots; called whenever loading begins.
  void LoadAd() { ++load_ad_count_; }

  // Shows a rewarded video for target, which hears the result once. Without
  // network it hears load_fail and the answer is false. With no advertisement
  // network connected a development build completes at once and any other
  // build hears load_fail; with hold_video_results_ the target waits for
  // FinishADVideo (or CloseADVideo) instead, as it would for a real video.
  bool ShowADVideo(AD_VideoInterface* target);
  // Ends the video being watched with `type` (the stand-in's network).
  void FinishADVideo(RewardedVideoCloseType type) { SendReceiver(type); }
  bool hold_video_results_ = false;
  // Gives the receiver still waiting (if any) the result close; type is not used.
  bool CloseADVideo(AD_Video_Type type);

  // How often LoadAd and ShowADVideo ran (tests read them).
  int load_ad_count_ = 0;
  int show_video_count_ = 0;

 private:
  void SendReceiver(RewardedVideoCloseType type);

  AD_VideoInterface* receiver_ = nullptr;
  // The receiver's liveness when it is a scene component: a destroyed one hears nothing.
  std::shared_ptr<const engine::Liveness> receiver_life_;
};
