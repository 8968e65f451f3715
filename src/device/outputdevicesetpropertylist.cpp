#include "device/outputdevicesetpropertylist.h"

const void* TOutputDeviceSetPropertyListStringItem::GetValuePointer() const {
  static const char16_t EmptyText[] = u"";
  // utf16() is zero-terminated; a null text is given as the empty string.
  if (Value.isEmpty()) return EmptyText;
  return Value.utf16();
}

int TOutputDeviceSetPropertyList::Add(std::unique_ptr<TOutputDeviceSetPropertyListItem> AItem) {
  fItems.push_back(std::move(AItem));
  return Count() - 1;
}
