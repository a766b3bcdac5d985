#include "accounts/ui/directory_sync_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

#include "link/operations.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"
#include "store/storage/store.h"

namespace corvanta {

bool RunDirectorySync(const ConsoleEnvironment& environment, QWidget* parent) {
  const TMessageTexts& texts = environment.strings->texts();
  Prompt& prompt = *environment.prompt;
  if (environment.operations->RemoteMode()) {
    // The directory belongs to the server: its own mirror copies the
    // accounts there, on the server's folders and network.
    prompt.Message(PromptKind::Information,
                   "The accounts are copied into the directory on the server itself: run "
                   "\"corvanta-ctl directory sync\" there.");
    return false;
  }
  if (prompt.Message(PromptKind::Question, texts.cLDAPSynchro, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return false;
  Store& store = environment.operations->LocalStore();

  QProgressDialog progress(QObject::tr("Copying the accounts into the directory..."),
                           QObject::tr("Cancel"), 0, 0, parent);
  form::Named(&progress, "SynchronizeProgress");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DirectorySyncCounts counts = store.SynchronizeDirectory([&progress](int done, int total) {
    // The bar counts in thousandths, so any number of accounts fits its int.
    progress.setMaximum(1000);
    progress.setValue(total > 0 ? static_cast<int>(static_cast<long long>(done) * 1000 / total)
                                : 0);
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  });
  QApplication::restoreOverrideCursor();
  progress.reset();

  const std::string tally = "Entries written: " + std::to_string(counts.written) +
                            ", skipped: " + std::to_string(counts.skipped) +
                            ", failed: " + std::to_string(counts.failed) + ".";
  if (counts.cancelled) {
    prompt.Message(PromptKind::Information, "The synchronization was cancelled.\n" + tally);
    return false;
  }
  if (counts.failed > 0 || !counts.messages.empty()) {
    std::string text = "The synchronization did not copy every account.\n" + tally;
    for (std::size_t i = 0; i < counts.messages.size() && i < 5; ++i)
      text += "\n" + counts.messages[i];
    prompt.Message(PromptKind::Error, text);
    return true;
  }
  prompt.Message(PromptKind::Information, texts.cLDAPSynchroOK + "\n" + tally);
  return true;
}

void AddDirectorySyncView(ViewHost& host) {
  host.ClaimButton("SynchronizeNow", [&host] {
    // Pending settings (the LDAP port, the bind addresses) are applied first.
    if (auto* apply = host.window()->findChild<QPushButton*>(QStringLiteral("ApplyButton"));
        apply != nullptr && apply->isEnabled()) {
      apply->click();
      if (apply->isEnabled()) return;  // the apply failed and said why
    }
    (void)RunDirectorySync(host.environment(), host.window());
  });
}

}  // namespace corvanta
