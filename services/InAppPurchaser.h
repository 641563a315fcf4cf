#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "services/GemData.h"

// The client of the makers' gem server, on the main board: reports every gem
// grant's count, and takes the gems reserved for the player's e-mail and the
// connection event's gift, each exactly once. The requests go to the games
// service on the signed-in session.
class InAppPurchaser : public engine::Component {
 public:
  // Queues a report of a gem count with its origin's tag.
  void UpdateChangeGem(int64_t current_gem_count, const std::string& receipt);
  void CheckRewardGem();
  void CheckEventRewardGem();

  std::size_t QueuedReports() const { return queue_.size(); }
  const std::deque<GemData>& Queue() const { return queue_; }
  bool RestoreRunning() const { return restore_routine_.Running(); }
  bool EventRunning() const { return event_routine_.Running(); }

  int64_t reward_jem_ = 0;

  struct Reply {
    bool done = false;
    int status = 0;
    std::string body;
  };

 protected:
  void OnDestroy() override;

 private:
  engine::Routine UpdateGemCount();
  engine::Routine GetRewardGemCount();
  engine::Routine GetEventRewardGem();
  // Posts form fields to `path` and waits for the answer in `reply`.
  engine::Routine Post(std::string path, std::vector<std::pair<std::string, std::string>> fields,
                       std::shared_ptr<Reply> reply);
  std::string NewClaimKey();

  std::deque<GemData> queue_;
  engine::RoutineHandle upload_routine_, restore_routine_, event_routine_;
};
