// Sections, defaults, change notification and the write veto.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/configbase.h"

namespace {

// Gives the raw bytes so the tests can look for XML fragments in the written file without parsing
// it.
QByteArray ReadAll(const QString& AFilename) {
  QFile file(AFilename);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

}  // namespace

// A freshly built config must hold 8 sections and the listed defaults, reached through chained
// group accessors. The final loop checks that building a config with its defaults never counts as
// a change in any section.
TEST(ConfigSections, DefaultsAsDocumented) {
  TConfigBase config;
  EXPECT_EQ(config.ManagerList().Count(), 8);
  EXPECT_EQ(config.FTP()->Host(), "localhost");
  EXPECT_EQ(config.FTP()->UploadInterval(), 60u);
  EXPECT_TRUE(config.FTP()->UploadPicture());
  EXPECT_EQ(config.FTP()->ProxyPort(), "21");
  EXPECT_EQ(config.Device()->LCDKeyCircuitPort(), 888u);
  EXPECT_EQ(config.Device()->LCDKeyCircuitDefaultValue(), 7);
  EXPECT_EQ(config.Device()->ContrastControlValue(), 255u);
  EXPECT_EQ(config.Device()->BacklightControlState(), dcsOn);
  EXPECT_EQ(config.Scripting()->ScriptCollection(), "none");
  EXPECT_EQ(config.Scripting()->AntiHangUpProtectionDelay(), 10);
  EXPECT_EQ(config.Window()->Preview()->Zoom(), 1);
  EXPECT_EQ(config.Window()->Preview()->BackColor(), 16711680);
  EXPECT_TRUE(config.Window()->Preview()->Enabled());
  EXPECT_EQ(config.SyntaxHighlighting()->Font()->Name(), "Courier New");
  EXPECT_EQ(config.SyntaxHighlighting()->Marker()->ForeColor(), 16777215);
  EXPECT_TRUE(config.SyntaxHighlighting()->Marker()->BackColorEnabled());
  EXPECT_FALSE(config.SyntaxHighlighting()->Comment()->BackColorEnabled());
  EXPECT_EQ(config.SyntaxHighlighting()->IntelliSense()->Parameter()->ForeColor(), 8388608);
  EXPECT_EQ(config.Application()->ScriptExecution()->Priority(), 20);
  EXPECT_EQ(config.Application()->ScriptExecution()->OnClose()->Name(), "OnClose");
  for (const auto& section : config.ManagerList()) EXPECT_FALSE(section->Changed());
}

// SetZoom(1) writes the value already stored, so the section stays unchanged and OnChanged does
// not fire. The change to 3 marks the owning Window section as changed and fires the handler
// exactly once.
TEST(ConfigSections, ChangeNotificationOnlyForDifferentValues) {
  TConfigBase config;
  int notified = 0;
  config.Window()->OnChanged = [&](TCustomConfigurationManager*) { ++notified; };
  config.Window()->Preview()->SetZoom(1);
  EXPECT_FALSE(config.Window()->Changed());
  config.Window()->Preview()->SetZoom(3);
  EXPECT_TRUE(config.Window()->Changed());
  EXPECT_EQ(notified, 1);

  // After SetNotify(false) a real change to Main X no longer reaches OnChanged, so the count stays
  // at 1. Reset then puts Zoom back to 1 and clears Changed.
  config.Window()->SetNotify(false);
  config.Window()->Main()->SetX(5);
  EXPECT_EQ(notified, 1);
  config.Window()->Reset();
  EXPECT_FALSE(config.Window()->Changed());
  EXPECT_EQ(config.Window()->Preview()->Zoom(), 1);
}

// A config-wide Reset puts Priority back to its default of 20, but OnStartUp keeps ScriptIndex 4,
// so event-script choices survive a reset.
TEST(ConfigSections, ResetLeavesEventScriptsAlone) {
  TConfigBase config;
  config.Application()->ScriptExecution()->OnStartUp()->SetScriptIndex(4);
  config.Application()->ScriptExecution()->SetPriority(3);
  config.Reset();
  EXPECT_EQ(config.Application()->ScriptExecution()->OnStartUp()->ScriptIndex(), 4);
  EXPECT_EQ(config.Application()->ScriptExecution()->Priority(), 20);
}

// Each case gives the input and the value the setter stores. A trailing run of "/" or "\" becomes
// one "/", so "C:\ctl\\" becomes "C:\ctl/". A missing separator is added, so "ctl" becomes "ctl/".
// Input made only of separators, such as "//", is stored as empty.
TEST(ConfigSections, ControllerWorkingDirectoryKeepsOneSeparator) {
  struct Case {
    const char* given;
    const char* stored;
  };
  for (const Case& c : {Case{"/opt/ctl//", "/opt/ctl/"}, Case{"C:\\ctl\\\\", "C:\\ctl/"},
                        Case{"ctl", "ctl/"}, Case{"//", ""}}) {
    TConfigDevice device;
    device.SetControllerWorkingDirectory(c.given);
    EXPECT_EQ(device.ControllerWorkingDirectory(), c.stored) << c.given;
  }
}

// Read binds the section to the folder even though the file is missing, and Write needs that
// binding. The lambda captures veto by reference, so clearing it lets the next identical Write
// create the file, while the vetoed Write returns false and leaves no file.
TEST(ConfigSections, OwnerCanVetoWrites) {
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  config.Logging()->Read(dir.path(), message);
  bool veto = true;
  config.OnWrite = [&](TConfigManager*, bool& ACancel) { ACancel = veto; };
  EXPECT_FALSE(config.Logging()->Write());
  EXPECT_FALSE(QFile::exists(dir.filePath("config.logging.xml")));
  veto = false;
  EXPECT_TRUE(config.Logging()->Write());
  EXPECT_TRUE(QFile::exists(dir.filePath("config.logging.xml")));
}

// Write fails when no Read has ever given the section a folder, and it fills message instead of
// leaving it empty.
TEST(ConfigSections, NeverReadSectionCannotBeWritten) {
  TConfigBase config;
  QString message;
  EXPECT_FALSE(config.Logging()->Write(message));
  EXPECT_FALSE(message.isEmpty());
}

// Checks the written layout: a UTF-8 XML declaration, a root element named after the section, and
// booleans written as True or False. A set property is written as comma-joined member names, so
// fsBold|fsUnderline becomes "fsBold,fsUnderline". The Notify and objectName properties are left
// out.
TEST(ConfigSections, FileLayout) {
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  config.SyntaxHighlighting()->Read(dir.path(), message);
  config.SyntaxHighlighting()->Font()->SetStyle(TCustomConfigurationItem::fsBold |
                                                TCustomConfigurationItem::fsUnderline);
  ASSERT_TRUE(config.SyntaxHighlighting()->Write(message)) << message.toStdString();
  const QByteArray text = ReadAll(dir.filePath("config.syntaxhighlighting.xml"));
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.constData();
  EXPECT_TRUE(text.contains("<SyntaxHighlighting>"));
  EXPECT_TRUE(text.contains("<Style>fsBold,fsUnderline</Style>")) << text.constData();
  EXPECT_TRUE(text.contains("<ForeColorEnabled>True</ForeColorEnabled>"));
  EXPECT_FALSE(text.contains("Notify"));
  EXPECT_FALSE(text.contains("objectName"));
  // Alphabetical order of the property names.
  EXPECT_LT(text.indexOf("<BraceParenthesis>"), text.indexOf("<Comment>"));
  EXPECT_LT(text.indexOf("<IntelliSense>"), text.indexOf("<Marker>"));

  // An enumeration property is stored under its member name, not its number.
  config.Device()->Read(dir.path(), message);
  config.Device()->SetContrastControlState(dcsControlledByScript);
  ASSERT_TRUE(config.Device()->Write(message));
  EXPECT_TRUE(ReadAll(dir.filePath("config.device.xml"))
                  .contains("<ContrastControlState>dcsControlledByScript</ContrastControlState>"));
}
