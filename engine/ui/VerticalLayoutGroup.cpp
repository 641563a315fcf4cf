/*
 * Stacks the active children by moving an offset down from the top edge, then records the total
 * height.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::ApplyLayout() {
  float y = padding_.top;
  bool any = false;
  for (auto* child : gameObject().Children()) {
    if (!child->ActiveSelf()) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    float height = rect->Size().y;
    float width = rect->Size().x;
    if (controlWidth_) {
      // The width is relative to the stretched anchors: padding 10 left and 20 right gives -30,
      // and the shift of -5 below restores the left margin of 10.
      rect->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-(padding_.left + padding_.right), height});
    } else {
      rect->SetAnchors({0.5f, 1}, {0.5f, 1}).SetPivot({0.5f, 1}).SetSizeDelta({width, height});
    }
    rect->SetAnchoredPosition({(padding_.left - padding_.right) / 2, -y});
    y += height + spacing_;
    any = true;
  }
  if (any) y -= spacing_;
  contentHeight_ = y + padding_.bottom;
  if (fitHeight_)
    if (auto* own = gameObject().GetComponent<RectTransform>()) own->SetHeight(contentHeight_);
}

}  // namespace engine
