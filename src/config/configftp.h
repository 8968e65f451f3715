/*
 * Declares the FTP section as Qt properties over private fields, each with a getter and a setter
 * that hands the new value to Assign. The four account fields use TConfigEncodedString, which is
 * the type every section's serializer is told to treat as encoded. Holding such a type is what
 * brings the private file mode into play on Write. Ports are kept as text, so any string is
 * accepted and no range is checked here.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"

// The FTP upload of the current screen: server, account, proxy and what to upload.
// User names and passwords are stored scrambled.
class TConfigFTP : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(QString Host READ Host WRITE SetHost)
  Q_PROPERTY(QString Port READ Port WRITE SetPort)
  Q_PROPERTY(TConfigEncodedString User READ User WRITE SetUser)
  Q_PROPERTY(TConfigEncodedString Password READ Password WRITE SetPassword)
  Q_PROPERTY(bool UploadScreen READ UploadScreen WRITE SetUploadScreen)
  Q_PROPERTY(uint UploadInterval READ UploadInterval WRITE SetUploadInterval)
  Q_PROPERTY(QString UploadFilename READ UploadFilename WRITE SetUploadFilename)
  Q_PROPERTY(bool UploadPicture READ UploadPicture WRITE SetUploadPicture)
  Q_PROPERTY(int UploadPictureCompressionValue READ UploadPictureCompressionValue WRITE SetUploadPictureCompressionValue)
  Q_PROPERTY(bool UploadPixelData READ UploadPixelData WRITE SetUploadPixelData)
  Q_PROPERTY(bool UploadText READ UploadText WRITE SetUploadText)
  Q_PROPERTY(bool ProxyEnabled READ ProxyEnabled WRITE SetProxyEnabled)
  Q_PROPERTY(QString ProxyHost READ ProxyHost WRITE SetProxyHost)
  Q_PROPERTY(QString ProxyPort READ ProxyPort WRITE SetProxyPort)
  Q_PROPERTY(TConfigEncodedString ProxyUser READ ProxyUser WRITE SetProxyUser)
  Q_PROPERTY(TConfigEncodedString ProxyPassword READ ProxyPassword WRITE SetProxyPassword)

 public:
  explicit TConfigFTP(QObject* AParent = nullptr);
  // The name is lower-cased to give the file config.ftp.xml.
  QString GetSectionName() const override { return QStringLiteral("FTP"); }
  void SetDefaults() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }
  QString Host() const { return fHost; }
  void SetHost(const QString& AValue) { Assign(fHost, AValue); }
  // The port is text, "21" by default, and nothing here checks that it is a number or in range.
  QString Port() const { return fPort; }
  void SetPort(const QString& AValue) { Assign(fPort, AValue); }
  TConfigEncodedString User() const { return fUser; }
  // The parameter is TConfigEncodedString, but a plain QString converts implicitly through its
  // non-explicit constructor, so callers can pass ordinary text.
  void SetUser(const TConfigEncodedString& AValue) { Assign(fUser, AValue); }
  TConfigEncodedString Password() const { return fPassword; }
  void SetPassword(const TConfigEncodedString& AValue) { Assign(fPassword, AValue); }
  bool UploadScreen() const { return fUploadScreen; }
  void SetUploadScreen(bool AValue) { Assign(fUploadScreen, AValue); }
  // SetDefaults starts the interval at 60. As a uint it can't go negative, and no lower bound is
  // enforced, so 0 is accepted.
  uint UploadInterval() const { return fUploadInterval; }
  void SetUploadInterval(uint AValue) { Assign(fUploadInterval, AValue); }
  QString UploadFilename() const { return fUploadFilename; }
  void SetUploadFilename(const QString& AValue) { Assign(fUploadFilename, AValue); }
  // UploadPicture, UploadPixelData and UploadText are separate flags, and only the picture flag
  // starts true.
  bool UploadPicture() const { return fUploadPicture; }
  void SetUploadPicture(bool AValue) { Assign(fUploadPicture, AValue); }
  // SetDefaults starts this at 50. As an int it has no range check here.
  int UploadPictureCompressionValue() const { return fUploadPictureCompressionValue; }
  void SetUploadPictureCompressionValue(int AValue) { Assign(fUploadPictureCompressionValue, AValue); }
  bool UploadPixelData() const { return fUploadPixelData; }
  void SetUploadPixelData(bool AValue) { Assign(fUploadPixelData, AValue); }
  bool UploadText() const { return fUploadText; }
  void SetUploadText(bool AValue) { Assign(fUploadText, AValue); }
  // The proxy fields keep their values while ProxyEnabled is false. SetDefaults gives the proxy
  // port "21" and leaves the proxy host empty.
  bool ProxyEnabled() const { return fProxyEnabled; }
  void SetProxyEnabled(bool AValue) { Assign(fProxyEnabled, AValue); }
  QString ProxyHost() const { return fProxyHost; }
  void SetProxyHost(const QString& AValue) { Assign(fProxyHost, AValue); }
  QString ProxyPort() const { return fProxyPort; }
  void SetProxyPort(const QString& AValue) { Assign(fProxyPort, AValue); }
  TConfigEncodedString ProxyUser() const { return fProxyUser; }
  void SetProxyUser(const TConfigEncodedString& AValue) { Assign(fProxyUser, AValue); }
  TConfigEncodedString ProxyPassword() const { return fProxyPassword; }
  void SetProxyPassword(const TConfigEncodedString& AValue) { Assign(fProxyPassword, AValue); }

 private:
  // These in-class values hold only until SetDefaults runs. For example, the host is empty here
  // and localhost afterwards.
  bool fEnabled = false;
  QString fHost;
  QString fPort;
  TConfigEncodedString fUser;
  TConfigEncodedString fPassword;
  bool fUploadScreen = false;
  uint fUploadInterval = 0;
  QString fUploadFilename;
  bool fUploadPicture = false;
  int fUploadPictureCompressionValue = 0;
  bool fUploadPixelData = false;
  bool fUploadText = false;
  bool fProxyEnabled = false;
  QString fProxyHost;
  QString fProxyPort;
  TConfigEncodedString fProxyUser;
  TConfigEncodedString fProxyPassword;
};
