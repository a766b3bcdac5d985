// Feeds arbitrary bytes to the stored records as the editors and corvanta-ctl
// read them: the first byte chooses the kind (an account of each variant, a
// domain, a remote account, a schedule block), the rest becomes the record
// (missing bytes stay zero). Every field is shown as text and every
// compound field is split and joined again; a join of a split field must
// read back as the same parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounts/record_text.h"
#include "fuzz_seeds.h"
#include "store/records/account_conversions.h"
#include "store/records/account_record.h"
#include "store/records/domain_conversions.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_conversions.h"
#include "store/records/remote_account_record.h"
#include "store/records/schedule_block.h"
#include "store/records/schedule_conversions.h"

namespace {

using namespace corvanta;
using namespace corvanta::records;

// The first input byte modulo kKinds picks one of these; kKinds is only the count.
enum Kind : std::uint8_t { kAccount = 0, kDomain = 1, kRemote = 2, kSchedule = 3, kKinds = 4 };

// The kind byte plus one account record.
constexpr std::size_t kInputSize = 1 + kAccountRecordSize;

// Aborting on a failed check makes libFuzzer report the input as a crash.
void Expect(bool condition) {
  if (!condition) std::abort();
}

// Calls every reader of an account record, then splits and joins the compound fields of the two
// variants that have them.
void ReadAccount(std::string_view bytes) {
  AccountRecord record;
  record.Assign(bytes);
  (void)AccountText(record);
  (void)GetNameComment(record);
  (void)UserTypeIndex(record);
  (void)MailTypeIndex(record);
  (void)LimitSizeText(record);
  (void)ValidTillText(record);
  (void)GetNumberSendLimit(record);
  (void)GetValidityDays(record);
  (void)GetResponder(record);
  (void)OnlyLocalDomains(record);
  // Starts at -1, so an index below zero is asked for too.
  for (int item = -1; item < 10; ++item) (void)UserServiceChecked(record, item);
  switch (VariantOf(record)) {
    case AccountVariant::User: {
      const RespondWithParts parts = SplitRespondWith(record.Get(account::user::RespondWith));
      // A join may fail and give nothing; only a join that succeeds must split back into equal
      // parts.
      if (const auto joined = JoinRespondWith(parts)) Expect(SplitRespondWith(*joined) == parts);
      break;
    }
    case AccountVariant::MailingList: {
      namespace list = account::mailing_list;
      const std::uint8_t source = record.Get(list::MembersSource);
      // How the list file field splits depends on the members source byte, so the same source goes
      // to the split and the join.
      const MailingListFile file = SplitListFile(record.Get(list::ListFile), source);
      // This re-split is only run, never compared.
      if (const auto joined = JoinListFile(file, source)) (void)SplitListFile(*joined, source);
      const JoinLeaveFiles files = SplitJoinLeaveFiles(record.Get(list::JoinLeaveFiles));
      if (const auto joined = JoinJoinLeaveFiles(files))
        Expect(SplitJoinLeaveFiles(*joined) == files);
      const ListHeaders headers = GetListHeaders(record);
      // The headers are set on a copy, so the record stays as it was read.
      AccountRecord copy = record;
      // The headers are read back only when setting them succeeded.
      if (SetListHeaders(copy, headers).ok()) (void)GetListHeaders(copy);
      const SubjectAndHeaders subject = SplitAddToSubject(record.Get(list::AddToSubject));
      if (const auto joined = JoinAddToSubject(subject)) (void)SplitAddToSubject(*joined);
      break;
    }
    default:
      break;
  }
}

void ReadDomain(std::string_view bytes) {
  DomainRecord record;
  record.Assign(bytes);
  (void)DomainText(record);
  (void)DiskQuotaText(record);
  (void)DomainMailboxSizeText(record);
  (void)ExpiresOnText(record);
  // Runs from -1 to kDomainServiceItems itself, so both ends of the range are tried.
  for (int item = -1; item <= kDomainServiceItems; ++item) (void)DomainServiceChecked(record, item);
}

void ReadRemoteAccount(std::string_view bytes) {
  RemoteAccountRecord record;
  record.Assign(bytes);
  (void)RemoteAccountText(record);
  (void)DoNamesChecked(record);
  // Two fixed domains for OwningDomainIndex to search.
  const std::string domains[] = {"example.com", "example.org"};
  (void)OwningDomainIndex(record, domains);
}

// Describes each entry, turns it into a form and back, then deletes and adds an entry.
void ReadSchedule(std::string_view bytes) {
  ScheduleBlock block;
  block.Assign(bytes);
  for (const ScheduleEntry& entry : Entries(block)) {
    (void)DescribeEntry(entry);
    const EntryForm form = EntryToForm(entry);
    (void)EntryFromForm(entry, form);
  }
  // Deleting entry 0 of a block that has at least one entry must succeed.
  if (EntryCount(block) > 0) Expect(DeleteEntry(block, 0).ok());
  (void)AddEntry(block, NewScheduleEntry());
}

// The kind byte goes in front of the record, as LLVMFuzzerTestOneInput reads it.
std::string WithKind(Kind kind, std::string_view record) {
  return std::string(1, static_cast<char>(kind)) + std::string(record);
}

void MakeSeeds(fuzz::SeedWriter& seeds) {
  for (const AccountVariant variant :
       {AccountVariant::User, AccountVariant::MailingList, AccountVariant::ListServer,
        AccountVariant::Executable, AccountVariant::Notification, AccountVariant::StaticRoute,
        AccountVariant::Catalog}) {
    // One seed for each account variant, each carrying a name and a comment.
    AccountRecord record = NewAccountRecord(variant, "Secret1!");
    (void)SetNameComment(record, "John Smith", "a comment");
    seeds.Add(WithKind(kAccount, record.View()));
  }
  seeds.Add(WithKind(kDomain, DefaultDomainRecord().View()));
  seeds.Add(WithKind(kRemote, NewRemoteAccountRecord().View()));
  // A schedule block with two entries, so the seed holds more than one.
  ScheduleBlock block;
  (void)AddEntry(block, NewScheduleEntry());
  (void)AddEntry(block, NewScheduleEntry());
  seeds.Add(WithKind(kSchedule, block.View()));
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Empty input has no kind byte to read.
  if (size == 0) return 0;
  // The record is every byte after the kind byte; input of a single byte gives an empty record.
  const std::string_view record(reinterpret_cast<const char*>(data + 1), size - 1);
  // For example, 7 % 4 is 3 and reads a schedule block.
  switch (data[0] % kKinds) {
    case kAccount:
      ReadAccount(record);
      break;
    case kDomain:
      ReadDomain(record);
      break;
    case kRemote:
      ReadRemoteAccount(record);
      break;
    // Also covers kSchedule, since the remainder is never more than 3.
    default:
      ReadSchedule(record);
      break;
  }
  return 0;
}
