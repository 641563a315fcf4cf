#pragma once

#include <memory>

namespace engine {
class Engine;
}
namespace platform {
class GamesService;
}
struct Settings;

// The games service the settings ask for: the embedded one on
// <cloud dir>/service.db when `games_service_url` is empty, else the
// zorvik-server at that address. Null (with an error line) when the
// embedded storage's folder cannot be made.
// `simulated`: a headless run, whose frames wait for the embedded service's
// answers so that it replays exactly.
std::unique_ptr<platform::GamesService> MakeGamesService(engine::Engine& engine, const Settings& settings,
                                                         bool simulated);

// Hands it to the scene's GameSvcMgr, shows the save notices, and adds the
// driver's "account" state and request (the menu's sign-in, save and load).
void WireGamesService(engine::Engine& engine, bool simulated);
