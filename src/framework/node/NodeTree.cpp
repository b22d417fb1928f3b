/*
 * Builds, initialises, closes, resets, invalidates and releases a node tree through each node's
 * node table and its child map. Building sets up a node, makes the children of each repeated
 * capability in a scoped array that releases them on failure, and swaps the finished array into
 * the child map. The tree must be built before it is initialised. It is released through
 * ReleaseNodeTree, which empties the child maps and drops the parent and owner references.
 */
#include "framework/node/NodeTree.h"

#include <string>
#include <utility>
#include <vector>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "framework/cache/CacheEntry.h"
#include "framework/node/CNode.h"

namespace qarn::framework {
namespace {

// Releases the children already made when building an array fails part-way.
class ChildArray {
 public:
  ChildArray() = default;
  ChildArray(const ChildArray&) = delete;
  ChildArray& operator=(const ChildArray&) = delete;
  // Each child's subtree is released before the child's own reference, so its children let go of
  // it before it can be destroyed.
  ~ChildArray() {
    for (CNode* child : children_) {
      ReleaseNodeTree(*child);
      child->Release();
    }
  }
  void Append(CNode* child) { children_.push_back(child); }
  // Moving the vector out leaves the array empty, so the destructor then releases nothing.
  std::vector<CNode*> Take() { return std::move(children_); }

 private:
  std::vector<CNode*> children_;
};

HRESULT BuildChildren(CNode& node, const NodeTableEntry& entry) {
  // Default names come first and the node's extra names follow. With defaults {"A","B"} and extra
  // {"C"}, the children get indices 0, 1 and 2.
  std::vector<std::string> names = entry.defaultNames != nullptr ? entry.defaultNames() : std::vector<std::string>{};
  std::vector<std::string> more;
  HRESULT hr = node.GetRepeatedCapabilityNames(entry.name, more);
  if (FAILED(hr)) {
    return hr;
  }
  names.insert(names.end(), more.begin(), more.end());
  ChildArray children;
  // The loop stops as soon as a child's subtree fails. Returning then destroys the array, which
  // releases every child made so far, including the failing one.
  for (std::size_t index = 0; index < names.size() && SUCCEEDED(hr); ++index) {
    CNode* child = entry.create != nullptr ? entry.create() : nullptr;
    if (child == nullptr) {
      return E_OUTOFMEMORY;
    }
    // The factory's reference is the array's.
    children.Append(child);
    child->SetRepeatedCapability(names[index], index);
    // The child's parent is this node's parent, which is the root because the root is its own
    // parent. This node becomes the child's owner.
    hr = BuildNodeTree(*child, node.Parent(), &node);
  }
  if (SUCCEEDED(hr)) {
    // A tree built again without being released (a failed Initialize keeps
    // its tree) lets the children of the earlier build go.
    ChildArray earlier;
    // operator[] adds an empty slot when none exists. The exchange stores the new array and hands
    // the old children to a scoped array, which releases them when it goes out of scope.
    std::vector<CNode*>& stored = node.Children()[entry.name];
    for (CNode* child : std::exchange(stored, children.Take())) {
      earlier.Append(child);
    }
  }
  return hr;
}

}  // namespace

HRESULT BuildNodeTree(CNode& node, CNode* parent, CNode* owner) {
  try {
    node.SetParent(parent);
    node.SetOwner(owner);
    // The node is reset before its children are made, so its state is fresh even when the tree is
    // rebuilt.
    node.ResetNode();
    HRESULT hr = S_OK;
    for (const NodeTableEntry& entry : node.GetNodeTable()) {
      hr = BuildChildren(node, entry);
      if (FAILED(hr)) {
        // Entries handled before the failing one keep their stored children, so a partial tree can
        // remain until it is released.
        break;
      }
    }
    return hr;
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

HRESULT InitializeNodeTree(CNode& root) {
  // The root is built as its own parent with no owner. This matches what SetParent and
  // FinalRelease expect of the root.
  HRESULT hr = BuildNodeTree(root, &root, nullptr);
  if (SUCCEEDED(hr)) {
    hr = root.InitializeNode();
  }
  if (SUCCEEDED(hr)) {
    hr = InitializeChildNodes(root);
  }
  return hr;
}

HRESULT InitializeChildNodes(CNode& node) {
  // The child map is unordered, so capabilities are visited in no fixed order. The children of one
  // capability are visited in index order.
  for (auto& [name, children] : node.Children()) {
    for (CNode* child : children) {
      // Each child is initialised before its own children, so a parent is always ready when its
      // children initialise.
      HRESULT hr = child->InitializeNode();
      if (SUCCEEDED(hr)) {
        hr = InitializeChildNodes(*child);
      }
      if (FAILED(hr)) {
        return hr;
      }
    }
  }
  return S_OK;
}

HRESULT CloseNodeTree(CNode& node) {
  for (auto& [name, children] : node.Children()) {
    for (CNode* child : children) {
      // A child's subtree is closed before the child itself. The node passed in is never closed
      // here.
      HRESULT hr = CloseNodeTree(*child);
      if (SUCCEEDED(hr)) {
        hr = child->CloseNode();
      }
      if (FAILED(hr)) {
        return hr;
      }
    }
  }
  return S_OK;
}

void ResetNodeTree(CNode& node) {
  node.ResetNode();
  for (auto& [name, children] : node.Children()) {
    for (CNode* child : children) {
      ResetNodeTree(*child);
    }
  }
}

void InvalidateNodeTree(CNode& node) {
  for (auto& [key, entry] : node.CacheEntries()) {
    entry->Invalidate();
  }
  for (auto& [name, children] : node.Children()) {
    for (CNode* child : children) {
      InvalidateNodeTree(*child);
    }
  }
}

HRESULT ReleaseNodeTree(CNode& node) {
  HRESULT hr = S_OK;
  for (const NodeTableEntry& entry : node.GetNodeTable()) {
    // This check runs at the top of each pass, so a failure in one capability stops the release of
    // any later capability.
    if (FAILED(hr)) {
      break;
    }
    auto found = node.Children().find(entry.name);
    if (found == node.Children().end()) {
      continue;
    }
    // The children are moved out and erased before recursing, so the map no longer refers to them
    // once their references drop.
    const std::vector<CNode*> children = std::move(found->second);
    node.Children().erase(found);
    std::size_t index = 0;
    for (; index < children.size() && SUCCEEDED(hr); ++index) {
      hr = ReleaseNodeTree(*children[index]);
      // The array's reference is released even when that child's subtree failed to release.
      children[index]->Release();
    }
    // Children after a failing one keep the references they hold; only the
    // array's own references go.
    for (; index < children.size(); ++index) {
      children[index]->Release();
    }
  }
  // On the root, parent_ equals this, so SetParent releases nothing. The root's owner is null, so
  // nothing is released there either.
  node.SetParent(nullptr);
  node.SetOwner(nullptr);
  return hr;
}

}  // namespace qarn::framework
