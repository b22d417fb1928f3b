#pragma once
// The kinds of child node a node has: one entry per repeated capability.

#include <span>
#include <string>
#include <vector>

namespace qarn::framework {

class CNode;

struct NodeTableEntry {
  // The repeated capability's name, the key of the child-node map.
  const char* name;
  // A new child node holding one reference, which the node tree takes over;
  // null when it cannot be made.
  CNode* (*create)();
  // The repeated capability's default names.
  std::vector<std::string> (*defaultNames)();
};

using NodeTable = std::span<const NodeTableEntry>;

}  // namespace qarn::framework
