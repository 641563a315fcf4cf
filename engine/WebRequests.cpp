/*
 * Runs HTTP transfers on a worker thread and hands the answers to the main thread at frame start.
 * A job passes from Submit through incoming_ to the worker's own list in Run, then through
 * finished_ to Deliver, with one owner at a time. The mutex guards the two queues and the stop
 * flag, while pending_ and the request states belong to the main thread. The worker alone drives
 * curl's multi handle; other threads only wake it until it has been joined.
 */
#include "engine/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

// The newest client. Each one remembers its predecessor and puts it back on destruction.
WebRequests* current = nullptr;

void GlobalInit() {
  // curl's global setup must come before its other calls and runs once, however many clients are
  // built.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header lines arrive with their line ending: " text/html\r\n" becomes "text/html".
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

bool HttpAddress(std::string_view url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

// One transfer and all that curl needs for it. curl keeps raw pointers to the job, its error
// buffer and its body, so a job must stay at one address while its transfer runs; it is therefore
// moved about only by unique_ptr.
struct WebRequests::Job {
  std::shared_ptr<WebRequestState> state;
  std::string url;
  bool post = false;
  std::string form;
  std::string method;  // set for a WebCall: sent with `form` as its body
  std::vector<std::string> headerLines;
  curl_slist* headerList = nullptr;
  double timeoutSeconds = 0;
  std::size_t maxBodyBytes = 0;

  // Worker side.
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;
  bool tooLarge = false;
  WebResponse answer;

  ~Job() {
    // The easy handle goes first because it still refers to the header list. It is null for jobs
    // that never started or whose handle the worker has already freed.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    // A body of exactly the limit passes: with a limit of 10 and 8 bytes held, 2 more are taken
    // and 3 stop the transfer. The flag tells finish why, since curl itself reports only a write
    // error.
    if (job->answer.body.size() + n > job->maxBodyBytes) {
      job->tooLarge = true;
      return 0;  // stops the transfer
    }
    job->answer.body.append(data, n);
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A new answer (after a redirect or "100 Continue"): forget the last one's headers.
      job->answer.headers.clear();
      job->statusLine = Trim(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      job->answer.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return n;
  }
};

// Lives as long as the frame hook that holds it. If the engine drops the hook first, the
// destructor here clears the client's engine pointer; the client itself keeps only a weak
// reference.
struct WebRequests::EngineToken {
  WebRequests* client = nullptr;
  ~EngineToken() {
    if (client) client->EngineGone();
  }
};

WebRequests::WebRequests(Engine& engine, WebRequestsConfig config) : config_(std::move(config)) {
  GlobalInit();
  multi_ = curl_multi_init();
  auto token = std::make_shared<EngineToken>();
  token->client = this;
  token_ = token;
  engine_ = &engine;
  hook_ = engine.AddHook(Phase::FrameStart, [this, token] { Deliver(); });
  previous_ = current;
  current = this;
  // Started last, because Run reads the configuration and the multi handle at once.
  worker_ = std::thread([this] { Run(); });
}

WebRequests::~WebRequests() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Ends the worker's poll now; otherwise the join could wait up to a second for it.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  // Everything still open ends here, without callbacks: their owners may be
  // half torn down already.
  for (auto& state : pending_) {
    WebResponse answer;
    answer.error = WebError::Aborted;
    answer.errorText = "aborted: the game is shutting down";
    state->Finish(std::move(answer), false);
  }
  // The worker has been joined, so the queues need no lock from here on.
  pending_.clear();
  incoming_.clear();
  finished_.clear();
  // No easy handle is attached any more: the worker removed its active ones, finished jobs have
  // given theirs up and incoming ones never had any.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (auto token = token_.lock()) {
    // Cleared before the hook goes, so that the token's end does not call back into a client being
    // destroyed.
    token->client = nullptr;
    if (engine_) engine_->RemoveHook(hook_);
  }
  if (current == this) current = previous_;
}

void WebRequests::EngineGone() { engine_ = nullptr; }

WebRequests* WebRequests::Current() { return current; }

WebRequest WebRequests::Get(std::string url, WebRequestOptions options) {
  auto job = std::make_unique<Job>();
  job->url = std::move(url);
  // Zero or less takes the client's default; 2.5 stays 2.5.
  job->timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : config_.timeoutSeconds;
  job->maxBodyBytes = options.maxBodyBytes > 0 ? options.maxBodyBytes : config_.maxBodyBytes;
  return Submit(std::move(job));
}

WebRequest WebRequests::PostForm(std::string url, FormFields fields, WebRequestOptions options) {
  auto job = std::make_unique<Job>();
  job->url = std::move(url);
  job->post = true;
  job->form = EncodeForm(fields);
  job->timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : config_.timeoutSeconds;
  job->maxBodyBytes = options.maxBodyBytes > 0 ? options.maxBodyBytes : config_.maxBodyBytes;
  return Submit(std::move(job));
}

WebRequest WebRequests::Send(WebCall call, WebRequestOptions options) {
  auto job = std::make_unique<Job>();
  job->url = std::move(call.url);
  // Never left empty, because a non-empty method is how the worker recognises a call with its own
  // headers and body.
  job->method = call.method.empty() ? "GET" : std::move(call.method);
  job->form = std::move(call.body);
  for (auto& [name, value] : call.headers) {
    // A line break would end the header and start another the caller never wrote.
    if ((name + value).find_first_of("\r\n") != std::string::npos) {
      WebResponse answer;
      answer.error = WebError::Other;
      // Names the header only up to the break and leaves its value out: a name "A\r\nB" is
      // reported as "A".
      answer.errorText = "header \"" + name.substr(0, name.find_first_of("\r\n")) + "\" holds a line break";
      auto state = std::make_shared<WebRequestState>();
      state->Finish(std::move(answer));
      return WebRequest(state);
    }
    job->headerLines.push_back(name + ": " + value);
  }
  job->timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : config_.timeoutSeconds;
  job->maxBodyBytes = options.maxBodyBytes > 0 ? options.maxBodyBytes : config_.maxBodyBytes;
  return Submit(std::move(job));
}

// Main thread only, since pending_ is touched without the lock. A bad address fails at once and
// never reaches the worker; otherwise the state is shared by the caller, pending_ and the job.
WebRequest WebRequests::Submit(std::unique_ptr<Job> job) {
  auto state = std::make_shared<WebRequestState>();
  job->state = state;
  if (!HttpAddress(job->url)) {
    WebResponse answer;
    answer.error = WebError::BadAddress;
    answer.errorText = job->url.empty() ? "no address given" : "not an http or https address";
    state->Finish(std::move(answer));
    return WebRequest(state);
  }
  pending_.push_back(state);
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  // Without this a new request could sit until the worker's poll times out. A wake-up sent while
  // the worker is busy still ends its next poll.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return WebRequest(state);
}

std::size_t WebRequests::Pending() const { return pending_.size(); }

bool WebRequests::WaitForResults(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition also covers results that came before the call. False means the time ran out;
  // nothing is delivered here, that is left to Deliver.
  return resultsReady_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
}

void WebRequests::Deliver() {
  std::vector<std::unique_ptr<Job>> done;
  {
    std::lock_guard lock(mutex_);
    // Taken in one swap so that callbacks run without the lock. A callback may send another
    // request, and Submit locks the same mutex.
    done.swap(finished_);
  }
  for (auto& job : done) {
    // Removed before the callbacks run, so Pending() no longer counts this request when they ask.
    std::erase(pending_, job->state);
    job->state->Finish(std::move(job->answer));
  }
}

void WebRequests::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Job>> active;

  auto start = [&](std::unique_ptr<Job> job) {
    CURL* easy = curl_easy_init();
    job->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
    // Lets finish get from curl's handle back to the job.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    // curl's signal-based timeouts do not suit a program with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes as the first address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, config_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job->timeoutSeconds * 1000));
    // Connecting never gets longer than the whole request: limits of 10 and 3 seconds give 3000
    // ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(config_.connectTimeoutSeconds, job->timeoutSeconds) * 1000));
    // Turns away an answer whose announced length is over the limit; OnBody counts the bytes that
    // really arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the limit then counts decoded bytes
    curl_easy_setopt(easy, CURLOPT_USERAGENT, config_.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Job::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
    if (job->post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // curl does not copy the body, so the job must keep it. The explicit size lets it contain
      // zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->form.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->form.size()));
    } else if (!job->method.empty()) {
      if (job->method != "GET") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->form.size()));
        // Replaces only the method word; the fields set above make curl send the body.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, job->method.c_str());
        // A redirect must not turn the call into a GET or drop its body.
        curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
      }
      // No "Expect: 100-continue" round trip before small bodies.
      job->headerList = curl_slist_append(job->headerList, "Expect:");
      for (const auto& line : job->headerLines) job->headerList = curl_slist_append(job->headerList, line.c_str());
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList);
    }
    curl_multi_add_handle(multi, easy);
    active.push_back(std::move(job));
  };

  auto finish = [&](CURL* easy, CURLcode code) {
    Job* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    auto it = std::find_if(active.begin(), active.end(), [&](auto& j) { return j.get() == raw; });
    if (it == active.end()) return;
    std::unique_ptr<Job> job = std::move(*it);
    active.erase(it);
    // This invalidates the message that reported the end, which is why the handle and code came in
    // by value.
    curl_multi_remove_handle(multi, easy);

    WebResponse& answer = job->answer;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    answer.status = status;
    // curl's own message for this transfer is more precise, but it may be empty.
    const std::string detail = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(code);
    if (code == CURLE_OK) {
      // For curl a 404 is a completed transfer, so the status decides. The body is kept, as
      // servers often explain the error there.
      if (status >= 400) {
        answer.error = WebError::Http;
        answer.errorText = job->statusLine.empty() ? "HTTP " + std::to_string(status) : job->statusLine;
      }
    } else if (job->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      // Tested ahead of the other codes, or a transfer stopped by OnBody would end up as Other.
      answer.error = WebError::TooLarge;
      answer.errorText = "answer larger than " + std::to_string(job->maxBodyBytes) + " bytes";
      answer.body.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      answer.error = WebError::Timeout;
      answer.errorText = detail;
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
               code == CURLE_COULDNT_RESOLVE_PROXY) {
      answer.error = WebError::ConnectFailed;
      answer.errorText = detail;
    } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
               code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CERTPROBLEM) {
      answer.error = WebError::Tls;
      answer.errorText = detail;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
      answer.error = WebError::BadAddress;
      answer.errorText = detail;
    } else {
      answer.error = WebError::Other;
      answer.errorText = detail;
    }
    // Drops a partly received body; status and headers stay.
    if (answer.IsNetworkError()) answer.body.clear();
    curl_easy_cleanup(job->easy);
    job->easy = nullptr;
    {
      std::lock_guard lock(mutex_);
      // From here the job belongs to the main thread.
      finished_.push_back(std::move(job));
    }
    resultsReady_.notify_all();
  };

  for (;;) {
    std::vector<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard lock(mutex_);
      // Jobs still in incoming_ are left for the destructor to drop.
      if (stop_) break;
      fresh.swap(incoming_);
    }
    for (auto& job : fresh) start(std::move(job));

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    // Sleeps until a socket is ready, a curl timer is due, a wake-up comes or a second has passed.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Shutting down: drop what is still on the wire.
  for (auto& job : active) {
    // Their states stay unfinished here; the destructor marks them aborted after the join.
    curl_multi_remove_handle(multi, job->easy);
    curl_easy_cleanup(job->easy);
    job->easy = nullptr;
  }
}

}  // namespace engine
