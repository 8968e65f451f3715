// The spectrum of generated sound: a tone lights its bin, silence none.
#include "mediacompanion/frequencyanalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A window of stereo frames: a sine of AAmplitude in bin ALeftBin on the left
// and in bin ARightBin on the right (0: silence).
std::vector<float> Tones(double ALeftBin, double ARightBin, double AAmplitude) {
  std::vector<float> frames(size_t(TSpectrumAnalysis::WindowFrames) * 2);
  for (int i = 0; i < TSpectrumAnalysis::WindowFrames; ++i) {
    const double t = 2 * std::numbers::pi * i / TSpectrumAnalysis::WindowFrames;
    frames[size_t(2 * i)] = ALeftBin > 0 ? float(AAmplitude * std::sin(ALeftBin * t)) : 0.0f;
    frames[size_t(2 * i + 1)] = ARightBin > 0 ? float(AAmplitude * std::sin(ARightBin * t)) : 0.0f;
  }
  return frames;
}

int Loudest(const uint8_t* ABins) {
  return int(std::max_element(ABins, ABins + TSpectrumAnalysis::Bins) - ABins);
}

TEST(SpectrumAnalysis, ToneLightsItsBinAndSilenceGivesZeros) {
  TSpectrumAnalysis analysis;
  uint8_t left[TSpectrumAnalysis::Bins];
  uint8_t right[TSpectrumAnalysis::Bins];
  // At 44100 Hz a bin is 38.28 Hz wide: 1 kHz is bin 26, 5 kHz bin 131.
  for (const auto& [hertz, bin] : {std::pair{1000.0, 26}, {5000.0, 131}, {440.0, 11}}) {
    SCOPED_TRACE(hertz);
    const double position = hertz * TSpectrumAnalysis::WindowFrames / 44100.0;
    const std::vector<float> frames = Tones(position, 0, 1.0);
    analysis.Analyse(frames.data(), left, right);
    EXPECT_EQ(Loudest(left), bin);
    EXPECT_GT(left[bin], 150);
    EXPECT_EQ(*std::max_element(right, right + TSpectrumAnalysis::Bins), 0);
    // Far from the tone the window leaves little.
    EXPECT_LT(left[bin + 20], 20);
  }
  // A full-scale sine exactly on a bin gives 255 there; -20 dB about 81.
  std::vector<float> frames = Tones(0, 100, 1.0);
  analysis.Analyse(frames.data(), left, right);
  EXPECT_EQ(right[100], 255);
  frames = Tones(0, 100, 0.1);
  analysis.Analyse(frames.data(), left, right);
  EXPECT_NEAR(right[100], 81, 1);

  frames = Tones(0, 0, 0);
  analysis.Analyse(frames.data(), left, right);
  EXPECT_TRUE(std::all_of(left, left + TSpectrumAnalysis::Bins, [](uint8_t v) { return v == 0; }));
  EXPECT_TRUE(
      std::all_of(right, right + TSpectrumAnalysis::Bins, [](uint8_t v) { return v == 0; }));
}

}  // namespace
