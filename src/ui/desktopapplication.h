#pragma once

class TCommandLine;

// Runs Pixmora with its windows: the application object, the main window, the
// start-up, the event loop and the shutdown. A byte arriving on
// ASignalSocket (SIGTERM, SIGINT) closes the program in order. Returns the
// exit code.
int RunDesktop(int& argc, char** argv, const TCommandLine& ACommandLine, int ASignalSocket);
