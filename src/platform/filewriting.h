#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Every file the program owns (settings, queued messages, script output,
// logs) is written through these two functions, so that a full disk, a
// read-only folder or a kill in the middle never costs a good file:
// - WriteWholeFile replaces a file only with a complete new one;
// - AppendToLogFile adds whole lines or nothing, and keeps a log within its
//   size limit by starting a new file and keeping one old one.
namespace pixmora::platform {

// The mode a file of private data gets (what others sent the user, secrets).
constexpr uint32_t PrivateFileMode = 0600;
// "Keep the mode of the file replaced; a new file gets the usual 0666 less
// the umask."
constexpr uint32_t KeepFileMode = 0xFFFFFFFF;

// Writes AContent to a new file beside AFilename, checks that every byte
// reached the disk and only then puts it in AFilename's place. On any
// failure the old file stays as it was, no temporary file is left, and
// AErrorMessage says which file and why (for example "No space left on
// device"). A link as AFilename is followed: its target is replaced.
bool WriteWholeFile(const QString& AFilename, QByteArrayView AContent, QString& AErrorMessage,
                    uint32_t AMode = KeepFileMode);

// Appends ALine (with its line end) to the log AFilename, which is created
// with mode 0600 and set to it when it was more open. When the file would
// grow past AMaxSize it is renamed to AFilename + ".1" (replacing the older
// one) and a new file is started. A line the disk takes only in part is cut
// off again, so the log never holds half a line. False with the reason when
// the line could not be written.
bool AppendToLogFile(const QString& AFilename, QByteArrayView ALine, int64_t AMaxSize,
                     QString& AErrorMessage);

// Appends ABytes to the existing file AFilename, all of them or none: what
// a full disk took in part is cut off again. The file's mode is left alone.
bool AppendToFile(const QString& AFilename, QByteArrayView ABytes, QString& AErrorMessage);

// Reads the file AFilename when it is a regular file (a link is followed) of
// at most AMaxSize bytes. A FIFO, a device or a folder in its place is not
// opened for reading at all (it could block or never end); a larger file is
// refused without reading it. False with the reason.
bool ReadRegularFile(const QString& AFilename, int64_t AMaxSize, QByteArray& AContent,
                     QString& AErrorMessage);

// The name of the one older file a log keeps.
QString RotatedLogFilename(const QString& AFilename);

}  // namespace pixmora::platform
