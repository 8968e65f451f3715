/*
 * Keeps a tree of branches and leaves whose ownership lies in two intrusive, newest-first
 * reference lists, separate from the parent and sibling links used to walk it. Attaching,
 * detaching, renaming and freeing each bump one process-wide counter, which lookups compare with
 * the stamp they remember.
 */
#include "script/basetree.h"

#include <atomic>

namespace {
// Starts at 1: a remembered lookup stamped 0 never matches.
std::atomic<uint64_t> TreeChanges{1};
void NoteTreeChange() {
  TreeChanges.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

uint64_t TreeChangeCount() {
  // Relaxed ordering is enough: the count is only compared and orders no other memory.
  return TreeChanges.load(std::memory_order_relaxed);
}

void TLeaf::SetName(const QString& AName) {
  // Setting the same name again neither counts a change nor calls NameChanged.
  if (AName == fName) return;
  fName = AName;
  NoteTreeChange();
  NameChanged();
}

TTree::~TTree() {
  FreeAll();
}

void TTree::FreeAll() {
  NoteTreeChange();
  // Deleting a reference node deletes the leaf or branch its unique_ptr holds; leaves are freed
  // before branches.
  while (fLeafReference) {
    TLeafReference* ref = fLeafReference;
    fLeafReference = ref->Next;
    delete ref;
  }
  while (fBranchReference) {
    TBranchReference* ref = fBranchReference;
    fBranchReference = ref->Next;
    delete ref;
  }
  fRootBranch = nullptr;
  fLeafCount = 0;
}

void TTree::Reset() {
  FreeAll();
  // CreateBranch is virtual, so Reset needs a complete derived tree; FreeAll itself creates
  // nothing.
  fRootBranch = NewBranch(nullptr);
}

TBranch* TTree::NewBranch(TBranch* AParent) {
  // Creating a branch does not count as a tree change.
  std::unique_ptr<TBranch> owned = CreateBranch();
  TBranch* branch = owned.get();
  branch->ParentBranch = AParent;
  // The reference lists are the tree's own intrusive lists; their nodes own
  // the leaves and branches.
  auto* ref = new TBranchReference{std::move(owned), nullptr, fBranchReference};
  if (fBranchReference) fBranchReference->Previous = ref;
  fBranchReference = ref;
  branch->Reference = ref;
  return branch;
}

TLeaf* TTree::AttachLeaf(TBranch* ABranch, std::unique_ptr<TLeaf> AOwnedLeaf, bool AInFront) {
  NoteTreeChange();
  TLeaf* ALeaf = AOwnedLeaf.get();
  ALeaf->Branch = ABranch;
  if (AInFront || !ABranch->Leaf) {
    ALeaf->Previous = nullptr;
    ALeaf->Next = ABranch->Leaf;
    if (ABranch->Leaf) ABranch->Leaf->Previous = ALeaf;
    ABranch->Leaf = ALeaf;
  } else {
    TLeaf* last = ABranch->Leaf;
    while (last->Next) last = last->Next;
    last->Next = ALeaf;
    ALeaf->Previous = last;
    ALeaf->Next = nullptr;
  }
  auto* ref = new TLeafReference{std::move(AOwnedLeaf), nullptr, fLeafReference};
  if (fLeafReference) fLeafReference->Previous = ref;
  fLeafReference = ref;
  ALeaf->Reference = ref;
  ++fLeafCount;
  return ALeaf;
}

std::unique_ptr<TLeaf> TTree::DetachLeaf(TLeaf* ALeaf) {
  NoteTreeChange();
  std::unique_ptr<TLeaf> owned;
  if (ALeaf->Previous) {
    ALeaf->Previous->Next = ALeaf->Next;
  } else if (ALeaf->Branch && ALeaf->Branch->Leaf == ALeaf) {
    ALeaf->Branch->Leaf = ALeaf->Next;
  }
  if (ALeaf->Next) ALeaf->Next->Previous = ALeaf->Previous;
  ALeaf->Previous = ALeaf->Next = nullptr;
  ALeaf->Branch = nullptr;

  // Without a reference node the returned pointer stays empty and the leaf count is unchanged.
  if (TLeafReference* ref = ALeaf->Reference) {
    if (ref->Previous)
      ref->Previous->Next = ref->Next;
    else
      fLeafReference = ref->Next;
    if (ref->Next) ref->Next->Previous = ref->Previous;
    owned = std::move(ref->Leaf);
    delete ref;
    ALeaf->Reference = nullptr;
    --fLeafCount;
  }
  return owned;
}
