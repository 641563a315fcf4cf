/*
 * Fetches the player's achievements from the games service and lists them in the service board
 * popup. Open puts up a loading page and sends the request; the answer becomes either a failure
 * text or a call to Show, which adds a row for each entry that has an id. Row merges such an entry
 * with its table data, if there is any, into the texts, icon and bar fraction to display. The
 * popup's Openings value, taken once the loading page is open, ties an answer to the page that
 * asked for it.
 */
#include "ui/AchievementsScreen.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/JsonFields.h"
#include "engine/TextFormat.h"
#include "flow/Nix.h"
#include "services/AchievementTable.h"
#include "services/GameSvcMgr.h"
#include "ui/AchievementRow.h"
#include "ui/LocalizationManager.h"
#include "ui/RowList.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"

namespace {

std::string L(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

ServiceBoardPopup* Page() {
  auto* ui = UI_Manager::Existing();
  return ui ? ui->popup_service_board_.Get() : nullptr;
}

const char* Icon(AchievementType type) {
  switch (type) {
    case AchievementType::Connection:
      return "Texture/UI/icon_alarm";
    case AchievementType::Have_Gold:
    case AchievementType::Have_Same_Gold:
      return "Texture/Effects/coin";
    case AchievementType::Have_TP:
      return "Texture/UI/icon_tp";
    case AchievementType::Enchant_Module:
      return "Texture/UI/icon_levelup";
    case AchievementType::Equip_Module:
      return "Texture/UI/icon_upgrade";
    case AchievementType::Booster:
      return "Texture/UI/icon_boosters";
    case AchievementType::BreakDown:
      return "Texture/UI/icon_repair";
    case AchievementType::Booster_Battery:
      return "Texture/Effects/boost";
    case AchievementType::Battery_Change:
      return "Texture/UI/battery_level_4";
    default:
      return "Texture/UI/icon_info";
  }
}

// The target as the texts name it, and how far the player is toward it.
std::string Amount(AchievementType type, int64_t n) {
  return type == AchievementType::Have_Gold || type == AchievementType::Have_Same_Gold ? Nix::ConvertGold(n)
                                                                                       : engine::GroupThousands(n);
}

// data is null for an id the shipped table does not hold; such a row still gets a name and a
// percentage.
AchievementRow::Shown Row(const nlohmann::json& held, const AchievementData* data) {
  AchievementRow::Shown shown;
  const std::string id = engine::JsonText(held, "id");
  const double held_percent = engine::JsonNumber(held, "percent");
  // NaN would pass through clamp unchanged and has no valid integer conversion below; an infinite
  // value would clamp to 100 and complete the row. Both count as 0 instead.
  const double percent = std::isfinite(held_percent) ? std::clamp(held_percent, 0.0, 100.0) : 0.0;
  // Either sign is enough: an entry flagged completed at 40 percent still gets a full bar.
  shown.completed = engine::JsonFlag(held, "completed") || percent >= 100;
  shown.fraction = static_cast<float>(shown.completed ? 1.0 : percent / 100);
  // Returns before progress is set, and the empty progress makes the row hide its bar. Once
  // completed, a hidden achievement is shown like the others.
  if (engine::JsonFlag(held, "hidden") && !shown.completed) {
    shown.icon = "Texture/UI/icon_info";
    shown.name = L("achievement_hidden_name");
    shown.text = L("achievement_hidden");
    shown.fraction = 0;
    return shown;
  }
  // A lookup that equals this string counts as untranslated: the name then falls back to the
  // table's title, and to the bare id when that is empty too.
  const std::string& missing = LocalizationManager::Instance()->missing_text_string_;
  shown.name = L(AchievementTable::NameKey(id));
  if (shown.name == missing) shown.name = data && !data->title_.empty() ? data->title_ : id;
  // Without table data there is no target to count toward, so 42.7 percent reads "42 %".
  if (!data) {
    shown.progress = std::to_string(static_cast<int>(std::floor(percent))) + " %";
    return shown;
  }
  shown.icon = Icon(data->type_);
  const std::string text = L(AchievementTable::TextKey(id));
  if (text != missing) shown.text = engine::FormatIndexed(text, {Amount(data->type_, data->value001_)});
  // Reaching a board or battery, or one exact amount, is done or not: one step.
  const bool one_step = data->type_ == AchievementType::Equip_Module || data->type_ == AchievementType::Have_Same_Gold;
  // The floor of 1 keeps a zero or negative table value from giving a target such as "0 / 0".
  const int64_t target = one_step ? 1 : std::max<int64_t>(1, data->value001_);
  // Rounded down so that unfinished progress does not read as reached: 99.9 percent of 10 gives 9,
  // and a one-step target stays at 0 until completed.
  const int64_t reached = shown.completed ? target : static_cast<int64_t>(std::floor(target * percent / 100));
  shown.progress = engine::GroupThousands(reached) + " / " + engine::GroupThousands(target);
  // Have_Same_Gold is left out because its target here is the single step, not an amount of gold.
  if (data->type_ == AchievementType::Have_Gold)
    shown.progress = Nix::ConvertGold(reached) + " / " + Nix::ConvertGold(target);
  return shown;
}

}  // namespace

void AchievementsScreen::Open() {
  // Counts each call, even one that returns below without opening the page.
  ++open_count_;
  ServiceBoardPopup* popup = Page();
  auto* games = GameSvcMgr::Existing();
  if (!popup || !games || !games->Service()) return;
  popup->OpenPopup(L("ui_achievements"), L("ui_board_loading"));
  // The answer may come after the popup is gone, so the callback holds a Ref and checks it instead
  // of keeping the raw pointer.
  engine::Ref<ServiceBoardPopup> page(popup);
  const int opening = popup->Openings();
  games->Service()->Request("GET", "/v1/achievements", "", [page, opening](int status, const std::string& body) {
    ServiceBoardPopup* p = page.Get();
    // Closed, or showing another page by now.
    if (!p || !p->IsShown() || p->Openings() != opening) return;
    // With exceptions turned off, a malformed body parses to a discarded value, which fails the
    // is_object test and ends in the failure text.
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (status != 200 || !answer.is_object() || !answer.contains("achievements") ||
        !answer["achievements"].is_array()) {
      p->SetBody(L("ui_board_fail"));
      return;
    }
    Show(answer["achievements"]);
  });
}

void AchievementsScreen::Show(const nlohmann::json& achievements) {
  ServiceBoardPopup* popup = Page();
  if (!popup) return;
  popup->OpenPopup(L("ui_achievements"), "");
  RowList* list = popup->ShowList(popup->achievement_list_);
  if (!list || !achievements.is_array()) return;
  const auto& table = AchievementTable::Shipped();
  bool odd = false;
  for (const auto& held : achievements) {
    const std::string id = engine::JsonText(held, "id");
    if (id.empty()) continue;
    auto data = std::find_if(table.begin(), table.end(), [&](const AchievementData& d) { return d.key_ == id; });
    AchievementRow::Shown shown = Row(held, data != table.end() ? &*data : nullptr);
    shown.odd = odd;
    // Flipped only for rows really added, so a skipped entry does not put two rows of the same
    // shade together.
    odd = !odd;
    list->Add<AchievementRow>([&](AchievementRow& row) { row.Show(shown); });
  }
}
