/*
 * Plays the game frame by frame to check what the back key closes, asks and saves, how play time
 * is counted and stored, and when the last seen time is updated. Each test builds its own scene
 * and compares the live record or the popups with what the encrypted store holds. Server time
 * comes from a small HTTP server on loopback, which must have answered before play starts. The
 * preference store is shared by the whole process, so some tests empty or close it themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/JsonRecord.h"
#include "engine/WebRequests.h"
#include "engine/input/Input.h"
#include "services/Time_Manager.h"
#include "tests/flow/FlowTestScene.h"
#include "tests/support/LoopbackServer.h"

namespace {

// The back key as the player presses it: down for the next frame.
void PressBack(FlowTestScene& s) {
  engine::Input::PressBack(*s.engine);
  s.engine->Frame();
}

// The caption's parent is the button. Activity is asked for in the hierarchy, so a button inside a
// hidden popup does not count as shown, nor does a missing caption.
bool ButtonShown(const engine::Ref<LocalizedText>& caption) {
  return caption && caption->gameObject().Parent()->ActiveInHierarchy();
}

TEST(BackKeyTest, ClosesPopupsOneByOneThenAsksToQuit) {
  FlowTestScene s;
  s.StartGame();
  s.menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Status);
  s.normal->OpenPopup("title", "text", Popup_Button_Type::Button_One, "popup_ok", "", "");

  // The sub menu was opened first and is also closed first, so the order is not last opened, first
  // closed. Each press closes just one popup.
  PressBack(s);
  EXPECT_FALSE(s.subPopup->IsShown());
  EXPECT_TRUE(s.normal->IsShown());
  PressBack(s);
  EXPECT_FALSE(s.normal->IsShown());

  PressBack(s);  // nothing left to close: the exit question
  ASSERT_TRUE(s.normal->IsShown());
  EXPECT_EQ(s.normal->text_title_->GetText(), s.texts->GetLocalizedValue("popup_exit_game"));
  EXPECT_EQ(s.normal->text_content_->GetText(), s.texts->GetLocalizedValue("popup_exit_game_notice"));
  // The question uses the yes and the blue no button; the ok and the ordinary no button must stay
  // hidden.
  EXPECT_TRUE(ButtonShown(s.normal->text_yes_));
  EXPECT_TRUE(ButtonShown(s.normal->text_no_blue_));
  EXPECT_FALSE(ButtonShown(s.normal->text_ok_));
  EXPECT_FALSE(ButtonShown(s.normal->text_no_));
  EXPECT_EQ(s.normal->text_yes_->change_key_, "popup_yes");
  EXPECT_EQ(s.normal->text_no_blue_->change_key_, "popup_no");

  PressBack(s);  // closes the question; the game goes on
  EXPECT_FALSE(s.normal->IsShown());
  s.Run(1);
  EXPECT_FALSE(s.engine->QuitRequested());
}

TEST(BackKeyTest, TheExitQuestionSaysWhenTheProgressCannotBeSaved) {
  FlowTestScene s;
  s.StartGame();
  // Left open, the gift would take the back press and the exit question would not appear.
  if (s.normal->IsShown()) s.normal->HidePopup();  // the first start's gift
  engine::PrefStore::Instance().MarkUnwritable("no data directory");
  PressBack(s);
  ASSERT_TRUE(s.normal->IsShown());
  EXPECT_EQ(s.normal->text_content_->GetText(), s.texts->GetLocalizedValue("save_msg_quit_unsaved"));
  // The store is one shared instance, so it is closed here rather than left marked for later
  // tests.
  engine::PrefStore::Instance().Close();
}

TEST(BackKeyTest, TheExitQuestionSavesAndQuitsOnlyOnYes) {
  FlowTestScene s;
  s.StartGame();
  if (s.normal->IsShown()) s.normal->HidePopup();  // the first start's gift
  // With the store emptied, a record found after the back press can only have been written by that
  // press, before the question is answered.
  engine::PrefStore::Instance().DeleteAll();

  PressBack(s);
  EXPECT_FALSE(EncryptedPrefStore::GetString(s.data->save_game_common_data_key_).empty()) << "saved when asked";
  s.normal->OnClickBlueNo();
  EXPECT_FALSE(s.normal->IsShown());
  s.Run(0.5);
  EXPECT_FALSE(s.engine->QuitRequested());

  PressBack(s);
  // The yes button's answer arrives through OnClickOK.
  s.normal->OnClickOK();
  EXPECT_TRUE(s.engine->QuitRequested());
}

TEST(PlayTimeTest, CountsValidPlayAndSavesEverySixtyOneSeconds) {
  FlowTestScene s;
  s.engine->Frame();
  s.StoreFirstConnect(false);
  s.Run(10);  // the title: no record yet
  EXPECT_EQ(s.data->current_game_data_.play_time_, 0);

  s.intro->ActiveProlog();
  ASSERT_TRUE(s.RunUntil(Game_State::InGame_Game, 10));
  // Answers -1 when no record can be read, which the loop below treats as not saved yet.
  auto stored = [&] {
    auto record =
        engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString(s.data->save_game_common_data_key_));
    return record ? record->play_time_ : -1;
  };
  // The loop ends at the first save with more play time than this; the limit of 200 s of game time
  // turns a save that never comes into a failure instead of a hang.
  const int64_t atStart = s.data->current_game_data_.play_time_;
  while (stored() <= atStart && s.engine->GameTime() < 200) s.engine->Frame();
  // The loop stops on the frame that saved, so the stored and the live counters agree. The 10 s on
  // the title are not part of the 61.
  EXPECT_EQ(stored(), 61);
  EXPECT_EQ(s.data->current_game_data_.play_time_, 61);
  EXPECT_EQ(s.data->current_game_data_.accumulate_play_time_, 61);
}

TEST(PlayTimeTest, LastSeenTimeIsKeptOnlyOnceAllowed) {
  FlowTestScene s;
  s.StartGame();
  Game_Data& record = s.data->current_game_data_;
  // An arbitrary marker: it survives the first update and is replaced by the second, once saving
  // is allowed.
  record.last_connect_time_ = 1234.0;
  s.manager->UpdatePlayTime();
  EXPECT_EQ(record.last_connect_time_, 1234.0) << "not yet allowed";
  s.manager->NeedSaveLastConnectTime(true);
  s.manager->UpdatePlayTime();
  EXPECT_EQ(record.last_connect_time_, -1.0) << "no server time: the next load counts no absence";
}

// A time source on loopback whose "date" is the device clock's now, read by
// a Time_Manager in the scene before play begins.
struct ServerTimeScene {
  // The scene comes first because the web client is built on its engine.
  FlowTestScene s;
  engine::WebRequests client{*s.engine};
  httplib::Server server;
  std::thread thread;

  ServerTimeScene() {
    server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      const std::time_t now = std::chrono::system_clock::to_time_t(device_now);
      std::tm utc{};
      gmtime_r(&now, &utc);
      char date[64];
      std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
      res.set_header("Date", date);
    });
    // One request per connection, so no idle connection is kept open when the server is stopped.
    server.set_keep_alive_max_count(1);
    const int port = ServeOnLoopback(server, thread);
    EXPECT_GT(port, 0);
    // Set before the frame that starts the download, because the request handler reads it on a
    // server thread.
    device_now = s.engine->GetClocks().DeviceNow();
    // The device counts as online whatever network the test machine has.
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    auto* time = s.scene->CreateObject("Time_Manager")->AddComponent<Time_Manager>();
    time->url = "http://127.0.0.1:" + std::to_string(port) + "/";
    s.engine->Frame();  // starts the download
    // Waiting lets the answer arrive and the frame lets it be processed; the bound on rounds keeps
    // a failed download from looping forever.
    for (int i = 0; i < 1000 && !Time_Manager::IsReady(); ++i) {
      client.WaitForResults(std::chrono::seconds(20));
      s.engine->Frame();
    }
    EXPECT_TRUE(Time_Manager::IsReady());
  }
  ~ServerTimeScene() {
    // Stopping makes the listening thread return, so the join can finish; a thread still joinable
    // at destruction would end the process.
    server.stop();
    thread.join();
  }
  engine::DeviceTime device_now;
};

TEST(PlayTimeTest, WithServerTimeTheLastSeenTimeOnlyMovesForward) {
  struct Case {
    const char* name;
    double (*before)(double now);
    bool moves;
  };
  const Case cases[] = {
      {"never seen", [](double) { return -1.0; }, true},
      {"an hour ago", [](double now) { return now - 3600; }, true},
      // Ahead of the server's time: a clock that lied stored it; pulled back.
      {"an hour ahead", [](double now) { return now + 3600; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerTimeScene scene;
    FlowTestScene& s = scene.s;
    s.StartGame();
    ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Game);
    EXPECT_TRUE(s.manager->NeedSaveLastConnectTime()) << "allowed once play began on server time";

    Game_Data& record = s.data->current_game_data_;
    // Read before the update, so it is the lower bound for the result. A stored time of now + 3600
    // must therefore drop to between now and now + 1.
    const double now = Game_Manager::ServerTimeSeconds();
    const double before = c.before(now);
    record.last_connect_time_ = before;
    s.manager->UpdatePlayTime();
    if (c.moves) {
      EXPECT_GE(record.last_connect_time_, now);
      EXPECT_LT(record.last_connect_time_, now + 1);
    } else {
      EXPECT_EQ(record.last_connect_time_, before);
    }
  }
}

}  // namespace
