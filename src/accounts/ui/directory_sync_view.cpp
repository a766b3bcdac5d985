#include "accounts/ui/directory_sync_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "link/directory_sync_requests.h"
#include "link/operations.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"
#include "store/storage/directory_sync.h"
#include "store/storage/store.h"

namespace corvanta {

namespace {

// The remote run: the server copies one domain per request; the bar counts
// the domains and Cancel stops before the next one.
DirectorySyncCounts SynchronizeRemote(Operations& operations, QProgressDialog& progress) {
  DirectorySyncCounts counts;
  const int domains = operations.Domains().Count();
  progress.setMaximum(std::max(domains, 1));
  for (int d = 0; d < domains; ++d) {
    progress.setValue(d);
    QCoreApplication::processEvents();
    if (progress.wasCanceled()) {
      counts.cancelled = true;
      break;
    }
    const auto part = SynchronizeRemoteDirectoryDomain(operations, d);
    if (!part) {
      // The link failed or the server refused: the rest would fare no better.
      counts.messages.push_back("The server did not copy the accounts of " +
                                operations.Domains().GetDomainName(d) + ".");
      break;
    }
    AddDirectorySyncCounts(counts, *part);
  }
  if (!counts.cancelled) progress.setValue(progress.maximum());
  return counts;
}

DirectorySyncCounts SynchronizeLocal(Store& store, QProgressDialog& progress) {
  return store.SynchronizeDirectory([&progress](int done, int total) {
    // The bar counts in thousandths, so any number of accounts fits its int.
    progress.setMaximum(1000);
    progress.setValue(total > 0 ? static_cast<int>(static_cast<long long>(done) * 1000 / total)
                                : 0);
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  });
}

}  // namespace

bool RunDirectorySync(const ConsoleEnvironment& environment, QWidget* parent) {
  const TMessageTexts& texts = environment.strings->texts();
  Prompt& prompt = *environment.prompt;
  Operations& operations = *environment.operations;
  if (prompt.Message(PromptKind::Question, texts.cLDAPSynchro, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return false;

  QProgressDialog progress(QObject::tr("Copying the accounts into the directory..."),
                           QObject::tr("Cancel"), 0, 0, parent);
  form::Named(&progress, "SynchronizeProgress");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Remotely the server copies the accounts with its own store, mirror and
  // "slapd.conf"; the directory is the one it reaches.
  const DirectorySyncCounts counts = operations.RemoteMode()
                                         ? SynchronizeRemote(operations, progress)
                                         : SynchronizeLocal(operations.LocalStore(), progress);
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
