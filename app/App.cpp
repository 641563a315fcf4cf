#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/Driver.h"
#include "app/Showcase.h"
#include "app/StopSignals.h"
#include "data/Settings.h"
#include "engine/DataDirectory.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ScreenSleep.h"
#include "engine/WebRequests.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/SceneView.h"

namespace {
App::SceneBuilder& Builder() {
  static App::SceneBuilder builder;
  return builder;
}
constexpr double kDefaultHeadlessSeconds = 10;
constexpr double kSeenBeforeScreenshot = 5;
}  // namespace

void App::SetSceneBuilder(SceneBuilder builder) { Builder() = std::move(builder); }

namespace {
App::QuitQuestion& Question() {
  static App::QuitQuestion question;
  return question;
}
}  // namespace

void App::SetQuitQuestion(QuitQuestion question) { Question() = std::move(question); }

bool App::AskQuitUnsaved() { return Question() && Question()(); }

App::App(CommandLine line) : line_(std::move(line)) {
  engine::EngineConfig config;
  config.seed = line_.seed;
  engine_ = std::make_unique<engine::Engine>(config);
  events_ = std::make_unique<engine::EventSystem>(engine_->GetScene());
}

// The store is a singleton that outlives the application, so it has to let go of the engine while
// that still exists. The event system goes before the engine whose scene it was built on.
App::~App() {
  web_.reset();  // aborts what is in flight before the engine goes
  engine::PrefStore::Instance().Detach();
  events_.reset();
  engine_.reset();
}

void App::Configure() {
  Settings::Sources sources;
  sources.configFile = line_.configFile;
  sources.dataDir = line_.dataDir;
  sources.language = line_.lang;
  Settings::Install(Settings::Load(sources));
  engine::Fonts::SetLanguage(engine::Device::Language());

  const Settings& settings = Settings::Get();
  web_ = std::make_unique<engine::WebRequests>(*engine_, settings.WebConfig());
  auto& prefs = engine::PrefStore::Instance();
  if (engine::DataDirectory::Ensure(settings.DataDir())) {
    prefs.Open(settings.PreferenceFile());
    prefs.Attach(*engine_);
  } else {
    // Play goes on, but nothing will be kept: said now, on screen and here.
    const std::string why = "the data directory " + settings.DataDir().string() + " cannot be created";
    std::fprintf(stderr, "zorvik: %s; progress will not be saved (see --data-dir)\n", why.c_str());
    prefs.MarkUnwritable(why);
  }
}

int App::EndStatus(int status) {
  auto& prefs = engine::PrefStore::Instance();
  // One last try, then the verdict: a run that loses progress does not end as a success.
  if (prefs.IsOpen()) prefs.Commit();
  if (!prefs.Unsaved()) return status;
  std::fprintf(stderr, "zorvik: the latest progress was not saved: %s\n", prefs.WriteError().c_str());
  return status == 0 ? kUnsavedStatus : status;
}

void App::BuildScene() {
  if (auto& builder = Builder())
    builder(*this);
  else
    BuildShowcase(*this);
}

std::shared_ptr<engine::Image> App::Capture() {
  engine::SoftwareRenderer renderer(engine::Screen::Width(), engine::Screen::Height());
  engine::SceneView::Render(engine_->GetScene(), renderer);
  return renderer.ReadPixels();
}

bool App::Screenshot(const std::string& file) {
  auto image = Capture();
  return image && engine::WritePngFile(*image, file);
}

int App::Run() {
  if (!line_.headless && !line_.driver && !engine::WindowRenderer::DisplayAvailable()) {
    std::fputs("no display; use --headless\n", stderr);
    return 2;
  }
  // A stop signal quits between frames the normal way, which saves.
  StopSignals::Install();
  Open();
  engine_->AddHook(engine::Phase::EndOfFrame, [this] {
    if (StopSignals::Requested()) engine_->Quit();
  });
  if (line_.driver) return EndStatus(Driver(*this).Run(STDIN_FILENO, std::cout));
  if (line_.headless) return EndStatus(RunHeadless());
  return EndStatus(RunWindow());
}

void App::Open() {
  Configure();
  BuildScene();
}

int App::RunHeadless() {
  const double seconds = line_.seconds.value_or(kDefaultHeadlessSeconds);
  // Nobody looks until the screenshot, if one is taken: its last seconds are
  // seen, so that what moves on screen is where it would be.
  const double seen = line_.screenshot.empty() ? 0 : std::min(seconds, kSeenBeforeScreenshot);
  engine_->SetObserved(false);
  engine_->RunFor(seconds - seen);
  engine_->SetObserved(true);
  engine_->RunFor(seen);
  engine_->Quit();  // the run is over: the game saves
  int status = 0;
  if (!line_.screenshot.empty() && !Screenshot(line_.screenshot)) status = 1;
  std::printf("zorvik: ran %.1f s of game in %lld frames\n", engine_->GameTime(),
              static_cast<long long>(engine_->FrameCount()));
  return status;
}

int App::RunWindow() {
  auto window = engine::WindowRenderer::Open("Zorvik", engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  if (!window) {
    std::fprintf(stderr, "zorvik: no window could be opened (try --headless)\n");
    return 1;
  }
  engine::Log::Info(std::string("window renderer: ") + window->Name());
  engine::Audio::SetBackend(engine::MixerAudio::Open());
  engine::Log::Info(std::string("audio: ") + engine::Audio::Backend().Name());
  auto& clocks = engine_->GetClocks();
  clocks.UseSystem();
  engine::SdlInput input(*engine_, *events_, *window);
  engine::ScreenSleep::Apply();
  // Closing the window while the progress cannot be saved asks first.
  engine::Input::SetQuitHandler(*engine_, [this] {
    if (!engine::PrefStore::Instance().Unsaved() || !AskQuitUnsaved()) engine_->Quit();
  });

  int64_t last = clocks.Ticks();
  bool pausedFrameRun = false;
  while (!engine_->QuitRequested()) {
    input.Pump();
    if (engine_->QuitRequested()) break;
    int64_t now = clocks.Ticks();
    // A long stall (a dragged window) counts as a quarter second, not a leap.
    double dt = std::clamp((now - last) / 1000.0, 0.0, 0.25);
    last = now;
    // A paused application does not play on (its absence is paid when it
    // resumes); one frame runs first so the pause's save is committed.
    if (engine_->Paused() && pausedFrameRun) {
      if (StopSignals::Requested()) engine_->Quit();
      SDL_Delay(50);
      continue;
    }
    pausedFrameRun = engine_->Paused();
    // A window nobody can see draws nothing, and the game runs on as headless
    // play does.
    const bool shown = input.Shown();
    engine_->SetObserved(shown);
    engine_->Frame(dt);
    if (shown) engine::SceneView::Render(engine_->GetScene(), *window);
    if (line_.seconds && engine_->GameTime() >= *line_.seconds) break;
    int64_t frameMs = 1000 / std::max(1, engine_->TargetFrameRate());
    int64_t spent = clocks.Ticks() - now;
    if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
  }

  int status = 0;
  if (!line_.screenshot.empty()) {
    // The window's own pixels of the last frame.
    window->SetCapture(true);
    engine::SceneView::Render(engine_->GetScene(), *window);
    auto image = window->ReadPixels();
    if (!image || !engine::WritePngFile(*image, line_.screenshot)) status = 1;
  }
  engine_->Quit();
  engine::Audio::SetBackend(nullptr);
  window.reset();
  SDL_Quit();
  return status;
}
