#include "ui/LocalizationManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/Device.h"
#include "engine/Handle.h"
#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Fonts.h"
#include "flow/Nix.h"
#include "ui/LocalizedText.h"

namespace {
constexpr int kLanguages = 3;

// Table texts write a line break as a backslash followed by n.
std::string WithLineBreaks(std::string text) {
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
    text.replace(at, 2, "\n");
  return text;
}

// The manager that connected Nix's duration formats, so only it disconnects them.
const LocalizationManager* lookupOwner = nullptr;
}  // namespace

void LocalizationManager::Start() {
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();

  // A stored value outside the three languages would index past the texts;
  // it counts as no choice, like a negative one.
  const int stored = EncryptedPrefStore::GetInt("language_type", -1);
  current_localization_value_ = stored >= 0 && stored < kLanguages ? stored : DeviceLocalization();

  Is_Ready_ = false;
  StartCoroutine(LoadLocalizedData());

  // Durations read their formats from the table; a key the table cannot answer
  // gives an empty text, so Nix keeps its built-in format instead of showing
  // the missing-text marker inside every duration.
  Nix::SetTextLookup([self = engine::Ref<LocalizationManager>(this)](const std::string& key) -> std::string {
    const LocalizationManager* manager = self.Get();
    if (!manager) return {};
    const std::string* text = manager->Find(key, manager->current_localization_value_);
    return text ? *text : std::string();
  });
  lookupOwner = this;
}

void LocalizationManager::OnDestroy() {
  if (lookupOwner != this) return;
  Nix::SetTextLookup(nullptr);
  lookupOwner = nullptr;
}

void LocalizationManager::ChangeLanguage(int language) {
  static constexpr const char* kCodes[kLanguages] = {"ko", "en", "ja"};
  if (language < 0 || language >= kLanguages) return;
  current_localization_value_ = language;
  if (engine::Fonts::Language() != kCodes[language]) engine::Fonts::SetLanguage(kCodes[language]);
  for (LocalizedText* caption : scene().FindObjectsOfType<LocalizedText>(true)) caption->Refresh();
}

engine::Routine LocalizationManager::LoadLocalizedData() {
  LoadLocalizedText();
  co_return;
}

bool LocalizationManager::LoadLocalizedText() {
  // A load that fails part-way leaves a partial map; it must not answer.
  Is_Ready_ = false;
  localized_text_.clear();
  std::optional<std::string> text = engine::Resources::LoadText(kTablePath);
  if (!text) return false;

  // The record reader would drop a malformed array silently and leave an
  // empty, "ready" table; such a table is refused instead.
  const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
  const auto items = json.is_object() ? json.find("items_") : json.end();
  const bool wellFormed = items != json.end() && items->is_array() &&
                          std::all_of(items->begin(), items->end(), [](const auto& row) { return row.is_object(); });
  LocalizationData data;
  if (!wellFormed || !engine::JsonRecord::FromValue(json, data)) {
    engine::Log::Error("LocalizationData load error");
    return false;
  }
  for (auto& item : data.items_) {
    std::array<std::string, 3> texts{WithLineBreaks(std::move(item.korea_)), WithLineBreaks(std::move(item.english_)),
                                     WithLineBreaks(std::move(item.japan_))};
    if (!localized_text_.emplace(item.key_, std::move(texts)).second) {
      engine::Log::Error("LocalizationData duplicate key : " + item.key_);
      return false;
    }
  }
  Is_Ready_ = true;
  return true;
}

const std::string* LocalizationManager::Find(const std::string& key, int index) const {
  if (!Is_Ready_ || index < 0 || index >= kLanguages) return nullptr;
  auto it = localized_text_.find(key);
  return it == localized_text_.end() ? nullptr : &it->second[static_cast<std::size_t>(index)];
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
  if (!Is_Ready_) {
    engine::Log::Warning("Invalide localize key : " + key);
    return missing_text_string_;
  }
  const std::string* text = Find(key, current_localization_value_);
  return text ? *text : missing_text_string_;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, Localization_Type localization) const {
  const std::string* text = Find(key, static_cast<int>(localization));
  return text ? *text : missing_text_string_;
}

int LocalizationManager::DeviceLocalization() {
  const std::string language = engine::Device::Language();
  if (language == "ko") return static_cast<int>(Localization_Type::Korean);
  if (language == "ja") return static_cast<int>(Localization_Type::Japanese);
  return static_cast<int>(Localization_Type::English);
}
