// pixmoractl render FILE.sd: runs a screen of a collection on a virtual
// display, frame after frame, and shows what the display holds after each.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "shell/offlinerenderer.h"

namespace {

const char DefaultDisplay[] = "text:20x4,cell:5x8,chars:8";
// Each display pixel becomes a square of this many picture pixels.
constexpr int PictureZoom = 4;

struct TRenderOptions {
  QString File;
  QString Screen = QStringLiteral("0");
  int Frames = 1;
  QString Display = QString::fromLatin1(DefaultDisplay);
  QString Format = QStringLiteral("text");
  QString Out;
  QString ConfigPath;
};

// Characters below 32 (custom-character codes) are shown as their control pictures.
QString Printable(const QString& ARow) {
  QString row = ARow;
  for (QChar& c : row)
    if (c.unicode() < 32) c = QChar(char16_t(0x2400 + c.unicode()));
  return row;
}

bool ParseOptions(const QStringList& AArguments, TRenderOptions& AOptions, QString& AError) {
  for (int i = 0; i < AArguments.size(); ++i) {
    const QString& word = AArguments.at(i);
    auto value = [&](QString& ATarget) {
      if (i + 1 >= AArguments.size()) {
        AError = word + QStringLiteral(" needs a value");
        return false;
      }
      ATarget = AArguments.at(++i);
      return true;
    };
    QString frames;
    if (word == QLatin1String("--screen")) {
      if (!value(AOptions.Screen)) return false;
    } else if (word == QLatin1String("--frames")) {
      if (!value(frames)) return false;
      bool ok = false;
      AOptions.Frames = frames.toInt(&ok);
      if (!ok || AOptions.Frames < 1) {
        AError = QStringLiteral("--frames needs a number of at least 1");
        return false;
      }
    } else if (word == QLatin1String("--display")) {
      if (!value(AOptions.Display)) return false;
    } else if (word == QLatin1String("--format")) {
      if (!value(AOptions.Format)) return false;
      if (AOptions.Format != QLatin1String("text") && AOptions.Format != QLatin1String("json") &&
          AOptions.Format != QLatin1String("png")) {
        AError = QStringLiteral("--format is text, json or png");
        return false;
      }
    } else if (word == QLatin1String("--out")) {
      if (!value(AOptions.Out)) return false;
    } else if (word == QLatin1String("--configpath")) {
      if (!value(AOptions.ConfigPath)) return false;
    } else if (word.startsWith(QLatin1String("--")) || !AOptions.File.isEmpty()) {
      AError = QStringLiteral("unknown argument \"%1\"").arg(word);
      return false;
    } else {
      AOptions.File = word;
    }
  }
  if (AOptions.File.isEmpty()) AError = QStringLiteral("no collection file given");
  if (AOptions.Format == QLatin1String("png") && AOptions.Out.isEmpty())
    AError = QStringLiteral("--format png needs --out FILE");
  return AError.isEmpty();
}

QJsonObject FrameRecord(int AFrame, TVirtualController& AController) {
  QJsonArray rows;
  for (const QString& row : AController.Rows()) rows.append(row);
  QJsonArray rects;
  for (const TControllerInterfaceBitmap& bitmap : AController.BitmapsSent())
    rects.append(QJsonArray{int(bitmap.X1), int(bitmap.Y1), int(bitmap.X2), int(bitmap.Y2)});
  QJsonObject customChars;
  for (const auto& [position, bits] : AController.CustomCharsSent())
    customChars.insert(QString::number(position), bits);
  return QJsonObject{{"frame", AFrame},
                     {"rows", rows},
                     {"textSent", AController.TextSent()},
                     {"rects", rects},
                     {"customChars", customChars}};
}

bool WritePicture(TVirtualController& AController, const QString& AFilename, QString& AError) {
  const TVirtualDisplayGeometry& g = AController.Geometry();
  if (g.GraphicWidth == 0 || g.GraphicHeight == 0) {
    AError = QStringLiteral("the display has no pixels; give it a size with --display gfx:WxH");
    return false;
  }
  QImage picture(int(g.GraphicWidth), int(g.GraphicHeight), QImage::Format_RGB32);
  for (uint32_t y = 0; y < g.GraphicHeight; ++y)
    for (uint32_t x = 0; x < g.GraphicWidth; ++x) {
      const TControllerInterfaceBitmapPixel p =
          AController.Pixels()[size_t(y) * g.GraphicWidth + x];
      picture.setPixel(int(x), int(y), qRgb(p.Red, p.Green, p.Blue));
    }
  picture = picture.scaled(picture.size() * PictureZoom);
  if (!picture.save(AFilename, "PNG")) {
    AError = QStringLiteral("cannot write %1").arg(AFilename);
    return false;
  }
  return true;
}

int RunRender(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  TRenderOptions options;
  QString error;
  if (!ParseOptions(AArguments, options, error)) {
    err << "pixmoractl render: " << error << "\nusage: pixmoractl render FILE.sd [--screen N|TITLE]"
        << " [--frames N] [--display SPEC] [--format text|json|png] [--out FILE]"
        << " [--configpath DIR]" << Qt::endl;
    return CtlExitUsage;
  }
  TVirtualDisplayGeometry geometry;
  if (!TVirtualDisplayGeometry::Parse(options.Display, geometry, error)) {
    err << "pixmoractl render: " << error << Qt::endl;
    return CtlExitUsage;
  }
  TOfflineRenderer renderer(QCoreApplication::applicationDirPath(), geometry, options.ConfigPath);
  if (!renderer.LoadCollection(options.File, error)) {
    err << "pixmoractl render: " << error << Qt::endl;
    return CtlExitFailure;
  }
  const int screen = renderer.FindScreen(options.Screen);
  if (screen < 0) {
    err << "pixmoractl render: no screen \"" << options.Screen << "\" in " << options.File
        << Qt::endl;
    return CtlExitFailure;
  }
  renderer.EnterScreen(screen);
  for (int frame = 1; frame <= options.Frames; ++frame) {
    renderer.RunFrame();
    if (options.Format == QLatin1String("text")) {
      for (const QString& row : renderer.Controller().Rows()) out << Printable(row) << '\n';
      out << "-\n";
    } else if (options.Format == QLatin1String("json")) {
      out << QJsonDocument(FrameRecord(frame, renderer.Controller())).toJson(QJsonDocument::Compact)
          << '\n';
    }
  }
  out.flush();
  for (const QString& message : renderer.UserInterface().Messages())
    err << "pixmoractl render: " << message << Qt::endl;
  if (options.Format == QLatin1String("png") &&
      !WritePicture(renderer.Controller(), options.Out, error)) {
    err << "pixmoractl render: " << error << Qt::endl;
    return CtlExitFailure;
  }
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("render",
                   "FILE.sd [--screen N|TITLE] [--frames N] [--display SPEC] "
                   "[--format text|json|png] [--out FILE] [--configpath DIR]",
                   "run a screen on a virtual display and show each frame", &RunRender);
