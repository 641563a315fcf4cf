#pragma once

#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "engine/render/Sprite.h"
#include "ui/ListViewRow.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine
class GenerationImage;

// An icon row: a picture (loaded by path, or one of the switcher's pictures),
// a name and an amount.
class ListViewItem : public ListViewRow {
 public:
  engine::Ref<engine::Button> item_;
  engine::Ref<engine::Text> name_;
  engine::Ref<engine::Text> gold_;
  engine::Ref<engine::UiImage> icon_;
  engine::Ref<GenerationImage> imgs_;

  // icon is a texture resource path; a missing texture leaves the icon as it is.
  // An empty name or gold leaves the template's text.
  void LoadListItem(const std::string& icon, const std::string& name, const std::string& gold);
  void LoadListItem(int32_t icon_index, const std::string& name, const std::string& gold);

  void ResetToTemplate() override;

 private:
  void SetTexts(const std::string& name, const std::string& gold);
  void TakeTemplate();

  bool template_taken_ = false;
  std::string template_name_, template_gold_;
  engine::SpritePtr template_icon_;
};
