// Store: what saving or deleting an account does besides the record itself
// (welcome message, "respond.dat", "active.dat", "domain.dat", the file a
// deleted record names).

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/file_catalogue.h"
#include "store/records/account_conversions.h"
#include "store/storage/message_delivery.h"
#include "store/storage/store.h"

namespace corvanta {

namespace {

namespace user = account::user;

// "domain.dat" holds the domain name, at most this long.
constexpr std::size_t kDomainAdminNameLimit = 95;
// RespondMode bit 1: the responder answers once or after a period and so
// needs its memory of whom it answered.
constexpr std::uint8_t kRespondModeKeepsMemory = 0x02;

}  // namespace

void Store::AfterUserSaved(std::string_view domain, const AccountRecord& record, bool created) {
  // An account without a mailbox path has no mailbox folder of its own: the
  // path would resolve to the mail root, which no account's state files
  // belong in.
  const std::string mailbox_path = record.Get(user::MailBoxPath);
  if (Trim(mailbox_path).empty()) return;
  const std::string folder = Layout().MailboxFolder(mailbox_path, false, {});

  if (created && settings_.Record().Get(settings_fields::UseWelcomeBox) &&
      !record.Get(user::UseRemoteAddress))
    DeliverWelcomeMessage(record);

  if ((records::GetResponder(record).mode & kRespondModeKeepsMemory) == 0) {
    const std::string respond = folder + std::string(files::kRespondDat);
    // A memory that stays is harmless: the responder only answers less often.
    if (PathExists(respond)) (void)Files().Remove(respond);
  }

  if (records::GetValidityDays(record).inactive != 0) {
    const std::string active = folder + std::string(files::kActiveDat);
    if (!PathExists(active) && EnsureFolder(folder))
      (void)CreateFileExclusive(active);  // or it exists now
  }

  if (created && record.Get(user::DomainAdmin)) {
    const std::string rights = folder + std::string(files::kDomainDat);
    if (!PathExists(rights) && EnsureFolder(folder)) {
      const std::string line(domain.substr(0, kDomainAdminNameLimit));
      (void)Files().WriteWhole(rights, line + "\r\n", FileSecrecy::Normal);
    }
  }
}

void Store::DeliverWelcomeMessage(const AccountRecord& record) {
  const FileContent message =
      ReadFileBytes(JoinPath(Layout().Paths.ConfigDir, files::kMessagesDat));
  if (message.outcome != ReadOutcome::Read || Trim(message.data).empty()) return;
  // POP3-only mailboxes receive into the mailbox folder; IMAP accounts into
  // their delivery folder.
  const bool imap = record.Get(user::AccountType) != 0;
  const std::string folder =
      Layout().MailboxFolder(record.Get(user::MailBoxPath), imap, record.Get(user::IMAPMailbox));
  DeliverMessageFile(Layout(), folder, imap ? ".imap" : ".tmp", message.data);
}

void Store::DeleteOwnFile(const AccountRecord& record) {
  std::string name;
  switch (static_cast<AccountKind>(record.Get(account::common::AccountKind))) {
    case AccountKind::Notification:
      name = record.Get(account::notification::FilterFile);
      break;
    case AccountKind::StaticRoute:
      name = record.Get(account::static_route::FilterFile);
      break;
    case AccountKind::Catalog:
      name = record.Get(account::catalog::CatalogFile);
      break;
    default:
      return;
  }
  const std::string path = Layout().ResolveConfigFile(Trim(name));
  // The account is gone already; a file left over is only unused.
  if (!path.empty() && FileExists(path)) (void)Files().Remove(path);
}

}  // namespace corvanta
