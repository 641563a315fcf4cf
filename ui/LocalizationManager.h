#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "flow/SceneSingleton.h"

// The three languages of the table; also the index into each key's texts.
enum class Localization_Type : int32_t { Korean = 0, English = 1, Japanese = 2 };

// One row of "Data/LocalizationData": a key and its text in each language.
struct LocalizationItem {
  std::string key_;
  std::string korea_;
  std::string english_;
  std::string japan_;

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("korea_", korea_);
    f("english_", english_);
    f("japan_", japan_);
  }
};

// The whole table resource: {"items_":[…]}.
struct LocalizationData {
  std::vector<LocalizationItem> items_;

  template <class F>
  void Fields(F& f) {
    f("items_", items_);
  }
};

// Loads the text table, fixes the language of the run and answers lookups.
// It also installs the check keys of the protected preference store when it
// starts, so it has to start before anything reads a protected value.
class LocalizationManager : public SceneSingleton<LocalizationManager> {
 public:
  static constexpr const char* kTablePath = "Data/LocalizationData";

  // The table is loaded and lookups answer from it.
  bool Is_Ready() const { return Is_Ready_; }

  // Builds a fresh map from the table resource; false (and not ready) when the
  // resource is missing, unreadable or holds a key twice.
  bool LoadLocalizedText();

  // The text of key in the run's language. Not ready: a warning line and the
  // missing text. Unknown key: the missing text.
  std::string GetLocalizedValue(const std::string& key) const;
  // The text of key in the given language, or the missing text; never warns.
  std::string GetLocalizedValue(const std::string& key, Localization_Type localization) const;

  // Lookups answer in `language` from now on (a Localization_Type value; any
  // other is ignored): the fonts follow and every localized caption in the
  // scene shows its text again at once.
  void ChangeLanguage(int language);

  // The language of the run's lookups (a Localization_Type value); set when
  // the manager starts and by ChangeLanguage.
  int current_localization_value_ = static_cast<int>(Localization_Type::English);
  std::string missing_text_string_ = "Localized text not found";

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadLocalizedData();
  // The text of key in language index, or null when it cannot be answered.
  const std::string* Find(const std::string& key, int index) const;
  static int DeviceLocalization();

  std::map<std::string, std::array<std::string, 3>> localized_text_;
  bool Is_Ready_ = false;
};
