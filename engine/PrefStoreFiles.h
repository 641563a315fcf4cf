#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The file calls with which the preference store replaces its file, behind
// one interface so that tests can watch their order and make any of them
// fail. Each returns 0 on success or an errno value. The store's writer
// thread makes these calls; nothing else does.
class PrefStoreFiles {
 public:
  virtual ~PrefStoreFiles() = default;

  // Creates or empties `file` for writing, readable by the user only.
  virtual int Create(const std::filesystem::path& file, int& fd);
  // Writes all of `data`.
  virtual int Write(int fd, std::string_view data);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int Remove(const std::filesystem::path& file);
  virtual int SyncDirectory(const std::filesystem::path& dir);

  // The real calls.
  static PrefStoreFiles& System();
};

}  // namespace engine
