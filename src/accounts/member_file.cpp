/*
 * Parses a member file into members and keeps every other line (comments, blanks, unparsable
 * lines) attached to the member that follows it, or to the tail after the last member. Text writes
 * an unchanged member from its raw source and rebuilds only changed or added members. Rights are
 * decimal bit sets read by RightsValue. Parameters are stored as "&"-joined name=value pairs with
 * percent-encoded values and are edited as CR LF lines. Load must come before edits, since the
 * read_* copies it sets are what mark a member as unchanged.
 */
#include "accounts/member_file.h"

#include <cstdint>

#include "platform/ansi_text.h"
#include "platform/percent_codec.h"

namespace corvanta {
namespace {

constexpr std::size_t kSummaryLength = 127;

bool IsDigits(std::string_view text) {
  // At most nine digits means stoul cannot overflow: 999999999 fits in 32 bits.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The rights field's value; nothing when it is neither empty nor a number.
std::optional<unsigned> RightsValue(std::string_view rights) {
  const std::string trimmed = Trim(rights);
  // Empty rights read as 0, the same as "0".
  if (trimmed.empty()) return 0u;
  if (!IsDigits(trimmed)) return std::nullopt;
  return static_cast<unsigned>(std::stoul(trimmed));
}

// The lines of a memo text (CR LF, LF or CR ends), trimmed, empty ones left out.
std::vector<std::string> MemoLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Using `<=` gives an empty text, or one ending in a line end, one last pass on an empty
  // remainder, which is then dropped. A CR LF pair is stepped over as one line end.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(std::move(line));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

// A line that is a comment (its trimmed text starts with "#" or "//").
bool IsComment(std::string_view trimmed) {
  return trimmed.starts_with('#') || trimmed.starts_with("//");
}

// The member a line holds; nothing for a line kept as it is.
std::optional<TMemberObject> ParseMember(std::string_view line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || IsComment(trimmed)) return std::nullopt;
  TMemberObject member;
  // Fields are address;rights;parameters: "a@x;2;k=v" gives address "a@x", rights "2" and
  // parameter line "k=v".
  const std::size_t first = line.find(';');
  member.Address = Trim(line.substr(0, first));
  if (member.Address.empty()) return std::nullopt;
  if (first != std::string_view::npos) {
    const std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find(';');
    member.Rights = Trim(rest.substr(0, second));
    // A line whose rights are neither empty nor digits is no member, so Load keeps it as a raw
    // line that Text writes back unchanged.
    if (!RightsValue(member.Rights)) return std::nullopt;
    if (second != std::string_view::npos)
      member.Parameters = DecodeMemberParameters(Trim(rest.substr(second + 1)));
  }
  return member;
}

}  // namespace

MemberRights RightsOfText(std::string_view rights) {
  // Text that is not a number counts as 0. A value equal to the digest bit alone means all three
  // rights; any other value is read bit by bit.
  const unsigned value = RightsValue(rights).value_or(0);
  if (value == 0) return {};
  if (value == kMemberDigest) return {true, true, true};
  return {(value & kMemberReceive) != 0, (value & kMemberPost) != 0, (value & kMemberDigest) != 0};
}

std::optional<std::string> RightsText(const MemberRights& rights) {
  // Neither receive nor post has no text. Receive and post without digest is the empty text; any
  // other mix is the sum of its bits.
  if (!rights.receive && !rights.post) return std::nullopt;
  if (rights.receive && rights.post && !rights.digest) return std::string();
  const unsigned value = (rights.post ? kMemberPost : 0) + (rights.receive ? kMemberReceive : 0) +
                         (rights.digest ? kMemberDigest : 0);
  return std::to_string(value);
}

std::string RightsWords(std::string_view rights) {
  const MemberRights r = RightsOfText(rights);
  std::string words;
  if (r.receive) words += "RECEIVE ";
  if (r.post) words += "POST ";
  if (r.digest) words += "DIGEST ";
  return words;
}

std::string EncodeMemberParameters(std::string_view lines) {
  std::string out;
  // Only the value after the first "=" is percent-encoded, with lower-case hex; the name stays as
  // written, and a line with no "=" is copied whole.
  for (const std::string& line : MemoLines(lines)) {
    if (!out.empty()) out += '&';
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      out += line;
      continue;
    }
    out += line.substr(0, equals + 1);
    out += PercentEncode(std::string_view(line).substr(equals + 1), HexDigits::Lower);
  }
  return out;
}

std::string DecodeMemberParameters(std::string_view stored) {
  std::string lines;
  for (const std::string& pair : SplitAll(stored, '&')) {
    // Empty pairs, such as those from "&&" or a trailing "&", are skipped.
    if (pair.empty()) continue;
    if (!lines.empty()) lines += "\r\n";
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      lines += pair;
      continue;
    }
    lines += pair.substr(0, equals + 1);
    lines += PercentDecode(std::string_view(pair).substr(equals + 1));
  }
  return lines;
}

std::string ParametersSummary(std::string_view lines) {
  // The text is cut at 127 characters before the replace, so a cut line end may stay and the
  // summary can grow past 127.
  return ReplaceAll(lines.substr(0, kSummaryLength), "\r\n", "; ");
}

// An empty string means the member is acceptable; otherwise the message names the first fault
// found.
std::string MemberFault(std::string_view address, std::string_view parameter_lines) {
  const std::string trimmed = Trim(address);
  if (trimmed.empty()) return "Member must not be blank.";
  if (trimmed.find_first_of(";\r\n") != std::string::npos)
    return "A member address cannot hold \";\" or a line break: the member file separates its "
           "fields and lines with them.";
  for (const std::string& line : MemoLines(parameter_lines)) {
    // A line with no "=" takes the whole trimmed line as its name.
    const std::string name = Trim(line.substr(0, line.find('=')));
    if (name.empty()) return "The parameter line \"" + line + "\" has no name before its \"=\".";
    if (name.find_first_of("&;") != std::string::npos)
      return "The parameter name \"" + name +
             "\" cannot hold \"&\" or \";\": the member file separates parameters with them.";
  }
  return {};
}

std::string MemberLine(const TMemberObject& member) {
  const std::string parameters = EncodeMemberParameters(member.Parameters);
  // A member with neither rights nor parameters is written as its address alone; otherwise all
  // three fields are written, empty ones included, as in "a@x;;k=v".
  if (member.Rights.empty() && parameters.empty()) return member.Address;
  return member.Address + ";" + member.Rights + ";" + parameters;
}

void TMemberFile::Load(std::string_view text) {
  members_.clear();
  tail_.clear();
  std::vector<std::string> kept;
  std::size_t start = 0;
  // Lines are split on LF only and kept with their own ending, so CR LF, LF and a last line
  // without an end all come back byte for byte.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view raw = text.substr(start, end - start);
    std::string_view line = raw;
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<TMemberObject> member = ParseMember(line)) {
      // The kept lines before this member travel with it, which Remove and Text rely on.
      member->before_ = std::move(kept);
      kept.clear();
      member->source_ = std::string(raw);
      member->read_address_ = member->Address;
      member->read_rights_ = member->Rights;
      member->read_parameters_ = member->Parameters;
      members_.push_back(std::move(*member));
    } else {
      kept.emplace_back(raw);
    }
    start = end;
  }
  // The tail holds the lines after the last member, or every line when there is no member.
  tail_ = std::move(kept);
}

void TMemberFile::Remove(std::size_t index) {
  if (index >= members_.size()) return;
  // The removed member's earlier lines are not dropped: they go before the next read member's
  // lines, or before the tail when no read member follows.
  std::vector<std::string> before = std::move(members_[index].before_);
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index));
  // The next member read takes them; after the last one read, the lines
  // that follow it do (members added since are written after those).
  bool read_after = false;
  // Added members have an empty source and are written after the tail, so the lines go to a read
  // member only.
  for (std::size_t i = index; i < members_.size() && !read_after; ++i)
    read_after = !members_[i].source_.empty();
  std::vector<std::string>& next = read_after ? members_[index].before_ : tail_;
  before.insert(before.end(), std::make_move_iterator(next.begin()),
                std::make_move_iterator(next.end()));
  next = std::move(before);
}

std::string TMemberFile::Text() const {
  std::string out;
  // A kept or unchanged line that ended the file without a line end gets
  // one when something follows it.
  const auto put = [&out](std::string_view raw) {
    // A CR LF is added only between pieces, and only when the previous piece lacked a line end.
    if (!out.empty() && !out.ends_with('\n')) out += "\r\n";
    out += raw;
  };
  // The lines after the last member read stay behind it; members added
  // since go last.
  std::size_t read = 0;
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (!members_[i].source_.empty()) read = i + 1;
  // With no read member, the tail (every kept line) is written first and added members follow.
  if (read == 0)
    for (const std::string& line : tail_) put(line);
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const TMemberObject& member = members_[i];
    for (const std::string& line : member.before_) put(line);
    const bool unchanged = !member.source_.empty() && member.Address == member.read_address_ &&
                           member.Rights == member.read_rights_ &&
                           member.Parameters == member.read_parameters_;
    if (unchanged) {
      put(member.source_);
    } else {
      put(MemberLine(member));
      // Rebuilt lines always end with CR LF; raw lines keep whatever ending they had.
      out += "\r\n";
    }
    // The tail is written right after the last read member, ahead of any added ones.
    if (i + 1 == read)
      for (const std::string& line : tail_) put(line);
  }
  return out;
}

}  // namespace corvanta
