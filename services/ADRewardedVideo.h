#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "platform/AdService.h"
#include "services/AD_VideoInterface.h"

class AdvertManager;

// The rewarded-video slot: keeps one video loading or loaded, rotating over
// the configured ad units one step per request, and hands each show's result
// to the receiver that asked for it, once.
class ADRewardedVideo {
 public:
  explicit ADRewardedVideo(AdvertManager& manager) : manager_(manager) {}
  ~ADRewardedVideo();
  ADRewardedVideo(const ADRewardedVideo&) = delete;
  ADRewardedVideo& operator=(const ADRewardedVideo&) = delete;

  // (Re)subscribes the handlers, exactly once each, and refills the units.
  void AddAdVideos();
  // Moves the rotation to the next unit (the first after a refill or the last).
  void Init();
  platform::AdRequest CreateAdRequest() const;
  void RequestRewardedVideo();
  void Show(AD_VideoInterface* receiver);
  // The stored receiver hears `type` and is forgotten; without one nothing happens.
  void SendReceiver(RewardedVideoCloseType type);

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded();

  bool HasReceiver() const { return receiver_ != nullptr; }
  // The unit of the current request, or empty.
  std::string CurrentUnit() const;

  AD_VideoInterface* receiver_ = nullptr;
  std::vector<std::string> android_videos_;
  std::optional<std::size_t> android_;
  bool Request_video_ = false;
  bool Loaded_ = false;
  double request_time_ = 0;

 private:
  AdvertManager& manager_;
  // A receiver that is a scene component may be destroyed while it waits.
  std::shared_ptr<const engine::Liveness> receiver_life_;
  platform::AdService* subscribed_to_ = nullptr;
  platform::RewardedVideoAd::Subscription subscription_ = 0;
};
