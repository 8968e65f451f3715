/*
 * Tests that FTPUploadTextContent writes the width, the height and each text row as UTF-8 lines
 * ending in CRLF, and that FTPUploadPixelDataContent packs a display buffer into rows of bytes.
 * The PixelData fixture writes a recorder controller settings.ini into a temporary directory,
 * loads the device from it and allocates the picture. Source then describes that picture for the
 * encoder, and Lines splits the result back into rows for checking.
 */
#include "upload/ftpuploadcontent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "config/configdevice.h"
#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "device/outputdevice.h"
#include "render/displaybuffer.h"

namespace {

TEST(FTPUploadContent, TextRowsAsTheyAre) {
  EXPECT_EQ(FTPUploadTextContent(20, 4, {"Hello", u"Grüße"_qs}),
            QByteArray("20\r\n4\r\nHello\r\nGr\xC3\xBC\xC3\x9F"
                       "e\r\n"));
  // With no rows, only the two header lines are written.
  EXPECT_EQ(FTPUploadTextContent(16, 2, {}), QByteArray("16\r\n2\r\n"));
}

// A picture of the recorder controller with the geometry given.
class PixelData : public ::testing::Test {
 protected:
  // Each PixelData test must call this first, because Source and the raw pixel writes need the
  // loaded device and allocated picture.
  void Load(const QString& ASettings) {
    ASSERT_TRUE(fTemp.isValid());
    fSession.SetPaths(QStringLiteral(PIXMORA_APP_DIR), fTemp.path());
    const QString folder = fSession.Path.UserSpecific.Controller + "/recorder";
    QDir().mkpath(folder);
    QFile settings(folder + "/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The appended output line points the recorder at a file inside the temporary directory.
    settings.write(ASettings.toUtf8() + "\noutput = " + fTemp.filePath("calls.jsonl").toUtf8() +
                   "\n");
    settings.close();
    fVersion.RetrieveApplication();
    fDevice = std::make_unique<TOutputDevice>();
    ASSERT_TRUE(fDevice->Load(fSession, &fConfig, fVersion, nullptr, 0,
                              "controller/recorder/librecorder.so", "controller/recorder/", true,
                              false, false));
    // The picture is allocated only after the device loads, since its geometry comes from that
    // device.
    fPicture.Allocate(&fConfig, fDevice.get(), true);
  }
  TPixelDataSource Source(bool AInverted = false) {
    TPixelDataSource source;
    source.Picture = &fPicture;
    fPicture.GetResolution(source.Width, source.Height, false);
    source.GraphicWidth = int32_t(fDevice->GraphicModeResolution().Width);
    source.Inverted = AInverted;
    source.Color = fDevice->Capabilities() & dcColorMode;
    return source;
  }
  // Dropping the empty piece after the final LF and chopping each CR assumes every row ends in
  // CRLF.
  static QList<QByteArray> Lines(const QByteArray& AContent) {
    QList<QByteArray> lines = AContent.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) line.chop(1);
    return lines;
  }

  QTemporaryDir fTemp;
  TConfigSessionData fSession;
  TVersionInformation fVersion;
  TConfigDevice fConfig;
  std::unique_ptr<TOutputDevice> fDevice;
  TDisplayBuffer fPicture;
};

TEST_F(PixelData, MonochromeRowsAreBitsWithoutTheLastPartialByte) {
  Load("text = 0x0\ngraphic = 122x32");
  *fPicture.GetRawPixel(0, 0) = {255, 255, 255, 0};
  *fPicture.GetRawPixel(9, 0) = {255, 255, 255, 0};
  *fPicture.GetRawPixel(121, 31) = {255, 255, 255, 0};  // in the bits not sent
  const QList<QByteArray> lines = Lines(FTPUploadPixelDataContent(Source()));
  // There are two header lines and then one line per pixel row.
  ASSERT_EQ(lines.size(), 2 + 32);
  EXPECT_EQ(lines[0], "122");
  EXPECT_EQ(lines[1], "32");
  // 122 pixels give 122 / 8 = 15 whole bytes, so pixels 120 and 121 are not sent.
  for (int y = 0; y < 32; ++y) EXPECT_EQ(lines[2 + y].size(), 15);
  // Pixel 0 is the top bit of byte 0, and pixel 9 is bit 0x40 of byte 1.
  EXPECT_EQ(uint8_t(lines[2][0]), 0x80);
  EXPECT_EQ(uint8_t(lines[2][1]), 0x40);
  EXPECT_EQ(lines[2 + 31], QByteArray(15, '\0'));

  const QList<QByteArray> inverted = Lines(FTPUploadPixelDataContent(Source(true)));
  // Inverting flips every sent bit, so the unlit pixels of byte 0 become 0x7F.
  EXPECT_EQ(uint8_t(inverted[2][0]), 0x7F);
  EXPECT_EQ(inverted[2 + 31], QByteArray(15, '\xFF'));
}

TEST_F(PixelData, ColourPixelsAreOneCharacterEach) {
  Load("text = 0x0\ngraphic = 4x2\ncolor = 1");
  *fPicture.GetRawPixel(1, 0) = {0, 0, 7, 0};
  const QList<QByteArray> lines = Lines(FTPUploadPixelDataContent(Source()));
  // Two header lines and two rows are expected, with one byte per pixel.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[2], QByteArray("\0\1\0\0", 4));
  EXPECT_EQ(lines[3], QByteArray(4, '\0'));
  // Inverted, a black pixel is lit.
  EXPECT_EQ(Lines(FTPUploadPixelDataContent(Source(true)))[3], QByteArray(4, '\1'));
}

TEST_F(PixelData, VerticalOutputReadsTheTurnedPicture) {
  Load("text = 0x0\ngraphic = 16x8");
  TPixelDataSource source = Source();
  // Mounted vertically the logical picture is 8 wide and 16 high.
  source.Vertical = true;
  source.Width = 8;
  source.Height = 16;
  *fPicture.GetRawPixel(15, 0) = {255, 255, 255, 0};  // logical (0, 0)
  const QList<QByteArray> lines = Lines(FTPUploadPixelDataContent(source));
  ASSERT_EQ(lines.size(), 2 + 16);
  EXPECT_EQ(uint8_t(lines[2][0]), 0x80);
}

}  // namespace
