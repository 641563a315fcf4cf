#pragma once

#include <memory>
#include <string>

namespace platform {

// Opens a web page or a store page with whatever the device offers.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Whether the page was handed to an opener.
  virtual bool Open(const std::string& url) = 0;

  // The opener in use: the desktop's unless one was installed.
  static UrlOpener& Current();
  // Replaces it (tests); null goes back to the desktop's.
  static void Install(std::unique_ptr<UrlOpener> opener);
};

// The desktop's opener, xdg-open, started without a shell so the address is
// one argument whatever it holds. Where none is found on PATH it says so in
// one log line and opens nothing.
class DesktopUrlOpener : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace platform
