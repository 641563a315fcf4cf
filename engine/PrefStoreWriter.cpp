#include "engine/PrefStoreWriter.h"

#include <cstring>

#include "engine/PrefStoreFiles.h"

namespace engine {
namespace {

std::string Failure(const char* what, const std::filesystem::path& file, int error) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(error);
}

// `into` made equal to `from`: value by value when both have the same keys
// (a string assigned to a string keeps its storage), else copied whole.
void CopyInto(PrefStore::Map& into, const PrefStore::Map& from) {
  bool sameKeys = into.size() == from.size();
  auto b = from.begin();
  for (auto a = into.begin(); sameKeys && a != into.end(); ++a, ++b) sameKeys = a->first == b->first;
  if (!sameKeys) {
    into = from;
    return;
  }
  auto a = into.begin();
  for (const auto& [key, value] : from) (a++)->second = value;
}

}  // namespace

uint64_t PrefStoreWriter::Post(const std::filesystem::path& file, const PrefStore::Map& values, PrefStoreFiles& files) {
  std::lock_guard lock(mutex_);
  // A snapshot not yet picked up is replaced in place; else the storage of
  // the last one written is filled again.
  if (!pending_) pending_ = spare_ ? std::move(spare_) : std::optional<Job>(Job{});
  spare_.reset();
  Job& job = *pending_;
  job.serial = ++serial_;
  if (job.file != file) job.file = file;
  CopyInto(job.values, values);
  job.files = &files;
  if (!thread_.joinable()) {
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
  return serial_;
}

void PrefStoreWriter::Flush() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::optional<PrefStoreWriter::Result> PrefStoreWriter::TakeResult() {
  std::lock_guard lock(mutex_);
  std::optional<Result> result = std::move(result_);
  result_.reset();
  return result;
}

void PrefStoreWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    // What is pending is written before the thread ends.
    if (!pending_) return;
    Job job = std::move(*pending_);
    pending_.reset();
    lock.unlock();
    Result result = WriteFile(job.file, job.values, *job.files);
    result.serial = job.serial;
    lock.lock();
    result_ = std::move(result);
    if (!pending_) spare_ = std::move(job);
  }
}

PrefStoreWriter::Result PrefStoreWriter::WriteFile(const std::filesystem::path& file, const PrefStore::Map& values,
                                                   PrefStoreFiles& files) {
  Result result;
  const std::string text = PrefStore::Encode(values);
  if (text.size() > PrefStore::kMaxFileBytes) {
    // A file the store would refuse to read back must never replace a good one.
    result.ok = false;
    result.refused = true;
    result.error = "they would take " + std::to_string(text.size()) + " bytes, more than the " +
                   std::to_string(PrefStore::kMaxFileBytes) + " a preference file may hold";
    return result;
  }
  // A link is written through to what it names (followed link by link), so
  // that a preference file kept elsewhere stays where the player put it.
  std::filesystem::path target = file;
  std::error_code ec;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  std::filesystem::path temp = target;
  temp += ".tmp";
  int fd = -1;
  if (int error = files.Create(temp, fd)) {
    result.ok = false;
    result.error = Failure("cannot create", temp, error);
    return result;
  }
  if (int error = files.Write(fd, text))
    result.error = Failure("cannot write", temp, error);
  else if (int error = files.Sync(fd))
    result.error = Failure("cannot flush", temp, error);
  // Some file systems report a failed write only on close.
  const int closed = files.Close(fd);
  if (result.error.empty() && closed) result.error = Failure("cannot close", temp, closed);
  if (result.error.empty()) {
    // The file being replaced was written whole by this store: it becomes
    // the backup a damaged file falls back to. None yet is no failure.
    std::filesystem::path backup = target;
    backup += ".backup";
    files.Rename(target, backup);
    if (int error = files.Rename(temp, target)) result.error = Failure("cannot replace", target, error);
  }
  if (!result.error.empty()) {
    files.Remove(temp);
    result.ok = false;
    return result;
  }
  // The rename is only durable once the directory entry is on disk.
  if (int error = files.SyncDirectory(target.parent_path()))
    result.warning = "Preference directory of " + file.string() + " could not be flushed: " + std::strerror(error);
  return result;
}

}  // namespace engine
