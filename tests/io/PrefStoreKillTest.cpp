#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/io/TempDir.h"

using engine::PrefStore;

namespace {

// Several related values per frame, every one carrying the frame number.
void WriteFrame(PrefStore& store, int frame) {
  store.SetInt("frame", frame);
  store.SetInt("gold", frame * 3);
  store.SetFloat("ratio", static_cast<float>(frame) / 4.0f);
  store.SetString("info", "{\"frame\":" + std::to_string(frame) + ",\"pad\":\"" + std::string(4000, 'i') + "\"}");
  store.SetString("modules", "modules of frame " + std::to_string(frame) + std::string(4000, 'm'));
}

// Either nothing was ever committed, or every key is from one frame.
int CheckConsistent(const PrefStore& store) {
  if (!store.HasKey("frame")) {
    EXPECT_EQ(store.Size(), 0u);
    return 0;
  }
  const int frame = store.GetInt("frame");
  EXPECT_EQ(store.GetInt("gold"), frame * 3);
  EXPECT_EQ(store.GetFloat("ratio"), static_cast<float>(frame) / 4.0f);
  EXPECT_EQ(store.GetString("info"),
            "{\"frame\":" + std::to_string(frame) + ",\"pad\":\"" + std::string(4000, 'i') + "\"}");
  EXPECT_EQ(store.GetString("modules"), "modules of frame " + std::to_string(frame) + std::string(4000, 'm'));
  return frame;
}

// The child: the store and an engine driving frames; every frame commits in
// the background, and every third frame the child waits until that frame is
// on disk and reports its number on the pipe. It never exits on its own.
[[noreturn]] void RunSaver(const std::filesystem::path& file, int reportFd) {
  engine::Log::SetEcho(false);
  engine::Engine engine;
  PrefStore store;
  store.Open(file);
  store.Attach(engine);
  int frame = store.GetInt("frame");
  for (;;) {
    ++frame;
    WriteFrame(store, frame);
    engine.Frame();
    if (frame % 3 != 0) continue;
    if (!store.Flush()) ::_exit(4);
    if (::write(reportFd, &frame, sizeof frame) != sizeof frame) ::_exit(3);
  }
}

}  // namespace

TEST(PrefStoreKillTest, KilledAtRandomMomentsTheStoreHoldsOneWholeFrame) {
  TempDir dir;
  const auto file = dir / "prefs";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int kKills = 220;
  // fork() copies only this thread; with no others alive, no lock can be
  // left held in the child.
  const auto threads =
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
  ASSERT_EQ(threads, 1) << "other threads are running; the child could inherit a held lock";

  int lastFrame = 0;
  int killedMidWrite = 0;  // kills that left a temporary file behind
  int pastReported = 0;    // kills after which a frame not yet reported had landed
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      RunSaver(file, fds[1]);
    }
    ::close(fds[1]);

    // Let it finish a random number of commits, then kill it somewhere inside
    // the following ones: after a random amount of spinning, not sleeping.
    const int commits = std::uniform_int_distribution<int>(1, 3)(random);
    int reported = lastFrame;
    for (int i = 0; i < commits; ++i) ASSERT_EQ(::read(fds[0], &reported, sizeof reported), sizeof reported);
    const int spins = std::uniform_int_distribution<int>(0, 3000000)(random);
    volatile unsigned sink = 0;
    for (int i = 0; i < spins; ++i) sink = sink + static_cast<unsigned>(i);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "saver stopped by itself, status " << status;
    ::close(fds[0]);
    if (std::filesystem::exists(dir / "prefs.tmp")) ++killedMidWrite;

    engine::Log::Clear();
    PrefStore store;
    store.Open(file);
    ASSERT_FALSE(engine::Log::Contains("unreadable")) << "after kill " << kill;
    const int frame = CheckConsistent(store);
    // A commit the child reported is on disk; nothing goes backwards.
    ASSERT_GE(frame, reported) << "after kill " << kill;
    ASSERT_GE(frame, lastFrame);
    if (frame > reported) ++pastReported;
    lastFrame = frame;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.corrupt"));
  EXPECT_GT(lastFrame, kKills);
  // The kills really landed inside writes, not only between them, and frames
  // committed in the background reached the disk without anyone waiting.
  RecordProperty("killed_mid_write", killedMidWrite);
  std::printf("kills: %d, inside a write: %d, past the last report: %d, last frame %d\n", kKills, killedMidWrite,
              pastReported, lastFrame);
  EXPECT_GT(killedMidWrite, 0);
  EXPECT_GT(pastReported, 0);
}
