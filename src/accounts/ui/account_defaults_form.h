#pragma once
// The account defaults dialog (TAccountDefaultsForm, "Options"): the
// options of a "default.ini" (accounts/defaults_document.h) as two-column
// lists "Option" / "Value", one page per kind of record: "Domains"
// (DomainsSheet, DomainsEditor) and "Users" (AccountsSheet,
// AccountsEditor). Which options a page offers, and their captions, come
// from the catalogue "accountdefaults.xml" in the program's "xml" folder.
// An option with choices shows a pick list (a combo box named after the
// option); the others are edited in their cell.
//
// OK writes the file: changed options only, every other line kept; an
// empty text deletes it. The file goes through Operations (the server's in
// remote mode) unless the caller asks for a local file (a group's
// settings, kept in a temporary file).

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "accounts/defaults_document.h"
#include "shell/console_environment.h"

class QTabWidget;
class QTreeWidget;

namespace corvanta {

inline constexpr int kDefaultsDomainsPage = 1;
inline constexpr int kDefaultsUsersPage = 2;

class TAccountDefaultsForm : public QDialog {
  Q_OBJECT
 public:
  TAccountDefaultsForm(const ConsoleEnvironment& environment, QWidget* parent);

  // Shows the pages of `pages` for the file at `path` (Windows form); true
  // when closed with OK and the file was written.
  bool Open(const std::string& path, int pages, bool local_only);

  void accept() override;

 private:
  struct Row {
    DefaultsOption option;
    QTreeWidget* list = nullptr;
    int index = 0;
    std::vector<std::string> choices;
    std::string shown;    // a cell's text when the dialog opened
    int shown_index = 0;  // a pick list's item then (0: no value)
  };
  void Fill(QTreeWidget* list, const std::vector<DefaultsOption>& options);
  // The value to write for a changed option ("" removes it); nothing when
  // it was not changed.
  std::optional<std::string> ChangedValue(const Row& row) const;
  std::vector<std::string> Choices(const std::string& labels) const;
  bool Write(const std::string& text);

  ConsoleEnvironment env_;
  QTabWidget* pages_;
  QWidget* domains_sheet_;
  QWidget* accounts_sheet_;
  QTreeWidget* domains_;
  QTreeWidget* accounts_;
  std::string path_;
  bool local_only_ = false;
  DefaultsDocument document_;
  std::vector<Row> rows_;
};

}  // namespace corvanta
