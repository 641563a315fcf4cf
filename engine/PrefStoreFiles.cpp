/*
 * Carries out the file steps with direct POSIX calls and keeps no state between them: the
 * descriptor that Create hands back is passed by the caller to Write, Sync and Close.
 */
#include "engine/PrefStoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

int PrefStoreFiles::Create(const std::filesystem::path& file, int& fd) {
  fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  return fd < 0 ? errno : 0;
}

int PrefStoreFiles::Write(int fd, std::string_view data) {
  // One write may take only part of the data: if 60 of 100 bytes go out, the next round sends the
  // remaining 40.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int PrefStoreFiles::Sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PrefStoreFiles::Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int PrefStoreFiles::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PrefStoreFiles::Remove(const std::filesystem::path& file) { return ::unlink(file.c_str()) == 0 ? 0 : errno; }

int PrefStoreFiles::SyncDirectory(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which stands for the current directory.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Kept before the close, which could overwrite errno.
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

PrefStoreFiles& PrefStoreFiles::System() {
  static PrefStoreFiles files;
  return files;
}

}  // namespace engine
