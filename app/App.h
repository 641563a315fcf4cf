#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class EventSystem;
class WebRequests;
struct Image;
}  // namespace engine

// The application: reads the settings, makes the engine and the event system,
// builds the scene and runs it in the mode the command line asks for — a
// window in real time, a headless run of simulated time, or the driver.
class App {
 public:
  explicit App(CommandLine line);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  int Run();
  // What Run does before it runs anything: the settings read, the store
  // opened, the scene built. For a caller that then drives the engine itself
  // (the benchmarks, the autoplayer); Run is not called after it.
  void Open();

  engine::Engine& GetEngine() { return *engine_; }
  engine::EventSystem& Events() { return *events_; }
  const CommandLine& Options() const { return line_; }

  // The current frame, drawn by the software renderer at the screen's size.
  std::shared_ptr<engine::Image> Capture();
  // Writes Capture() as PNG; false (and a warning) when it cannot.
  bool Screenshot(const std::string& file);

  // The exit status of a run that ended with progress it could not save.
  static constexpr int kUnsavedStatus = 3;
  // The status a run ends with: `status`, or kUnsavedStatus (and a line on
  // standard error) when the latest progress could not be saved.
  static int EndStatus(int status);
  // Asks the player whether to quit with unsaved progress (the scene's
  // question, set by the game's wiring); false when nobody can ask.
  using QuitQuestion = std::function<bool()>;
  static void SetQuitQuestion(QuitQuestion question);

  // What the binary shows: the showcase until the game's scene is set here.
  using SceneBuilder = std::function<void(App&)>;
  static void SetSceneBuilder(SceneBuilder builder);

 private:
  bool AskQuitUnsaved();
  void Configure();
  void BuildScene();
  int RunHeadless();
  int RunWindow();

  CommandLine line_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::EventSystem> events_;
  std::unique_ptr<engine::WebRequests> web_;
};
