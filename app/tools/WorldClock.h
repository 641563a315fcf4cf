#pragma once

// The world's clock for a played run: a web server on loopback whose
// answers carry a "date" header with the time the player's world is at, so
// that the game's time source answers as a real one would and absences are
// measured on it. The autoplayer sets the time; the server only reports it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

class WorldClock {
 public:
  WorldClock() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("world clock: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ::close(fd_);
      throw std::runtime_error("world clock: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~WorldClock() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  WorldClock(const WorldClock&) = delete;
  WorldClock& operator=(const WorldClock&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Seconds since 1970 that the next answer reports.
  void Set(int64_t seconds) { now_ = seconds; }
  int Answered() const { return answered_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }
  // Reads the request's head (the request itself does not matter) and answers it.
  void Answer(int client) {
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
      pollfd wait{client, POLLIN, 0};
      if (::poll(&wait, 1, 2000) <= 0) return;
      ssize_t n = ::read(client, chunk, sizeof chunk);
      if (n <= 0) return;
      head.append(chunk, static_cast<std::size_t>(n));
    }
    const std::time_t now = static_cast<std::time_t>(now_.load());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    const std::string answer = std::string("HTTP/1.1 200 OK\r\nDate: ") + date +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    std::size_t sent = 0;
    while (sent < answer.size()) {
      ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
    ++answered_;
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> now_{0};
  std::atomic<int> answered_{0};
};
