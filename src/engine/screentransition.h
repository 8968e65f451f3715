#pragma once

#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

class TDisplayBuffer;

enum TTransitionKind {
  tkNone = 0,
  tkOverlay = 1,
  tkFalling = 2,
  tkNoise = 3,
  tkInsideOut = 4,
  tkHorizontalFlip = 5,
};

// The kind a script names ("Overlay", "Falling", "Noise", "InsideOut",
// "HorizontalFlip", exact); tkNone for any other text.
TTransitionKind TransitionKindFromName(QStringView AName);

// A running screen transition. Text transitions splice the rows of the screen
// being left (OldRows) and of the screen being entered (NewRows), both composed
// once when the transition starts; the horizontal flip turns the pixel frame.
class TScreenTransition {
 public:
  // Draws a cell index below ARange for "Noise"; the process-wide generator by default.
  using TRandom = std::function<uint32_t(uint32_t ARange)>;

  // Sets progress, target, speed and the length for a display of cols x rows.
  void Start(TTransitionKind AKind, int ATarget, int ASpeed, int ACols, int ARows);
  void Stop() { TransitionKind = tkNone; }
  bool Running() const { return TransitionKind != tkNone; }
  // trunc(progress) has reached the end.
  bool Finished() const;

  // One frame of a text transition (kinds 1 to 4): pads both row lists to the
  // display, returns the rows to show and advances the progress.
  QStringList TextStep(int ACols, int ARows);

  // One frame of the flip: turns AFrame (W x H) by the current angle into
  // AMorph, copies the result back and advances the progress. The angle is
  // returned before the step, for the caller's mid-way screen switch.
  static int FlipAngle(float AProgress);
  void FlipStep(TDisplayBuffer& AFrame, TDisplayBuffer& AMorph);

  TTransitionKind TransitionKind = tkNone;
  float TransitionProgress = 0;
  int TransitionEnd = 0;
  int TransitionSpeed = 1;
  int TransitionTarget = 0;
  QStringList OldRows, NewRows;
  QStringList OldGfxRows, NewGfxRows;
  TRandom Random;

 private:
  void PadRows(int ACols, int ARows);
  QStringList NoiseStep(int ACols, int ARows);
  QStringList InsideOutStep(int ACols, int ARows, int AProgress) const;
  std::vector<bool> fRevealed;  // "Noise": cells already shown, row-major
};
