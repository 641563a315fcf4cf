#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a load asks for: the ad unit, and the test device it is made on
// (empty: a plain request).
struct AdRequest {
  std::string unit;
  std::string test_device;
};

// The service's one rewarded-video object. Its events arrive on the main
// thread, each a frame or more after the call that caused it.
class RewardedVideoAd {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> rewarded;  // the video has played to its reward
    std::function<void()> closed;    // the player is back in the game
  };
  using Subscription = uint64_t;

  virtual ~RewardedVideoAd() = default;
  virtual Subscription Subscribe(Events events) = 0;
  virtual void Unsubscribe(Subscription subscription) = 0;
  virtual int SubscriberCount() const = 0;
  // Starts loading; a load still running is replaced.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video; without one nothing happens.
  virtual void Show() = 0;
};

// One interstitial of one unit; the service forgets it when it is destroyed.
// It may outlive its service, and then does nothing.
class InterstitialAd {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leaving_application;
  };

  virtual ~InterstitialAd() = default;
  virtual void Subscribe(Events events) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// The advertising service: initialisation, the rewarded video, interstitials.
// The app installs one; the game reaches it through Current().
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(std::function<void(const std::string& status)> done) = 0;
  virtual RewardedVideoAd& RewardedVideo() = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) = 0;
  // The device's back key: true when an advertisement covering the screen
  // took it (the game behind must not react).
  virtual bool TakeBackKey() { return false; }

  // The installed service, or null (then no advertisement can be had).
  static AdService* Current();
  static void Install(AdService* service);
  // Clears the installed service only when it is still `service`.
  static void Uninstall(AdService* service);
};

}  // namespace platform
