/*
 * Dresses one reusable list row as whichever kind of leaderboard line is wanted. Each public Show
 * method first has ShowOnly pick the text parts for that kind, then sets the plate, paints the
 * texts and gives the row its height. Because every one of those is set on each call, a row can
 * change kind without keeping anything from its last use. Handles that point to nothing are
 * skipped, so a row lacking a part still shows the rest.
 */
#include "ui/LeaderboardRow.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

constexpr engine::Color kPlate{1, 1, 1, 1};
constexpr engine::Color kPlateOdd{0.96f, 0.96f, 0.96f, 1};
constexpr engine::Color kHeaderBlue{0x3D / 255.f, 0x8F / 255.f, 0xE0 / 255.f, 1};
constexpr engine::Color kInk{0x3A / 255.f, 0x2E / 255.f, 0x1F / 255.f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
// Gold, silver and bronze, deep enough to read on the cream.
constexpr engine::Color kMedals[3] = {{0xD8 / 255.f, 0x9B / 255.f, 0, 1},
                                      {0x7E / 255.f, 0x8A / 255.f, 0x97 / 255.f, 1},
                                      {0xB0 / 255.f, 0x62 / 255.f, 0x2A / 255.f, 1}};
constexpr float kEntryHeight = 120, kHeadingHeight = 110, kGapHeight = 60, kNoteHeight = 96;

engine::GameObject* ObjectOf(engine::Text* t) { return t ? &t->gameObject() : nullptr; }

// Changes the height alone; the width stays as the row's layout left it.
void SetHeight(engine::GameObject& row, float height) {
  if (auto* rect = row.GetComponent<engine::RectTransform>()) rect->SetSizeDelta({rect->SizeDelta().x, height});
}

void Paint(engine::Text* t, const std::string& text, engine::Color color) {
  if (!t) return;
  t->SetText(text);
  t->SetColor(color);
}

}  // namespace

// Arguments left null match nothing, because null parts are skipped before the comparison. Each
// part comes from a Text's own object, so the Text lookup below finds a component.
void LeaderboardRow::ShowOnly(engine::GameObject* a, engine::GameObject* b, engine::GameObject* c) {
  for (engine::GameObject* part : {ObjectOf(rank_.Get()), ObjectOf(name_.Get()), ObjectOf(score_.Get()),
                                   ObjectOf(heading_.Get()), ObjectOf(heading_rank_.Get()), ObjectOf(note_.Get())})
    if (part) {
      const bool shown = part == a || part == b || part == c;
      part->SetActive(shown);
      // Nothing of a row's last use stays behind in a part it no longer shows.
      if (!shown) part->GetComponent<engine::Text>()->SetText("");
    }
}

void LeaderboardRow::ShowHeading(const std::string& board, const std::string& my_rank) {
  ShowOnly(ObjectOf(heading_.Get()), ObjectOf(heading_rank_.Get()));
  if (engine::UiImage* plate = plate_.Get()) plate->gameObject().SetActive(false);
  Paint(heading_.Get(), board, kInk);
  Paint(heading_rank_.Get(), my_rank, kInk);
  SetHeight(gameObject(), kHeadingHeight);
}

void LeaderboardRow::ShowEntry(int64_t rank, const std::string& name, const std::string& score, bool me, bool odd) {
  ShowOnly(ObjectOf(rank_.Get()), ObjectOf(name_.Get()), ObjectOf(score_.Get()));
  if (engine::UiImage* plate = plate_.Get()) {
    plate->gameObject().SetActive(true);
    // The player's own entry takes the blue whether its row is odd or even.
    plate->SetColor(me ? kHeaderBlue : odd ? kPlateOdd : kPlate);
  }
  const engine::Color ink = me ? kWhite : kInk;
  // The range check keeps the index inside kMedals: rank 2 reads kMedals[1], the silver. The
  // player's own entry stays white even in the top three, to read on the blue plate.
  Paint(rank_.Get(), std::to_string(rank), rank >= 1 && rank <= 3 && !me ? kMedals[rank - 1] : ink);
  Paint(name_.Get(), name, ink);
  Paint(score_.Get(), score, ink);
  SetHeight(gameObject(), kEntryHeight);
}

void LeaderboardRow::ShowGap() {
  ShowOnly(ObjectOf(note_.Get()));
  if (engine::UiImage* plate = plate_.Get()) plate->gameObject().SetActive(false);
  Paint(note_.Get(), "\xE2\x80\xA6", kInk);  // an ellipsis
  SetHeight(gameObject(), kGapHeight);
}

void LeaderboardRow::ShowNote(const std::string& text) {
  ShowOnly(ObjectOf(note_.Get()));
  if (engine::UiImage* plate = plate_.Get()) plate->gameObject().SetActive(false);
  Paint(note_.Get(), text, kInk);
  SetHeight(gameObject(), kNoteHeight);
}

// An empty note blanks the other texts and hides the plate; the next Show call sets the real kind
// and height.
void LeaderboardRow::ResetToTemplate() { ShowNote(""); }
