// Every popup with the game's own texts in Korean, English and Japanese at
// 540 × 960: each text fits its box at 85 % of its size or more, no two
// texts overlap, nothing leaves its popup, and every button takes a
// fingertip (132 × 132 canvas units).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PopupGallery.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "tests/ui/PopupScene.h"
#include "ui/FitText.h"
#include "ui/ServiceBoardPopup.h"

namespace {

// The gallery's names: every popup with its contents from the text table,
// each breakdown's repair popup and every notice with their longest real lines.
const char* const kPopups[] = {
    "normal:0",    "normal:1",     "normal:2",     "normal:3",       "normal:4",         "normal:5",
    "normal:6",    "exit",         "warning",      "warning:1",      "warning:2",        "warning:3",
    "warning:4",   "warning:5",    "warning:6",    "warning:7",      "warning:8",        "warning-clear",
    "notice",      "notice-buff",  "notice:crack", "notice:missing", "notice:happy-odd", "notice:happy-even",
    "reward",      "reward-plain", "reward-ad:1",  "reward-ad:2",    "reward-ad:3",      "levelup",
    "levelup-0",   "reassemble",   "help",         "gemshop",        "achievements",     "achievements-all",
    "leaderboards"};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  engine::Rect i = a.Intersect(b);
  return i.width > 1 && i.height > 1;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.XMax() <= outer.XMax() + 1 &&
         inner.YMax() <= outer.YMax() + 1;
}

// The open popups: the canvas' active children that are panels, not dims or the gallery.
std::vector<engine::GameObject*> OpenPanels(PopupScene& s) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* child : s.canvas->Children()) {
    const std::string& name = child->Name();
    if (child->ActiveSelf() && !name.ends_with("Back") && name != "DevPopups") out.push_back(child);
  }
  return out;
}

// Rows of a scrolling list may lie below its view; the view clips them.
bool InScrollList(engine::GameObject& o) {
  for (engine::GameObject* up = o.Parent(); up; up = up->Parent())
    if (up->GetComponent<engine::ScrollRect>()) return true;
  return false;
}

void CheckPanel(engine::GameObject& panel) {
  SCOPED_TRACE(panel.Name());
  const engine::Rect screen{0, 0, 540, 960};
  // The level-up popup's frame grows with its lines.
  auto* levelup = panel.GetComponent<LevelUpPopup>();
  const engine::Rect bounds = *engine::SceneView::ScreenRect(levelup ? levelup->popup_guide_->gameObject() : panel);
  EXPECT_TRUE(Inside(bounds, screen));
  struct Shown {
    std::string path;
    engine::Rect rect;
  };
  std::vector<Shown> texts;
  for (engine::Text* text : panel.GetComponentsInChildren<engine::Text>()) {
    engine::GameObject& o = text->gameObject();
    if (text->GetText().empty() || o.Name().ends_with("Shadow")) continue;
    SCOPED_TRACE(o.Path() + ": " + text->GetText());
    if (auto* fit = o.GetComponent<FitText>()) {
      EXPECT_TRUE(fit->Fits()) << "does not fit at " << text->FontSize() << " of " << fit->BaseSize();
      EXPECT_GE(text->FontSize(), fit->BaseSize() * FitText::kMinScale - 0.01f);
    }
    auto rect = engine::SceneView::ScreenRect(o);
    ASSERT_TRUE(rect);
    // A card's text may be scrolled out of the board's view; the view clips it.
    if (panel.GetComponent<ListViewHelpBoard>()) {
    } else if (InScrollList(o)) {
      EXPECT_TRUE(rect->x >= bounds.x - 1 && rect->XMax() <= bounds.XMax() + 1) << "leaves its popup's sides";
    } else {
      EXPECT_TRUE(Inside(*rect, bounds)) << "leaves its popup";
    }
    for (const Shown& other : texts) EXPECT_FALSE(Overlap(*rect, other.rect)) << "overlaps " << other.path;
    texts.push_back({o.Path(), *rect});
  }
  for (engine::Button* button : panel.GetComponentsInChildren<engine::Button>()) {
    auto rect = engine::SceneView::ScreenRect(button->gameObject());
    ASSERT_TRUE(rect);
    // Half a screen pixel per canvas unit.
    EXPECT_GE(rect->width, 66 - 0.5f) << button->gameObject().Path();
    EXPECT_GE(rect->height, 66 - 0.5f) << button->gameObject().Path();
  }
}

TEST(PopupLayoutTest, EveryPopupFitsInEveryLanguage) {
  for (const char* language : {"ko", "en", "ja"}) {
    SCOPED_TRACE(language);
    PopupScene s(language);
    BuildPopupGallery(s.canvas, *s.ui);
    auto* gallery = s.scene->Find("PopupCanvas/DevPopups")->GetComponent<engine::InputField>();
    s.data->current_game_data_.accumulate_techinical_point = 123456789;
    s.data->current_game_data_.reassemble_add_gold_ = 1234;
    for (const char* popup : kPopups) {
      SCOPED_TRACE(popup);
      gallery->SetText(popup);
      s.Run(1.1);  // popped in (the reward takes 1 s)
      engine::SceneView::UpdateLayout(*s.scene);
      std::vector<engine::GameObject*> open = OpenPanels(s);
      EXPECT_FALSE(open.empty());
      for (engine::GameObject* panel : open) CheckPanel(*panel);
      // Closed again, each its own way.
      for (engine::GameObject* panel : open) {
        if (auto* reward = panel->GetComponent<RewardPopup>()) reward->HidePopup();
        if (auto* board = panel->GetComponent<ListViewHelpBoard>()) board->ClearData();
        if (auto* reassemble = panel->GetComponent<ReassemblePopup>()) reassemble->HidePopup();
        if (auto* page = panel->GetComponent<ServiceBoardPopup>()) page->ClosePopup();
      }
      s.normal().HidePopup();
      s.warning().HidePopup();
      s.Run(4);
    }
  }
}

}  // namespace
