// The media block's update counter: a reader racing with pixmora-media's
// writer never sees part of one update and part of another.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "../support/mediablocks.h"
#include "mediacompanion/winampdatawriter.h"
#include "platform/winampdatastorage.h"

using namespace pixmora::platform;

namespace {

// Track AIndex: every field and the cover say AIndex, and the cover's length
// changes with it, so that a mix of two tracks shows.
TPlayerTrack NumberedTrack(int AIndex) {
  TPlayerTrack track;
  track.Status = 1;
  track.Title = QStringLiteral("Title %1").arg(AIndex);
  track.Artist = QStringLiteral("Artist %1").arg(AIndex);
  track.Album = QStringLiteral("Album %1").arg(AIndex);
  track.LengthMs = AIndex;
  track.PictureMimeType = QStringLiteral("image/png");
  track.Picture = QByteArray(1000 + (AIndex % 64) * 4000, char(AIndex % 251));
  return track;
}

template <size_t N>
QString Text(const char16_t (&AField)[N]) {
  return QString::fromUtf16(AField, std::find(AField, AField + N, u'\0') - AField);
}

class MediaBlockUpdates : public ::testing::Test {
 protected:
  void SetUp() override {
    TTestMediaBlocks::UsePrivateNames();
    QString error;
    ASSERT_TRUE(fWriter.Build(error)) << error.toStdString();
    ASSERT_TRUE(fReader.Map());
    ASSERT_TRUE(fReader.HasUpdateCounter());
  }

  TWinAmpDataWriter fWriter;
  TWinAmpDataStorage fReader;
};

TEST_F(MediaBlockUpdates, AReaderRacingTheWritersSeesWholeUpdatesOnly) {
  std::atomic<bool> stop{false};
  // The track changes as fast as it can; the spectrum, from a thread of its
  // own as the sound monitor writes it, too.
  std::thread tracks([&] {
    for (int i = 0; !stop; ++i) {
      fWriter.SetTrack(NumberedTrack(i));
      std::this_thread::yield();
    }
  });
  std::thread spectrum([&] {
    uint8_t left[WinAmpSpectrumBins];
    uint8_t right[WinAmpSpectrumBins];
    for (uint8_t v = 0; !stop; ++v) {
      std::memset(left, v, sizeof(left));
      std::memset(right, v, sizeof(right));
      fWriter.SetSpectrum(left, right);
      std::this_thread::yield();
    }
  });

  struct TView {
    QString Title, Artist, Album;
    int32_t Length;
    uint32_t CoverLength;
    uint8_t CoverFirst, CoverLast;
  };
  int reads = 0;
  int tornTracks = 0;
  int tornSpectra = 0;
  QString example;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 3000) {
    const TView view = fReader.Read([](const TWinAmpData& d) {
      const TEntryData& e = d.tData;
      const uint32_t length =
          std::min<uint32_t>(e.AttachedPictureBinaryDataLength, uint32_t(WinAmpPictureCapacity));
      return TView{Text(e.Title),
                   Text(e.Artist),
                   Text(e.Album),
                   e.Length,
                   length,
                   length ? e.AttachedPictureBinaryData[0] : uint8_t(0),
                   length ? e.AttachedPictureBinaryData[length - 1] : uint8_t(0)};
    });
    ++reads;
    if (view.Title.isEmpty()) continue;  // before the first track
    const int i = view.Length;
    const TPlayerTrack expected = NumberedTrack(i);
    if (view.Title != expected.Title || view.Artist != expected.Artist ||
        view.Album != expected.Album || view.CoverLength != uint32_t(expected.Picture.size()) ||
        view.CoverFirst != uint8_t(i % 251) || view.CoverLast != uint8_t(i % 251)) {
      if (example.isEmpty())
        example = QStringLiteral("%1 / %2 / length %3, cover %4 bytes")
                      .arg(view.Title, view.Artist)
                      .arg(view.Length)
                      .arg(view.CoverLength);
      ++tornTracks;
    }
    const TSpectrumData bins = fReader.Read([](const TWinAmpData& d) { return d.Spectrum; });
    for (int b = 0; b < WinAmpSpectrumBins; ++b)
      if (bins.Left[b] != bins.Left[0] || bins.Right[b] != bins.Left[0]) {
        ++tornSpectra;
        break;
      }
  }
  stop = true;
  tracks.join();
  spectrum.join();
  EXPECT_EQ(tornTracks, 0) << "for example " << example.toStdString();
  EXPECT_EQ(tornSpectra, 0);
  EXPECT_GT(reads, 100);
}

TEST_F(MediaBlockUpdates, AWriterThatDiesInAnUpdateDoesNotHangTheReader) {
  fWriter.SetTrack(NumberedTrack(7));
  // The counter stays odd, as when pixmora-media is killed in the middle of an update.
  auto* sequence = reinterpret_cast<TWinAmpDataSequence*>(&fWriter.Data() + 1);
  ASSERT_EQ(sequence->Magic, WinAmpDataSequenceMagic);
  sequence->Counter |= 1;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(fReader.Read([](const TWinAmpData& d) { return Text(d.tData.Title); }), "Title 7");
  EXPECT_GE(clock.elapsed(), TWinAmpDataStorage::UpdateWaitMs - 10);
  // The same dead update is not waited for again.
  clock.restart();
  EXPECT_EQ(fReader.Read([](const TWinAmpData& d) { return d.tData.Length; }), 7);
  EXPECT_LT(clock.elapsed(), TWinAmpDataStorage::UpdateWaitMs);
}

TEST(MediaBlockWithoutCounter, AnotherWritersBlockOfTheDocumentedSizeIsRead) {
  TTestMediaBlocks::UsePrivateNames();
  TTestMediaBlocks blocks;
  ASSERT_TRUE(blocks.Create(0));
  TTestMediaBlocks::SetText(blocks.Data().tData.Title, QStringLiteral("Plain"));
  TWinAmpDataStorage reader;
  ASSERT_TRUE(reader.Map());
  EXPECT_FALSE(reader.HasUpdateCounter());
  EXPECT_EQ(reader.Read([](const TWinAmpData& d) { return Text(d.tData.Title); }), "Plain");
}

}  // namespace
