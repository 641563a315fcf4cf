/*
 * Plays pictures listed in its configuration as rewarded videos and interstitials. A load draws
 * its outcome from a seeded random sequence and answers through Later after load_seconds; Show
 * then puts a picture on an overlay both kinds share. Awake builds that overlay, so it has to run
 * before anything is shown. Update advances a video by frame time, gives the reward and closes for
 * a simulated viewer, with events reaching subscribers through Emit. showing_ and
 * interstitial_showing_ record who holds the overlay, and a video has precedence.
 */
#include "platform/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

namespace platform {

namespace {

struct FailureKind {
  const char* kind;
  const char* message;
};
constexpr FailureKind kFailures[] = {
    {"no_fill", "No fill"},
    {"network_error", "Network error"},
    {"internal_error", "Internal error"},
    {"invalid_request", "Invalid request"},
};

engine::SpritePtr Picture(const std::string& path) {
  auto image = engine::Resources::LoadImage("Textures/" + path);
  return image ? engine::Sprite::FromImage(image) : nullptr;
}

// Sizes in the 1080 × 1920 canvas: the ring and the close sit in the top
// right, inside the safe margin, and take a fingertip.
constexpr float kRing = 150;
constexpr float kMargin = 40;

}  // namespace

// An unknown kind comes back unchanged, so the configured failure may also be a message of its
// own.
std::string HouseAdFailureMessage(const std::string& kind) {
  for (const FailureKind& f : kFailures)
    if (kind == f.kind) return f.message;
  return kind;
}

bool IsHouseAdFailure(const std::string& kind) {
  return std::any_of(std::begin(kFailures), std::end(kFailures), [&](const FailureKind& f) { return kind == f.kind; });
}

// The one rewarded-video object of the network.
class HouseAds::Video : public RewardedVideoAd {
 public:
  explicit Video(HouseAds& owner) : owner_(owner) {}

  Subscription Subscribe(Events events) override {
    // Ids count up from 1 and are not reused, so an old one cannot remove a later subscriber.
    subscribers_[next_] = std::move(events);
    return next_++;
  }
  void Unsubscribe(Subscription subscription) override { subscribers_.erase(subscription); }
  int SubscriberCount() const override { return static_cast<int>(subscribers_.size()); }

  void LoadAd(const AdRequest& request) override {
    owner_.CountLoad(request, true);
    // 0 means no load is pending. Dropping the pending call silences the replaced load, so only
    // the latest one answers.
    if (load_call_) owner_.Drop(load_call_);
    loaded_ = false;
    load_call_ = owner_.Later(
        [this] {
          // Cleared before any handler runs: a handler may call LoadAd again, which must not try
          // to drop the call now running.
          load_call_ = 0;
          std::string picture;
          if (owner_.Fill(picture)) {
            loaded_ = true;
            Emit([](const Events& e) {
              if (e.loaded) e.loaded();
            });
          } else {
            const std::string message = HouseAdFailureMessage(owner_.config_.failure);
            Emit([&](const Events& e) {
              if (e.failed_to_load) e.failed_to_load(message);
            });
          }
        },
        owner_.config_.load_seconds);
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_ || owner_.showing_) return;
    // Showing uses the video up; another Show needs another LoadAd.
    loaded_ = false;
    owner_.Open();
  }

  // Each subscriber in turn; one may unsubscribe another while it runs.
  template <class F>
  void Emit(F call) {
    // Handlers may add or remove subscribers, which would upset a loop over the map itself. With
    // the ids listed first, one removed meanwhile is skipped and one added waits for the next
    // event.
    std::vector<Subscription> ids;
    for (const auto& [id, events] : subscribers_) ids.push_back(id);
    for (Subscription id : ids)
      if (auto it = subscribers_.find(id); it != subscribers_.end()) {
        // Called from a copy, because a handler that unsubscribes itself destroys the stored
        // functions while it is still running.
        Events copy = it->second;
        call(copy);
      }
  }

 private:
  HouseAds& owner_;
  std::map<Subscription, Events> subscribers_;
  Subscription next_ = 1;
  bool loaded_ = false;
  uint64_t load_call_ = 0;
};

namespace {

// An interstitial of the network: loads like a video; shown, it holds the
// screen with its picture for interstitial_seconds, then closes.
class HouseInterstitial : public InterstitialAd {
 public:
  HouseInterstitial(HouseAds& owner, std::string unit) : owner_(owner), life_(owner.Life()), unit_(std::move(unit)) {}
  ~HouseInterstitial() override {
    if (!life_->alive) return;
    // The pending call captures this object, so it must not outlive it.
    if (call_) owner_.Drop(call_);
    EndShowing();  // never a picture left on screen by an interstitial that is gone
  }

  void Subscribe(Events events) override { events_ = std::move(events); }
  void LoadAd(const AdRequest& request) override {
    if (!life_->alive) return;
    owner_.CountLoad(request, false);
    if (call_) owner_.Drop(call_);
    loaded_ = false;
    call_ = owner_.Later(
        [this] {
          call_ = 0;
          if (owner_.Fill(picture_)) {
            loaded_ = true;
            // Nothing here may touch a member after the handler has run, since the object may be
            // gone by then.
            Fire(events_.loaded);
          } else if (auto failed = events_.failed_to_load) {
            failed(HouseAdFailureMessage(owner_.Config().failure));
          }
        },
        owner_.Config().load_seconds);
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!life_->alive || !loaded_) return;
    loaded_ = false;
    if (call_) owner_.Drop(call_);
    // The player sees that something plays for as long as it does.
    const double seconds = owner_.Config().interstitial_seconds;
    // With a time of 0 no picture appears, but opening and closed are still reported.
    if (seconds > 0) {
      owner_.ShowInterstitial(picture_, seconds);
      showing_ = true;
    }
    call_ = owner_.Later(
        [this] {
          call_ = 0;
          EndShowing();
          Fire(events_.closed);
        },
        seconds);
    // Fired after the close is scheduled: if the handler destroys this interstitial, the
    // destructor finds call_ set and drops it.
    Fire(events_.opening);
  }

 private:
  void EndShowing() {
    if (!showing_) return;
    showing_ = false;
    owner_.EndInterstitial();
  }

  // A handler may destroy this interstitial (asking for a new one), so it runs from a copy.
  static void Fire(std::function<void()> handler) {
    if (handler) handler();
  }

  HouseAds& owner_;
  // Shared, so it can still be read when the service is gone. Test alive before using owner_, a
  // plain reference that would then dangle.
  std::shared_ptr<const engine::Liveness> life_;
  std::string unit_;
  Events events_;
  std::string picture_;
  bool loaded_ = false;
  bool showing_ = false;
  uint64_t call_ = 0;
};

}  // namespace

HouseAds::HouseAds() : video_(std::make_unique<Video>(*this)) {}

HouseAds::~HouseAds() { AdService::Uninstall(this); }

void HouseAds::Configure(HouseAdsConfig config) {
  config_ = std::move(config);
  // Restarts the sequence, so the same seed, settings and order of loads give the same outcomes
  // and pictures.
  random_.Seed(config_.seed);
}

void HouseAds::Awake() {
  AdService::Install(this);
  BuildOverlay();
}

// The destructor repeats this without effect, as Uninstall clears the pointer only while it still
// names this service.
void HouseAds::OnDestroy() { AdService::Uninstall(this); }

void HouseAds::Initialize(std::function<void(const std::string& status)> done) {
  if (done) Later([done] { done("house ads ready"); }, 0);
}

RewardedVideoAd& HouseAds::RewardedVideo() { return *video_; }

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string& unit) {
  return std::make_unique<HouseInterstitial>(*this, unit);
}

uint64_t HouseAds::Later(std::function<void()> call, double seconds) { return Invoke(std::move(call), seconds); }

void HouseAds::Drop(uint64_t call) { CancelInvoke(call); }

void HouseAds::CountLoad(const AdRequest& request, bool video) {
  ++(video ? video_loads_ : interstitial_loads_);
  (video ? last_video_ : last_interstitial_) = request;
}

// With a fill_rate of 0.25, a draw of 0.2 fills and one of 0.3 does not. picture is left as it was
// when nothing fills.
bool HouseAds::Fill(std::string& picture) {
  // Drawn even at a fill rate of 0 or 1, so the sequence does not depend on it.
  const bool filled = random_.Value() < config_.fill_rate || config_.fill_rate >= 1;
  if (!filled || config_.pictures.empty()) return false;
  // The index relies on Range leaving out its upper bound: for three pictures it has to give 0 to
  // 2.
  picture = config_.pictures[static_cast<std::size_t>(random_.Range(0, static_cast<int>(config_.pictures.size())))];
  picture_ = picture;
  return true;
}

void HouseAds::BuildOverlay() {
  using engine::Ui;
  engine::GameObject* canvas = &Ui::CreateCanvas(scene(), "HouseAdCanvas", 100, &gameObject())->gameObject();
  overlay_ = Ui::CreateObject(canvas, "HouseAd");
  Ui::RectOf(*overlay_).Stretch();
  // The dark backdrop takes every touch, so nothing behind the ad reacts.
  Ui::RectOf(*Ui::CreateImage(overlay_, "Backdrop", {0.02f, 0.03f, 0.05f, 1})).Stretch();
  picture_image_ = Ui::CreateImage(overlay_, "Picture", {1, 1, 1, 1});
  picture_image_->SetPreserveAspect(true);
  // Picture, badge, ring and seconds ignore touches, which leaves the close button and the
  // backdrop to take them.
  picture_image_->SetRaycastTarget(false);
  Ui::RectOf(*picture_image_).Stretch();

  engine::UiImage* badge = Ui::CreateImage(overlay_, "Badge", {1, 1, 1, 1}, Picture("UI/icon_ad"));
  badge->SetRaycastTarget(false);
  Ui::RectOf(*badge).Place({0, 1}, {kMargin + 60, -kMargin - 60}, {120, 120});

  engine::UiImage* ring = Ui::CreateImage(overlay_, "Countdown", {1, 1, 1, 1}, Picture("Ads/countdown_ring"));
  ring->SetRaycastTarget(false);
  countdown_ = &ring->gameObject();
  // The offset is the margin plus half the ring: -40 - 75 = -115 on both axes. The close button
  // gets the same place.
  Ui::RectOf(*ring).Place({1, 1}, {-kMargin - kRing / 2, -kMargin - kRing / 2}, {kRing, kRing});
  // A child of the ring, so hiding or moving countdown_ takes the number with it.
  seconds_text_ = Ui::CreateText(countdown_, "Seconds", "", 48, {1, 1, 1, 1});
  seconds_text_->SetRaycastTarget(false);
  Ui::RectOf(*seconds_text_).Stretch();

  close_ = Ui::CreateButton(overlay_, "Close", "", {1, 1, 1, 1});
  if (auto* image = close_->gameObject().GetComponent<engine::UiImage>()) image->SetSprite(Picture("UI/button_close"));
  Ui::RectOf(*close_).Place({1, 1}, {-kMargin - kRing / 2, -kMargin - kRing / 2}, {kRing, kRing});
  close_->OnClick().AddListener([this] { PressClose(); });
  close_->gameObject().SetActive(false);
  overlay_->SetActive(false);
}

void HouseAds::Open() {
  showing_ = true;
  rewarded_ = false;
  elapsed_ = 0;
  // No real count is -1, so the next ShowSeconds writes its text even if the number equals the
  // last one shown.
  shown_seconds_ = -1;
  picture_image_->SetSprite(Picture(picture_));
  overlay_->SetActive(true);
  close_->gameObject().SetActive(false);
  countdown_->SetActive(true);
  engine::Log::Info("house ad shows " + picture_);
  // Puts ring, close button and seconds in their starting state now, without waiting for the next
  // Update.
  Refresh();
}

void HouseAds::ShowInterstitial(const std::string& picture, double seconds) {
  // The interstitial still runs its time and reports closed; it only gets no picture.
  if (showing_) return;  // a rewarded video has the screen
  interstitial_showing_ = true;
  interstitial_left_ = seconds;
  shown_seconds_ = -1;
  picture_image_->SetSprite(Picture(picture));
  overlay_->SetActive(true);
  close_->gameObject().SetActive(false);
  countdown_->SetActive(true);
  // An earlier video may have left the ring moved aside for its close button.
  engine::Ui::RectOf(*countdown_).SetAnchoredPosition({-kMargin - kRing / 2, -kMargin - kRing / 2});
  engine::Log::Info("house interstitial shows " + picture);
  ShowSeconds(interstitial_left_);
}

void HouseAds::EndInterstitial() {
  if (!interstitial_showing_) return;
  interstitial_showing_ = false;
  // A video opened in the meantime keeps the overlay.
  if (!showing_) overlay_->SetActive(false);
}

void HouseAds::ShowSeconds(double left) {
  // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is over.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
  if (seconds != shown_seconds_) {
    shown_seconds_ = seconds;
    seconds_text_->SetText(std::to_string(seconds));
  }
}

void HouseAds::Close() {
  if (!showing_) return;
  // State and overlay are settled before closed is emitted, so a handler can show the next video
  // without this call hiding it again.
  showing_ = false;
  overlay_->SetActive(false);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", elapsed_);
  engine::Log::Info(std::string("house ad closed after ") + seconds + " s, " +
                    (rewarded_ ? "after its reward" : "before its reward"));
  video_->Emit([](const RewardedVideoAd::Events& e) {
    if (e.closed) e.closed();
  });
}

bool HouseAds::TakeBackKey() {
  // An interstitial has no close: the back key waits with it.
  if (interstitial_showing_) return true;
  if (!showing_) return false;
  // Pressed too early this closes nothing, but the key still counts as taken.
  PressClose();
  return true;
}

void HouseAds::PressClose() {
  if (CloseAllowed()) Close();
}

bool HouseAds::Showing() const { return showing_; }

double HouseAds::SecondsLeft() const { return showing_ ? std::max(0.0, config_.countdown_seconds - elapsed_) : 0; }

// Whichever comes first: with close_after_seconds 5 and countdown_seconds 30 closing is possible
// from 5 s on; with 40 and 30 it comes with the reward at 30 s.
bool HouseAds::CloseAllowed() const { return showing_ && (rewarded_ || elapsed_ >= config_.close_after_seconds); }

void HouseAds::Update() {
  if (interstitial_showing_) {
    // This only feeds the number on screen; the end comes from the call the interstitial scheduled
    // for itself.
    interstitial_left_ -= engine().DeltaTime();
    ShowSeconds(interstitial_left_);
  }
  if (!showing_) return;
  elapsed_ += engine().DeltaTime();
  if (!rewarded_ && elapsed_ >= config_.countdown_seconds) {
    // Set before the event goes out, so each showing rewards once and a close made by a handler is
    // logged as after the reward.
    rewarded_ = true;
    video_->Emit([](const RewardedVideoAd::Events& e) {
      if (e.rewarded) e.rewarded();
    });
    // A handler may have closed the video, and Refresh would then work on a hidden overlay.
    if (!showing_) return;
  }
  Refresh();
  // Watches leaves once the reward is given, Skips as soon as closing is allowed, which can be
  // before it. Otherwise the video stays until PressClose.
  if ((config_.viewer == HouseAdsConfig::Viewer::Watches && rewarded_) ||
      (config_.viewer == HouseAdsConfig::Viewer::Skips && CloseAllowed()))
    Close();
}

void HouseAds::Refresh() {
  const bool close = CloseAllowed();
  countdown_->SetActive(!rewarded_);
  close_->gameObject().SetActive(close);
  // The close takes the ring's place; the seconds still to go move beside it.
  const float shift = close ? kRing + 24 : 0;
  // With the close button showing, x goes from -115 to -115 - 174 = -289, which leaves 24 units
  // between two items 150 wide.
  engine::Ui::RectOf(*countdown_).SetAnchoredPosition({-kMargin - kRing / 2 - shift, -kMargin - kRing / 2});
  ShowSeconds(SecondsLeft());
}

}  // namespace platform
