// The textures the game asks for exist and show what they should: a sprite
// for every pooled effect kind, a picture for every module, battery and
// board the tables name, and boards whose copper and lit lines lie on the
// signal route.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tools/ArtLibrary.h"
#include "board/Phone_Object_Type.h"
#include "data/Path_Manager.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "tests/assets/AssetFiles.h"

namespace {

std::shared_ptr<engine::Image> Texture(const std::string& path) {
  return engine::LoadImageFile(ResourcesDir() / "Textures" / (path + ".png"));
}

bool HasVisiblePixels(const engine::Image& image) {
  for (uint32_t p : image.pixels)
    if ((p >> 24) > 128) return true;
  return false;
}

TEST(TexturesTest, EveryEffectKindHasItsSprites) {
  const auto& kinds = tools::EffectKinds();
  ASSERT_EQ(kinds.size(), static_cast<std::size_t>(kPhoneObjectTypeCount));
  for (int32_t i = 0; i < kPhoneObjectTypeCount; ++i) {
    const auto& kind = kinds[static_cast<std::size_t>(i)];
    EXPECT_EQ(kind.templatePath, PhoneObjectPath(static_cast<Phone_Object_Type>(i))) << kind.kind;
    ASSERT_FALSE(kind.sprites.empty()) << kind.kind;
    for (const std::string& sprite : kind.sprites) {
      auto image = Texture(sprite);
      ASSERT_TRUE(image) << kind.kind << ": " << sprite << " is missing or unreadable";
      EXPECT_TRUE(HasVisiblePixels(*image)) << sprite << " is blank";
    }
  }
}

// Every picture name in the shipped tables resolves under Textures/Modules.
TEST(TexturesTest, EveryPictureTheTablesNameExists) {
  struct Table {
    const char* file;
    const char* rows;
    const char* field;
  };
  const Table tables[] = {{"ModuleData", "modules_", "texture_name_"},
                          {"BatteryData", "battery_infos_", "image_"},
                          {"BoardData", "board_infos_", "image_"}};
  for (const Table& t : tables) {
    std::ifstream in(ResourcesDir() / "Data" / (std::string(t.file) + ".json"));
    ASSERT_TRUE(in) << t.file;
    nlohmann::json json = nlohmann::json::parse(in);
    ASSERT_TRUE(json.contains(t.rows)) << t.file;
    ASSERT_FALSE(json[t.rows].empty()) << t.file;
    for (const auto& row : json[t.rows]) {
      const std::string name = row.value(t.field, std::string());
      auto image = Texture("Modules/" + name);
      EXPECT_TRUE(image && HasVisiblePixels(*image)) << t.file << " names " << name << ", which has no picture";
    }
  }
}

class BoardTest : public ::testing::TestWithParam<int> {};

// The art carries its own copy of the routes; it must be the game's.
TEST_P(BoardTest, DrawsTheGamesRoute) {
  const int generation = GetParam();
  engine::Engine engine;
  Path_Manager* paths = Path_Manager::Instance();
  paths->ReadPath();
  const auto& game = paths->waypoints_.at(generation);
  const auto& art = tools::BoardRoute(generation);
  ASSERT_EQ(art.size(), game.size());
  for (std::size_t i = 0; i < art.size(); ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(art[i].x), game[i].x) << "point " << i;
    EXPECT_FLOAT_EQ(static_cast<float>(art[i].y), game[i].y) << "point " << i;
  }
}

// Along every segment of the route (mapped with the documented rule) the
// board shows copper, and the line and booster layers are lit; well away
// from the route the layers are clear.
TEST_P(BoardTest, CopperAndLinesLieOnTheRoute) {
  const int generation = GetParam();
  const std::string base = "Board/Board_G_" + std::to_string(generation);
  auto board = Texture(base), line = Texture(base + "_line"), booster = Texture(base + "_booster");
  ASSERT_TRUE(board && line && booster);
  for (const auto* image : {board.get(), line.get(), booster.get()}) {
    EXPECT_EQ(image->width, tools::kBoardPixelsWide);
    EXPECT_EQ(image->height, tools::kBoardPixelsHigh);
  }
  auto channel = [](uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); };
  const auto& route = tools::BoardRoute(generation);
  int copper = 0, lit = 0, samples = 0;
  auto nearBend = [&](tools::Vec px) {
    for (const auto& p : route) {
      tools::Vec q = tools::BoardToPixel(p.x, p.y);
      if (tools::Length(px.x - q.x, px.y - q.y) < 16) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    for (int step = 0; step <= 20; ++step) {
      const double t = step / 20.0;
      tools::Vec px = tools::BoardToPixel(route[i].x + (route[i + 1].x - route[i].x) * t,
                                          route[i].y + (route[i + 1].y - route[i].y) * t);
      const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
      if ((line->At(x, y) >> 24) > 200 && (booster->At(x, y) >> 24) > 200) ++lit;
      ++samples;
      // Vias and the two terminals sit on the bends; between them the trace is bare copper.
      if (nearBend(px)) {
        ++copper;
        continue;
      }
      // Copper is warm (more red than green); the solder mask around it is green.
      const uint32_t b = board->At(x, y);
      if (channel(b, 0) > channel(b, 1)) ++copper;
    }
  }
  EXPECT_EQ(copper, samples);
  EXPECT_EQ(lit, samples);

  // A coarse grid of points well away from the route.
  int clear = 0, green = 0;
  for (int y = 40; y < tools::kBoardPixelsHigh; y += 80)
    for (int x = 40; x < tools::kBoardPixelsWide; x += 80) {
      double nearest = 1e9;
      for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        tools::Vec a = tools::BoardToPixel(route[i].x, route[i].y),
                   b = tools::BoardToPixel(route[i + 1].x, route[i + 1].y);
        nearest = std::min(nearest, tools::shape::SegmentDistance(x + 0.5, y + 0.5, a.x, a.y, b.x, b.y));
      }
      if (nearest < 40) continue;
      EXPECT_EQ(line->At(x, y) >> 24, 0u) << x << "," << y;
      EXPECT_EQ(booster->At(x, y) >> 24, 0u) << x << "," << y;
      // Mostly bare solder mask; a few points land on small parts or the silkscreen.
      if (channel(board->At(x, y), 1) > channel(board->At(x, y), 0)) ++green;
      ++clear;
    }
  EXPECT_GT(clear, 20);
  EXPECT_GE(green * 10, clear * 9);
}

INSTANTIATE_TEST_SUITE_P(Generations, BoardTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
