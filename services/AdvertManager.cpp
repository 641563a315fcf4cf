#include "services/AdvertManager.h"

#include "engine/Component.h"
#include "flow/Nix.h"

bool AdvertManager::ShowADVideo(AD_VideoInterface* target) {
  ++show_video_count_;
  if (!Nix::IsConnectedNetwork()) {
    if (target) target->AD_VideoResult(RewardedVideoCloseType::load_fail);
    return false;
  }
  // A new request replaces a receiver still waiting; that one never hears a result.
  receiver_ = target;
  auto* component = dynamic_cast<engine::Component*>(target);
  receiver_life_ = component ? component->Life() : nullptr;
  if (hold_video_results_) return true;
  SendReceiver(Nix::IsTestClient() ? RewardedVideoCloseType::complete : RewardedVideoCloseType::load_fail);
  return true;
}

bool AdvertManager::CloseADVideo(AD_Video_Type /*type*/) {
  SendReceiver(RewardedVideoCloseType::close);
  return true;
}

void AdvertManager::SendReceiver(RewardedVideoCloseType type) {
  AD_VideoInterface* receiver = receiver_;
  const bool alive = !receiver_life_ || receiver_life_->alive;
  receiver_ = nullptr;
  receiver_life_.reset();
  if (receiver && alive) receiver->AD_VideoResult(type);
}
