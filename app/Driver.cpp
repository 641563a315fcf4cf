/*
 * Serves automation requests, one line at a time, and writes an answer for each. Both Run loops
 * pass lines to Serve, which has Handle parse them; Handle calls Dispatch and turns exceptions
 * into error answers. Dispatch picks the command by name, leaves the longer ones to their own
 * methods and looks up names it does not know in DriverRequests. The loops run no frames
 * themselves: game time moves inside requests such as advance, hold and drag. Quit sets done_,
 * which ends either loop, and a loop that ends for another reason calls Quit itself.
 */
#include "app/Driver.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "app/App.h"
#include "app/DriverRequests.h"
#include "app/DriverState.h"
#include "app/StopSignals.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/TypeName.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {

// A request that cannot be served; its text is the answer's error.
struct RequestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The result refers into `request` and lives as long as it does. A missing field throws, and
// Handle makes that the answer.
const json& Field(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end()) throw RequestError(std::string("missing \"") + name + "\"");
  return *it;
}

// Zero is allowed and so is the limit itself: 86400 passes, 86401 does not. NaN and infinities are
// refused before the comparison with the limit, which NaN would slip through.
double Seconds(const json& request, const char* name) {
  const json& v = Field(request, name);
  if (!v.is_number()) throw RequestError(std::string("\"") + name + "\" must be a number");
  double s = v.get<double>();
  const std::string limit = std::to_string(static_cast<int64_t>(Driver::kMaxSeconds));
  if (!std::isfinite(s) || s < 0)
    throw RequestError(std::string("\"") + name + "\" out of range: must be from 0 to " + limit);
  if (s > Driver::kMaxSeconds)
    throw RequestError(std::string("\"") + name + "\" must be at most " + limit + " (one day; ask again for more)");
  return s;
}

std::string Text(const json& request, const char* name) {
  const json& v = Field(request, name);
  if (!v.is_string()) throw RequestError(std::string("\"") + name + "\" must be a string");
  return v.get<std::string>();
}

// A path or file name: the system would cut it at a NUL and use another one.
std::string PathText(const json& request, const char* name) {
  std::string text = Text(request, name);
  if (text.find('\0') != std::string::npos)
    throw RequestError(std::string("\"") + name + "\" must not hold a NUL character");
  return text;
}

engine::GameObject& Object(engine::Scene& scene, const std::string& path) {
  engine::GameObject* o = scene.Find(path);
  if (!o) throw RequestError("no object at \"" + path + "\"");
  return *o;
}

// An object without a place on screen gives null instead of an error, so Tree can list it with the
// others.
json RectJson(const engine::GameObject& o) {
  auto r = engine::SceneView::ScreenRect(o);
  if (!r) return nullptr;
  return {{"x", r->x}, {"y", r->y}, {"w", r->width}, {"h", r->height}};
}

// The input field is asked first, so an object that has both components reports the field's
// content.
json TextOf(const engine::GameObject& o) {
  if (auto* field = o.GetComponent<engine::InputField>()) return field->GetText();
  if (auto* text = o.GetComponent<engine::Text>()) return text->GetText();
  return nullptr;
}

int64_t DeviceSeconds(engine::Engine& e) {
  return std::chrono::duration_cast<std::chrono::seconds>(e.GetClocks().DeviceNow().time_since_epoch()).count();
}

}  // namespace

// Blank lines get no answer. Invalid UTF-8 in an answer is replaced, because a throwing dump would
// be outside Handle's try block and end the loop. The flush matters to a caller that waits for
// each answer before it sends the next request.
void Driver::Serve(const std::string& line, std::ostream& out) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) return;
  out << Handle(line).dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
}

int Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!done_ && !StopSignals::Requested() && std::getline(in, line)) Serve(line, out);
  // End of input or a stop signal leaves done_ unset, so the game's quit path and save still run
  // here; nobody gets this answer.
  if (!done_) Quit();
  return 0;
}

// `buffer` holds bytes read but not yet served. Each turn does one thing: takes a complete line,
// or, when there is none, drops an overlong piece, finishes at the end of input, or waits and
// reads. Lines that arrived together are thus served one by one, with the stop conditions checked
// between them.
int Driver::Run(int fd, std::ostream& out) {
  std::string buffer;
  bool ended = false;
  bool skipping = false;  // the rest of a line that was too long
  while (!done_ && !StopSignals::Requested()) {
    if (auto nl = buffer.find('\n'); nl != std::string::npos) {
      // While skipping, this newline ends the overlong line; its tail is dropped without a second
      // answer.
      if (!skipping) Serve(buffer.substr(0, nl), out);
      skipping = false;
      buffer.erase(0, nl + 1);
      continue;
    }
    // Reached only without a newline in the buffer. The error goes out once, at the first
    // overflow, and later pieces of the same line are cleared silently. As a read adds at most
    // 4096 bytes, the buffer stays within kMaxLineBytes plus 4096.
    if (buffer.size() > kMaxLineBytes) {
      if (!skipping)
        out << json{{"ok", false}, {"error", "request longer than " + std::to_string(kMaxLineBytes) + " bytes"}}.dump()
            << "\n"
            << std::flush;
      skipping = true;
      buffer.clear();
    }
    if (ended) {
      // A last line without a newline is still served; an empty buffer is ignored by Serve.
      if (!skipping) Serve(buffer, out);
      break;
    }
    // Waits for input or a stop signal, whichever comes first.
    pollfd waits[2] = {{fd, POLLIN, 0}, {StopSignals::WakeFd(), POLLIN, 0}};
    // There is no timeout. Without a valid wake descriptor only the input is watched, and an
    // interrupted wait goes back to the loop's condition, where a stop request is seen.
    if (::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Woken by the signal descriptor alone: a read now could block. Any event on the input counts,
    // so a hang-up also gets to the read, which then reports the end.
    if (!waits[0].revents) continue;
    char chunk[4096];
    // Zero bytes, or an error other than EINTR and EAGAIN, marks the end of input; the next turns
    // still serve what is in the buffer.
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0)
      buffer.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
      ended = true;
  }
  if (!done_) Quit();
  return 0;
}

// Every answer leaves with "ok" set. Dispatch must return an object, since "ok" is added to it as
// a key.
json Driver::Handle(const std::string& line) {
  json request;
  try {
    request = json::parse(line);
  } catch (const json::exception&) {
    return {{"ok", false}, {"error", "malformed request: not JSON"}};
  }
  try {
    if (!request.is_object()) throw RequestError("malformed request: not an object");
    json answer = Dispatch(request);
    answer["ok"] = true;
    return answer;
  } catch (const RequestError& e) {
    // RequestError must be caught before its base std::exception, or its message would get the
    // "failed: " prefix.
    return {{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", std::string("failed: ") + e.what()}};
  }
}

// Built-in names are compared first, so a DriverRequests handler with one of these names would not
// be reached.
json Driver::Dispatch(const json& request) {
  engine::Engine& e = app_->GetEngine();
  const std::string cmd = Text(request, "cmd");
  if (cmd == "advance") {
    e.RunFor(Seconds(request, "seconds"));
    return {{"time", e.GameTime()}, {"frame", e.FrameCount()}};
  }
  if (cmd == "tree") return Tree(request);
  if (cmd == "tap") return Tap(request, false);
  if (cmd == "hold") return Tap(request, true);
  if (cmd == "drag") return Drag(request);
  if (cmd == "key") {
    std::string name = Text(request, "name");
    if (name != "back" && name != "escape") throw RequestError("unknown key \"" + name + "\" (known: back)");
    engine::Input::PressBack(e);
    return json::object();
  }
  if (cmd == "type") {
    std::string path = PathText(request, "path");
    auto* field = Object(e.GetScene(), path).GetComponent<engine::InputField>();
    if (!field) throw RequestError("no input field at \"" + path + "\"");
    field->SetText(Text(request, "text"));
    // Reads the text back from the field, so the answer shows what it holds now rather than what
    // was sent.
    return {{"text", field->GetText()}};
  }
  if (cmd == "state") {
    json state = DriverState::Collect();
    // These keys are written after Collect and replace any of the same name in its result.
    state["time"] = e.GameTime();
    state["frame"] = e.FrameCount();
    state["paused"] = e.Paused();
    state["device_time"] = DeviceSeconds(e);
    state["network"] = engine::Device::Reachability() != engine::NetworkReachability::NotReachable;
    return state;
  }
  if (cmd == "log") {
    std::size_t count = engine::Log::kCapacity;
    if (auto it = request.find("count"); it != request.end()) {
      // Refuses negative numbers and fractions, and also 5.0, which JSON parsing stores as a
      // floating-point value.
      if (!it->is_number_unsigned()) throw RequestError("\"count\" must be a whole number");
      count = it->get<std::size_t>();
    }
    json lines = json::array();
    for (const auto& l : engine::Log::Recent(count))
      lines.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    return {{"lines", lines}};
  }
  if (cmd == "screenshot") {
    std::string file = PathText(request, "file");
    // Captured for the size in the answer; a failed capture and a failed write give the same
    // error.
    auto image = app_->Capture();
    if (!image || !app_->Screenshot(file)) throw RequestError("cannot write \"" + file + "\"");
    return {{"file", file}, {"width", image->width}, {"height", image->height}};
  }
  if (cmd == "screen") {
    // What a resized window gives the game: its 9:16 view of this size.
    const json &w = Field(request, "width"), &h = Field(request, "height");
    if (!w.is_number_integer() || !h.is_number_integer())
      throw RequestError("\"width\" and \"height\" must be whole numbers");
    // Compared as 64-bit values before the cast to int: 4294967476 would otherwise wrap to 180 and
    // pass as a width.
    const int64_t width = w.get<int64_t>(), height = h.get<int64_t>();
    if (width < kMinScreenWidth || height < kMinScreenHeight || width > kMaxScreenSide || height > kMaxScreenSide)
      throw RequestError("the screen must be from " + std::to_string(kMinScreenWidth) + " x " +
                         std::to_string(kMinScreenHeight) + " to " + std::to_string(kMaxScreenSide) + " x " +
                         std::to_string(kMaxScreenSide) + " pixels");
    engine::Screen::SetSize(static_cast<int>(width), static_cast<int>(height));
    return {{"width", engine::Screen::Width()}, {"height", engine::Screen::Height()}};
  }
  if (cmd == "pause" || cmd == "resume") {
    e.SetPaused(cmd == "pause");
    return {{"paused", e.Paused()}};
  }
  if (cmd == "clock") {
    // A value that is no number becomes NAN, so the one finite test covers both cases; a missing
    // field already throws in Field.
    double offset = Field(request, "offset").is_number() ? Field(request, "offset").get<double>() : NAN;
    if (!std::isfinite(offset)) throw RequestError("\"offset\" must be a number");
    if (!e.GetClocks().OffsetDevice(offset))
      throw RequestError("\"offset\" would move the device clock out of its range (about the years 1678 to 2261)");
    return {{"device_time", DeviceSeconds(e)}};
  }
  if (cmd == "sleep") {
    // The device suspended (or the game closed) for that long: real time
    // passes, the device clock with it, and no frame runs.
    const double seconds = Seconds(request, "seconds");
    if (!e.GetClocks().PassTime(seconds))
      throw RequestError("\"seconds\" would move the device clock out of its range (about the years 1678 to 2261)");
    return {{"device_time", DeviceSeconds(e)}};
  }
  if (cmd == "network") {
    const json& v = Field(request, "reachable");
    if (!v.is_boolean()) throw RequestError("\"reachable\" must be true or false");
    engine::Device::OverrideReachability(v.get<bool>() ? engine::NetworkReachability::ViaLocalAreaNetwork
                                                       : engine::NetworkReachability::NotReachable);
    return {{"reachable", v.get<bool>()}};
  }
  if (cmd == "quit") return Quit();
  if (const DriverRequests::Handler* handler = DriverRequests::Find(cmd)) {
    try {
      return (*handler)(request);
    } catch (const DriverRequests::Refused& e) {
      // Rethrown as RequestError, so the refusal's own text becomes the answer without "failed: ".
      throw RequestError(e.what());
    }
  }
  throw RequestError("unknown cmd \"" + cmd + "\"");
}

// Lists objects depth first, each parent before its children, inactive ones with "active" false.
// The layout is updated first, so the rectangles match the current state without a frame having to
// run.
json Driver::Tree(const json& request) {
  engine::Scene& scene = app_->GetEngine().GetScene();
  engine::SceneView::UpdateLayout(scene);
  json nodes = json::array();
  // A std::function, because the lambda has to call itself for the children.
  std::function<void(engine::GameObject&)> add = [&](engine::GameObject& o) {
    json components = json::array();
    for (auto& c : o.Components()) {
      // typeid on a reference to a polymorphic object gives its concrete class, so the list names
      // the derived components and not their base.
      const auto& component = *c;
      components.push_back(engine::DemangledName(typeid(component)));
    }
    nodes.push_back({{"path", o.Path()},
                     {"active", o.ActiveInHierarchy()},
                     {"text", TextOf(o)},
                     {"components", components},
                     {"rect", RectJson(o)}});
    for (auto* child : o.Children()) add(*child);
  };
  // A null path counts as none and lists the whole scene; otherwise only the object at the path
  // and what lies under it.
  if (auto it = request.find("path"); it != request.end() && !it->is_null()) {
    add(Object(scene, PathText(request, "path")));
  } else {
    for (auto* root : scene.Roots()) add(*root);
  }
  return {{"nodes", nodes}};
}

// A finger at screen pixel (x, y), y down; both inside the screen.
engine::Vec2 ScreenPoint(const json& request) {
  const json& x = Field(request, "x");
  const json& y = Field(request, "y");
  if (!x.is_number() || !y.is_number()) throw RequestError("\"x\" and \"y\" must be numbers");
  // The far edges are outside: on a screen 1080 wide, x 1079 is accepted and 1080 is refused.
  const double px = x.get<double>(), py = y.get<double>();
  if (!std::isfinite(px) || !std::isfinite(py) || px < 0 || py < 0 || px >= engine::Screen::Width() ||
      py >= engine::Screen::Height())
    throw RequestError("(" + std::to_string(px) + ", " + std::to_string(py) + ") is off the screen");
  return {static_cast<float>(px), static_cast<float>(py)};
}

// Presses and lifts at one point, the middle of the object at "path" or else the given x and y;
// with both given, "path" wins. The press goes through the event system, so an object lying on top
// may take it, and "hit" names the one that did. A plain tap runs no frame between press and lift.
json Driver::Tap(const json& request, bool hold) {
  engine::Engine& e = app_->GetEngine();
  // Read before the finger goes down, so a bad value leaves no press behind.
  double seconds = hold ? Seconds(request, "seconds") : 0;
  engine::Vec2 at;
  if (request.contains("path")) {
    std::string path = PathText(request, "path");
    engine::GameObject& target = Object(e.GetScene(), path);
    auto rect = engine::SceneView::ScreenRect(target);
    if (!rect) throw RequestError("\"" + path + "\" has no place on screen");
    at = rect->Center();
  } else if (request.contains("x") || request.contains("y")) {
    at = ScreenPoint(request);
  } else {
    throw RequestError("missing \"path\" (or \"x\" and \"y\")");
  }
  auto& events = app_->Events();
  events.PointerDown(at);
  if (hold) {
    // A press that nothing takes is answered now, not after its seconds.
    const auto& down = events.LastOutcome();
    if (!down.down && !down.hit) {
      // Lifts the finger before the error, so the next request does not start with a press still
      // held.
      events.PointerUp(at);
      throw RequestError("nothing takes a touch at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    }
    e.RunFor(seconds);
  }
  events.PointerUp(at);
  const auto& outcome = events.LastOutcome();
  // The most telling receiver is preferred: the one clicked, then the one that took the press,
  // then whatever was merely hit.
  engine::GameObject* taker = outcome.click  ? outcome.click.Get()
                              : outcome.down ? outcome.down.Get()
                                             : outcome.hit.Get();
  if (!taker)
    throw RequestError("nothing takes a touch at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
  json answer = {{"hit", taker->Path()}, {"x", at.x}, {"y", at.y}, {"clicked", bool(outcome.click)}};
  if (hold) answer["time"] = e.GameTime();
  return answer;
}

// A finger put down at P (or x, y), moved by (dx, dy) screen pixels over a few
// frames, and lifted there; through the real hit test, as a swipe.
json Driver::Drag(const json& request) {
  engine::Engine& e = app_->GetEngine();
  engine::Vec2 from;
  if (request.contains("path")) {
    std::string path = PathText(request, "path");
    auto rect = engine::SceneView::ScreenRect(Object(e.GetScene(), path));
    if (!rect) throw RequestError("\"" + path + "\" has no place on screen");
    from = rect->Center();
  } else {
    from = ScreenPoint(request);
  }
  const json& dx = Field(request, "dx");
  // Only "dx" is required; a drag without "dy" is horizontal. The reference keeps the temporary
  // made by the conditional alive to the end of the method.
  const json& dy = request.contains("dy") ? request["dy"] : json(0);
  if (!dx.is_number() || !dy.is_number() || !std::isfinite(dx.get<double>()) || !std::isfinite(dy.get<double>()))
    throw RequestError("\"dx\" and \"dy\" must be numbers");
  const engine::Vec2 to{from.x + dx.get<float>(), from.y + dy.get<float>()};
  // Checked before PointerDown, so a refused drag has touched nothing.
  if (to.x < 0 || to.y < 0 || to.x >= engine::Screen::Width() || to.y >= engine::Screen::Height())
    throw RequestError("the drag ends off the screen");
  auto& events = app_->Events();
  events.PointerDown(from);
  constexpr int kSteps = 5;
  // A frame runs before each move, so the game sees the press at its start and then each new
  // position but the last, which is followed directly by the lift. From x 100 with dx 200 the
  // finger goes to 140, 180, 220, 260 and 300.
  for (int step = 1; step <= kSteps; ++step) {
    e.Frame();
    const float t = float(step) / kSteps;
    events.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  events.PointerUp(to);
  const auto& outcome = events.LastOutcome();
  engine::GameObject* taker = outcome.click  ? outcome.click.Get()
                              : outcome.down ? outcome.down.Get()
                                             : outcome.hit.Get();
  if (!taker) throw RequestError("nothing takes a touch there");
  return {{"hit", taker->Path()}, {"x", to.x}, {"y", to.y}, {"clicked", bool(outcome.click)}};
}

// Sets done_ first, so neither Run loop calls this again. It then asks the game to quit and runs
// frames until it agrees, at most 5 times the target frame rate: 300 frames at a rate of 60.
json Driver::Quit() {
  engine::Engine& e = app_->GetEngine();
  done_ = true;
  engine::Input::RequestQuit(e);
  // The game's quit path may take a few frames (saving, an exit question);
  // after that the run ends anyway.
  for (int i = 0; i < 5 * e.TargetFrameRate() && !e.QuitRequested(); ++i) e.Frame();
  // Taken before the forced Quit below, so the answer tells whether the game ended by itself
  // within those frames.
  bool forced = !e.QuitRequested();
  if (forced) e.Quit();
  // The quit's save, waited for: whether the play so far is kept.
  auto& prefs = engine::PrefStore::Instance();
  if (prefs.IsOpen()) prefs.Commit();
  // "saved" is read after the commit, so changes that are still unsaved then show up as false.
  return {{"quit", true}, {"forced", forced}, {"saved", !prefs.Unsaved()}};
}
