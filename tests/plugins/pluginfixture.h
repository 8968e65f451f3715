// A temporary application folder (data/ from the build) whose plugins/ holds
// the test plugins a test installs, and an offline renderer on it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

#include "plugins/plugincache.h"
#include "render/displayrefresh.h"
#include "shell/offlinerenderer.h"

class TPluginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_plugins";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    ASSERT_TRUE(fTemp.isValid());
    ASSERT_TRUE(QDir(fTemp.path()).mkpath("app/plugins"));
    ASSERT_TRUE(QFile::link(QStringLiteral(PIXMORA_APP_DIR) + "/data", App() + "/data"));
    fStartFolder = QDir::currentPath();
  }
  void TearDown() override {
    fRenderer.reset();
    QDir::setCurrent(fStartFolder);
  }

  QString App() const { return fTemp.path() + "/app"; }
  QString PluginFolder(const QString& AFolder) const { return App() + "/plugins/" + AFolder; }

  // Copies the test library AVariant (tests/plugins/libraries/testplugin.c
  // built as lib<AVariant>.so) into plugins/AFolder/.
  void InstallLibrary(const QString& AFolder, const QString& AVariant) {
    ASSERT_TRUE(QDir().mkpath(PluginFolder(AFolder)));
    const QString source =
        QStringLiteral(PIXMORA_PLUGIN_TEST_LIBRARIES) + "/lib" + AVariant + ".so";
    const QString target = PluginFolder(AFolder) + "/lib" + AVariant + ".so";
    ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
  }
  // Writes plugins/AFolder/AName with the elements given.
  void WriteDefinition(const QString& AFolder, const QString& AElements,
                       const QString& AName = QStringLiteral("ScriptEngine.xml")) {
    ASSERT_TRUE(QDir().mkpath(PluginFolder(AFolder)));
    QFile file(PluginFolder(AFolder) + "/" + AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        ("<?xml version=\"1.0\"?>\n<ScriptEngine>\n" + AElements + "</ScriptEngine>\n").toUtf8());
  }
  // An element ANAME bound to the library at ATarget (relative to the
  // application folder) with the three parameters Command, A and B.
  static QString Element(const QString& AName, const QString& ATarget,
                         const QString& AType = QStringLiteral("etPlugin")) {
    return QStringLiteral(
               "<Element Type=\"%1\" Target=\"%2\" Mode=\"pmHeaderMode,pmTextMode,pmGfxMode\">"
               "<EvaluationString>%3</EvaluationString>"
               "<Parameter Name=\"Command\"/><Parameter Name=\"A\"/><Parameter Name=\"B\"/>"
               "</Element>\n")
        .arg(AType, ATarget, AName);
  }
  // A plugin folder AFolder with one library AVariant and element APrefix.Call.
  void InstallPlugin(const QString& AFolder, const QString& AVariant, const QString& APrefix) {
    InstallLibrary(AFolder, AVariant);
    WriteDefinition(AFolder,
                    Element(APrefix + ".Call", "plugins/" + AFolder + "/lib" + AVariant + ".so"));
  }

  // Starts the engine on the application folder with a display (240 x 128
  // pixels by default).
  void Open(const char* ADisplay = "gfx:240x128") {
    TVirtualDisplayGeometry geometry;
    QString error;
    ASSERT_TRUE(TVirtualDisplayGeometry::Parse(QString::fromLatin1(ADisplay), geometry, error));
    fRenderer = std::make_unique<TOfflineRenderer>(App(), geometry);
  }
  // Writes a collection of screens (title, #GfxMode or #TextMode body) and
  // loads it.
  void LoadScreens(const QList<std::pair<QString, QString>>& AScreens) {
    QString text = "ID=Plugin tests\r\n";
    for (const auto& [title, body] : AScreens)
      text += "//ScreenDef\r\nTitle=" + title + "\r\nSpecCharFile=\r\n" + body + "\r\n//EndDef\r\n";
    const QString path = fTemp.path() + "/screens.sd";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QString error;
    ASSERT_TRUE(fRenderer->LoadCollection(path, error)) << error.toStdString();
  }

  TOfflineRenderer& R() { return *fRenderer; }
  TPixmoraClass& Engine() { return fRenderer->Engine(); }
  QString Eval(const QString& AScript) { return Engine().DecodeScript(AScript, false, false); }
  TPluginCache& Cache() { return Engine().PluginCache(); }
  TDisplayAreaTable& PluginAreas() { return Engine().Refresh().PluginAreas(); }
  // The status-log lines, "source: text".
  QStringList Log() {
    QStringList lines;
    for (int i = 0; i < Engine().StatusLog().Count(); ++i)
      lines << Engine().StatusLog().Item(i).Source + ": " + Engine().StatusLog().Item(i).Text;
    return lines;
  }

  QTemporaryDir fTemp;
  QString fStartFolder;
  std::unique_ptr<TOfflineRenderer> fRenderer;
};
