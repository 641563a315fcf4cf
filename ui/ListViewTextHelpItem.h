#pragma once

#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "ui/ListViewRow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class GenerationImage;
enum class HelpViewType : int32_t;

// A hint card of the help board: an icon for the kind of hint, a title, a
// description and a close button that removes the card.
class ListViewTextHelpItem : public ListViewRow {
 public:
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> title_text_;
  engine::Ref<engine::Text> description_text_;
  engine::Ref<GenerationImage> img_;

  // The icon by kind: add 0, breakdown 1, change 2, upgrade 3, anything else 4.
  static int32_t IconOf(HelpViewType type);

  void LoadListItem(const std::string& title, const std::string& desc, HelpViewType type);
  void onClickClose();
};
