#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"

// Whether the status log is also written to the log file.
class TConfigLogging : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

 public:
  explicit TConfigLogging(QObject* AParent = nullptr);
  QString GetSectionName() const override { return QStringLiteral("Logging"); }
  void SetDefaults() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }

 private:
  bool fEnabled = false;
};
