#include "ui/SaveFailureNotice.h"

#include "engine/PrefStore.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"

void SaveFailureNotice::Update() {
  const bool failing = engine::PrefStore::Instance().WriteFailing();
  if (failing == shown_failing_) return;
  NoticeAutoHidePopup* notice = notice_.Get();
  auto* texts = LocalizationManager::Existing();
  // Said once the texts are there; until then the change waits.
  if (!notice || !texts || !texts->Is_Ready()) return;
  shown_failing_ = failing;
  notice->OpenPopup(texts->GetLocalizedValue(failing ? "save_msg_local_fail" : "save_msg_local_again"), kShowSeconds,
                    {0, 0, 0});
}
