#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// A generic tree of branches holding named leaves. The tree owns every branch
// and leaf; it also keeps flat lists of both (newest first) so that it can walk
// all leaves and free everything without a recursive descent.

class TBranch;
struct TLeafReference;

// Counts every leaf attached, detached or renamed in any tree, so lookups that
// remember their answers can tell that an answer may have changed.
uint64_t TreeChangeCount();
struct TBranchReference;

// Empty base of the criteria a leaf is matched against.
class TMatchParameter {
 public:
  virtual ~TMatchParameter() = default;
};

class TLeaf {
 public:
  TLeaf() = default;
  TLeaf(const TLeaf&) = delete;
  TLeaf& operator=(const TLeaf&) = delete;
  virtual ~TLeaf() = default;

  const QString& Name() const { return fName; }
  void SetName(const QString& AName);

  virtual bool Match(const TMatchParameter& AParameter) const = 0;

  TLeaf* Previous = nullptr;  // neighbouring leaves at the same branch
  TLeaf* Next = nullptr;
  TBranch* Branch = nullptr;  // the branch that holds the leaf
  TLeafReference* Reference = nullptr;

 protected:
  // Called by SetName after a real change.
  virtual void NameChanged() {}

 private:
  QString fName;
};

struct TLeafReference {
  std::unique_ptr<TLeaf> Leaf;
  TLeafReference* Previous = nullptr;
  TLeafReference* Next = nullptr;
};

class TBranch {
 public:
  TBranch() = default;
  TBranch(const TBranch&) = delete;
  TBranch& operator=(const TBranch&) = delete;
  virtual ~TBranch() = default;

  TLeaf* Leaf = nullptr;  // first leaf held here
  TBranch* ParentBranch = nullptr;
  TBranchReference* Reference = nullptr;
};

struct TBranchReference {
  std::unique_ptr<TBranch> Branch;
  TBranchReference* Previous = nullptr;
  TBranchReference* Next = nullptr;
};

class TTree {
 public:
  TTree() = default;
  TTree(const TTree&) = delete;
  TTree& operator=(const TTree&) = delete;
  virtual ~TTree();

  TBranch* RootBranch() const { return fRootBranch; }
  TLeafReference* LeafReference() const { return fLeafReference; }  // newest first
  int32_t LeafCount() const { return fLeafCount; }

  // Frees every leaf and branch and starts again with an empty root.
  virtual void Reset();

 protected:
  // The class of branch this tree creates (the "branch class").
  virtual std::unique_ptr<TBranch> CreateBranch() = 0;

  // Creates a branch below AParent (none for the root) and records it.
  TBranch* NewBranch(TBranch* AParent);
  // Puts ALeaf at ABranch, in front of its leaves or behind them, and records
  // it; the tree owns it from then on.
  TLeaf* AttachLeaf(TBranch* ABranch, std::unique_ptr<TLeaf> ALeaf, bool AInFront);
  // Unlinks ALeaf from its branch and the leaf list and hands it back.
  std::unique_ptr<TLeaf> DetachLeaf(TLeaf* ALeaf);
  // Frees everything; derived destructors call it while their branch class exists.
  void FreeAll();

  TBranch* fRootBranch = nullptr;
  TBranchReference* fBranchReference = nullptr;
  TLeafReference* fLeafReference = nullptr;
  int32_t fLeafCount = 0;
};
