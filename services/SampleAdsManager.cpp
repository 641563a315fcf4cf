/*
 * Holds one interstitial ad at a time and renews it: Start requests the first, and closing an ad
 * requests the next. AdsShow shows the ad if it has loaded and otherwise requests a new one,
 * showing nothing on that call. A failed load is only logged, so the next attempt waits for
 * another request.
 */
#include "services/SampleAdsManager.h"

#include "data/Settings.h"
#include "engine/Log.h"

void SampleAdsManager::Start() {
  if (platform::AdService* service = platform::AdService::Current())
    service->Initialize(
        [](const std::string& status) { engine::Log::Info("advertising service initialized: " + status); });
  // Goes out at once, without waiting for the initialization callback above.
  RequestInterstitial();
}

void SampleAdsManager::RequestInterstitial() {
  platform::AdService* service = platform::AdService::Current();
  // Without an advertising service interstitial_ stays as it was, which AdsShow allows for by
  // testing it for null.
  if (!service) return;
  interstitial_ = service->CreateInterstitial(Settings::Get().ad_sample_interstitial_unit);
  // Subscribed before LoadAd so that no event of the load is missed.
  interstitial_->Subscribe({
      .loaded = [this] { HandleOnAdLoaded(); },
      .failed_to_load = [this](const std::string& message) { HandleOnAdFailedToLoad(message); },
      .opening = [this] { HandleOnAdOpened(); },
      .closed = [this] { HandleOnAdClosed(); },
      .leaving_application = [this] { HandleOnAdLeavingApplication(); },
  });
  interstitial_->LoadAd({Settings::Get().ad_sample_interstitial_unit, ""});
}

void SampleAdsManager::AdsShow() {
  if (interstitial_ && interstitial_->IsLoaded())
    interstitial_->Show();
  else
    RequestInterstitial();
}

void SampleAdsManager::HandleOnAdLoaded() { engine::Log::Info("HandleAdLoaded event received"); }

void SampleAdsManager::HandleOnAdFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
}

void SampleAdsManager::HandleOnAdOpened() { engine::Log::Info("HandleAdOpened event received"); }

void SampleAdsManager::HandleOnAdClosed() {
  engine::Log::Info("HandleAdClosed event received");
  RequestInterstitial();
}

void SampleAdsManager::HandleOnAdLeavingApplication() {
  engine::Log::Info("HandleAdLeavingApplication event received");
}
