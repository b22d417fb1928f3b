#pragma once
// Walks over a driver's node tree. The walks that can fail stop at the first
// failing node and return its HRESULT.

#include "compat/base/Types.h"

namespace qarn::framework {

class CNode;

// Sets the node's parent and owner, resets it and builds its children from
// its node table (recursively).
HRESULT BuildNodeTree(CNode& node, CNode* parent, CNode* owner);
// Builds the tree under the root node (the driver, its own parent), then
// initialises the root and its children (parents before children).
HRESULT InitializeNodeTree(CNode& root);
HRESULT InitializeChildNodes(CNode& node);
// Closes the node's children, children before parents; not the node itself.
HRESULT CloseNodeTree(CNode& node);
void ResetNodeTree(CNode& node);
// Invalidates every cache entry of the node and its children.
void InvalidateNodeTree(CNode& node);
// Releases the node's children and drops its parent and owner.
HRESULT ReleaseNodeTree(CNode& node);

}  // namespace qarn::framework
