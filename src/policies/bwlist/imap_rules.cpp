/*
 * Reads and writes the lines of an IMAP rules file and an account's IMAP mailbox field. A rule is
 * split at its first ";" into the folder and a condition read by ParseCondition, and
 * DescribeImapRule renders that same parse for the list.
 */
#include "policies/bwlist/imap_rules.h"

#include "platform/ansi_text.h"
#include "policies/bwlist/imap_folders.h"
#include "store/text_conventions.h"

namespace corvanta::bwlist {

ImapRule ParseImapRule(std::string_view raw) {
  const std::string line = Trim(raw);
  const std::size_t semicolon = line.find(';');
  ImapRule rule;
  // Without a ";" the whole line is the folder and the condition stays empty.
  rule.folder = line.substr(0, semicolon);
  if (semicolon != std::string::npos)
    rule.condition = ParseCondition(Trim(std::string_view(line).substr(semicolon + 1)));
  return rule;
}

std::string WriteImapRule(std::string_view folder, const Condition& condition) {
  return std::string(folder) + ";" + WriteCondition(condition);
}

std::string DescribeImapRule(std::string_view line) {
  const ImapRule rule = ParseImapRule(line);
  // An unparsed line is shown trimmed, as it is stored.
  if (!rule.condition) return Trim(line);
  const Condition& c = *rule.condition;
  std::string out = "If " + std::string(Info(c.item).shown) + " " + std::string(Info(c.op).shown);
  if (c.negated) out += " NOT";
  return out + " '" + c.text.substr(0, 32) + "' Move To <" + rule.folder + ">";
}

std::string PrepareRulesText(std::string_view file) {
  std::string text = Trim(file);
  if (!text.empty()) text += "\r\n";
  return text;
}

std::vector<std::string> ListMailboxFolders(std::string_view mailbox_folder) {
  return WithInbox(ListRuleFolders(mailbox_folder, {}, {}));
}

ImapMailbox ReadImapMailbox(std::string_view field) {
  ImapMailbox mailbox{std::string(field), false};
  // For "Folder;x1y" the flags are "x1y": direct is set, only the first "1" is removed, and the
  // editor shows "Folder;xy"; WriteImapMailbox then stores "Folder;xy1".
  std::string flags = SplitItem(field, 1, ';');
  const std::size_t one = flags.find('1');
  if (one == std::string::npos) return mailbox;
  mailbox.direct = true;
  flags.erase(one, 1);
  mailbox.text = SplitItem(field, 0, ';');
  if (!flags.empty()) mailbox.text += ";" + flags;
  return mailbox;
}

std::string WriteImapMailbox(const ImapMailbox& mailbox) {
  if (!mailbox.direct) return mailbox.text;
  return SplitItem(mailbox.text, 0, ';') + ";" + SplitItem(mailbox.text, 1, ';') + "1";
}

}  // namespace corvanta::bwlist
