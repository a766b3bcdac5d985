#pragma once
// TAccountsModel: the accounts tree as a Qt item model over AccountsTree.
// No item object exists per account: an index carries its level in its
// internal id (0 domain; for a category node the domain row + 1; for an
// account node also its category), and the data is read from the loaded
// objects when the view asks, so a domain of 100,000 accounts costs no
// more than its records.

#include <QAbstractItemModel>
#include <array>
#include <vector>

#include "accounts/accounts_tree.h"

namespace corvanta {

class TAccountsModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum class Level { Domain = 0, Category = 1, Account = 2 };
  // What a node stands for: the domain row; the category; the index into
  // the domain's users (into the remote accounts under the remote-account
  // category). -1 where a level has none.
  struct Node {
    Level level = Level::Domain;
    int domain_row = -1;
    int category = -1;
    int item = -1;
  };

  explicit TAccountsModel(AccountsTree& tree, QObject* parent = nullptr);

  // The tree changed wholesale (reload, deletion, paste): views reset.
  void Reset();
  Node NodeOf(const QModelIndex& index) const;
  QModelIndex DomainIndex(int row) const;
  QModelIndex CategoryIndex(int domain_row, int category) const;
  // Loads the accounts of a domain before its categories are shown.
  void EnsureLoaded(int domain_row);
  // Set while a domain loads, to show progress and allow cancelling.
  void SetLoadProgress(WalkProgress progress) { progress_ = std::move(progress); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  bool Shown(int domain_row, int category) const;

  AccountsTree& tree_;
  WalkProgress progress_;
  // Per domain row and category: whether the view was told of its rows.
  // Accounts load between the tree's change and the insert signals, so a
  // category shows no rows until its insertion is announced.
  std::vector<std::array<bool, kCategoryCount>> shown_;
};

}  // namespace corvanta
