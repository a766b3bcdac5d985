#pragma once
// TNavigationPane: the left side of the main window ("LeftPanel"): the
// navigation tree ("NodeMenu") read from the installation's "menu.xml",
// with the node pictures (built-in, or files named by the nodes).

#include <QWidget>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/navigation_tree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace corvanta {

class TNavigationPane : public QWidget {
  Q_OBJECT

 public:
  explicit TNavigationPane(QWidget* parent);

  // Reads "xml\menu.xml" of the program folder and shows its nodes. When
  // the file is missing, unreadable or holds no navigation nodes (not an
  // XML navigation document), the built-in navigation is shown instead and
  // the reason is returned (the file's native path and what is wrong);
  // empty when the file was used.
  std::string Build(const std::string& program_dir);

  NavigationTree& tree() { return tree_; }
  const NavigationTree& tree() const { return tree_; }
  QTreeWidget* view() const { return node_menu_; }
  QTreeWidgetItem* ItemOf(const NavigationNode* node) const;
  // Marks `node` current without announcing it.
  void SetCurrent(const NavigationNode* node);
  void SetNodeHidden(const NavigationNode* node, bool hidden);
  // The picture of a navigation image index (built-in or from a file); the
  // first picture for an unknown index.
  QIcon Image(int index) const;

  // Tree state (registry value "MenuState"): which nodes are expanded.
  std::string SaveState() const;
  void RestoreExpanded(std::string_view state);

 signals:
  // The user chose a node in the tree.
  void nodeChosen(NavigationNode* node);

 private:
  int ResolveImage(NodeImage& image, const std::string& program_dir);
  void AddItems(const std::vector<std::unique_ptr<NavigationNode>>& nodes, QTreeWidgetItem* parent,
                const std::string& program_dir);

  NavigationTree tree_;
  QTreeWidget* node_menu_ = nullptr;
  std::unordered_map<const NavigationNode*, QTreeWidgetItem*> items_;
  std::vector<QIcon> images_;
};

}  // namespace corvanta
