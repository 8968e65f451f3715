#pragma once

#include <QString>
#include <cstdint>

namespace pixmora::platform {

// Starting, finding and ending programs. A process is named by its id, which
// also serves as the handle scripts get back.

// Starts AProgram with AParameters (split like a command line, no shell) in a
// process group of its own, in AWorkingDirectory when it is not empty. The new
// process id, or 0 when it could not be started.
int64_t StartProcess(const QString& AProgram, const QString& AParameters,
                     const QString& AWorkingDirectory);

// True while the process exists and has not ended.
bool ProcessRunning(int64_t AProcessId);

// Waits up to AMilliseconds for the process to end; true when it has ended.
bool WaitForProcessEnd(int64_t AProcessId, int AMilliseconds);

// Asks the process to end (SIGTERM) and forces it (SIGKILL) when it is still
// there after AGraceMilliseconds. False when there is no such process or it
// may not be signalled.
bool TerminateProcess(int64_t AProcessId, int AGraceMilliseconds);

// The id of the last running process (in /proc order) whose executable file
// name (or command name) equals AExecutable, comparing "a" to "z" without
// regard to case; 0 when there is none.
int64_t FindProcessByExecutable(const QString& AExecutable);

}  // namespace pixmora::platform
