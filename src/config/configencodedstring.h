#pragma once

#include <QMetaType>
#include <QString>

// A text setting that the serializer stores scrambled (user names, passwords). It is
// an ordinary text in the program; only its type name marks it for the serializer.
class TConfigEncodedString : public QString {
 public:
  TConfigEncodedString() = default;
  TConfigEncodedString(const QString& AValue) : QString(AValue) {}
  TConfigEncodedString(const char* AValue) : QString(QString::fromUtf8(AValue)) {}
};

Q_DECLARE_METATYPE(TConfigEncodedString)

// Makes TConfigEncodedString convertible to and from QString inside QVariant, so the
// property system can read and write it like a text. Safe to call more than once.
void RegisterConfigEncodedString();
