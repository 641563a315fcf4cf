#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/PrefStore.h"

namespace engine {

class PrefStoreFiles;

// The thread that puts the preference store's snapshots on disk, so that the
// frame that commits never waits for the disk. At most one snapshot waits:
// a newer one replaces it, since each holds the whole store. Each is written
// as: temporary file beside the target, write, fsync, the target renamed to
// its backup (".backup"), the temporary renamed to the target, fsync of the
// directory; on failure the temporary is removed and the previous contents
// stay in the target or its backup. The thread starts with the first snapshot and
// ends in Flush.
class PrefStoreWriter {
 public:
  struct Result {
    uint64_t serial = 0;  // of the snapshot this is about
    bool ok = true;
    bool refused = false;  // never writable as it is (too large): no use retrying
    std::string error;     // why it was not written
    std::string warning;   // written, but something else went wrong
  };

  PrefStoreWriter() = default;
  ~PrefStoreWriter() { Flush(); }
  PrefStoreWriter(const PrefStoreWriter&) = delete;
  PrefStoreWriter& operator=(const PrefStoreWriter&) = delete;

  // Hands a snapshot over (a copy of `values`); returns its serial. Never
  // waits for the disk. The copy goes into the storage of a snapshot written
  // before, so a store whose keys stay the same allocates nothing for it once
  // its values have grown.
  uint64_t Post(const std::filesystem::path& file, const PrefStore::Map& values, PrefStoreFiles& files);
  // Waits until every snapshot handed over is written or has failed, and
  // ends the thread.
  void Flush();
  // The latest finished snapshot's outcome, once: nothing when no snapshot
  // finished since the last call.
  std::optional<Result> TakeResult();

  // Writes one file as described above, on the calling thread.
  static Result WriteFile(const std::filesystem::path& file, const PrefStore::Map& values, PrefStoreFiles& files);

 private:
  struct Job {
    uint64_t serial = 0;
    std::filesystem::path file;
    PrefStore::Map values;
    PrefStoreFiles* files = nullptr;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  std::optional<Job> spare_;  // the last one written, for its storage
  std::optional<Result> result_;
  uint64_t serial_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
