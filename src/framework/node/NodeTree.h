#pragma once
// Walks over a driver's node tree. The walks that can fail stop at the first
// failing node and return its HRESULT.

#include "compat/base/Types.h"

namespace qarn::framework {

class CDriver;
class CNode;

// Sets the node's parent and owner, resets it and builds its children from
// its node table (recursively).
HRESULT BuildNodeTree(CNode& node, CNode* parent, CNode* owner);
// Builds the tree under the driver, then initialises the driver and its
// children (parents before children).
HRESULT InitializeNodeTree(CDriver& driver);
HRESULT InitializeChildNodes(CNode& node);
// Closes the node's children, children before parents; not the node itself.
HRESULT CloseNodeTree(CNode& node);
void ResetNodeTree(CNode& node);
// Invalidates every cache entry of the node and its children.
void InvalidateNodeTree(CNode& node);
// Releases the node's children and drops its parent and owner.
HRESULT ReleaseNodeTree(CNode& node);

}  // namespace qarn::framework
