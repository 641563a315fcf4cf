/*
 * Offers the offline reward and reports which version was chosen. The normal button answers false
 * at once; the gem and advertisement buttons both end in AD_VideoResult, which answers true only
 * when ShowAdVideoFailure returns false. HidePopup starts the closing tweens and the OnHide
 * routine, and hiding_ stays true until that routine ends or the popup is opened again. Meanwhile
 * the reward buttons do nothing and IsShown is false, although the panel is still active.
 */
#include "ui/RewardPopup.h"

#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "services/AdvertManager.h"
#include "ui/AdVideoMessage.h"
#include "ui/GemShopScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/PopupEffect.h"
#include "ui/UI_Manager.h"

namespace {

// The player's gems. Stand-in for the main board's Current_Have_Gem until the
// board carries it: the record is read and written directly.
int64_t HaveGem() { return std::max<int64_t>(0, Game_Data_Manager::Instance()->current_game_data_.gem_); }
// Callers compare the cost with HaveGem first; nothing here keeps the result from going below
// zero.
void LowerGem(int64_t cost) { Game_Data_Manager::Instance()->current_game_data_.gem_ = HaveGem() - cost; }

void BlockTouches(const std::vector<engine::Ref<engine::CanvasGroup>>& panels, bool block) {
  for (auto& panel : panels)
    if (engine::CanvasGroup* group = panel.Get()) group->SetBlocksRaycasts(block);
}

}  // namespace

bool RewardPopup::IsShown() const { return gameObject().ActiveInHierarchy() && !hiding_; }

void RewardPopup::OpenPopup(const std::string& content, const std::string& add_gold) {
  // Opened again while on its way out: it stays.
  StopCoroutine(on_hide_);
  // Had the old OnHide kept running, a popup hidden and opened again 0.3 s later would be switched
  // off after another 0.4 s.
  hiding_ = false;
  gameObject().SetActive(true);
  if (engine::Text* t = content_text_.Get()) t->SetText(content);
  if (engine::Text* t = add_gold_text_.Get()) t->SetText(add_gold);
  BlockTouches(blocks_raycast_tragets_, false);
  if (engine::Text* t = ad_text_.Get()) {
    CommonValue& common = Singleton<CommonValue>::Instance();
    common.ClearString();
    common.my_stringbuilder_ =
        engine::FormatIndexed(LocalizationManager::Instance()->GetLocalizedValue("jewel_ad_message_01"),
                              {std::to_string(common.idle_gold2x_point_cost_)});
    t->SetText(common.my_stringbuilder_);
  }
  PopupEffect::PopIn(gameObject(), kOpenSeconds);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void RewardPopup::HidePopup() {
  BlockTouches(blocks_raycast_tragets_, true);
  engine::GameObject* panel = &gameObject();
  // Stops a pop-in still running, which would otherwise pull alpha and scale up against the
  // closing tweens.
  engine::Tweens::Kill(panel);
  if (auto* group = panel->GetComponent<engine::CanvasGroup>()) engine::Tweens::Alpha(group, 0, kFadeSeconds);
  engine::Tweens::Scale(panel, {0, 0, 0}, kShrinkSeconds);
  StopCoroutine(on_hide_);
  hiding_ = true;
  // The panel stays active for 0.7 s, which outlasts the 0.3 s fade and the 0.5 s shrink;
  // switching it off here would cut both short.
  on_hide_ = StartCoroutine(OnHide());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

engine::Routine RewardPopup::OnHide() {
  co_await engine::WaitSeconds{kHideSeconds};
  hiding_ = false;
  gameObject().SetActive(false);
}

void RewardPopup::OnClickDoubleRewardGem() {
  // A popup on its way out has answered already.
  if (hiding_) return;
  const int64_t cost = Singleton<CommonValue>::Instance().idle_gold2x_point_cost_;
  // Having exactly the cost is enough: with a cost of 10, 10 gems pay and leave 0, while 9 lead to
  // the gem shop and leave this popup open.
  if (HaveGem() < cost) {
    CallInappPurcharser();
    return;
  }
  request_already_ = true;
  LowerGem(cost);
  // The gems are paid, so this route joins the advertisement's at its successful end, which
  // answers and hides.
  AD_VideoResult(RewardedVideoCloseType::complete);
}

void RewardPopup::OnClickDoubleRewardAd() {
  if (hiding_) return;
  request_already_ = true;
  AdvertManager::Instance()->ShowADVideo(this);
}

void RewardPopup::OnClickNormalReward() {
  if (hiding_) return;
  if (ad_onclicked_) ad_onclicked_(false);
  HidePopup();
  if (request_already_) {
    // The video still pending hears close, which shows the force-close message.
    AdvertManager::Instance()->CloseADVideo(AD_Video_Type::Reward_Gold);
    request_already_ = false;
  }
}

void RewardPopup::AD_VideoResult(RewardedVideoCloseType type) {
  request_already_ = false;
  if (ShowAdVideoFailure(type)) return;
  if (ad_onclicked_) ad_onclicked_(true);
  HidePopup();
}

void RewardPopup::CallInappPurcharser() { GemShopScreen::Open(); }
