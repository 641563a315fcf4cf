// How the preference store puts its file on disk: the order of the file
// calls (a power cut keeps only what was fsynced, which no kill test can
// see), failures at each call, and the writer thread that keeps frames from
// waiting for the disk.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/PrefStoreFiles.h"
#include "tests/io/TempDir.h"

using engine::PrefStore;
namespace fs = std::filesystem;

namespace {

// The real calls, each noted as "<call> <file name>"; the call named in
// `fail` answers EIO instead of running.
class RecordingFiles : public engine::PrefStoreFiles {
 public:
  // Holds failed calls too. Nothing here is locked, and with an engine attached the calls come
  // from the writer thread, so read this or change `fail` only before the first frame or after
  // Commit or Flush has returned.
  std::vector<std::string> calls;
  // Compared with the whole noted text, so a rename needs both names, as in "rename prefs.tmp
  // prefs". It keeps failing that call until it is changed.
  std::string fail;

  int Create(const fs::path& file, int& fd) override {
    if (int error = Note("create " + file.filename().string())) return error;
    int error = PrefStoreFiles::Create(file, fd);
    // Later calls carry only the descriptor, so its name is kept here. The system reuses
    // descriptor numbers; the next Create then overwrites the entry, which is why Close does not
    // erase it.
    if (!error) names_[fd] = file.filename().string();
    return error;
  }
  int Write(int fd, std::string_view data) override {
    if (int error = Note("write " + names_[fd])) return error;
    return PrefStoreFiles::Write(fd, data);
  }
  int Sync(int fd) override {
    if (int error = Note("sync " + names_[fd])) return error;
    return PrefStoreFiles::Sync(fd);
  }
  int Close(int fd) override {
    // A failed close still lets the descriptor go.
    const int error = Note("close " + names_[fd]);
    const int closed = PrefStoreFiles::Close(fd);
    // The injected error wins over the result of the real close.
    return error ? error : closed;
  }
  int Rename(const fs::path& from, const fs::path& to) override {
    if (int error = Note("rename " + from.filename().string() + " " + to.filename().string())) return error;
    return PrefStoreFiles::Rename(from, to);
  }
  int Remove(const fs::path& file) override {
    if (int error = Note("remove " + file.filename().string())) return error;
    return PrefStoreFiles::Remove(file);
  }
  int SyncDirectory(const fs::path& dir) override {
    if (int error = Note("syncdir " + dir.filename().string())) return error;
    return PrefStoreFiles::SyncDirectory(dir);
  }

 private:
  // Notes the call before deciding, so an expected list includes the one that failed. EIO is what
  // puts "Input/output error" into the warning the tests look for.
  int Note(std::string call) {
    calls.push_back(call);
    return call == fail ? EIO : 0;
  }
  std::map<int, std::string> names_;
};

// Reads with a store of its own that uses the real file calls, so it adds nothing to a test's
// `calls` and cannot hit its injected failure. A missing file or key gives -1. Opening a damaged
// file would move it aside, so this is not a pure read.
int Gold(const fs::path& file) {
  PrefStore store;
  store.Open(file);
  return store.GetInt("gold", -1);
}

int NotSavedWarnings() {
  int n = 0;
  for (const auto& line : engine::Log::Recent())
    if (line.text.starts_with("Preferences not saved")) ++n;
  return n;
}

class PrefStoreWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::Clear(); }
  TempDir dir;
  fs::path file = dir / "prefs";
};

}  // namespace

TEST_F(PrefStoreWriteTest, TheNewFileIsOnDiskBeforeItReplacesTheOldAndTheReplacementIsSynced) {
  RecordingFiles files;
  PrefStore store;
  store.UseFiles(files);
  store.Open(file);
  store.SetInt("gold", 1);
  ASSERT_TRUE(store.Commit());
  const std::string folder = dir.path().filename().string();
  // The file before (none yet the first time) is kept as the backup.
  const std::vector<std::string> expected = {"create prefs.tmp", "write prefs.tmp",           "sync prefs.tmp",
                                             "close prefs.tmp",  "rename prefs prefs.backup", "rename prefs.tmp prefs",
                                             "syncdir " + folder};
  EXPECT_EQ(files.calls, expected);
  EXPECT_EQ(Gold(file), 1);

  // Every later commit the same way; the backup holds the commit before.
  files.calls.clear();
  store.SetInt("gold", 2);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(files.calls, expected);
  EXPECT_EQ(Gold(dir / "prefs.backup"), 1);
  EXPECT_EQ(NotSavedWarnings(), 0);
}

TEST_F(PrefStoreWriteTest, AFailureAtAnyCallKeepsThePreviousFileAndLeavesNoTemporary) {
  // Syncing the directory is not in the list: by then the new file has replaced the old one, so
  // the previous file cannot be kept. The next test covers it.
  const char* failing[] = {"create prefs.tmp", "write prefs.tmp", "sync prefs.tmp", "close prefs.tmp",
                           "rename prefs.tmp prefs"};
  for (const char* call : failing) {
    SCOPED_TRACE(call);
    engine::Log::Clear();
    // Each round starts without a file; in the first there is none, and fs::remove does not treat
    // that as an error.
    fs::remove(file);
    RecordingFiles files;
    PrefStore store;
    store.UseFiles(files);
    store.Open(file);
    store.SetInt("gold", 1);
    ASSERT_TRUE(store.Commit());

    // Set only after gold 1 has been saved, so there is a good file to lose. Removing the
    // temporary is a different call and still works, which the check for prefs.tmp relies on.
    files.fail = call;
    store.SetInt("gold", 2);
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(Gold(file), 1);
    EXPECT_FALSE(fs::exists(dir / "prefs.tmp"));
    EXPECT_EQ(NotSavedWarnings(), 1);
    EXPECT_TRUE(engine::Log::Contains(": Input/output error"));
    EXPECT_TRUE(store.Dirty()) << "the change is kept for the next try";

    files.fail.clear();
    // Nothing is set again: the change kept from the failed try is what gets written.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(Gold(file), 2);
    EXPECT_TRUE(engine::Log::Contains("Preferences saved again to " + file.string()));
  }
}

TEST_F(PrefStoreWriteTest, ADirectoryThatCannotBeSyncedKeepsTheFileAndSaysSo) {
  RecordingFiles files;
  files.fail = "syncdir " + dir.path().filename().string();
  PrefStore store;
  store.UseFiles(files);
  store.Open(file);
  store.SetInt("gold", 3);
  // Counts as saved, since the file is already in place under its final name; only its surviving a
  // power cut is in doubt, hence a separate warning and no "not saved".
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(Gold(file), 3);
  EXPECT_TRUE(engine::Log::Contains("Preference directory of " + file.string() + " could not be flushed"));
  EXPECT_EQ(NotSavedWarnings(), 0);
}

// Writes that wait, on the writer thread, until the test lets them go.
class HeldFiles : public engine::PrefStoreFiles {
 public:
  std::vector<std::string> written;  // what each write carried

  int Write(int fd, std::string_view data) override {
    std::unique_lock lock(mutex_);
    // Copied on entry, before the wait, so once WaitUntilWriting(1) returns, the first write's
    // contents are settled.
    written.emplace_back(data);
    ++entered_;
    changed_.notify_all();
    // Waiting gives up the mutex, which lets the test thread get into WaitUntilWriting and
    // Release. `released_` is never reset, so writes after the first Release pass straight
    // through.
    changed_.wait(lock, [&] { return released_; });
    return PrefStoreFiles::Write(fd, data);
  }
  void WaitUntilWriting(int writes) {
    std::unique_lock lock(mutex_);
    // Counts entries instead of relying on the signal, so it returns at once if the write began
    // before this call.
    changed_.wait(lock, [&] { return entered_ >= writes; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool released_ = false;
};

TEST_F(PrefStoreWriteTest, FramesGoOnWhileTheDiskWritesAndOnlyTheNewestWaitingFrameIsWritten) {
  HeldFiles files;
  engine::Engine engine;
  PrefStore store;
  store.UseFiles(files);
  store.Open(file);
  store.Attach(engine);

  store.SetInt("gold", 1);
  engine.Frame();
  // Needed for the count of two below: without it, frame 2 could replace frame 1 before the writer
  // had picked it up, and gold 1 would never be written.
  files.WaitUntilWriting(1);
  // The writer is stuck inside a write; frames still end and commit.
  for (int gold = 2; gold <= 4; ++gold) {
    store.SetInt("gold", gold);
    engine.Frame();
  }
  // Counts what frames committed, not what was written: four commits here end in two writes.
  EXPECT_EQ(store.CommitCount(), 4u);
  EXPECT_FALSE(store.OnDisk()) << "committed is not yet written";
  // What a frame committed is what lands, not what came after it.
  store.SetInt("gold", 5);

  // Must come before Flush, which waits for the writer while the writer waits for this.
  files.Release();
  ASSERT_TRUE(store.Flush());
  ASSERT_EQ(files.written.size(), 2u) << "frames 2 and 3 were waiting and are superseded by frame 4";
  EXPECT_NE(files.written[0].find("\"gold\":1"), std::string::npos);
  EXPECT_NE(files.written[1].find("\"gold\":4"), std::string::npos);
  EXPECT_EQ(Gold(file), 4);
  // Gold 5 was set after the last frame, so Flush, which waits only for what is committed, leaves
  // it pending.
  EXPECT_TRUE(store.Dirty());

  EXPECT_FALSE(store.OnDisk()) << "gold 5 is not committed";

  // Detaching writes the rest.
  store.Detach();
  EXPECT_EQ(Gold(file), 5);
  EXPECT_TRUE(store.OnDisk());
}

TEST_F(PrefStoreWriteTest, AFailedFrameCommitIsTriedAgainAfterABackOffOfGameTime) {
  RecordingFiles files;
  engine::Engine engine;
  PrefStore store;
  store.UseFiles(files);
  store.Open(file);
  store.Attach(engine);

  files.fail = "rename prefs.tmp prefs";
  store.SetInt("gold", 1);
  engine.Frame();
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(NotSavedWarnings(), 1);
  EXPECT_TRUE(store.Dirty()) << "kept for a later frame";
  EXPECT_TRUE(store.WriteFailing());
  EXPECT_NE(store.WriteError().find("cannot replace"), std::string::npos) << store.WriteError();
  EXPECT_TRUE(store.Unsaved());
  // Not the very next frame: the first try again waits a second of game time.
  const std::size_t calls = files.calls.size();
  engine.Frame();
  store.Flush();
  EXPECT_EQ(files.calls.size(), calls) << "no try before its time";
  engine.RunFor(1.0);
  EXPECT_FALSE(store.Flush());
  EXPECT_GT(files.calls.size(), calls) << "tried again after a second";
  EXPECT_EQ(NotSavedWarnings(), 1) << "said once per run of failures";
  EXPECT_FALSE(store.OnDisk()) << "a failed write is not on disk";
  // The next wait is twice as long.
  const std::size_t second = files.calls.size();
  engine.RunFor(1.5);
  store.Flush();
  EXPECT_EQ(files.calls.size(), second) << "two seconds this time";

  files.fail.clear();
  engine.RunFor(0.6);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.WriteFailing());
  EXPECT_FALSE(store.Unsaved());
  EXPECT_FALSE(store.Dirty());
  EXPECT_TRUE(store.OnDisk());
  EXPECT_EQ(Gold(file), 1);
  EXPECT_EQ(files.calls.back(), "syncdir " + dir.path().filename().string());
}

// The writer fills each snapshot into the storage of the one before; every
// file written must hold exactly what its frame held, whatever came before.
TEST_F(PrefStoreWriteTest, EachWrittenFileHoldsExactlyItsOwnFrame) {
  struct Frame {
    const char* name;
    std::function<void(PrefStore&)> change;
  };
  // The frames build on each other, so their order matters. Each could expose leftovers of the one
  // before: "b" shrinks from 300 characters to 5, "a" turns from int to string, and swapping "aa"
  // for "ab" keeps the number of keys the same, so a size check alone would miss it.
  const Frame frames[] = {
      {"first", [](PrefStore& s) { s.SetInt("a", 1), s.SetString("b", std::string(300, 'x')), s.SetFloat("c", 2.5f); }},
      {"same keys, new values", [](PrefStore& s) { s.SetInt("a", 2), s.SetString("b", "short"); }},
      {"a value of another type", [](PrefStore& s) { s.SetString("a", "now a text"), s.SetInt("c", 7); }},
      {"a key added", [](PrefStore& s) { s.SetString("aa", std::string(500, 'y')); }},
      {"a key removed", [](PrefStore& s) { s.DeleteKey("b"); }},
      {"a key renamed", [](PrefStore& s) { s.DeleteKey("aa"), s.SetString("ab", "renamed"); }},
      {"a longer text again", [](PrefStore& s) { s.SetString("ab", std::string(900, 'z')); }},
      {"everything gone", [](PrefStore& s) { s.DeleteAll(); }},
      {"back", [](PrefStore& s) { s.SetInt("a", 3); }},
  };
  engine::Engine engine;
  PrefStore store;
  store.Open(file);
  store.Attach(engine);
  PrefStore::Map expected;
  for (const auto& frame : frames) {
    frame.change(store);
    engine.Frame();
    // Flushing after each frame gets every one written; otherwise a newer frame could replace one
    // still waiting.
    ASSERT_TRUE(store.Flush()) << frame.name;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto written = PrefStore::Decode(text);
    ASSERT_TRUE(written) << frame.name;
    // What the file holds is what the store held at the end of the frame.
    auto same = [&](const std::string& key, const PrefStore::Value& value) {
      if (const auto* n = std::get_if<int32_t>(&value)) return store.FindInt(key) == *n;
      if (const auto* f = std::get_if<float>(&value)) return store.FindFloat(key) == *f;
      return store.FindString(key) == std::get<std::string>(value);
    };
    // The loop below walks only the keys in the file, so a key missing from the file would go
    // unnoticed without this comparison of sizes.
    EXPECT_EQ(written->size(), store.Size()) << frame.name;
    for (const auto& [key, value] : *written) EXPECT_TRUE(same(key, value)) << frame.name << ": " << key;
  }
}
