#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine
class RowList;

// A tall framed page with a title and either a text or a list of rows: the
// achievements, the leaderboards and the gem shop are drawn on it (the
// desktop has no games service's own screens).
class ServiceBoardPopup : public engine::Component {
 public:
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> body_;
  engine::Ref<engine::GameObject> popup_back_;
  engine::Ref<RowList> achievement_list_;
  engine::Ref<RowList> leaderboard_list_;

  // Texts already localized.
  void OpenPopup(const std::string& title, const std::string& body);
  // The text in place of any list.
  void SetBody(const std::string& body);
  // One of the lists, emptied and shown in place of the text (null when the page has none).
  RowList* ShowList(engine::Ref<RowList>& list);
  void ClosePopup();
  bool IsShown() const;
  // How often it was opened: an answer for an earlier opening is not shown.
  int Openings() const { return openings_; }
  // What it shows (tests and the driver read it).
  std::string Title() const;
  std::string Body() const;

 private:
  int openings_ = 0;
};
