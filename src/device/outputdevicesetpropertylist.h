#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "pixmora/controller.h"

// One queued property change of the output device. The value lives in the
// item until the queue is flushed; GetValuePointer gives what the element of
// the property list carries in its Value.
class TOutputDeviceSetPropertyListItem {
 public:
  explicit TOutputDeviceSetPropertyListItem(TControllerInterfaceSetPropertyKind AKind)
      : Kind(AKind) {}
  virtual ~TOutputDeviceSetPropertyListItem() = default;
  virtual const void* GetValuePointer() const = 0;

  TControllerInterfaceSetPropertyKind Kind;
};

class TOutputDeviceSetPropertyListApplicationVersionItem : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListApplicationVersionItem(
      TControllerInterfaceSetPropertyKind AKind,
      const TControllerInterfaceApplicationVersion& AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue) {}
  const void* GetValuePointer() const override { return &Value; }
  TControllerInterfaceApplicationVersion Value;
};

// The log callback travels as the Value itself, not behind a pointer.
class TOutputDeviceSetPropertyListLogInterfaceAddEntryCallbackItem
    : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListLogInterfaceAddEntryCallbackItem(
      TControllerInterfaceSetPropertyKind AKind, TLogInterfaceAddEntryCallback AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue) {}
  const void* GetValuePointer() const override { return reinterpret_cast<const void*>(Value); }
  TLogInterfaceAddEntryCallback Value;
};

class TOutputDeviceSetPropertyListBooleanItem : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListBooleanItem(TControllerInterfaceSetPropertyKind AKind, bool AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue ? 1 : 0) {}
  const void* GetValuePointer() const override { return &Value; }
  TPixmoraBoolean Value;
};

// A text; an empty text still gives a pointer to an empty string, never null.
class TOutputDeviceSetPropertyListStringItem : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListStringItem(TControllerInterfaceSetPropertyKind AKind,
                                         const QString& AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue) {}
  const void* GetValuePointer() const override;
  QString Value;
};

class TOutputDeviceSetPropertyListLongWordItem : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListLongWordItem(TControllerInterfaceSetPropertyKind AKind,
                                           uint32_t AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue) {}
  const void* GetValuePointer() const override { return &Value; }
  uint32_t Value;
};

class TOutputDeviceSetPropertyListOutportStateItem : public TOutputDeviceSetPropertyListItem {
 public:
  TOutputDeviceSetPropertyListOutportStateItem(TControllerInterfaceSetPropertyKind AKind,
                                               const TControllerInterfaceOutportState& AValue)
      : TOutputDeviceSetPropertyListItem(AKind), Value(AValue) {}
  const void* GetValuePointer() const override { return &Value; }
  TControllerInterfaceOutportState Value;
};

// The owning queue of property changes, in the order they were made.
class TOutputDeviceSetPropertyList {
 public:
  // Returns the item's index.
  int Add(std::unique_ptr<TOutputDeviceSetPropertyListItem> AItem);
  int Count() const { return static_cast<int>(fItems.size()); }
  const TOutputDeviceSetPropertyListItem* Item(int AIndex) const { return fItems[AIndex].get(); }
  // Frees every item.
  void Clear() { fItems.clear(); }

 private:
  std::vector<std::unique_ptr<TOutputDeviceSetPropertyListItem>> fItems;
};
