#pragma once
// The rules file of an IMAP account ("rules.dat" in its mailbox folder):
// one rule per line, the target folder, ";", and a condition in the black
// and white lists' structured syntax (bw_rule.h). Blank lines are ignored
// and kept; the positions are counted as in BWListText.
//
// And the account's default delivery folder (`IMAPMailbox`): the folder,
// optionally ";" and a flag text that holds "1" for direct mailbox SMTP
// delivery.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policies/bwlist/bw_rule.h"

namespace corvanta::bwlist {

inline constexpr std::string_view kImapRulesFile = "rules.dat";

struct ImapRule {
  std::string folder;
  // Nothing when the text after ";" has no operator among its first five
  // characters; such a line is shown as it is.
  std::optional<Condition> condition;
};

ImapRule ParseImapRule(std::string_view line);
std::string WriteImapRule(std::string_view folder, const Condition& condition);
// "If <item> <operator>[ NOT] '<text, at most 32 characters>' Move To <folder>".
std::string DescribeImapRule(std::string_view line);

// The text the rules editor starts from: trimmed, with CR LF appended when
// not empty.
std::string PrepareRulesText(std::string_view file);

// "Inbox" and the sub-folders of the mailbox folder, without the shared
// folders (imap_folders.h has the whole list).
std::vector<std::string> ListMailboxFolders(std::string_view mailbox_folder);

struct ImapMailbox {
  std::string text;     // what the editor shows
  bool direct = false;  // "Direct mailbox SMTP delivery"
};
ImapMailbox ReadImapMailbox(std::string_view field);
// The field stored on OK: with direct delivery, the first ";" item, ";",
// the second item and "1"; otherwise the text as shown.
std::string WriteImapMailbox(const ImapMailbox& mailbox);

}  // namespace corvanta::bwlist
