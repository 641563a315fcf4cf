#pragma once

#include <string>

#include "engine/Handle.h"
#include "ui/FlyOutPopup.h"

namespace engine {
class Text;
}

// A short notice that pops in and, after a given time, flies away to a given
// place and hides. A new notice replaces one still showing or flying.
class NoticeAutoHidePopup : public FlyOutPopup {
 public:
  engine::Ref<engine::Text> text_content_;

  // text already localized; hide_time in seconds; pos the local position the
  // panel flies to while hiding.
  void OpenPopup(const std::string& text, float hide_time, engine::Vec3 pos);
};
