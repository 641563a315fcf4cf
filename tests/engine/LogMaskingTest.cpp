/*
 * Checks that registered secrets are replaced by "***" in logged lines, and that secrets under
 * four characters are refused. The log and its secrets are static, so the fixture resets them
 * around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

using engine::Log;

namespace {

class LogMaskingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Log::ClearSecrets();
  }
  void TearDown() override {
    Log::ClearSecrets();
    Log::SetEcho(true);
  }
  static std::string Masked(const std::string& line) {
    Log::Clear();
    Log::Info(line);
    return Log::Recent().back().text;
  }
};

}  // namespace

// No part of any secret shows, whatever the order the secrets came in and
// however they overlap.
TEST_F(LogMaskingTest, SecretsAreMaskedAllAtOnce) {
  struct Case {
    std::vector<std::string> secrets;
    std::string line;
    std::string shown;
  };
  // Overlaps are the hard cases. Replacing one secret after another would turn "abcdefghi" into
  // "***ghi" and show the end of "defghi". Hidden stretches that overlap or touch become a single
  // "***", as "wordword" shows.
  const std::vector<Case> cases = {
      {{"MARK", "MARKpassword"}, "sign in MARKpassword", "sign in ***"},
      {{"MARKpassword", "MARK"}, "sign in MARKpassword", "sign in ***"},
      {{"MARK", "MARKpassword"}, "MARK / MARKpassword / MARK", "*** / *** / ***"},
      {{"abcdef", "defghi"}, "<abcdefghi>", "<***>"},
      {{"defghi", "abcdef"}, "<abcdefghi>", "<***>"},
      {{"word"}, "wordword", "***"},
      {{"secret"}, "secre and ecret stay", "secre and ecret stay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Secrets add up until cleared, so those of the last case would mask this one too.
    Log::ClearSecrets();
    for (const auto& s : c.secrets) Log::AddSecret(s);
    EXPECT_EQ(Masked(c.line), c.shown);
  }
}

TEST_F(LogMaskingTest, TooShortSecretsAreRefusedWithAWarning) {
  for (const char* secret : {"M", "ab", "x1y"}) {
    SCOPED_TRACE(secret);
    Log::ClearSecrets();
    // Emptied so that the refusal's warning is the one line left to look at.
    Log::Clear();
    Log::AddSecret(secret);
    auto lines = Log::Recent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(lines[0].text.find("too short to be masked"), std::string::npos) << lines[0].text;
    // Masking it would blank that text in every line.
    EXPECT_EQ(Masked("MARK abc x1yz"), "MARK abc x1yz");
  }
  Log::Clear();
  Log::AddSecret("four");
  EXPECT_TRUE(Log::Recent().empty());
  EXPECT_EQ(Masked("four"), "***");
}
