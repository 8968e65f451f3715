/*
 * Computes each channel's spectrum with FFTW. The constructor builds the window and one
 * real-to-complex plan over buffers it allocates. AnalyseChannel windows one channel into the
 * shared input, runs the plan and scales each bin to a byte, so the two channels are done one
 * after the other.
 */
#include "mediacompanion/frequencyanalysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

TSpectrumAnalysis::TSpectrumAnalysis() : fWindow(WindowFrames) {
  // A Hann window keeps a tone's energy in its own bin and its neighbours.
  for (int i = 0; i < WindowFrames; ++i) {
    fWindow[size_t(i)] =
        float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / double(WindowFrames)));
    fWindowSum += fWindow[size_t(i)];
  }
  fInput = fftwf_alloc_real(WindowFrames);
  // A real transform of WindowFrames samples gives WindowFrames / 2 + 1 = Bins + 1 values; the
  // last one, at half the sample rate, is never read.
  auto* output = fftwf_alloc_complex(Bins + 1);
  fOutput = output;
  fPlan = fftwf_plan_dft_r2c_1d(WindowFrames, fInput, output, FFTW_ESTIMATE);
}

TSpectrumAnalysis::~TSpectrumAnalysis() {
  fftwf_destroy_plan(static_cast<fftwf_plan>(fPlan));
  fftwf_free(fInput);
  fftwf_free(fOutput);
}

void TSpectrumAnalysis::Analyse(const float* AFrames, uint8_t* ALeft, uint8_t* ARight) {
  AnalyseChannel(AFrames, 0, ALeft);
  AnalyseChannel(AFrames, 1, ARight);
}

void TSpectrumAnalysis::AnalyseChannel(const float* AFrames, int AChannel, uint8_t* ABins) {
  for (int i = 0; i < WindowFrames; ++i) fInput[i] = AFrames[2 * i + AChannel] * fWindow[size_t(i)];
  fftwf_execute(static_cast<fftwf_plan>(fPlan));
  const auto* output = static_cast<const fftwf_complex*>(fOutput);
  for (int k = 0; k < Bins; ++k) {
    // A full-scale sine in bin k has the magnitude fWindowSum / 2.
    const double amplitude = 2.0 * std::hypot(output[k][0], output[k][1]) / fWindowSum;
    // Example: amplitude 0.25 gives sqrt(0.25) = 0.5, times 255 = 127.5, rounded to 128; anything
    // above full scale is held at 255.
    ABins[k] = uint8_t(std::clamp(std::lround(255.0 * std::sqrt(amplitude)), 0L, 255L));
  }
}
