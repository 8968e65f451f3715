/*
 * Starts the FTP section from fixed defaults: upload off, host localhost, server and proxy port
 * "21", interval 60, file lcd.data, picture upload on at compression value 50. All account fields
 * start empty.
 */
#include "config/configftp.h"

TConfigFTP::TConfigFTP(QObject* AParent) : TConfigManager(AParent) { Initialize(); }

void TConfigFTP::SetDefaults() {
  SetEnabled(false);
  SetHost(QStringLiteral("localhost"));
  SetPort(QStringLiteral("21"));
  SetUser(QString());
  SetPassword(QString());
  SetUploadScreen(false);
  SetUploadInterval(60);
  SetUploadFilename(QStringLiteral("lcd.data"));
  SetUploadPicture(true);
  SetUploadPictureCompressionValue(50);
  SetUploadPixelData(false);
  SetUploadText(false);
  SetProxyEnabled(false);
  SetProxyHost(QString());
  SetProxyPort(QStringLiteral("21"));
  SetProxyUser(QString());
  SetProxyPassword(QString());
}
