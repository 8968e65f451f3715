#pragma once

#include "pixmora/controller.h"

class TPixmoraClass;

// The log callback handed to controller libraries (spAddLogEntryCallback). A C
// function pointer carries no object, so the callback writes to the engine
// registered here: the engine registers itself when it is created and
// withdraws when it is destroyed.
void SetLogEntryCallbackEngine(TPixmoraClass* AEngine);
TPixmoraClass* LogEntryCallbackEngine();

// Adds Source, Text and Kind to the engine's status log and returns true;
// returns false without logging for a null entry, a StructureSize below the
// record's size on this build, a null Text, when no engine exists, or when
// logging raised an error. Both strings are copied before it returns.
TPixmoraBoolean PIXMORA_CALL StatusLog_AddEntryCallback(const TLogInterfaceEntry* AEntry);
