// account export FILE [DOMAIN] | account import FILE
//
// Account files, through the same code as the accounts view's "Export
// Accounts To File..." and "Import Accounts From File..."
// (accounts/account_transfer.h). Without DOMAIN every domain is exported.

#include "accounts/account_transfer.h"
#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::ctl {
namespace {

// An account file larger than this is not read.
constexpr std::size_t kMaxAccountFileSize = std::size_t{1} << 30;

// Joins the line numbers with ", ", so {3, 7, 12} gives "3, 7, 12". Callers use it only on
// non-empty lists.
std::string Lines(const std::vector<int>& lines) {
  std::string text;
  for (int line : lines) text += (text.empty() ? "" : ", ") + std::to_string(line);
  return text;
}

}  // namespace

int ExportAccountFile(CtlSession& session, const std::string& file, const std::string* domain) {
  CtlOutput& output = session.Output();
  std::vector<std::string> domains;
  if (domain) {
    // The UTF-8 name is converted to the ANSI code page before the lookup, and a negative index
    // means no such domain. The name written to the file is the stored one from GetDomainName, not
    // the typed one.
    const int index = session.DomainIndex(Utf8ToAnsi(*domain));
    if (index < 0) return output.Fail("no domain \"" + *domain + "\"");
    domains.push_back(session.Domains().GetDomainName(index));
  } else {
    for (int i = 0; i < session.Domains().Count(); ++i)
      domains.push_back(session.Domains().GetDomainName(i));
  }
  const AccountExport exported = ExportAccounts(session.Ops(), domains);
  // A read that stops early fails before WriteAccountFile, so no partial file is written.
  if (exported.failed) return output.Fail("the accounts could not be read to their end");
  if (Status status = WriteAccountFile(FromNativePath(file), exported.text); !status.ok())
    return output.Fail(status.message());
  if (output.Json()) {
    // The JSON form is a single object with the count; the text form is one sentence.
    output.Out() << "{\"accounts\":" << exported.accounts << "}\n";
  } else {
    output.Out() << exported.accounts << " accounts exported\n";
  }
  return kExitOk;
}

int ImportAccountFile(CtlSession& session, const std::string& file) {
  CtlOutput& output = session.Output();
  // Reads at most kMaxAccountFileSize (1 GiB). Any outcome other than Read fails, with the
  // reader's own error or, when it gave none, a generic message.
  const FileContent content = ReadFileBytes(FromNativePath(file), kMaxAccountFileSize);
  if (content.outcome != ReadOutcome::Read)
    return output.Fail(content.error.empty() ? "cannot read " + file : content.error);
  AccountImportOptions options;
  options.use_defaults = UsesAccountDefaults(session);
  // The callback holds a reference to the session, which outlives the ImportAccounts call below.
  options.commit_table = [&session] { return session.CommitDomainTable(); };
  const AccountImportResult result = ImportAccounts(session.Ops(), content.data, options);
  // Skipped, answered and damaged lines are only reported as notes. They do not make the command
  // fail.
  if (!result.skipped.empty())
    output.Note("lines without an account skipped: " + Lines(result.skipped));
  if (!result.answered.empty())
    output.Note("lines a wildcard alias of their domain answers to skipped: " +
                Lines(result.answered));
  if (!result.damaged_records.empty())
    output.Note("unreadable account records, made from the other fields of lines " +
                Lines(result.damaged_records));
  // The imported count is printed even when the import then fails, so partial progress shows
  // before the failure status.
  if (output.Json()) {
    output.Out() << "{\"imported\":" << result.imported << "}\n";
  } else {
    output.Out() << result.imported << " accounts imported\n";
  }
  // A domain that could not be added is checked before result.ok(), so its line-specific message
  // takes precedence over "the import stopped".
  if (result.domain_problem != DomainSaveProblem::None)
    return output.Fail("line " + std::to_string(result.domain_line) +
                       ": its domain could not be added");
  return result.ok() ? kExitOk : output.Fail("the import stopped");
}

}  // namespace corvanta::ctl
