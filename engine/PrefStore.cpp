/*
 * Holds the preferences in a map and moves them to and from a checksummed text file. Setters
 * change the map and set dirty_; a commit clears dirty_ and posts the map to the writer, whose
 * outcome comes back through TakeWriterResult, which sets dirty_ again when the write has to be
 * retried. Attach makes this happen at the end of each frame, while Commit does it at once and
 * waits. Open goes the other way: it reads the file, then the backup, then whatever entries can be
 * rescued from both.
 */
#include "engine/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStoreFiles.h"
#include "engine/PrefStoreWriter.h"

namespace engine {
namespace {

// File layout, three lines:
//   zorvik-prefs 1
//   {"int":{...},"float":{...},"string":{...}}
//   end <crc32 of the JSON line, 8 hex digits> <byte length of the JSON line>
// A file that does not match this exactly (cut short, edited, another
// program's file) is not ours to read.
constexpr std::string_view kMagic = "zorvik-prefs 1\n";
constexpr std::string_view kTrailer = "end ";

// Table-driven CRC-32 in its reflected form: each table entry is the result of eight single-bit
// steps for one byte value, so the loop below handles a byte at a time. Empty input gives 0.
// Encode and Decode must agree on it, or existing files would no longer load.
uint32_t Crc32(std::string_view data) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// to_chars without a precision gives the shortest text that reads back as the same float, such as
// "0.1" for 0.1f, and does not depend on the locale. The longest such text fits well within the
// buffer.
std::string FloatText(float value) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "1.5x", an empty text and a value out of float's range are
  // all rejected.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads the sequence length from the lead byte, then gathers six bits from each following byte. C3
// A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which is valid; C0 80 gives 0, below the 0x80 that two
// bytes must reach, and is refused.
bool ValidUtf8(std::string_view text) {
  static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      extra = 1, code = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2, code = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    // The text ends inside a sequence; checked here so that the loop below cannot read past the
    // end.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < kSmallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

// The first free name among file.corrupt, file.corrupt.1, file.corrupt.2 and so on, so that files
// set aside earlier are not overwritten.
std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".corrupt." + std::to_string(n);
  }
  return aside;
}

}  // namespace

// Tells the store when the engine goes away first. The hook's closure owns the token and the store
// keeps only a weak pointer, so when the engine drops its hooks the token is destroyed and calls
// EngineGone. Detach clears store beforehand to prevent that call.
struct PrefStore::AttachToken {
  PrefStore* store = nullptr;
  ~AttachToken() {
    if (store) store->EngineGone();
  }
};

// The constructor and destructor are defined here because the header only forward-declares
// PrefStoreWriter, which unique_ptr needs complete to delete.
PrefStore::PrefStore() : writer_(std::make_unique<PrefStoreWriter>()), files_(&PrefStoreFiles::System()) {}

PrefStore::~PrefStore() {
  // Must come first: a hook left in the engine would go on calling into a destroyed store.
  Detach();
  Commit();
}

PrefStore& PrefStore::Instance() {
  static PrefStore store;
  return store;
}

void PrefStore::Open(std::filesystem::path file) {
  // Must happen while file_ still names the old file and values_ still holds its entries.
  if (IsOpen()) Commit();
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  waiting_ = false;
  writeFailing_ = false;
  lastWriteOk_ = true;
  unwritable_ = false;
  writeError_.clear();
  retryDelay_ = 0;
  // Last, because after salvaging damaged files Load sets dirty_, which the resets above would
  // otherwise clear.
  Load();
}

void PrefStore::Close() {
  // Needs file_ to be set still; without a path CommitInBackground drops the change instead of
  // posting it.
  Commit();
  file_.clear();
  unwritable_ = writeFailing_ = false;
  writeError_.clear();
}

namespace {

// The file's bytes, or why they cannot be had; `missing` when there is none.
struct FileText {
  std::string text;
  std::string why;
  bool missing = false;
};

// Tells three outcomes apart: missing set, why filled in, or neither, which means the text was
// read. An empty file belongs to the last group and is left for Decode to refuse.
FileText ReadStoreFile(const std::filesystem::path& file) {
  FileText out;
  // Not blocking: a FIFO put in the file's place must not hang the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      out.missing = true;  // no file yet, or a link to nothing
      return out;
    }
    out.why = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return out;
  }
  // The file opened, after following links, is what is checked.
  struct stat info {};
  std::string& text = out.text;
  std::string& why = out.why;
  // Examines the open descriptor rather than the path, so the file checked is the file read even
  // if the path is replaced in between.
  if (::fstat(fd, &info) != 0) {
    why = std::string("cannot be examined (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(info.st_mode)) {
    why = "is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > PrefStore::kMaxFileBytes) {
    why = "is larger than " + std::to_string(PrefStore::kMaxFileBytes) + " bytes";
  } else {
    // Read at most one byte past the limit, in case the file grew meanwhile.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t length = 0;
    for (;;) {
      // The buffer starts one byte larger than the reported size, so a file that has not grown
      // reaches its end without a resize: for 100 bytes the first read can return 100 and the
      // next, asking for 1, returns 0. A growing file doubles the buffer up to one byte past the
      // limit, and filling that byte proves it too large.
      if (length == text.size()) {
        if (text.size() > PrefStore::kMaxFileBytes) break;
        text.resize(std::min<std::size_t>(text.size() * 2, PrefStore::kMaxFileBytes + 1));
      }
      const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
      // A signal interrupted the read before any data came; simply ask again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      length += static_cast<std::size_t>(n);
    }
    text.resize(length);
    if (why.empty() && length > PrefStore::kMaxFileBytes)
      why = "is larger than " + std::to_string(PrefStore::kMaxFileBytes) + " bytes";
  }
  ::close(fd);
  // A partly read text must not reach Salvage, which Load calls with whatever text is here.
  if (!why.empty()) text.clear();
  return out;
}

}  // namespace

std::filesystem::path PrefStore::BackupFile() const {
  std::filesystem::path backup = file_;
  backup += ".backup";
  return backup;
}

// Tries the main file, then the backup, then the remains of both. Each damaged file is moved
// aside, and loaded_ records which source was used.
void PrefStore::Load() {
  loaded_ = Loaded::AsWritten;
  FileText main = ReadStoreFile(file_);
  // Neither file is there: a first start, which needs no warning. symlink_status does not follow
  // links, so a dangling backup link still counts as present here and is settled by the second
  // check below.
  if (main.missing && !std::filesystem::exists(std::filesystem::symlink_status(BackupFile()))) return;
  if (main.why.empty() && !main.missing) {
    if (std::optional<Map> decoded = Decode(main.text)) {
      values_ = std::move(*decoded);
      return;
    }
    main.why = "is unreadable";
  }
  // Moving the damaged file away also keeps the next write from turning it into the backup in
  // place of a good one.
  if (!main.missing) SetAside(file_, main.why);
  // The last good file, kept by the write before.
  FileText backup = ReadStoreFile(BackupFile());
  // The backup was only a link to nothing, so the store starts empty.
  if (backup.missing && main.missing) return;
  if (backup.why.empty() && !backup.missing) {
    if (std::optional<Map> decoded = Decode(backup.text)) {
      values_ = std::move(*decoded);
      // dirty_ stays false, so the main file is not written again until a value changes.
      loaded_ = Loaded::FromBackup;
      Log::Warning("Preferences restored from the backup " + BackupFile().string());
      return;
    }
    backup.why = "is unreadable";
  }
  // Both damaged: every entry still whole, the newer file's first.
  values_ = Salvage(main.text);
  // emplace does not replace an existing key: with 7 in the main file and 5 in the backup for the
  // same key, 7 stays.
  for (auto& [key, value] : Salvage(backup.text)) values_.emplace(key, std::move(value));
  if (!backup.missing) SetAside(BackupFile(), backup.why);
  if (values_.empty()) return;  // nothing to keep: as on a new device
  loaded_ = Loaded::Salvaged;
  Log::Warning("Preferences salvaged from damaged copies: " + std::to_string(values_.size()) + " entries kept");
  // What was read goes to disk at the next commit.
  dirty_ = true;
}

void PrefStore::SetAside(const std::filesystem::path& file, const std::string& why) {
  // Keep the file for a person to look at; never write over it. A link is
  // moved, never what it points to.
  std::error_code ec;
  std::filesystem::path aside = AsideName(file);
  // If the rename fails the file stays where it is, and loading goes on after the warning.
  std::filesystem::rename(file, aside, ec);
  if (ec)
    Log::Warning("Preference file " + file.string() + " " + why + " and could not be moved aside (" + ec.message() +
                 ")");
  else
    Log::Warning("Preference file " + file.string() + " " + why + "; moved it to " + aside.string());
}

void PrefStore::Attach(Engine& engine) {
  // Removes the hook of an earlier engine and commits, so that one engine at most drives the
  // store.
  Detach();
  auto token = std::make_shared<AttachToken>();
  token->store = this;
  token_ = token;
  engine_ = &engine;
  hook_ = engine.AddHook(Phase::EndOfFrame, [this, token] {
    // Comes before the test below, because a failure reported here sets dirty_, writeFailing_ and
    // retryAt_, which that test reads.
    if (waiting_) TakeWriterResult();
    // After a failure the next try waits its turn: a full disk is not asked
    // sixty times a second.
    if (dirty_ && (!writeFailing_ || (engine_ && engine_->GetClocks().GameTime() >= retryAt_))) CommitInBackground();
  });
}

// Without a living token, because Attach was never called or the engine has gone, this only
// commits.
void PrefStore::Detach() {
  auto token = token_.lock();
  if (token) {
    // Cleared before the hook is removed, so that the token's destructor does not call EngineGone
    // for a detach already under way.
    token->store = nullptr;
    if (engine_) engine_->RemoveHook(hook_);
  }
  token_.reset();
  // Forgotten before Commit, whose failure path would otherwise read this engine's clock.
  engine_ = nullptr;
  hook_ = 0;
  Commit();
}

void PrefStore::EngineGone() {
  // The engine is being torn down: drop the pointer before Commit, which may otherwise ask it for
  // the time, and do not try to remove the hook.
  engine_ = nullptr;
  hook_ = 0;
  Commit();
}

// The map's std::less<> allows a lookup by string_view without building a string. A key that holds
// another type counts as absent, with no conversion: an int 3 is not found by FindFloat.
std::optional<int> PrefStore::FindInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<float> PrefStore::FindFloat(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> PrefStore::FindString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

int PrefStore::GetInt(std::string_view key, int def) const { return FindInt(key).value_or(def); }
float PrefStore::GetFloat(std::string_view key, float def) const { return FindFloat(key).value_or(def); }
std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  auto v = FindString(key);
  return v ? std::move(*v) : std::string(def);
}

// Marks the store dirty only on a real change, so setting the same value every frame causes no
// writes. A value of another type replaces the old one.
void PrefStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Bit-level compare for floats, so that NaN and -0 changes are still seen.
    if (it->second.index() == value.index()) {
      if (auto* f = std::get_if<float>(&value)) {
        if (std::memcmp(f, &std::get<float>(it->second), sizeof(float)) == 0) return;
      } else if (it->second == value) {
        return;
      }
    }
    it->second = std::move(value);
  }
  dirty_ = true;
}

void PrefStore::SetInt(std::string_view key, int value) { Set(key, int32_t{value}); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
  // Only a warning: the map keeps the bytes as given and Encode replaces them, so the text read
  // back after a restart differs from the one in memory.
  if (!ValidUtf8(value))
    Log::Warning("Preference \"" + std::string(key) + "\" is not UTF-8 text; its invalid bytes are saved as U+FFFD");
  // A text saved again (the same key every save) goes into the storage it has.
  if (auto it = values_.find(key); it != values_.end())
    if (auto* text = std::get_if<std::string>(&it->second)) {
      if (*text == value) return;
      text->assign(value);
      dirty_ = true;
      return;
    }
  Set(key, std::string(value));
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

// Open and Close both reset this state, so it has to be called after Open. Until then changes stay
// in memory with dirty_ set.
void PrefStore::MarkUnwritable(std::string why) {
  unwritable_ = true;
  writeFailing_ = true;
  writeError_ = std::move(why);
}

// A change waiting for its first commit does not count unless writes are failing. lastWriteOk_
// covers a refused snapshot, which leaves dirty_ false although its values never reached the disk.
bool PrefStore::Unsaved() {
  if (waiting_) TakeWriterResult();
  if (unwritable_) return true;
  return writeFailing_ && (dirty_ || !lastWriteOk_);
}

void PrefStore::CommitInBackground() {
  // An unwritable store keeps dirty_ set, so that Commit returns false for its changes.
  if (!dirty_ || unwritable_) return;
  // Cleared at the handover, so a change made while the write runs marks the store dirty anew. If
  // the write fails, TakeWriterResult sets it again.
  dirty_ = false;
  if (!IsOpen()) return;  // a store without a file (tests, tools) lives in memory only
  // The copy is what this frame committed, whatever later frames change.
  posted_ = writer_->Post(file_, values_, *files_);
  waiting_ = true;
  ++commits_;
}

// The wait comes first, so the result taken next is the final one. Returns true if nothing was
// ever written.
bool PrefStore::Flush() {
  writer_->Flush();
  TakeWriterResult();
  return lastWriteOk_;
}

bool PrefStore::OnDisk() {
  if (waiting_) TakeWriterResult();
  // Three gaps to rule out: a change not yet committed, a snapshot whose outcome is open, and a
  // last write that failed or was refused.
  return !dirty_ && !waiting_ && lastWriteOk_;
}

bool PrefStore::Commit() {
  CommitInBackground();
  // Flush has to be the left operand, because taking the result can change dirty_. The right one
  // matters for an unwritable store: nothing was posted, Flush may return true, and the pending
  // change still makes this false.
  return Flush() && !dirty_;
}

// Flushes first so that no write is using the old object during the swap. Only the address is
// kept, and the destructor still commits through it, so files must outlive the store or be
// replaced before it goes.
void PrefStore::UseFiles(PrefStoreFiles& files) {
  Flush();
  files_ = &files;
}

void PrefStore::TakeWriterResult() {
  std::optional<PrefStoreWriter::Result> result = writer_->TakeResult();
  if (!result) return;
  // An older snapshot's result leaves waiting_ set, since the latest one is still owed.
  if (result->serial == posted_) waiting_ = false;
  if (!result->warning.empty()) Log::Warning(result->warning);
  if (result->ok) {
    if (writeFailing_) Log::Info("Preferences saved again to " + file_.string());
    writeFailing_ = false;
    writeError_.clear();
    retryDelay_ = 0;
    lastWriteOk_ = true;
    return;
  }
  // Say it once per run of failures, not every frame.
  if (!writeFailing_) Log::Warning("Preferences not saved: " + result->error);
  writeFailing_ = true;
  writeError_ = result->error;
  // The delays run 1, 2, 4, 8, 16, 32, then 60, where doubling to 64 meets the cap. A failure at
  // game time 100 with a delay of 4 is tried again from 104.
  retryDelay_ = retryDelay_ <= 0 ? 1 : std::min(retryDelay_ * 2, kMostRetrySeconds);
  retryAt_ = (engine_ ? engine_->GetClocks().GameTime() : 0) + retryDelay_;
  // Only the latest snapshot matters; a newer one still on its way replaces it.
  if (result->serial != posted_) return;
  lastWriteOk_ = false;
  // A refused snapshot is not retried: the same values are not posted again until something
  // changes and sets dirty_.
  if (!result->refused) dirty_ = true;
}

// Map order and ordered_json together make equal maps give equal bytes. All three sections are
// written even when empty, because Decode demands each of them.
std::string PrefStore::Encode(const Map& values) {
  nlohmann::ordered_json ints = nlohmann::ordered_json::object();
  nlohmann::ordered_json floats = nlohmann::ordered_json::object();
  nlohmann::ordered_json strings = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int32_t>(&value))
      ints[key] = *i;
    else if (auto* f = std::get_if<float>(&value))
      floats[key] = FloatText(*f);  // as text: exact, and NaN/inf survive
    else
      strings[key] = std::get<std::string>(value);
  }
  // The compact dump adds no line breaks and escapes those inside strings, so the body stays on
  // one line and Decode can end it at the first newline.
  nlohmann::ordered_json body = {
      {"int", std::move(ints)}, {"float", std::move(floats)}, {"string", std::move(strings)}};
  // Text that is not UTF-8 cannot be kept in JSON; such bytes become U+FFFD.
  std::string line = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  char trailer[64];
  // Checksum and length are taken from the finished line, after any bytes were replaced. An empty
  // store gives {"int":{},"float":{},"string":{}}, so its trailer ends in 33.
  std::snprintf(trailer, sizeof trailer, "%08x %zu\n", Crc32(line), line.size());
  std::string out;
  out.reserve(kMagic.size() + line.size() + 1 + kTrailer.size() + std::strlen(trailer));
  out.append(kMagic).append(line).append("\n").append(kTrailer).append(trailer);
  return out;
}

// Skips the trailer and its checksum and drops bad entries one by one, where Decode would refuse
// the file. The line must still parse as JSON: one cut off in the middle yields an empty map.
PrefStore::Map PrefStore::Salvage(std::string_view text) {
  Map values;
  if (text.starts_with(kMagic)) text.remove_prefix(kMagic.size());
  text = text.substr(0, text.find('\n'));
  // A byte that is no UTF-8 would make the whole line unreadable JSON.
  const nlohmann::json lenient = nlohmann::json(std::string(text));
  // Dumping the raw bytes as a JSON string replaces the invalid ones with U+FFFD, and parsing that
  // string gives back the same line as valid UTF-8.
  const std::string line =
      nlohmann::json::parse(lenient.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)).get<std::string>();
  const auto body = nlohmann::json::parse(line, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return values;
  // The first letters differ, so name[0] is enough below to tell which type a section holds. A key
  // found in two sections keeps the earlier one's value.
  for (const char* name : {"int", "float", "string"}) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_object()) continue;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
      const nlohmann::json& v = entry.value();
      if (name[0] == 'i' && v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
          values.emplace(entry.key(), Value(static_cast<int32_t>(i)));
      } else if (name[0] == 'f' && v.is_string()) {
        if (auto f = ParseFloat(v.get_ref<const std::string&>())) values.emplace(entry.key(), Value(*f));
      } else if (name[0] == 's' && v.is_string()) {
        values.emplace(entry.key(), Value(v.get<std::string>()));
      }
    }
  }
  return values;
}

// Checks the framing and checksum before parsing, then takes all or nothing: one bad entry rejects
// the file, and Load turns to the backup.
std::optional<PrefStore::Map> PrefStore::Decode(std::string_view text) {
  if (!text.starts_with(kMagic)) return std::nullopt;
  text.remove_prefix(kMagic.size());
  auto newline = text.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(0, newline);
  std::string_view trailer = text.substr(newline + 1);
  if (!trailer.starts_with(kTrailer) || !trailer.ends_with('\n')) return std::nullopt;
  trailer.remove_prefix(kTrailer.size());
  trailer.remove_suffix(1);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%08x %zu", Crc32(line), line.size());
  // Compared as text in exactly the form Encode prints, so upper-case digits, extra spaces or
  // anything after the length also fail.
  if (trailer != expected) return std::nullopt;

  // With exceptions turned off, a syntax error comes back as a discarded value.
  auto body = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  Map values;
  auto section = [&](const char* name, auto&& convert) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_object()) return false;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
      std::optional<Value> value = convert(entry.value());
      // The three sections share one map, so emplace fails when a key appears under two types, and
      // the file is refused rather than one of the values being picked.
      if (!value || !values.emplace(entry.key(), std::move(*value)).second) return false;
    }
    return true;
  };
  bool ok = section("int",
                    [](const nlohmann::json& v) -> std::optional<Value> {
                      if (!v.is_number_integer()) return std::nullopt;
                      // Read as 64 bits so that a number such as 3000000000 is seen as too large
                      // instead of being cut down to 32 bits.
                      auto i = v.get<int64_t>();
                      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                        return std::nullopt;
                      return Value(static_cast<int32_t>(i));
                    }) &&
            section("float",
                    [](const nlohmann::json& v) -> std::optional<Value> {
                      if (!v.is_string()) return std::nullopt;
                      auto f = ParseFloat(v.get_ref<const std::string&>());
                      if (!f) return std::nullopt;
                      return Value(*f);
                    }) &&
            section("string", [](const nlohmann::json& v) -> std::optional<Value> {
              if (!v.is_string()) return std::nullopt;
              return Value(v.get<std::string>());
            });
  // values may be partly filled by now; returning nothing keeps such a half-read map from the
  // caller.
  if (!ok) return std::nullopt;
  return values;
}

}  // namespace engine
