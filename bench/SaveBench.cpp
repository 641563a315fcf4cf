#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"

namespace {

// A directory that lives as long as one benchmark.
struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
};

// A store the size of a real save: the two progress texts (~20 KB each) and
// 50 small settings keys.
void Fill(engine::PrefStore& store) {
  std::string info = "{\"gold_\":123456789";
  while (info.size() < 20000) info += ",\"field_" + std::to_string(info.size()) + "_\":" + std::to_string(info.size());
  info += "}";
  std::string modules = "{\"modules_\":[";
  while (modules.size() < 20000) modules += "{\"module_key_\":1001,\"level_\":42,\"module_slot_name_\":\"slot_a\"},";
  modules += "{}]}";
  store.SetString("zorvik_my_data_v1.5_", info);
  store.SetString("zorvik_modules_data_v1.5_", modules);
  for (int i = 0; i < 50; ++i) store.SetInt("setting_" + std::to_string(i), i);
}

// A commit that waits for the disk (shutdown, tools): encode, write, fsync,
// rename, fsync the directory.
void DurableCommitAfterSmallChange(benchmark::State& state) {
  BenchDir dir;
  engine::PrefStore store;
  store.Open(dir.path / "preferences");
  Fill(store);
  store.Commit();
  int n = 0;
  for (auto _ : state) {
    store.SetInt("setting_0", ++n);
    if (!store.Commit()) state.SkipWithError("commit failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(dir.path / "preferences")));
}
BENCHMARK(DurableCommitAfterSmallChange)->Unit(benchmark::kMicrosecond);

// What a frame pays for its commit: the snapshot handed to the writer thread,
// which does the disk work meanwhile.
void FrameCommitAfterSmallChange(benchmark::State& state) {
  BenchDir dir;
  engine::PrefStore store;
  store.Open(dir.path / "preferences");
  Fill(store);
  store.Commit();
  int n = 0;
  for (auto _ : state) {
    store.SetInt("setting_0", ++n);
    store.CommitInBackground();
  }
  if (!store.Flush()) state.SkipWithError("commit failed");
}
BENCHMARK(FrameCommitAfterSmallChange)->Unit(benchmark::kMicrosecond);

// The encoding part alone, without the disk.
void EncodeOnly(benchmark::State& state) {
  engine::PrefStore store;
  Fill(store);
  engine::PrefStore::Map values;
  for (const char* key : {"zorvik_my_data_v1.5_", "zorvik_modules_data_v1.5_"})
    values.emplace(key, *store.FindString(key));
  for (int i = 0; i < 50; ++i) values.emplace("setting_" + std::to_string(i), int32_t{i});
  for (auto _ : state) benchmark::DoNotOptimize(engine::PrefStore::Encode(values));
}
BENCHMARK(EncodeOnly)->Unit(benchmark::kMicrosecond);

// A whole local save as the game makes it: both texts and the settings keys
// through the protected store (digests included), then the frame's commit;
// the frame's side only.
void ProtectedSaveAndCommit(benchmark::State& state) {
  BenchDir dir;
  engine::Engine engine;
  engine::PrefStore& store = engine::PrefStore::Instance();
  store.Open(dir.path / "preferences");
  Fill(store);
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
  const std::string info = store.GetString("zorvik_my_data_v1.5_");
  const std::string modules = store.GetString("zorvik_modules_data_v1.5_");
  int n = 0;
  for (auto _ : state) {
    EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", info + std::to_string(++n));
    EncryptedPrefStore::SetString("zorvik_modules_data_v1.5_", modules);
    for (int i = 0; i < 13; ++i) EncryptedPrefStore::SetInt("setting_" + std::to_string(i), n + i);
    store.CommitInBackground();
  }
  if (!store.Flush()) state.SkipWithError("commit failed");
  store.Close();
  store.DeleteAll();
}
BENCHMARK(ProtectedSaveAndCommit)->Unit(benchmark::kMicrosecond);

// The digest of one save text, as each save makes it for both texts.
void DigestOfASaveText(benchmark::State& state) {
  engine::PrefStore store;
  Fill(store);
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
  const std::string info = *store.FindString("zorvik_my_data_v1.5_");
  for (auto _ : state)
    benchmark::DoNotOptimize(EncryptedPrefStore::Md5("string_" + Settings::Get().pref_private_key + "_" +
                                                     EncryptedPrefStore::keys[0] + "_" + info));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(info.size()));
}
BENCHMARK(DigestOfASaveText)->Unit(benchmark::kMicrosecond);

}  // namespace
