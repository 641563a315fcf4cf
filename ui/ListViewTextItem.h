#pragma once

#include <string>

#include "engine/Handle.h"
#include "ui/ListViewRow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// A text row: a title and a value.
class ListViewTextItem : public ListViewRow {
 public:
  engine::Ref<engine::Button> item_;
  engine::Ref<engine::Text> title_text_;
  engine::Ref<engine::Text> value_text_;

  void LoadListItem(const std::string& title, const std::string& value);
};
