/*
 * Runs labels against a small localization table written to a temporary folder and checks what
 * their text controls show. The fixture points the engine's resource root at that folder and
 * forces English before the test builds its engine, then puts both settings back afterwards. The
 * test creates the manager and five labels, lets one frame run so that the labels fill in their
 * texts, and then changes and resets a key directly, expecting the text to follow without another
 * frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"

namespace fs = std::filesystem;

namespace {
class LocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = engine::Resources::Root();
    // The process id keeps test processes that run at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("zorvik-l10n-text-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Data");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the resource root points at it.
    std::ofstream(root_ / "Data/LocalizationData.json") << R"({"items_":[
      {"key_":"caption","korea_":"확인","english_":"OK","japan_":"決定"},
      {"key_":"other_caption","korea_":"닫기","english_":"Close","japan_":"閉じる"}]})";
    engine::Resources::SetRoot(root_);
    engine::Device::SetLanguageSetting("en");
    engine::PrefStore::Instance().DeleteAll();
  }
  void TearDown() override {
    // The engine goes first, while its resource root and files still exist; the folder is removed
    // last.
    engine_.reset();
    engine::Resources::SetRoot(previousRoot_);
    engine::Device::SetLanguageSetting(std::nullopt);
    fs::remove_all(root_);
  }

  std::unique_ptr<engine::Engine> engine_;
  fs::path root_;
  fs::path previousRoot_;
};
}  // namespace

TEST_F(LocalizedTextTest, ShowsItsKeyOrTheKeyPutInItsPlace) {
  engine_ = std::make_unique<engine::Engine>();
  auto& scene = engine_->GetScene();
  scene.CreateObject("Localization")->AddComponent<LocalizationManager>();

  auto makeLabel = [&](const char* name, const char* key, const char* change_key, bool withText) {
    auto* object = scene.CreateObject(name);
    engine::Text* text = withText ? object->AddComponent<engine::Text>() : nullptr;
    if (text) text->SetText("scene text");
    auto* label = object->AddComponent<LocalizedText>();
    label->key = key;
    label->change_key_ = change_key;
    return std::make_pair(label, text);
  };
  auto [plain, plainText] = makeLabel("plain", "caption", "", true);
  auto [changed, changedText] = makeLabel("changed", "caption", "other_caption", true);
  auto [keyless, keylessText] = makeLabel("keyless", "", "other_caption", true);
  auto [missing, missingText] = makeLabel("missing", "no_such_key", "", true);
  auto [bare, bareText] = makeLabel("bare", "caption", "", false);
  engine_->Frame();

  EXPECT_EQ(plainText->GetText(), "OK");
  // change_key_ wins when both keys are set: caption would give "OK", other_caption gives "Close".
  EXPECT_EQ(changedText->GetText(), "Close");
  EXPECT_EQ(keylessText->GetText(), "scene text");  // no key: left as the scene has it
  EXPECT_EQ(missingText->GetText(), "Localized text not found");

  plain->UpdateKey("other_caption");
  EXPECT_EQ(plainText->GetText(), "Close");
  EXPECT_EQ(plain->change_key_, "other_caption");
  // Resetkey empties change_key_, so the label falls back to its own key, caption.
  plain->Resetkey();
  EXPECT_EQ(plainText->GetText(), "OK");
  EXPECT_EQ(plain->change_key_, "");

  // Without a text control nothing is remembered either.
  bare->UpdateKey("other_caption");
  EXPECT_EQ(bare->change_key_, "");
  bare->change_key_ = "kept";
  bare->Resetkey();
  EXPECT_EQ(bare->change_key_, "kept");
}
