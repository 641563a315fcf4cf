/*
 * Keeps the service's shared rewarded video supplied and reports how each show ended. AddAdVideos
 * must run first: it subscribes the handlers and loads the unit list that RequestRewardedVideo
 * then steps through. Results pass through SendReceiver, which forgets the receiver, and a failed
 * load or a closed video asks the manager for a new request.
 */
#include "services/ADRewardedVideo.h"

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "flow/Nix.h"
#include "services/AdvertManager.h"

namespace {

// A request older than this no longer counts as on its way.
constexpr double kRequestSeconds = 10;

}  // namespace

ADRewardedVideo::~ADRewardedVideo() {
  // Only a service still installed is still alive to hear it.
  if (subscribed_to_ && subscribed_to_ == platform::AdService::Current())
    subscribed_to_->RewardedVideo().Unsubscribe(subscription_);
}

void ADRewardedVideo::AddAdVideos() {
  platform::AdService* service = platform::AdService::Current();
  // Dropping the earlier subscription keeps a repeated call from having each event handled twice.
  if (subscribed_to_ && subscribed_to_ == service) service->RewardedVideo().Unsubscribe(subscription_);
  subscribed_to_ = service;
  if (service)
    subscription_ = service->RewardedVideo().Subscribe({
        .loaded = [this] { HandleRewardBasedVideoLoaded(); },
        .failed_to_load = [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); },
        .rewarded = [this] { HandleRewardBasedVideoRewarded(); },
        .closed = [this] { HandleRewardBasedVideoClosed(); },
    });
  android_videos_ = Settings::Get().RewardedVideoUnits();
  // The old index belongs to the old list; without one, the next Init starts at the first unit.
  android_.reset();
}

void ADRewardedVideo::Init() {
  // With three units the index runs 0, 1, 2 and back to 0. With an empty list it is set to 0 as
  // well, which CurrentUnit catches and answers with an empty string.
  if (android_ && *android_ + 1 < android_videos_.size())
    ++*android_;
  else
    android_ = 0;
}

std::string ADRewardedVideo::CurrentUnit() const {
  return android_ && *android_ < android_videos_.size() ? android_videos_[*android_] : std::string();
}

platform::AdRequest ADRewardedVideo::CreateAdRequest() const { return {CurrentUnit(), ""}; }

void ADRewardedVideo::RequestRewardedVideo() {
  Init();
  Request_video_ = true;
  Loaded_ = false;
  request_time_ = manager_.engine().GameTime();
  if (platform::AdService* service = platform::AdService::Current()) service->RewardedVideo().LoadAd(CreateAdRequest());
}

void ADRewardedVideo::Show(AD_VideoInterface* receiver) {
  receiver_ = receiver;
  auto* component = dynamic_cast<engine::Component*>(receiver);
  receiver_life_ = component ? component->Life() : nullptr;
  if (Nix::IsTestClient()) {
    SendReceiver(RewardedVideoCloseType::complete);
    return;
  }
  platform::AdService* service = platform::AdService::Current();
  if (service && service->RewardedVideo().IsLoaded()) {
    service->RewardedVideo().Show();
    return;
  }
  // No video is ready here. If the last request or load is over kRequestSeconds old, a new request
  // starts and the receiver stays stored, so a failed load can still answer it; otherwise it hears
  // requesting at once.
  if (manager_.engine().GameTime() - request_time_ > kRequestSeconds) {
    RequestRewardedVideo();
    return;
  }
  SendReceiver(RewardedVideoCloseType::requesting);
}

void ADRewardedVideo::SendReceiver(RewardedVideoCloseType type) {
  AD_VideoInterface* receiver = receiver_;
  const bool alive = !receiver_life_ || receiver_life_->alive;
  receiver_ = nullptr;
  receiver_life_.reset();
  if (receiver && alive) receiver->AD_VideoResult(type);
}

void ADRewardedVideo::HandleRewardBasedVideoLoaded() {
  Request_video_ = false;
  Loaded_ = true;
  request_time_ = manager_.engine().GameTime();
}

void ADRewardedVideo::HandleRewardBasedVideoFailedToLoad(const std::string& /*message*/) {
  SendReceiver(RewardedVideoCloseType::load_fail);
  manager_.AgainRequestRewardedVideo(3);
}

void ADRewardedVideo::HandleRewardBasedVideoClosed() {
  // When the reward event came first, the receiver has already heard complete and been forgotten,
  // so this close reaches nobody.
  SendReceiver(RewardedVideoCloseType::close);
  manager_.AgainRequestRewardedVideo(0.1);
}

void ADRewardedVideo::HandleRewardBasedVideoRewarded() { SendReceiver(RewardedVideoCloseType::complete); }
