// The screenshots of docs/screens.md: the game played through its driver from
// a fresh start (title, story, tutorial, loading, the board with its HUD, the
// board's popups, the main menu and its sub-menus, a reassemble's epilogue) and every popup of the popup kit through
// the development gallery, in each language, at 540 x 960 and in two resized windows' views. Popups are cut to their
// box; pictures are stored with a 256-colour palette.
//
//   zorvik_screens OUT_DIR [ko|en|ja ...]     (default: all three)
//
// A second run per language starts from the saved game of
// tests/e2e/data/autoplayed_to_first_development.json (the autoplayer's, just
// before its first development) and shows the development and the upgrade.
//
// Each language runs in a child process of its own (the game's managers are
// one per process) on a fresh data directory, with the timed events off so
// the same pictures come out every time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Driver.h"
#include "app/GameScene.h"
#include "app/tools/PngWriter.h"
#include "app/tools/Quantize.h"
#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/PrefStore.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kHud = "Canvas/UI/IngameUI/Hud/";

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

class Tour {
 public:
  Tour(App& app, fs::path out) : app_(app), driver_(app), out_(std::move(out)) {}

  json Ask(const json& request) {
    json answer = driver_.Handle(request.dump());
    if (!answer.value("ok", false)) throw std::runtime_error(request.dump() + " -> " + answer.dump());
    return answer;
  }
  void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
  void Tap(const std::string& path) {
    Ask({{"cmd", "tap"}, {"path", path}});
    Advance(0.4);  // the popup's opening, or its fade
  }
  void Back() {
    Ask({{"cmd", "key"}, {"name", "back"}});
    Advance(0.4);
  }
  std::string State() { return Ask({{"cmd", "state"}}).value("game_state", ""); }
  json Nodes(const std::string& path) { return Ask({{"cmd", "tree"}, {"path", path}})["nodes"]; }
  bool Active(const std::string& path) {
    const json nodes = driver_.Handle(json{{"cmd", "tree"}, {"path", path}}.dump())["nodes"];
    return nodes.is_array() && !nodes.empty() && nodes[0]["active"].get<bool>();
  }

  // The box of what `path` shows: its active parts smaller than the screen
  // (a popup's dimming backdrop covers the screen and is left out).
  Rect Box(const std::string& path) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const json& node : Nodes(path)) {
      const json& r = node["rect"];
      if (!node["active"].get<bool>() || !r.is_object()) continue;
      const double x = r["x"], y = r["y"], w = r["w"], h = r["h"];
      if (w <= 0 || h <= 0 || (w >= width_ * 0.98 && h >= height_ * 0.98)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + w);
      y1 = std::max(y1, y + h);
    }
    if (x1 <= x0) return {0, 0, double(width_), double(height_)};
    const double pad = 10;
    x0 = std::max(0.0, x0 - pad);
    y0 = std::max(0.0, y0 - pad);
    x1 = std::min(double(width_), x1 + pad);
    y1 = std::min(double(height_), y1 + pad);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Until the opening motion of what `path` shows has ended: its box stays
  // the same over a tenth of a second (a popup fades in as it grows).
  void Settle(const std::string& path) {
    json last;
    for (int i = 0; i < 30; ++i) {
      const json nodes = Nodes(path);
      const json rect = nodes.empty() ? json() : nodes[0]["rect"];
      if (i > 0 && rect == last) return;
      last = rect;
      Advance(0.1);
    }
  }

  // The frame as the driver's screenshot draws it, cut to `box` when given,
  // taken once the box's popup has finished opening.
  void Shot(const std::string& name, const std::string& box = "") {
    if (!box.empty() && !Active(box)) throw std::runtime_error(name + suffix_ + ": " + box + " is not shown");
    if (!box.empty()) Settle(box);
    if (Active("PopupCanvas/NormalPopup") && box != "PopupCanvas/NormalPopup" &&
        name.find("reward-ad") == std::string::npos && name != "popup-gemshop")
      throw std::runtime_error(name + suffix_ + ": a normal popup is in the way");
    Rect r = box.empty() ? Rect{0, 0, double(width_), double(height_)} : Box(box);
    auto image = app_.Capture();
    if (!image) throw std::runtime_error("no frame for " + name);
    const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    const int w = std::min(image->width - x0, int(std::ceil(r.w))),
              h = std::min(image->height - y0, int(std::ceil(r.h)));
    std::vector<uint32_t> pixels;
    pixels.reserve(std::size_t(w) * h);
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) pixels.push_back(image->At(x, y) | 0xFF000000u);
    const tools::Indexed indexed = tools::Quantize(pixels);
    const std::vector<uint8_t> bytes = tools::EncodeIndexedPng(w, h, indexed.palette, indexed.indices);
    const fs::path file = out_ / (name + suffix_ + ".png");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s\n", file.string().c_str());
  }

  void Resize(int width, int height, std::string suffix) {
    width_ = width;
    height_ = height;
    suffix_ = std::move(suffix);
    Ask({{"cmd", "screen"}, {"width", width}, {"height", height}});
    Advance(0.1);
  }

  // From the title into play, with pictures on the way.
  void IntoPlay(bool shots) {
    Advance(2.5);
    if (shots) Shot("title");
    Advance(0.9);
    if (shots) Shot("story");
    for (int page = 2; page <= 4; ++page) {
      Ask({{"cmd", "tap"}, {"path", "Canvas/Intro/Prolog/Next"}});
      if (page > 3) break;
      Advance(0.3);
      if (shots) Shot("story-" + std::to_string(page));
    }
    Advance(0.6);
    if (shots) Shot("loading");
    for (int i = 0; i < 60 && State() == "InGame_Loading"; ++i) Advance(0.25);
    if (State() != "InGame_Game") throw std::runtime_error("no play after loading: " + State());
    Advance(1.0);
    Tutorial(shots);
    if (shots) Shot("board-first");
  }

  // The first game's tutorial, page by page, closed with its question.
  void Tutorial(bool shots) {
    const std::string card = "PopupCanvas/TutorialWindow/Card";
    if (!Active("PopupCanvas/TutorialWindow")) return;
    Advance(3);  // the happy hour's notice, if any, has gone
    // The first start's gift comes over the tutorial; a player takes it first.
    if (Active("PopupCanvas/NormalPopup/Ok")) {
      if (shots) Shot("first-gift", "PopupCanvas/NormalPopup");
      Tap("PopupCanvas/NormalPopup/Ok");
      Advance(0.6);
    }
    for (int page = 1; page <= 3; ++page) {
      if (shots) Shot(page == 1 ? "tutorial" : "tutorial-" + std::to_string(page), card);
      Tap(card + "/Next");
    }
    if (shots) Shot("tutorial-close", "PopupCanvas/NormalPopup");
    Tap("PopupCanvas/NormalPopup/Yes");
  }

  // The main menu and each of its sub-menus, opened as a player opens them.
  void Menu() {
    const std::string panel = "Canvas/UI/IngameUI/MenuPanel/";
    auto sub = [](const std::string& popup, const std::string& part) {
      return "PopupCanvas/SubMenu" + popup + "/" + part;
    };
    Tap(kHud + "Menu");
    Shot("menu");
    Tap(panel + "Status");
    Shot("menu-status", sub("Status", "Panel"));
    Tap(sub("Status", "Panel/DevelopInfo"));
    Shot("menu-statistics", sub("DevelopHistory", "Panel"));
    Back();
    Tap(panel + "History");
    Shot("menu-history", sub("History", "Panel"));
    Back();
    Tap(panel + "Setting");
    Shot("menu-settings", sub("Setting", "Panel"));
    Tap(sub("Setting", "Panel/Language/Open"));
    Shot("menu-language", sub("Language", "Panel"));
    Back();
    Tap(panel + "Setting");
    Tap(sub("Setting", "Panel/Quality/Open"));
    Shot("menu-quality", sub("Quality", "Panel"));
    Back();
    Tap(panel + "Etc");
    Shot("menu-other", sub("Etc", "Panel"));
    Tap(sub("Etc", "Panel/Help"));
    Shot("menu-help", sub("Help", "Panel"));
    Back();
    Tap(panel + "Etc");
    Tap(sub("Etc", "Panel/Coupon"));
    Ask({{"cmd", "type"}, {"path", sub("Coupon", "Panel/Entry/Code")}, {"text", "ZORVIK2025GEMS1"}});
    Advance(0.2);
    Shot("menu-coupon", sub("Coupon", "Panel"));
    Back();
    Back();
    Gallery("happy-hour-odd", "", 0.5, false);
    Advance(4);
    Gallery("happy-hour-even", "", 0.5, false);
    Advance(4);
  }

  // A reassemble from the menu: the epilogue it draws, page by page, then its
  // second picture; then the other two epilogues through the gallery.
  void Epilogue() {
    Tap(kHud + "Menu");
    Tap("Canvas/UI/IngameUI/MenuPanel/Reassemble");
    Shot("menu-reassemble", "PopupCanvas/ReassemblePopup");
    Tap("PopupCanvas/ReassemblePopup/Ok");
    const int drawn = Ask({{"cmd", "state"}})["settings"].value("epilogue_type_", 0) + 1;
    EpiloguePages(drawn, true);
    for (int type = 1; type <= 3; ++type) {
      if (type == drawn) continue;
      for (int i = 0; i < 60 && State() != "InGame_Game"; ++i) Advance(0.25);
      Ask({{"cmd", "type"}, {"path", "PopupCanvas/DevPopups"}, {"text", "epilogue:" + std::to_string(type)}});
      EpiloguePages(type, false);
    }
    for (int i = 0; i < 60 && State() != "InGame_Game"; ++i) Advance(0.25);
  }

  // The two pages of epilogue `type` (1 to 3), turned by taps, and the picture after them.
  void EpiloguePages(int type, bool upgrade_shot) {
    if (State() != "InGame_Epilogue_Cartoon") throw std::runtime_error("no epilogue: " + State());
    const std::string name = "epilogue-" + std::to_string(type);
    Advance(2.5);
    Shot(name);
    Ask({{"cmd", "tap"}, {"x", width_ / 2}, {"y", height_ / 2}});
    Advance(2.5);
    Shot(name + "-2");
    Ask({{"cmd", "tap"}, {"x", width_ / 2}, {"y", height_ / 2}});
    Advance(2.5);
    if (upgrade_shot) Shot("epilogue-upgrade");
  }

  // The banners and hint cards put away, as a player does.
  void ClearBoard() {
    for (const char* banner : {"EventBanner", "BoostBanner"})
      if (Active(kHud + banner)) Tap(kHud + banner + "/Body/Close");
    for (int card = 0; card < 8 && Active("PopupCanvas/HelpBoard"); ++card) {
      bool tapped = false;
      for (const json& node : Nodes("PopupCanvas/HelpBoard")) {
        const std::string path = node["path"];
        if (!node["active"].get<bool>() || !path.ends_with("/Close") || !node["rect"].is_object()) continue;
        const json& r = node["rect"];
        Ask({{"cmd", "tap"},
             {"x", r["x"].get<double>() + r["w"].get<double>() / 2},
             {"y", r["y"].get<double>() + r["h"].get<double>() / 2}});
        Advance(0.4);
        tapped = true;
        break;
      }
      if (!tapped) break;
    }
  }

  // The board's own popups, opened where a player opens them.
  void BoardPopups() {
    const std::string chip = "MainBoard/Modules/cpu_1011/Module/Module_Image";
    Ask({{"cmd", "hold"}, {"path", chip}, {"seconds", 1.2}});
    Advance(0.4);
    Shot("module", "PopupCanvas/ModuleInfoPopup");
    Tap("PopupCanvas/ModuleInfoPopup/Close");
    Tap("MainBoard/Battery/Gauge");
    Shot("battery", "PopupCanvas/BatteryInfoPopup");
    Tap("PopupCanvas/BatteryInfoPopup/Close");
    Tap(kHud + (Active(kHud + "BoardUpgrade") ? "BoardUpgrade" : "BoardUpgradeOff"));
    Shot("board-popup", "PopupCanvas/BoardPopup");
    Tap("PopupCanvas/BoardPopup/BoardInfo");
    Shot("board-info", "PopupCanvas/BoardInfoPopup");
    Tap("PopupCanvas/BoardInfoPopup/Close");
    Tap("PopupCanvas/BoardPopup/Close");
  }

  // The HUD's offers: a booster, the gold loan, the gem shop's plus.
  void HudOffers() {
    Tap(kHud + "Boosters/BoosterSignal");
    Shot("booster-offer", "PopupCanvas/NormalPopup");
    Back();
    Tap(kHud + "Gold/Plus");
    Shot("loan", "PopupCanvas/NormalPopup");
    Back();
    Tap(kHud + "ModulesInfo");
    Shot("modules-info");
    Tap(kHud + "ModulesInfo");
  }

  // A battery charge by video: the house ad with its countdown, then with
  // its close, and the message when it is closed early.
  void HouseAd() {
    const std::string ad = "HouseAds/HouseAdCanvas/HouseAd";
    Tap("MainBoard/Battery/Buttons/charge_button");
    Tap("PopupCanvas/NormalPopup/No");
    Advance(0.6);
    Shot("house-ad");
    Advance(5);
    if (!Active(ad + "/Close")) throw std::runtime_error("the house ad's close did not appear");
    Shot("house-ad-close");
    Tap(ad + "/Close");
    Shot("house-ad-closed", "PopupCanvas/NormalPopup");
    Back();
  }

  // One of the development gallery's popups, its picture, then the back key.
  void Gallery(const std::string& name, const std::string& box, double wait = 1.0, bool back = true) {
    Ask({{"cmd", "type"}, {"path", "PopupCanvas/DevPopups"}, {"text", name}});
    Advance(wait);
    std::string file = "popup-" + name;
    std::replace(file.begin(), file.end(), ':', '-');
    Shot(file, box);
    if (back) Back();
  }

  void PopupKit(bool all) {
    for (int type = 0; type <= 6; ++type)
      if (all || type == 6) Gallery("normal:" + std::to_string(type), "PopupCanvas/NormalPopup");
    if (all) {
      Gallery("exit", "PopupCanvas/NormalPopup");
      Gallery("warning", "PopupCanvas/WarningPopup");
      // The longest texts: each breakdown's repair popup with its real lines, every notice.
      for (int type = 1; type <= 8; ++type) Gallery("warning:" + std::to_string(type), "PopupCanvas/WarningPopup");
      Gallery("warning-clear", "PopupCanvas/WarningPopup");
      for (const char* notice : {"notice:crack", "notice:missing", "notice:happy-odd", "notice:happy-even"}) {
        Gallery(notice, "", 0.5, false);
        Advance(4);
      }
      Gallery("module-empty", "PopupCanvas/ModuleInfoPopup", 1.2);
      Advance(0.6);  // its closing motion
      Gallery("notice", "", 0.5, false);
      Advance(4);
      Gallery("notice-buff", "", 0.5, false);
      Advance(3);
      Gallery("reward-plain", "PopupCanvas/RewardPopup");
    }
    Gallery("reward", "PopupCanvas/RewardPopup");
    if (all)
      for (int ad = 1; ad <= 3; ++ad) {
        Gallery("reward-ad:" + std::to_string(ad), "", 1.0, false);
        Back();
        Back();
      }
    // The level-up shows for a while and flies to the level ring by itself.
    Gallery("levelup", "PopupCanvas/LevelUpPopup", 1.0, false);
    Advance(6);
    if (all) {
      Gallery("levelup-0", "PopupCanvas/LevelUpPopup", 1.0, false);
      Advance(6);
      // Closed by its own cross, as a player would (the back key closes it too).
      Gallery("reassemble", "PopupCanvas/ReassemblePopup", 1.0, false);
      Tap("PopupCanvas/ReassemblePopup/Close");
      Gallery("gemshop", "");
      Gallery("help", "", 0.6, false);
      ClearBoard();
    }
  }

  // The games service's pages as the game draws them, with a player's
  // contents, then scrolled to their ends by a finger.
  void ServicePages() {
    for (const std::string page : {"achievements", "leaderboards"}) {
      Gallery(page, "", 1.0, false);
      const std::string list =
          "PopupCanvas/ServiceBoardPopup/" + std::string(page == "achievements" ? "Achievements" : "Leaderboards");
      for (int swipe = 0; swipe < 6; ++swipe) {
        Ask({{"cmd", "drag"}, {"path", list}, {"dx", 0}, {"dy", -400}});
        Advance(0.3);
      }
      Advance(1.5);
      Shot("popup-" + page + "-end");
      Back();
    }
  }

  // From a saved game with the TP for the first development: the board
  // popup before and during it, the HUD's countdown, gems finishing it, the
  // upgrade's cartoon and the second board.
  void Upgrade() {
    for (int i = 0; i < 300 && Board()["gold"].get<int64_t>() < 50'000; ++i) {
      if (Board()["battery"]["remain"].get<double>() < 10)
        for (int tap = 0; tap < 6; ++tap) Ask({{"cmd", "tap"}, {"path", "MainBoard/Battery/Booster"}});
      Advance(2);
    }
    Tap(kHud + "BoardUpgrade");
    Shot("board-popup-ready", "PopupCanvas/BoardPopup");
    Tap("PopupCanvas/BoardPopup/Ok");
    Shot("board-popup-developing", "PopupCanvas/BoardPopup");
    Tap("PopupCanvas/BoardPopup/Close");
    Advance(2);
    Shot("board-developing");
    Ask({{"cmd", "lifecycle"}, {"op", "gems"}, {"gems", 300}});
    Tap(kHud + "DevelopBoard");
    Tap("PopupCanvas/BoardPopup/Gem");
    Shot("board-popup-complete", "PopupCanvas/BoardPopup");
    Tap("PopupCanvas/BoardPopup/Ok");
    if (State() != "InGame_Board_Upgrade") throw std::runtime_error("no upgrade: " + State());
    Advance(2);
    Shot("upgrade");
    Advance(12);
    Shot("upgrade-2");
    for (int i = 0; i < 160 && State() == "InGame_Board_Upgrade"; ++i) Advance(0.25);
    if (State() != "InGame_Game") throw std::runtime_error("no play after the upgrade: " + State());
    Advance(3);
    ClearBoard();
    Advance(1);
    Shot("board-g2");
  }

 private:
  json Board() { return Ask({{"cmd", "state"}})["board"]; }

  App& app_;
  Driver driver_;
  fs::path out_;
  int width_ = 540, height_ = 960;
  std::string suffix_;
};

// A loopback port bound without listening: the time source's requests are refused at once.
int RefusingPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);  // the socket stays bound until the process ends
}

// The saved progress and modules of a fixture, stored as the game stores them.
void WriteSavedGame(const fs::path& data_dir, const fs::path& fixture) {
  std::ifstream file(fixture);
  const json saved = json::parse(file, nullptr, false);
  if (saved.is_discarded() || !saved.contains("progress") || !saved.contains("modules"))
    throw std::runtime_error("no saved game in " + fixture.string());
  fs::create_directories(data_dir);
  auto& store = engine::PrefStore::Instance();
  store.Open(data_dir / "preferences");
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
  EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", saved["progress"].dump());
  EncryptedPrefStore::SetString("zorvik_modules_data_v1.5_", saved["modules"].dump());
  if (!store.Commit()) throw std::runtime_error("the saved game could not be written");
  store.Close();
  store.DeleteAll();
}

// `saved`: empty for a fresh start (the main tour), else the saved game the
// upgrade tour starts from.
int RunLanguage(const std::string& lang, const fs::path& out, const fs::path& saved) {
  const fs::path dir = fs::temp_directory_path() /
                       ("zorvik-screens-" + lang + (saved.empty() ? "-" : "-upgrade-") + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A release phone: a development build would skip the house ad.
  std::ofstream(dir / "settings.json") << json{
      {"time_server_url", "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/"}, {"development_build", "no"}};
  ::setenv("ZORVIK_DEV_POPUPS", "1", 1);
  ::setenv("ZORVIK_DEV_NO_EVENTS", "1", 1);
  ::setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);

  CommandLine line;
  line.headless = true;
  line.driver = true;
  line.seed = 7;
  line.lang = lang;
  line.dataDir = (dir / "data").string();
  line.configFile = (dir / "settings.json").string();
  App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
  int status = 0;
  if (!saved.empty()) {
    try {
      WriteSavedGame(dir / "data", saved);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zorvik_screens (%s): %s\n", lang.c_str(), e.what());
      return 1;
    }
  }
  {
    App app(line);
    app.Open();
    Tour tour(app, out / lang);
    try {
      if (!saved.empty()) {
        tour.IntoPlay(false);
        tour.ClearBoard();
        tour.Upgrade();
      } else {
        tour.IntoPlay(true);
        tour.ClearBoard();
        tour.Advance(30);  // some gold earned: the level-up icons show
        tour.Shot("board");
        tour.BoardPopups();
        tour.HudOffers();
        tour.HouseAd();
        tour.PopupKit(true);
        // The same in resized windows: a taller one, and the view a wide one leaves.
        for (auto [w, h, suffix] : {std::tuple{720, 1280, "@720"}, std::tuple{405, 720, "@405"}}) {
          tour.Resize(w, h, suffix);
          tour.Shot("board");
          tour.BoardPopups();
          tour.PopupKit(false);
        }
        // The menu, the games service's pages and a reassemble's epilogue last: the reassemble starts the game again.
        tour.Resize(540, 960, "");
        tour.Menu();
        tour.ServicePages();
        tour.Epilogue();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zorvik_screens (%s): %s\n", lang.c_str(), e.what());
      status = 1;
    }
    app.GetEngine().Quit();
  }
  fs::remove_all(dir);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zorvik_screens OUT_DIR [ko|en|ja ...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<std::string> langs(argv + 2, argv + argc);
  if (langs.empty()) langs = {"ko", "en", "ja"};
  int failed = 0;
  for (const std::string& lang : langs) {
    if (lang != "ko" && lang != "en" && lang != "ja") {
      std::fprintf(stderr, "zorvik_screens: unknown language \"%s\" (ko, en, ja)\n", lang.c_str());
      return 2;
    }
    const fs::path upgrade_from = fs::path(ZORVIK_SOURCE_DIR) / "tests/e2e/data/autoplayed_to_first_development.json";
    for (const fs::path& saved : {fs::path(), upgrade_from}) {
      std::fflush(stdout);
      const pid_t child = ::fork();
      if (child < 0) return 1;
      if (child == 0) {
        const int status = RunLanguage(lang, out, saved);
        std::fflush(stdout);
        ::_exit(status);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  }
  return failed ? 1 : 0;
}
