#include "script/scanmemo.h"

#include <utility>

TScanMemo::TScanMemo() = default;
TScanMemo::~TScanMemo() = default;

bool TScanMemo::Kept(const QString& AText) const {
  for (int i = 0; i < fCount; ++i)
    if (fTexts[size_t(i)].constData() == AText.constData() &&
        fTexts[size_t(i)].size() == AText.size())
      return true;
  return false;
}

void TScanMemo::Keep(std::initializer_list<const QString*> ATexts) {
  int added = 0;
  for (const QString* text : ATexts)
    if (!text->isEmpty() && !Kept(*text)) ++added;
  // Texts kept together stay together: when they do not all fit, the older
  // ones are forgotten first.
  if (fCount + added > MaxTexts) Forget();
  for (const QString* text : ATexts) {
    if (text->isEmpty() || Kept(*text) || fCount == MaxTexts) continue;
    if (!fSlotStore) {
      fSlotStore = std::make_unique<std::array<TSlot, Slots>>();
      fSlots = fSlotStore->data();
    }
    fTexts[size_t(fCount++)] = *text;
  }
}

void TScanMemo::Forget() {
  for (int i = 0; i < fCount; ++i) fTexts[size_t(i)] = QString();
  fCount = 0;
  if (++fGeneration == 0 && fSlotStore) {
    // After four billion generations, old answers could look current again.
    fSlotStore->fill(TSlot{});
    fGeneration = 1;
  }
}

bool TScanMemo::Inside(QStringView AView) const {
  const QChar* begin = AView.data();
  const QChar* end = begin + AView.size();
  for (int i = 0; i < fCount; ++i) {
    const QString& text = fTexts[size_t(i)];
    const auto first = reinterpret_cast<uintptr_t>(text.constData());
    const auto last = first + uintptr_t(text.size()) * sizeof(QChar);
    if (reinterpret_cast<uintptr_t>(begin) >= first && reinterpret_cast<uintptr_t>(end) <= last)
      return true;
  }
  return false;
}

void TScanMemo::RememberIfInside(uint32_t AKind, QStringView AView, const TAnswer& AAnswer) {
  if (AView.isEmpty() || !Inside(AView)) return;
  TSlot* set = &fSlots[SetOf(AKind, AView)];
  // The first slot holds the answer given last; the one before moves on.
  if (!set[0].Holds(AKind, AView, fGeneration) && set[0].Generation == fGeneration)
    set[1] = std::move(set[0]);
  set[0] = {AView.data(), AView.size(), AKind, fGeneration, AAnswer};
}
