/*
 * Serves rewarded videos and interstitials from two slots that each hold a reference back to this
 * object. LoadAd replaces the interstitial slot and requests both kinds of ad. A show tests the
 * network first and answers the target itself when there is none.
 */
#include "services/AdvertManager.h"

#include "data/Settings.h"
#include "flow/Nix.h"

AdvertManager::AdvertManager() : ad_video_(*this) {}

void AdvertManager::LoadAd() {
  ++load_ad_count_;
  ad_interstitials_.clear();
  AddAdInterstitials();
  ad_video_.AddAdVideos();
  RequestVideo();
}

void AdvertManager::AddAdInterstitials() {
  auto slot = std::make_unique<ADInterstitial>(*this);
  slot->Init(Settings::Get().ad_interstitial_unit, "", AD_Interstitial_Type::Module);
  ad_interstitial_ = std::move(slot);
  // The new slot must already be in ad_interstitial_, because the request works on that member and
  // does nothing while it is null.
  RequestInterstitialAd();
}

bool AdvertManager::ShowADVideo(AD_VideoInterface* target) {
  if (!Nix::IsConnectedNetwork()) {
    if (target) target->AD_VideoResult(RewardedVideoCloseType::load_fail);
    return false;
  }
  ad_video_.Show(target);
  return true;
}

bool AdvertManager::CloseADVideo(AD_Video_Type /*type*/) {
  ad_video_.SendReceiver(RewardedVideoCloseType::close);
  return true;
}

bool AdvertManager::ShowInterstitial(AD_Interstitial_Type /*type*/, AD_InterstitialInterface* target) {
  if (!Nix::IsConnectedNetwork()) {
    if (target) target->AD_InterstitialResult(false);
    return false;
  }
  // Without a slot (no loading screen yet) there is nothing to show.
  if (!ad_interstitial_) AddAdInterstitials();
  // A slot stamped at 100 s with a 10 s limit refuses up to and including 110 s; after that an
  // unanswered show no longer blocks a new one.
  if (!ad_interstitial_->watching_ ||
      ad_interstitial_->requesting_time_ + ADInterstitial::kWatchingSeconds < engine().GameTime()) {
    ad_interstitial_->Show(target);
    return true;
  }
  return false;
}

void AdvertManager::RequestVideo() {
  if (Nix::IsConnectedNetwork()) ad_video_.RequestRewardedVideo();
}

void AdvertManager::RequestInterstitialAd() {
  if (Nix::IsConnectedNetwork() && ad_interstitial_) ad_interstitial_->RequestInterstitialAd();
}

void AdvertManager::AgainRequestRewardedVideo(double delay_time) {
  // The network is tested when the delayed request runs, not when it is scheduled.
  Invoke([this] { RequestVideo(); }, delay_time);
}

void AdvertManager::AgainRequestInterstitialAd(double delay_time) {
  Invoke([this] { RequestInterstitialAd(); }, delay_time);
}
