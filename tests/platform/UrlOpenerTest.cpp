/*
 * Checks how DesktopUrlOpener hands a web address to another program, once with a program name
 * that does not exist and once with a small script that writes down how many arguments it got and
 * what the first one was.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "platform/UrlOpener.h"
#include "tests/io/TempDir.h"

namespace {

TEST(UrlOpenerTest, WithoutAnOpenerOneLogLineSaysSoAndNothingOpens) {
  engine::Log::Clear();
  platform::DesktopUrlOpener opener("zorvik-no-such-opener");
  EXPECT_FALSE(opener.Open("https://zorvik.example/"));
  EXPECT_TRUE(engine::Log::Contains("no opener for web pages")) << "one line in the log";
}

TEST(UrlOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::filesystem::path opener = dir / "opener", out = dir / "args.txt";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << "\"\n";
  // The temporary stream above closed the script at the end of its statement; a file still open
  // for writing cannot be executed on Linux.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Quotes, spaces and shell signs stay part of the one argument.
  const std::string url = "https://zorvik.example/a b?x=1&y=$(touch " + (dir / "pwned").string() + ");'\"";
  ASSERT_TRUE(platform::DesktopUrlOpener(opener.string()).Open(url));
  ::wait(nullptr);  // the opener is this process' only child
  std::ifstream file(out);
  std::string count, got;
  std::getline(file, count);
  std::getline(file, got);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(got, url);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned")) << "no shell ran the address";
}

}  // namespace
