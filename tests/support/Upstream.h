#pragma once

#include <httplib.h>

#include <string>

// A real zorvik-server behind a test's own front: requests passed on to it
// as the game sent them, and its answers passed back.
struct Upstream {
  std::string host;
  int port = 0;

  // From the server's "http://HOST:PORT".
  static Upstream Of(const std::string& url) {
    const std::string address = url.substr(std::string("http://").size());
    return {address.substr(0, address.rfind(':')), std::stoi(address.substr(address.rfind(':') + 1))};
  }

  // `req` sent on with its token; no result when the server gave no answer.
  httplib::Result Forward(const httplib::Request& req) const {
    httplib::Client upstream(host, port);
    httplib::Headers headers;
    for (const auto& [name, value] : req.headers)
      if (name == "Authorization") headers.emplace(name, value);
    return req.method == "GET"   ? upstream.Get(req.path, headers)
           : req.method == "PUT" ? upstream.Put(req.path, headers, req.body, "application/json")
                                 : upstream.Post(req.path, headers, req.body, "application/json");
  }

  // The server's answer as the front's own; 502 when none came.
  static void PassBack(const httplib::Result& answer, httplib::Response& res) {
    if (!answer) {
      res.status = 502;
      return;
    }
    res.status = answer->status;
    res.set_content(answer->body, "application/json");
  }
};
