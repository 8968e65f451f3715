/*
 * Fills the status-log texts from the package file by walking a table that pairs each key suffix
 * with a member pointer, so Load needs a single loop over all texts. ProcessingStep works on the
 * loaded ProcessingFunctionCall, so it returns an empty string until Load has run.
 */
#include "engine/statuslogtxt.h"

#include "files/packagefile.h"

namespace {

// One table row: the key suffix after "StatusLog_" and the member it fills.
struct TStatusLogTxtField {
  const char* Name;
  QString TStatusLogTxt::*Field;
};

// The keys are spelled exactly like the fields, misspellings included.
constexpr TStatusLogTxtField StatusLogTxtFields[] = {
    {"SuspendingMachine", &TStatusLogTxt::SuspendingMachine},
    {"ResumingMachine", &TStatusLogTxt::ResumingMachine},
    {"ProcessingFunctionCall", &TStatusLogTxt::ProcessingFunctionCall},
    {"StartingApp", &TStatusLogTxt::StartingApp},
    {"StartingAppEnd", &TStatusLogTxt::StartingAppEnd},
    {"ClosingApp", &TStatusLogTxt::ClosingApp},
    {"NoPDHDetected", &TStatusLogTxt::NoPDHDetected},
    {"NoPortDriverDetected", &TStatusLogTxt::NoPortDriverDetected},
    {"NoWinAmpPluginDetected", &TStatusLogTxt::NoWinAmpPluginDetected},
    {"MessageFromTCPReceived", &TStatusLogTxt::MessageFromTCPReceived},
    {"MessageFromWindowMessageReceived", &TStatusLogTxt::MessageFromWindowMessageReceived},
    {"StartedFTPUpload", &TStatusLogTxt::StartedFTPUpload},
    {"EndedFTPUplod", &TStatusLogTxt::EndedFTPUplod},
    {"AbortedFTPUplod_NotFound", &TStatusLogTxt::AbortedFTPUplod_NotFound},
    {"AbortedFTPUplod_ErrorInConfig", &TStatusLogTxt::AbortedFTPUplod_ErrorInConfig},
    {"ScreenSaverHookInstalled", &TStatusLogTxt::ScreenSaverHookInstalled},
    {"ScreenSaverHookNotInstalled", &TStatusLogTxt::ScreenSaverHookNotInstalled},
    {"BindingScriptElementFailed", &TStatusLogTxt::BindingScriptElementFailed},
    {"FileMonitoringDisabled", &TStatusLogTxt::FileMonitoringDisabled},
};
// Ties the table to the 19 text fields the struct declares: adding or removing a row without
// changing this number stops the build.
static_assert(std::size(StatusLogTxtFields) == 19);

}  // namespace

void TStatusLogTxt::Load(const QString& ALanguage) {
  // Each key is "StatusLog_" plus the row's name, e.g. "StatusLog_ClosingApp"; the result is
  // written through the member pointer into this object.
  for (const TStatusLogTxtField& field : StatusLogTxtFields)
    this->*field.Field =
        Package_GetParameter(ALanguage, QStringLiteral("StatusLog_") + QLatin1String(field.Name));
}

// Works on a copy, so the stored text keeps its "%" for later steps; replace swaps every "%", e.g.
// "Processing %" with "Init" gives "Processing Init".
QString TStatusLogTxt::ProcessingStep(const QString& AStepName) const {
  QString text = ProcessingFunctionCall;
  return text.replace(u'%', AStepName);
}
