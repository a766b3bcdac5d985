#pragma once
// The page sets of the account editor, one builder per account kind. A
// builder makes the kind's page control (a tab widget with the pages and
// their named controls), its binding table and its enabling rules; the
// editor (account_editor.h) does the rest the same way for every kind.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "accounts/ui/account_binder.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace corvanta {

struct AccountPages {
  QTabWidget* control = nullptr;  // UserPageControl, MailingListControl, ...
  std::vector<AccountBinding> rows;
  // Sets the enabled state of the controls that depend on others.
  std::function<void(const TAccountBinder&, QWidget* root)> rules;
  // The edit holding the alias list, which the header follows.
  std::string alias_control;
  // Buttons that open the file named in an edit (the text before its
  // first ";") in the text editor: {button, edit}.
  std::vector<std::pair<std::string, std::string>> file_views;
  // The typing helpers of a new account: called after the alias changed,
  // with the domain name and the first alias.
  std::function<void(TAccountBinder&, const std::string& domain, const std::string& first_alias)>
      new_alias_typed;
};

// The remote account's pages (RemoteAccountControl) over a
// RemoteAccountRecord. The schedule is no control of the table: the editor
// handles ScheduleButton and RemoteCheckNowButton itself.
struct RemoteAccountPages {
  QTabWidget* control = nullptr;
  std::vector<RemoteAccountBinding> rows;
  std::function<void(const TAccountBinder&, QWidget* root)> rules;
};

AccountPages BuildUserPages(QWidget* parent);
AccountPages BuildMailingListPages(QWidget* parent);
AccountPages BuildListServerPages(QWidget* parent);
AccountPages BuildExecutablePages(QWidget* parent);
AccountPages BuildNotificationPages(QWidget* parent);
AccountPages BuildStaticRoutePages(QWidget* parent);
AccountPages BuildCatalogPages(QWidget* parent);
RemoteAccountPages BuildRemoteAccountPages(QWidget* parent);

namespace pages {

// A page of `control` with a form layout, named as given.
QFormLayout* AddPage(QTabWidget* control, std::string_view name, const QString& caption);
QComboBox* Combo(QWidget* parent, std::string_view name, const QStringList& items);
// A labelled edit row; `password` hides what is typed.
QLineEdit* EditRow(QFormLayout* layout, std::string_view name, const QString& caption,
                   bool password = false);
// A labelled combo row.
QComboBox* ComboRow(QFormLayout* layout, std::string_view name, const QString& caption,
                    const QStringList& items);
void CheckRow(QFormLayout* layout, std::string_view name, const QString& caption);
// A row of push buttons, each {name, caption}.
void ButtonsRow(QFormLayout* layout,
                std::initializer_list<std::pair<std::string_view, QString>> buttons);
// Enables or disables the named controls under `root`.
void Enable(QWidget* root, std::initializer_list<const char*> names, bool on);

}  // namespace pages
}  // namespace corvanta
