#pragma once
// One engine with the application's definition files for the fuzz targets
// that evaluate scripts (they link pixmora_engine or above).

#include "engine/pixmoraclass.h"
#include "fuzzsupport.h"

// Takes the built-ins that reach outside the process (start or end programs,
// write files, play sounds, send messages or packets) out of an engine, so
// that a fuzzed script cannot do harm. A target that evaluates scripts calls
// it once the definitions are read.
inline void FuzzDisarm(TPixmoraClass& AEngine) {
  for (const char* name : {"Process.Execute", "Process.Terminate", "File.Write", "Sound.Play",
                           "Message.Send", "Net.SendPacket", "LCD.Config"}) {
    if (TScriptEngineElement* element = AEngine.ScriptEngineTree().Find(QString::fromLatin1(name)))
      AEngine.ScriptEngineTree().Remove(element);
  }
  // The hang-up guard stops a block after one second.
  AEngine.Interpreter().AntiHangUpProtection = true;
  AEngine.Interpreter().AntiHangUpProtectionDelay = 1;
}

// An engine with the application's definition files, made once and kept, and
// disarmed.
inline TPixmoraClass& FuzzEngine() {
  static TPixmoraClass* engine = [] {
    auto* e = new TPixmoraClass(QStringLiteral(PIXMORA_APP_DIR));
    e->ReadScriptDefinitions();
    FuzzDisarm(*e);
    return e;
  }();
  return *engine;
}
