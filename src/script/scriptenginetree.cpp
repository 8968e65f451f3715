/*
 * Implements the script registry as a character trie. Each character of a name picks one of a
 * branch's 256 slots by the low byte of its code, and the element hangs on the branch that the
 * last character reaches. The predefined colours "0" and "1" are created on construction and after
 * every Reset, and neither Remove overload frees them. Find first checks a 64-slot memo of recent
 * answers, which stays valid while TreeChangeCount is unchanged, and only on a miss walks the
 * trie.
 */
#include "script/scriptenginetree.h"

void TScriptEngineTreePredefinedElement::ResetColors() {
  // Null checks let ResetColors run before the colours exist; alpha stays 0 in both colours.
  if (BackgroundColor) BackgroundColor->Data = {0, 0, 0, 0};
  if (ForegroundColor) ForegroundColor->Data = {255, 255, 255, 0};
}

TScriptEngineTree::TScriptEngineTree() : _FunctionTree(std::make_unique<TFunctionTree>()) {
  TTree::Reset();
  CreatePredefinedColors();
}

TScriptEngineTree::~TScriptEngineTree() {
  FreeAll();
}

void TScriptEngineTree::CreatePredefinedColors() {
  const auto make = [this](const char16_t* AName) {
    auto color = std::make_unique<TScriptColor>();
    color->SetName(QString::fromUtf16(AName));
    color->Global = true;
    color->Predefined = true;
    return Add(std::move(color));
  };
  _PredefinedElement.BackgroundColor = make(u"0");
  _PredefinedElement.ForegroundColor = make(u"1");
  _PredefinedElement.ResetColors();
}

void TScriptEngineTree::Reset() {
  TTree::Reset();
  // The predefined colours must always exist: scripts and drawing refer to them.
  CreatePredefinedColors();
}

bool TScriptEngineTree::IsPredefined(const TScriptEngineElement* AElement) const {
  return AElement == _PredefinedElement.BackgroundColor ||
         AElement == _PredefinedElement.ForegroundColor;
}

TScriptEngineElement* TScriptEngineTree::Add(std::unique_ptr<TScriptEngineElement> AScriptElement) {
  const QString& name = AScriptElement->Name();
  // Returning here lets the unique_ptr free the rejected element.
  if (name.isEmpty()) return nullptr;
  auto* branch = static_cast<TScriptEngineBranch*>(fRootBranch);
  for (QChar c : name) {
    // Codes sharing a low byte, such as 'A' (0x41) and U+0141, reach the same slot.
    TScriptEngineBranch*& slot = branch->SubBranch[c.unicode() & 0xFF];
    if (!slot) slot = static_cast<TScriptEngineBranch*>(NewBranch(branch));
    branch = slot;
  }
  return static_cast<TScriptEngineElement*>(AttachLeaf(branch, std::move(AScriptElement), true));
}

TScriptEngineElement* TScriptEngineTree::Find(QStringView AElementName,
                                              TScriptEngineElementClass ARequiredClass) const {
  if (AElementName.isEmpty()) return nullptr;
  // The class pointer is mixed in so that one name looked up with different required classes
  // usually lands in different slots.
  size_t hash = size_t(AElementName.size()) ^ (reinterpret_cast<uintptr_t>(ARequiredClass) >> 4);
  for (QChar c : AElementName) hash = hash * 31 + c.unicode();
  TFoundElement& found = fFoundElements[(hash ^ (hash >> 7)) % FoundElementSlots];
  const uint64_t change = TreeChangeCount();
  // Slots can collide, so the cached name is compared again before the answer is trusted.
  if (found.Change == change && found.RequiredClass == ARequiredClass && found.Element &&
      found.Element->Name() == AElementName)
    return found.Element;
  TScriptEngineElement* element = FindInTree(AElementName, ARequiredClass);
  // Misses are not remembered, so a missing name walks the trie on every call.
  if (element) found = {element, ARequiredClass, change};
  return element;
}

TScriptEngineElement* TScriptEngineTree::FindInTree(
    QStringView AElementName, TScriptEngineElementClass ARequiredClass) const {
  const auto* branch = static_cast<const TScriptEngineBranch*>(fRootBranch);
  for (QChar c : AElementName) {
    branch = branch->SubBranch[c.unicode() & 0xFF];
    if (!branch) return nullptr;
  }
  // The leaves here may include names that differ only in high bytes, so the exact name comparison
  // filters them.
  for (TLeaf* leaf = branch->Leaf; leaf; leaf = leaf->Next) {
    auto* element = static_cast<TScriptEngineElement*>(leaf);
    if (element->Name() == AElementName &&
        (!ARequiredClass || element->InheritsFrom(ARequiredClass)))
      return element;
  }
  return nullptr;
}

void TScriptEngineTree::Remove(const TScriptEngineMatchParameter& AMatchParameter) {
  TLeafReference* ref = fLeafReference;
  while (ref) {
    // Next is read first because DetachLeaf frees the element and may unlink this reference.
    TLeafReference* next = ref->Next;
    auto* element = static_cast<TScriptEngineElement*>(ref->Leaf.get());
    if (!IsPredefined(element) && element->Match(AMatchParameter)) DetachLeaf(element);
    ref = next;
  }
}

void TScriptEngineTree::Remove(TScriptEngineElement* AElement) {
  // The predefined colours belong to the registry for its whole life.
  if (!AElement || IsPredefined(AElement)) return;
  DetachLeaf(AElement);
}
