/*
 * Carries service calls over HTTP: it builds a web request from the base address, path, body and
 * token, then turns the response into a ServiceAnswer.
 */
#include "platform/WebServiceTransport.h"

#include <utility>

#include "engine/WebRequest.h"

namespace platform {

// Saved games are at most 1 MiB of text; their JSON answer stays well within this.
constexpr std::size_t kMaxAnswerBytes = 4u << 20;

// Trailing slashes go because call paths start with one; a base ending in "//" loses both.
WebServiceTransport::WebServiceTransport(std::string base_url, double timeout_seconds)
    : base_url_(std::move(base_url)), timeout_seconds_(timeout_seconds) {
  while (!base_url_.empty() && base_url_.back() == '/') base_url_.pop_back();
}

void WebServiceTransport::Send(ServiceCall call, std::function<void(ServiceAnswer)> done) {
  engine::WebCall web;
  web.method = call.method;
  web.url = base_url_ + call.path;
  web.body = std::move(call.body);
  web.headers.emplace_back("Accept", "application/json");
  // Only a GET without a body goes without a content type; an empty POST, such as the logout,
  // still names JSON.
  if (!web.body.empty() || call.method != "GET") web.headers.emplace_back("Content-Type", "application/json");
  if (!call.token.empty()) web.headers.emplace_back("Authorization", "Bearer " + call.token);
  engine::WebRequestOptions options;
  options.timeoutSeconds = timeout_seconds_;
  options.maxBodyBytes = kMaxAnswerBytes;
  // Captures only `done`, so the answer does not depend on this transport still existing.
  engine::WebRequest::Send(std::move(web), options).OnDone([done = std::move(done)](const engine::WebResponse& r) {
    ServiceAnswer answer;
    // A network error keeps status 0, which callers read as "no answer"; HTTP errors such as 404
    // pass through with their status and body.
    if (r.IsNetworkError()) {
      answer.error = r.errorText.empty() ? std::string("no answer") : r.errorText;
    } else {
      answer.status = static_cast<int>(r.status);
      answer.body = r.body;
    }
    done(std::move(answer));
  });
}

}  // namespace platform
