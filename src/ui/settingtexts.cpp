/*
 * Holds the captions, unit suffixes, descriptions and number ranges that the options page shows
 * for settings, plus display names for enumerated values, in two constexpr tables that never
 * change at run time. Each settings entry lists a dotted key, a caption, a suffix, a description
 * and, where given, a lowest and highest number, with a trailing true on a few entries whose
 * description is empty and whose range is 0 to 0. FindSettingText looks a setting up by its full
 * key and, failing that, by a key built from a class name and a member name, so entries keyed by
 * class cover keys that have no entry of their own. SettingValueName turns a value identifier into
 * a caption translated at the moment of the call. Both hand back data that lives for the whole
 * run, so callers may keep the pointers and strings without copying or freeing anything.
 */
#include "ui/settingtexts.h"

#include <QCoreApplication>
#include <cstring>

namespace {

// Every setting the options page shows, in our own words. The numbers'
// ranges are those the program can use; the keys are the settings' places.
constexpr TSettingText Texts[] = {
    // --- Device -------------------------------------------------------------------
    {"Device.LCDKeyCircuitEnabled", "Read keys from the parallel-port key circuit", "",
     "Polls a key circuit wired to the parallel port; its keys reach the scripts as key codes."},
    {"Device.LCDKeyCircuitPort", "Key circuit port address", "",
     "The I/O base address of the parallel port the key circuit is wired to (888 is 0x378, the "
     "first parallel port).",
     0, 65535},
    {"Device.LCDKeyCircuitDelay", "Key repeat delay", " ms",
     "How long a key must be held before it produces its code again.", 0, 60000},
    {"Device.LCDKeyCircuitDefaultValue", "Key circuit idle value", "",
     "The value the port reads while no key is pressed (0 to 15).", 0, 15},
    {"Device.BacklightControlState", "Backlight", "",
     "Whether the display's backlight is on, off, or switched by the running screens."},
    {"Device.BacklightControlValue", "Backlight level", "",
     "The brightness step used while the backlight is on and not controlled by a script.", 0, 255},
    {"Device.ContrastControlState", "Contrast", "",
     "Whether the display's contrast control is on, off, or set by the running screens."},
    {"Device.ContrastControlValue", "Contrast level", "",
     "The contrast step used while the contrast is not controlled by a script.", 0, 255},
    {"Device.OutportControlState", "Output ports", "",
     "Whether the display's output ports are on, off, or switched by the running screens."},
    {"Device.OutportControlValue", "Output ports switched on", "",
     "A bit mask: bit 0 is the first output port, bit 1 the second, and so on.", 0, 255},
    {"Device.DisabledOutput", "Pause sending to the display", "",
     "Nothing is sent to the display while this is on; the preview still shows every frame."},
    {"Device.VerticalOutput", "Display mounted upright (rotated by 90°)", "",
     "Draws screens for a display turned on its side: width and height are exchanged."},
    {"Device.MirroredOutput", "Mirror left to right", "",
     "Mirrors the picture horizontally, for a display mounted behind a mirror or glass."},
    {"Device.FlippedOutput", "Flip top to bottom", "",
     "Turns the picture upside down, for a display mounted the other way round."},

    // --- Scripting ----------------------------------------------------------------
    {"Scripting.SyntaxHighlighting", "Colour the script in the editor", "",
     "Colours commands, text, comments and blocks in the script editor."},
    {"Scripting.IntelliSense", "Offer completion while typing", "",
     "After \"%\", \"#\" or \".\" a list of the names that may follow opens; Enter, Tab or a "
     "click inserts the chosen one (also Ctrl+I)."},
    {"Scripting.CodeToolTip", "Show parameter tips", "",
     "After \"(\" a tip shows the parameters of the function being typed."},
    {"Scripting.MuteSound", "Mute the sounds of scripts", "",
     "Scripts and incoming messages play no sounds while this is on."},
    {"Scripting.ScriptLocked", "Keep the current screen shown", "",
     "The screen shown stays, even when scripts or events ask for another one."},
    {"Scripting.AntiHangUpProtection", "Stop scripts that hang", "",
     "A script block that runs longer than the time below is stopped and script processing is "
     "switched off, so the program stays usable."},
    {"Scripting.AntiHangUpProtectionDelay", "Longest time a script block may run", " s",
     "After this time a block is considered hung (only while \"Stop scripts that hang\" is on).", 1,
     3600},
    {"Scripting.ScriptCollection", "Collection", "", "", 0, 0, true},
    {"Scripting.ScriptIndex", "Screen", "", "", 0, 0, true},

    // --- Syntax colours -----------------------------------------------------------
    {"SyntaxHighlighting.Font", "Editor font", "", "The font of the script editor."},
    {"SyntaxHighlighting.NoScriptArea", "Text outside script blocks", "",
     "Lines that are not inside a block such as #TextMode."},
    {"SyntaxHighlighting.Comment", "Comments", "", "Text between comment marks."},
    {"SyntaxHighlighting.Command", "Function calls", "", "Calls such as %Math.Add(…)."},
    {"SyntaxHighlighting.Parenthesis", "Brackets", "", "The round brackets of calls."},
    {"SyntaxHighlighting.BraceParenthesis", "Block brackets", "",
     "The brackets that enclose parts of a block."},
    {"SyntaxHighlighting.Segment", "Block names (#TextMode …)", "",
     "The lines that begin and end blocks."},
    {"SyntaxHighlighting.Text", "Text in quotes", "", "Text the screen shows as it is written."},
    {"SyntaxHighlighting.Marker", "Matching bracket or quote", "",
     "The partner of the bracket or quote at the cursor."},
    {"SyntaxHighlighting.IntelliSense", "Completion list", "",
     "The colours of the list completion offers."},
    {"SyntaxHighlighting.IntelliSense.Parenthesis", "Brackets", "",
     "The brackets around the parameters."},
    {"SyntaxHighlighting.IntelliSense.FunctionCall", "Names", "", "The names in the list."},
    {"SyntaxHighlighting.IntelliSense.Parameter", "Parameters", "",
     "The parameters shown after a function's name."},
    {"TConfigFont.Name", "Font", "",
     "The font of the script editor; a fixed-width font suits best."},
    {"TConfigFont.Color", "Text colour", "", "The colour of text that has no colour of its own."},
    {"TConfigFont.Size", "Size", " pt", "The size of the editor's font.", 6, 72},
    {"TConfigFont.Style", "Style", "", "The style of text that has no style of its own."},
    {"TConfigSyntaxHighlightingItem.Style", "Style", "", "How this kind of text is written."},
    {"TConfigSyntaxHighlightingItem.ForeColorEnabled", "Own text colour", "",
     "Writes this kind of text in the colour beside; otherwise in the font's colour."},
    {"TConfigSyntaxHighlightingItem.ForeColor", "Text colour", "",
     "The colour of this kind of text (click to choose)."},
    {"TConfigSyntaxHighlightingItem.BackColorEnabled", "Own background", "",
     "Puts this kind of text on the background colour beside."},
    {"TConfigSyntaxHighlightingItem.BackColor", "Background colour", "",
     "The background of this kind of text (click to choose)."},

    // --- Window -------------------------------------------------------------------
    {"Window.Preview", "Preview window", "", "The window that shows what the display shows."},
    {"Window.Preview.X", "Left edge", " px", "", 0, 0, true},
    {"Window.Preview.Y", "Top edge", " px", "", 0, 0, true},
    {"Window.Preview.Monitor", "Screen", "",
     "The screen (monitor) the preview opens on; 0 is the first.", 0, 15},
    {"Window.Preview.Enabled", "Show the preview", "",
     "Shows the preview window, a picture of what the display shows."},
    {"Window.Preview.FullScreen", "Fill the screen", "",
     "Shows the preview over the whole screen, for a computer whose monitor is the display."},
    {"Window.Preview.Zoom", "Zoom", " ×",
     "Each display pixel is drawn this many screen pixels wide; from 2 on the pixels are drawn "
     "as cells with gaps, like a real display.",
     1, 4},
    {"Window.Preview.TopMost", "Always on top", "", "Keeps the preview above other windows."},
    {"Window.Preview.HideTaskBarEntry", "No task bar entry", "",
     "The preview gets no button of its own in the task bar."},
    {"Window.Preview.ShowOnMinimized", "Keep showing while minimised", "",
     "The preview stays on screen while Pixmora is minimised to the tray."},
    {"Window.Preview.Inverted", "Invert display", "",
     "Shows light pixels dark and dark ones light."},
    {"Window.Preview.EmulateBrightness", "Show the backlight level", "",
     "Dims the preview as the display's backlight is dimmed."},
    {"Window.Preview.EmulateContrast", "Show the contrast level", "",
     "Fades the preview's pixels as the display's contrast is lowered."},
    {"Window.Preview.EmulateInputDevice", "Keys typed into the preview reach the scripts", "",
     "Keys pressed while the preview has the focus are handled like the display's own keys."},
    {"Window.Preview.ForeColor", "Pixel colour", "", "The colour of lit pixels (click to choose)."},
    {"Window.Preview.BackColor", "Background colour", "",
     "The colour of the display's background (click to choose)."},
    {"Window.Preview.SelectionColor", "Selection colour", "",
     "The colour of a marked area in the preview (click to choose)."},
    {"Window.Scripting", "Script window", "", "", 0, 0, true},
    {"Window.Help", "Help window", "", "", 0, 0, true},
    {"Window.Main", "Main window", "", "", 0, 0, true},

    // --- Messaging ----------------------------------------------------------------
    {"Messaging.Enabled", "Receive messages", "",
     "Other programs and computers may send messages that the screens show."},
    {"Messaging.AlertOnIncoming", "Announce new messages", "",
     "The tray icon blinks while a new message waits to be read."},
    {"Messaging.WindowMessageEnabled", "Accept messages from programs on this computer", "",
     "Programs on this computer may send messages (for example pixmoractl)."},
    {"Messaging.WindowMessageSound", "Sound for those messages", "",
     "A sound file played when such a message arrives; empty for none."},
    {"Messaging.TCPEnabled", "Accept TCP/IP connections", "",
     "Opens the TCP port below for messages and remote commands."},
    {"Messaging.TCPPort", "TCP port", "", "The port number Pixmora listens on (1 to 65535)."},
    {"Messaging.TCPMessageEnabled", "Accept messages over TCP/IP", "",
     "Other computers may send messages that the screens show."},
    {"Messaging.TCPMessageSound", "Sound for TCP/IP messages", "",
     "A sound file played when a message arrives over the network; empty for none."},
    {"Messaging.TCPControlMessageEnabled", "Accept remote commands over TCP/IP", "",
     "Lets other computers start, stop and switch the screens."},
    {"Messaging.TCPControlMessageSound", "Sound for remote commands", "",
     "A sound file played when a remote command arrives; empty for none."},
    {"Messaging.TCPListenAddresses", "Listen on", "",
     "The addresses to listen on, separated by commas or blanks; \"any\" for every network; "
     "empty for this computer alone."},

    // --- FTP ----------------------------------------------------------------------
    {"FTP.Enabled", "Upload to an FTP server", "", "Sends what the display shows to a web server."},
    {"FTP.Host", "Server", "", "The name or address of the FTP server."},
    {"FTP.Port", "Port", "", "The FTP server's port (usually 21)."},
    {"FTP.User", "User name", "",
     "The name to log in with; stored scrambled in your settings folder."},
    {"FTP.Password", "Password", "", "Stored scrambled in your settings folder."},
    {"FTP.UploadScreen", "Upload the display regularly", "",
     "Uploads what the display shows at the interval below."},
    {"FTP.UploadInterval", "Time between uploads", " s",
     "How long to wait after one upload before the next starts.", 1, 86400},
    {"FTP.UploadFilename", "Folder on the server", "",
     "The folder the files are uploaded into; empty for the login folder."},
    {"FTP.UploadPicture", "Upload a picture (JPEG)", "",
     "Uploads a picture of the preview as a JPEG file."},
    {"FTP.UploadPictureCompressionValue", "Picture quality", " %",
     "JPEG quality: higher is sharper and larger.", 0, 100},
    {"FTP.UploadPixelData", "Upload the pixels as data", "",
     "Uploads the display's pixels as a data file for a web page to draw."},
    {"FTP.UploadText", "Upload the text rows", "",
     "Uploads the rows of a character display as a text file."},
    {"FTP.ProxyEnabled", "Connect through a proxy", "",
     "Connects to the FTP server through the proxy below."},
    {"FTP.ProxyHost", "Proxy server", "", "The name or address of the proxy."},
    {"FTP.ProxyPort", "Proxy port", "", "The proxy's port."},
    {"FTP.ProxyUser", "Proxy user name", "", "Stored scrambled in your settings folder."},
    {"FTP.ProxyPassword", "Proxy password", "", "Stored scrambled in your settings folder."},

    // --- Logging ------------------------------------------------------------------
    {"Logging.Enabled", "Write the status log to a file", "",
     "Keeps every status line in status.txt in your log folder."},

    // --- Application --------------------------------------------------------------
    {"Application.Language", "Language", "",
     "The language of the program's texts (from the next start)."},
    {"Application.SkinEnabled", "Use a skin", "", "Dresses the windows in the skin chosen below."},
    {"Application.Skin", "Skin", "", "The look of the windows."},
    {"Application.SplashScreen", "Show the start-up picture", "",
     "Shows a picture with the start-up's progress while Pixmora starts."},
    {"Application.SkipSecurityMessage", "Quit without asking", "",
     "Closing the window does not ask \"Do you really want to quit Pixmora?\"."},
    {"Application.StartUpDelayEnabled", "Wait before starting", "",
     "Waits the time below before the display is started (for a display that needs time after "
     "the computer starts)."},
    {"Application.StartUpDelayValue", "Start-up wait", " s",
     "How long to wait before the display is started.", 0, 600},
    {"Application.ScriptExecution", "Running screens", "",
     "How fast screens run, and the screens shown at start, when minimised and when closing."},
    {"Application.ScriptExecution.Priority", "Frame speed", "",
     "1 (fastest) to 40 (slowest): a new frame is drawn every 5 × this − 4 milliseconds; 20 gives "
     "96 ms.",
     1, 40},
    {"Application.ScriptExecution.AfterStartUp", "Start running the screens after start-up", "",
     "Starts the screens at once when Pixmora has started, beginning with the screen below."},
    {"Application.ScriptExecution.OnStartUp", "Welcome screen at start-up", "",
     "A screen shown while Pixmora starts."},
    {"Application.ScriptExecution.OnMinimize", "Screen when minimised", "",
     "A screen shown when the window is minimised."},
    {"Application.ScriptExecution.OnClose", "Goodbye screen when closing", "",
     "A screen shown while Pixmora closes."},
    {"TConfigScriptExecutionEvent.Enabled", "Use", "", "Switches this event on."},
    {"TConfigScriptExecutionEvent.ScriptIndex", "Screen number", "",
     "The screen's place in the collection's list, counted from 0.", 0, 9999},
    {"TConfigScriptExecutionEvent.Duration", "Shown for", " s",
     "How long the screen is shown (0: only its first frame).", 0, 3600},
    {"TConfigScriptExecutionEvent.Name", "Name", "", "", 0, 0, true},
};

// Pairs a value identifier with its English caption; the caption doubles as the source text that a
// translation is looked up by, so changing its wording detaches it from any existing translation.
struct TValueName {
  // Matched byte for byte with strcmp, so case and spelling must agree exactly with the identifier
  // the caller passes; there is no prefix or case-insensitive matching.
  const char* Key;
  // Marked with QT_TRANSLATE_NOOP in the table below, which leaves the string unchanged in the
  // program but lets Qt's translation tools extract it under the Settings context, the same
  // context SettingValueName later passes to translate.
  const char* Text;
};
// Scanned front to back by SettingValueName; an identifier listed twice would always resolve to
// its first entry, and one not listed yields an empty string rather than an error.
constexpr TValueName ValueNames[] = {
    {"dcsOn", QT_TRANSLATE_NOOP("Settings", "On")},
    {"dcsOff", QT_TRANSLATE_NOOP("Settings", "Off")},
    {"dcsControlledByScript", QT_TRANSLATE_NOOP("Settings", "Controlled by script")},
    {"fsBold", QT_TRANSLATE_NOOP("Settings", "Bold")},
    {"fsItalic", QT_TRANSLATE_NOOP("Settings", "Italic")},
    {"fsUnderline", QT_TRANSLATE_NOOP("Settings", "Underline")},
    {"fsStrikeOut", QT_TRANSLATE_NOOP("Settings", "Strikethrough")},
};

}  // namespace

// Returns a pointer into the static Texts table, or nullptr when neither the full key nor the
// class-qualified key has an entry. AClass may be null, in which case AName is ignored and only
// the exact key is tried.
const TSettingText* FindSettingText(const QString& AKey, const char* AClass, const QString& AName) {
  // The exact key is tried first, so a specific entry always wins over a class-qualified one for
  // the same member. Example: "Window.Preview.Zoom" matches directly and returns the entry with
  // suffix " ×" and range 1 to 4, before any class name is looked at. QLatin1String wraps the
  // ASCII key for comparison without building a QString for each entry.
  for (const TSettingText& text : Texts)
    if (AKey == QLatin1String(text.Key)) return &text;
  // Without a class name there is no second key to build; an unknown key then comes back as
  // nullptr, which the caller has to check before reading the entry.
  if (!AClass) return nullptr;
  // Builds the fallback key as class name, a dot, then member name. Example: AClass "TConfigFont"
  // with AName "Size" gives "TConfigFont.Size", which finds the entry with suffix " pt" and range
  // 6 to 72 even when the full key, under some other prefix, has no entry of its own.
  const QString byClass = QLatin1String(AClass) + u'.' + AName;
  // A second full linear scan; a key found in neither pass costs two passes over the whole table,
  // which is acceptable only because the table is small and lookups happen when the options page
  // is built.
  for (const TSettingText& text : Texts)
    if (byClass == QLatin1String(text.Key)) return &text;
  // Reached when both passes miss, or when the class-qualified key also has no entry; the caller
  // then has no caption, suffix, description or range for this setting.
  return nullptr;
}

// Gives the caption for a value identifier in the current language. AKey is compared as a C
// string, so it must point to a terminated string; the result is a fresh QString the caller owns.
QString SettingValueName(const char* AKey) {
  // Linear scan with strcmp; the first identifier that compares equal ends the search.
  // QCoreApplication::translate then looks the English caption up under the Settings context and
  // returns the English text itself when no installed translator supplies one, so a known
  // identifier never yields an empty result.
  for (const TValueName& value : ValueNames)
    if (std::strcmp(value.Key, AKey) == 0)
      return QCoreApplication::translate("Settings", value.Text);
  // An empty QString marks an identifier with no entry; since every listed caption is non-empty,
  // callers can tell the two cases apart with isEmpty and fall back to showing the identifier
  // itself if they choose.
  return {};
}
