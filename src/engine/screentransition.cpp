/*
 * Drives a screen transition one frame at a time. Start sets the end value for the kind from the
 * display size, and each TextStep or FlipStep builds one frame and advances TransitionProgress
 * until Finished holds. The text kinds splice the padded OldRows and NewRows by column, by row, by
 * random cell or outward from the centre; Noise writes the new characters into OldRows itself. The
 * flip projects each pixel of the frame through shared degree tables into the morph buffer and
 * copies the result back into the frame.
 */
#include "engine/screentransition.h"

#include <array>
#include <cmath>

#include "platform/randomgenerator.h"
#include "render/displaybuffer.h"

namespace {

// Perspective strength of the flip.
constexpr double FlipPerspective = 50;
// The flip turns through half a circle.
constexpr int FlipEndDegrees = 180;

// Sine and cosine of the whole degrees 0..359, computed once.
struct TDegreeTables {
  // The tables are indexed by whole degrees, so callers must bring an angle into 0..359 first;
  // long double carries through the flip's projection arithmetic.
  std::array<long double, 360> Sine{}, Cosine{};
  TDegreeTables() {
    for (int a = 0; a < 360; ++a) {
      const long double radians = a * 3.14159265358979323846264338327950288L / 180;
      Sine[a] = std::sin(radians);
      Cosine[a] = std::cos(radians);
    }
  }
};
const TDegreeTables& DegreeTables() {
  // A function-local static is built once, on first use, and C++ makes that initialisation
  // thread-safe.
  static const TDegreeTables tables;
  return tables;
}

}  // namespace

TTransitionKind TransitionKindFromName(QStringView AName) {
  if (AName == u"Overlay") return tkOverlay;
  if (AName == u"Falling") return tkFalling;
  if (AName == u"Noise") return tkNoise;
  if (AName == u"InsideOut") return tkInsideOut;
  if (AName == u"HorizontalFlip") return tkHorizontalFlip;
  return tkNone;
}

void TScreenTransition::Start(TTransitionKind AKind, int ATarget, int ASpeed, int ACols,
                              int ARows) {
  TransitionKind = AKind;
  TransitionProgress = 0;
  TransitionTarget = ATarget;
  // A speed below 1 is raised to 1, which keeps the text step of 1/speed finite and no larger than
  // 1.
  TransitionSpeed = ASpeed < 1 ? 1 : ASpeed;
  // For a 20x4 display the ends are 20 for Overlay, 4 for Falling, 80 for Noise, 10 for InsideOut
  // and 180 for the flip.
  switch (AKind) {
    case tkOverlay:
      TransitionEnd = ACols;
      break;
    case tkFalling:
      TransitionEnd = ARows;
      break;
    case tkNoise:
      TransitionEnd = ACols * ARows;
      break;
    case tkInsideOut:
      TransitionEnd = ACols / 2;
      break;
    case tkHorizontalFlip:
      TransitionEnd = FlipEndDegrees;
      break;
    default:
      TransitionEnd = 0;
      break;
  }
  // A negative product is clamped to zero cells. The mask is rebuilt on every Start, so no cell
  // stays revealed from an earlier run.
  fRevealed.assign(size_t(std::max(0, ACols * ARows)), false);
}

bool TScreenTransition::Finished() const {
  // trunc compares whole steps only. With speed 4 each text step adds 0.25, so an Overlay with end
  // 20 at progress 19.75 is not yet finished.
  return std::trunc(TransitionProgress) >= TransitionEnd;
}

void TScreenTransition::PadRows(int ACols, int ARows) {
  // Both lists are padded so the steps below can index every display row and column; longer rows
  // and extra rows are left as they are.
  for (QStringList* list : {&NewRows, &OldRows}) {
    while (list->size() < ARows) list->append(QString());
    for (QString& row : *list)
      if (row.size() < ACols) row = row.leftJustified(ACols, u' ');
  }
}

QStringList TScreenTransition::TextStep(int ACols, int ARows) {
  PadRows(ACols, ARows);
  const int p = int(std::trunc(TransitionProgress));
  QStringList result;
  switch (TransitionKind) {
    case tkOverlay:
      // Row k takes its first p+1 characters from the new screen. At progress 0 one column is new;
      // at progress 19 on a 20-column display all columns are.
      for (int k = 0; k < ARows; ++k) result.append(NewRows[k].left(p + 1) + OldRows[k].mid(p + 1));
      break;
    case tkFalling:
      // Rows 0..p come from the new screen, so at progress 1 the top two rows are new.
      for (int k = 0; k < ARows; ++k) result.append(k <= p ? NewRows[k] : OldRows[k]);
      break;
    case tkNoise:
      // Noise advances its own progress by one whole cell per frame, whatever the speed.
      return NoiseStep(ACols, ARows);
    case tkInsideOut:
      result = InsideOutStep(ACols, ARows, p);
      break;
    default:
      // Every other kind, the flip included, returns an empty list and leaves the progress
      // unchanged.
      return result;
  }
  // With speed 3 it takes three frames to move one column or row.
  TransitionProgress += 1.0f / float(TransitionSpeed);
  return result;
}

QStringList TScreenTransition::NoiseStep(int ACols, int ARows) {
  const int cells = ACols * ARows;
  // When the display size no longer matches the mask set at Start, nothing is drawn but the
  // progress still advances.
  if (cells > 0 && int(fRevealed.size()) == cells) {
    const auto draw = [this](uint32_t ARange) {
      return Random ? Random(ARange) : pixmora::platform::RandomBelow(ARange);
    };
    // Once every cell is shown there is nothing left to draw.
    bool hidden = false;
    for (bool revealed : fRevealed) hidden = hidden || !revealed;
    if (hidden) {
      int column, row;
      // Draws again until a hidden cell comes up. column is 1-based, so on 20 columns row 1,
      // column 3 is cell 1*20+3-1 = 22.
      do {
        column = 1 + int(draw(uint32_t(ACols)));
        row = int(draw(uint32_t(ARows)));
      } while (fRevealed[size_t(row * ACols + column - 1)]);
      fRevealed[size_t(row * ACols + column - 1)] = true;
      // The new character is written into OldRows, so revealed cells build up from frame to frame.
      OldRows[row][column - 1] = NewRows[row][column - 1];
    }
  }
  TransitionProgress += 1;
  return OldRows.mid(0, ARows);
}

QStringList TScreenTransition::InsideOutStep(int ACols, int ARows, int AProgress) const {
  QStringList result = OldRows.mid(0, ARows);
  // ratio shrinks as progress grows. With end 10 and progress 4 it is 11/5 = 2.2, so on 4 rows r =
  // trunc(2/2.2) = 0 and only row 2 is copied; at progress 10, r = 2 and rows 0 to 3 are copied.
  const double ratio = double(TransitionEnd + 1) / double(TransitionProgress + 1);
  const int r = int(std::trunc((ARows / 2.0) / ratio));
  for (int i = ARows / 2 - r; i <= ARows / 2 + r; ++i) {
    if (i < 0 || i >= ARows) continue;
    // Columns are 1-based text positions; the first and last ones that exist are 1 and cols - 1.
    for (int j = ACols / 2 - AProgress; j <= ACols / 2 + AProgress; ++j) {
      if (j < 1 || j > ACols - 1) continue;
      result[i][j - 1] = NewRows[i][j - 1];
    }
  }
  return result;
}

int TScreenTransition::FlipAngle(float AProgress) {
  // Rounds to the nearest degree; under the default rounding mode, ties go to the even value.
  return int(std::nearbyint(AProgress));
}

void TScreenTransition::FlipStep(TDisplayBuffer& AFrame, TDisplayBuffer& AMorph) {
  int a = FlipAngle(TransitionProgress);
  // For example, progress 120 becomes 300, which has the same cosine as 60 degrees and the
  // opposite sine.
  if (a > 90) a += 180;  // the second half shows the new screen turning in, unmirrored
  // Brings any angle, including a negative one, into 0..359 for the tables.
  a = ((a % 360) + 360) % 360;
  const int w = int(AFrame.Width()), h = int(AFrame.Height());
  AMorph.Clear(false);
  // AMorph is cleared before this check. With an empty frame or a size mismatch, AMorph stays
  // blank and AFrame is unchanged, while the progress still advances.
  if (w > 0 && h > 0 && AMorph.Width() == AFrame.Width() && AMorph.Height() == AFrame.Height()) {
    const TDegreeTables& tables = DegreeTables();
    const int cx = int(std::nearbyint(w / 2.0)), cy = int(std::nearbyint(h / 2.0));
    const int x0 = -int(std::nearbyint(w / 2.0)), y0 = 1 - int(std::nearbyint(h / 2.0));
    // x0 is about -w/2, so s is about -50/2 times the sine: 0 when flat and about -25 at 90
    // degrees. c then rescales the rows by (h - 2s)/h.
    const long double s = tables.Sine[a] * x0 * FlipPerspective / w;
    const long double c = (h - 2 * s) / h;
    std::vector<int> previousTy(size_t(w), 0);
    for (int y = 0; y < h; ++y) {
      const long double top = s + y0 + c * y;
      const long double slope = ((y0 + y) - top) / w * 2;
      for (int x = 0; x < w; ++x) {
        // Columns are narrowed by the cosine about the centre column cx; at 90 degrees every pixel
        // falls on cx.
        const int tx = int(std::nearbyint(double(tables.Cosine[a] * (x0 + x)))) + cx;
        const int ty = int(std::nearbyint(double(top + slope * x))) + cy;
        const TControllerInterfaceBitmapPixel* source = AFrame.GetRawPixel(x, y);
        // Each source pixel fills down from where the same column landed in the previous row to
        // where it lands now, so rows that the projection spreads apart leave no gaps. Targets
        // outside AMorph give null and are skipped.
        for (int t = y == 0 ? ty : previousTy[size_t(x)]; source && t <= ty; ++t)
          if (TControllerInterfaceBitmapPixel* target = AMorph.GetRawPixel(tx, t))
            *target = *source;
        previousTy[size_t(x)] = ty;
      }
    }
    AMorph.CopyTo(AFrame.Scan(), AFrame.Size());
  }
  // The flip advances by speed degrees per frame, unlike the text steps, which advance by 1/speed.
  TransitionProgress += float(TransitionSpeed);
}
