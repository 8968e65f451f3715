#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

// Answers of scans over script text that stays the same from frame to frame
// (the blocks of the screen being shown), remembered by where the scanned
// text starts and ends. A frame runs the same calls over the same characters
// again and again: where a call's ")" is, where its arguments split, where a
// string ends, which element its name means.
//
// Only text inside a kept text is remembered. The memo holds a reference to
// every kept text, so their characters can neither change nor be freed and
// reused for another text while an answer about them is kept. Text built
// while the frame runs (argument values, generated script) is scanned every
// time as before.
class TScanMemo {
 public:
  // At most this many texts are kept at once (the blocks of two screens in a
  // transition); keeping one more forgets all.
  static constexpr int MaxTexts = 8;
  // Remembered answers, in sets of two: a third answer for a set replaces
  // the one used less recently.
  static constexpr size_t Slots = 1024;
  static constexpr size_t Ways = 2;

  // What was scanned for (a scan kind and its character), part of the key.
  enum TKind : uint32_t {
    skCharEx = 1u << 16,  // TScriptParser::SearchCharEx from 0, left to right
    skCharAtDepthZero = 2u << 16,
    skChar = 3u << 16,       // TScriptParser::SearchChar
    skStringEnd = 4u << 16,  // TScriptParser::SearchStringEnd from 0, left to right
    skCall = 5u << 16,       // the name of a call and its element
    skBlock = 7u << 16,      // a "{…}" block of a condition or loop: its "{" and "}"
    skThen = 8u << 16,       // where "Then" stands after a condition
    skText = 6u << 16,       // text without calls: its output and the length it ran
  };

  struct TAnswer {
    int64_t Value = 0;
    const void* Element = nullptr;
    uint64_t Change = 0;  // the element registry's change count when Element was found
    QString Text;
  };

  TScanMemo();
  ~TScanMemo();
  TScanMemo(const TScanMemo&) = delete;
  TScanMemo& operator=(const TScanMemo&) = delete;

  // Lets scans inside the texts be remembered (empty texts are not kept). When
  // they do not all fit beside the texts kept already, those are forgotten.
  void Keep(std::initializer_list<const QString*> ATexts);
  void Keep(const QString& AText) { Keep({&AText}); }
  // Forgets every kept text and every answer.
  void Forget();

  // The remembered answer of AKind for AView, or nullptr. AKind includes the
  // character scanned for.
  const TAnswer* Find(uint32_t AKind, QStringView AView) const {
    if (fCount == 0) return nullptr;
    const TSlot* set = &fSlots[SetOf(AKind, AView)];
    for (size_t way = 0; way < Ways; ++way)
      if (set[way].Holds(AKind, AView, fGeneration)) return &set[way].Answer;
    return nullptr;
  }
  // Whether any text is kept.
  bool Active() const { return fCount > 0; }
  // Whether AView lies inside a kept text.
  bool Holds(QStringView AView) const { return fCount > 0 && Inside(AView); }
  // Remembers AAnswer for AView when AView lies inside a kept text.
  void Remember(uint32_t AKind, QStringView AView, const TAnswer& AAnswer) {
    if (fCount > 0) RememberIfInside(AKind, AView, AAnswer);
  }

  // The remembered answer of a scan, or AScan() remembered.
  template <class TScan>
  int32_t Scan(uint32_t AKind, QStringView AView, TScan&& AScan) {
    if (const TAnswer* answer = Find(AKind, AView)) return int32_t(answer->Value);
    const int32_t value = int32_t(AScan());
    if (fCount > 0) RememberIfInside(AKind, AView, {value, nullptr, 0, {}});
    return value;
  }

 private:
  struct TSlot {
    const QChar* At = nullptr;
    qsizetype Size = 0;
    uint32_t Kind = 0;
    uint32_t Generation = 0;
    TAnswer Answer;
    bool Holds(uint32_t AKind, QStringView AView, uint32_t AGeneration) const {
      return At == AView.data() && Size == AView.size() && Kind == AKind &&
             Generation == AGeneration;
    }
  };
  // The first slot of the set that an answer goes to.
  static size_t SetOf(uint32_t AKind, QStringView AView) {
    const auto at = reinterpret_cast<uintptr_t>(AView.data());
    const uintptr_t key = (at >> 1) ^ (uintptr_t(AView.size()) << 7) ^ (AKind * 0x9E3779B1u);
    return (key ^ (key >> 9) ^ (key >> 17)) % (Slots / Ways) * Ways;
  }
  bool Inside(QStringView AView) const;
  bool Kept(const QString& AText) const;
  void RememberIfInside(uint32_t AKind, QStringView AView, const TAnswer& AAnswer);

  std::array<QString, MaxTexts> fTexts;
  int fCount = 0;
  // Answers of earlier generations are forgotten.
  uint32_t fGeneration = 1;
  std::unique_ptr<std::array<TSlot, Slots>> fSlotStore;
  TSlot* fSlots = nullptr;
};
