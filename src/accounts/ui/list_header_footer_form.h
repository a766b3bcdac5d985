#pragma once
// TListHeaderFooterForm: the mailing list's "Header / Footer..." dialog, the
// names of the files whose text the server adds above (HeaderEdit) and below
// (FooterEdit) every message of the list, each with a "..." file chooser.

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;

namespace corvanta {

class Prompt;

struct ListHeaderFooter {
  std::string header;  // HeaderFile
  std::string footer;  // FooterFile
  bool operator==(const ListHeaderFooter&) const = default;
};

class TListHeaderFooterForm final : public QDialog {
  Q_OBJECT

 public:
  TListHeaderFooterForm(Prompt& prompt, QWidget* parent);
  // Shows `files`; the trimmed names on OK, nothing on Cancel.
  std::optional<ListHeaderFooter> Run(const ListHeaderFooter& files);

 private:
  void Browse(QLineEdit* edit);

  Prompt& prompt_;
  QLineEdit* header_;
  QLineEdit* footer_;
};

}  // namespace corvanta
