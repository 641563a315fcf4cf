/*
 * Keeps the hint board active only while it has cards: posting one switches it on, and a fixed
 * step that counts none switches it off. Covering goes through a canvas group instead of the
 * active flag, so that check still runs while covered.
 */
#include "ui/ListViewHelpBoard.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/ListViewTextHelpItem.h"

bool ListViewHelpBoard::AddHelpData(const std::string& title, const std::string& value, HelpViewType type) {
  bool added = AddRow<ListViewTextHelpItem>([&](ListViewTextHelpItem& card) { card.LoadListItem(title, value, type); });
  if (added && !gameObject().ActiveSelf()) gameObject().SetActive(true);
  return added;
}

int ListViewHelpBoard::CardCount() const {
  engine::GameObject* container = items_.Get();
  if (!container) return 0;
  int count = 0;
  // Cleared rows may stay here inactive for reuse, so existing children alone prove nothing.
  for (engine::GameObject* child : container->Children())
    if (child->ActiveSelf() && !child->PendingDestroy()) ++count;
  return count;
}

void ListViewHelpBoard::FixedUpdate() {
  if (CardCount() == 0) gameObject().SetActive(false);
}

void ListViewHelpBoard::SetCovered(bool covered) {
  covered_ = covered;
  auto* group = gameObject().GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
  group->SetAlpha(covered ? 0.f : 1.f);
  group->SetInteractable(!covered);
  group->SetBlocksRaycasts(!covered);
}
