/*
 * Declares the messaging section as Qt properties, each a getter and an Assign-backed setter over
 * one private field. Window, TCP and TCP control messages each have their own enable flag and
 * their own sound, held as text. The TCP port is also text, and nothing here parses it.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"

// Incoming window and TCP messages: which are accepted and the sounds that announce them.
class TConfigMessaging : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(bool AlertOnIncoming READ AlertOnIncoming WRITE SetAlertOnIncoming)
  Q_PROPERTY(bool WindowMessageEnabled READ WindowMessageEnabled WRITE SetWindowMessageEnabled)
  Q_PROPERTY(QString WindowMessageSound READ WindowMessageSound WRITE SetWindowMessageSound)
  Q_PROPERTY(bool TCPEnabled READ TCPEnabled WRITE SetTCPEnabled)
  Q_PROPERTY(QString TCPPort READ TCPPort WRITE SetTCPPort)
  Q_PROPERTY(bool TCPMessageEnabled READ TCPMessageEnabled WRITE SetTCPMessageEnabled)
  Q_PROPERTY(QString TCPMessageSound READ TCPMessageSound WRITE SetTCPMessageSound)
  Q_PROPERTY(
      bool TCPControlMessageEnabled READ TCPControlMessageEnabled WRITE SetTCPControlMessageEnabled)
  Q_PROPERTY(
      QString TCPControlMessageSound READ TCPControlMessageSound WRITE SetTCPControlMessageSound)
  Q_PROPERTY(QString TCPListenAddresses READ TCPListenAddresses WRITE SetTCPListenAddresses)

 public:
  explicit TConfigMessaging(QObject* AParent = nullptr);
  // The name is lower-cased to give the file config.messaging.xml.
  QString GetSectionName() const override { return QStringLiteral("Messaging"); }
  void SetDefaults() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }
  bool AlertOnIncoming() const { return fAlertOnIncoming; }
  void SetAlertOnIncoming(bool AValue) { Assign(fAlertOnIncoming, AValue); }
  bool WindowMessageEnabled() const { return fWindowMessageEnabled; }
  void SetWindowMessageEnabled(bool AValue) { Assign(fWindowMessageEnabled, AValue); }
  QString WindowMessageSound() const { return fWindowMessageSound; }
  // Sound values go to Assign as given. The default is empty, and the setter does not check the
  // file.
  void SetWindowMessageSound(const QString& AValue) { Assign(fWindowMessageSound, AValue); }
  bool TCPEnabled() const { return fTCPEnabled; }
  void SetTCPEnabled(bool AValue) { Assign(fTCPEnabled, AValue); }
  QString TCPPort() const { return fTCPPort; }
  // The port is text and starts empty. Any string is accepted here, including one that is not a
  // number.
  void SetTCPPort(const QString& AValue) { Assign(fTCPPort, AValue); }
  bool TCPMessageEnabled() const { return fTCPMessageEnabled; }
  void SetTCPMessageEnabled(bool AValue) { Assign(fTCPMessageEnabled, AValue); }
  QString TCPMessageSound() const { return fTCPMessageSound; }
  void SetTCPMessageSound(const QString& AValue) { Assign(fTCPMessageSound, AValue); }
  bool TCPControlMessageEnabled() const { return fTCPControlMessageEnabled; }
  void SetTCPControlMessageEnabled(bool AValue) { Assign(fTCPControlMessageEnabled, AValue); }
  QString TCPControlMessageSound() const { return fTCPControlMessageSound; }
  // The control-message flag and sound are kept apart from TCPMessageEnabled and TCPMessageSound,
  // so each can be set without touching the other.
  void SetTCPControlMessageSound(const QString& AValue) { Assign(fTCPControlMessageSound, AValue); }
  // The addresses the TCP server listens on, separated by commas or blanks
  // ("any" for every interface); empty means this computer alone (loopback).
  QString TCPListenAddresses() const { return fTCPListenAddresses; }
  // This setter does no splitting or checking of its own. The text goes to Assign exactly as
  // given.
  void SetTCPListenAddresses(const QString& AValue) { Assign(fTCPListenAddresses, AValue); }

 private:
  // These in-class values hold only until SetDefaults runs. SetDefaults also leaves every flag
  // false and every text empty.
  bool fEnabled = false;
  bool fAlertOnIncoming = false;
  bool fWindowMessageEnabled = false;
  QString fWindowMessageSound;
  bool fTCPEnabled = false;
  QString fTCPPort;
  bool fTCPMessageEnabled = false;
  QString fTCPMessageSound;
  bool fTCPControlMessageEnabled = false;
  QString fTCPControlMessageSound;
  QString fTCPListenAddresses;
};
