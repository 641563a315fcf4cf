// Lists made from row templates: rows in the order added, cleared rows taken
// again before new ones are made (and reset to the template first), and the
// cases where a row cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/GenerationImage.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/ListViewSwitch.h"
#include "ui/ListViewSwitchItem.h"
#include "ui/ListViewTextItem.h"

namespace {

using engine::GameObject;
using engine::Ui;

engine::Text* Label(GameObject* row, const char* name, const char* text) { return Ui::CreateText(row, name, text); }

// A row with a size but no item component. Registered alone as Tests/Bare, it stands for a
// template the list cannot fill.
GameObject* Row(engine::Scene& scene, GameObject* parent, const char* name) {
  GameObject* row = scene.CreateObject(name, parent);
  Ui::RectOf(*row).SetSizeDelta({800, 100});
  return row;
}

// Icon rows show "Name?" and "0" until filled; their picture is a switcher of two.
GameObject* IconRow(engine::Scene& scene, GameObject* parent) {
  // The item's fields are wired by hand here, and the list writes an entry through them. The order
  // of the pictures matters: the number given to AddData is an index into images_, so 0 shows A
  // and 1 shows B.
  GameObject* row = Row(scene, parent, "IconRow");
  auto* item = row->AddComponent<ListViewItem>();
  item->name_ = Label(row, "Name", "Name?");
  item->gold_ = Label(row, "Gold", "0");
  item->icon_ = Ui::CreateImage(row, "Icon");
  GameObject* switcher = Ui::CreateObject(row, "Pictures");
  item->imgs_ = switcher->AddComponent<GenerationImage>();
  for (const char* picture : {"A", "B"}) item->imgs_->images_.push_back(Ui::CreateObject(switcher, picture));
  return row;
}

GameObject* TextRow(engine::Scene& scene, GameObject* parent) {
  GameObject* row = Row(scene, parent, "TextRow");
  auto* item = row->AddComponent<ListViewTextItem>();
  item->title_text_ = Label(row, "Title", "");
  // The value starts with text of its own so that a test can tell an entry's empty value from a
  // label left untouched.
  item->value_text_ = Label(row, "Value", "template value");
  return row;
}

// Holds a different item type from the icon and text rows, so only a list that looks for
// ListViewSwitchItem can fill it.
GameObject* SwitchRow(engine::Scene& scene, GameObject* parent) {
  GameObject* row = Row(scene, parent, "SwitchRow");
  auto* item = row->AddComponent<ListViewSwitchItem>();
  item->text_01_ = Label(row, "One", "");
  item->text_02_ = Label(row, "Two", "");
  return row;
}

// Sets up a list whose rows become children of its Items object, and registers the row templates
// by path. The registry is reached through static calls rather than through this fixture's scene,
// so the destructor takes the same four paths out again; a template added to the constructor needs
// its path there too.
class ListViewTest : public UiFixture {
 protected:
  ListViewTest() {
    engine::Resources::RegisterTemplate("Tests/IconRow", IconRow);
    engine::Resources::RegisterTemplate("Tests/TextRow", TextRow);
    engine::Resources::RegisterTemplate("Tests/SwitchRow", SwitchRow);
    engine::Resources::RegisterTemplate("Tests/Bare",
                                        [](engine::Scene& s, GameObject* parent) { return Row(s, parent, "Bare"); });
    GameObject* object = Ui::CreateObject(root, "List");
    list = object->AddComponent<ListView>();
    list->items_ = Ui::CreateObject(object, "Items");
  }
  ~ListViewTest() override {
    for (const char* path : {"Tests/IconRow", "Tests/TextRow", "Tests/SwitchRow", "Tests/Bare"})
      engine::Resources::UnregisterTemplate(path);
  }

  // The texts of the rows shown, in the list's order.
  std::vector<std::string> Shown(const char* label) const {
    // Cleared rows stay children of the list but inactive, so they are skipped. Each active row
    // must have a child of the given name with a Text on it, as both are used unchecked.
    std::vector<std::string> out;
    for (GameObject* row : list->items_->Children())
      if (row->ActiveSelf()) out.push_back(row->Find(label)->GetComponent<engine::Text>()->GetText());
    return out;
  }

  ListView* list = nullptr;
};

TEST_F(ListViewTest, RowsStackInTheOrderTheyWereAdded) {
  list->item_template_ = "Tests/TextRow";
  for (const char* title : {"one", "two", "three"}) EXPECT_TRUE(list->AddData(title, std::string("v-") + title));
  EXPECT_EQ(Shown("Title"), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Shown("Value"), (std::vector<std::string>{"v-one", "v-two", "v-three"}));
  ASSERT_EQ(list->list_items_.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The list's own record and the order of the children have to agree, since the children's
    // order is what gets shown.
    EXPECT_EQ(list->list_items_[i].Get(), list->items_->Child(i));
    EXPECT_EQ(list->list_items_[i]->transform().localPosition, (engine::Vec3{0, 0, 0}));
  }
  // An empty value shows an empty value label, not the template's.
  list->ClearData();
  // This entry is filled into a cleared row that last showed "v-one". Text rows write even an
  // empty value, unlike icon rows, which keep the template's text for an empty name or amount.
  list->AddData("title", "");
  EXPECT_EQ(Shown("Value"), std::vector<std::string>{""});
}

TEST_F(ListViewTest, ARefillTakesTheClearedRowsBeforeMakingNewOnes) {
  list->item_template_ = "Tests/IconRow";
  for (const char* name : {"cpu", "ram", "rom"}) list->AddData(0, name, "100");
  // These pointers stay good through ClearData because it hides rows instead of destroying them,
  // so rows can be compared by address later.
  std::vector<GameObject*> made(list->items_->Children().begin(), list->items_->Children().end());

  // Fewer entries: the first rows again, the rest hidden and kept.
  list->ClearData();
  EXPECT_TRUE(list->list_items_.empty());
  EXPECT_TRUE(Shown("Name").empty());
  list->AddData(1, "gps", "7");
  // Still three children: one shown again and two parked. A fourth would mean a new row was made
  // while cleared ones were waiting.
  EXPECT_EQ(list->items_->ChildCount(), 3u);
  EXPECT_EQ(list->list_items_[0].Get(), made[0]);
  EXPECT_EQ(Shown("Name"), std::vector<std::string>{"gps"});
  EXPECT_EQ(list->ParkedCount(), 2u);

  // More entries: the kept rows, then new ones.
  list->ClearData();
  // Five entries take the three existing rows, both the one just cleared and the two parked
  // earlier, and then make two new ones, which leaves none parked.
  for (const char* name : {"a", "b", "c", "d", "e"}) list->AddData(0, name, "1");
  EXPECT_EQ(list->items_->ChildCount(), 5u);
  // Read in the order of the children, so this also checks that reused rows stand in the order of
  // the new entries, ahead of the new rows.
  EXPECT_EQ(Shown("Name"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(list->ParkedCount(), 0u);
  for (GameObject* old : made)
    EXPECT_NE(std::find_if(list->list_items_.begin(), list->list_items_.end(),
                           [&](const auto& row) { return row.Get() == old; }),
              list->list_items_.end())
        << "every cleared row is used again";
}

TEST_F(ListViewTest, ATakenRowShowsTheTemplateWhereItsNewEntryIsEmpty) {
  list->item_template_ = "Tests/IconRow";
  list->AddData(1, "wifi", "5,000");
  list->ClearData();
  // The first entry set the picture, the name and the amount. This one gives no texts, so without
  // the reset to the template the row would still show "wifi" and "5,000".
  list->AddData(0, "", "");
  EXPECT_EQ(Shown("Name"), std::vector<std::string>{"Name?"});
  EXPECT_EQ(Shown("Gold"), std::vector<std::string>{"0"});
  auto* item = list->list_items_[0]->GetComponent<ListViewItem>();
  EXPECT_TRUE(item->imgs_->images_[0]->ActiveSelf());
  EXPECT_FALSE(item->imgs_->images_[1]->ActiveSelf());
}

TEST_F(ListViewTest, APictureByPathIsShownWholeAndAMissingOneLeavesTheIcon) {
  list->item_template_ = "Tests/IconRow";
  list->AddData(std::string("Textures/UI/icon_gem"), "gems", "10");
  auto* item = list->list_items_[0]->GetComponent<ListViewItem>();
  ASSERT_TRUE(item->icon_->GetSprite());
  EXPECT_EQ(item->icon_->GetSprite()->Size(), (engine::Vec2{96, 96}));
  EXPECT_EQ(item->icon_->GetSprite()->pivot, (engine::Vec2{0.5f, 0.5f}));
  // A path with no picture does not stop the row from being added. Its icon keeps what the
  // template has, which is no sprite.
  list->AddData(std::string("Textures/none/such"), "nothing", "0");
  EXPECT_EQ(list->list_items_[1]->GetComponent<ListViewItem>()->icon_->GetSprite(), nullptr);
  // A row taken again after a picture by path gets the template's (none) back.
  list->ClearData();
  // The first row last showed the gem. The missing picture sets nothing, so an empty icon here can
  // only come from the reset.
  list->AddData(std::string("Textures/none/such"), "again", "0");
  EXPECT_EQ(list->list_items_[0]->GetComponent<ListViewItem>()->icon_->GetSprite(), nullptr);
}

TEST_F(ListViewTest, RowsThatCannotBeMadeAddNothing) {
  struct Case {
    const char* name;
    std::string templ;
    bool strayObject;  // the built object stays where it was made
  };
  const Case cases[] = {
      {"no template", "", false},
      {"template not registered", "Tests/Nowhere", false},
      {"template without a row", "Tests/Bare", true},
      {"row of another kind", "Tests/TextRow", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->item_template_ = c.templ;
    // Counted anew for each case, because objects left by earlier cases stay in the scene: the
    // last case starts with one already there.
    const std::size_t roots = scene.Roots().size();
    EXPECT_FALSE(list->AddData(0, "icon row", "1"));
    EXPECT_TRUE(list->list_items_.empty());
    EXPECT_EQ(list->items_->ChildCount(), 0u);
    // A row that was built but refused remains as a root object of the scene and is never put
    // under the list, so just the last two cases add a root.
    EXPECT_EQ(scene.Roots().size(), roots + (c.strayObject ? 1 : 0));
  }
}

TEST_F(ListViewTest, ASwitchListMakesTwoLineRows) {
  GameObject* object = Ui::CreateObject(root, "Switches");
  auto* switches = object->AddComponent<ListViewSwitch>();
  switches->items_ = Ui::CreateObject(object, "Items");
  switches->item_template_ = "Tests/SwitchRow";
  EXPECT_TRUE(switches->AddData("Sound", "On"));
  auto* row = switches->list_items_[0]->GetComponent<ListViewSwitchItem>();
  EXPECT_EQ(row->text_01_->GetText(), "Sound");
  EXPECT_EQ(row->text_02_->GetText(), "On");
  // This overload looks for an icon row, so it refuses the template that the two-text overload has
  // just filled.
  EXPECT_FALSE(switches->AddData(0, "icon row", "1")) << "its template makes switch rows only";
}

}  // namespace
