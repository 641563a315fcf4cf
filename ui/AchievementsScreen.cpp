#include "ui/AchievementsScreen.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/TextFormat.h"
#include "services/AchievementsMgr.h"
#include "services/GameSvcMgr.h"
#include "ui/LocalizationManager.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"

namespace {

std::string L(const char* key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

}  // namespace

void AchievementsScreen::Open() {
  ++open_count_;
  auto* ui = UI_Manager::Existing();
  ServiceBoardPopup* popup = ui ? ui->popup_service_board_.Get() : nullptr;
  auto* games = GameSvcMgr::Existing();
  if (!popup || !games || !games->Service()) return;
  popup->OpenPopup(L("ui_achievements"), L("ui_board_loading"));
  engine::Ref<ServiceBoardPopup> page(popup);
  games->Service()->Request("GET", "/v1/achievements", "", [page](int status, const std::string& body) {
    ServiceBoardPopup* p = page.Get();
    if (!p || !p->IsShown()) return;
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (status != 200 || !answer.is_object() || !answer.contains("achievements") ||
        !answer["achievements"].is_array()) {
      p->SetBody(L("ui_board_fail"));
      return;
    }
    const auto& table = AchievementsMgr::Instance()->achievementdatas;
    std::string text;
    for (const auto& a : answer["achievements"]) {
      if (!a.is_object()) continue;
      const std::string id = a.value("id", std::string());
      const bool done = a.value("completed", false);
      // Hidden ones stay hidden until they are complete.
      if (a.value("hidden", false) && !done) {
        text += "   " + L("achievement_hidden") + "\n";
        continue;
      }
      auto row = table.find(id);
      const std::string name = row != table.end() && !row->second.title_.empty() ? row->second.title_ : id;
      const int percent = static_cast<int>(std::floor(a.value("percent", 0.0)));
      text += std::string(done ? "\xE2\x9C\x94 " : "   ") + name + "  " + std::to_string(percent) + " %\n";
    }
    p->SetBody(text);
  });
}
