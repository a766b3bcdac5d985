/*
 * Builds the list of folders an IMAP rule can move mail to. ListRuleFolders first walks the
 * account's own mailbox folder, then AddSharedFolders walks each shared folder with the same
 * FolderWalk. Both append to one names vector, so the kMaxFolderNames bound counts them together,
 * and the same filter decides every folder entered. The remaining functions add "Inbox" or carry
 * the list as ";"-terminated names.
 */
#include "policies/bwlist/imap_folders.h"

#include <unordered_set>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/text_conventions.h"

namespace corvanta::bwlist {
namespace {

// Holds only references, so the filter and the names vector must outlive it; every Walk call
// appends to that shared vector.
class FolderWalk {
 public:
  FolderWalk(const FolderFilter& allowed, std::vector<std::string>& names)
      : allowed_(allowed), names_(names) {}

  // The sub-folders of `root` + `relative`, named `prefix` + their path
  // below `root`.
  void Walk(const std::string& root, const std::string& relative, const std::string& prefix,
            bool skip_inbox, int depth) {
    if (depth >= kMaxFolderDepth) return;
    for (const std::string& name : ListFolder(root + relative)) {
      // This returns from the current level only; each enclosing loop checks the size again before
      // its next name, so the whole walk ends.
      if (names_.size() >= kMaxFolderNames) return;
      if (name.empty() || name[0] == '.' || name[0] == '~' || name.find(';') != std::string::npos)
        continue;
      const std::string path = relative + name;
      if (!FolderExists(root + path)) continue;
      // The filter gets the full path with a trailing backslash; a refused folder is left out
      // together with everything below it.
      if (allowed_ && !allowed_(root + path + "\\")) continue;
      // Only the top-level "inbox" is skipped, and the recursion below still runs, so "inbox\Sub"
      // is listed.
      if (!(skip_inbox && relative.empty() && EqualsNoCase(name, "inbox")))
        names_.push_back(prefix + path);
      Walk(root, path + "\\", prefix, skip_inbox, depth + 1);
    }
  }

 private:
  const FolderFilter& allowed_;
  std::vector<std::string>& names_;
};

bool IsPlainComponent(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (const unsigned char c : part)
    if (c < 0x20 || c == ':' || c == ';') return false;
  return true;
}

// A folder of a mailbox named in a shared folder line ("\" or "/" between
// the levels) as a relative path with a trailing "\"; nothing when a level
// is empty, "." or "..", or holds ":" or a control character.
std::optional<std::string> PlainRelative(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  // The "<=" runs once more after the last separator, so a trailing or doubled separator yields an
  // empty level and refuses the path: "Work/Sub" gives "Work\Sub\", while "Work/" gives nothing.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string part = Trim(text.substr(start, end - start));
    if (!IsPlainComponent(part)) return std::nullopt;
    out += part + "\\";
    start = end + 1;
  }
  return out;
}

void AddSharedFolders(std::string_view shared_text, const FolderListSources& sources,
                      FolderWalk& walk, std::vector<std::string>& names) {
  for (const std::string& raw : SplitAll(shared_text, '\n')) {
    if (names.size() >= kMaxFolderNames) return;
    const std::string line = Trim(StripComments(Trim(raw)));
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitAll(line, ';');
    if (fields.size() < 2) continue;
    const std::string name = Trim(fields[1]);
    if (name.empty()) continue;
    // The shared name is listed even when its account or folder cannot be resolved; only its
    // sub-folders then stay out.
    names.push_back(name);
    // The first field splits at its first backslash into account and folder: "a@x\Work/Sub" gives
    // account "a@x" and folder "Work/Sub".
    const std::size_t slash = fields[0].find('\\');
    const std::string account = Trim(std::string_view(fields[0]).substr(0, slash));
    const std::string folder =
        slash == std::string::npos ? std::string() : Trim(fields[0].substr(slash + 1));
    if (account.empty() || !sources.layout || !sources.lookup) continue;
    const std::optional<AccountRecord> record = sources.lookup(account);
    if (!record) continue;
    const std::string mailbox_path = Trim(record->Get(account::user::MailBoxPath));
    if (mailbox_path.empty()) continue;
    std::string base = sources.layout->MailboxFolder(mailbox_path, false, {});
    if (!folder.empty()) {
      const std::optional<std::string> relative = PlainRelative(folder);
      if (!relative) continue;
      base += *relative;
    }
    if (!FolderExists(base) || (sources.allowed && !sources.allowed(base))) continue;
    walk.Walk(base, {}, name + "\\", false, 0);
  }
}

}  // namespace

std::vector<std::string> ListRuleFolders(std::string_view mailbox_folder,
                                         std::string_view shared_text,
                                         const FolderListSources& sources) {
  std::vector<std::string> names;
  FolderWalk walk(sources.allowed, names);
  std::string root(mailbox_folder);
  if (!root.empty() && root.back() != '\\') root += '\\';
  if (!root.empty() && (!sources.allowed || sources.allowed(root))) walk.Walk(root, {}, {}, true, 0);
  AddSharedFolders(shared_text, sources, walk, names);
  if (names.size() > kMaxFolderNames) names.resize(kMaxFolderNames);
  return names;
}

std::vector<std::string> WithInbox(const std::vector<std::string>& names) {
  std::vector<std::string> out{"Inbox"};
  // Seeding "inbox" drops any name that lowercases to it, so {"Work", "work", "INBOX"} gives
  // {"Inbox", "Work"}; the first spelling of a duplicate wins.
  std::unordered_set<std::string> known{"inbox"};
  for (const std::string& name : names)
    if (known.insert(LowerAnsi(name)).second) out.push_back(name);
  return out;
}

std::string ImapFoldersPath(std::string_view encoded_mailbox_folder) {
  return "0\x10(" + std::string(encoded_mailbox_folder);
}

std::string EncodeFolderNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += name + ";";
  return out;
}

std::vector<std::string> DecodeFolderNames(std::string_view reply) {
  std::vector<std::string> names = SplitAll(reply, ';');
  // In "a;b;c" the unterminated "c" is dropped, as the reply format requires.
  names.pop_back();  // the text after the last ";"
  std::erase(names, std::string());
  return names;
}

}  // namespace corvanta::bwlist
