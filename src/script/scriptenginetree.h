#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "pixmora/controller.h"
#include "script/basetree.h"
#include "script/functiontree.h"
#include "script/scriptapplication.h"
#include "script/scriptengineelement.h"

class TScriptFunctionImplementationProvider;
class TScriptPluginBinder;

// Number of child slots of a registry branch: one per low byte of a character.
constexpr int ScriptEngineBranchSlotCount = 256;

class TScriptEngineBranch : public TBranch {
 public:
  // Characters whose codes share the low byte share a slot; the exact name
  // comparison at the end of a lookup tells them apart.
  std::array<TScriptEngineBranch*, ScriptEngineBranchSlotCount> SubBranch{};
};

// The two colours every script can use: "0" (background) and "1" (foreground).
class TScriptEngineTreePredefinedElement {
 public:
  TScriptColor* BackgroundColor = nullptr;
  TScriptColor* ForegroundColor = nullptr;
  // Background black, foreground white; done on every screen change.
  void ResetColors();
};

enum TScriptEngineElementType {
  etScriptTemplate,
  etScriptBlock,
  etScriptCode,
  etFunction,
  etPlugin,
  etOldPlugin,
  etPluginScriptFunctionImplementation,
  etControllerScriptFunctionImplementation,
};

// Adds one line to the status log.
using TScriptAddLogCallBack =
    std::function<void(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind)>;

// The registry of every name a script can use: a character trie keyed by
// element name. Lookup costs one slot step per character plus a walk over the
// few elements that share the final branch.
class TScriptEngineTree : public TTree {
 public:
  TScriptEngineTree();
  ~TScriptEngineTree() override;

  // Registers AScriptElement and returns it; null (the element is freed) for
  // an empty name. A second element of an existing name hides the older one
  // until it is removed.
  TScriptEngineElement* Add(std::unique_ptr<TScriptEngineElement> AScriptElement);
  template <typename T>
  T* Add(std::unique_ptr<T> AScriptElement) {
    return static_cast<T*>(Add(std::unique_ptr<TScriptEngineElement>(std::move(AScriptElement))));
  }
  // The newest element of exactly that name whose class is ARequiredClass or
  // derived from it (any class when none is given).
  TScriptEngineElement* Find(QStringView AElementName,
                             TScriptEngineElementClass ARequiredClass = nullptr) const;
  template <typename T>
  T* Find(QStringView AElementName) const {
    return static_cast<T*>(Find(AElementName, &T::ClassInfo));
  }
  // Removes and frees every element that matches.
  void Remove(const TScriptEngineMatchParameter& AMatchParameter);
  // Removes and frees that element.
  void Remove(TScriptEngineElement* AElement);
  void Reset() override;

  // Reads one definition file; see scriptdefinitionreader.cpp for its rules.
  // Returns false when the file could not be read completely.
  bool ReadFromXML(TScriptApplication* AApplicationInstance, TScriptPluginBinder* APluginCache,
                   TScriptTemplate* AScriptTemplate,
                   TScriptFunctionImplementationProvider* AOutputDevice, const QString& AFilename,
                   const TScriptAddLogCallBack& AAddLogCallBack);

  TFunctionTree& FunctionTree() { return *_FunctionTree; }
  TScriptEngineTreePredefinedElement& PredefinedElement() { return _PredefinedElement; }

  // The status-log text that starts every binding-failure line; the shell sets
  // it from the interface texts.
  QString BindingScriptElementFailedText = QStringLiteral("Script element could not be bound");

 protected:
  std::unique_ptr<TBranch> CreateBranch() override {
    return std::make_unique<TScriptEngineBranch>();
  }

 private:
  void CreatePredefinedColors();
  bool IsPredefined(const TScriptEngineElement* AElement) const;

  // The answers of recent lookups, so a script that calls the same names
  // frame after frame does not walk the tree each time. An answer holds
  // while no tree has changed since (TreeChangeCount).
  struct TFoundElement {
    TScriptEngineElement* Element = nullptr;
    TScriptEngineElementClass RequiredClass = nullptr;
    uint64_t Change = 0;
  };
  static constexpr size_t FoundElementSlots = 64;
  mutable std::array<TFoundElement, FoundElementSlots> fFoundElements{};
  TScriptEngineElement* FindInTree(QStringView AElementName,
                                   TScriptEngineElementClass ARequiredClass) const;

  std::unique_ptr<TFunctionTree> _FunctionTree;
  // Code snippets of the definition files: not registered, shown by the function tree.
  std::vector<std::unique_ptr<TScriptCode>> fSnippets;
  TScriptEngineTreePredefinedElement _PredefinedElement;
};
