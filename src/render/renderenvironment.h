#pragma once

class TConfigBase;
class TCustomCharacters;
class TDisplayBuffer;
class TDisplayRefresh;
class TFrameState;
class TOutputDevice;
class TRowEffectsHook;
class TScreenComposition;
class TScriptEngineTree;
class TScriptInterpreter;
class TScriptParser;
class TTextEffects;
class TUserInterface;

// What the rendering components ask of the program around them: the display
// buffer and frame state they draw into, each other (composition and refresh
// call one another), the interpreter and registry that expand script rows, the
// output device and the settings. The engine object implements it; the
// components get it at construction and never see the engine itself.
class TRenderEnvironment {
 public:
  virtual TScriptParser& Parser() = 0;
  virtual TScriptEngineTree& ScriptEngineTree() = 0;
  virtual TScriptInterpreter& Interpreter() = 0;
  // The settings; null while none are loaded.
  virtual TConfigBase* Configuration() = 0;
  virtual TOutputDevice& OutputDevice() = 0;
  // The front-end message boxes go to; may be null.
  virtual TUserInterface* UserInterface() const = 0;
  virtual TFrameState& FrameState() = 0;
  virtual TScreenComposition& Composition() = 0;
  virtual TCustomCharacters& CustomCharacters() = 0;
  virtual TDisplayRefresh& Refresh() = 0;
  virtual TDisplayBuffer& DisplayBuffer() = 0;
  virtual TTextEffects& TextEffects() = 0;
  virtual TRowEffectsHook& RowEffects() = 0;

 protected:
  ~TRenderEnvironment() = default;
};
