#pragma once

#include <map>
#include <string>

#include "engine/Routine.h"
#include "flow/SceneSingleton.h"

// Decides from the shipped list of banned players and a newer copy
// downloaded once a run whether the signed-in player is banned. A banned
// player's gems read as 0 and nothing is reported to achievements or
// leaderboards.
class BadUserController : public SceneSingleton<BadUserController> {
 public:
  static constexpr const char* kListPath = "/plomwick/zorvik/badusers_aos.json";

  std::string url_;  // the download address; empty: the games service serves the list
  std::map<std::string, std::string> baduser_map_;  // uid_ → eid_
  bool ready_ = false;
  bool downloading_ = false;
  bool badusers_downloaded_ = false;
  bool IsBadUser = false;

  // Recomputes IsBadUser for the signed-in player.
  void CheckBadUser();
  void LoadBadUsers();
  void Patch();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine DownloadBadUsers();
  // Adds the records of a Bad_Users text whose uid_ is not yet a key; false when it is no such text.
  bool AddList(const std::string& text);

  engine::RoutineHandle download_;
};
