/*
 * Exercises the resource loader against a small directory tree that is written afresh for each
 * test. The fixture fills the tree, points the loader's root at it and empties the log, so a test
 * can look up paths without extensions and then check which warnings its own calls caused. The
 * root, the log and the template registry are static state shared by the whole process. Whatever a
 * test changes there has to be put back, or it leaks into the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "tests/io/ScopedEnv.h"
#include "tests/io/TempDir.h"

using engine::Image;
using engine::Resources;

namespace {

// 2x1 RGBA PNG made outside this code base: opaque red, then blue at alpha 128.
const char kPairPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\x0d\x00\x0f\x7a\x03"
    "\x7e\x77\xe9\x7f\x97\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Puts a 44-byte PCM header in front of the raw sample data. The shifts emit the low byte first,
// so the result is little-endian on any host. The first size field counts what follows it: 36
// header bytes plus the data, so the 8 data bytes of beep.wav give 44.
std::string Wav(int rate, int channels, int bits, const std::string& data) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Bytes per frame, one sample for each channel: 2 channels of 16 bits give 4, mono 8-bit gives
  // 1. Multiplied by the rate it is also the byte rate, 8000 * 4 = 32000 for beep.wav.
  const int block = channels * bits / 8;
  return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
         u16(static_cast<uint16_t>(channels)) + u32(rate) + u32(rate * block) + u16(static_cast<uint16_t>(block)) +
         u16(static_cast<uint16_t>(bits)) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"Data", "Textures", "Sounds"}) std::filesystem::create_directories(dir / sub);
    WriteFile(dir / "Data" / "Table.json", R"({"items_":[]})");
    WriteFile(dir / "Data" / "Notes.txt", "plain notes");
    // Two files share the stem "Both", so a lookup without extension shows which extension is
    // tried first.
    WriteFile(dir / "Data" / "Both.json", "json wins");
    WriteFile(dir / "Data" / "Both.txt", "txt loses");
    // The length is passed explicitly because the picture holds zero bytes that would end a C
    // string early; the minus 1 drops the literal's own terminator.
    WriteFile(dir / "Textures" / "pair.png", std::string(kPairPng, sizeof kPairPng - 1));
    WriteFile(dir / "Textures" / "broken.png", "not a picture");
    // Stereo 16-bit: frames (1000, -1000), (32767, -32768).
    WriteFile(dir / "Sounds" / "beep.wav", Wav(8000, 2, 16, std::string("\xe8\x03\x18\xfc\xff\x7f\x00\x80", 8)));
    // Mono 8-bit unsigned: silence, top, bottom.
    WriteFile(dir / "Sounds" / "bytes.wav", Wav(11025, 1, 8, std::string("\x80\xff\x00", 3)));
    // A real file next to the root, not in it. It carries the unique directory name so that
    // parallel runs do not collide, and it has to exist for the escape cases to prove anything.
    WriteFile(dir.path().parent_path() / (dir.path().filename().string() + "-outside.json"), "outside");
    Resources::SetRoot(dir.path());
    engine::Log::Clear();
  }
  // Runs before the member dir is destroyed, so its path is still usable here. The outside file
  // needs its own removal because TempDir deletes only its own tree, and the empty root stops
  // later code from using a directory that is about to vanish.
  void TearDown() override {
    std::filesystem::remove(dir.path().parent_path() / (dir.path().filename().string() + "-outside.json"));
    Resources::SetRoot({});
  }
  TempDir dir;
};

// An empty component type, used to see that what a factory attaches can be found again.
struct Marker : engine::Component {};

}  // namespace

TEST_F(ResourcesTest, TextByPathWithoutExtension) {
  // Without its extension this names the existing "-outside.json", so a refusal comes from leaving
  // the root and not from a missing file.
  const std::string outside = "../" + dir.path().filename().string() + "-outside";
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Data/Table", R"({"items_":[]})"},
      {"Data/Notes", "plain notes"},
      {"Data/Both", "json wins"},
      {"Data/Notes.txt", "plain notes"},
      {"Data/Missing", std::nullopt},
      {"Data", std::nullopt},  // a directory
      {"", std::nullopt},
      {outside, std::nullopt},
      {"Data/../../" + dir.path().filename().string() + "-outside", std::nullopt},
      {(dir.path() / "Data" / "Notes").string(), std::nullopt},  // absolute
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    engine::Log::Clear();
    EXPECT_EQ(Resources::LoadText(path), expected);
    // Checks the log both ways: a hit must log nothing and a miss must log something. That is why
    // the log is cleared for each row.
    EXPECT_EQ(engine::Log::Recent().empty(), expected.has_value());
  }
}

TEST_F(ResourcesTest, ImagesAreDecodedAsRgbaAndCached) {
  auto image = Resources::LoadImage("Textures/pair");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->At(0, 0), Image::Pack(255, 0, 0, 255));
  // The colour comes back at full strength next to alpha 128, so it is not multiplied by alpha.
  EXPECT_EQ(image->At(1, 0), Image::Pack(0, 0, 255, 128));
  EXPECT_EQ(image->At(0, 0), 0xff0000ffu);  // R in the low byte
  EXPECT_EQ(Resources::LoadImage("Textures/pair"), image);

  EXPECT_FALSE(Resources::LoadImage("Textures/broken"));
  EXPECT_TRUE(engine::Log::Contains("Unreadable image"));
  // Drops the message about the broken picture, so the count below covers the missing one alone.
  engine::Log::Clear();
  EXPECT_FALSE(Resources::LoadImage("Textures/none"));
  EXPECT_FALSE(Resources::LoadImage("Textures/none"));
  EXPECT_EQ(engine::Log::Recent().size(), 1u);  // one warning per missing picture

  // What we write reads back the same.
  Image made;
  made.width = 3;
  made.height = 2;
  // Six pixels for 3x2. The fourth has alpha 0 but a colour of 7, 7, 7, which a writer that blanks
  // transparent pixels would lose.
  made.pixels = {Image::Pack(1, 2, 3, 4), Image::Pack(250, 0, 9, 255),  0, 0xffffffffu,
                 Image::Pack(7, 7, 7, 0), Image::Pack(0, 128, 255, 200)};
  ASSERT_TRUE(engine::SaveImagePng(made, dir / "Textures" / "made.png"));
  auto back = Resources::LoadImage("Textures/made");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, made.pixels);
}

TEST_F(ResourcesTest, SoundsAreSixteenBitPcm) {
  auto beep = Resources::LoadClip("Sounds/beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->name, "beep");
  EXPECT_EQ(beep->sampleRate, 8000);
  EXPECT_EQ(beep->channels, 2);
  // Samples stay interleaved by channel. The bytes e8 03 are 0x03e8 = 1000, and 18 fc are 0xfc18 =
  // -1000.
  EXPECT_EQ(beep->samples, (std::vector<int16_t>{1000, -1000, 32767, -32768}));
  // Length counts frames, not samples: 4 samples over 2 channels are 2 frames.
  EXPECT_DOUBLE_EQ(beep->Length(), 2.0 / 8000);
  EXPECT_EQ(Resources::LoadClip("Sounds/beep"), beep);

  auto bytes = Resources::LoadClip("Sounds/bytes");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->channels, 1);
  ASSERT_EQ(bytes->samples.size(), 3u);
  EXPECT_EQ(bytes->samples[0], 0);
  // Eight-bit WAV is unsigned around 128, so 0x80 maps to 0 and 0x00 to -32768. For 0xff a plain
  // shift gives (255 - 128) * 256 = 32512 while full scaling gives 32767; the bound accepts
  // either.
  EXPECT_GT(bytes->samples[1], 32000);
  EXPECT_EQ(bytes->samples[2], -32768);

  EXPECT_FALSE(Resources::LoadClip("Sounds/none"));
  EXPECT_FALSE(Resources::LoadClip("Textures/pair"));  // a PNG is no WAV
}

TEST_F(ResourcesTest, TemplatesBuildTheirTreesAndMissingOnesAreNull) {
  engine::Engine engine;
  Resources::RegisterTemplate("Effects/Spark", [](engine::Scene& scene, engine::GameObject* parent) {
    auto* root = scene.CreateObject("Spark", parent);
    scene.CreateObject("Glow", root)->AddComponent<Marker>();
    return root;
  });
  EXPECT_TRUE(Resources::HasTemplate("Effects/Spark"));
  auto* holder = engine.GetScene().CreateObject("Holder");
  auto* spark = Resources::Instantiate("Effects/Spark", holder);
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->Parent(), holder);
  EXPECT_TRUE(spark->Find("Glow")->GetComponent<Marker>());
  EXPECT_NE(Resources::Instantiate("Effects/Spark"), spark);  // a new tree each time

  // A factory may register others while it runs; a later registration replaces.
  Resources::RegisterTemplate("Prefabs/Outer", [](engine::Scene& scene, engine::GameObject* parent) {
    // This changes the registry while Instantiate is still running the outer factory, which must
    // survive it.
    Resources::RegisterTemplate("Prefabs/Inner",
                                [](engine::Scene& s, engine::GameObject* p) { return s.CreateObject("Inner", p); });
    return scene.CreateObject("Outer", parent);
  });
  // Has to come first, because running the outer factory is what registers "Prefabs/Inner".
  EXPECT_EQ(Resources::Instantiate("Prefabs/Outer")->Name(), "Outer");
  EXPECT_EQ(Resources::Instantiate("Prefabs/Inner")->Name(), "Inner");
  Resources::RegisterTemplate("Prefabs/Outer",
                              [](engine::Scene& scene, engine::GameObject* p) { return scene.CreateObject("New", p); });
  EXPECT_EQ(Resources::Instantiate("Prefabs/Outer")->Name(), "New");

  engine::Log::Clear();
  EXPECT_EQ(Resources::Instantiate("Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(engine::Log::Contains("Missing template \"Prefabs/Nothing\""));
  Resources::UnregisterTemplate("Effects/Spark");
  EXPECT_FALSE(Resources::HasTemplate("Effects/Spark"));
  // The registry outlives the fixture, and TearDown does not touch it, so the test takes its
  // templates out itself.
  for (const char* path : {"Prefabs/Outer", "Prefabs/Inner"}) Resources::UnregisterTemplate(path);
}

TEST_F(ResourcesTest, RootComesFromTheEnvironmentOrTheSourceTree) {
  {
    // The variable is put in place before the root is emptied, so that the root worked out
    // afterwards can come from it.
    ScopedEnv env("ZORVIK_RESOURCES", dir.path().c_str());
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), dir.path());
    EXPECT_EQ(Resources::LoadText("Data/Notes"), "plain notes");
  }
  ScopedEnv env("ZORVIK_RESOURCES", nullptr);
  // Drops the root found in the block above; otherwise the old choice could still be in force.
  Resources::SetRoot({});
  // The test binary has no resources beside it.
  EXPECT_EQ(Resources::Root(), std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources");
}
