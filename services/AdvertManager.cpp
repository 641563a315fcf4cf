/*
 * Simulates advertisements with timers: a show request stores its receiver, schedules an answer
 * kPlaySeconds later, and the answer goes out through one send method per kind. Rewarded videos
 * and interstitials keep separate receivers and timers, so one of each can be pending together. A
 * new video replaces the pending one, while a pending interstitial blocks the next until it
 * answers or grows too old.
 */
#include "services/AdvertManager.h"

#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "flow/Nix.h"

namespace {

// Component receivers yield a shared life record that stays readable after they are destroyed;
// others yield null, which the send methods take as alive.
template <class Receiver>
std::shared_ptr<const engine::Liveness> LifeOf(Receiver* receiver) {
  auto* component = dynamic_cast<engine::Component*>(receiver);
  return component ? component->Life() : nullptr;
}

}  // namespace

void AdvertManager::Awake() {
  if (!SetSimulation(Settings::Get().ad_simulation)) simulation_ = Simulation::watched;
}

bool AdvertManager::SetSimulation(const std::string& name) {
  for (Simulation s : {Simulation::watched, Simulation::skipped, Simulation::failed})
    if (name == SimulationName(s)) {
      simulation_ = s;
      return true;
    }
  return false;
}

const char* AdvertManager::SimulationName(Simulation simulation) {
  switch (simulation) {
    case Simulation::watched:
      return "watched";
    case Simulation::skipped:
      return "skipped";
    case Simulation::failed:
      return "failed";
  }
  return "watched";
}

bool AdvertManager::ShowADVideo(AD_VideoInterface* target) {
  ++show_video_count_;
  if (!Nix::IsConnectedNetwork()) {
    if (target) target->AD_VideoResult(RewardedVideoCloseType::load_fail);
    return false;
  }
  receiver_ = target;
  receiver_life_ = LifeOf(target);
  // The old timer would end the new video early: with requests at 0 s and 2 s, it would answer at
  // 3 s instead of 5 s.
  if (video_call_) CancelInvoke(video_call_);
  video_call_ = 0;
  if (hold_video_results_) return true;
  engine::Log::Info(std::string("rewarded video plays (") + SimulationName(simulation_) + ")");
  video_call_ = Invoke(
      [this] {
        // Cleared before sending, because the receiver may ask for another video inside its
        // callback and that call stores a new id here.
        video_call_ = 0;
        // The outcome is read when the video ends, so a change made during play still counts.
        SendReceiver(simulation_ == Simulation::watched   ? RewardedVideoCloseType::complete
                     : simulation_ == Simulation::skipped ? RewardedVideoCloseType::close
                                                          : RewardedVideoCloseType::load_fail);
      },
      kPlaySeconds);
  return true;
}

void AdvertManager::FinishADVideo(RewardedVideoCloseType type) {
  if (video_call_) CancelInvoke(video_call_);
  video_call_ = 0;
  SendReceiver(type);
}

// The answer is true even when no receiver was waiting.
bool AdvertManager::CloseADVideo(AD_Video_Type /*type*/) {
  FinishADVideo(RewardedVideoCloseType::close);
  return true;
}

// The receiver is copied and forgotten before it is called, so it hears one result and a request
// made inside its callback is not wiped afterwards.
void AdvertManager::SendReceiver(RewardedVideoCloseType type) {
  AD_VideoInterface* receiver = receiver_;
  const bool alive = !receiver_life_ || receiver_life_->alive;
  receiver_ = nullptr;
  receiver_life_.reset();
  if (receiver && alive) receiver->AD_VideoResult(type);
}

bool AdvertManager::IsAdWatching() const {
  return watching_ && engine().GameTime() <= requesting_time_ + kWatchingSeconds;
}

bool AdvertManager::ShowInterstitial(AD_Interstitial_Type /*type*/, AD_InterstitialInterface* target) {
  ++show_interstitial_count_;
  if (!Nix::IsConnectedNetwork()) {
    if (target) target->AD_InterstitialResult(false);
    return false;
  }
  if (IsAdWatching()) return false;
  if (interstitial_call_) CancelInvoke(interstitial_call_);
  watching_ = true;
  requesting_time_ = engine().GameTime();
  interstitial_receiver_ = target;
  interstitial_life_ = LifeOf(target);
  engine::Log::Info(std::string("interstitial plays (") + SimulationName(simulation_) + ")");
  interstitial_call_ = Invoke(
      [this] {
        interstitial_call_ = 0;
        SendInterstitialResult(simulation_ != Simulation::failed);
      },
      kPlaySeconds);
  return true;
}

void AdvertManager::SendInterstitialResult(bool result) {
  AD_InterstitialInterface* receiver = interstitial_receiver_;
  const bool alive = !interstitial_life_ || interstitial_life_->alive;
  interstitial_receiver_ = nullptr;
  interstitial_life_.reset();
  // Lowered before the receiver is told, so that it can ask for the next interstitial from its
  // callback.
  watching_ = false;
  if (receiver && alive) receiver->AD_InterstitialResult(result);
}
