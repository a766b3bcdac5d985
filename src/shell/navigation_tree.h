#pragma once
// The navigation tree of the main window, read from the installation's
// "menu.xml": a document whose first element holds one child element per
// top-level node, each element's attributes describing one node and its
// child elements the node's children, to any depth. Element names are not
// examined.
//
// The tree is built once per run; interface files only change visibility,
// and the tree state ("MenuState") records which nodes are expanded.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/xml/xml_object.h"

namespace corvanta {

// A node image: an index into the navigation image list, or a picture file
// (any attribute text that is not a number). The window appends a file's
// picture to its list and sets `index` to the new entry, or to 0 when the
// picture cannot be loaded, so the index is what tool bar buttons refer to.
struct NodeImage {
  int index = 0;
  std::string file;  // Windows form, as written in the attribute; empty for an index
};

// The data of one tree node. Text fields keep the limits of the node data
// the console has always used: ID, Title and NodeType 127 characters,
// PanelName 63, URL 255.
struct NavigationNode {
  std::string ID;
  std::string Title;
  std::string NodeType;  // upper-cased
  NodeImage SmallImage;
  NodeImage LargeImage;
  int HelpID = 0;
  std::string PanelName;  // the ID when NodeType is "PANEL"
  std::string URL;        // the ID when NodeType is "URL"
  bool Visible = true;    // false when INVISIBLE is "TRUE" in any case
  // Visible as menu.xml gives it; undoing an interface file returns to it.
  bool DesignVisible = true;
  bool Expand = false;  // EXPAND is "TRUE" and the node has children

  NavigationNode* parent = nullptr;
  std::vector<std::unique_ptr<NavigationNode>> children;

  bool IsFunction() const { return NodeType == "FUNCTION"; }
};

class NavigationTree {
 public:
  // Fills the tree from a parsed "menu.xml" (the nameless root that
  // LoadFromFile fills). A document without elements gives an empty tree.
  void Build(const TXMLObject& document);
  void Clear() { roots_.clear(); }

  const std::vector<std::unique_ptr<NavigationNode>>& roots() const { return roots_; }
  bool empty() const { return roots_.empty(); }

  // Depth-first (a node, its children, then its next sibling), first match
  // of the exact ID; nullptr when there is none.
  NavigationNode* Find(std::string_view id) const;
  // The first node whose PanelName equals `panel`; nullptr when none.
  NavigationNode* FindPanelNode(std::string_view panel) const;
  // Visits every node depth-first.
  void ForEach(const std::function<void(NavigationNode&)>& visit) const;

 private:
  std::vector<std::unique_ptr<NavigationNode>> roots_;
};

// Reads a node's attributes from an element (no children).
NavigationNode NodeFromElement(const TXMLObject& element);
// An image attribute: empty or a number is an index; other text a file.
NodeImage ParseNodeImage(std::string_view attribute);

// The tree state: for every node in depth-first order, ID "=" ("1" when
// expanded, else "0") ";".
std::string SaveMenuState(const NavigationTree& tree,
                          const std::function<bool(const NavigationNode&)>& expanded);

// A parsed tree state: identifier and expansion, in text order. Entries are
// split at ";" and at the last "=" of each entry, so identifiers are matched
// whole: "Accounts" is not mistaken for "MyAccounts".
class MenuState {
 public:
  static MenuState Parse(std::string_view text);
  bool empty() const { return entries_.empty(); }
  // True when the first entry for `id` says expanded.
  bool Expanded(std::string_view id) const;
  const std::vector<std::pair<std::string, bool>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, bool>> entries_;
};

}  // namespace corvanta
