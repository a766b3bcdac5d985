// The main window's housekeeping: the once-a-second tick (service states,
// counters, the server monitor, the splash), the version check on the
// Internet.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "platform/win_path.h"
#include "shell/strings/message_texts.h"
#include "shell/ui/config_form.h"
#include "shell/ui/navigation_pane.h"
#include "shell/ui/qt_text.h"
#include "shell/version_check.h"

namespace corvanta {

namespace f = console_option_fields;

void TConfigForm::HousekeepingTick() {
  // The timer is stopped while the steps run and restarted only if the program has not terminated,
  // so ticks do not overlap and none follows termination.
  timer_.stop();
  // Only the first tick finds the splash visible; the QPointer is null once the splash is gone.
  if (splash_ && splash_->isVisible()) splash_->close();
  const Housekeeping::Steps steps = housekeeping_.Tick();
  if (steps.service_states) services().RefreshServiceStates();
  if (steps.service_counters) services().RefreshServiceCounters();
  if (steps.server_monitor) services().RefreshServerMonitor();
  VersionCheck();
  if (!terminated_) timer_.start();
}

void TConfigForm::VersionCheck() {
  const double now = Now();
  // The check time is stored before fetching, so a failed fetch still waits for the next due time.
  if (!VersionCheckDue(MenuItem("NoVersionCheckItem")->isChecked(), branding_.ProductsXml,
                       options_.Get(f::LastVersionCheck), now))
    return;
  options_.Set(f::LastVersionCheck, now);
  // The guard makes a reply that arrives after the window is destroyed do nothing.
  auto done = [this, guard = QPointer<TConfigForm>(this)](std::optional<std::string> document) {
    if (guard) VersionDocumentArrived(document);
  };
  // When a fetch function is supplied, it is used in place of the network manager, which is
  // created once and owned by the window.
  if (env_.fetch) {
    env_.fetch(branding_.ProductsXml, done);
    return;
  }
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(QUrl(FromAnsi(branding_.ProductsXml)));
  // The transfer gives up after 15 seconds, and the redirect policy refuses redirects to less safe
  // schemes.
  request.setTransferTimeout(15000);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [reply, done] {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
      done(std::nullopt);
      return;
    }
    // At most 1 << 20 = 1048576 bytes are read, and anything beyond that is dropped.
    const QByteArray body = reply->read(1 << 20);
    done(std::string(body.constData(), static_cast<std::size_t>(body.size())));
  });
}

void TConfigForm::VersionDocumentArrived(const std::optional<std::string>& document) {
  if (!document) return;  // errors of the check are ignored
  const std::optional<ProductRelease> release = ParseProductInformation(*document, kProductName);
  // Only a strictly newer release prompts, and only Yes opens the download address.
  if (!release || CompareVersions(release->version, kConsoleVersion) <= 0) return;
  const std::string question =
      FormatMessage(Text("cNewerVersion"), {kProductName, release->version});
  if (env_.prompt->Message(PromptKind::Question, question, PromptButtons::YesNoCancel) ==
      PromptAnswer::Yes)
    OpenAddress(release->download);
}

}  // namespace corvanta
