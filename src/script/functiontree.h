#pragma once

#include <QDomElement>
#include <QString>
#include <vector>

#include "script/basetree.h"
#include "script/scriptapplication.h"

class TScriptEngineElement;
class TFunctionTreeBranch;

// The sub-branches of a function-tree branch in document order (not owned:
// the tree owns every branch).
class TFunctionTreeBranchList {
 public:
  void Add(TFunctionTreeBranch* ABranch) { fItems.push_back(ABranch); }
  // The first branch of that name (case-sensitive), or none.
  TFunctionTreeBranch* Find(const QString& AName) const;
  int Count() const { return int(fItems.size()); }
  TFunctionTreeBranch* Item(int AIndex) const { return fItems[AIndex]; }

 private:
  std::vector<TFunctionTreeBranch*> fItems;
};

class TFunctionTreeBranch : public TBranch {
 public:
  QString Name;
  TFunctionTreeBranchList& SubBranchList() { return fSubBranchList; }
  const TFunctionTreeBranchList& SubBranchList() const { return fSubBranchList; }

 private:
  TFunctionTreeBranchList fSubBranchList;
};

class TFunctionTreeLeaf : public TLeaf {
 public:
  bool Match(const TMatchParameter&) const override { return false; }
  const TFunctionTreeHandler& Handler() const { return fHandler; }
  void SetHandler(TFunctionTreeHandler AHandler) { fHandler = std::move(AHandler); }

  TScriptEngineElement* ScriptEngineElement = nullptr;  // shown by the leaf, not owned

 private:
  TFunctionTreeHandler fHandler;
};

// The editor's tree of script names, grouped into named branches.
class TFunctionTree : public TTree {
 public:
  TFunctionTree() { Reset(); }
  ~TFunctionTree() override { FreeAll(); }

  TFunctionTreeBranch* Root() const { return static_cast<TFunctionTreeBranch*>(fRootBranch); }
  // Adds the "Branch"/"Leaf" children of AXMLNode below the root; returns the
  // last leaf created at any depth, or none.
  TFunctionTreeLeaf* AddLeaf(TScriptApplication* AApplicationInstance, const QDomElement& AXMLNode);

 protected:
  std::unique_ptr<TBranch> CreateBranch() override {
    return std::make_unique<TFunctionTreeBranch>();
  }

 private:
  TFunctionTreeLeaf* AddChildren(TScriptApplication* AApplicationInstance,
                                 const QDomElement& AXMLNode, TFunctionTreeBranch* ABranch);
};
