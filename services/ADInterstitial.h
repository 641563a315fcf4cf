#pragma once

#include <memory>
#include <string>

#include "engine/Handle.h"
#include "platform/AdService.h"
#include "services/AD_InterstitialInterface.h"
#include "services/AD_Interstitial_Type.h"

class AdvertManager;

// The interstitial slot of one purpose: one service interstitial requested
// at a time, its result handed once to the receiver of the last show.
class ADInterstitial {
 public:
  // A show without an answer stops blocking the next one after this long.
  static constexpr double kWatchingSeconds = 10;

  explicit ADInterstitial(AdvertManager& manager) : manager_(manager) {}
  ADInterstitial(const ADInterstitial&) = delete;
  ADInterstitial& operator=(const ADInterstitial&) = delete;

  void Init(const std::string& android_id, const std::string& ios_id, AD_Interstitial_Type type);
  bool IsAdWatching() const;
  platform::AdRequest CreateAdRequest() const;
  void RequestInterstitialAd();
  void Show(AD_InterstitialInterface* receiver);
  void SendReceiver(bool result);

  void HandleInterstitialLoaded() {}
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened() {}
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication() {}

  std::string android_ad_id_;
  AD_Interstitial_Type ad_type_ = AD_Interstitial_Type::None;
  std::unique_ptr<platform::InterstitialAd> interstitial_;
  AD_InterstitialInterface* receiver_ = nullptr;
  bool watching_ = false;
  double requesting_time_ = 0;

 private:
  AdvertManager& manager_;
  std::shared_ptr<const engine::Liveness> receiver_life_;
};
