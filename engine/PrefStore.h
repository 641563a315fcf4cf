#pragma once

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

// The preference store: 32-bit ints, floats and strings under text keys, kept
// in one file. Changes are held in memory and written by Commit(), which the
// engine calls at the end of every frame that changed something (Attach), so
// the values set during one frame reach the disk together or not at all.
//
// The file is written to a temporary beside it, flushed, fsynced and renamed
// over the old one, then the directory is fsynced: a kill at any moment
// leaves either the previous or the new file. The file carries a magic line
// and a checksum; a truncated, corrupt or foreign file is renamed aside with a
// warning and the store starts empty. Main thread only.
class PrefStore {
 public:
  PrefStore() = default;
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The game's store.
  static PrefStore& Instance();

  // Loads `file` (a missing file is an empty store). Commits pending changes
  // to the previously open file first.
  void Open(std::filesystem::path file);
  // Forgets the file; values stay in memory, later changes are not written.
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

  // Writes the file atomically if anything changed since the last commit.
  // False when the write failed (the changes stay pending for the next try).
  bool Commit();
  bool Dirty() const { return dirty_; }
  // Number of successful writes; lets tests and benches see commits happen.
  uint64_t CommitCount() const { return commits_; }

  // The on-disk form, exposed for tests and tools.
  using Value = std::variant<int32_t, float, std::string>;
  using Map = std::map<std::string, Value, std::less<>>;
  static std::string Encode(const Map& values);
  // Nothing when the text is not a whole, intact store file.
  static std::optional<Map> Decode(std::string_view text);

 private:
  struct AttachToken;
  void Load();
  void Set(std::string_view key, Value value);
  void EngineGone();

  std::filesystem::path file_;
  Map values_;
  bool dirty_ = false;
  uint64_t commits_ = 0;
  Engine* engine_ = nullptr;
  uint64_t hook_ = 0;
  std::weak_ptr<AttachToken> token_;
  bool writeFailing_ = false;
};

}  // namespace engine
