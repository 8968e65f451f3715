// Skins on real widgets (offscreen): one control of each kind wears its
// scheme, skins off bring back the system look, and the shipped skins dress
// the main window completely.
#include "ui/skin.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "uitestsupport.h"

namespace {

// Builds one colour-scheme section: a "#Name" header followed by key=value lines, each ended by
// CRLF. Font, frame and sign colours are the same in every scheme. Pictures, geometry and font are
// comma lists, and QStringList::value returns an empty string past the end, so ",,," or a short
// list leaves the remaining keys empty.
QString Scheme(const QString& AName, const QString& ABack, const QString& APictures,
               const QString& AGeometry, const QString& AFont) {
  const QStringList pictures = APictures.split(',');
  const QStringList geometry = AGeometry.split(',');
  const QStringList font = AFont.split(',');
  return "#" + AName + "\r\nBackColor=" + ABack + "\r\nFontColor=10 20 30\r\n" +
         "FrameColor=200 0 0\r\nSignColor=0 0 200\r\n" + "BitmapA=" + pictures.value(0) +
         "\r\nBitmapB=" + pictures.value(1) + "\r\nBitmapC=" + pictures.value(2) +
         "\r\nBitmapD=" + pictures.value(3) + "\r\nXPosition=" + geometry.value(0) +
         "\r\nYPosition=" + geometry.value(1) + "\r\nWidth=" + geometry.value(2) +
         "\r\nHeight=" + geometry.value(3) + "\r\nFontName=" + font.value(0) +
         "\r\nFontSize=" + font.value(1) + "\r\n";
}

void WritePicture(const QString& AFilename, const QColor& AColor) {
  // Writes a 24×24 PNG of one colour. Every picture in SetUp is the same green (0,160,0), so a
  // grabbed pixel with green 160 shows that a picture was drawn.
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(AColor);
  ASSERT_TRUE(image.save(AFilename, "PNG"));
}

QColor CentreOf(QWidget& AWidget) {
  // Renders the widget and reads its middle pixel, which is the colour a user would see there.
  const QImage image = AWidget.grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

class Skin : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWidgetApplication();
    ASSERT_TRUE(fDir.isValid());
    // The skin file and its pictures live in a temporary directory that belongs to the fixture, so
    // each test writes them afresh.
    for (const char* name : {"a", "b", "c", "d", "image"})
      WritePicture(fDir.filePath(QString(name) + ".png"), QColor(0, 160, 0));
    // Every scheme uses this geometry except two. Button changes only its fourth field, to 40, and
    // Free gives 7, 9, 120 and "x".
    const QString geometry = "-65535,-65535,-1,-1";
    // Global keys come first. WarningColor is absent, and the first test checks that it is
    // reported as missing.
    QString cfg =
        "SkinName=Test\r\nBackgroundColor=1 2 3\r\nScriptWindowColor=4 5 6\r\n"
        "SelectionBackgroundColor=7 8 9\r\nSelectionFontColor=250 250 250\r\n"
        "TrayIcon=image.png\r\n//Colors\r\n";
    cfg += Scheme("Plain", "240 230 220", ",,,", geometry, ",9");
    cfg += Scheme("Button", "240 230 220", "a.png,b.png,c.png,d.png", "-65535,-65535,-1,40",
                  "DejaVu Sans,12");
    cfg += Scheme("Image", "240 230 220", "image.png,,,", geometry, ",9");
    cfg += Scheme("Free", "240 230 220", ",,,", "7,9,120,x", ",9");
    cfg += Scheme("Window", "240 230 220", ",,,", geometry, ",9");
    // Components map object names to schemes. "window", "button" and "free" are lower case while
    // their sections are "Window", "Button" and "Free", so the expected results rely on names
    // matching regardless of case. TPixmoraClass is the object name given to the main window
    // below.
    cfg +=
        "//EndColors\r\n//Components\r\nTPixmoraClass=window\r\nImg=Image\r\n"
        "Btn=button\r\nFree=free\r\n";
    // These ten controls all use the Plain scheme.
    for (const char* name :
         {"Edit", "Combo", "Label", "Panel", "Check", "Progress", "List", "Tree", "Editor", "Bar"})
      cfg += QString(name) + "=plain\r\n";
    cfg += "//EndComponents\r\n";
    QFile file(fDir.filePath("skin.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cfg.toUtf8());
    file.close();
    // Load is offered only this one skin, named Test.
    fSkins = {{"Test", fDir.filePath("skin.cfg")}};

    fWindow = std::make_unique<QMainWindow>();
    fWindow->setObjectName("TPixmoraClass");
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    fWindow->setCentralWidget(central);
    // Gives each control the object name that the Components section looks up, and adds it to the
    // row.
    const auto add = [&](QWidget* AWidget, const char* AName) {
      AWidget->setObjectName(AName);
      layout->addWidget(AWidget);
      return AWidget;
    };
    fEdit = static_cast<QLineEdit*>(add(new QLineEdit("text"), "Edit"));
    add(new QComboBox, "Combo");
    fLabel = static_cast<QLabel*>(add(new QLabel("label"), "Label"));
    add(new QFrame, "Panel");
    fButton = static_cast<QPushButton*>(add(new QPushButton("button"), "Btn"));
    fImage = static_cast<QLabel*>(add(new QLabel, "Img"));
    // Marks the label as an image control. The skins-off test expects such a control to be hidden.
    fImage->setProperty(TSkin::ImageProperty, true);
    add(new QCheckBox("check"), "Check");
    add(new QProgressBar, "Progress");
    fList = static_cast<QListWidget*>(add(new QListWidget, "List"));
    add(new QTreeWidget, "Tree");
    add(new QPlainTextEdit, "Editor");
    auto* bar = new QToolBar;
    bar->setObjectName("Bar");
    fWindow->addToolBar(bar);
    // A control no layout places, and one of the fixed list the skin lacks.
    fFree = new QLabel("free", central);
    fFree->setObjectName("Free");
    // Its geometry is set by hand, so the test can see the scheme's position and width replace it
    // while its height of 30 stays.
    fFree->setGeometry(1, 1, 50, 30);
    fMissing = static_cast<QListWidget*>(add(new QListWidget, "Scr_List"));
    fWindow->resize(1200, 300);
    fWindow->show();
  }

  QTemporaryDir fDir;
  std::vector<TSkinListEntry> fSkins;
  std::unique_ptr<QMainWindow> fWindow;
  QLineEdit* fEdit = nullptr;
  QLabel* fLabel = nullptr;
  QPushButton* fButton = nullptr;
  QLabel* fImage = nullptr;
  QListWidget* fList = nullptr;
  QLabel* fFree = nullptr;
  QListWidget* fMissing = nullptr;
};

}  // namespace

TEST_F(Skin, EachKindOfControlWearsItsScheme) {
  TSkin skin;
  // Passing true enables skins; the next test passes false to turn them off.
  ASSERT_TRUE(skin.Load(fSkins, "Test", true));
  QStringList missing;
  skin.Apply(fWindow.get(), missing);
  // Controls of the fixed list without a scheme are reported and drawn white.
  EXPECT_TRUE(missing.contains("Scr_List"));
  EXPECT_FALSE(missing.contains("Edit"));
  EXPECT_EQ(CentreOf(*fMissing), QColor(Qt::white));
  // Global keys the file lacks are reported, and read as black.
  EXPECT_TRUE(skin.MissingKeys().contains("WarningColor"));
  EXPECT_EQ(skin.Color("WarningColor"), QColor(Qt::black));
  // The problem text is the given message followed by a parenthesised part that names the missing
  // keys.
  EXPECT_TRUE(skin.ProblemText("Cannot read").startsWith("Cannot read ("));
  EXPECT_TRUE(skin.ProblemText("Cannot read").contains("WarningColor"));
  // A picture key resolves to a path inside the skin file's directory.
  EXPECT_EQ(skin.Picture("TrayIcon"), fDir.filePath("image.png"));

  // Fills as a user sees them.
  EXPECT_EQ(CentreOf(*fEdit), QColor(240, 230, 220));
  EXPECT_EQ(CentreOf(*fList), QColor(240, 230, 220));
  EXPECT_EQ(CentreOf(*fButton).green(), 160);  // the normal picture
  // Pictures a to d must all appear in the button's stylesheet, beside the hover, pressed and
  // disabled states. Which picture goes with which state is not checked.
  for (const char* picture : {"a.png", "b.png", "c.png", "d.png"})
    EXPECT_TRUE(fButton->styleSheet().contains(fDir.filePath(picture))) << picture;
  EXPECT_TRUE(fButton->styleSheet().contains(":hover"));
  EXPECT_TRUE(fButton->styleSheet().contains(":pressed"));
  EXPECT_TRUE(fButton->styleSheet().contains(":disabled"));
  // FontColor 10 20 30 appears in the label's stylesheet as hex #0a141e, since 10=0x0a, 20=0x14
  // and 30=0x1e.
  EXPECT_TRUE(fLabel->styleSheet().contains("#0a141e"));
  EXPECT_EQ(fLabel->font().pointSize(), 9);
  EXPECT_EQ(fButton->font().family(), "DejaVu Sans");
  EXPECT_EQ(fButton->font().pointSize(), 12);
  EXPECT_EQ(fButton->minimumHeight(), 40);  // a size in a layout is the least size
  // The image label is visible and holds the loaded picture.
  EXPECT_TRUE(fImage->isVisible());
  EXPECT_FALSE(fImage->pixmap().isNull());
  // The free control moves; its width is set, its height ("x") kept.
  EXPECT_EQ(fFree->geometry(), QRect(7, 9, 120, 30));
  // The window's palette comes from the global colours.
  EXPECT_EQ(fWindow->palette().color(QPalette::Window), QColor(1, 2, 3));
  EXPECT_EQ(fWindow->palette().color(QPalette::Base), QColor(4, 5, 6));
  EXPECT_EQ(fWindow->palette().color(QPalette::Highlight), QColor(7, 8, 9));
}

TEST_F(Skin, SkinsOffBringBackTheSystemLook) {
  TSkin skin;
  ASSERT_TRUE(skin.Load(fSkins, "Test", true));
  QStringList missing;
  skin.Apply(fWindow.get(), missing);
  // The button's minimum height under skins is kept so it can be compared once skins are off.
  const QSize buttonMinimum(fButton->minimumWidth(), 40);

  // Reloading the same skin with false turns skins off, and Apply must then remove the stylesheets
  // and the palette it set.
  ASSERT_TRUE(skin.Load(fSkins, "Test", false));
  skin.Apply(fWindow.get(), missing);
  // No colours of the file: the fixed ones.
  EXPECT_EQ(skin.Color("BackgroundColor"), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(skin.Color("MessageBoxSymbolBackgroundColor"), QColor(0, 0, 128));
  EXPECT_EQ(skin.Color("WarningColor"), QColor(Qt::red));
  EXPECT_FALSE(skin.MissingKeys().contains("WarningColor"));
  EXPECT_EQ(fWindow->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  EXPECT_EQ(CentreOf(*fEdit), QApplication::palette().color(QPalette::Base));
  EXPECT_TRUE(fEdit->styleSheet().isEmpty());
  EXPECT_TRUE(fButton->styleSheet().isEmpty());
  // Image controls are hidden while skins are off.
  EXPECT_FALSE(fImage->isVisible());
  // Fonts and sizes still follow the schemes.
  EXPECT_EQ(fButton->minimumHeight(), buttonMinimum.height());

  // An image marked to show always stays.
  fImage->setProperty(TSkin::ShowAlwaysProperty, true);
  skin.Apply(fWindow.get(), missing);
  EXPECT_TRUE(fImage->isVisible());
}

TEST_F(Skin, ShippedSkinsSwitchTheWindowsColours) {
  // Folders gets the application directory and an empty second argument. At least two skins must
  // be found, because the test loads both Light and Dark.
  const std::vector<TSkinListEntry> shipped =
      FindSkins(TSkin::Folders(QStringLiteral(PIXMORA_APP_DIR), QString()));
  ASSERT_GE(shipped.size(), 2u);
  TSkin skin;
  QStringList missing;
  ASSERT_TRUE(skin.Load(shipped, "Pixmora Light", true));
  EXPECT_EQ(skin.Name(), "Pixmora Light");
  skin.Apply(fWindow.get(), missing);
  // The shipped files define every global key.
  EXPECT_TRUE(skin.MissingKeys().isEmpty()) << skin.MissingKeys().join(", ").toStdString();
  EXPECT_TRUE(skin.File().Valid());
  const QColor light = fWindow->palette().color(QPalette::Window);
  // Qt's lightness runs from 0 to 255. Light must be above 200 and Dark below 60, and the two
  // window colours must differ.
  EXPECT_GT(light.lightness(), 200);
  // Every picture the skin names is there.
  for (const QString& key : TSkin::PictureKeys)
    EXPECT_TRUE(QFileInfo(skin.Picture(key)).isFile()) << key.toStdString();
  for (const char* name : {"namespace.png", "variable.png", "color.png", "list.png", "ufunc.png",
                           "ifunc.png", "plugin.png", "block.png"})
    EXPECT_FALSE(skin.IntellisensePicture(name).isEmpty()) << name;

  ASSERT_TRUE(skin.Load(shipped, "Pixmora Dark", true));
  EXPECT_EQ(skin.Name(), "Pixmora Dark");
  skin.Apply(fWindow.get(), missing);
  EXPECT_TRUE(skin.MissingKeys().isEmpty());
  EXPECT_LT(fWindow->palette().color(QPalette::Window).lightness(), 60);
  EXPECT_NE(fWindow->palette().color(QPalette::Window), light);
}
