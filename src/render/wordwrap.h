#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

class TRowEffectSet;

// Word wrap: breaks a text into lines that fit a width and writes them as
// script text, each line a quoted string followed by a new-line call, so that
// alignment, offsets and the row limit apply as to hand-written rows.
struct TWordWrap {
  int32_t Width = 1;   // available width before row offsets, at least 1
  int32_t Indent = 0;  // added to the x offset of every row produced
  QString Ellipsis = QStringLiteral("...");
  int32_t MaxLines = 255;  // wraps after which the rest of a paragraph is dropped
  int FirstRow = 1;        // 1-based row the text starts in
  std::function<int64_t(const QString&)> Measure;  // characters or pixels

  // The generated script. The x offsets of the rows produced grow by the
  // indent in ARows (rows beyond its table are left alone).
  QString Generate(const QString& AText, TRowEffectSet& ARows) const;

  // The line cut from its end until it fits with the ellipsis appended; an
  // empty line becomes the ellipsis, itself cut until it fits.
  QString Shorten(QString ALine, int64_t AAvailable) const;
  // Appends the line as a script string: "'" inside it becomes "'%Convert.ToChar(39)'".
  static void AppendQuoted(QString& AScript, QStringView ALine);
};
