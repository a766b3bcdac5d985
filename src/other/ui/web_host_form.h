#pragma once
// The web site dialog (TWebHostForm, "Web Site"): one entry of
// "webserver.cfg". The default site (entry 0) keeps its empty name and
// cannot switch to the default settings. The site's virtual directories and
// the lines the reader kept are carried through unchanged.

#include <QDialog>

#include "other/web_config.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace corvanta {

class Prompt;
class TItemListEditor;

class TWebHostForm : public QDialog {
  Q_OBJECT
 public:
  TWebHostForm(const TWebHost& host, bool default_site, Prompt& prompt, QWidget* parent);

  // The entry as edited (valid after OK).
  TWebHost Host() const;
  void accept() override;

 private:
  void UpdateEnabled();

  TWebHost host_;
  bool default_site_;
  Prompt& prompt_;
  QLineEdit* host_edit_;
  QLineEdit* desc_edit_;
  QLineEdit* path_edit_;
  QRadioButton* default_settings_;
  QRadioButton* unique_settings_;
  QCheckBox* logging_;
  QLineEdit* log_edit_;
  QCheckBox* scripts_;
  QCheckBox* keep_open_;
  QRadioButton* expire_none_;
  QRadioButton* expire_immediate_;
  QRadioButton* expire_after_;
  QLineEdit* expires_min_;
  QRadioButton* auth_anonymous_;
  QRadioButton* auth_login_;
  QCheckBox* auth_admin_;
  QCheckBox* auth_dom_admin_;
  QCheckBox* auth_users_;
  QWidget* options_;
  QTabWidget* tabs_;
  TItemListEditor* users_;
  TItemListEditor* filters_;
  TItemListEditor* redirects_;
  TItemListEditor* headers_;
  TItemListEditor* errors_;
  TItemListEditor* aliases_;
  TItemListEditor* mime_;
  TItemListEditor* documents_;
  TItemListEditor* ips_;
};

}  // namespace corvanta
