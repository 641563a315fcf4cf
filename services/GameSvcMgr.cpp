#include "services/GameSvcMgr.h"

#include "data/Game_Data_Manager.h"

void GameSvcMgr::LoadSavedPhoneData() {
  auto* data = Game_Data_Manager::Instance();
  data->PhoneInfoDataCallback(std::string(), false);
  data->PhoneModulesDataCallback(std::string(), false);
}
