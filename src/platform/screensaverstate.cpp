#include "platform/screensaverstate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <optional>

#include "platform/tickcount.h"

namespace pixmora::platform {

namespace {
// How long one answer serves (ms), and how long we wait for one.
constexpr uint32_t AnswerMaxAge = 1000;
constexpr int CallTimeout = 250;
}  // namespace

bool ScreenSaverActive() {
  static std::optional<uint32_t> askedAt;
  static bool active = false;
  const uint32_t now = GetTickCount();
  if (askedAt && now - *askedAt < AnswerMaxAge) return active;
  askedAt = now;
  active = false;
  // A bus connection needs the application object (the D-Bus thread is its).
  if (!QCoreApplication::instance()) return active;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return active;
  QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                       QStringLiteral("/org/freedesktop/ScreenSaver"),
                       QStringLiteral("org.freedesktop.ScreenSaver"), bus);
  if (!saver.isValid()) return active;
  saver.setTimeout(CallTimeout);
  const QDBusReply<bool> reply = saver.call(QStringLiteral("GetActive"));
  active = reply.isValid() && reply.value();
  return active;
}

}  // namespace pixmora::platform
