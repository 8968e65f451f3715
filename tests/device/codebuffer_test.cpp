/*
 * Tests the input code buffer on its own and through the %Input.Clear script builtin. A full
 * buffer refuses new codes and keeps what it holds. Mouse input is packed into one 32-bit code
 * with the device in the top four bits. Removing a code moves the later ones up. The builtin
 * removes all codes, the last one, or one code by index. Codes copies the buffer's first Count()
 * entries through At, so whole contents can be compared as vectors.
 */
#include "device/codebuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"

namespace {

std::vector<uint32_t> Codes(const TCodeBuffer& ABuffer) {
  std::vector<uint32_t> codes;
  for (int i = 0; i < ABuffer.Count(); ++i) codes.push_back(ABuffer.At(i));
  return codes;
}

TEST(CodeBuffer, FullBufferDropsNewCodesAndKeepsTheOldOnes) {
  TCodeBuffer buffer;
  // Fills the buffer with codes 1 to 256, and the checks below expect that to be exactly
  // CodeBufferCapacity.
  for (uint32_t code = 1; code <= TCodeBuffer::CodeBufferCapacity; ++code) {
    ASSERT_TRUE(buffer.CodeBuffer_Add(code));
  }
  EXPECT_FALSE(buffer.CodeBuffer_Add(999));
  EXPECT_FALSE(buffer.CodeBuffer_Add(idPixmoraPreviewWindow, TMouseInput{}));
  EXPECT_EQ(buffer.Count(), 256);
  EXPECT_EQ(buffer.At(0), 1u);
  EXPECT_EQ(buffer.At(255), 256u);
  // Taking one code makes room for exactly one.
  EXPECT_TRUE(buffer.RemoveAt(0));
  EXPECT_TRUE(buffer.CodeBuffer_Add(999));
  EXPECT_EQ(buffer.At(0), 2u);
  EXPECT_EQ(buffer.At(255), 999u);
}

TEST(CodeBuffer, MouseCodesCarryDeviceButtonAndClampedPosition) {
  // Each expected code reads as device nibble 7, then a button nibble (0 none, 1 left, 2 middle, 3
  // right), then 12 bits of x and 12 bits of y; for example 5000 and -3 are clamped to 4095 and 0,
  // which gives 0x73FFF000.
  struct {
    TMouseInput Input;
    uint32_t Expected;
  } cases[] = {
      {{5000, -3, false, false, true}, 0x73FFF000},  // right button, x 4095, y 0
      {{10, 20, true, true, true}, 0x7100A014},      // left wins
      {{10, 20, false, true, true}, 0x7200A014},     // then middle
      {{4095, 4095, false, false, false}, 0x70FFFFFF},
  };
  for (const auto& c : cases) {
    TCodeBuffer buffer;
    ASSERT_TRUE(buffer.CodeBuffer_Add(idPixmoraPreviewWindow, c.Input));
    EXPECT_EQ(buffer.At(0), c.Expected) << std::hex << c.Expected;
  }
  TCodeBuffer buffer;
  // Device 17 lands in the four device bits as 1, and MakeCode below shows that device 1 is
  // idLCDKeys.
  buffer.CodeBuffer_Add(TInputDeviceID(17), TMouseInput{});  // kept modulo 16
  EXPECT_EQ(TCodeBuffer::DeviceOf(buffer.At(0)), idLCDKeys);
  EXPECT_EQ(TCodeBuffer::DeviceCodeOf(0x1000000Bu), 0xBu);
  EXPECT_EQ(TCodeBuffer::MakeCode(idLCDKeys, 0xB), 0x1000000Bu);
}

TEST(CodeBuffer, RemovingMovesLaterCodesUpAndZeroesTheFreedSlot) {
  TCodeBuffer buffer;
  for (uint32_t code : {10u, 20u, 30u, 40u}) buffer.CodeBuffer_Add(code);
  EXPECT_TRUE(buffer.RemoveAt(1));
  EXPECT_EQ(Codes(buffer), (std::vector<uint32_t>{10, 30, 40}));
  // At can read past Count, and the slot freed by the shift must hold 0.
  EXPECT_EQ(buffer.At(3), 0u);
  EXPECT_FALSE(buffer.RemoveAt(3));
  EXPECT_FALSE(buffer.RemoveAt(-1));
  EXPECT_TRUE(buffer.RemoveLast());
  EXPECT_EQ(Codes(buffer), (std::vector<uint32_t>{10, 30}));
  buffer.Clear();
  EXPECT_EQ(buffer.Count(), 0);
  EXPECT_FALSE(buffer.RemoveLast());
}

TEST(CodeBuffer, ClearBuiltinRemovesAllTheLastOrOneCode) {
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  engine.ReadScriptDefinitions();
  engine.Interpreter().TextContext = true;
  TCodeBuffer& buffer = engine.CodeBuffer();
  auto eval = [&](const QString& AText) {
    engine.Interpreter().ErrorPosition = 1;
    engine.Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return engine.DecodeScript(AText, false, false);
  };
  struct {
    const char* Script;
    std::vector<uint32_t> Left;
  } cases[] = {
      {"%Input.Clear(All)", {}},
      {"%Input.Clear()", {}},
      {"%Input.Clear(Last)", {1, 2, 3}},
      {"%Input.Clear(0)", {2, 3, 4}},
      {"%Input.Clear(%Math.Add(1, 2))", {1, 2, 3}},
      {"%Input.Clear(4)", {1, 2, 3, 4}},  // beyond the last code
      {"%Input.Clear(-1)", {1, 2, 3, 4}},
      {"%Input.Clear(all)", {1, 2, 3, 4}},  // the words are case-sensitive
      {"%Input.Clear(1x)", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // The buffer is refilled with 1 to 4 before every case, so each script acts on the same
    // contents; %Math.Add(1, 2) gives index 3, which removes the code 4.
    buffer.Clear();
    for (uint32_t code : {1u, 2u, 3u, 4u}) buffer.CodeBuffer_Add(code);
    EXPECT_EQ(eval(QString::fromLatin1(c.Script)), "") << c.Script;
    EXPECT_EQ(Codes(buffer), c.Left) << c.Script;
  }
}

}  // namespace
