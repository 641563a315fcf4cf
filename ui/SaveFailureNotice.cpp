#include "ui/SaveFailureNotice.h"

#include "engine/PrefStore.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"

void SaveFailureNotice::Update() {
  auto& prefs = engine::PrefStore::Instance();
  const bool failing = prefs.WriteFailing();
  const bool restored = !told_restored_ && prefs.LoadedAs() != engine::PrefStore::Loaded::AsWritten;
  if (failing == shown_failing_ && !restored) return;
  NoticeAutoHidePopup* notice = notice_.Get();
  auto* texts = LocalizationManager::Existing();
  // Said once the texts are there; until then the change waits.
  if (!notice || !texts || !texts->Is_Ready()) return;
  if (restored && failing == shown_failing_) {
    told_restored_ = true;
    notice->OpenPopup(texts->GetLocalizedValue("save_msg_restored"), kShowSeconds, {0, 0, 0});
    return;
  }
  shown_failing_ = failing;
  // Without a data directory nothing is retried: the notice must not promise it.
  const char* key = !failing             ? "save_msg_local_again"
                    : prefs.Unwritable() ? "save_msg_no_folder"
                                         : "save_msg_local_fail";
  notice->OpenPopup(texts->GetLocalizedValue(key), kShowSeconds, {0, 0, 0});
}
