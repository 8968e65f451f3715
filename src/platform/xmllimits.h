#pragma once

#include <QByteArray>
#include <QString>

// The XML files the program reads (settings, script definitions of the
// application and of controller libraries) are parsed into a tree, which
// recurses once per level of nesting: a hostile file of deeply nested
// elements would keep the parser busy for minutes or exhaust the stack. They
// are checked first with a flat reader.
namespace pixmora::platform {

// The deepest element nesting an XML file of the program may have. The files
// we write nest a few levels.
constexpr int MaxXmlDepth = 64;
// The largest XML file read.
constexpr qint64 MaxXmlFileSize = 16 * 1024 * 1024;

// Whether AContent nests its elements at most MaxXmlDepth deep. When it does
// not, AError names the line and column where the limit was passed. Other
// faults of the XML are left to the parser.
bool XmlDepthWithinLimit(const QByteArray& AContent, QString& AError);

}  // namespace pixmora::platform
