/*
 * Validates the name, refuses a duplicate (letter case aside), then either adds a new domain or
 * renames an existing one, writes the record and bind list, and commits the local table. Every
 * failure after the first change goes through one undo lambda. The flags `registered` and
 * `renamed` record what this save has done, so undo takes back exactly that. Checks run before
 * anything is stored, so a refused name or blank admin address changes nothing.
 */
#include "accounts/domain_save.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

// Any byte of 127 and above passes, so non-ASCII ANSI letters are accepted; the caller casts to
// unsigned char so such bytes are not negative.
bool NameCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '[' || c == ']' || c >= 127;
}

}  // namespace

std::string DomainNameFromEdit(std::string_view text) {
  std::string name(text);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

DomainSaveProblem CheckDomainName(std::string_view name) {
  if (name.empty()) return DomainSaveProblem::NameEmpty;
  for (char c : name)
    if (!NameCharacter(static_cast<unsigned char>(c))) return DomainSaveProblem::NameCharacters;
  return DomainSaveProblem::None;
}

int FindDomainNoCase(DomainTable& table, std::string_view name) {
  for (int i = 0; i < table.Count(); ++i)
    if (EqualsNoCase(table.GetDomainName(i), name)) return i;
  return -1;
}

DomainSaveResult SaveDomain(Operations& ops, const DomainSaveRequest& request,
                            const std::function<bool()>& commit_table) {
  DomainSaveResult result;
  // Each early exit sets the problem on the shared result and returns a copy, so a refusal always
  // carries number -1 and an empty name.
  const auto refuse = [&result](DomainSaveProblem problem) {
    result.problem = problem;
    return result;
  };
  if (const DomainSaveProblem problem = CheckDomainName(request.name);
      problem != DomainSaveProblem::None)
    return refuse(problem);
  // Only the domain numbered 0 must have an AdminForward; trimming makes an address of blanks
  // count as empty.
  if (request.number == 0 && Trim(request.record.Get(domain::AdminForward)).empty())
    return refuse(DomainSaveProblem::AdminAddressBlank);

  DomainTable& table = ops.Domains();
  // The table keeps names in lower case; a name that differs from one
  // there in letter case alone is that domain.
  const std::string name = LowerAnsi(request.name);
  // Both names are lowered first, so "Example.com" saved over "example.com" is no rename and skips
  // the duplicate check, which would otherwise find the domain itself.
  const bool rename = !request.is_new && name != LowerAnsi(request.old_name);
  if ((request.is_new || rename) && FindDomainNoCase(table, name) >= 0)
    return refuse(DomainSaveProblem::Duplicate);

  int number = request.number;
  bool registered = false;  // the new domain is in both tables
  bool renamed = false;
  // Takes back what this save created or renamed, so the tables, the
  // files and "domains.cfg" are as they were.
  const auto undo = [&](bool committed) {
    if (registered) {
      // Remotely the server drops its entry with the files.
      (void)ops.DeleteDomainFiles(number);
      // The row is removed only if it still holds the new name, so another domain at that index is
      // left alone.
      if (table.GetDomainName(number) == name) table.RemoveDomain(number);
    }
    if (renamed) (void)ops.RenameDomain(name, LowerAnsi(request.old_name));
    if (committed && !ops.RemoteMode()) (void)commit_table();
    return refuse(DomainSaveProblem::StoreFailed);
  };

  if (request.is_new) {
    // The number is the count before the add: with three domains the new one gets 3.
    number = table.Count();
    if (!table.AddDomain(name)) return refuse(DomainSaveProblem::StoreFailed);
    if (!ops.CheckNewDomain(name)) {
      // This is undone by hand because `registered` is not set yet, so undo would not remove the
      // row.
      table.RemoveDomain(number);
      return refuse(DomainSaveProblem::StoreFailed);
    }
    registered = true;
  } else if (rename) {
    if (!ops.RenameDomain(request.old_name, name)) return refuse(DomainSaveProblem::StoreFailed);
    renamed = true;
  }

  if (!ops.WriteDomainRecord(request.record, number)) return undo(false);
  std::optional<std::string> bind = request.bind;
  // A new domain with no bind list writes an empty one; an existing domain with none keeps its
  // stored list.
  if (request.is_new && !bind) bind = std::string();
  if (bind && !ops.SetDomainBindList(number, *bind)) return undo(false);
  if (!ops.RemoteMode() && (request.is_new || renamed || request.bind) && !commit_table())
    return undo(true);

  result.number = number;
  result.name = name;
  return result;
}

}  // namespace corvanta
