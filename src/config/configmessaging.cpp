/*
 * Starts the messaging section with every switch off, and with every sound, the TCP port and the
 * listen addresses empty. By the rule on TCPListenAddresses, empty addresses mean loopback only.
 */
#include "config/configmessaging.h"

TConfigMessaging::TConfigMessaging(QObject* AParent) : TConfigManager(AParent) {
  Initialize();
}

void TConfigMessaging::SetDefaults() {
  SetEnabled(false);
  SetAlertOnIncoming(false);
  SetWindowMessageEnabled(false);
  SetWindowMessageSound(QString());
  SetTCPEnabled(false);
  SetTCPPort(QString());
  SetTCPMessageEnabled(false);
  SetTCPMessageSound(QString());
  SetTCPControlMessageEnabled(false);
  SetTCPControlMessageSound(QString());
  SetTCPListenAddresses(QString());
}
