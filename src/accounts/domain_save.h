#pragma once
// Saving one domain from the domain editor: the name checks, adding a new
// domain or renaming an existing one, then the record (CmdSaveDomain) and
// the bind list (CmdSetDomainBinding). Shared by the console's domain
// editor and usable without widgets.
//
// A new domain is added to the domain table first (the server's through
// CmdRegisterDomainName, the console's own in memory), then its record and
// bind list are written and, locally, the table is committed. When any of
// these steps fails, what was created is taken away again, so the table,
// "domains.cfg" and the domain folders are as they were before the save.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/operations.h"
#include "store/records/domain_record.h"

namespace corvanta {

// The name as the edit gives it: blanks become "_" (which the character
// check then refuses).
std::string DomainNameFromEdit(std::string_view text);

enum class DomainSaveProblem {
  None,
  NameEmpty,          // cBeName
  NameCharacters,     // cInvalidChar
  AdminAddressBlank,  // cPostMasterError: the primary domain needs an AdminForward
  Duplicate,          // cCheckDuplicityDomain
  StoreFailed,        // the operation showed its own error
};

// The name check alone: empty, or a character other than a letter, a
// digit, "-", ".", "[", "]" or a byte of 127 and above.
DomainSaveProblem CheckDomainName(std::string_view name);

// The index of `name` in the domain table, letter case aside; -1 when it is
// not there.
int FindDomainNoCase(DomainTable& table, std::string_view name);

struct DomainSaveRequest {
  int number = 0;  // the domain's number; a new domain's is the domain count
  bool is_new = false;
  std::string name;  // the name to save under (from DomainNameFromEdit)
  // The name as it was read; a different name (after lower-casing) renames.
  // Ignored for a new domain.
  std::string old_name;
  DomainRecord record;
  // The bind list to write; nothing keeps the stored one. A new domain
  // always writes its list (empty for none).
  std::optional<std::string> bind;
};

struct DomainSaveResult {
  DomainSaveProblem problem = DomainSaveProblem::None;
  int number = -1;   // the domain's number after the save
  std::string name;  // its stored (lower-case) name
  bool ok() const { return problem == DomainSaveProblem::None; }
};

// Checks and stores the domain. `commit_table` writes the local settings
// and domain table (the console's Apply); it runs locally when the domain
// is new, was renamed or got a new bind list. Remotely the server keeps its
// own table and commit_table is not called.
DomainSaveResult SaveDomain(Operations& ops, const DomainSaveRequest& request,
                            const std::function<bool()>& commit_table);

}  // namespace corvanta
