#include "render/rowscrolling.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole part toward zero, kept in 64 bits so that far-off positions stay
// exact; a speed from a script may be huge, so the range is bounded first.
int64_t Trunc(double AValue) {
  constexpr double kLimit = 4e18;
  if (std::isnan(AValue)) return 0;
  return int64_t(std::trunc(std::clamp(AValue, -kLimit, kLimit)));
}

double Sign(double AValue) {
  return AValue > 0 ? 1.0 : (AValue < 0 ? -1.0 : 0.0);
}

// Text rows step only when strictly more than the delay has passed.
constexpr bool kTextStrict = true;
constexpr bool kListStrict = false;
constexpr bool kGraphicStrict = false;

QString SwingTextRow(const QString& ARow, TScrollSlot& ASlot, int64_t AWidth, uint32_t ATick) {
  const int64_t length = ARow.size();
  const bool backwards = ASlot.Speed < 0;
  const QString doubled = ARow + ARow;
  const QString shown = CopyText(doubled, Trunc(ASlot.Position) + (backwards ? length : 0), AWidth);
  if (!ASlot.StepDue(ATick, kTextStrict)) return shown;
  if (ASlot.Direction == 0) {
    ASlot.Position += ASlot.Speed;
    // The far end has reached the window's edge: turn back.
    if (AWidth >= length - std::fabs(ASlot.Position) + (backwards ? 0 : 1)) {
      ASlot.Direction = 1;
      ASlot.Position = Sign(ASlot.Speed) * double(length - AWidth - (backwards ? 1 : 0)) + 1;
      ASlot.Turn(ATick);
    }
  } else {
    ASlot.Position -= ASlot.Speed;
    if ((ASlot.Position <= 1 && !backwards) || (ASlot.Position >= 1 && backwards)) {
      ASlot.Direction = 0;
      ASlot.Position = 1;
      ASlot.Turn(ATick);
    }
  }
  return shown;
}

QString TickerTextRow(const QString& ARow, TScrollSlot& ASlot, int64_t AWidth, uint32_t ATick) {
  const int64_t length = ARow.size();
  const bool backwards = ASlot.Speed < 0;
  const QString source = backwards ? ARow + ARow : ARow;
  QString shown = CopyText(source, Trunc(ASlot.Position) + (backwards ? length : 0), AWidth);
  // Past the end the window shows the text again from its start.
  if (shown.size() < AWidth) shown += CopyText(source, 1, AWidth - shown.size());
  if (!ASlot.StepDue(ATick, kTextStrict)) return shown;
  const int64_t last = length - (backwards ? 1 : 0);
  ASlot.Position += ASlot.Speed;
  if (Trunc(std::fabs(ASlot.Position)) > last) {
    ASlot.Position = std::fabs(ASlot.Position) - double(length);
    ASlot.Turn(ATick);
  }
  // The end entering the window counts as a cycle too, so one pass counts two.
  if (Trunc(std::fabs(ASlot.Position)) > last - AWidth && ASlot.Cycles % 2 == 0) {
    ASlot.CountCycle();
  }
  return shown;
}

void SwingRowList(QStringList& ARows, TScrollSlot& AList, uint32_t ATick) {
  const int64_t count = ARows.size();
  const int64_t shown = AList.Width;
  double& p = AList.Position;
  const double s = AList.Speed;
  // Pull the window back inside the list (plus one row); jump most of the way
  // at once so that a far-off position costs no long loop.
  int64_t excess = Trunc(p + s) + shown - 1 - (count + 1);
  if (excess > 2) p -= double(excess - 2);
  while (Trunc(p + s) + shown - 1 > count + 1) p -= 1;
  if (Trunc(p + s) + shown - 1 > count && AList.Direction != 1) {
    AList.Direction = 1;
    p = Sign(s) * double(count - shown + 1);
    AList.Turn(ATick);
  } else if (p - s < 1 && AList.Direction != 0) {
    AList.Direction = 0;
    p = 1;
    AList.Turn(ATick);
  }
  const int64_t skipped = Trunc(p) - 1;
  if (skipped > 0) ARows.remove(0, qsizetype(std::min<int64_t>(skipped, ARows.size())));
  if (shown > 0 && ARows.size() > shown) ARows.resize(qsizetype(shown));
  if (AList.StepDue(ATick, kListStrict)) p += AList.Direction == 0 ? s : -s;
}

void TickerRowList(QStringList& ARows, TScrollSlot& AList, uint32_t ATick) {
  const int64_t count = ARows.size();
  const int64_t shown = AList.Width;
  if (count <= shown) return;
  // One row more than shown, wrapping from the last row to the first.
  QStringList window;
  int64_t row = Trunc(AList.Position);
  while (window.size() <= shown) {
    if (row > count) row = 1;
    window.append(row >= 1 && row <= count ? ARows[qsizetype(row - 1)] : QString());
    ++row;
  }
  if (AList.StepDue(ATick, kListStrict)) {
    AList.Position += AList.Speed;
    if (Trunc(AList.Position) > count) {
      AList.Position -= double(count);
      AList.Turn(ATick);
    }
    if (Trunc(AList.Position) > count - shown && AList.Cycles % 2 == 0) AList.CountCycle();
  }
  ARows = window;
}

}  // namespace

QString CopyText(const QString& AText, int64_t AIndex, int64_t ACount) {
  if (AIndex < 1) AIndex = 1;
  if (ACount < 1 || AIndex > AText.size()) return QString();
  return AText.mid(qsizetype(AIndex - 1), qsizetype(std::min<int64_t>(ACount, AText.size())));
}

QString ScrollTextRow(const QString& ARow, TScrollSlot& ASlot, int AColumns, uint32_t ATick) {
  const int64_t width = ASlot.Width < 0 ? AColumns : ASlot.Width;
  if (ARow.size() <= width) return ARow;
  if (ASlot.Style == u"Swing") return SwingTextRow(ARow, ASlot, width, ATick);
  if (ASlot.Style == u"Ticker") return TickerTextRow(ARow, ASlot, width, ATick);
  return ARow;
}

void ScrollRowList(QStringList& ARows, TScrollSlot& AList, uint32_t ATick) {
  if (!AList.Enabled) {
    AList.Position = 1.0;
    return;
  }
  if (AList.Style == u"Swing") {
    SwingRowList(ARows, AList, ATick);
  } else if (AList.Style == u"Ticker") {
    TickerRowList(ARows, AList, ATick);
  }
}

void StepGraphicScroll(TScrollSlot& ASlot, int ATotalWidth, int AClipWidth, uint32_t ATick) {
  if (!ASlot.StepDue(ATick, kGraphicStrict) || ATotalWidth <= AClipWidth) return;
  const double total = ATotalWidth;
  const double clip = AClipWidth;
  double& p = ASlot.Position;
  if (ASlot.Style == u"Swing") {
    if (ASlot.Direction == 0) {
      p += ASlot.Speed;
      if (clip >= total - std::fabs(p)) {
        ASlot.Direction = 1;
        p = Sign(ASlot.Speed) * (total - clip);
        ASlot.Turn(ATick);
      }
    } else {
      p -= ASlot.Speed;
      if ((p < 0 && ASlot.Speed >= 0) || (p > 0 && ASlot.Speed < 0)) {
        ASlot.Direction = 0;
        p = 0;
        ASlot.Turn(ATick);
      }
    }
  } else if (ASlot.Style == u"Ticker") {
    p += ASlot.Speed;
    if (std::fabs(p) >= total) {
      p = std::fabs(p) - total;
      ASlot.Turn(ATick);
    }
    if (std::fabs(p) >= total - clip && ASlot.Cycles % 2 == 0) ASlot.CountCycle();
  }
}
