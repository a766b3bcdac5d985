#pragma once
// The domain editor's dialogs over two small server files (see
// accounts/domain_files.h), each read when it opens and written at once on
// OK, through the operations (downloaded and uploaded in remote mode). A
// file that cannot be read opens as empty.
//
// THeaderFooterForm ("Header/Footer"): a domain's "tags.dat": the header
// and footer files (HeaderEdit, HeaderHTMLEdit, FooterEdit,
// FooterHTMLEdit) and the condition (L2L, L2R, R2L, R2R).
//
// TDomainAdminForm ("Domain Admin Rights"): a "domain.dat": the account
// kinds a domain administrator may manage (User, List, ListServ, Remote,
// Static, Catalog, Notify, Exec). AdvancedButton writes the rights, opens
// the file in the text editor and reads the rights again when a change
// was saved there.

#include <QDialog>
#include <string>

#include "accounts/domain_files.h"
#include "accounts/ui/text_editor.h"
#include "shell/console_environment.h"

class QCheckBox;
class QLineEdit;

namespace corvanta {

class Operations;

class THeaderFooterForm final : public QDialog {
  Q_OBJECT

 public:
  THeaderFooterForm(Operations& operations, QWidget* parent);
  // Shows the file at `path`; on OK writes it. True when it was written.
  bool Run(const std::string& path);

 private:
  bool Write();

  Operations& ops_;
  std::string path_;
  HeaderFooterTags tags_;  // as read; lines 3 and 4 and unknown condition bits are kept
  QLineEdit *header_, *header_html_, *footer_, *footer_html_;
  QCheckBox* conditions_[4];
};

class TDomainAdminForm final : public QDialog {
  Q_OBJECT

 public:
  TDomainAdminForm(const ConsoleEnvironment& environment, QWidget* parent);
  // Shows the rights of the file at `path`; on OK writes them. True when
  // they were written.
  bool Run(const std::string& path);

 private:
  bool Write();
  void Read();
  void Advanced();

  ConsoleEnvironment env_;
  EditorMemory memory_;
  std::string path_;
  std::string text_;  // the file as read
  QCheckBox* rights_[8];
};

}  // namespace corvanta
