#pragma once

#include <QObject>

// A setting that holds a list of like objects. The serializer writes one "Item"
// element per entry and, when reading, clears the list and adds one entry per
// child element.
class TConfigCollection : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void Clear() = 0;
  virtual QObject* Add() = 0;
  virtual int Count() const = 0;
  virtual QObject* Item(int AIndex) const = 0;
};
