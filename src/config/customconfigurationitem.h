#pragma once

#include <QObject>
#include <functional>

// Base of the objects nested inside a configuration section (fonts, window places,
// colour items). A setter stores a new value only when it differs from the old one
// and then reports the change to the owner through OnChanged while Notify is on.
class TCustomConfigurationItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Notify READ Notify WRITE SetNotify)

 public:
  // Font styles, written to the files as "fsBold,fsItalic" (empty: no style).
  enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
  Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
  Q_FLAG(TFontStyles)

  explicit TCustomConfigurationItem(QObject* AParent = nullptr) : QObject(AParent) {}

  // Sets the item's own defaults; the base has none.
  virtual void Reset() {}

  bool Notify() const { return fNotify; }
  void SetNotify(bool AValue) { fNotify = AValue; }

  std::function<void(TCustomConfigurationItem*)> OnChanged;

 protected:
  template <typename T>
  void Assign(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    if (fNotify && OnChanged) OnChanged(this);
  }

 private:
  bool fNotify = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomConfigurationItem::TFontStyles)

using TFontStyles = TCustomConfigurationItem::TFontStyles;

// The plain nested item the sections derive their objects from.
class TConfigItem : public TCustomConfigurationItem {
  Q_OBJECT

 public:
  using TCustomConfigurationItem::TCustomConfigurationItem;
};
