// Reply lines of an FTP server as the upload reads the size of a remote file.
#include "fuzzsupport.h"
#include "platform/ftpclient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QStringList lines = FuzzText(AData, ASize).split(QLatin1Char('\n'));
  pixmora::platform::TFtpClient::ParseSizeReply(lines);
  return 0;
}
