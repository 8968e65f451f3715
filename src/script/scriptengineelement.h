#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "pixmora/controller.h"
#include "script/basetree.h"
#include "script/enumset.h"

// The class family of everything a script can name: built-in functions,
// library functions, blocks and snippets, and the variables, lists, colours
// and user functions that scripts define while they run.

class TPlugin;

// Class references of the element family, so that lookups and removal
// criteria can ask "is this element of class X or derived from it".
struct TScriptEngineElementClassInfo {
  const char* ClassName;
  const TScriptEngineElementClassInfo* Parent;
  bool InheritsFrom(const TScriptEngineElementClassInfo* AClass) const {
    for (auto* c = this; c; c = c->Parent)
      if (c == AClass) return true;
    return false;
  }
};
using TScriptEngineElementClass = const TScriptEngineElementClassInfo*;

#define PIXMORA_SCRIPT_ELEMENT_CLASS                     \
 public:                                                 \
  static const TScriptEngineElementClassInfo ClassInfo;  \
  TScriptEngineElementClass ClassType() const override { \
    return &ClassInfo;                                   \
  }

enum TScriptEngineMatchOption {
  moName,
  moNameWithPattern,
  moContextID,
  moGlobal,
  moUserDefined,
  moElementClass,
};
using TScriptEngineMatchOptions = TEnumSet<TScriptEngineMatchOption>;

class TScriptEngineMatchParameter : public TMatchParameter {
 public:
  TScriptEngineMatchOptions Option;
  QString Name;
  bool RespectPattern = false;  // kept for compatibility; the options decide
  int32_t ContextID = 0;
  bool Global = false;
  bool UserDefined = false;
  TScriptEngineElementClass ElementClass = nullptr;
};

class TScriptEngineElement : public TLeaf {
 public:
  static const TScriptEngineElementClassInfo ClassInfo;
  virtual TScriptEngineElementClass ClassType() const { return &ClassInfo; }
  bool InheritsFrom(TScriptEngineElementClass AClass) const {
    return ClassType()->InheritsFrom(AClass);
  }
  template <typename T>
  T* As() {
    return InheritsFrom(&T::ClassInfo) ? static_cast<T*>(this) : nullptr;
  }
  template <typename T>
  const T* As() const {
    return InheritsFrom(&T::ClassInfo) ? static_cast<const T*>(this) : nullptr;
  }

  // The name split at "."; computed when first asked after a name change.
  const QStringList& Namespace() const;
  bool Obsolete() const { return fObsolete; }
  void SetObsolete(bool AValue) { fObsolete = AValue; }

  bool Match(const TMatchParameter& AParameter) const override;

  // Fills ANamespaceList with the parts of the name between "."; returns
  // whether the list is not empty (false without a list).
  static bool GetNamespace(QStringView ANamespaceString, QStringList* ANamespaceList);
  // The name test with "*" wildcards of the removal criteria.
  static bool MatchesPattern(QStringView AName, QStringView APattern);

  bool UserDefined = false;  // defined by a script
  bool Global = false;
  int32_t ContextID = 0;  // user-function depth that owns the element
  QString Documentation;  // help page reference

 protected:
  void NameChanged() override { fNamespaceValid = false; }

 private:
  mutable QStringList fNamespace;
  mutable bool fNamespaceValid = false;
  bool fObsolete = false;
};

class TScriptVariable : public TScriptEngineElement {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  QString Value;
};

class TScriptList : public TScriptEngineElement {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  QStringList& List() { return fList; }
  const QStringList& List() const { return fList; }

  // Set by the last search: governs later searches' and ascending sorts' comparisons.
  bool CaseSensitive = false;

 private:
  QStringList fList;
};

class TScriptColor : public TScriptEngineElement {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  TControllerInterfaceBitmapPixel Data{0, 0, 0, 0};
  bool Predefined = false;
};

class TScriptCode : public TScriptEngineElement {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  QString Code;
  // Code laid out for the editor with the given tab width.
  QString Compile(int ATabWidth) const;
};

class TScriptBlock : public TScriptCode {
  PIXMORA_SCRIPT_ELEMENT_CLASS
};

class TScriptTemplate : public TScriptCode {
  PIXMORA_SCRIPT_ELEMENT_CLASS
};

// Lays out a snippet for the editor: trims it, removes the first line's
// indentation from every line, writes CR LF line ends and expands tabs.
QString FormatScriptCode(const QString& ACode, int ATabWidth);

enum TScriptBaseFunctionParameterKind { pkDefault, pkSyntaxElement, pkHidden };
enum TScriptBaseFunctionParameterFormat { pfIdentifier, pfReservedWord, pfNumeric, pfString };
enum TScriptBaseFunctionParameterMode { pmHeaderMode, pmTextMode, pmGfxMode, pmCodeMode };
constexpr int ScriptBaseFunctionParameterModeCount = 4;
using TScriptBaseFunctionParameterModeSet = TEnumSet<TScriptBaseFunctionParameterMode>;
enum TScriptBaseFunctionCompileType { ctToolTip, ctScriptCode, ctIntellisense, ctPluginParameter };

class TScriptBaseFunctionParameter {
 public:
  explicit TScriptBaseFunctionParameter(TScriptBaseFunctionParameterMode AMode) : fMode(AMode) {}
  std::unique_ptr<TScriptBaseFunctionParameter> Clone(TScriptBaseFunctionParameterMode AMode) const;

  TScriptBaseFunctionParameterMode Mode() const { return fMode; }

  TScriptBaseFunctionParameterKind Kind = pkDefault;
  QString Name;
  TScriptBaseFunctionParameterFormat Format = pfString;
  QString Value;  // default value
  bool Optional = false;
  QString Description;
  QString ValuePrefix;
  QString ValueSuffix;

 private:
  TScriptBaseFunctionParameterMode fMode;
};

class TScriptBaseFunctionParameterValueLink {
 public:
  TScriptBaseFunctionParameterValueLink(const TScriptBaseFunctionParameter* AParameter,
                                        const QString& AValue)
      : fParameter(AParameter), fValue(AValue) {}
  const TScriptBaseFunctionParameter* Parameter() const { return fParameter; }
  const QString& Value() const { return fValue; }

 private:
  const TScriptBaseFunctionParameter* fParameter;  // not owned
  QString fValue;
};

class TScriptBaseFunctionParameterValueLinkList {
 public:
  TScriptBaseFunctionParameterValueLink* Add(const TScriptBaseFunctionParameter* AParameter,
                                             const QString& AValue);
  // The first link of the given parameter, or none.
  const TScriptBaseFunctionParameterValueLink* Find(
      const TScriptBaseFunctionParameter* AParameter) const;

 private:
  std::vector<std::unique_ptr<TScriptBaseFunctionParameterValueLink>> fItems;
};

class TScriptBaseFunctionParameterList {
 public:
  void Add(std::unique_ptr<TScriptBaseFunctionParameter> AParameter) {
    fItems.push_back(std::move(AParameter));
  }
  int Count() const { return int(fItems.size()); }
  TScriptBaseFunctionParameter* Item(int AIndex) const { return fItems[AIndex].get(); }

  QString Compile(TScriptBaseFunctionCompileType AType, TScriptBaseFunctionParameterMode AMode,
                  const TScriptBaseFunctionParameterValueLinkList* AParameterValueLinkList) const;

 private:
  std::vector<std::unique_ptr<TScriptBaseFunctionParameter>> fItems;
};

class TScriptBaseFunction : public TScriptEngineElement {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  TScriptBaseFunctionParameterList& ParameterList(TScriptBaseFunctionParameterMode AMode) {
    return fParameterListCollection[AMode];
  }
  const TScriptBaseFunctionParameterList& ParameterList(
      TScriptBaseFunctionParameterMode AMode) const {
    return fParameterListCollection[AMode];
  }
  const QString& Body() const { return fBody; }
  void SetBody(const QString& ABody) { fBody = ABody; }
  TScriptBaseFunctionParameterModeSet Mode() const { return fMode; }
  void SetMode(TScriptBaseFunctionParameterModeSet AMode) { fMode = AMode; }

  QString Compile(const QString& AName, int ATabWidth, TScriptBaseFunctionParameterMode AMode,
                  const TScriptBaseFunctionParameterValueLinkList* AParameterValueLinkList,
                  TScriptBaseFunctionCompileType ACompileType) const;

 private:
  std::array<TScriptBaseFunctionParameterList, ScriptBaseFunctionParameterModeCount>
      fParameterListCollection;
  QString fBody;
  TScriptBaseFunctionParameterModeSet fMode;
};

// A built-in bound to the engine object: it receives the rest of the script
// after the "(" of its call (and consumes its arguments and the ")" from it),
// the blank-handling flag and the script-check flag, and returns its result.
using TScriptInternalFunctionPointer =
    std::function<QString(QStringView& tmp, bool spaces, bool cse)>;

class TScriptInternalFunction : public TScriptBaseFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  TScriptInternalFunctionPointer MethodPointer;
};

class TScriptFunctionImplementationFunction : public TScriptBaseFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  QString ImplementationLibraryPath;
  TScriptFunctionImplementation ImplementationPointer = nullptr;
};

class TControllerScriptFunctionImplementationFunction
    : public TScriptFunctionImplementationFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
};

class TScriptUserdefinedFunction : public TScriptBaseFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  QString ScriptCode;  // the body the script gave it
};

class TScriptPluginFunction : public TScriptBaseFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  TPlugin* Plugin() const { return fPlugin; }
  void SetPlugin(TPlugin* APlugin) { fPlugin = APlugin; }
  const QString& Title() const { return fTitle; }
  void SetTitle(const QString& ATitle) { fTitle = ATitle; }
  bool Bound() const { return fBound; }
  void SetBound(bool ABound) { fBound = ABound; }

 private:
  TPlugin* fPlugin = nullptr;  // shared through the plugin cache
  QString fTitle;
  bool fBound = false;
};

// A plugin whose results come back quoted.
class TScriptOldPluginFunction : public TScriptPluginFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
};

class TScriptPluginScriptCommandImplementationFunction : public TScriptPluginFunction {
  PIXMORA_SCRIPT_ELEMENT_CLASS
 public:
  TScriptFunctionImplementation ImplementationPointer() const { return fImplementationPointer; }
  void SetImplementationPointer(TScriptFunctionImplementation APointer) {
    fImplementationPointer = APointer;
  }

 private:
  TScriptFunctionImplementation fImplementationPointer = nullptr;
};
