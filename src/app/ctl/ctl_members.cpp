// members list LIST | add LIST MEMBER [--read] [--post] [--digest]
//        | delete LIST MEMBER
//
// The member file of the mailing list LIST answers to (its ListFile),
// locally or on the server, through the same reading and writing as the
// members dialog (accounts/list_members.h). "add" of a member already there
// gives it the rights named; without any of --read, --post and --digest a
// member receives and posts. Lines the command does not change keep their
// bytes.

#include "accounts/list_members.h"
#include "app/ctl/ctl_arguments.h"
#include "app/ctl/ctl_commands.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta::ctl {
namespace {

// Maps the problem from FindListMembersFile to the text passed to output.Fail. None yields an
// empty text, but RunMembers only calls this when there is a problem.
std::string ProblemText(ListMembersProblem problem, const std::string& list) {
  switch (problem) {
    case ListMembersProblem::NoAccount:
      return "no account answers to " + list;
    case ListMembersProblem::NotAList:
      return list + " is no mailing list";
    case ListMembersProblem::FromDatabase:
      return list + " takes its members from a database, not from a file";
    case ListMembersProblem::NoFile:
      return list + " names no member file (ListFile)";
    case ListMembersProblem::LookupFailed:
      return "cannot look up " + list;
    case ListMembersProblem::None:
      break;
  }
  return {};
}

// Turns PutMember's result into the word that is printed. RunMembers also compares this word with
// "unchanged" to skip writing the file.
std::string_view ChangeWord(MemberChange change) {
  switch (change) {
    case MemberChange::Added:
      return "added";
    case MemberChange::Changed:
      return "changed";
    case MemberChange::Unchanged:
      break;
  }
  return "unchanged";
}

}  // namespace

int RunMembers(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.empty()) return output.Usage("members needs list, add or delete");
  const std::string& verb = args[0];
  CommandArgs command;
  // Only the text after the verb is parsed. No option takes a value, and the checks below refuse
  // the three rights flags for list and delete.
  const Status parsed = command.Parse(args.subspan(1), {{}, {"--read", "--post", "--digest"}});
  if (!parsed.ok()) return output.Usage(parsed.message());
  const auto& positional = command.Positional();
  const bool rights_given =
      command.Flag("--read") || command.Flag("--post") || command.Flag("--digest");
  if (verb == "list") {
    if (positional.size() != 1 || rights_given) return output.Usage("members list needs LIST");
  } else if (verb == "add") {
    if (positional.size() != 2) return output.Usage("members add needs LIST MEMBER");
  } else if (verb == "delete") {
    if (positional.size() != 2 || rights_given)
      return output.Usage("members delete needs LIST MEMBER");
  } else {
    return output.Usage("members needs list, add or delete");
  }

  std::string rights;
  std::string member;
  if (verb != "list") {
    // The member is converted from UTF-8 to the ANSI code page and trimmed, so MemberFault and the
    // file operations see the same bytes the file holds.
    member = Trim(Utf8ToAnsi(positional[1]));
    if (const std::string fault = MemberFault(member, ""); !fault.empty())
      return output.Usage(fault);
    // Without any flag `rights` stays empty and goes to PutMember as it is. A flag combination for
    // which RightsText yields nothing is refused with the usage message.
    if (rights_given) {
      const std::optional<std::string> text =
          RightsText({command.Flag("--read"), command.Flag("--post"), command.Flag("--digest")});
      if (!text) return output.Usage("a member needs --read or --post");
      rights = *text;
    }
  }

  Operations& ops = session.Ops();
  // The lookup uses the converted list name, but the error message echoes the argument as it was
  // typed.
  const ListMembersFile found = FindListMembersFile(ops, Utf8ToAnsi(positional[0]));
  if (found.problem != ListMembersProblem::None)
    return output.Fail(ProblemText(found.problem, positional[0]));
  std::optional<TMemberFile> file = ReadMemberFile(ops, found.path);
  if (!file) return output.Fail("cannot read " + AnsiToUtf8(found.path));

  // Listing only reads the file. Rights are printed as words and parameters in their encoded form.
  if (verb == "list") {
    std::vector<std::vector<std::string>> rows;
    for (const TMemberObject& m : file->Members())
      rows.push_back({m.Address, Trim(RightsWords(m.Rights)), EncodeMemberParameters(m.Parameters)});
    PrintRows(output, {"Member", "Rights", "Parameters"}, rows);
    return kExitOk;
  }

  // "deleted" is the default because the delete branch reaches the write only when RemoveMember
  // reports at least one removed line.
  std::string_view change = "deleted";
  if (verb == "add") {
    change = ChangeWord(PutMember(*file, member, rights));
  } else if (RemoveMember(*file, member) == 0) {
    return output.Fail("no member " + positional[1]);
  }
  // An add that changed nothing never rewrites the file.
  if (change != "unchanged" && !WriteMemberFile(ops, found.path, *file))
    return output.Fail("cannot write " + AnsiToUtf8(found.path));
  // Prints one JSON object or one line "MEMBER CHANGE". The member is converted back to UTF-8 for
  // both.
  if (output.Json()) {
    output.Out() << "{\"member\":" << JsonString(AnsiToUtf8(member))
                 << ",\"change\":" << JsonString(change) << "}\n";
  } else {
    output.Out() << PrintableText(AnsiToUtf8(member)) << " " << change << "\n";
  }
  return kExitOk;
}

}  // namespace corvanta::ctl
