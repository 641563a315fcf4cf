/*
 * Runs one interstitial from request to result. RequestInterstitialAd loads an ad, Show displays
 * it if it is ready, and the service's events come back through the handlers. Both failure and
 * closing pass through SendReceiver and then ask the manager for the next ad after a short delay.
 */
#include "services/ADInterstitial.h"

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "flow/Nix.h"
#include "services/AdvertManager.h"

void ADInterstitial::Init(const std::string& android_id, const std::string& /*ios_id*/, AD_Interstitial_Type type) {
  android_ad_id_ = android_id;
  ad_type_ = type;
}

// Answers true for at most kWatchingSeconds after Show: a show at game time 100 counts until 110,
// even if no result ever arrives.
bool ADInterstitial::IsAdWatching() const {
  return watching_ && manager_.engine().GameTime() <= requesting_time_ + kWatchingSeconds;
}

platform::AdRequest ADInterstitial::CreateAdRequest() const { return {android_ad_id_, Settings::Get().ad_test_device}; }

void ADInterstitial::RequestInterstitialAd() {
  interstitial_.reset();
  platform::AdService* service = platform::AdService::Current();
  if (!service) return;
  interstitial_ = service->CreateInterstitial(android_ad_id_);
  interstitial_->Subscribe({
      .loaded = [this] { HandleInterstitialLoaded(); },
      .failed_to_load = [this](const std::string& message) { HandleInterstitialFailedToLoad(message); },
      .opening = [this] { HandleInterstitialOpened(); },
      .closed = [this] { HandleInterstitialClosed(); },
      .leaving_application = [this] { HandleInterstitialLeftApplication(); },
  });
  interstitial_->LoadAd(CreateAdRequest());
}

void ADInterstitial::Show(AD_InterstitialInterface* receiver) {
  watching_ = true;
  receiver_ = receiver;
  // A receiver that is no component has no life to check and counts as alive, so it must outlive
  // the show.
  auto* component = dynamic_cast<engine::Component*>(receiver);
  receiver_life_ = component ? component->Life() : nullptr;
  requesting_time_ = manager_.engine().GameTime();
  if (Nix::IsTestClient()) {
    SendReceiver(true);
    manager_.AgainRequestInterstitialAd(0.1);
    return;
  }
  if (interstitial_ && interstitial_->IsLoaded()) {
    interstitial_->Show();
    return;
  }
  SendReceiver(false);
  manager_.AgainRequestInterstitialAd(0.1);
}

void ADInterstitial::SendReceiver(bool result) {
  // The fields are cleared before the call, so the receiver may start another show from inside its
  // result without having it wiped afterwards.
  AD_InterstitialInterface* receiver = receiver_;
  const bool alive = !receiver_life_ || receiver_life_->alive;
  receiver_ = nullptr;
  receiver_life_.reset();
  watching_ = false;
  if (receiver && alive) receiver->AD_InterstitialResult(result);
}

void ADInterstitial::HandleInterstitialFailedToLoad(const std::string& /*message*/) {
  SendReceiver(false);
  manager_.AgainRequestInterstitialAd(3);
}

void ADInterstitial::HandleInterstitialClosed() {
  SendReceiver(true);
  manager_.AgainRequestInterstitialAd(0.2);
}
