#pragma once

#include <map>
#include <memory>

#include "flow/SceneSingleton.h"
#include "services/ADInterstitial.h"
#include "services/ADRewardedVideo.h"
#include "services/AD_InterstitialInterface.h"
#include "services/AD_Interstitial_Type.h"
#include "services/AD_VideoInterface.h"
#include "services/AD_Video_Type.h"

// The one entry point for advertisements: the rewarded-video slot and the
// module's interstitial slot, over the installed advertising service
// (platform::AdService). Without network every show fails at once.
class AdvertManager : public SceneSingleton<AdvertManager> {
 public:
  AdvertManager();

  // (Re)builds both slots and starts loading; called whenever loading begins.
  void LoadAd();
  // Shows a rewarded video for target, which hears complete, close,
  // load_fail or requesting, once. False (and load_fail at once) without network.
  bool ShowADVideo(AD_VideoInterface* target);
  // The receiver still waiting for a video (if any) hears close; type is not used.
  bool CloseADVideo(AD_Video_Type type);
  // Shows the interstitial for target, which hears true or false once; false
  // without network (target hears false) or while another show has not
  // answered for up to 10 s (target hears nothing).
  bool ShowInterstitial(AD_Interstitial_Type type, AD_InterstitialInterface* target);
  void RequestVideo();
  void RequestInterstitialAd();
  // One more RequestVideo / RequestInterstitialAd after delay_time seconds of game time.
  void AgainRequestRewardedVideo(double delay_time);
  void AgainRequestInterstitialAd(double delay_time);
  void AddAdInterstitials();

  // An interstitial show has not answered yet (and is at most 10 s old).
  bool IsAdWatching() const { return ad_interstitial_ && ad_interstitial_->IsAdWatching(); }
  // A rewarded video or an interstitial is waiting to answer.
  bool IsPlaying() const { return ad_video_.HasReceiver() || IsAdWatching(); }

  std::map<AD_Interstitial_Type, ADInterstitial*> ad_interstitials_;
  ADRewardedVideo ad_video_;
  std::unique_ptr<ADInterstitial> ad_interstitial_;

  // How often LoadAd ran (tests read it).
  int load_ad_count_ = 0;
};
