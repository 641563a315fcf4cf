#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

// The tutorial pages shown when the first game starts: one page at a time
// with a next and a back button. Past the last page it asks whether to
// close; before the first it explains that this is the first page.
class TutorialWindow : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> pages = std::vector<engine::Ref<engine::GameObject>>(2);
  engine::Ref<engine::GameObject> next;
  engine::Ref<engine::GameObject> before;
  int32_t page_ = 0;
  bool opened_ = false;

  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void OpenTutorial();
  void HideTutorial() { gameObject().SetActive(false); }
  void OnNext();
  void OnBefore();
  void OnClickClose(bool ok);

 protected:
  void Start() override;

 private:
  void ShowPage(int32_t page);
  int32_t PageCount() const { return static_cast<int32_t>(pages.size()); }
};
