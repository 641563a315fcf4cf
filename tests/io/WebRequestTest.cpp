/*
 * Runs the web request client against a real HTTP server on loopback and against ports that refuse
 * or never answer. The fixture sets up the routes and serves them on a second thread, while each
 * test makes its own WebRequests client on the fixture's engine. Requests made through
 * WebRequest's static functions go out through that client, so it has to exist first. The answers
 * come in on a worker and are handed over inside engine.Frame(), so the tests wait for results and
 * run frames in turn until a request is done.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "engine/WebRequests.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;

namespace {

// A socket on loopback that never answers: bound and listening (so connects
// succeed from the backlog) or only bound (so connects are refused).
class SilentPort {
 public:
  explicit SilentPort(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind picks a free port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (listening) ::listen(fd_, 8);
    // getsockname takes the room for the address in len and gives back the port that bind chose,
    // in network byte order.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  // The descriptor stays open as long as the object lives, which keeps the port from being given
  // to a program that would answer on it.
  ~SilentPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 03 Jun 2025 10:20:30 GMT");
      res.set_header("X-Many", "first");
      res.set_content("hello body", "text/plain");
    });
    // X-Before is only on the redirect itself, so finding it in the final answer would mean that
    // headers of the first hop were kept.
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Before", "redirect");
      res.set_redirect("/hello");
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server trouble", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'b'), "text/plain");
    });
    // A chunked answer announces no length, so a client can notice the limit only by counting what
    // arrives. The provider is called again with the bytes sent so far: ten pieces of 500 at
    // offsets 0 to 4500, then done at 5000.
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 5000) {
          sink.done();
          return true;
        }
        std::string piece(500, 'c');
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    // Runs on a server thread, hence the lock. httplib has already decoded the form body into
    // req.params.
    server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(seenMutex);
      seenParams.clear();
      for (const auto& [k, v] : req.params) seenParams.emplace_back(k, v);
      seenContentType = req.get_header_value("Content-Type");
      res.set_content("{\"message\":\"sucess\"}", "application/json");
    });
    // Echoes what a call brought: method, two headers and the body.
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      // PUT answers 409 so that one call shows an error status arriving together with its body.
      res.status = req.method == "PUT" ? 409 : 200;
      res.set_content(req.method + "|" + req.get_header_value("Authorization") + "|" +
                          req.get_header_value("Content-Type") + "|" + req.body,
                      "text/plain");
    };
    server.Put("/call", echo);
    server.Post("/call", echo);
    server.Get("/call", echo);
    server.Delete("/call", echo);
    // 307 asks the client to repeat the call with the same method and body, which a 302 does not
    // promise.
    server.Post("/call-moved", [](const httplib::Request&, httplib::Response& res) {
      res.status = 307;
      res.set_header("Location", "/call");
    });
    // The routes are all registered before serving starts, so no server thread reads the tables
    // while they change.
    port = ServeOnLoopback(server, serverThread);
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    // stop() ends the serving loop; without it the join would wait forever.
    server.stop();
    serverThread.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Runs frames until the request's answer is delivered. Waits on the
  // worker between frames instead of spinning; never asserts on durations.
  void Await(WebRequests& client, const WebRequest& request) {
    // The bound turns an answer that never comes into a failed test. A request that is already
    // done runs no frame.
    for (int i = 0; i < 1000 && !request.Done(); ++i) {
      client.WaitForResults(std::chrono::seconds(20));
      engine.Frame();
    }
    ASSERT_TRUE(request.Done());
  }

  // Outlives the clients, which are locals of the test bodies and hook into its frames.
  Engine engine;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  // Guards seenParams and seenContentType, written by the form handler and read by the test.
  std::mutex seenMutex;
  std::vector<std::pair<std::string, std::string>> seenParams;
  std::string seenContentType;
};

}  // namespace

TEST_F(WebRequestTest, GetGivesStatusBodyAndHeadersWhateverTheirCase) {
  WebRequests client(engine);
  WebRequest request = WebRequest::Get(Url("/hello"));
  EXPECT_FALSE(request.Done());
  Await(client, request);
  const WebResponse& answer = request.Response();
  EXPECT_TRUE(answer.Ok()) << answer.errorText;
  EXPECT_FALSE(answer.IsNetworkError());
  EXPECT_FALSE(answer.IsHttpError());
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "hello body");
  EXPECT_EQ(answer.errorText, "");
  EXPECT_EQ(answer.Header("date"), "Tue, 03 Jun 2025 10:20:30 GMT");
  EXPECT_EQ(answer.Header("DATE"), "Tue, 03 Jun 2025 10:20:30 GMT");
  EXPECT_EQ(answer.Header("x-many"), "first");
  EXPECT_FALSE(answer.Header("x-missing"));
  EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
  WebRequests client(engine);
  WebRequest request = WebRequest::Get(Url("/moved"));
  Await(client, request);
  EXPECT_EQ(request.Response().status, 200);
  EXPECT_EQ(request.Response().body, "hello body");
  EXPECT_FALSE(request.Response().Header("x-before"));
  // Only /hello sets Date, so these are the headers of the second answer.
  EXPECT_TRUE(request.Response().Header("date"));
}

TEST_F(WebRequestTest, FormFieldsArriveIntact) {
  WebRequests client(engine);
  // Each text holds what form encoding must escape: & and = part the fields, + stands for a space
  // and % starts an escape. Sent raw, "a&b=c d" would arrive as uid "a" and a further field "b".
  const FormFields fields = {
      {"uid", "a&b=c d"}, {"email", "ü@例え.jp"}, {"jewel", "+1 %20 100%"}, {"odd key=&", "line\nbreak"}, {"empty", ""},
  };
  WebRequest request = WebRequest::PostForm(Url("/form"), fields);
  Await(client, request);
  EXPECT_TRUE(request.Response().Ok()) << request.Response().errorText;
  EXPECT_EQ(request.Response().body, "{\"message\":\"sucess\"}");
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seenContentType, "application/x-www-form-urlencoded");
  std::vector<std::pair<std::string, std::string>> expected(fields.begin(), fields.end());
  // The server keeps the fields in a map ordered by key, so both sides are sorted before they are
  // compared.
  std::sort(expected.begin(), expected.end());
  auto seen = seenParams;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expected);
}

TEST_F(WebRequestTest, CallsCarryTheirMethodHeadersAndBodyAcrossARedirect) {
  WebRequests client(engine);
  struct Case {
    std::string method;
    std::string path;
    std::string body;
    long status;
    std::string seen;
  } cases[] = {
      {"PUT", "/call", R"({"data":"x"})", 409, R"(PUT|Bearer abc|application/json|{"data":"x"})"},
      {"POST", "/call", "", 200, "POST|Bearer abc|application/json|"},
      {"GET", "/call", "", 200, "GET|Bearer abc|application/json|"},
      {"DELETE", "/call", "gone", 200, "DELETE|Bearer abc|application/json|gone"},
      {"POST", "/call-moved", R"({"k":1})", 200, R"(POST|Bearer abc|application/json|{"k":1})"},
  };
  // The echo spells out what the server received, so one comparison covers method, headers and
  // body. Had the client turned the repeat after /call-moved into a GET, the text would start with
  // "GET|" instead of "POST|".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    WebCall call;
    call.method = c.method;
    call.url = Url(c.path);
    call.body = c.body;
    call.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}};
    WebRequest request = WebRequest::Send(call);
    Await(client, request);
    EXPECT_EQ(request.Response().status, c.status);
    EXPECT_EQ(request.Response().body, c.seen);
    EXPECT_EQ(request.Response().IsHttpError(), c.status >= 400);
  }
  // A header value from outside (a token, say) cannot add headers of its own.
  WebCall smuggled;
  smuggled.method = "POST";
  smuggled.url = Url("/call");
  // CR LF ends a header line, so sent as it stands this value would become two headers.
  smuggled.headers = {{"Authorization", "Bearer abc\r\nX-Admin: yes"}};
  WebRequest refused = WebRequest::Send(smuggled);
  // No frame has run since Send, so the refusal must be there on return.
  ASSERT_TRUE(refused.Done()) << "refused before it is sent";
  EXPECT_TRUE(refused.Response().IsNetworkError());
  EXPECT_EQ(refused.Response().errorText, "header \"Authorization\" holds a line break");
}

TEST_F(WebRequestTest, FailuresAreToldApart) {
  SilentPort refusing(false);
  SilentPort silent(true);
  WebRequests client(engine);
  struct Case {
    const char* name;
    std::string url;
    // The time limit first, then the most bytes the body may have. A zero time limit does not mean
    // at once, as the case {0, 5000} succeeds.
    WebRequestOptions options;
    WebError error;
    bool networkError;
    long status;
  };
  // /big sends 5000 bytes: a limit of 4096 cuts it off, while 5000 lets it through, so the limit
  // itself is still allowed. Too large a body counts as a network error although the server said
  // 200.
  const Case cases[] = {
      {"HTTP 500", Url("/fail"), {}, WebError::Http, false, 500},
      {"HTTP 404", Url("/nowhere"), {}, WebError::Http, false, 404},
      {"refused", refusing.Url(), {}, WebError::ConnectFailed, true, 0},
      {"no answer in time", silent.Url(), {0.5, 0}, WebError::Timeout, true, 0},
      {"body over the limit", Url("/big"), {0, 4096}, WebError::TooLarge, true, 200},
      {"streamed body over the limit", Url("/big-chunked"), {0, 4096}, WebError::TooLarge, true, 200},
      {"body at the limit", Url("/big"), {0, 5000}, WebError::None, false, 200},
      {"not a web address", "file:///etc/passwd", {}, WebError::BadAddress, true, 0},
      {"no address", "", {}, WebError::BadAddress, true, 0},
  };
  std::vector<WebRequest> requests;
  // All requests are under way together, so waiting for one may deliver others, and a later Await
  // can find its request already done.
  for (const auto& c : cases) requests.push_back(WebRequest::Get(c.url, c.options));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    Await(client, requests[i]);
    const WebResponse& answer = requests[i].Response();
    EXPECT_EQ(answer.error, c.error) << answer.errorText;
    EXPECT_EQ(answer.IsNetworkError(), c.networkError);
    EXPECT_EQ(answer.IsHttpError(), c.error == WebError::Http);
    EXPECT_EQ(answer.errorText.empty(), c.error == WebError::None) << answer.errorText;
    // The other three errors end before a status line arrives, so there is no status to compare.
    if (c.error != WebError::ConnectFailed && c.error != WebError::Timeout && c.error != WebError::BadAddress) {
      EXPECT_EQ(answer.status, c.status);
    }
    if (c.error == WebError::Http) {
      EXPECT_NE(answer.errorText.find(std::to_string(c.status)), std::string::npos) << answer.errorText;
    }
    // Part of a body over the limit may have arrived by then; none of it is handed out.
    if (answer.IsNetworkError()) {
      EXPECT_EQ(answer.body, "");
    }
  }
  // An HTTP error, unlike a network error, keeps the body the server sent.
  EXPECT_EQ(requests[0].Response().body, "server trouble");
}

namespace {
struct Fetcher : Component {
  std::string url;
  std::optional<WebResponse> answer;
  int64_t resumedOnFrame = -1;
  std::thread::id resumedOn;
  void Start() override { StartCoroutine(Fetch()); }
  Routine Fetch() {
    // The routine sleeps here; the lines below run on the thread and in the frame that resume it,
    // which is what they note.
    WebResponse got = co_await WebRequest::Get(url);
    resumedOnFrame = engine().FrameCount();
    resumedOn = std::this_thread::get_id();
    answer = std::move(got);
  }
};
}  // namespace

TEST_F(WebRequestTest, RoutinesResumeOnTheMainThreadInTheFrameTheAnswerArrives) {
  WebRequests client(engine);
  auto* fetcher = engine.GetScene().CreateObject("fetcher")->AddComponent<Fetcher>();
  // Set before the first frame, because Start reads it there.
  fetcher->url = Url("/hello");
  int64_t deliveredOnFrame = -1;
  engine.AddHook(Phase::FrameStart, [&] {
    // Nothing is pending before the routine starts either, so without the check on the frame count
    // the first frame could pass for the delivery.
    if (deliveredOnFrame < 0 && client.Pending() == 0 && engine.FrameCount() > 1)
      deliveredOnFrame = engine.FrameCount();
  });
  engine.Frame();  // starts the routine and its request
  for (int i = 0; i < 1000 && !fetcher->answer; ++i) {
    client.WaitForResults(std::chrono::seconds(20));
    engine.Frame();
  }
  ASSERT_TRUE(fetcher->answer);
  EXPECT_EQ(fetcher->answer->body, "hello body");
  EXPECT_EQ(fetcher->resumedOn, std::this_thread::get_id());
  EXPECT_EQ(fetcher->resumedOnFrame, deliveredOnFrame);
}

TEST_F(WebRequestTest, CallbacksRunOnDeliveryAndShutdownAbortsWhatIsOpen) {
  SilentPort silent(true);
  WebRequest open = WebRequest::Get("http://127.0.0.1:1/");  // no client yet
  EXPECT_TRUE(open.Done());
  EXPECT_TRUE(open.Response().IsNetworkError());

  // Each callback adds its own amount, so the sum tells which ones ran: 1 for the good answer and
  // 10 for the late callback make 11, while a failure would add 100 and the cut-off transfer 1000.
  int calls = 0;
  // Declared outside the block so that the handle outlives the client; this first request only
  // fills it.
  WebRequest hanging = WebRequest::Get("http://127.0.0.1:1/");
  {
    WebRequests client(engine);
    WebRequest hello = client.Get(Url("/hello"));
    hello.OnDone([&](const WebResponse& r) { calls += r.Ok() ? 1 : 100; });
    Await(client, hello);
    EXPECT_EQ(calls, 1);
    hello.OnDone([&](const WebResponse&) { calls += 10; });  // already done: at once
    EXPECT_EQ(calls, 11);

    // A limit of 60 is far beyond the test's run, so the transfer is still open when the client
    // goes.
    hanging = client.Get(silent.Url(), {60, 0});
    hanging.OnDone([&](const WebResponse&) { calls += 1000; });
    EXPECT_EQ(client.Pending(), 1u);
  }
  // The client is gone: its transfer is cut off and never calls back.
  ASSERT_TRUE(hanging.Done());
  EXPECT_EQ(hanging.Response().error, WebError::Aborted);
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(WebRequests::Current(), nullptr);
  engine.Frame();  // its frame hook is gone too
}
