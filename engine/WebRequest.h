#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class WebError {
  None,           // an answer with a 1xx-3xx status
  Http,           // an answer with status 400 or above
  ConnectFailed,  // no connection: refused, unreachable, name not found
  Timeout,
  TooLarge,    // the body passed the size limit; it is dropped
  BadAddress,  // not an http(s) address
  Tls,         // the certificate or host name did not verify, or no TLS session
  Aborted,     // the game shut down first
  Other,       // any other transfer failure
};

struct WebResponse {
  WebError error = WebError::None;
  std::string errorText;                                     // empty on success
  long status = 0;                                           // the HTTP status, when an answer came
  std::vector<std::pair<std::string, std::string>> headers;  // as received
  std::string body;

  bool Ok() const { return error == WebError::None; }
  bool IsHttpError() const { return error == WebError::Http; }
  // No usable answer at all (everything but success and HTTP errors).
  bool IsNetworkError() const { return error != WebError::None && error != WebError::Http; }
  // First header of that name, compared without case.
  std::optional<std::string> Header(std::string_view name) const;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// A request with any method, headers and body (a JSON API, say). Header
// values are never logged.
struct WebCall {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Zero means the client's default.
struct WebRequestOptions {
  double timeoutSeconds = 0;
  std::size_t maxBodyBytes = 0;
};

struct WebRequestState;

// One request in flight, sent through the current WebRequests client. Its
// answer arrives on the main thread at the start of a frame. In a routine:
//
//   engine::WebResponse answer = co_await engine::WebRequest::Get(url);
//   if (answer.IsNetworkError()) ...
//   auto date = answer.Header("date");
//
// Without a client every request fails at once as a network error.
class WebRequest {
 public:
  static WebRequest Get(std::string url, WebRequestOptions options = {});
  // Fields are sent URL-encoded as application/x-www-form-urlencoded, in order.
  static WebRequest PostForm(std::string url, FormFields fields, WebRequestOptions options = {});
  static WebRequest Send(WebCall call, WebRequestOptions options = {});

  bool Done() const;
  // Valid once Done().
  const WebResponse& Response() const;
  // Called on the main thread when the answer is delivered (at once if it was).
  // Not called for requests cut off by shutdown.
  void OnDone(std::function<void(const WebResponse&)> callback) const;

  bool await_ready() const { return Done(); }
  void await_suspend(std::coroutine_handle<> handle) const;
  WebResponse await_resume() const { return Response(); }

  explicit WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<WebRequestState> state_;
};

// The main-thread side of one request.
struct WebRequestState {
  bool done = false;
  WebResponse response;
  std::vector<std::function<void(const WebResponse&)>> callbacks;

  void Finish(WebResponse answer, bool runCallbacks = true);
};

// Form encoding of fields: "a=1&b=x%20y"; every byte but unreserved ones escaped.
std::string EncodeForm(const FormFields& fields);

}  // namespace engine
