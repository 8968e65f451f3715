#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "platform/systemsource.h"
#include "platform/tickcount.h"

// A copy of the fixture tree tests/fixtures/system/machine (files of a real
// machine's /proc and /sys, with sensors added) that a test may change, and a
// tick count the test drives.
class TSystemTree {
 public:
  TSystemTree() {
    std::filesystem::copy(
        std::string(PIXMORA_FIXTURES) + "/system/machine", fDir.path().toStdString(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    pixmora::platform::SetTickCountSource([this] { return Tick; });
  }
  ~TSystemTree() { pixmora::platform::SetTickCountSource({}); }

  QString Root() const { return fDir.path(); }
  void Write(const QString& APath, const QByteArray& AText) const {
    QFile file(fDir.filePath(APath));
    QDir().mkpath(QFileInfo(file.fileName()).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
  }
  void Remove(const QString& APath) const {
    std::filesystem::remove_all(fDir.filePath(APath).toStdString());
  }

  uint32_t Tick = 100000;

 private:
  QTemporaryDir fDir;
};

// A source over a fixture tree whose interfaces have addresses and whose
// folders have a fixed size, as getifaddrs and statvfs would tell.
class TFixtureSource : public pixmora::platform::TSystemSource {
 public:
  using TSystemSource::TSystemSource;
  QList<pixmora::platform::TInterfaceAddress> InterfaceAddresses() override {
    QList<pixmora::platform::TInterfaceAddress> list = TSystemSource::InterfaceAddresses();
    for (auto& entry : list) {
      if (entry.Name == u"lo") entry = {entry.Name, entry.Index, "127.0.0.1", "255.0.0.0"};
      if (entry.Name == u"eth0") entry = {entry.Name, entry.Index, "192.0.2.15", "255.255.255.0"};
    }
    return list;
  }
  QString UserName() override { return QStringLiteral("ada"); }

  bool SpaceFails = false;
  uint64_t TotalBytes = 1000 * 1024 * 1024ull;
  uint64_t AvailableBytes = 250 * 1024 * 1024ull + 512;

 protected:
  bool QueryFolderSpace(const QString& APath, uint64_t& ATotal, uint64_t& AAvailable) override {
    if (SpaceFails) return false;
    if (!QFileInfo(APath).isDir()) return false;
    ATotal = TotalBytes;
    AAvailable = AvailableBytes;
    return true;
  }
};
