#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Engine;

class PrefStoreFiles;
class PrefStoreWriter;

// The preference store: 32-bit ints, floats and strings under text keys, kept
// in one file. Changes are held in memory; at the end of every frame that
// changed something (Attach) a snapshot of the whole store goes to a writer
// thread, so the values set during one frame reach the disk together or not
// at all, and the frame never waits for the disk.
//
// The file is written to a temporary beside it and fsynced, the old one
// becomes the backup, the temporary is renamed into place, then the directory
// is fsynced: a kill at any moment leaves the previous or a newer whole file.
// A snapshot still waiting when a newer one comes is dropped for it. The file
// carries a magic line and a checksum; a truncated, corrupt or foreign file,
// anything but a regular file, or a file larger than kMaxFileBytes is renamed
// aside with a warning and the backup is read instead; when that is damaged
// too, every entry still whole in either is kept. A failed write is tried
// again after a back-off of game time. Main thread only (the writer thread is
// the store's own).
class PrefStore {
 public:
  // Larger preference files are not read (and never written).
  static constexpr std::size_t kMaxFileBytes = 8u << 20;

  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The game's store.
  static PrefStore& Instance();

  // Loads `file` (a missing file, or a dangling link, is an empty store).
  // Commits pending changes to the previously open file first.
  void Open(std::filesystem::path file);
  // Forgets the file and any failure to write it; values stay in memory,
  // later changes are not written.
  void Close();
  const std::filesystem::path& File() const { return file_; }
  bool IsOpen() const { return !file_.empty(); }

  // Commits at the end of every frame that changed the store, and on Detach
  // and destruction. One engine at a time.
  void Attach(Engine& engine);
  void Detach();

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Typed reads: nothing when the key is missing or holds another type.
  std::optional<int> FindInt(std::string_view key) const;
  std::optional<float> FindFloat(std::string_view key) const;
  std::optional<std::string> FindString(std::string_view key) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::size_t Size() const { return values_.size(); }

  // Writes the file atomically if anything changed since the last commit,
  // and waits until it is on disk with everything committed before. False
  // when the write failed (the changes stay pending for the next try).
  bool Commit();
  // The frame's commit: hands a snapshot to the writer thread if anything
  // changed, and returns at once. A failed write is tried again by the next
  // one.
  void CommitInBackground();
  // Waits until every commit made so far is on disk (or has failed) and ends
  // the writer thread. True when the latest write landed.
  bool Flush();
  // Changes not yet committed.
  bool Dirty() const { return dirty_; }
  // Every change so far is on disk: committed, and the writer reported the
  // latest snapshot written. Never waits.
  bool OnDisk();
  // Number of commits made (snapshots handed to the disk); lets tests and
  // benches see commits happen.
  uint64_t CommitCount() const { return commits_; }

  // The latest write failed (or the store cannot write at all) and no write
  // has landed since; why, in one line. The frame's commit retries a failed
  // write after 1 s of game time, then 2, 4, ... up to kMostRetrySeconds.
  bool WriteFailing() const { return writeFailing_; }
  const std::string& WriteError() const { return writeError_; }
  static constexpr double kMostRetrySeconds = 60;
  // No file can be written (the data directory could not be made): the
  // store keeps its values in memory and reports itself failing with `why`.
  void MarkUnwritable(std::string why);
  bool Unwritable() const { return unwritable_; }
  // Changes made that are not on disk and no write is under way that could
  // still put them there: what a quit would lose.
  bool Unsaved();

  // The file calls the writer makes (tests watch them); the system's by
  // default. Waits for the writer first.
  void UseFiles(PrefStoreFiles& files);

  // How the last Open found the file: read as it was, or (after a damaged
  // file was set aside) from the backup, or the entries that could still be
  // read from damaged copies.
  enum class Loaded { AsWritten, FromBackup, Salvaged };
  Loaded LoadedAs() const { return loaded_; }
  // The previous good file, kept beside the file by every write.
  std::filesystem::path BackupFile() const;

  // The on-disk form, exposed for tests and tools.
  using Value = std::variant<int32_t, float, std::string>;
  using Map = std::map<std::string, Value, std::less<>>;
  static std::string Encode(const Map& values);
  // Nothing when the text is not a whole, intact store file.
  static std::optional<Map> Decode(std::string_view text);
  // What can still be read of a damaged file: every entry of its body that
  // is whole, whatever its checksum, other entries or stray bytes say.
  static Map Salvage(std::string_view text);

 private:
  struct AttachToken;
  void Load();
  void SetAside(const std::filesystem::path& file, const std::string& why);
  void Set(std::string_view key, Value value);
  void EngineGone();
  // Takes in what the writer reports; a failed latest write makes the store
  // dirty again so that the next commit tries once more.
  void TakeWriterResult();

  std::filesystem::path file_;
  Map values_;
  bool dirty_ = false;
  uint64_t commits_ = 0;
  Engine* engine_ = nullptr;
  uint64_t hook_ = 0;
  std::weak_ptr<AttachToken> token_;
  std::unique_ptr<PrefStoreWriter> writer_;
  PrefStoreFiles* files_;
  uint64_t posted_ = 0;   // serial of the latest snapshot handed over
  bool waiting_ = false;  // the writer owes the outcome of a snapshot
  bool writeFailing_ = false;
  bool lastWriteOk_ = true;
  bool unwritable_ = false;
  Loaded loaded_ = Loaded::AsWritten;
  std::string writeError_;
  double retryAt_ = 0;     // game time of the next try after a failure
  double retryDelay_ = 0;  // seconds until the try after that
};

}  // namespace engine
