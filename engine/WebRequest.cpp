/*
 * Sends web requests through the current client and lets callers wait for the answer. A request is
 * only a handle on a shared state, so its copies see the same result. Finish completes that state,
 * and polling, callbacks and co_await all read it from there.
 */
#include "engine/WebRequest.h"

#include "engine/Routine.h"
#include "engine/WebRequests.h"

namespace engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The state is finished before it is handed out, so OnDone calls back at once and co_await never
// suspends.
WebRequest Unavailable() {
  auto state = std::make_shared<WebRequestState>();
  WebResponse answer;
  answer.error = WebError::Other;
  answer.errorText = "web requests are not available";
  state->Finish(std::move(answer));
  return WebRequest(state);
}

}  // namespace

std::optional<std::string> WebResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return std::nullopt;
}

void WebRequestState::Finish(WebResponse answer, bool runCallbacks) {
  // The first answer wins; a later one is dropped.
  if (done) return;
  done = true;
  response = std::move(answer);
  // Moved out before the calls, with `done` already set: a callback that calls OnDone again runs
  // at once and cannot disturb this loop.
  auto calls = std::move(callbacks);
  callbacks.clear();
  if (runCallbacks)
    for (auto& call : calls)
      if (call) call(response);
}

WebRequest WebRequest::Get(std::string url, WebRequestOptions options) {
  if (auto* client = WebRequests::Current()) return client->Get(std::move(url), options);
  return Unavailable();
}

WebRequest WebRequest::PostForm(std::string url, FormFields fields, WebRequestOptions options) {
  if (auto* client = WebRequests::Current()) return client->PostForm(std::move(url), std::move(fields), options);
  return Unavailable();
}

WebRequest WebRequest::Send(WebCall call, WebRequestOptions options) {
  if (auto* client = WebRequests::Current()) return client->Send(std::move(call), options);
  return Unavailable();
}

bool WebRequest::Done() const { return state_ && state_->done; }

const WebResponse& WebRequest::Response() const {
  // Reading too early gives a network error rather than an empty success.
  static const WebResponse none{WebError::Other, "request not finished", 0, {}, {}};
  return Done() ? state_->response : none;
}

void WebRequest::OnDone(std::function<void(const WebResponse&)> callback) const {
  if (!state_ || !callback) return;
  if (state_->done)
    callback(state_->response);
  else
    state_->callbacks.push_back(std::move(callback));
}

void WebRequest::await_suspend(std::coroutine_handle<> handle) const {
  // Answers land at frame start, before routines run, so the waiting routine
  // resumes in the same frame as its answer arrives.
  const std::function<bool()> answered = [state = state_] { return !state || state->done; };
  // The lambda holds its own reference to the state, so the wait outlives this handle. A null
  // state counts as answered, or the routine would wait forever.
  WaitUntil(answered).await_suspend(handle);
}

std::string EncodeForm(const FormFields& fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](std::string_view text) {
    // Unsigned, so that bytes from 0x80 up give valid indexes below: 0xC3 splits into 12 and 3 and
    // becomes "%C3".
    for (unsigned char c : text) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  };
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    encode(name);
    out += '=';
    encode(value);
  }
  return out;
}

}  // namespace engine
