#include "ui/LeaderboardScreen.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/Settings.h"
#include "engine/TextFormat.h"
#include "services/GameSvcMgr.h"
#include "ui/LocalizationManager.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"

namespace {

using nlohmann::json;

std::string L(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

std::string Row(const json& e, bool me) {
  return std::string(me ? "\xE2\x96\xB6 " : "   ") + std::to_string(e.value("rank", 0)) + ". " +
         e.value("display_name", std::string()) + "  " + engine::GroupThousands(e.value("score", int64_t{0})) + "\n";
}

// One board's part of the page: its top entries, the player's rank and the entries around the player.
std::string Section(int number, int status, const std::string& body) {
  std::string text = L("leaderboard_name_" + std::to_string(number)) + "\n";
  const json answer = json::parse(body, nullptr, false);
  if (status != 200 || !answer.is_object()) return text + "   " + L("ui_board_fail") + "\n\n";
  const std::string me = answer["player"].is_object() ? answer["player"].value("account_id", std::string()) : "";
  int shown = 0;
  for (const auto& e : answer.value("top", json::array())) {
    if (shown++ == 3) break;
    text += Row(e, e.value("account_id", std::string()) == me);
  }
  if (!answer["player"].is_object()) return text + "   " + L("leaderboard_not_ranked") + "\n\n";
  const json& player = answer["player"];
  text += "   " + engine::FormatIndexed(L("leaderboard_your_rank"),
                                         {std::to_string(player.value("rank", 0)),
                                          engine::GroupThousands(player.value("score", int64_t{0}))}) +
          "\n";
  if (player.value("rank", 0) > 3) {
    for (const auto& e : answer.value("around", json::array())) text += Row(e, false);
  }
  return text + "\n";
}

}  // namespace

void LeaderboardScreen::Open() {
  ++open_count_;
  auto* ui = UI_Manager::Existing();
  ServiceBoardPopup* popup = ui ? ui->popup_service_board_.Get() : nullptr;
  auto* games = GameSvcMgr::Existing();
  if (!popup || !games || !games->Service()) return;
  popup->OpenPopup(L("ui_leaderboards"), L("ui_board_loading"));
  const Settings& s = Settings::Get();
  const std::vector<std::string> boards = {s.leaderboard_1, s.leaderboard_2, s.leaderboard_3, s.leaderboard_4,
                                           s.leaderboard_5};
  struct Pending {
    std::vector<std::string> parts = std::vector<std::string>(5);
    int left = 5;
  };
  auto pending = std::make_shared<Pending>();
  engine::Ref<ServiceBoardPopup> page(popup);
  for (int i = 0; i < 5; ++i) {
    games->Service()->Request("GET", "/v1/leaderboards/" + boards[i], "",
                              [page, pending, i](int status, const std::string& body) {
                                pending->parts[i] = Section(i + 1, status, body);
                                if (--pending->left > 0) return;
                                ServiceBoardPopup* p = page.Get();
                                if (!p || !p->IsShown()) return;
                                std::string text;
                                for (const auto& part : pending->parts) text += part;
                                p->SetBody(text);
                              });
  }
}
