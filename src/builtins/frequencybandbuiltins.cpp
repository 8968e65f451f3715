// The spectrum analyzer: the spectrum bytes the media player's companion
// publishes, turned into B bands shown as rows of level characters in a text
// block, or as bars, bars with falling peaks or a line graph in a graphic
// block. A band's shown level rises at once and falls by a fixed amount per
// call, so the level tables live on between calls (TMediaState).

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "builtins/builtinreading.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/mediastate.h"
#include "render/blockcontext.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "script/scriptengineelement.h"

namespace {

using pixmora::platform::TSpectrumData;
using pixmora::platform::TWinAmpData;
using pixmora::platform::WinAmpSpectrumBins;

// Band counts above this are used as this (the level tables hold one more).
constexpr int32_t MaxBands = 255;
// The most level characters a call takes.
constexpr int32_t MaxLevelCount = 8;
// Heights above this are used as this: the text form makes at least this many
// rows, and no display has more rows or pixels in a column.
constexpr int32_t MaxHeight = 1024;

struct TSpectrumArguments {
  QString Mode;
  QString Style;
  int32_t Bands = 16;
  int32_t Height = 1;
  int32_t Gain = 7;
  float BarFall = 1.0f;
  float PeakFall = 0.5f;
  int32_t LevelCount = 7;
  std::array<QString, MaxLevelCount + 1> Characters;  // 1-based
  int32_t BarWidth = 3;
  int32_t Gap = 1;
  int32_t Left = 0;
  int32_t Top = 0;
};

QString FirstCharacter(const QString& AText) {
  return AText.left(1);
}

// Reads the arguments in the order the block context gives them.
TSpectrumArguments ReadArguments(TPixmoraClass& AEngine, TBuiltinCall& ACall) {
  const TScriptInterpreter& interpreter = AEngine.Interpreter();
  const bool text = interpreter.TextContext;
  const bool graphic = interpreter.GfxContext;
  const TScriptNumberFormat& format = NumberFormat(AEngine);
  TSpectrumArguments a;
  bool integersRead = true;
  auto integer = [&](const QString& AText, int32_t& AValue) {
    if (!format.TryTextToInt(AText, AValue)) integersRead = false;
  };
  auto number = [&](const QString& AText, float& AValue, float ADefault) {
    double value = 0;
    AValue = format.TryTextToFloat(AText, value) ? float(value) : ADefault;
  };

  a.Mode = ACall.Next();
  if (graphic) a.Style = ACall.Next();
  integer(ACall.Next(), a.Bands);
  integer(ACall.Next(), a.Height);
  integer(ACall.Next(), a.Gain);
  number(ACall.Next(), a.BarFall, 1.0f);
  if (graphic) number(ACall.Next(), a.PeakFall, 0.3f);
  if (text) {
    bool separator = false;
    const QStringView countPiece = ACall.NextRaw(&separator);
    integer(ACall.Evaluate(countPiece, separator), a.LevelCount);
    const int32_t count = std::clamp(a.LevelCount, 1, MaxLevelCount);
    if (separator && !ACall.Remaining().trimmed().isEmpty()) {
      for (int32_t k = 1; k < count; ++k) a.Characters[k] = FirstCharacter(ACall.Next());
      // In a header block the graphic arguments still follow the characters.
      a.Characters[count] = FirstCharacter(graphic ? ACall.Next() : ACall.TakeRest());
    } else {
      a.Characters[count] = FirstCharacter(ACall.Evaluate(QStringView()));
    }
  }
  if (graphic) {
    integer(ACall.Next(), a.BarWidth);
    integer(ACall.Next(), a.Gap);
    integer(ACall.Next(), a.Left);
    integer(ACall.TakeRest(), a.Top);
  }

  if (integersRead) {
    for (int32_t k = 1; k <= MaxLevelCount; ++k)
      if (a.Characters[k].isEmpty())
        a.Characters[k] =
            QChar(char16_t(AEngine.OutputDevice().TranslateCustomCharPosition(k - 1)));
  } else {
    a.Bands = 16;
    a.Height = 1;
    a.Gain = 7;
    a.LevelCount = 7;
    a.BarWidth = 3;
    a.Gap = 1;
    a.Left = 0;
    a.Top = 0;
    for (int32_t k = 1; k <= 7; ++k) a.Characters[k] = QChar(char16_t(k - 1));
  }
  a.Height = std::clamp(a.Height, 1, MaxHeight);
  a.Bands = std::clamp(a.Bands, 0, MaxBands);
  a.LevelCount = std::clamp(a.LevelCount, 1, MaxLevelCount);
  return a;
}

int64_t RoundToEven(double AValue) {
  return int64_t(std::nearbyint(AValue));
}

// The FFT mode's B + 1 band sums: bins summed over both channels, scaled by
// the height and gain and tilted so the high bands weigh more.
std::vector<int64_t> FftBands(const uint8_t* ALeft, const uint8_t* ARight, int32_t ABands,
                              int32_t AHeight, int32_t AGain) {
  const int32_t count = ABands + 1;
  std::vector<int64_t> sum(size_t(count), 0);
  const double d = 2.0 / 3.0;
  const int64_t per = RoundToEven(288 * d / count);
  const int64_t div = RoundToEven(288 * d / count * 2);
  const int64_t last = RoundToEven(288 * d);
  int64_t j = 0;
  int32_t b = 0;
  bool closedAll = false;
  for (int64_t k = 0; k <= last; ++k) {
    ++j;
    if (j == per) {
      j = 0;
      sum[size_t(b)] /= div;
      if (++b > count - 1) {
        closedAll = true;
        break;
      }
    }
    sum[size_t(b)] += int64_t(ALeft[k]) + int64_t(ARight[k]);
  }
  // The band being collected when the bins ran out is divided like the others.
  if (!closedAll) sum[size_t(b)] /= div;

  const int64_t scale = 7 * int64_t(AHeight) + AGain;
  for (int64_t& s : sum) s = RoundToEven(double(s * scale) / 255.0);
  double angle = -std::numbers::pi / 2;
  for (int32_t i = count - 1; i >= 0; --i) {
    sum[size_t(i)] = RoundToEven((1.2 - std::cos(angle)) * double(sum[size_t(i)]));
    angle += (std::numbers::pi / 2) / count;
  }
  return sum;
}

// The level of every band of this call (the low 8 bits of what was computed).
std::vector<uint8_t> BandLevels(TPixmoraClass& AEngine, const TSpectrumArguments& a,
                                const uint8_t* ALeft, const uint8_t* ARight) {
  std::vector<int64_t> fft;
  const bool fftMode = a.Mode == u"FFT";
  if (fftMode) fft = FftBands(ALeft, ARight, a.Bands, a.Height, a.Gain);
  const bool graphic = AEngine.Interpreter().GfxContext;
  const int32_t limit = graphic ? a.Height : a.LevelCount * a.Height;
  const bool peaked = a.Style.startsWith(u"PeakedBars");
  std::vector<uint8_t> levels;
  levels.reserve(size_t(a.Bands));
  for (int32_t i = 1; i <= a.Bands; ++i) {
    const int32_t m = 288 / a.Bands;
    int32_t s = 0;
    for (int32_t k = 0; k <= m; ++k) s += ALeft[k * i + 20];
    s /= m;
    s = (s * a.Gain) / 255;
    if (fftMode) s = int32_t(std::max<int64_t>(s, fft[size_t(i - 1)]));
    s = std::min(s, limit);
    if (peaked && s >= 2) s -= 2;
    levels.push_back(uint8_t(s & 0xFF));
  }
  return levels;
}

void DrawGraphic(TPixmoraClass& AEngine, const TSpectrumArguments& a,
                 const std::vector<uint8_t>& ALevels) {
  TMediaState& media = MediaState();
  TScriptEngineTree& tree = AEngine.ScriptEngineTree();
  const TScriptColor* foreground = tree.Find<TScriptColor>(QStringLiteral("1"));
  const TScriptColor* background = tree.Find<TScriptColor>(QStringLiteral("0"));
  TDisplayBuffer& buffer = AEngine.DisplayBuffer();
  TGraphicsDrawing& graphics = AEngine.Graphics();
  const bool fast = AEngine.FrameState().FastPixelAccess;
  const QString foregroundName = QStringLiteral("1");
  const int32_t bottom = a.Height - 1 + a.Top;
  const int32_t right = a.Bands * a.BarWidth + a.Left + (a.Bands - 1) * a.Gap;
  auto barTop = [&](float ABar, bool APeaked) {
    const int32_t level = int32_t(RoundToEven(ABar) & 0xFF);
    return APeaked && ABar > 1.0f ? bottom - level + 2 : bottom - level;
  };
  const bool peaked = a.Style.startsWith(u"PeakedBars");
  if (peaked || a.Style.startsWith(u"Bars")) {
    const bool filled = a.Style == u"PeakedBarsFilled" || a.Style == u"BarsFilled";
    const TScriptColor* fill = filled ? foreground : background;
    for (int32_t i = 0; i < a.Bands; ++i) {
      const int32_t x1 = i * a.BarWidth + a.Left + i * a.Gap;
      const int32_t x2 = x1 + a.BarWidth - 1;
      buffer.DrawRectangle(x1, bottom, x2, barTop(media.SpectrumBarLevels[size_t(i)], peaked),
                           graphics.Pen.Width, foreground, fill, fast);
      AEngine.FrameState().GfxChanged = true;
      if (!peaked) continue;
      const int32_t peakY = bottom - int32_t(RoundToEven(media.SpectrumPeakLevels[size_t(i)]));
      graphics.VRAMSetPen(x1, peakY, &foregroundName, 1);
      graphics.VRAMLineTo(x2, peakY, 1, false);
    }
    AEngine.Refresh().AddRefreshArea(a.Left, a.Top, right, peaked ? a.Top + a.Height : bottom, true,
                                     0);
  } else if (a.Style == u"Graph" && a.Bands > 0) {
    graphics.VRAMSetPen(a.Left, bottom - ALevels[0], &foregroundName, 1);
    for (int32_t i = 0; i < a.Bands; ++i)
      graphics.VRAMLineTo(i * a.BarWidth + a.Left, bottom - ALevels[size_t(i)], 1, true);
  }
}

// The rows of level characters from the bottom up; the bar table is left as
// it was found.
QString TextRows(TPixmoraClass& AEngine, const TSpectrumArguments& a) {
  TMediaState& media = MediaState();
  QStringList& rows = media.SpectrumRows;
  const auto kept = media.SpectrumBarLevels;
  bool more = true;
  while (more) {
    more = false;
    QString row;
    for (int32_t i = 0; i < a.Bands; ++i) {
      float& bar = media.SpectrumBarLevels[size_t(i)];
      const int32_t t = int32_t(std::trunc(bar));
      if (t <= 0) {
        row += u' ';
      } else if (t > a.LevelCount) {
        row += a.Characters[size_t(a.LevelCount)];
        bar = float(t - a.LevelCount);
        if (bar >= 1.0f) more = true;
      } else {
        row += a.Characters[size_t(t)];
        bar = 0.0f;
      }
    }
    rows.append(row);
  }
  media.SpectrumBarLevels = kept;
  while (rows.size() < a.Height) rows.append(QString());
  rows.front().replace(u' ', a.Characters[1]);

  QString result;
  for (qsizetype r = rows.size() - 1; r >= 1; --r) result += rows[r] + QStringLiteral("\r\n");
  result += rows.front();
  TBlockContext& block = AEngine.Composition().Block;
  // The row count grows as far as a block's rows go, as new lines do.
  for (qsizetype r = 1; r < rows.size() && block.CurrentRow + 1 <= TBlockContext::MaxRows; ++r) {
    ++block.CurrentRow;
    AEngine.RowEffects().AdvanceRow();
  }
  return result;
}

// %Player.Spectrum(mode, [style,] bands, height, gain, bar fall, [peak fall,]
//                  [level count, characters…,] [bar width, gap, x, y])
QString EvaluateWinAmpSpectrumAnalyzer(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                       bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TMediaState& media = MediaState();
  if (!media.WAClient.Available()) return call.Finish();
  const TSpectrumData spectrum =
      media.WAClient.Read([](const TWinAmpData& d) { return d.Spectrum; });
  const uint8_t* left = spectrum.Left;
  const uint8_t* right = spectrum.Right;
  const TSpectrumArguments a = ReadArguments(AEngine, call);
  media.SpectrumRows.clear();
  if (AEngine.FrameCycle().ChangeInProgress()) return call.Finish();

  const std::vector<uint8_t> levels = BandLevels(AEngine, a, left, right);
  for (size_t i = 0; i < levels.size(); ++i) {
    media.SpectrumPeakLevels[i] = std::max(media.SpectrumPeakLevels[i], float(levels[i]));
    media.SpectrumBarLevels[i] = std::max(media.SpectrumBarLevels[i], float(levels[i]));
  }
  const bool text = AEngine.Interpreter().TextContext;
  QString result;
  if (text)
    result = TextRows(AEngine, a);
  else
    DrawGraphic(AEngine, a, levels);

  const float peakFall = text ? 0.5f : a.PeakFall;
  for (size_t i = 0; i < size_t(a.Bands); ++i) {
    float& peak = media.SpectrumPeakLevels[i];
    float& bar = media.SpectrumBarLevels[i];
    peak = peakFall <= peak ? peak - peakFall : 0.0f;
    bar = a.BarFall <= bar ? bar - a.BarFall : 0.0f;
  }
  return call.Finish(result);
}

}  // namespace

void RegisterSpectrumBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({{"EvaluateWinAmpSpectrumAnalyzer", &EvaluateWinAmpSpectrumAnalyzer}});
}
