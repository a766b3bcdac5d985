#pragma once
// The service properties dialog (TServicePropertiesForm): ports, the
// per-address bindings of "servicebind.dat", the access rule, connection
// limits and logging of one service. OK stores the fields into the
// settings record, writes the bindings (remotely: uploads them) and
// applies the settings. The address item dialog (TIPAddressForm) edits one
// binding.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "platform/service_channel.h"
#include "services/service_properties.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvanta {

struct ConsoleEnvironment;

class TIPAddressForm : public QDialog {
  Q_OBJECT
 public:
  TIPAddressForm(const ConsoleEnvironment& environment, QWidget* parent);
  void SetItem(const TIPObject& item);
  TIPObject Item() const;

 private:
  void ItemButtonClick();

  const ConsoleEnvironment& environment_;
  QLineEdit* ip_;
  QLineEdit* port_;
  QLineEdit* cert_;
  QCheckBox* ssl_;
};

class TServicePropertiesForm : public QDialog {
  Q_OBJECT
 public:
  // `apply` saves the settings record (the window's Apply); false when it
  // failed.
  TServicePropertiesForm(const ConsoleEnvironment& environment, std::function<bool()> apply,
                         QWidget* parent);
  ~TServicePropertiesForm() override;

  // Loads the service's fields and bindings (FormShow). False when the
  // binding file could not be read: the dialog then is not to be shown.
  bool Prepare(ServiceKind kind, const QString& caption);
  // Prepare, then the modal loop.
  int Edit(ServiceKind kind, const QString& caption);

  void accept() override;  // OKButtonClick
  void done(int result) override;

  // For tests: the entries the list holds.
  const std::vector<TIPObject>& Entries() const { return bindings_.entries; }
  TIPAddressForm* ItemForm() { return item_form_; }

 private:
  void RadioNoBindClick();
  void IPListItemAdd();
  void IPListItemEdit();
  void IPListItemDelete();
  void IPListItemDisplay();
  void BindButtonClick();
  bool WriteBindings();
  std::string BindFilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<bool()> apply_;
  ServiceKind kind_ = ServiceKind::SMTP;
  bool has_tags_ = false;
  bool remote_ = false;
  // Whether the bindings file was read (or found missing): only then may
  // it be written back.
  bool bindings_read_ = false;
  bool bindings_missing_ = false;
  bool changed_ = false;
  ServiceBindings bindings_;

  QLabel* service_name_;
  QTabWidget* pages_;
  QLineEdit* port_;
  QLineEdit* ssl_port_;
  QLabel* ssl_port_label_;
  QLineEdit* second_port_;
  QLabel* second_port_label_;
  QRadioButton* no_bind_;
  QRadioButton* bind_;
  QLineEdit* bind_edit_;
  QWidget* bind_button_;
  QGroupBox* ip_group_;
  QTreeWidget* ip_list_;
  QCheckBox* firewall_;
  QLineEdit* access_ip_;
  QComboBox* access_combo_;
  QLineEdit* thread_cache_;
  QLineEdit* max_out_;
  QLineEdit* max_in_;
  QCheckBox* status_;
  QCheckBox* debug_;
  QCheckBox* summary_;
  TIPAddressForm* item_form_;
};

}  // namespace corvanta
