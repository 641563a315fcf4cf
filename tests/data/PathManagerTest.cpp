/*
 * Checks the waypoint routes, one per generation from 1 to 5. They are empty until the first frame
 * has run, then the point counts, the flat z and the end points are compared with fixed numbers. A
 * second read must give the same routes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "data/Path_Manager.h"
#include "engine/Engine.h"

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(PathManagerTest, FiveRoutesAfterStartAndAfterReadingAgain) {
  engine::Engine engine;
  auto* paths = Path_Manager::Instance();
  EXPECT_TRUE(paths->waypoints_.empty());
  engine.Frame();

  auto counts = [&] {
    std::vector<std::pair<int, std::size_t>> out;
    for (auto& [generation, points] : paths->waypoints_) out.emplace_back(generation, points.size());
    return out;
  };
  EXPECT_THAT(counts(), ElementsAre(Pair(1, 20), Pair(2, 32), Pair(3, 36), Pair(4, 43), Pair(5, 39)));
  for (auto& [generation, points] : paths->waypoints_)
    for (auto& p : points) EXPECT_EQ(p.z, 0.0f) << generation;

  // Ends of each route: where a signal starts and where it finishes.
  struct Ends {
    int generation;
    engine::Vec3 first, last;
  } ends[] = {
      {1, {319, 450, 0}, {282, -324, 0}}, {2, {-40, -65, 0}, {-396, -65, 0}}, {3, {284, -402, 0}, {213, -402, 0}},
      {4, {491, 353, 0}, {485, -759, 0}}, {5, {140, -863, 0}, {81, -863, 0}},
  };
  for (auto& e : ends) {
    EXPECT_EQ(paths->waypoints_[e.generation].front(), e.first) << e.generation;
    EXPECT_EQ(paths->waypoints_[e.generation].back(), e.last) << e.generation;
  }
  EXPECT_EQ(paths->waypoints_[2][18], (engine::Vec3{526, 316, 0}));  // the one point off the grid of its neighbours
  EXPECT_EQ(paths->waypoints_[3][13], (engine::Vec3{34, 1030, 0}));

  // A copy, since ReadPath rebuilds the routes in place.
  auto before = paths->waypoints_;
  // A route that does not belong: ReadPath has to clear it, not just write over 1 to 5.
  paths->waypoints_[6] = {};
  paths->ReadPath();
  // Checked before the loop, where indexing a missing generation would add it.
  EXPECT_EQ(paths->waypoints_.size(), 5u);
  for (auto& [generation, points] : before) EXPECT_TRUE(points == paths->waypoints_[generation]) << generation;
  EXPECT_EQ(paths->waypoints_.count(0), 0u);
}
