#pragma once

#include <QString>

class TMainWindow;

// Saves a picture of every page of the main window and of the preview into
// AFolder (script.png, status.png, options-N.png, preview.png), then closes
// the window. scripts/screenshots runs it under a virtual X server through
// the environment variable PIXMORA_SCREENSHOTS, so the documentation shows
// the program as it is.
void StartScreenshotTour(TMainWindow& AWindow, const QString& AFolder);
