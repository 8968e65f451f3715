/*
 * Defines the logging section, whose only setting starts disabled.
 */
#include "config/configlogging.h"

TConfigLogging::TConfigLogging(QObject* AParent) : TConfigManager(AParent) { Initialize(); }

void TConfigLogging::SetDefaults() { SetEnabled(false); }
