/*
 * Puts a gold label over the occupied modules and takes the labels away again on closing. Open
 * walks the saved modules, attaches a pooled object for those found on the board and records its
 * key; Close deletes by the recorded keys.
 */
#include "ui/ModulesInfoView.h"

#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "board/SimpleModuleInfo.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "flow/Nix.h"

void ModulesInfoView::Awake() {
  // Open sets open_ before it activates the object, so an Awake caused by that activation does not
  // switch the view off again.
  if (!open_) gameObject().SetActive(false);
}

bool ModulesInfoView::IsOpen() const { return open_ && gameObject().ActiveSelf(); }

void ModulesInfoView::Open() {
  // Opened twice, the labels of the first time go back first.
  Close();
  MainBoard* board = MainBoard::Current();
  Object_Manager* pool = Object_Manager::Existing();
  // Without a board or a pool the view still opens, just without labels.
  if (board && pool) {
    Module_Manager* modules = Module_Manager::Instance();
    for (const auto& [slot, saved] : Game_Data_Manager::Instance()->current_game_data_.save_module_map_) {
      if (!saved || !saved->active_module_slot_) continue;
      Module* module = nullptr;
      if (!board->GetModuleComponent(saved->module_key_, module) || !module->init_module_info_) continue;
      int64_t lost = 0;
      const int64_t reward = modules->GetRewardGold(saved->module_key_, saved->current_level_, lost);
      // The table promises a gauge of at least 1; a broken row shows the whole payout.
      const int64_t gauge = module->init_module_info_->supply_gauge_;
      // Integer division drops the remainder: a reward of 100 with a gauge of 8 shows 12.
      const int64_t per_signal = gauge > 0 ? reward / gauge : reward;
      const int32_t key = pool->AttachEffect(Phone_Object_Type::Object_Simple_Module_Info, &gameObject(), -1, false);
      if (key <= 0) continue;
      Phone_Object* object = pool->FindObject(key);
      if (!object) continue;
      make_object_keys_.push_back(key);
      if (auto* info = object->gameObject().GetComponent<SimpleModuleInfo>())
        if (engine::Text* gold = info->gold_.Get()) gold->SetText(Nix::ConvertGold(per_signal));
      // A module's localPosition is relative to its parent, so the parent's position is used when
      // there is one.
      engine::Vec3 at = module->gameObject().Parent() ? module->gameObject().Parent()->transform().localPosition
                                                      : module->gameObject().transform().localPosition;
      at.y += kLabelRise;
      // The label follows the module in x and y but keeps its own depth.
      at.z = object->gameObject().transform().localPosition.z;
      object->gameObject().transform().localPosition = at;
    }
  }
  open_ = true;
  gameObject().SetActive(true);
}

void ModulesInfoView::Close() {
  if (Object_Manager* pool = Object_Manager::Existing())
    for (int32_t key : make_object_keys_) pool->DeleteObject(key, false);
  // Forgetting the keys keeps a repeated Close from deleting the same ones twice.
  make_object_keys_.clear();
  open_ = false;
  gameObject().SetActive(false);
}
