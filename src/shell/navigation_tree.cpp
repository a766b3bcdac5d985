/*
 * Builds the navigation tree from a parsed menu.xml: Build hands the first element to AddChildren,
 * which recurses, reading each element with NodeFromElement and linking each child to its parent.
 * Find, FindPanelNode and ForEach walk the tree depth-first through FindIn and VisitAll.
 * SaveMenuState and MenuState::Parse write out, and read back, which nodes are expanded.
 */
#include "shell/navigation_tree.h"

#include <charconv>

#include "shell/text_case.h"

namespace corvanta {

namespace {

// Cut keeps at most this many bytes, so a 200-byte ID becomes 127.
constexpr std::size_t kIdLength = 127;
constexpr std::size_t kTitleLength = 127;
constexpr std::size_t kTypeLength = 127;
constexpr std::size_t kPanelNameLength = 63;
constexpr std::size_t kUrlLength = 255;

std::string Cut(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

int ParseInt(std::string_view text) {
  int value = 0;
  // A failed parse leaves value at 0 and a partial one keeps the leading digits: "12x" gives 12,
  // and "x" gives 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void AddChildren(const TXMLObject& element, NavigationNode* parent,
                 std::vector<std::unique_ptr<NavigationNode>>& into) {
  for (const auto& child : element.children()) {
    auto node = std::make_unique<NavigationNode>(NodeFromElement(*child));
    node->parent = parent;
    // Parse bounds the depth of the element tree, so this recursion is bounded too.
    AddChildren(*child, node.get(), node->children);
    // Expand is decided after the children are added, so EXPAND is ignored on a leaf.
    node->Expand = !node->children.empty() && UpperAscii(child->GetAttribute("EXPAND")) == "TRUE";
    into.push_back(std::move(node));
  }
}

NavigationNode* FindIn(const std::vector<std::unique_ptr<NavigationNode>>& nodes,
                       const std::function<bool(const NavigationNode&)>& match) {
  for (const auto& node : nodes) {
    if (match(*node)) return node.get();
    // A node's subtree is searched before its next sibling, so the first match in document order
    // wins.
    if (NavigationNode* found = FindIn(node->children, match)) return found;
  }
  return nullptr;
}

void VisitAll(const std::vector<std::unique_ptr<NavigationNode>>& nodes,
              const std::function<void(NavigationNode&)>& visit) {
  for (const auto& node : nodes) {
    visit(*node);
    VisitAll(node->children, visit);
  }
}

}  // namespace

// Only a trimmed text that is entirely a number is an index: " 12 " gives index 12, "12a" or
// "pic.bmp" becomes a file, and empty keeps index 0.
NodeImage ParseNodeImage(std::string_view attribute) {
  NodeImage image;
  const std::string text = TrimAscii(attribute);
  if (text.empty()) return image;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) {
    image.index = value;
  } else {
    image.file = text;
  }
  return image;
}

NavigationNode NodeFromElement(const TXMLObject& element) {
  NavigationNode node;
  node.ID = Cut(element.GetAttribute("ID"), kIdLength);
  node.Title = Cut(element.GetAttribute("TITLE"), kTitleLength);
  node.NodeType = Cut(UpperAscii(element.GetAttribute("TYPE")), kTypeLength);
  node.SmallImage = ParseNodeImage(element.GetAttribute("SMALLIMAGE"));
  node.LargeImage = ParseNodeImage(element.GetAttribute("LARGEIMAGE"));
  node.HelpID = ParseInt(TrimAscii(element.GetAttribute("HELPID")));
  // PanelName and URL are both copies of the ID cut to their own limits, so a 100-byte panel ID
  // keeps only 63 bytes.
  if (node.NodeType == "PANEL") node.PanelName = Cut(node.ID, kPanelNameLength);
  if (node.NodeType == "URL") node.URL = Cut(node.ID, kUrlLength);
  node.Visible = UpperAscii(element.GetAttribute("INVISIBLE")) != "TRUE";
  node.DesignVisible = node.Visible;
  return node;
}

void NavigationTree::Build(const TXMLObject& document) {
  roots_.clear();
  // Only the first top-level element is read; any later ones are ignored.
  if (document.ChildCount() == 0) return;
  AddChildren(document.Child(0), nullptr, roots_);
}

NavigationNode* NavigationTree::Find(std::string_view id) const {
  return FindIn(roots_, [id](const NavigationNode& node) { return node.ID == id; });
}

NavigationNode* NavigationTree::FindPanelNode(std::string_view panel) const {
  // An empty name would match the empty PanelName of every non-panel node, so it is refused up
  // front.
  if (panel.empty()) return nullptr;
  return FindIn(roots_, [panel](const NavigationNode& node) { return node.PanelName == panel; });
}

void NavigationTree::ForEach(const std::function<void(NavigationNode&)>& visit) const {
  VisitAll(roots_, visit);
}

std::string SaveMenuState(const NavigationTree& tree,
                          const std::function<bool(const NavigationNode&)>& expanded) {
  std::string text;
  tree.ForEach([&](NavigationNode& node) {
    text += node.ID;
    text += expanded(node) ? "=1;" : "=0;";
  });
  return text;
}

MenuState MenuState::Parse(std::string_view text) {
  MenuState state;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    // Splitting at the last '=' lets an ID contain '=': "a=b=1" gives ID "a=b", expanded.
    const std::size_t equals = entry.rfind('=');
    if (equals != std::string_view::npos)
      state.entries_.emplace_back(std::string(entry.substr(0, equals)),
                                  entry.substr(equals + 1) == "1");
    start = end + 1;
  }
  return state;
}

bool MenuState::Expanded(std::string_view id) const {
  for (const auto& [entry_id, expanded] : entries_)
    if (entry_id == id) return expanded;
  return false;
}

}  // namespace corvanta
