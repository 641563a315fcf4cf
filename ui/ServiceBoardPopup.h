#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

// A tall framed page with a title and a text of rows: the achievements, the
// leaderboards and the gem shop are drawn on it (the desktop has no games
// service's own screens).
class ServiceBoardPopup : public engine::Component {
 public:
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> body_;
  engine::Ref<engine::GameObject> popup_back_;

  // Texts already localized.
  void OpenPopup(const std::string& title, const std::string& body);
  void SetBody(const std::string& body);
  void ClosePopup();
  bool IsShown() const;
  // What it shows (tests and the driver read it).
  std::string Title() const;
  std::string Body() const;
};
