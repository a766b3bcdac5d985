/*
 * A dialog for picking system users to import. Load fetches users through the given source, lists
 * them on the left, and stores each user's index into users_ on its item. Add and Remove move the
 * selected items between the two lists, and Chosen maps the right-hand items back to users_
 * through that index. Only items move, so users_ stays the same until the next Load clears both
 * lists. Import is enabled once Load has found at least one user.
 */
#include "accounts/ui/system_users_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// The user's position in the enumeration, kept on its list item.
constexpr int kUserRole = Qt::UserRole + 1;

// Moves the selected items of `from` to the end of `to`.
void MoveSelected(QTreeWidget* from, QTreeWidget* to) {
  // The selection is taken as a copy before the loop, because each take changes the source list.
  const QList<QTreeWidgetItem*> selected = from->selectedItems();
  for (QTreeWidgetItem* item : selected) {
    from->takeTopLevelItem(from->indexOfTopLevelItem(item));
    to->addTopLevelItem(item);
    // Cleared so a moved item does not arrive selected in the other list.
    item->setSelected(false);
  }
}

}  // namespace

std::vector<SystemUser> MachineSystemUsers() {
  return ListSystemUsers(ReadUidMin());
}

TWinNTUsers::TWinNTUsers(SystemUsersSource source, QWidget* parent)
    : QDialog(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("TWinNTUsers"));
  setWindowTitle(tr("Import Windows NT Users"));
  auth_ = form::Named(new QComboBox(this), "AuthMode");
  // The user editor's authentication modes.
  auth_->addItems({tr("Standard"), tr("NT Domain"), tr("Active Directory"), tr("Any Password")});
  auth_->setCurrentIndex(0);
  nt_list_ = form::ListView(this, "NTList", {tr("Logon Name"), tr("Full Name")});
  import_list_ = form::ListView(this, "ImportList", {tr("Logon Name"), tr("Full Name")});
  for (QTreeWidget* list : {nt_list_, import_list_}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setRootIsDecorated(false);
  }
  auto* load = form::Button(this, "LoadButton", tr("&Load"), false);
  auto* add = form::Button(this, "AddButton", tr("&Add ->"), false);
  auto* remove = form::Button(this, "RemoveButton", tr("<- &Remove"), false);
  auto* select_all = form::Button(this, "SelectAllButton", tr("Select &All"), false);
  import_ = form::Button(this, "ImportButton", tr("&Import"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);

  auto* column = new QVBoxLayout(this);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("User authentication mode:"), auth_);
  column->addLayout(rows);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(form::Label(this, tr("Windows NT users:"), nt_list_));
  left->addWidget(nt_list_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(form::Label(this, tr("Import users:"), import_list_));
  right->addWidget(import_list_, 1);
  lists->addLayout(left, 1);
  lists->addLayout(form::ButtonColumn({load, add, remove, select_all}));
  lists->addLayout(right, 1);
  column->addLayout(lists, 1);
  column->addLayout(form::ButtonRow({}, {import_, cancel}));
  resize(620, 400);

  connect(load, &QPushButton::clicked, this, &TWinNTUsers::Load);
  connect(add, &QPushButton::clicked, this, &TWinNTUsers::AddClick);
  connect(remove, &QPushButton::clicked, this, &TWinNTUsers::RemoveClick);
  connect(select_all, &QPushButton::clicked, this, &TWinNTUsers::SelectAllClick);
  connect(nt_list_, &QTreeWidget::itemDoubleClicked, this, &TWinNTUsers::AddClick);
  connect(import_list_, &QTreeWidget::itemDoubleClicked, this, &TWinNTUsers::RemoveClick);
  connect(import_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Import starts disabled because users_ is empty until Load.
  UpdateButtons();
}

void TWinNTUsers::Load() {
  nt_list_->clear();
  import_list_->clear();
  // An unset source gives an empty user list.
  users_ = source_ ? source_() : std::vector<SystemUser>();
  for (std::size_t i = 0; i < users_.size(); ++i) {
    auto* item =
        new QTreeWidgetItem(nt_list_, {FromAnsi(users_[i].logon), FromAnsi(users_[i].full_name)});
    // Chosen finds the user by this index, not by the captions, so two users with the same logon
    // name still map to the right entry.
    item->setData(0, kUserRole, static_cast<int>(i));
  }
  // Selects the first user so Add works at once.
  if (nt_list_->topLevelItemCount() > 0) {
    nt_list_->setCurrentItem(nt_list_->topLevelItem(0));
    nt_list_->topLevelItem(0)->setSelected(true);
  }
  UpdateButtons();
}

void TWinNTUsers::AddClick() {
  MoveSelected(nt_list_, import_list_);
}

void TWinNTUsers::RemoveClick() {
  MoveSelected(import_list_, nt_list_);
}

// Only the left-hand list is selected; the import list is left alone.
void TWinNTUsers::SelectAllClick() {
  nt_list_->selectAll();
}

void TWinNTUsers::UpdateButtons() {
  // Enabled whenever Load found users, even with an empty import list, in which case Chosen
  // returns an empty vector.
  import_->setEnabled(!users_.empty());
}

std::vector<SystemUser> TWinNTUsers::Chosen() const {
  std::vector<SystemUser> chosen;
  for (int i = 0; i < import_list_->topLevelItemCount(); ++i) {
    const int at = import_list_->topLevelItem(i)->data(0, kUserRole).toInt();
    // Any stored index outside users_ is skipped.
    if (at >= 0 && static_cast<std::size_t>(at) < users_.size())
      chosen.push_back(users_[static_cast<std::size_t>(at)]);
  }
  return chosen;
}

int TWinNTUsers::AuthMode() const {
  // currentIndex is -1 when no item is current; that case reads as 0.
  return std::max(auth_->currentIndex(), 0);
}

// Constructed with an unset source, so Load lists nothing.
CORVANTA_LANGUAGE_DIALOG(TWinNTUsers, new TWinNTUsers(SystemUsersSource(), parent));

}  // namespace corvanta
