/*
 * Creates the eight settings sections in a fixed order, hands each to the owning manager list, and
 * forwards each section's OnWrite to the root's own. The root's OnWrite is checked at each call,
 * so one handler set after construction can cancel a write of any section. Reset walks the same
 * list.
 */
#include "config/configbase.h"

template <typename T>
T* TConfigBase::AddSection() {
  T* section = new T();
  fManagerList.Add(section);
  // The lambda captures this. The root's own list owns the sections, so none of them outlives it.
  section->OnWrite = [this](TConfigManager* ASender, bool& ACancel) {
    if (OnWrite) OnWrite(ASender, ACancel);
  };
  TSerializationManager& serializer = section->SerializationManager();
  serializer.IgnoredProperty << QStringLiteral("Notify");
  serializer.EncodedType << QStringLiteral("TConfigEncodedString");
  return section;
}

TConfigBase::TConfigBase() {
  fFTP = AddSection<TConfigFTP>();
  fSyntaxHighlighting = AddSection<TConfigSyntaxHighlighting>();
  fMessaging = AddSection<TConfigMessaging>();
  fLogging = AddSection<TConfigLogging>();
  fWindow = AddSection<TConfigWindow>();
  fDevice = AddSection<TConfigDevice>();
  fScripting = AddSection<TConfigScripting>();
  fApplication = AddSection<TConfigApplication>();
}

void TConfigBase::Reset() {
  for (const auto& section : fManagerList) section->Reset();
}
