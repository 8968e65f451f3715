#pragma once

class TConfigBase;
class TDeviceControl;
class TOutputDevice;

// The backlight's "On", "Off" and "Script" buttons (AState 0, 1, 2) of the
// main window, the tray menu and the remote command: stores and writes the
// state; "On" and "Off" then tell the device at once (not while the program
// starts), "Script" waits for a script to set a value. False for a state out
// of range.
bool BacklightButton(TConfigBase& AConfig, TOutputDevice& ADevice, TDeviceControl& AControl,
                     int AState);
