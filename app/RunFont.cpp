/*
 * On start, switches the fonts to Korean, English or Japanese for localization values 0 to 2, and
 * otherwise changes nothing.
 */
#include "app/RunFont.h"

#include "engine/ui/Fonts.h"
#include "ui/LocalizationManager.h"

void RunFont::Start() {
  static constexpr const char* kCodes[] = {"ko", "en", "ja"};
  const int language = LocalizationManager::Instance()->current_localization_value_;
  if (language >= 0 && language < 3 && engine::Fonts::Language() != kCodes[language])
    engine::Fonts::SetLanguage(kCodes[language]);
}
