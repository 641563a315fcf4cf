/*
 * Copies a preference entry, with its two companion entries, into a new file beside the store, and
 * returns the path only once the copy is fully written and synced.
 */
#include "data/RejectedEntry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "engine/PrefStore.h"

namespace {

// Opens a new file next to `file` that nothing else has: ".rejected", then
// ".rejected.1", ... An existing copy is never written over.
int CreateAside(const std::filesystem::path& file, std::filesystem::path& aside) {
  for (int n = 0; n < 1000; ++n) {
    aside = file;
    aside += n == 0 ? std::string(".rejected") : ".rejected." + std::to_string(n);
    // O_EXCL makes the existence check and the creation one step. Only a taken name moves on to
    // the next; other errors end the search.
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A write may take only part: of 100 bytes, 60 may go first and 40 on the next round.
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) == 0;
}

}  // namespace

std::optional<std::filesystem::path> KeepRejectedEntry(const std::string& key) {
  auto& store = engine::PrefStore::Instance();
  if (!store.IsOpen()) return std::nullopt;
  engine::PrefStore::Map entry;
  for (const std::string& name : {key, key + "_encryption_check", key + "_used_key"}) {
    // Each name is tried as text, integer, then float; absent ones are left out.
    if (auto text = store.FindString(name))
      entry.emplace(name, *text);
    else if (auto number = store.FindInt(name))
      entry.emplace(name, *number);
    else if (auto real = store.FindFloat(name))
      entry.emplace(name, *real);
  }
  std::filesystem::path aside;
  const int fd = CreateAside(store.File(), aside);
  if (fd < 0) return std::nullopt;
  const bool written = WriteAll(fd, engine::PrefStore::Encode(entry));
  ::close(fd);
  if (!written) {
    std::error_code ec;
    // Removes the partial copy, ignoring any error in doing so.
    std::filesystem::remove(aside, ec);
    return std::nullopt;
  }
  return aside;
}
