#pragma once
// The Anti-Spam page (TSpamEngineForm, panel "AntiSpamPanel"): the spam
// engine's switch and processing modes (settings record), "spam.dat" and
// the SpamAssassin "local.cf", the database information, and the requests
// "Update Now", "Index Now" and "Compact Database" to the running services.
//
// Both files are read when the page is entered after a reset and kept in
// memory until the next reset; Apply writes them when the page changed. A
// file that could not be read is never replaced: the save is refused.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "policies/antivirus/page_values.h"
#include "policies/antivirus/spam_settings.h"

class QLabel;

namespace corvanta {

struct ConsoleEnvironment;
struct EditorMemory;
class TServerModeForm;
class ViewHost;

class TSpamEngineForm : public QWidget {
  Q_OBJECT
 public:
  TSpamEngineForm(const ConsoleEnvironment& environment, QWidget* window,
                  std::function<void()> changed);
  ~TSpamEngineForm() override;

  void Enter();
  void Load();  // LoadAntiSpamPage
  bool Save();  // SaveAntiSpamPage
  void Reset() { loaded_ = false; }
  bool changed() const { return changed_; }
  bool readable() const { return readable_; }

  void UpdateNowClick();
  void IndexNowClick();
  void CompactClick();
  void ModeClick(bool challenge);
  void OdbcClick();
  // "Settings File..." (spam.dat) and "Configuration File..." (local.cf).
  void EditFileClick(bool local_cf);

 private:
  void Changed();
  void UpdateEnabling();
  void ShowFiles();
  void TakeControls();
  void ServiceRequest(std::uint8_t service, std::int32_t message, std::int32_t w, std::int32_t l,
                      bool report);
  void OpenListFile(int tag);

  const ConsoleEnvironment& environment_;
  QWidget* window_;
  std::function<void()> on_change_;
  QWidget* sheets_;
  QLabel* lu_version_;
  QLabel* lu_date_;
  TServerModeForm* mode_form_;
  std::unique_ptr<EditorMemory> memory_;
  SpamSettings settings_;
  std::string local_cf_;
  std::string loaded_local_cf_;
  PageValues loaded_values_;
  std::uint8_t spam_mode_ = 0, loaded_spam_mode_ = 0;
  std::uint8_t challenge_mode_ = 0, loaded_challenge_mode_ = 0;
  bool loaded_ = false;
  bool loading_ = false;
  bool changed_ = false;
  bool readable_ = true;
  bool settings_edited_ = false;  // changed outside the controls (editor, ODBC)
};

void AddAntispamView(ViewHost& host);

}  // namespace corvanta
