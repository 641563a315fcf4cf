/*
 * Draws the popup from the game data, the main board and the state of the development whenever
 * UpdatePopupText runs; opening, starting a development, shortening it and the timer all lead
 * there. The state is one of three: nothing in development, a development still running, or one
 * that is complete. In the last two, if there is a next board, UpdatePopupText also books its own
 * next run, which HidePopup cancels. The click handlers test the state again before acting,
 * because the buttons may have been drawn a moment earlier. Gems and the rewarded video meet in
 * AD_VideoResult, which moves the recorded end time.
 */
#include "ui/BoardPopup.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "board/Board_Manager.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "engine/TextFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AdvertManager.h"
#include "ui/AdVideoMessage.h"
#include "ui/DisabledFeedback.h"
#include "ui/GemShopScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"
#include "ui/NormalPopup.h"
#include "ui/PopupEffect.h"
#include "ui/UI_Manager.h"

namespace {

LocalizationManager* Texts() { return LocalizationManager::Instance(); }

// An unassigned button is skipped, so callers need no check of their own.
void ShowButton(const engine::Ref<engine::Button>& button, bool show) {
  if (engine::Button* b = button.Get()) b->gameObject().SetActive(show);
}

bool Developing() {
  auto* boards = Board_Manager::Existing();
  return boards && boards->IsProcessBoardDevelopment();
}

// Can be true together with Developing(): OnClickUpgradeBoard requires both. Code that picks one
// state must therefore test this one first.
bool Complete() {
  auto* boards = Board_Manager::Existing();
  return boards && boards->IsBoardDevelopmentComplete();
}

// Without a main board the answer is no, even though the texts can still be filled from the saved
// game data.
bool Changeable() {
  MainBoard* board = MainBoard::Current();
  return board && board->IsActiveUpgradeBtn() && board->IsUpgradeable();
}

}  // namespace

void BoardPopup::OpenPopup() {
  // Filled in before the object is activated, so the popup does not appear with the texts of its
  // last showing.
  UpdatePopupText();
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  PopupEffect::PopIn(gameObject());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void BoardPopup::UpdatePopupText() {
  Board_Manager* boards = Board_Manager::Instance();
  const Game_Data& game = Game_Data_Manager::Instance()->current_game_data_;
  std::shared_ptr<const Board_Info> current;
  // Without the current board's data nothing is redrawn and no refresh is booked.
  if (!boards->GetBoardInfo(game.board_key_, current)) return;
  std::shared_ptr<const Board_Info> next;
  // The return value is not used; a null next further down is what says there is no board to
  // change to.
  boards->GetBoardInfo(current->change_board_key_, next);

  // The image index is one below the generation: generation 3 draws image 2.
  if (GenerationImage* image = img_.Get()) image->DrawImage(current->generation_ - 1, false, false);
  if (engine::Text* t = text_generation_.Get())
    t->SetText(
        engine::FormatIndexed(Texts()->GetLocalizedValue("generation_board"), {std::to_string(current->generation_)}));

  MainBoard* board = MainBoard::Current();
  // The live board's amount goes before the saved one. MissingText chooses its source in the same
  // way, so the amount shown and the amount lacking agree.
  const int32_t tp = board ? board->Current_Have_Tp() : game.have_technical_point_;
  CommonValue& common = Singleton<CommonValue>::Instance();
  // The string builder belongs to the shared CommonValue, so each text must reach its label before
  // the builder is cleared for the next.
  common.ClearString();
  common.my_stringbuilder_ =
      engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text01"), {std::to_string(current->slot_count_)});
  common.my_stringbuilder_ += "\n";
  common.my_stringbuilder_ += engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text02"),
                                                    {tp < 1 ? std::to_string(tp) : engine::GroupThousands(tp)});
  if (engine::Text* t = text_current_content_.Get()) t->SetText(common.my_stringbuilder_);

  // Read once, so that text, buttons and caption follow the same answers within one update.
  const bool developing = Developing();
  const bool complete = Complete();
  const bool changeable = Changeable();

  // Nothing can be priced or counted down here, so the update ends before the refresh and the
  // buttons.
  if (!next) {
    if (engine::Text* t = text_next_content_.Get()) t->SetText("");
    return;
  }
  common.ClearString();
  common.my_stringbuilder_ =
      engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text03"), {std::to_string(next->slot_count_)});
  if (developing || complete) {
    common.my_stringbuilder_ += "\n";
    if (complete) {
      common.my_stringbuilder_ += Texts()->GetLocalizedValue("board_change_text09");
    } else {
      // Stays 0 when no end time is recorded, which shows as no time left.
      double remaining = 0;
      if (auto end = Board_Manager::DevelopmentEndTime())
        remaining = std::chrono::duration<double>(*end - Board_Manager::RealTime()).count();
      common.my_stringbuilder_ += Texts()->GetLocalizedValue("board_change_text07");
      common.my_stringbuilder_ += "\n";
      // The clock may pass the end before the development is reported complete; -0.4 s is then
      // shown as 0.
      common.my_stringbuilder_ += Nix::ConvertTime(remaining < 0 ? 0 : remaining, Nix::ConvertTimeType::normal);
    }
    // A click can cause an update between two ticks. Dropping the pending call first keeps one
    // timer running instead of adding another with each such update.
    CancelRefresh();
    // The call holds a Ref and checks it before use, as the popup may be gone by then. It zeroes
    // refresh_ first because that id is spent, so the update does not try to cancel a call that
    // has already run.
    refresh_ = Invoke(
        [self = engine::Ref<BoardPopup>(this)] {
          if (BoardPopup* popup = self.Get()) {
            popup->refresh_ = 0;
            popup->UpdatePopupText();
          }
        },
        kRefreshSeconds);
  } else {
    const int64_t gold = board ? board->Current_Have_Gold() : game.gold_;
    std::string cost = Nix::ConvertGold(current->change_cost_gold_);
    // Having exactly the cost is enough: 500 gold against a cost of 500 stays plain, 499 turns it
    // red.
    if (gold < current->change_cost_gold_) cost = "<color=red>" + cost + "</color>";
    common.my_stringbuilder_ += "\n";
    common.my_stringbuilder_ += engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text04"), {cost});
    common.my_stringbuilder_ += "\n";
    common.my_stringbuilder_ += engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text05"),
                                                      {engine::GroupThousands(current->change_cost_tp_)});
    common.my_stringbuilder_ += "\n";
    // The duration comes in hours and ConvertTime is given seconds: 1.5 hours become 5400.
    const double hours = CommonValue::GetBoardUpgradeCostHour(current->generation_);
    common.my_stringbuilder_ += engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_text06"),
                                                      {Nix::ConvertTime(hours * 3600.0, Nix::ConvertTimeType::normal)});
    if (engine::Text* t = text_ad_.Get()) t->gameObject().SetActive(false);
  }
  if (engine::Text* t = text_next_content_.Get()) t->SetText(common.my_stringbuilder_);

  // What the development still lacks; empty when nothing is missing.
  const std::string missing = developing || complete || changeable ? "" : MissingText(*current);
  if (engine::Text* t = text_ad_.Get()) {
    // A finished development has nothing left to shorten.
    const bool shorten = developing && !complete;
    // The label carries one of two messages. The missing text is empty while a development runs,
    // so the gem price and the red text cannot compete for it.
    t->gameObject().SetActive(shorten || !missing.empty());
    if (shorten)
      t->SetText(engine::FormatIndexed(Texts()->GetLocalizedValue("jewel_ad_message_04"),
                                       {std::to_string(common.board_upgrade_gem_cost_)}));
    else if (!missing.empty())
      t->SetText("<color=red>" + missing + "</color>");
  }

  // OK gives way to the gem and video buttons only while time is still running; on completion it
  // comes back, even if the development still counts as running.
  const bool ok_shown = complete || !developing;
  ShowButton(ok_button_, ok_shown);
  ShowButton(gem_button_, developing && !complete);
  ShowButton(ad_button_, developing && !complete);
  if (engine::Button* ok = ok_button_.Get()) {
    // Short of gold or TP, the development button shows but refuses, saying what is missing.
    ok->SetInteractable(missing.empty());
    // The function keeps its own copy of the text, so a refused press names what was lacking at
    // this update. An empty function removes the reason left by an earlier one.
    if (auto* feedback = ok->gameObject().GetComponent<DisabledFeedback>())
      feedback->reason_ = missing.empty() ? std::function<std::string()>() : [missing] { return missing; };
    if (auto* caption = ok->gameObject().GetComponentInChildren<LocalizedText>(true)) {
      // The captions follow OnClickButton: change the board, start the development, or merely
      // close. The start caption also stays on the disabled button when gold or TP is short.
      if (complete)
        caption->UpdateKey("menu_board_change_04");
      else if (changeable || !missing.empty())
        caption->UpdateKey("menu_board_change");
      else
        caption->UpdateKey("popup_ok");
    }
  }
}

// Lists only what falls short, with the difference: 300 gold of 500 and 10 TP of 10 give a gold
// part of 200 and no TP part. The separator goes in only when both are short. UpdatePopupText
// enables the OK button exactly when this text is empty or was not asked for.
std::string BoardPopup::MissingText(const Board_Info& current) {
  MainBoard* board = MainBoard::Current();
  const Game_Data& game = Game_Data_Manager::Instance()->current_game_data_;
  const int64_t gold = board ? board->Current_Have_Gold() : game.gold_;
  const int64_t tp = board ? board->Current_Have_Tp() : game.have_technical_point_;
  std::string parts;
  if (gold < current.change_cost_gold_)
    parts = engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_need_gold"),
                                  {Nix::ConvertGold(current.change_cost_gold_ - gold)});
  if (tp < current.change_cost_tp_) {
    if (!parts.empty()) parts += Texts()->GetLocalizedValue("board_change_need_separator");
    parts += engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_need_tp"),
                                   {engine::GroupThousands(current.change_cost_tp_ - tp)});
  }
  if (parts.empty()) return "";
  return engine::FormatIndexed(Texts()->GetLocalizedValue("board_change_missing"), {parts});
}

void BoardPopup::HidePopup() {
  // UpdatePopupText does not ask whether the popup is shown, so a timer left pending could keep
  // booking the next one behind a closed popup.
  CancelRefresh();
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

void BoardPopup::CancelRefresh() {
  if (refresh_ != 0) CancelInvoke(refresh_);
  refresh_ = 0;
}

// Completion is tested first because a complete development may still count as running. Changing
// the board closes the popup, while starting a development leaves it open for the countdown. In
// any other state the press just closes it; without a main board it does nothing.
void BoardPopup::OnClickButton() {
  if (!MainBoard::Current()) return;
  if (Complete()) {
    OnClickUpgradeBoard();
    HidePopup();
    return;
  }
  if (!Developing() && Changeable()) {
    OnClickDevelopmentBoard();
    return;
  }
  HidePopup();
}

void BoardPopup::OnClickDevelopmentBoard() {
  MainBoard* board = MainBoard::Current();
  // Checked again here because this method is public and can be called without passing through
  // OnClickButton.
  if (!board || !Changeable() || Developing()) return;
  board->ProceedDevelopment();
  // Switches the popup to the countdown and books the first refresh.
  UpdatePopupText();
}

void BoardPopup::OnClickUpgradeBoard() {
  MainBoard* board = MainBoard::Current();
  if (!board || !Developing() || !Complete()) return;
  board->UpgradeMainBoard();
}

// No end time, the minimum date and an end already reached all give false. AD_VideoResult
// dereferences the end time on the strength of this check, so the test for a value has to stay.
bool BoardPopup::CanShorten() {
  const auto end = Board_Manager::DevelopmentEndTime();
  return end && *end != DateTimeText::MinDateTime() && Board_Manager::RealTime() < *end;
}

void BoardPopup::OnClickUseGem() {
  MainBoard* board = MainBoard::Current();
  const int64_t cost = Singleton<CommonValue>::Instance().board_upgrade_gem_cost_;
  // Without a board the balance counts as 0, so any positive cost leads to the gem shop.
  const int64_t gems = board ? board->Current_Have_Gem() : 0;
  if (gems < cost) {
    CallInappPurcharser();
    return;
  }
  // The button may still show for a moment after the development ended:
  // nothing is charged for a shortening that cannot happen.
  if (!board || !CanShorten()) {
    UpdatePopupText();
    return;
  }
  // Charged only once the shortening is known to be possible: 500 gems at a cost of 200 leave 300.
  // The next call then takes the path of a fully watched video, so both ways give the same
  // reduction.
  board->Current_Have_Gem(gems - cost);
  AD_VideoResult(RewardedVideoCloseType::complete);
}

void BoardPopup::OnClickAd() { AdvertManager::Instance()->ShowADVideo(this); }

void BoardPopup::AD_VideoResult(RewardedVideoCloseType type) {
  // The development can run out while the video plays, so the time left is tested again when the
  // result arrives.
  if (ShowAdVideoFailure(type) || !CanShorten()) return;
  const auto end = *Board_Manager::DevelopmentEndTime();
  const auto now = Board_Manager::RealTime();
  const auto remaining = end - now;
  const auto shorten =
      std::chrono::duration_cast<engine::DeviceTime::duration>(std::chrono::duration<double>(kShortenSeconds));
  // With 5 hours left the new end is 3 hours from now; with 90 minutes, or exactly 120, it is now
  // and not earlier. The 120 minutes must stay equal to kShortenSeconds, or a changed reduction
  // could put the end in the past or cut more than intended.
  const engine::DeviceTime new_end = remaining > std::chrono::minutes(120) ? now + (remaining - shorten) : now;
  // Recorded before the update, so that the popup is redrawn after the new end is in place.
  Game_Data_Manager::Instance()->current_game_data_.board_upgrade_end_time_ = DateTimeText::Format(new_end);
  UpdatePopupText();
}

void BoardPopup::CallInappPurcharser() { GemShopScreen::Open(); }
