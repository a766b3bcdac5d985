/*
 * Evaluates a bypass list for one message. MatchBypassList builds a BypassEvaluation that
 * lower-cases and splits the sender and the counted recipients once, tries the ".local.dat"
 * shortcut, and then walks the file line by line. Applies tests each line: it follows {name}
 * includes back through NotBypassed, matches IPv4 patterns against the client, and matches address
 * or domain patterns against recipients and sender. The visited set is shared across the whole
 * walk, so each file is read at most once per evaluation.
 */
#include "store/addressing/bypass_list.h"

#include <set>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/addressing/address_list.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/list_text.h"
#include "store/addressing/wildcard.h"

namespace corvanta {
namespace {

constexpr std::size_t kMaxLineLength = 255;

struct Party {
  std::string local, domain;
  std::string Address() const { return local + "@" + domain; }
};

Party Split(std::string_view address, std::string_view primary_domain) {
  AddressParts parts = SplitAddress(LowerAnsi(address), LowerAnsi(primary_domain));
  return {std::move(parts.local), std::move(parts.domain)};
}

bool Matches(std::string_view text, std::string_view pattern) {
  return text == pattern || WildcardMatch(text, pattern);
}

class BypassEvaluation {
 public:
  BypassEvaluation(const BypassMessage& message, const BypassContext& context)
      : message_(message), context_(context) {
    sender_ = Split(message.sender, context.primary_domain);
    // With a single override, or fewer than two counted recipients, only one recipient is used:
    // the override, or else the first item of the recipients text.
    if (!message.single.empty() || message.recipient_count < 2) {
      std::string one = message.single;
      if (one.empty()) one = Trim(message.recipients.substr(0, message.recipients.find(';')));
      recipients_.push_back(Split(one, context.primary_domain));
    } else {
      std::string_view rest = message.recipients;
      // Only the first recipient_count items are taken, and the loop also stops when the text runs
      // out, so a count above the number of items stops early.
      for (int i = 0; i < message.recipient_count && !rest.empty(); ++i) {
        const std::size_t end = rest.find(';');
        recipients_.push_back(Split(Trim(rest.substr(0, end)), context.primary_domain));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      }
    }
  }

  bool LocalShortcut(std::string_view file) const {
    if (recipients_.empty() || !FileExists(std::string(file) + ".local.dat")) return false;
    // Only the last recipient is compared; in the one-recipient case it is the only one.
    const Party& recipient = recipients_.back();
    return !sender_.local.empty() && !recipient.local.empty() &&
           recipient.domain == sender_.domain && context_.is_local_domain &&
           context_.is_local_domain(recipient.domain);
  }

  // True: not bypassed.
  bool NotBypassed(std::string_view file, int depth) {
    // A file already read in this evaluation counts as not bypassing, which ends include cycles.
    if (!visited_.insert(LowerAnsi(file)).second) return true;
    const auto lines = ReadListLines(file);
    if (!lines) return true;
    for (const std::string& raw : *lines) {
      // Lines are cut to 255 characters before comments are stripped, so text beyond that limit
      // never counts.
      std::string line = LowerAnsi(CleanListLine(std::string_view(raw).substr(0, kMaxLineLength)));
      if (!line.empty() && line.front() == '@') line.erase(0, 1);
      if (line.empty()) continue;
      if (Applies(file, line, depth)) return false;
    }
    return true;
  }

 private:
  bool Applies(std::string_view file, const std::string& line, int depth) {
    const std::size_t close = line.find('}');
    // A line starting with '{' but lacking '}' falls through to the pattern tests below.
    if (line.front() == '{' && close != std::string::npos) {
      const std::string name = Trim(std::string_view(line).substr(1, close - 1));
      if (name.empty() || depth >= kMaxBypassIncludeDepth) return false;
      const bool as_given =
          name.find(':') != std::string::npos || name.find('\\') != std::string::npos;
      // config_dir carries its trailing backslash, so plain concatenation forms the path.
      const std::string path = as_given ? name : context_.config_dir + name;
      // A file including itself, or a missing file, contributes nothing.
      if (LowerAnsi(path) == LowerAnsi(file) || !FileExists(path)) return false;
      // The include applies when the included file bypasses, that is, when NotBypassed returns
      // false.
      return !NotBypassed(path, depth + 1);
    }
    if (IsAddressShaped(line))
      return !message_.client.empty() && MatchAddressList(line, message_.client);
    const bool address = line.find('@') != std::string::npos;
    // A pattern with '@' is tested against whole addresses and any other pattern against domains
    // only; recipients are tried first, then the sender.
    for (const Party& recipient : recipients_)
      if (Matches(address ? recipient.Address() : recipient.domain, line)) return true;
    return Matches(address ? sender_.Address() : sender_.domain, line);
  }

  const BypassMessage& message_;
  const BypassContext& context_;
  Party sender_;
  std::vector<Party> recipients_;
  std::set<std::string> visited_;
};

}  // namespace

bool MatchBypassList(std::string_view file, const BypassMessage& message,
                     const BypassContext& context) {
  // A missing list bypasses nothing.
  if (!FileExists(file)) return true;
  BypassEvaluation evaluation(message, context);
  if (evaluation.LocalShortcut(file)) return false;
  return evaluation.NotBypassed(file, 0);
}

}  // namespace corvanta
