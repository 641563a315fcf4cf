/*
 * Builds the controls of the story pages and the whole tutorial card out of plain UI objects. The
 * story helpers add to an object the caller owns and keep nothing; the tutorial builder also
 * records its pages and two buttons in the window, whose own methods then answer the clicks.
 * Pictures may be absent: where a null sprite is possible a plain colour is chosen for it. The
 * private helpers carry the shared look, so a change to one shows on each page that uses it.
 */
#include "app/StoryScene.h"

#include <functional>

#include "app/ScenePicture.h"
#include "app/SceneText.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "ui/PressShrink.h"
#include "ui/TutorialWindow.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// Stands in for the plate picture of the words; once a sprite is there this tint is replaced, as
// it would darken the picture.
constexpr Color kGlass{0x0D / 255.f, 0x1B / 255.f, 0x2A / 255.f, 0.8f};
constexpr Color kInk{0x3A / 255.f, 0x2E / 255.f, 0x1F / 255.f, 1};
constexpr Color kSoftInk{0x6B / 255.f, 0x55 / 255.f, 0x3A / 255.f, 1};
constexpr Color kCream{0xF7 / 255.f, 0xEF / 255.f, 0xD9 / 255.f, 1};
constexpr Color kDotOn{0xF6 / 255.f, 0xC4 / 255.f, 0x8A / 255.f, 1};
constexpr Color kDotOff{1, 1, 1, 0.35f};
constexpr Color kDim{0, 0, 0, 0.55f};

engine::Text* Text(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                   TextAnchor alignment, const SceneText::Place& place, bool wrap = true) {
  return SceneText::Label(parent, name, key, size, color, alignment, place, wrap);
}

// The shadow is fixed at 2 to the right and 3 down (y counts upwards), so texts made here match.
engine::Text* ShadowedText(GameObject* parent, const std::string& name, const std::string& key, float size,
                           TextAnchor alignment, const SceneText::Place& place, bool wrap = true) {
  return SceneText::Shadowed(parent, name, key, size, alignment, place, wrap, {2, -3});
}

// Dots in a row centred at `y` above the parent's bottom; dot `index` lit.
void Dots(GameObject* parent, int index, int count, float y, Color off = kDotOff) {
  // Dots stand 44 apart and are 26 wide, which leaves 18 between them; three dots give a row 132
  // wide with positions 8, 52 and 96. `index` counts from 0 while the object names count from 1,
  // and an index outside the row lights no dot.
  GameObject* row = Ui::CreateObject(parent, "Dots");
  Ui::RectOf(*row).Place({0.5f, 0}, {0, y}, {count * 44.f, 30});
  for (int i = 0; i < count; ++i) {
    UiImage* dot =
        Ui::CreateImage(row, "Dot" + std::to_string(i + 1), i == index ? kDotOn : off, ScenePicture("UI/ring_bead"));
    dot->SetRaycastTarget(false);
    Ui::RectOf(*dot).Place({0, 0.5f}, {8 + i * 44.f, 0}, {26, 26});
  }
}

// The object returned is a transparent touch area, larger than the plate drawn inside it: 12 wider
// and at least 142 high, so a 320 x 130 plate gets 332 x 142. Only its size is set; the caller
// anchors and positions it and adds the click listener.
GameObject* PlateButton(GameObject* parent, const std::string& name, const std::string& picture, const std::string& key,
                        Vec2 size) {
  UiImage* area = Ui::CreateImage(parent, name, {1, 1, 1, 0});
  Ui::RectOf(*area).SetSizeDelta({size.x + 12, std::max(size.y + 12, 142.f)});
  GameObject* object = &area->gameObject();
  engine::SpritePtr sprite = ScenePicture(picture, 36);
  // Without its picture the plate is plain green, whichever picture was asked for.
  UiImage* plate = Ui::CreateImage(object, "Plate", sprite ? kWhite : Color{0.36f, 0.77f, 0.42f, 1}, sprite);
  plate->SetType(engine::ImageType::Sliced);
  plate->SetRaycastTarget(false);
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, size);
  // The placing lambda holds `size` by reference, so it must run before this function returns. A
  // 320 x 130 plate leaves the text a box of 280 x 100.
  ShadowedText(
      object, "Text", key, 38, TextAnchor::MiddleCenter,
      [&](engine::RectTransform& r) {
        r.Place({0.5f, 0.5f}, {0, 4}, {size.x - 40, size.y - 30});
      },
      false);
  // The button sits on the invisible area, so the plate is named as the graphic that shows its
  // state.
  object->AddComponent<engine::Button>()->SetTargetGraphic(plate);
  object->AddComponent<PressShrink>();
  return object;
}

}  // namespace

namespace StoryScene {

void Words(GameObject* page, const std::string& key, int index, int count) {
  // The lower third, above the page's controls.
  UiImage* plate = Ui::CreateImage(page, "Words", kGlass, ScenePicture("UI/notice_plate", 40));
  // White at 90 % keeps the picture's own colours and lets a little of the page through.
  if (plate->GetSprite()) plate->SetColor({1, 1, 1, 0.9f});
  plate->SetType(engine::ImageType::Sliced);
  // The plate takes no touches, so a tap on the words goes to whatever lies under them.
  plate->SetRaycastTarget(false);
  // With the pivot on its lower edge the plate covers 250 to 580 above the page's bottom, whatever
  // the page's height.
  Ui::RectOf(*plate).Place({0.5f, 0}, {0, 250}, {1000, 330}).SetPivot({0.5f, 0});
  ShadowedText(&plate->gameObject(), "Text", key, 38, TextAnchor::MiddleCenter,
               [](engine::RectTransform& r) { r.Stretch(44, 60, 44, 28); });
  Dots(&plate->gameObject(), index, count, 34);
}

// The 240 x 132 area is transparent and only its text shows; its top right corner stays 60 inside
// the parent's. No listener is attached here: the caller adds what skipping does.
GameObject* SkipButton(GameObject* parent) {
  UiImage* area = Ui::CreateImage(parent, "Skip", {1, 1, 1, 0});
  Ui::RectOf(*area).Place({1, 1}, {-60, -60}, {240, 132}).SetPivot({1, 1});
  ShadowedText(
      &area->gameObject(), "Text", "ui_story_skip", 38, TextAnchor::MiddleRight,
      [](engine::RectTransform& r) { r.Stretch(10, 10, 10, 10); }, false);
  area->gameObject().AddComponent<engine::Button>();
  return &area->gameObject();
}

// Run this once for a window: clearing `pages` empties the list only, and objects built by an
// earlier call would stay under the root.
void BuildTutorial(TutorialWindow& window) {
  GameObject* root = &window.gameObject();
  UiImage* dim = Ui::CreateImage(root, "Dim", kDim);
  Ui::RectOf(*dim).Stretch();
  engine::SpritePtr frame = ScenePicture("UI/popup_frame", 40, 54, 40, 130);
  UiImage* card = Ui::CreateImage(root, "Card", frame ? kWhite : kCream, frame);
  card->SetType(engine::ImageType::Sliced);
  // The card takes touches itself, so a tap between its buttons does not fall through to what is
  // behind it.
  card->SetRaycastTarget(true);
  Ui::RectOf(*card).Place({0.5f, 0.5f}, {0, 40}, {900, 1040});
  GameObject* c = &card->gameObject();
  ShadowedText(c, "Title", "tutorial_popup_title", 48, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    // Anchored across the card's top edge, the width is the card's less 100: 900 gives 800. The
    // title starts 12 below the edge.
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-100, 102});
    r.SetAnchoredPosition({0, -12});
  });

  struct Page {
    const char* picture;
    const char* title;
    const char* text;
  };
  const Page pages[] = {{"Effects/coin", "tutorial_page_title_01", "tutorial_page_text_01"},
                        {"UI/icon_levelup", "tutorial_page_title_02", "tutorial_page_text_02"},
                        {"UI/icon_board", "tutorial_page_title_03", "tutorial_page_text_03"}};
  // The table sets the number of pages and of dots, so a new row needs no other change here.
  const int count = static_cast<int>(std::size(pages));
  window.pages.clear();
  for (int i = 0; i < count; ++i) {
    GameObject* page = Ui::CreateObject(c, "Page" + std::to_string(i + 1));
    Ui::RectOf(*page).Stretch();
    UiImage* picture = SceneImage(page, "Picture", pages[i].picture, {220, 220}, {0.3f, 0.6f, 0.9f, 1});
    picture->SetPreserveAspect(true);
    // Measured down from the card's top, the picture takes 150 to 370, the heading 400 to 480 and
    // the text 500 to 760. The dots sit 215 above the bottom, at 825 of 1040, so a taller text box
    // would soon reach them.
    Ui::RectOf(*picture).Place({0.5f, 1}, {0, -150}, {220, 220}).SetPivot({0.5f, 1});
    Text(page, "Heading", pages[i].title, 48, kInk, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
      r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-100, 80});
      r.SetAnchoredPosition({0, -400});
    });
    Text(page, "Text", pages[i].text, 38, kSoftInk, TextAnchor::UpperCenter, [](engine::RectTransform& r) {
      r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-120, 260});
      r.SetAnchoredPosition({0, -500});
    });
    // These dots lie on the light card, where the translucent white used on the glass plate would
    // hardly show.
    Dots(page, i, count, 215, {0.6f, 0.55f, 0.45f, 0.5f});
    // Pages are stored in reading order, so a position in the list is also the lit dot. Nothing
    // here hides a page: which one shows is left to the window.
    window.pages.push_back(page);
  }
  GameObject* before = PlateButton(c, "Before", "UI/button_gray", "ui_tutorial_back", {320, 130});
  // The two touch areas are 332 wide and placed 360 apart, which leaves 28 between them.
  Ui::RectOf(*before).SetAnchors({0.5f, 0}, {0.5f, 0}).SetAnchoredPosition({-180, 105});
  // The listener holds a reference that is checked at each click instead of a bare pointer, so a
  // click after the window has gone does nothing.
  before->GetComponent<engine::Button>()->OnClick().AddListener([w = engine::Ref<TutorialWindow>(&window)] {
    if (TutorialWindow* t = w.Get()) t->OnBefore();
  });
  GameObject* next = PlateButton(c, "Next", "UI/button_green", "ui_tutorial_next", {320, 130});
  Ui::RectOf(*next).SetAnchors({0.5f, 0}, {0.5f, 0}).SetAnchoredPosition({180, 105});
  next->GetComponent<engine::Button>()->OnClick().AddListener([w = engine::Ref<TutorialWindow>(&window)] {
    if (TutorialWindow* t = w.Get()) t->OnNext();
  });
  window.before = before;
  window.next = next;
}

}  // namespace StoryScene
