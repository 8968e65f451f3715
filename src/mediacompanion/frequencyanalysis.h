#pragma once

#include <cstdint>
#include <vector>

// Turns a window of sound into the spectrum bytes of the media block: 576 bins
// per channel from 0 Hz up to half the sample rate, each 0 to 255. A bin's
// byte is 255 times the square root of its amplitude relative to a full-scale
// sine (so -20 dB shows about 81 and -40 dB about 25); silence gives zeros.
class TSpectrumAnalysis {
 public:
  // Bins per channel; the window is twice as many frames.
  static constexpr int Bins = 576;
  static constexpr int WindowFrames = 2 * Bins;

  TSpectrumAnalysis();
  ~TSpectrumAnalysis();
  TSpectrumAnalysis(const TSpectrumAnalysis&) = delete;
  TSpectrumAnalysis& operator=(const TSpectrumAnalysis&) = delete;

  // AFrames holds WindowFrames interleaved stereo frames (left, right) of
  // samples from -1 to 1.
  void Analyse(const float* AFrames, uint8_t* ALeft, uint8_t* ARight);

 private:
  void AnalyseChannel(const float* AFrames, int AChannel, uint8_t* ABins);

  std::vector<float> fWindow;
  double fWindowSum = 0;
  float* fInput = nullptr;
  void* fOutput = nullptr;  // fftwf_complex[Bins + 1]
  void* fPlan = nullptr;    // fftwf_plan
};
