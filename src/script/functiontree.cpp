/*
 * Fills the function tree from a definition element: AddLeaf starts at the root, and AddChildren
 * walks the child elements in document order, recursing into each "Branch" and attaching each
 * "Leaf" below the branch that is current at that point. Branches are matched by name, so a second
 * definition that uses the same branch names adds its leaves to the branches already there.
 */
#include "script/functiontree.h"

#include "script/xmlreading.h"

// A linear scan in insertion order, so when two branches share a name the earlier one is returned.
TFunctionTreeBranch* TFunctionTreeBranchList::Find(const QString& AName) const {
  for (TFunctionTreeBranch* branch : fItems)
    if (branch->Name == AName) return branch;
  return nullptr;
}

TFunctionTreeLeaf* TFunctionTree::AddLeaf(TScriptApplication* AApplicationInstance,
                                          const QDomElement& AXMLNode) {
  return AddChildren(AApplicationInstance, AXMLNode, Root());
}

TFunctionTreeLeaf* TFunctionTree::AddChildren(TScriptApplication* AApplicationInstance,
                                              const QDomElement& AXMLNode,
                                              TFunctionTreeBranch* ABranch) {
  TFunctionTreeLeaf* last = nullptr;
  TFunctionTreeBranch* current = ABranch;
  for (QDomElement child = AXMLNode.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (XmlNameIs(child, u"Branch")) {
      const QString name = child.attribute(QStringLiteral("Name"));
      TFunctionTreeBranch* branch = current->SubBranchList().Find(name);
      if (!branch) {
        branch = static_cast<TFunctionTreeBranch*>(NewBranch(current));
        branch->Name = name;
        current->SubBranchList().Add(branch);
      }
      // last changes only when the nested branch produced a leaf, so an empty branch keeps the
      // leaf found before it.
      if (TFunctionTreeLeaf* leaf = AddChildren(AApplicationInstance, child, branch)) last = leaf;
      // Later siblings continue below the branch just entered.
      current = branch;
    } else if (XmlNameIs(child, u"Leaf")) {
      auto leaf = std::make_unique<TFunctionTreeLeaf>();
      leaf->SetName(XmlPropertyText(child, QStringLiteral("Name")).value_or(QString()));
      // Without an application instance or a Handler attribute, the leaf keeps an empty handler.
      if (child.hasAttribute(QStringLiteral("Handler")) && AApplicationInstance)
        leaf->SetHandler(AApplicationInstance->FindFunctionTreeHandler(
            child.attribute(QStringLiteral("Handler"))));
      last = static_cast<TFunctionTreeLeaf*>(AttachLeaf(current, std::move(leaf), false));
    }
  }
  return last;
}
