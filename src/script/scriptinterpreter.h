#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "pixmora/controller.h"
#include "script/scanmemo.h"
#include "script/scriptengineelement.h"
#include "script/semessages.h"

class TScriptParser;
class TScriptEngineTree;

// An error inside a built-in (a failed conversion, a division by zero). It
// ends the evaluation of the text that holds the call, whose output becomes
// empty; the enclosing evaluation goes on.
class TScriptRuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script interpreter: turns script text into output text, replacing every
// call "%Name(arguments)" by the result of the named element. Re-entrant: it
// evaluates arguments, user-function bodies and library results through itself.
class TScriptInterpreter {
 public:
  // Deepest user-function nesting whose body still runs.
  static constexpr int32_t MaxContextDepth = 255;
  // Deepest nesting of texts being evaluated (arguments of calls, blocks,
  // user-function bodies); every level holds a few frames of the stack. Far
  // above real scripts (a user function at MaxContextDepth nests about three
  // levels per call), far below what the stack holds. Deeper text stops the
  // evaluation of the outermost text with a script error; the frame goes on.
  static constexpr int32_t MaxNestingDepth = 1200;

  TScriptInterpreter(TScriptParser& AParser, TScriptEngineTree& ATree);

  QString DecodeScript(QStringView sl, bool dospaces, bool se);
  QString DecodeScriptFunctionImplementation(TScriptBaseFunction* AScriptElement,
                                             TScriptFunctionImplementation AImplementationPointer,
                                             QStringView& tmp, bool spaces, bool cse);
  // Appends one error line: row, type and message.
  void AddScriptError(const QString& msg, int setype, uint32_t pos);

  // The parameter mode of the block being run.
  TScriptBaseFunctionParameterMode CurrentParameterMode() const;

  TScriptParser& Parser() { return fParser; }
  TScriptEngineTree& Tree() { return fTree; }
  // Scans of the screen's own text, remembered across frames.
  TScanMemo& ScanMemo() { return fScanMemo; }
  // The position of the ")" that closes the call whose arguments start AArguments
  // (SearchCharEx from 0), remembered for kept text.
  int32_t SearchCallClose(QStringView AArguments);

  // Shared with the composition and the frame cycle.
  uint32_t ErrorPosition = 0;  // 1-based position of the next character interpreted
  int32_t ContextDepth = 0;    // user-function nesting
  QStringList ScriptErrorList;
  bool HeaderContext = false;
  bool TextContext = false;
  bool GfxContext = false;
  bool SkipRefresh = false;
  // A script check runs: conditions and loops run each of their blocks once.
  bool ErrorCheckRunning = false;
  bool DecodingStopped = false;
  // How deep DecodeScript calls are nested right now.
  int32_t NestingDepth() const { return fNestingDepth; }
  uint32_t BlockStartTick = 0;

  // The anti-hang-up guard, from the scripting settings.
  bool AntiHangUpProtection = true;
  uint16_t AntiHangUpProtectionDelay = 10;  // seconds

  TSEMessages se_messages;
  // Whether colour references give the whole pixel value (colour displays).
  std::function<bool()> ColorModeSupported;
  // Maps an error position to the 0-based editor line (the script check sets it).
  std::function<int(uint32_t APosition)> PositionToLine;
  // Adds a status-log line.
  std::function<void(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind)>
      StatusLog;
  // Runs a plugin's data function with the compiled parameter text and returns
  // its raw result; empty until plugins are wired.
  std::function<QString(TScriptPluginFunction* AFunction, const QString& AParameters)> PluginCall;
  // Before a plugin call: makes the plugin's folder current (remembering the
  // current one in APreviousFolder) and initialises the plugin; false when the
  // folder could not be entered, which skips the call.
  std::function<bool(TScriptPluginFunction* AFunction, QString& APreviousFolder)> PluginEnter;
  // After a plugin call: makes APreviousFolder current again.
  std::function<void(const QString& APreviousFolder)> PluginLeave;

 private:
  void CheckAntiHangUp();
  static bool PlainCallName(QStringView ARest, qsizetype AOpen);
  void DecodeCall(QStringView& rest, QString& output, bool dospaces, bool se);
  void DecodeValueElement(TScriptEngineElement* AElement, const QString& AName, QStringView& rest,
                          QString& output, bool dospaces, bool se);
  QString CallUserFunction(TScriptUserdefinedFunction* AFunction, const QString& AName,
                           QStringView AArguments, bool dospaces, bool se);
  QString CallPlugin(TScriptPluginFunction* AFunction, QStringView& rest, bool dospaces, bool se);
  // The text before the ")" of a call (empty when there is none).
  QStringView ArgumentsBeforeClose(QStringView rest);

  TScriptParser& fParser;
  TScriptEngineTree& fTree;
  TScanMemo fScanMemo;
  int32_t fNestingDepth = 0;
  // Set when the nesting limit was passed: every level ends its text.
  bool fNestingExceeded = false;
  // Remembered texts given out since the clock was last read for one.
  int fKnownTextsUnchecked = 0;
};
