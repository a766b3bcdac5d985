/*
 * Shows AccountsTree as a three-level Qt tree: domains, then kCategoryCount categories under each
 * domain, then the accounts of a category. No object is kept per index. The internal id encodes
 * the level, NodeOf decodes it, and rowCount and data read straight from the tree. Accounts load
 * lazily: canFetchMore reports categories not yet announced, and fetchMore calls EnsureLoaded.
 * EnsureLoaded loads the domain through the tree, then announces each category's rows as an
 * insertion and marks it in shown_. Reset rebuilds shown_ from each domain's loaded flag.
 */
#include "accounts/ui/accounts_model.h"

#include <QCoreApplication>

#include "shell/ui/console_icons.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// Internal ids: 0 for domains; (domain row + 1) << 4 for categories;
// ((domain row + 1) << 4) | (category + 1) for accounts.
constexpr quintptr kCategoryBits = 4;

// For example, domain row 2 gives (2 + 1) << 4 = 48.
quintptr CategoryId(int domain_row) {
  return static_cast<quintptr>(domain_row + 1) << kCategoryBits;
}

// For example, AccountId(2, 1) = 48 | 2 = 50. The low four bits hold category + 1, so this stays
// unambiguous only while the category is at most 14.
quintptr AccountId(int domain_row, int category) {
  return CategoryId(domain_row) | static_cast<quintptr>(category + 1);
}

}  // namespace

TAccountsModel::TAccountsModel(AccountsTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
  setObjectName(QStringLiteral("AccountsModel"));
}

void TAccountsModel::Reset() {
  beginResetModel();
  // Every domain gets a fresh flag array. A domain that is already loaded shows its rows at once,
  // and the others wait for EnsureLoaded.
  shown_.assign(tree_.Domains().size(), {});
  for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i].fill(tree_.Domains()[i].loaded);
  endResetModel();
}

bool TAccountsModel::Shown(int domain_row, int category) const {
  // Only the domain row is bounds-checked. Callers must pass a category in 0..kCategoryCount-1.
  return domain_row >= 0 && static_cast<std::size_t>(domain_row) < shown_.size() &&
         shown_[static_cast<std::size_t>(domain_row)][static_cast<std::size_t>(category)];
}

TAccountsModel::Node TAccountsModel::NodeOf(const QModelIndex& index) const {
  Node node;
  if (!index.isValid()) return node;
  const quintptr id = index.internalId();
  // Id 0 marks a top-level domain node, whose own row is the domain row.
  if (id == 0) {
    node.level = Level::Domain;
    node.domain_row = index.row();
    return node;
  }
  // This decodes the id. For id 50, the domain row is (50 >> 4) - 1 = 2 and the category is (50 &
  // 15) - 1 = 1, which is an account node. For id 48, the low bits give -1, so it is a category
  // node whose row is the category.
  node.domain_row = static_cast<int>(id >> kCategoryBits) - 1;
  const int category = static_cast<int>(id & ((1u << kCategoryBits) - 1)) - 1;
  if (category < 0) {
    node.level = Level::Category;
    node.category = index.row();
    return node;
  }
  node.level = Level::Account;
  node.category = category;
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
  // The entry in the domain's rows is the index into users, or into the remote accounts under the
  // remote-account category.
  node.item = d.rows[static_cast<std::size_t>(category)][static_cast<std::size_t>(index.row())];
  return node;
}

QModelIndex TAccountsModel::DomainIndex(int row) const {
  return index(row, 0);
}

QModelIndex TAccountsModel::CategoryIndex(int domain_row, int category) const {
  return createIndex(category, 0, CategoryId(domain_row));
}

void TAccountsModel::EnsureLoaded(int domain_row) {
  if (domain_row < 0 || domain_row >= static_cast<int>(tree_.Domains().size())) return;
  tree_.LoadAccounts(domain_row, progress_);  // nothing when they are loaded
  // A domain added after the last Reset is loaded but has no flags, so nothing is announced for
  // it.
  if (static_cast<std::size_t>(domain_row) >= shown_.size()) return;
  // Each category's rows are announced as an insertion, so the view keeps
  // its expansion and selection.
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(domain_row)];
  for (int c = 0; c < kCategoryCount; ++c) {
    if (Shown(domain_row, c)) continue;
    const int n = static_cast<int>(d.rows[static_cast<std::size_t>(c)].size());
    // beginInsertRows and endInsertRows are guarded by the same n so that they always pair. The
    // flag is set between them, so rowCount moves from 0 to n exactly across the announced
    // insertion.
    if (n > 0) beginInsertRows(CategoryIndex(domain_row, c), 0, n - 1);
    shown_[static_cast<std::size_t>(domain_row)][static_cast<std::size_t>(c)] = true;
    if (n > 0) endInsertRows();
  }
}

QModelIndex TAccountsModel::index(int row, int column, const QModelIndex& parent) const {
  // Bounds come from rowCount, so a category that is not yet shown yields no account indexes.
  if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, 0, quintptr{0});
  const Node node = NodeOf(parent);
  // A domain's children carry the category id. A category's children carry the account id, which
  // includes their category.
  if (node.level == Level::Domain) return createIndex(row, 0, CategoryId(node.domain_row));
  if (node.level == Level::Category)
    return createIndex(row, 0, AccountId(node.domain_row, node.category));
  return {};
}

QModelIndex TAccountsModel::parent(const QModelIndex& child) const {
  // Domains have id 0, and their parent is the invisible root.
  if (!child.isValid() || child.internalId() == 0) return {};
  const Node node = NodeOf(child);
  // A category's parent is the domain at its domain row, and an account's parent is the category
  // at its category row.
  if (node.level == Level::Category) return createIndex(node.domain_row, 0, quintptr{0});
  return createIndex(node.category, 0, CategoryId(node.domain_row));
}

int TAccountsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(tree_.Domains().size());
  const Node node = NodeOf(parent);
  if (node.level == Level::Domain) return kCategoryCount;
  if (node.level == Level::Category) {
    // Even if the accounts are loaded, the rows stay hidden until their insertion has been
    // announced.
    if (!Shown(node.domain_row, node.category)) return 0;
    const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
    return static_cast<int>(d.rows[static_cast<std::size_t>(node.category)].size());
  }
  return 0;
}

int TAccountsModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool TAccountsModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !tree_.Domains().empty();
  const Node node = NodeOf(parent);
  if (node.level == Level::Domain) return true;
  if (node.level == Level::Category) {
    // Until a category is shown, its expander is offered, which lets the view call fetchMore.
    const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
    // Until the accounts are loaded a category may have children.
    return !Shown(node.domain_row, node.category) ||
           !d.rows[static_cast<std::size_t>(node.category)].empty();
  }
  return false;
}

bool TAccountsModel::canFetchMore(const QModelIndex& parent) const {
  const Node node = NodeOf(parent);
  // NodeOf returns a default node for an invalid index, so the validity test is what keeps the
  // root out.
  if (!parent.isValid() || node.level != Level::Category) return false;
  return !Shown(node.domain_row, node.category);
}

void TAccountsModel::fetchMore(const QModelIndex& parent) {
  // Fetching any one category loads the whole domain, and EnsureLoaded then announces all of that
  // domain's categories together.
  if (parent.isValid()) EnsureLoaded(NodeOf(parent).domain_row);
}

QVariant TAccountsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node node = NodeOf(index);
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
  // The tooltip shows the same text as the display.
  const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
  switch (node.level) {
    case Level::Domain:
      if (text) return FromAnsi(tree_.DomainText(node.domain_row));
      if (role == Qt::DecorationRole) return NavigationIcon(DomainIcon(d.number));
      break;
    case Level::Category: {
      const CategoryInfo& category = Category(node.category);
      if (text)
        return QCoreApplication::translate("TFrameAccounts", std::string(category.caption).c_str());
      if (role == Qt::DecorationRole) return NavigationIcon(category.icon);
      break;
    }
    case Level::Account:
      if (node.category == kRemoteAccountsCategory) {
        // Remote accounts are indexed into the tree's own list, not into the domain's users.
        const TRemoteAccount& r = tree_.RemoteAccounts()[static_cast<std::size_t>(node.item)];
        if (text) return FromAnsi(r.record.Get(remote_account::RemoteName));
        if (role == Qt::DecorationRole) return NavigationIcon(Category(node.category).icon);
      } else {
        const TUser& user = d.users[static_cast<std::size_t>(node.item)];
        // An account is shown as its first alias, then "@", then the domain name.
        if (text) return FromAnsi(user.first_alias + "@" + d.name);
        if (role == Qt::DecorationRole) return NavigationIcon(AccountIcon(user.Record()));
      }
      break;
  }
  return {};
}

}  // namespace corvanta
