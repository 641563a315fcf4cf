/*
 * Paints an achievement row from a Shown value, skipping widgets whose references are unset;
 * resetting a row is the same painting with a default value.
 */
#include "ui/AchievementRow.h"

#include "board/GameTextures.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

constexpr engine::Color kPlate{1, 1, 1, 1};
constexpr engine::Color kPlateOdd{0.96f, 0.96f, 0.96f, 1};
constexpr engine::Color kBarGoing{0xE3 / 255.f, 0x9A / 255.f, 0x55 / 255.f, 1};  // copper
constexpr engine::Color kBarDone{0x5C / 255.f, 0xC4 / 255.f, 0x6A / 255.f, 1};   // the yes green

}  // namespace

void AchievementRow::Show(const Shown& shown) {
  if (engine::UiImage* plate = plate_.Get()) plate->SetColor(shown.odd ? kPlateOdd : kPlate);
  // An empty path or a picture that fails to load leaves the icon's present sprite in place, so
  // the row never swaps it for a null one.
  if (engine::UiImage* icon = icon_.Get(); icon && !shown.icon.empty())
    if (auto picture = GameTextures::Load(shown.icon)) icon->SetSprite(std::move(picture));
  if (engine::UiImage* check = check_.Get()) check->gameObject().SetActive(shown.completed);
  if (engine::Text* t = name_.Get()) t->SetText(shown.name);
  if (engine::Text* t = text_.Get()) t->SetText(shown.text);
  if (engine::Text* t = progress_.Get()) t->SetText(shown.progress);
  if (engine::UiImage* bar = bar_.Get()) {
    // No bar where nothing is told of the progress (a hidden one).
    if (engine::GameObject* track = bar->gameObject().Parent()) track->SetActive(!shown.progress.empty());
    bar->SetFillAmount(shown.fraction);
    bar->SetColor(shown.completed ? kBarDone : kBarGoing);
  }
}

// The default value blanks the texts, hides the check and the bar's parent, and gives the plate
// its even shade.
void AchievementRow::ResetToTemplate() { Show({}); }
