#pragma once

#include <memory>

#include "engine/Component.h"
#include "platform/AdService.h"

// Initializes the advertising service when it starts, and keeps a sample
// interstitial of its own loaded. The game shows nothing through it.
class SampleAdsManager : public engine::Component {
 public:
  void RequestInterstitial();
  void AdsShow();

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

 protected:
  void Start() override;

 private:
  std::unique_ptr<platform::InterstitialAd> interstitial_;
};
