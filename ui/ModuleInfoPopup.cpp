/*
 * Shows one module slot in a popup and carries out the action it offers. OpenPopup reads the
 * module's info and its saved data and settles on one of three states: an empty slot to buy, a
 * level still to raise, or a top level to change for the next module. OnClickUpgrade applies the
 * same tests to the saved data again, so button and action agree. HidePopup starts the shrink and
 * OnHide switches the object off after a wait; hiding_ marks the time between, and opening again
 * during it cancels the switch-off.
 */
#include "ui/ModuleInfoPopup.h"

#include <memory>
#include <string>

#include "board/GameTextures.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Module_Manager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "flow/Nix.h"
#include "ui/LocalizationManager.h"
#include "ui/PopupEffect.h"

namespace {

LocalizationManager* Texts() { return LocalizationManager::Instance(); }

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

void ShowButton(const engine::Ref<engine::Button>& button, bool show) {
  if (engine::Button* b = button.Get()) b->gameObject().SetActive(show);
}

// A gold amount, red when the player cannot pay it.
std::string Price(int64_t gold) {
  // Without a current board there is no purse to compare with, and the amount stays plain. Having
  // exactly the price is enough: 500 against 500 is plain, 499 against 500 is red.
  const MainBoard* board = MainBoard::Current();
  std::string text = Nix::ConvertGold(gold);
  if (board && board->Current_Have_Gold() < gold) return "<color=red>" + text + "</color>";
  return text;
}

}  // namespace

void ModuleInfoPopup::OpenPopup(Module* module) {
  module_ = module;
  if (!module || !module->init_module_info_ || !module->Save_module_Data()) return;
  // A pending OnHide would otherwise switch the popup off shortly after it was opened again.
  StopCoroutine(on_hide_);
  // Caught while it shrinks away, it pops in again rather than stay shrunk.
  if (hiding_) open_motion_skip_ = false;
  hiding_ = false;
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());

  const Module_Info& info = *module->init_module_info_;
  const Save_Module_Data& saved = *module->Save_module_Data();
  auto picture = GameTextures::Load(std::string(GameTextures::kGamePrefix) + "Modules/" + info.texture_name_);
  if (!picture) {
    engine::Log::Error("module texture null ");
    return;
  }
  engine::UiImage* image = module_image_.Get();
  if (!image) {
    engine::Log::Error("module image object  null ");
    return;
  }
  image->SetSprite(std::move(picture));

  Module_Manager* modules = Module_Manager::Instance();
  const int32_t key = saved.module_key_;
  // The slot value is zero until the module is bought; this decides between the buying state and
  // the other two.
  const bool bought = saved.active_module_slot_ != 0;
  // An empty slot has no level yet.
  SetText(module_level_text,
          bought ? engine::FormatIndexed("Lv. {0}/{1}", {std::to_string(modules->TotalLevel(key, saved.current_level_)),
                                                         std::to_string(modules->GenerationTotalLevel(key))})
                 : Texts()->GetLocalizedValue("module_popup_empty_slot"));
  if (GenerationImage* badge = imgs_.Get()) badge->DrawImage(info.generation_ - 1, false, false);
  SetText(module_name_text_, Texts()->GetLocalizedValue(info.name_));

  const bool active = bought;
  int64_t lost_gold = 0;
  // GetRewardGold also fills lost_gold. When that is above zero the text names both amounts and
  // the tip changes; otherwise only the reward is shown.
  const int64_t reward = modules->GetRewardGold(key, saved.current_level_, lost_gold);
  if (active && lost_gold <= 0) {
    SetText(current_reward_gold_text_, engine::FormatIndexed(Texts()->GetLocalizedValue("moudle_popup_reward_gold02"),
                                                             {engine::GroupThousands(reward)}));
    SetText(description_text_, Texts()->GetLocalizedValue("module_popup_tip01"));
  } else if (active) {
    SetText(current_reward_gold_text_,
            engine::FormatIndexed(Texts()->GetLocalizedValue("moudle_popup_reward_gold01"),
                                  {engine::GroupThousands(reward), engine::GroupThousands(lost_gold)}));
    SetText(description_text_, Texts()->GetLocalizedValue("module_popup_tip02"));
  } else {
    SetText(description_text_, Texts()->GetLocalizedValue("module_popup_tip03"));
    // What buying it costs and would pay, rather than a bare 0.
    int64_t unused_gap = 0;
    SetText(current_reward_gold_text_,
            engine::FormatIndexed(
                Texts()->GetLocalizedValue("module_popup_empty_income"),
                {Price(info.purchase_price_), engine::GroupThousands(modules->GetRewardGold(key, 1, unused_gap))}));
  }

  // Each state below calls need, income and tp, so no label keeps an amount from the module shown
  // before.
  auto need = [&](const std::string& amount) {
    SetText(need_gold_text_, engine::FormatIndexed(Texts()->GetLocalizedValue("popup_change_need_gold"), {amount}));
  };
  auto income = [&](const std::string& amount) {
    SetText(reward_gold_text_, engine::FormatIndexed(Texts()->GetLocalizedValue("popup_reward_gold"), {amount}));
  };
  // A count of zero is shown as a dash.
  auto tp = [&](int32_t count) {
    SetText(reward_tp_text_, engine::FormatIndexed(Texts()->GetLocalizedValue("popup_upgrade_need_tp"),
                                                   {count == 0 ? std::string("-") : engine::GroupThousands(count)}));
  };
  int64_t unused = 0;
  // With lv_max_ at 10, level 9 still offers the level-up, while level 10 falls through to the
  // change.
  if (active && saved.current_level_ < info.lv_max_) {
    ShowButton(change_button_, false);
    ShowButton(buy_button_, false);
    ShowButton(upgrade_button_, module->IsModuleActiveLevelUp());
    SetText(upgrade_text, Texts()->GetLocalizedValue("module_upgrade"));
    need(Price(modules->GetNeedLevelUpGold(key, saved.current_level_)));
    // The income shown is that of the next level: at level 4 it is asked for level 5. The sum is
    // an int, hence the cast back to a byte.
    income(Nix::ConvertGold(modules->GetRewardGold(key, static_cast<uint8_t>(saved.current_level_ + 1), unused)));
    tp(info.reward_levelup_tp_);
  } else if (active) {
    ShowButton(upgrade_button_, false);
    ShowButton(buy_button_, false);
    ShowButton(change_button_, module->IsModuleActiveUpgrade());
    SetText(upgrade_text, Texts()->GetLocalizedValue("module_change"));
    // The amounts describe the module this one changes into, at its level 1. When no info is found
    // for change_module_key_, the labels fall back to zero amounts and a dash.
    std::shared_ptr<const Module_Info> successor;
    if (modules->GetModuleInfo(info.change_module_key_, successor)) {
      need(Price(modules->GetNeedBuyGold(successor->module_key_)));
      income(Nix::ConvertGold(modules->GetRewardGold(successor->module_key_, 1, unused)));
      tp(successor->reward_change_tp_);
    } else {
      need(Nix::ConvertGold(0));
      income(Nix::ConvertGold(0));
      tp(0);  // not another module's count
    }
  } else {
    ShowButton(upgrade_button_, false);
    ShowButton(change_button_, false);
    ShowButton(buy_button_, true);
    SetText(upgrade_text, Texts()->GetLocalizedValue("module_buy"));
    need(Price(info.purchase_price_));
    income(Nix::ConvertGold(modules->GetRewardGold(key, 1, unused)));
    tp(info.reward_change_tp_);  // what buying it brings, not the last module's count
  }

  // Undoes the block that HidePopup put on. The motion is left out after ReOpen or a level-up,
  // when the popup is already in view and only its contents change.
  BlockTouches(false);
  if (!open_motion_skip_) PopupEffect::PopIn(gameObject(), kOpenSeconds);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void ModuleInfoPopup::ReOpen() {
  open_motion_skip_ = true;
  OpenPopup(module_.Get());
}

// A press while the popup shrinks away is ignored, so one visit cannot buy or change twice.
void ModuleInfoPopup::OnClickUpgrade() {
  Module* module = module_.Get();
  if (!module || !module->init_module_info_ || !module->Save_module_Data() || hiding_) return;
  const Save_Module_Data& saved = *module->Save_module_Data();
  if (saved.active_module_slot_ && saved.current_level_ < module->init_module_info_->lv_max_) {
    module->OnClickLevelUpButton();
    // A level-up keeps the popup open and fills it again from the saved data, without motion.
    // Changing and buying close it instead.
    open_motion_skip_ = true;
    OpenPopup(module);
  } else if (saved.active_module_slot_) {
    module->OnClickUpgradeButton();
    HidePopup();
  } else {
    module->OnClickBuyButton();
    HidePopup();
  }
}

void ModuleInfoPopup::HidePopup() {
  CancelInvoke();
  BlockTouches(true);
  engine::GameObject* panel = &gameObject();
  // Stops an opening motion still under way, which would pull against the shrink.
  engine::Tweens::Kill(panel);
  if (auto* group = panel->GetComponent<engine::CanvasGroup>()) engine::Tweens::Alpha(group, 0, kFadeSeconds);
  engine::Tweens::Scale(panel, {0, 0, 0}, kShrinkSeconds);
  StopCoroutine(on_hide_);
  hiding_ = true;
  // An inactive object cannot run the coroutine, so the two flags that OnHide would clear are
  // cleared here instead.
  if (panel->ActiveInHierarchy()) {
    on_hide_ = StartCoroutine(OnHide());
  } else {
    hiding_ = false;
    open_motion_skip_ = false;
  }
  // Goes away at once, while the panel itself stays active until OnHide.
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

engine::Routine ModuleInfoPopup::OnHide() {
  // The object has to stay active through this wait, or the fade and shrink would not be seen.
  co_await engine::WaitSeconds{kHideSeconds};
  hiding_ = false;
  open_motion_skip_ = false;
  gameObject().SetActive(false);
}

// The listed groups catch the pointer while block is true, which holds from HidePopup until the
// next completed OpenPopup.
void ModuleInfoPopup::BlockTouches(bool block) {
  for (auto& panel : blocks_raycast_tragets_)
    if (engine::CanvasGroup* group = panel.Get()) group->SetBlocksRaycasts(block);
}
