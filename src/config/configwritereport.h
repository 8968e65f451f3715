#pragma once

#include <QString>
#include <functional>

class TConfigManager;

// What became of each write of a settings section, for the part of the
// program that tells the user (a full disk, a read-only folder): AWritten
// false with the reason, or true once the file is saved. A write held back
// through OnWrite reports nothing.
using TConfigWriteReport =
    std::function<void(TConfigManager* ASection, bool AWritten, const QString& AErrorMessage)>;

// Sets the receiver of ASection's reports; an empty one removes it. The
// receiver must be removed before it goes away.
void SetConfigWriteReport(TConfigManager* ASection, TConfigWriteReport AReport);
