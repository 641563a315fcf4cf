#pragma once

// A receiver of interstitial results: true when one was shown and closed,
// false when none could be shown. It hears each show's result once.
class AD_InterstitialInterface {
 public:
  virtual ~AD_InterstitialInterface() = default;
  virtual void AD_InterstitialResult(bool result) = 0;
};
