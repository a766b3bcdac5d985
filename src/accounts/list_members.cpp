/*
 * Finds a mailing list's member file from an address. It looks up the account, checks that it is a
 * mailing list whose members do not come from the database, and resolves the list part of its
 * ListFile. The file is then read into a TMemberFile, edited and written back through Operations.
 * FindMember is the one matcher that PutMember and RemoveMember both use, so all three agree on
 * what counts as the same address.
 */
#include "accounts/list_members.h"

#include "platform/ansi_text.h"
#include "store/records/account_conversions.h"
#include "store/records/account_record.h"

namespace corvanta {
namespace {

namespace list = account::mailing_list;

// MembersSource of a list whose members an ODBC query gives.
constexpr std::uint8_t kMembersFromDatabase = 5;

}  // namespace

ListMembersFile FindListMembersFile(Operations& ops, std::string_view address) {
  ListMembersFile result;
  const std::optional<AccountRecord> account = ops.LookupAccount(address);
  if (!account) {
    // OperationFailed separates a lookup that could not be made from an address that has no
    // account, so a failed link is not reported as an unknown address.
    result.problem =
        ops.OperationFailed() ? ListMembersProblem::LookupFailed : ListMembersProblem::NoAccount;
    return result;
  }
  if (VariantOf(*account) != AccountVariant::MailingList) {
    result.problem = ListMembersProblem::NotAList;
    return result;
  }
  const std::uint8_t source = account->Get(list::MembersSource);
  if (source == kMembersFromDatabase) {
    result.problem = ListMembersProblem::FromDatabase;
    return result;
  }
  // The members source is passed to SplitListFile as well, because how ListFile is split depends
  // on it.
  const std::string name = Trim(records::SplitListFile(account->Get(list::ListFile), source).list);
  // An empty list name skips resolution, and an empty resolved path counts as NoFile too.
  result.path = name.empty() ? std::string() : ops.Layout().ResolveConfigFile(name);
  if (result.path.empty()) result.problem = ListMembersProblem::NoFile;
  return result;
}

std::optional<TMemberFile> ReadMemberFile(Operations& ops, std::string_view path) {
  const FileRead read = ops.ReadServerFile(path);
  // Only Failed gives nothing; any other outcome that is not ok, such as a file not there yet,
  // gives an empty member file, so the first write creates it.
  if (read.outcome == FileReadOutcome::Failed) return std::nullopt;
  TMemberFile file;
  if (read.ok()) file.Load(read.data);
  return file;
}

bool WriteMemberFile(Operations& ops, std::string_view path, const TMemberFile& file) {
  return ops.WriteServerFile(path, file.Text());
}

int FindMember(const TMemberFile& file, std::string_view address) {
  const std::string wanted = Trim(address);
  const std::vector<TMemberObject>& members = file.Members();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (EqualsNoCase(Trim(members[i].Address), wanted)) return static_cast<int>(i);
  return -1;
}

MemberChange PutMember(TMemberFile& file, std::string_view address, std::string_view rights) {
  const int index = FindMember(file, address);
  if (index < 0) {
    TMemberObject member;
    member.Address = Trim(address);
    member.Rights = std::string(rights);
    file.Members().push_back(std::move(member));
    return MemberChange::Added;
  }
  TMemberObject& member = file.Members()[static_cast<std::size_t>(index)];
  // "", "0" and "3" all give Receive and Post: a member that already has
  // the rights keeps its line as written.
  if (RightsOfText(member.Rights) == RightsOfText(rights)) return MemberChange::Unchanged;
  member.Rights = std::string(rights);
  return MemberChange::Changed;
}

int RemoveMember(TMemberFile& file, std::string_view address) {
  int removed = 0;
  // The search restarts from the top after each removal because indexes shift; n matching members
  // take n+1 searches.
  for (int index = FindMember(file, address); index >= 0; index = FindMember(file, address)) {
    file.Remove(static_cast<std::size_t>(index));
    ++removed;
  }
  return removed;
}

}  // namespace corvanta
