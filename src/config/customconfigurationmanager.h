#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "config/cipher.h"
#include "config/serializationmanager.h"

class TCustomConfigurationItem;

// Base of a configuration section: an object whose published properties are one XML
// file. A setter stores a differing value, sets Changed and fires OnChanged while
// Notify is on. Reading resets the section to its defaults first, so a failing read
// leaves defaults plus whatever was read before the error.
class TCustomConfigurationManager : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Notify READ Notify WRITE SetNotify)

 public:
  explicit TCustomConfigurationManager(QObject* AParent = nullptr);

  // Creates the nested items; called once by Initialize.
  virtual void CreateItems() {}
  // Sets the section's defaults.
  virtual void SetDefaults() {}
  virtual bool Read(const QString& AFilename, QString& AErrorMessage);
  virtual QString GetSectionName() const = 0;

  // Defaults with notification off; clears Changed.
  void Reset();

  bool Changed() const { return fChanged; }
  bool Notify() const { return fNotify; }
  void SetNotify(bool AValue) { fNotify = AValue; }
  TCipher& Cipher() { return fCipher; }
  TSerializationManager& SerializationManager() { return fSerializationManager; }
  QString Filename() const { return fFilename; }

  std::function<void(TCustomConfigurationManager*)> OnRead;
  std::function<void(TCustomConfigurationManager*)> OnChanged;

 protected:
  // Concrete sections call this at the end of their constructor, when the virtual
  // operations reach them.
  void Initialize();
  // Makes changes of a nested item count as changes of the section.
  void Adopt(TCustomConfigurationItem* AItem);
  void DoChanged();
  void ClearChanged() { fChanged = false; }

  template <typename T>
  void Assign(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    DoChanged();
  }

  QString fFilename;

 private:
  bool fChanged = false;
  bool fNotify = true;
  TCipher fCipher;
  TSerializationManager fSerializationManager;
};
