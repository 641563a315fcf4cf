/*
 * Drives the screen flow through a FlowTestScene and checks which states are entered, when, and
 * what is visible in them. The path runs from the intro, with or without its story, through login
 * and loading into play, and from there into the board upgrade or the epilogue and back. Timed
 * steps are tested from both sides, with a run that stops just short of the limit and a short one
 * that crosses it. Objects the flow destroys are watched through engine::Ref, and destruction is
 * checked after a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UiFactory.h"
#include "services/AdvertManager.h"
#include "tests/flow/FlowTestScene.h"
#include "ui/Epilogue.h"

namespace {

using engine::GameObject;

bool Logged(engine::LogLevel level, const std::string& text) {
  for (const auto& line : engine::Log::Recent())
    if (line.level == level && line.text == text) return true;
  return false;
}

// Looks expected wording up by key in the loaded table, so a reworded text does not break a test
// while a wrong key does.
std::string English(FlowTestScene& s, const std::string& key) {
  return s.texts->GetLocalizedValue(key, Localization_Type::English);
}

// ---- the start of the intro ----

TEST(IntroStartTest, BeginsOnceAboutOneSecondAfterStart) {
  FlowTestScene s;
  s.engine->Frame();  // the manager starts
  // Slow frames, as when other managers take long to start.
  for (int i = 0; i < 3; ++i) s.engine->Frame(0.3);
  EXPECT_EQ(s.intro->begins, 0);
  EXPECT_FALSE(s.Shown(s.title));
  s.Run(0.15);
  EXPECT_EQ(s.intro->begins, 1);
  EXPECT_EQ(s.intro->CurrentState(), Game_State::Intro_Game);
  EXPECT_TRUE(s.intro->ActiveState());
  EXPECT_TRUE(s.Shown(s.title));
  s.Run(10);
  EXPECT_EQ(s.intro->begins, 1);
}

TEST(IntroStartTest, StageWithoutIntroLeavesTheInitialView) {
  for (bool stageSet : {true, false}) {
    SCOPED_TRACE(stageSet ? "stage without GameStateIntro" : "no stage");
    FlowTestScene s(FlowTestScene::Options{.introComponent = false});
    // Empties the manager's reference and leaves the stage object itself in the scene, which is
    // why introStage can still be shown at the end.
    if (!stageSet) s.manager->intro_stage_.Reset();
    s.Run(5);
    EXPECT_EQ(s.ingame->CurrentState(), Game_State::State_None);
    EXPECT_FALSE(s.ingame->ActiveState());
    EXPECT_FALSE(s.ingame->gameObject().ActiveSelf());
    EXPECT_FALSE(s.Shown(s.lobby));
    EXPECT_TRUE(s.Shown(s.introStage));
  }
}

// ---- the intro ----

TEST(IntroFlowTest, LaterStartGoesFromTheTitleStraightToLogin) {
  FlowTestScene s;
  // Turns false once the object is destroyed. The raw introStage pointer would keep its old value
  // and could not show that.
  engine::Ref<GameObject> stage = s.introStage;
  s.engine->Frame();
  s.StoreFirstConnect(false);
  s.Run(1.1);
  ASSERT_EQ(s.intro->CurrentState(), Game_State::Intro_Game);

  s.intro->ActiveProlog();
  EXPECT_EQ(s.intro->CurrentState(), Game_State::Intro_End);
  EXPECT_FALSE(s.intro->ActiveState());
  EXPECT_FALSE(s.prolog->gameObject().ActiveSelf());
  EXPECT_FALSE(s.Shown(s.title));
  ASSERT_FALSE(s.ingame->entered.empty());
  // Just the first entry is compared, because login moves on to loading within the same call and
  // the list is already longer.
  EXPECT_EQ(s.ingame->entered.front(), Game_State::InGame_Login);
  EXPECT_TRUE(s.ingame->ActiveState());
  EXPECT_TRUE(s.ingame->gameObject().ActiveSelf());

  s.Run(0.9);
  EXPECT_TRUE(stage) << "the intro goes a second after it ends";
  s.Run(0.2);
  EXPECT_FALSE(stage);
}

TEST(IntroFlowTest, FirstStartShowsTheStoryUntilItsLastPage) {
  FlowTestScene s;  // a fresh store: the very first start
  engine::Ref<Prolog> story = s.prolog;
  // No StoreFirstConnect before this: in the emptied store the start counts as the first one, and
  // that is what brings up the story.
  s.Run(1.1);
  s.intro->ActiveProlog();
  EXPECT_EQ(s.intro->CurrentState(), Game_State::Intro_Prolog);
  EXPECT_TRUE(s.Shown(&s.prolog->gameObject()));
  EXPECT_FALSE(s.Shown(s.intro->loding_effect_.Get()));
  // Gives the story viewer some frames to start and show its first page before the pages are
  // checked.
  s.Run(0.1);
  EXPECT_TRUE(s.Shown(s.prolog->prolog_imgs_[0].Get()));
  EXPECT_TRUE(s.ingame->entered.empty());

  s.prolog->OnNext();
  EXPECT_TRUE(s.Shown(s.prolog->prolog_imgs_[1].Get()));
  EXPECT_FALSE(s.Shown(s.prolog->prolog_imgs_[0].Get()));
  EXPECT_EQ(s.intro->CurrentState(), Game_State::Intro_Prolog);

  s.prolog->OnNext();  // past the last page
  EXPECT_EQ(s.intro->CurrentState(), Game_State::Intro_End);
  ASSERT_FALSE(s.ingame->entered.empty());
  EXPECT_EQ(s.ingame->entered.front(), Game_State::InGame_Login);
  s.engine->Frame();
  EXPECT_FALSE(story) << "the story viewer goes once the story is left";
}

// ---- login and loading ----

TEST(IngameFlowTest, LoginGoesStraightToLoadingWithOrWithoutNetwork) {
  for (bool reachable : {false, true}) {
    SCOPED_TRACE(reachable ? "network" : "no network");
    FlowTestScene s;
    // Has to come after the scene is built, since its constructor sets the network to not
    // reachable.
    engine::Device::OverrideReachability(reachable ? engine::NetworkReachability::ViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
    s.engine->Frame();
    // Enters the in-game flow directly, without the intro. Login and loading are then both entered
    // inside this one call, with no frame in between.
    s.ingame->ExecuteBeginState();
    EXPECT_EQ(s.ingame->entered, (std::vector{Game_State::InGame_Login, Game_State::InGame_Loading}));
    EXPECT_FALSE(s.ingame->joining_);
    EXPECT_FALSE(s.Shown(s.lobby));
    EXPECT_FALSE(s.data->local_save_data_.connected_longin_);
    EXPECT_EQ(AdvertManager::Instance()->load_ad_count_, 1);
  }
}

TEST(IngameFlowTest, LoadingLastsFiveSecondsShowsATipAndStartsPlay) {
  FlowTestScene s;
  s.engine->Frame();
  // The steps of StartGame are spelled out here because StartGame runs on into play, and this test
  // needs the moment when loading begins.
  s.StoreFirstConnect(false);
  s.Run(1.1);
  s.intro->ActiveProlog();
  ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  const double loadingBegan = s.engine->GameTime();

  EXPECT_TRUE(s.Shown(s.loadingPanel));
  EXPECT_TRUE(s.Shown(&s.board->gameObject()));
  std::vector<std::string> tips;
  for (int i = 0; i < 4; ++i) tips.push_back(English(s, "save_info_loading_" + std::to_string(i)));
  // Any of the four tips will do. The test does not depend on which one is chosen.
  EXPECT_NE(std::find(tips.begin(), tips.end(), s.loadingTip->GetText()), tips.end()) << s.loadingTip->GetText();

  ASSERT_TRUE(s.RunUntil(Game_State::InGame_Game, 10));
  const double loading = s.engine->GameTime() - loadingBegan;
  EXPECT_GE(loading, 5.0);
  // The upper bound leaves room for the frames around the change of state, but not for a second
  // wait.
  EXPECT_LT(loading, 5.2);
  EXPECT_EQ(s.ingame->entered,
            (std::vector{Game_State::InGame_Login, Game_State::InGame_Loading, Game_State::InGame_Game}));

  // The record and the board were built while the loading screen showed.
  EXPECT_TRUE(s.data->current_game_data_.vailde_data);
  ASSERT_TRUE(s.board->init_static_board_info_);
  EXPECT_EQ(s.board->init_static_board_info_->key_, s.data->current_game_data_.board_key_);
  EXPECT_EQ(s.board->board_load_count_, 1);
  EXPECT_EQ(s.board->play_count_, 1);
  EXPECT_FALSE(s.board->last_play_upgrade_);

  EXPECT_FALSE(s.Shown(s.loadingPanel));
  EXPECT_TRUE(s.Shown(s.ingameUi));
  EXPECT_TRUE(s.Shown(s.moduleCanvas));
  EXPECT_TRUE(s.Shown(s.effectCanvas));
  EXPECT_TRUE(s.manager->active_play_game_);
  // Without a server time no absence is measured.
  EXPECT_FALSE(s.manager->NeedSaveLastConnectTime());

  // The screen fades in from black.
  EXPECT_GT(s.fade->Alpha(), 0.9f);
  EXPECT_EQ(s.fade->GetColor().r, 0.f);
  // The fade takes about five seconds, so just after that time the screen must be completely
  // clear.
  s.Run(5.1);
  EXPECT_EQ(s.fade->Alpha(), 0.f);
}

TEST(IngameFlowTest, ChangingToTheCurrentStateDoesNothing) {
  FlowTestScene s;
  s.StartGame();
  ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Game);
  // Lets the fade from black finish first. With the alpha at 0, a second entry into the state
  // would show at once as a black screen.
  s.Run(6);
  const auto entered = s.ingame->entered;
  const Game_State old = s.ingame->old_gamestate_;

  s.ingame->ChangeState(Game_State::InGame_Game);
  // This alone proves little, since RecordingIngame leaves out a change to the current state by
  // itself. The checks that follow, on the old state, the play count, the fade and the panels,
  // show that the base class did nothing either.
  EXPECT_EQ(s.ingame->entered, entered);
  EXPECT_EQ(s.ingame->old_gamestate_, old);
  EXPECT_EQ(s.board->play_count_, 1) << "entered again";
  EXPECT_EQ(s.fade->Alpha(), 0.f) << "entered again";
  EXPECT_TRUE(s.Shown(s.ingameUi)) << "left";
  EXPECT_TRUE(s.manager->active_play_game_) << "left";
}

TEST(IntroFlowTest, ChangingToTheCurrentStateDoesNothing) {
  FlowTestScene s;
  s.Run(1.1);
  ASSERT_EQ(s.intro->CurrentState(), Game_State::Intro_Game);
  // Hidden by hand as a marker: entering Intro_Game again would show the title once more.
  s.title->SetActive(false);
  s.intro->ActiveIntroGame();
  EXPECT_FALSE(s.title->ActiveSelf());
}

// ---- failures ----

TEST(IngameFlowTest, WithoutAMainBoardTheFlowWaitsAndSaysWhy) {
  FlowTestScene s(FlowTestScene::Options{.mainBoard = false});
  s.engine->Frame();
  // Drops what the first frame logged, so that the message found below must come from entering the
  // state. The log is cleared again before the other two states for the same reason.
  engine::Log::Clear();
  s.ingame->ExecuteBeginState();
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "phone_board_ invalid data "));
  EXPECT_FALSE(s.Shown(s.loadingPanel));
  // Twice the normal loading time, to show that the flow really waits and is not just slow. The 25
  // seconds further down do the same for the upgrade, which normally takes 20.
  s.Run(10);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);

  engine::Log::Clear();
  s.ingame->ChangeState(Game_State::InGame_Board_Upgrade);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Board_Upgrade);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "phone_board_ invalid data "));
  EXPECT_FALSE(s.Shown(s.upgradePanel));
  s.Run(25);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Board_Upgrade);

  engine::Log::Clear();
  s.ingame->ChangeState(Game_State::InGame_Game);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Game);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "invalide phone_board "));
  EXPECT_TRUE(s.Shown(s.ingameUi));
  // The state is entered and its UI appears, but play is not marked as active without a board to
  // play on.
  EXPECT_FALSE(s.manager->active_play_game_);
}

// ---- epilogue ----

// Registers epilogue templates for one test and takes them away after it.
class EpilogueFlowTest : public ::testing::Test {
 protected:
  // Registered templates belong to the process and not to the scene. This also runs when an ASSERT
  // leaves the test early, so no template reaches the next test.
  void TearDown() override { UnregisterAll(); }
  void UnregisterAll() {
    for (const auto& path : registered_) engine::Resources::UnregisterTemplate(path);
    // Emptying the list lets the loop below call this between cases and TearDown call it again
    // without unregistering a path twice.
    registered_.clear();
  }
  // A template; with pages, an Epilogue viewer over that many pages.
  void Register(const std::string& name, int pages) {
    const std::string path = std::string(GameStateIngame::kEpilogueFolder) + name;
    registered_.push_back(path);
    // Name and page count are captured by value, because the function runs later, when the flow
    // asks for the template, and the arguments of Register are gone by then.
    engine::Resources::RegisterTemplate(path, [name, pages](engine::Scene&, GameObject* parent) {
      GameObject* root = engine::Ui::CreateObject(parent, name);
      if (pages > 0) {
        auto* viewer = root->AddComponent<Epilogue>();
        for (int i = 0; i < pages; ++i)
          viewer->prolog_imgs_.push_back(&engine::Ui::CreateImage(root, "Page" + std::to_string(i))->gameObject());
      }
      return root;
    });
  }
  std::vector<std::string> registered_;
};

// With no usable picture the flow must not get stuck: it stays in the state for about a second,
// then goes through login back to loading. The third case has a picture but no viewer that could
// ever report its last page, so it must be treated like a missing one. The number in the template
// name is one above the type: type 1 looks for Epilogue_02.
TEST_F(EpilogueFlowTest, MissingPicturesFallBackToLoginAfterASecond) {
  struct Case {
    const char* name;
    Game_State start;
    int epilogue_type;
    const char* template_name;  // registered without a viewer, or nothing
  };
  const Case cases[] = {
      {"no epilogue type", Game_State::InGame_Epilogue_Cartoon, -1, nullptr},
      {"type 0 without its picture", Game_State::InGame_Epilogue_Cartoon, 0, nullptr},
      {"type 1 picture without a viewer", Game_State::InGame_Epilogue_Cartoon, 1, "Epilogue_02"},
      {"no second picture", Game_State::InGame_Epilogue_Upgrade, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.template_name) Register(c.template_name, 0);
    FlowTestScene s;
    s.StartGame();
    // Forgets the states of StartGame, so the list compared below begins with the epilogue.
    s.ingame->entered.clear();
    const std::size_t children = s.ingame->gameObject().ChildCount();

    // Set before the change of state, because entering the cartoon is when the type picks the
    // picture. Afterwards it must be back at -1.
    s.data->local_save_data_.epilogue_type_ = c.epilogue_type;
    s.ingame->ChangeState(c.start);
    s.engine->Frame();
    EXPECT_EQ(s.ingame->gameObject().ChildCount(), children) << "nothing is shown";
    s.Run(0.9);
    EXPECT_EQ(s.ingame->CurrentState(), c.start);
    s.Run(0.2);
    EXPECT_EQ(s.ingame->entered, (std::vector{c.start, Game_State::InGame_Login, Game_State::InGame_Loading}));
    EXPECT_EQ(s.data->local_save_data_.epilogue_type_, -1);
    // The next case must not find this case's template, so it goes now and not first in TearDown.
    UnregisterAll();
  }
}

TEST_F(EpilogueFlowTest, PicturesLeadToLoadingWithoutLogin) {
  Register("Epilogue_03", 2);
  // Registered without pages: the second picture needs no viewer, because it ends by time and not
  // by paging.
  Register("Epilogue_upgrade", 0);
  FlowTestScene s;
  s.StartGame();
  s.ingame->entered.clear();

  s.data->local_save_data_.epilogue_type_ = 2;
  s.ingame->ChangeState(Game_State::InGame_Epilogue_Cartoon);
  engine::Ref<GameObject> picture = s.ingame->epilogue_obj_;
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Name(), "Epilogue_03");
  EXPECT_EQ(picture->Parent(), &s.ingame->gameObject());
  // The picture must be the last child, behind the panels that were already there.
  EXPECT_EQ(picture->SiblingIndex(), static_cast<int>(s.ingame->gameObject().ChildCount()) - 1);
  EXPECT_FALSE(s.Shown(s.ingameUi));
  EXPECT_FALSE(s.Shown(&s.board->gameObject()));

  // The player pages through: the viewer calls back past its last page only.
  auto* viewer = picture->GetComponent<Epilogue>();
  // Waiting changes nothing here. The cartoon has no time limit and moves on when the viewer is
  // paged past its end.
  s.Run(3);
  viewer->OnNext();
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Epilogue_Cartoon);
  s.Run(3);
  viewer->OnNext();
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Epilogue_Upgrade);
  EXPECT_EQ(s.data->local_save_data_.epilogue_type_, -1);
  // The first picture is gone after this frame. Until then the old object may still exist beside
  // the new one.
  s.engine->Frame();
  EXPECT_FALSE(picture);
  engine::Ref<GameObject> second = s.ingame->epilogue_upgrade_obj_;
  ASSERT_TRUE(second);

  // The second picture stays for five seconds: still there after 4.9, gone on to loading 0.2
  // later. The list at the end shows that login is skipped on this path, unlike after a missing
  // picture.
  s.Run(4.9);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Epilogue_Upgrade);
  s.Run(0.2);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  s.engine->Frame();
  EXPECT_FALSE(second);
  ASSERT_TRUE(s.RunUntil(Game_State::InGame_Game, 10));
  EXPECT_EQ(s.ingame->entered, (std::vector{Game_State::InGame_Epilogue_Cartoon, Game_State::InGame_Epilogue_Upgrade,
                                            Game_State::InGame_Loading, Game_State::InGame_Game}));
}

// ---- board upgrade ----

TEST(UpgradeFlowTest, CartoonShowsTheNewGenerationForTwelveThenEightSeconds) {
  struct Case {
    int32_t board_key;  // generation = key in the shipped table
    const char* tip_key;
    int32_t picture;
  };
  // The lowest and highest upgrade. The number in the tip's key is one below the board key and the
  // picture index two below it: board 5 gives cartoon_change_04 and index 3, the last of the four
  // pictures in the scene.
  for (const Case& c : {Case{2, "cartoon_change_01", 0}, Case{5, "cartoon_change_04", 3}}) {
    SCOPED_TRACE(c.tip_key);
    FlowTestScene s;
    s.StartGame();
    // The new key must be in the record before the state changes, since entering the upgrade loads
    // the board from it.
    s.data->current_game_data_.board_key_ = c.board_key;
    s.ingame->ChangeState(Game_State::InGame_Board_Upgrade);
    const double began = s.engine->GameTime();

    EXPECT_TRUE(s.Shown(s.upgradePanel));
    EXPECT_TRUE(s.Shown(s.first));
    EXPECT_FALSE(s.Shown(s.second));
    EXPECT_EQ(s.tipText->GetText(), English(s, c.tip_key));
    EXPECT_EQ(s.generation->drawindex_, c.picture);
    // The index is set on entering, but the picture itself appears with the next frame.
    s.engine->Frame();
    EXPECT_TRUE(s.Shown(s.generation->images_[c.picture].Get()));
    EXPECT_FALSE(s.Shown(s.ingameUi));
    EXPECT_TRUE(s.Shown(&s.board->gameObject()));
    // One load from StartGame and one from the upgrade. The play count at the end is 2 for the
    // same reason.
    EXPECT_EQ(s.board->board_load_count_, 2);

    s.Run(11.9);
    EXPECT_TRUE(s.Shown(s.first));
    s.Run(0.2);
    EXPECT_FALSE(s.Shown(s.first));
    EXPECT_TRUE(s.Shown(s.second));
    EXPECT_EQ(s.board->init_static_board_info_->generation_, c.board_key);

    // Measured from the start of the upgrade and not added to the runs above, so that rounding to
    // whole frames does not pile up. This stops at 19.9 of the 20 seconds, and the 0.3 after it
    // crosses the end.
    s.Run(19.9 - (s.engine->GameTime() - began));
    EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Board_Upgrade);
    s.Run(0.3);
    EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Game);
    EXPECT_FALSE(s.Shown(s.upgradePanel));
    EXPECT_EQ(s.board->play_count_, 2);
    EXPECT_TRUE(s.board->last_play_upgrade_);
  }
}

// ---- music ----

TEST(FlowMusicTest, CartoonMusicPlaysWithTheStoryAndTheUpgradeOnly) {
  FlowTestScene s;  // a first start, sound on
  // A key counts as playing when it is above 0, has an entry with a source, and that source is
  // running. The first test keeps out the -1 that stands for no music.
  auto playing = [&](int key) {
    auto it = s.sound->audio_map.find(key);
    return key > 0 && it != s.sound->audio_map.end() && it->second && it->second->IsPlaying();
  };
  s.Run(1.1);
  EXPECT_TRUE(s.sound->IsPlayBGM());

  s.intro->ActiveProlog();
  // Read after the story has begun and kept in a local, because the intro object is destroyed
  // later while the key is still needed.
  const int story = s.intro->cartoon_bgm_;
  EXPECT_TRUE(playing(story));
  s.prolog->OnNext();
  s.prolog->OnNext();
  // The entry has to leave the map altogether; a source that is merely stopped would still be
  // counted.
  EXPECT_FALSE(s.sound->audio_map.count(story)) << "still playing after the story";

  ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  EXPECT_TRUE(s.sound->IsPlayBGM());
  ASSERT_TRUE(s.RunUntil(Game_State::InGame_Game, 10));
  EXPECT_FALSE(s.sound->IsPlayBGM()) << "the loading screen's music goes with it";

  s.data->current_game_data_.board_key_ = 2;
  s.ingame->ChangeState(Game_State::InGame_Board_Upgrade);
  const int upgrade = s.ingame->cartoon_bgm_;
  EXPECT_TRUE(playing(upgrade));
  // 25 seconds cover the 12 and 8 of the upgrade with some to spare.
  ASSERT_TRUE(s.RunUntil(Game_State::InGame_Game, 25));
  EXPECT_FALSE(s.sound->audio_map.count(upgrade));
  EXPECT_EQ(s.ingame->cartoon_bgm_, -1);
}

}  // namespace
