/*
 * Answers alias and group membership. MatchAliasList compares ";"-separated name and alias lists
 * and, given a GroupContext, resolves group-reference aliases through IsGroupMember. Each
 * membership question builds one GroupWalk. The walk reads groups.dat lazily once and gathers a
 * group's members from every block with a matching header, or from an include file's non-empty
 * lines. LineHolds tests each member and recurses back into MemberOf for nested groups and
 * includes. The visited set and depth counter are shared, so cycles end and nesting is capped at
 * kMaxGroupDepth.
 */
#include "store/addressing/groups.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/list_text.h"
#include "store/addressing/wildcard.h"

namespace corvanta {

namespace {

bool IsAnsiLetter(char c) {
  // A character counts as a letter when its ANSI lower- and upper-case forms differ.
  return LowerAnsi(c) != UpperAnsi(c);
}

bool IsRangeEdge(char c) {
  return (c >= '0' && c <= '9') || c == '*';
}

// An address-list member line, and a name of the same shape.
bool IsRangeLine(std::string_view line) {
  // Only the length and the two end characters are checked; the inner characters are not
  // restricted, unlike IsAddressShaped.
  return line.size() > 5 && IsRangeEdge(line.front()) && IsRangeEdge(line.back());
}

// One question ("is this name a member of that group?") over the whole tree
// of groups and include files it reaches. "groups.dat" is read once per
// question; every group and file is entered at most once, which ends
// cycles and keeps the work bounded by the number of distinct sources.
class GroupWalk {
 public:
  GroupWalk(const GroupContext& groups, std::string_view name, std::string_view alternate)
      : groups_(groups), name_(name), alternate_(alternate) {}

  bool MemberOf(std::string_view reference, bool include_mode) {
    // Checked before the reference is marked visited, so a reference refused for depth can still
    // be entered from a shallower path.
    if (depth_ >= kMaxGroupDepth) return false;
    const std::string ref = Trim(reference);
    std::string key;
    std::vector<std::string> members;
    if (include_mode) {
      const std::string path = IsAbsoluteName(ref) ? ref : JoinPath(groups_.config_dir, ref);
      // Include keys carry a "{" prefix, so a file and a group whose lowered texts coincide are
      // tracked separately.
      key = "{" + LowerAnsi(path);
      // A group or file already entered in this question answers false instead of being read
      // again.
      if (!visited_.insert(key).second) return false;
      if (const auto lines = ReadListLines(path)) members = IncludeMembers(*lines);
    } else {
      key = LowerAnsi(ref);
      if (!visited_.insert(key).second) return false;
      members = GroupMembers(ref);
    }
    // depth_ is restored before returning, so sibling members of one group see the same depth.
    ++depth_;
    bool found = false;
    for (const std::string& line : members) {
      if (LineHolds(line, ref)) {
        found = true;
        break;
      }
    }
    --depth_;
    return found;
  }

 private:
  static std::vector<std::string> IncludeMembers(const std::vector<std::string>& lines) {
    std::vector<std::string> members;
    for (const std::string& raw : lines) {
      std::string line = CleanListLine(raw);
      if (!line.empty()) members.push_back(std::move(line));
    }
    return members;
  }

  // Members of every block whose header is `reference`.
  std::vector<std::string> GroupMembers(std::string_view reference) {
    if (!groups_file_) {
      // Read on the first group lookup and reused for the rest of the question; a missing file
      // reads as no lines.
      groups_file_ = ReadListLines(JoinPath(groups_.config_dir, "groups.dat"))
                         .value_or(std::vector<std::string>{});
    }
    std::vector<std::string> members;
    bool in_header = true;  // looking for the current block's header
    bool matching = false;
    for (const std::string& raw : *groups_file_) {
      // Only a raw empty line separates blocks; a line holding just a comment or blanks is skipped
      // without ending the block.
      if (raw.empty()) {  // block separator: empty as read, before any trimming
        in_header = true;
        matching = false;
        continue;
      }
      std::string line = CleanListLine(raw);
      if (line.empty()) continue;
      if (in_header) {
        in_header = false;
        // Every block whose header equals the reference contributes, so a group spread over
        // several blocks gathers all their members.
        matching = EqualsNoCase(line, reference);
      } else if (matching) {
        members.push_back(std::move(line));
      }
    }
    return members;
  }

  bool LineHolds(const std::string& line, std::string_view reference) {
    if (IsRangeLine(line)) {
      // Address-list lines test the alternate name, the client address, when one is given; that
      // candidate must itself look like a range line or the line fails.
      const std::string_view candidate = alternate_.empty() ? name_ : alternate_;
      return IsRangeLine(candidate) && MatchAddressList(line, candidate, groups_.domain_item);
    }
    if (IsGroupReference(line)) {
      // A line naming the group being examined fails instead of recursing into itself.
      return !EqualsNoCase(line, reference) && MemberOf(line, false);
    }
    if (line.front() == '{') {
      const std::size_t close = line.find('}');
      if (close != std::string::npos) {
        const std::string file = Trim(std::string_view(line).substr(1, close - 1));
        const std::string path = IsAbsoluteName(file) ? file : JoinPath(groups_.config_dir, file);
        // An empty name or a missing file makes the line fail without entering the walk.
        return !file.empty() && FileExists(path) && MemberOf(file, true);
      }
    }
    std::string pattern = CanonicalAddress(line);
    if (!pattern.empty() && pattern.front() == '@') pattern.erase(0, 1);
    if (pattern.empty()) return false;
    std::string compared = LowerAnsi(CanonicalAddress(name_));
    const std::size_t at = compared.find('@');
    if (pattern.find('@') == std::string::npos && at != std::string::npos)
      compared.erase(0, at + 1);
    return compared == pattern || WildcardMatch(compared, pattern);
  }

  const GroupContext& groups_;
  std::string_view name_;
  std::string_view alternate_;
  std::optional<std::vector<std::string>> groups_file_;
  std::set<std::string> visited_;
  int depth_ = 0;
};

}  // namespace

bool IsGroupReference(std::string_view item) {
  return item.size() >= 3 && item.front() == '[' && IsAnsiLetter(item[1]) && item.back() == ']';
}

bool IsGroupMember(const GroupContext& groups, std::string_view name, std::string_view reference,
                   std::string_view alternate_name, bool include_mode) {
  GroupWalk walk(groups, name, alternate_name);
  return walk.MemberOf(reference, include_mode);
}

bool MatchAliasList(std::string_view names, std::string_view aliases, const GroupContext* groups) {
  const std::string name_text = LowerAnsi(Trim(names));
  const std::string alias_text = LowerAnsi(Trim(aliases));
  if (name_text.empty() || alias_text.empty()) return false;
  // With no ';' on either side, the whole texts are compared and group references are not
  // resolved.
  if (name_text.find(';') == std::string::npos && alias_text.find(';') == std::string::npos)
    return name_text == alias_text;

  std::vector<std::string> alias_items;
  for (const std::string& raw : SplitAll(alias_text, ';')) {
    std::string item = Trim(raw);
    if (!item.empty()) alias_items.push_back(std::move(item));
  }
  for (const std::string& raw : SplitAll(name_text, ';')) {
    const std::string name = Trim(raw);
    if (name.empty()) continue;
    for (const std::string& alias : alias_items) {
      if (name == alias) return true;
      // Group references are resolved only for alias items, never for names, and only when groups
      // is given; the empty alternate makes address-list lines test the name itself.
      if (groups && IsGroupReference(alias) && IsGroupMember(*groups, name, alias, "", false))
        return true;
    }
  }
  return false;
}

}  // namespace corvanta
