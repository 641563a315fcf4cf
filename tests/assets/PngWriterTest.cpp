// The PNG encoder against an independent decoder (SDL_image): every kind of
// content the art produces must come back pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tools/BoardArt.h"
#include "app/tools/GeneratedFile.h"
#include "app/tools/PngWriter.h"
#include "app/tools/Quantize.h"
#include "app/tools/SoundSynth.h"
#include "engine/Image.h"
#include "tests/assets/AssetFiles.h"

namespace {

struct Picture {
  const char* name;
  int width, height;
  uint32_t (*pixel)(int x, int y, tools::SynthRandom& random);
};

uint32_t Pack(int r, int g, int b, int a) {
  return engine::Image::Pack(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

const Picture kPictures[] = {
    {"OnePixel", 1, 1, [](int, int, tools::SynthRandom&) { return Pack(10, 200, 30, 255); }},
    {"OneClearPixel", 1, 1, [](int, int, tools::SynthRandom&) { return Pack(0, 0, 0, 0); }},
    // One colour: long matches at distance 1 and rows that repeat.
    {"Flat", 300, 40, [](int, int, tools::SynthRandom&) { return Pack(46, 139, 79, 255); }},
    {"Gradient", 97, 61, [](int x, int y, tools::SynthRandom&) { return Pack(x * 2, y * 4, (x + y) & 0xFF, 255); }},
    // Noise has almost no matches: literals only, across several compressed blocks.
    {"Noise", 211, 190,
     [](int, int, tools::SynthRandom& r) {
       return Pack(int(r.Next() * 256), int(r.Next() * 256), int(r.Next() * 256), int(r.Next() * 256));
     }},
    {"TranslucentShapes", 64, 48,
     [](int x, int y, tools::SynthRandom&) {
       bool in = (x - 32) * (x - 32) + (y - 24) * (y - 24) < 400;
       return in ? Pack(255, 200, 40, 128 + x) : Pack(0, 0, 0, 0);
     }},
    // Flat blocks with edges: every predictor ties somewhere, with different neighbours.
    {"Blocks", 120, 90,
     [](int x, int y, tools::SynthRandom&) {
       uint32_t h = uint32_t(x / 6) * 2654435761u ^ uint32_t(y / 5) * 40503u;
       h ^= h >> 13;
       return Pack(int(h & 0xC0), int((h >> 8) & 0xE0), int((h >> 16) & 0xFF), int(0x80 | (h >> 24)));
     }},
    // Short repeats at many distances.
    {"Stripes", 255, 33,
     [](int x, int y, tools::SynthRandom&) { return Pack((x % 7) * 30, (y % 5) * 50, (x / 9) * 7, 255); }},
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

std::vector<uint32_t> Pixels(const Picture& p) {
  tools::SynthRandom random(7);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) pixels.push_back(p.pixel(x, y, random));
  return pixels;
}

// Decodes with SDL_image and counts the pixels that differ from `expected`.
std::size_t WrongPixels(int width, int height, const std::vector<uint8_t>& png, const std::vector<uint32_t>& expected) {
  ScratchDir dir;
  std::string failed;
  EXPECT_TRUE(tools::WriteGenerated(dir.path(), {{"picture.png", png}}, failed));
  auto image = engine::LoadImageFile(dir.path() / "picture.png");
  if (!image || image->width != width || image->height != height) {
    ADD_FAILURE() << "the decoder rejects the file or reads another size";
    return expected.size();
  }
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) wrong += image->pixels[i] != expected[i];
  return wrong;
}

class PngWriterTest : public ::testing::TestWithParam<Picture> {};

// The adaptive choice, and then each of the five row filters on its own.
TEST_P(PngWriterTest, DecodesToTheSamePixels) {
  const Picture& p = GetParam();
  const std::vector<uint32_t> pixels = Pixels(p);
  for (int filter = -1; filter < 5; ++filter)
    EXPECT_EQ(WrongPixels(p.width, p.height, tools::EncodePng(p.width, p.height, pixels, filter), pixels), 0u)
        << "filter " << filter;
}

INSTANTIATE_TEST_SUITE_P(Contents, PngWriterTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Real art: anti-aliased edges, soft glows and transparency.
TEST(PngWriterArtTest, BoardLayerDecodesToTheSamePixels) {
  tools::Canvas board = tools::DrawBoardBooster(2);
  const std::vector<uint32_t> pixels = board.Pixels();
  EXPECT_EQ(WrongPixels(board.Width(), board.Height(), tools::EncodePng(board.Width(), board.Height(), pixels), pixels),
            0u);
}

// The screenshots' palette files: a picture of at most 256 colours comes back
// exactly; a full-colour one within the palette's steps.
TEST(PngWriterPaletteTest, APaletteImageDecodesToItsColours) {
  struct Case {
    const char* name;
    int width, height;
    uint32_t (*pixel)(int x, int y);
    int tolerance;  // per channel
  };
  const Case cases[] = {
      {"few colours", 70, 50, [](int x, int y) { return Pack((x / 10) * 32, (y / 10) * 40, 96, 255); }, 0},
      {"one colour", 9, 3, [](int, int) { return Pack(46, 139, 79, 255); }, 0},
      {"a gradient", 256, 64, [](int x, int y) { return Pack(x, y * 4, 255 - x, 255); }, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) pixels.push_back(c.pixel(x, y));
    const tools::Indexed indexed = tools::Quantize(pixels);
    ASSERT_LE(indexed.palette.size(), 256u);
    ASSERT_EQ(indexed.indices.size(), pixels.size());
    ScratchDir dir;
    std::string failed;
    ASSERT_TRUE(tools::WriteGenerated(
        dir.path(), {{"p.png", tools::EncodeIndexedPng(c.width, c.height, indexed.palette, indexed.indices)}}, failed));
    auto image = engine::LoadImageFile(dir.path() / "p.png");
    ASSERT_TRUE(image && image->width == c.width && image->height == c.height);
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(int(image->pixels[i] >> shift & 0xFF) - int(pixels[i] >> shift & 0xFF)));
    EXPECT_LE(worst, c.tolerance);
  }
}

}  // namespace
