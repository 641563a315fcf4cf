#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "flow/SceneSingleton.h"
#include "services/AD_InterstitialInterface.h"
#include "services/AD_Interstitial_Type.h"
#include "services/AD_VideoInterface.h"
#include "services/AD_Video_Type.h"

// Gateway to the advertising service. No advertisement network is connected
// yet, so every advertisement is simulated: asked for a rewarded video or an
// interstitial, it "plays" for kPlaySeconds of game time and then tells its
// receiver how it ended, as the setting ad_simulation says (watched, skipped
// or failed). Without network it fails at once.
class AdvertManager : public SceneSingleton<AdvertManager> {
 public:
  enum class Simulation { watched, skipped, failed };
  static constexpr double kPlaySeconds = 3;
  // An interstitial that has not answered within this long no longer blocks the next.
  static constexpr double kWatchingSeconds = 10;

  // Starts the service; the game does not wait for its answer.
  void InitializeAds() {}
  // (Re)builds the video and interstitial slots; called whenever loading begins.
  void LoadAd() { ++load_ad_count_; }

  // Plays a rewarded video for target, which then hears complete (watched),
  // close (skipped) or load_fail (failed). Without network it hears load_fail
  // at once and the answer is false. A new request replaces a receiver still
  // waiting, which then never hears a result.
  bool ShowADVideo(AD_VideoInterface* target);
  // Gives the receiver still waiting (if any) the result close; type is not used.
  bool CloseADVideo(AD_Video_Type type);
  // Plays an interstitial for target, which then hears true (watched, or
  // skipped: an interstitial closed early still counts as shown) or false
  // (failed). Without network it hears false at once and the answer is false;
  // while another interstitial plays the answer is false and target hears nothing.
  bool ShowInterstitial(AD_Interstitial_Type type, AD_InterstitialInterface* target);
  // An interstitial has started, has not answered yet and is not older than kWatchingSeconds.
  bool IsAdWatching() const;
  // A rewarded video or an interstitial is waiting to answer.
  bool IsPlaying() const { return video_call_ != 0 || interstitial_call_ != 0; }

  // Ends the rewarded video being watched now, with `type`.
  void FinishADVideo(RewardedVideoCloseType type);
  // With this set a rewarded video does not end by itself: it waits for
  // FinishADVideo or CloseADVideo (tests that look at a pending video).
  bool hold_video_results_ = false;

  // The outcome every advertisement plays to; read from the settings when the manager wakes.
  Simulation simulation_ = Simulation::watched;
  // "watched", "skipped" or "failed"; false (and nothing changed) for any other text.
  bool SetSimulation(const std::string& name);
  static const char* SimulationName(Simulation simulation);

  // How often LoadAd, ShowADVideo and ShowInterstitial ran (tests read them).
  int load_ad_count_ = 0;
  int show_video_count_ = 0;
  int show_interstitial_count_ = 0;

 protected:
  void Awake() override;

 private:
  void SendReceiver(RewardedVideoCloseType type);
  void SendInterstitialResult(bool result);

  AD_VideoInterface* receiver_ = nullptr;
  // The receivers' liveness when they are scene components: a destroyed one hears nothing.
  std::shared_ptr<const engine::Liveness> receiver_life_;
  AD_InterstitialInterface* interstitial_receiver_ = nullptr;
  std::shared_ptr<const engine::Liveness> interstitial_life_;
  bool watching_ = false;
  double requesting_time_ = 0;
  uint64_t video_call_ = 0;
  uint64_t interstitial_call_ = 0;
};
