// Prints what every screen of the shipped collections shows, frame by frame,
// on a 20 x 4 text display and on a 240 x 128 graphic display, with the date,
// the time and the machine's figures fixed: the rows of each frame, the
// rectangles and custom characters sent, and a checksum of the pixels. Two
// builds that print the same lines show the same thing; scripts/compare-frames
// runs it before and after a change.
//
// usage: frame_outputs MACHINE_ROOT [FRAMES] [COLLECTION ...]
//   MACHINE_ROOT  a folder holding copies of proc/ and sys/ files, read in place
//                 of the machine's own
//   FRAMES        frames per screen (default 100, ten seconds at the default rate)
//   COLLECTION    collection files (default: the shipped ones whose screens
//                 repeat exactly; the plugin demonstration draws random numbers)
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

#include "config/configscripting.h"
#include "engine/systemservices.h"
#include "platform/localclock.h"
#include "platform/systemsource.h"
#include "shell/offlinerenderer.h"

namespace {

// A copy of a machine: files below the root, and fixed answers for what does
// not come from files (the space of a folder, the interface addresses).
class TFixedMachine : public pixmora::platform::TSystemSource {
 public:
  explicit TFixedMachine(const QString& ARoot) : TSystemSource(ARoot) {}

  QList<pixmora::platform::TInterfaceAddress> InterfaceAddresses() override {
    QList<pixmora::platform::TInterfaceAddress> list = TSystemSource::InterfaceAddresses();
    for (pixmora::platform::TInterfaceAddress& entry : list) {
      entry.Address = entry.Name == u"lo" ? QStringLiteral("127.0.0.1")
                                          : QStringLiteral("192.0.2.%1").arg(entry.Index);
      entry.Netmask = QStringLiteral("255.255.255.0");
    }
    return list;
  }
  QString UserName() override { return QStringLiteral("user"); }

 protected:
  bool QueryFolderSpace(const QString&, uint64_t& ATotal, uint64_t& AAvailable) override {
    ATotal = uint64_t(240) << 30;
    AAvailable = uint64_t(97) << 30;
    return true;
  }
};

// FNV-1a over the pixels.
QString PixelChecksum(const std::vector<TControllerInterfaceBitmapPixel>& APixels) {
  uint64_t hash = 1469598103934665603ull;
  for (const TControllerInterfaceBitmapPixel& p : APixels)
    for (uint8_t byte : {p.Red, p.Green, p.Blue, p.Alpha}) {
      hash ^= byte;
      hash *= 1099511628211ull;
    }
  return QString::number(hash, 16);
}

void RunCollection(const QString& ACollection, const QString& ADisplay, const QString& ARoot,
                   int AFrames, QTextStream& AOut) {
  TVirtualDisplayGeometry geometry;
  QString error;
  if (!TVirtualDisplayGeometry::Parse(ADisplay, geometry, error)) {
    AOut << "display " << ADisplay << ": " << error << '\n';
    return;
  }
  int screens = 1;
  for (int screen = 0; screen < screens; ++screen) {
    // A fresh engine per screen, so that no screen depends on the one before.
    TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
    renderer.Engine().System().SetSource(std::make_unique<TFixedMachine>(ARoot));
    const QDateTime start(QDate(2024, 3, 9), QTime(13, 45, 30), Qt::UTC);
    pixmora::platform::SetDateTimeSource(
        [&renderer, start] { return start.addMSecs(renderer.Tick()); });
    if (!renderer.LoadCollection(ACollection, error)) {
      AOut << ACollection << ": " << error << '\n';
      pixmora::platform::SetDateTimeSource({});
      return;
    }
    screens = renderer.Screens().Count();
    renderer.EnterScreen(screen);
    for (int frame = 1; frame <= AFrames; ++frame) {
      renderer.RunFrame();
      TVirtualController& controller = renderer.Controller();
      QJsonArray rows;
      for (const QString& row : controller.Rows()) rows.append(row);
      QJsonArray rects;
      for (const TControllerInterfaceBitmap& bitmap : controller.BitmapsSent())
        rects.append(QJsonArray{int(bitmap.X1), int(bitmap.Y1), int(bitmap.X2), int(bitmap.Y2)});
      QJsonObject customChars;
      for (const auto& [position, bits] : controller.CustomCharsSent())
        customChars.insert(QString::number(position), bits);
      const QJsonObject record{{"collection", QFileInfo(ACollection).fileName()},
                               {"display", ADisplay},
                               {"screen", screen},
                               {"frame", frame},
                               {"rows", rows},
                               {"textSent", controller.TextSent()},
                               {"rects", rects},
                               {"customChars", customChars},
                               {"pixels", PixelChecksum(controller.Pixels())}};
      AOut << QJsonDocument(record).toJson(QJsonDocument::Compact) << '\n';
    }
    for (const QString& message : renderer.UserInterface().Messages())
      AOut << "message: " << message << '\n';
    pixmora::platform::SetDateTimeSource({});
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.isEmpty()) {
    std::fputs("usage: frame_outputs MACHINE_ROOT [FRAMES] [COLLECTION ...]\n", stderr);
    return 2;
  }
  const QString root = arguments.at(0);
  const int frames = arguments.size() > 1 ? arguments.at(1).toInt() : 100;
  QStringList collections = arguments.mid(2);
  if (collections.isEmpty())
    for (const char* name : {"demo.sd", "graphics.sd", "media.sd"})
      collections << QStringLiteral(PIXMORA_APP_DIR "/data/scripts/") + QLatin1String(name);
  QTextStream out(stdout);
  for (const QString& collection : collections)
    for (const char* display : {"text:20x4,cell:5x8,chars:8", "gfx:240x128"})
      RunCollection(collection, QLatin1String(display), root, frames, out);
  return 0;
}
