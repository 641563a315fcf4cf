/*
 * Turns a list of recipes, each a path and a drawing function, into PNG files held in memory.
 * Building the list draws nothing; the drawing happens later, when worker threads take recipes one
 * by one and put each result at its recipe's position. Writing the files to disk is left to the
 * caller. The effect table stands apart from this: it names sprites by the same paths, but nothing
 * here compares the two, so a renamed picture has to be changed in both.
 */
#pragma once

// Every picture the art generator writes, by path under resources/Textures,
// and which sprites each pooled effect kind uses.

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tools/BoardArt.h"
#include "app/tools/BoardPicture.h"
#include "app/tools/Canvas.h"
#include "app/tools/EffectArt.h"
#include "app/tools/GeneratedFile.h"
#include "app/tools/HudArt.h"
#include "app/tools/IconArt.h"
#include "app/tools/ModuleArt.h"
#include "app/tools/PngWriter.h"
#include "app/tools/PromoArt.h"
#include "app/tools/StoryArt.h"
#include "app/tools/UiArt.h"

namespace tools {

// A recipe is run after the list is complete and possibly on another thread, so `draw` must own
// what it needs and change no shared state.
struct ArtRecipe {
  std::string path;  // relative to resources/Textures, without ".png"
  std::function<Canvas()> draw;
};

// The lambdas copy their loop variables: a reference to `g` or `tier` would be dead by the time
// the picture is drawn. Paths are not checked for duplicates; two recipes with one path would
// yield two files of the same name.
inline std::vector<ArtRecipe> ArtRecipes() {
  std::vector<ArtRecipe> list;
  for (int g = 1; g <= 5; ++g) {
    const std::string base = Numbered("Board/Board_G_", g);
    list.push_back({base, [g] { return DrawBoard(g); }});
    list.push_back({base + "_line", [g] { return DrawBoardLine(g); }});
    list.push_back({base + "_booster", [g] { return DrawBoardBooster(g); }});
  }
  // Pictures named by table rows (modules, batteries, boards) share one folder.
  for (const ModuleKind& kind : ModuleKinds())
    for (int g = kind.firstGeneration; g <= 5; ++g)
      for (int tier = 1; tier <= kModuleTiers; ++tier)
        list.push_back({"Modules/" + kind.type + Numbered("_", g) + Numbered("_", tier),
                        [type = kind.type, g, tier] { return DrawModule(type, g, tier); }});
  // Batteries and board thumbnails share the folder with the modules, so no module type may be
  // called "battery" or "board", or their names could meet.
  for (int g = 1; g <= 5; ++g)
    for (int tier = 1; tier <= kBatteryTiers; ++tier)
      list.push_back(
          {Numbered("Modules/battery_", g) + Numbered("_", tier), [g, tier] { return DrawBattery(g, tier); }});
  for (int g = 1; g <= 5; ++g) list.push_back({Numbered("Modules/board_", g), [g] { return DrawBoardThumbnail(g); }});

  // A drawing function without parameters is stored as it is; one that takes a colour, number or
  // flag is wrapped in a lambda that fixes the argument.
  list.push_back({"Effects/coin", DrawCoin});
  for (int g = 1; g <= 5; ++g) list.push_back({Numbered("Effects/levelup_", g), [g] { return DrawLevelup(g); }});
  list.push_back({"Effects/charge_ring", DrawChargeRing});
  list.push_back({"Effects/boost", DrawBoost});
  list.push_back({"Effects/water_drop", DrawWaterDrop});
  list.push_back({"Effects/water_puddle", DrawWaterPuddle});
  list.push_back({"Effects/smoke_puff", DrawSmokePuff});
  list.push_back({"Effects/rust", DrawRust});
  list.push_back({"Effects/spark", DrawSpark});
  list.push_back({"Effects/spinner", DrawSpinner});
  list.push_back({"Effects/broken_glass", DrawBrokenGlass});
  list.push_back({"Effects/module_info", DrawModuleInfoPlate});
  // One drawing gives both glows, so a change to its shape reaches the two effect kinds that use
  // them.
  list.push_back({"Effects/signal_glow", [] { return DrawSignalGlow(false); }});
  list.push_back({"Effects/signal_glow_light", [] { return DrawSignalGlow(true); }});

  // The buttons differ in colour alone, so they can be exchanged in a layout without new
  // measurements. Scene code asks for them by these paths, for example "UI/button_gray" in the
  // tutorial.
  list.push_back({"UI/button_green", [] { return DrawButton(Hex(0x4CC75E)); }});
  list.push_back({"UI/button_orange", [] { return DrawButton(Hex(0xF59A2A)); }});
  list.push_back({"UI/button_blue", [] { return DrawButton(Hex(0x3D8FE8)); }});
  list.push_back({"UI/button_gray", [] { return DrawButton(Hex(0x9AA3AD)); }});
  list.push_back({"UI/button_close", DrawCloseButton});
  list.push_back({"UI/panel", DrawPanel});
  // The frames share one drawing and differ in their band. The tutorial card loads
  // "UI/popup_frame" with the numbers 40, 54, 40 and 130 and shows it sliced, so a change to the
  // frame's proportions has to be matched there.
  list.push_back({"UI/popup_frame", [] { return DrawPopupFrame(kBlueBand); }});
  list.push_back({"UI/popup_frame_red", [] { return DrawPopupFrame(kRedBand); }});
  list.push_back({"UI/popup_frame_gold", [] { return DrawPopupFrame(kGoldBand); }});
  list.push_back({"UI/popup_frame_green", [] { return DrawPopupFrame(kGreenBand); }});
  list.push_back({"UI/icon_ad", DrawAdIcon});
  list.push_back({"UI/help_card", DrawHelpCard});
  // Help kinds and battery levels count from 0 to 4, unlike generations, which count from 1 to 5.
  for (int kind = 0; kind < 5; ++kind)
    list.push_back({Numbered("UI/help_icon_", kind), [kind] { return DrawHelpIcon(kind); }});
  list.push_back({"UI/list_row", DrawListRow});
  list.push_back({"UI/notice_plate", DrawNoticePlate});
  list.push_back({"UI/level_star", DrawLevelStar});
  for (int g = 1; g <= 5; ++g) list.push_back({Numbered("UI/generation_", g), [g] { return DrawGenerationBadge(g); }});
  for (int level = 0; level < 5; ++level)
    list.push_back({Numbered("UI/battery_level_", level), [level] { return DrawBatteryLevel(level); }});
  list.push_back({"UI/loading_panel", DrawLoadingPanel});
  list.push_back({"UI/title", DrawTitle});
  list.push_back({"UI/icon_gem", DrawGemIcon});
  list.push_back({"UI/icon_tp", DrawTpIcon});
  list.push_back({"UI/hud_plate", DrawHudPlate});
  list.push_back({"UI/icon_levelup", DrawLevelupIcon});
  list.push_back({"UI/icon_upgrade", DrawUpgradeIcon});
  list.push_back({"UI/icon_buy", DrawBuyIcon});
  list.push_back({"UI/icon_warning", DrawWarningIcon});
  list.push_back({"UI/icon_repair", DrawRepairIcon});
  list.push_back({"UI/icon_develop", DrawDevelopIcon});
  list.push_back({"UI/icon_develop_done", DrawDevelopDoneIcon});
  list.push_back({"UI/icon_info", DrawInfoIcon});
  list.push_back({"UI/hud_bar", DrawHudBar});
  list.push_back({"UI/level_disc", DrawLevelDisc});
  list.push_back({"UI/ring_bead", DrawRingBead});
  list.push_back({"UI/icon_plus", DrawPlusIcon});
  list.push_back({"UI/icon_menu", DrawMenuIcon});
  // The flag picks between the usual icon and its "off" twin, kept as separate pictures.
  list.push_back({"UI/icon_board", [] { return DrawBoardIcon(true); }});
  list.push_back({"UI/icon_board_off", [] { return DrawBoardIcon(false); }});
  list.push_back({"UI/icon_alarm", DrawAlarmIcon});
  list.push_back({"UI/banner_event", [] { return DrawBannerPlate(Hex(0xE0803A)); }});
  list.push_back({"UI/banner_boost", [] { return DrawBannerPlate(Hex(0x3D6FE0)); }});
  list.push_back({"UI/icon_happy_hour", DrawHappyHourIcon});
  list.push_back({"UI/icon_boosters", DrawBoostersIcon});
  list.push_back({"UI/check_box", DrawCheckBox});
  list.push_back({"UI/check_mark", DrawCheckMark});

  // Each story picture has a function of its own, so one can be redrawn without touching the
  // others.
  list.push_back({"Story/prolog_1", DrawProlog1});
  list.push_back({"Story/prolog_2", DrawProlog2});
  list.push_back({"Story/prolog_3", DrawProlog3});
  list.push_back({"Story/epilogue_1", DrawEpilogue1});
  list.push_back({"Story/epilogue_2", DrawEpilogue2});
  list.push_back({"Story/epilogue_3", DrawEpilogue3});
  list.push_back({"Story/epilogue_upgrade", DrawEpilogueUpgrade});
  list.push_back({"Story/upgrade_first", DrawUpgradeFirst});
  list.push_back({"Story/upgrade_second", DrawUpgradeSecond});

  list.push_back({"Ads/house_ad_1", DrawHouseAd1});
  list.push_back({"Ads/house_ad_2", DrawHouseAd2});
  list.push_back({"Ads/house_ad_3", DrawHouseAd3});
  list.push_back({"Ads/countdown_ring", DrawCountdownRing});
  return list;
}

// The pooled effect kinds in their enum order (0 to 15), each with its
// template path and the sprites its template is built from.
struct EffectSprites {
  // The kind's name is only a label here; its number is its position in the table below.
  std::string kind;
  std::string templatePath;
  // Each path must match a recipe's path exactly, as neither list is derived from the other.
  std::vector<std::string> sprites;  // paths under resources/Textures, without ".png"
};

// Position is meaning: "Object_MoveText" is 0, "Object_Effect_Water" is 6 and
// "Object_Effect_Signal_Light" is 15. A row put in the middle would shift the number of each one
// after it. Kinds may share a sprite, as the three charge effects do with "Effects/charge_ring".
// The table is built on the first call and shared by reference from then on.
inline const std::vector<EffectSprites>& EffectKinds() {
  static const std::vector<EffectSprites> kinds = {
      {"Object_MoveText", "Prefabs/Fx/Reward_Fx", {"Effects/coin"}},
      {"Object_Levelup",
       "Prefabs/Fx/Levelup_Fx",
       {"Effects/levelup_1", "Effects/levelup_2", "Effects/levelup_3", "Effects/levelup_4", "Effects/levelup_5"}},
      {"Object_Effect_Charge_L", "Effects/boost_charge_00_L", {"Effects/charge_ring"}},
      {"Object_Effect_Charge_S", "Effects/boost_charge_00_S", {"Effects/charge_ring"}},
      {"Object_Effect_Boost", "Effects/boost_battery", {"Effects/boost"}},
      {"Object_Effect_Boost_Small", "Effects/boost_battery_Small", {"Effects/boost"}},
      {"Object_Effect_Water", "Effects/water_00", {"Effects/water_drop", "Effects/water_puddle"}},
      {"Object_Effect_Smoke", "Effects/smoke", {"Effects/smoke_puff"}},
      {"Object_Effect_Rust", "Effects/rust_00", {"Effects/rust"}},
      {"Object_Effect_Signal", "Prefabs/Fx/Electric_Fx_Make", {"Effects/signal_glow"}},
      {"Object_Effect_Sparks", "Effects/sparks_00", {"Effects/spark"}},
      {"Object_Effect_Loading", "Effects/Loading_Plane", {"Effects/spinner"}},
      {"Object_Effect_Broken", "Effects/broken_00", {"Effects/broken_glass"}},
      {"Object_Effect_Charge", "Effects/battery_charge", {"Effects/charge_ring"}},
      {"Object_Simple_Module_Info", "Prefabs/Fx/SimpleModuleInfo", {"Effects/module_info"}},
      {"Object_Effect_Signal_Light", "Effects/elec_ball_effect_light", {"Effects/signal_glow_light"}},
  };
  return kinds;
}

// Works only on its own canvas, which is what lets several calls run at once. The extension is
// added here, so recipe paths go without it.
inline GeneratedFile RenderArt(const ArtRecipe& recipe) {
  Canvas canvas = recipe.draw();
  return {recipe.path + ".png", EncodePng(canvas.Width(), canvas.Height(), canvas.Pixels())};
}

// Pictures are independent, so they are drawn on several threads; each one's
// bytes depend only on its recipe, and the list keeps the recipe order.
inline std::vector<GeneratedFile> GenerateArt() {
  // The threads read this list through a reference and never change it, so it needs no lock.
  const std::vector<ArtRecipe> recipes = ArtRecipes();
  // Sized in full before a thread starts: the vector never grows while it is written, and each
  // thread fills different elements, so no lock is needed here either.
  std::vector<GeneratedFile> files(recipes.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // `fetch_add` hands each index to exactly one thread, and a thread that finishes a small
    // picture simply takes the next. Each thread stops at its first index past the end, so with
    // 100 recipes and 8 threads the counter ends at 108.
    for (std::size_t i; (i = next.fetch_add(1)) < recipes.size();) files[i] = RenderArt(recipes[i]);
  };
  // `hardware_concurrency` may answer 0 when the number is unknown; the outer `max` turns that
  // into 1. A machine with 4 gives 4, one with 16 is held to 8.
  const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread draws as well: a count of 8 starts 7 threads, a count
  // of 1 starts none.
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(work);
  work();
  // The workers use `recipes`, `files` and `next` by reference, so all must have ended before
  // these go out of scope; the joins also make their finished files visible to the caller.
  for (std::thread& t : threads) t.join();
  return files;
}

}  // namespace tools
