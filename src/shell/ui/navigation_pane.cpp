/*
 * Shows the navigation tree in a QTreeWidget and maps between tree items and NavigationNode
 * objects. Build reads menu.xml into `tree_`, falling back to a copy built into the resources,
 * then AddItems creates one item per node recursively. Each item is recorded in `items_`, and the
 * node's pointer is stored in the item's user data, which NodeOf reads back when the current item
 * changes. Node pictures are indexes into `images_`: the built-in icons come first, and
 * ResolveImage appends pictures loaded from files and rewrites the node's index to point at them.
 * Items and node pointers last only until the next Build clears them.
 */
#include "shell/ui/navigation_pane.h"

#include <QFile>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/ui/console_icons.h"
#include "shell/ui/qt_text.h"
#include "shell/xml/xml_object.h"

namespace corvanta {

namespace {

NavigationNode* NodeOf(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  // The node pointer travels as an integer in column 0's UserRole data, set by AddItems; no
  // current item gives nullptr.
  return reinterpret_cast<NavigationNode*>(item->data(0, Qt::UserRole).value<quintptr>());
}

}  // namespace

TNavigationPane::TNavigationPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LeftPanel"));
  // The built-in pictures take indexes 0 to kNavigationImageCount - 1, so pictures loaded from
  // files come after them.
  for (int i = 0; i < kNavigationImageCount; ++i) images_.push_back(NavigationIcon(i));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  node_menu_ = new QTreeWidget(this);
  node_menu_->setObjectName(QStringLiteral("NodeMenu"));
  node_menu_->setHeaderHidden(true);
  node_menu_->setColumnCount(1);
  node_menu_->setIconSize(QSize(16, 16));
  layout->addWidget(node_menu_);
  connect(node_menu_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { emit nodeChosen(NodeOf(current)); });
}

QTreeWidgetItem* TNavigationPane::ItemOf(const NavigationNode* node) const {
  auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

void TNavigationPane::SetCurrent(const NavigationNode* node) {
  if (QTreeWidgetItem* item = ItemOf(node)) {
    // The blocker keeps currentItemChanged from firing, so nodeChosen is only emitted for the
    // user's own choices.
    const QSignalBlocker block(node_menu_);
    node_menu_->setCurrentItem(item);
  }
}

void TNavigationPane::SetNodeHidden(const NavigationNode* node, bool hidden) {
  if (QTreeWidgetItem* item = ItemOf(node)) item->setHidden(hidden);
}

QIcon TNavigationPane::Image(int index) const {
  // Negative or too-large indexes both fall back to the first picture.
  if (index < 0 || index >= static_cast<int>(images_.size())) index = 0;
  return images_[static_cast<std::size_t>(index)];
}

// Returns the node's index. With no file, the node keeps its own index; a file that fails to load
// sets 0. Each call appends a new icon, even for a file loaded before: with 12 built-in pictures,
// the first file gets 12 and the next 13.
int TNavigationPane::ResolveImage(NodeImage& image, const std::string& program_dir) {
  if (image.file.empty()) return image.index;
  // A picture file: relative names are taken from the installation's "xml" folder.
  std::string path = image.file;
  // Example: folder "C:\Prog" and file "pic.bmp" give "C:\Prog\xml\pic.bmp" before NativePath
  // converts it.
  if (!IsAbsoluteName(path)) path = IncludeTrailingBackslash(program_dir) + "xml\\" + path;
  const QPixmap picture(QString::fromStdString(NativePath(path)));
  if (picture.isNull()) {
    image.index = 0;
  } else {
    images_.push_back(QIcon(picture));
    image.index = static_cast<int>(images_.size()) - 1;
  }
  return image.index;
}

void TNavigationPane::AddItems(const std::vector<std::unique_ptr<NavigationNode>>& nodes,
                               QTreeWidgetItem* parent, const std::string& program_dir) {
  for (const auto& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(node_menu_);
    item->setText(0, FromAnsi(node->Title));
    item->setIcon(0, Image(ResolveImage(node->SmallImage, program_dir)));
    // The large picture is not shown here; only its resolved index is written back to the node.
    ResolveImage(node->LargeImage, program_dir);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.get())));
    items_[node.get()] = item;
    // Children are added depth first, so `items_` covers the whole subtree when the call returns.
    AddItems(node->children, item, program_dir);
    if (node->Expand) item->setExpanded(true);
    item->setHidden(!node->Visible);
  }
}

std::string TNavigationPane::Build(const std::string& program_dir) {
  // The widget, `items_` and `tree_` are cleared together because the keys of `items_` point into
  // `tree_`; the blocker keeps clearing and refilling from emitting nodeChosen.
  const QSignalBlocker block(node_menu_);
  node_menu_->clear();
  items_.clear();
  tree_.Clear();
  const std::string path = IncludeTrailingBackslash(program_dir) + "xml\\menu.xml";
  std::string problem;
  const FileContent file = ReadFileBytes(path);
  if (file.outcome == ReadOutcome::Absent) {
    problem = "the file does not exist";
  } else if (file.outcome == ReadOutcome::Error) {
    problem = file.error;
  } else {
    TXMLObject document;
    document.Parse(
        std::string_view(reinterpret_cast<const char*>(file.data.data()), file.data.size()));
    tree_.Build(document);
    // A file that parses but yields no nodes counts as the wrong kind of document.
    if (tree_.empty()) problem = "it is not an XML navigation document";
  }
  if (!problem.empty()) {
    // Any partly built tree is discarded before the fallback. If the resource cannot be opened,
    // the pane stays empty but the problem is still returned.
    tree_.Clear();
    QFile builtin(QStringLiteral(":/navigation/menu.xml"));
    if (builtin.open(QIODevice::ReadOnly)) {
      const QByteArray text = builtin.readAll();
      TXMLObject document;
      document.Parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
      tree_.Build(document);
    }
    // For example "<native path>/xml/menu.xml: the file does not exist".
    problem = NativePath(path) + ": " + problem;
  }
  AddItems(tree_.roots(), nullptr, program_dir);
  return problem;
}

// A node without a tree item counts as collapsed.
std::string TNavigationPane::SaveState() const {
  return SaveMenuState(tree_, [this](const NavigationNode& node) {
    const QTreeWidgetItem* item = ItemOf(&node);
    return item && item->isExpanded();
  });
}

void TNavigationPane::RestoreExpanded(std::string_view state) {
  const MenuState parsed = MenuState::Parse(state);
  tree_.ForEach([&](NavigationNode& node) {
    if (QTreeWidgetItem* item = ItemOf(&node)) item->setExpanded(parsed.Expanded(node.ID));
  });
}

}  // namespace corvanta
