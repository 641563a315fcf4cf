#pragma once

#include <string>

#include "flow/SceneSingleton.h"

// Gateway to the games service (sign-in, cloud saved games). For now nobody
// is ever signed in: the cloud saves do nothing and a cloud read answers at
// once as a failed read. The operations are virtual so that the service
// client can take their place.
class GameSvcMgr : public SceneSingleton<GameSvcMgr> {
 public:
  virtual bool IsLogin() const { return false; }
  virtual std::string GetIDGameSvc() const { return {}; }

  // Writes the progress text / the modules text to the cloud.
  virtual void SaveGameData() {}
  virtual void SaveModuleData() {}
  // Reads both cloud texts and hands them to Game_Data_Manager's callbacks.
  virtual void LoadSavedPhoneData();
};
