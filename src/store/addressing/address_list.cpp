/*
 * Evaluates ";"-separated address lists and domain IP shielding. MatchAddressList trims the list
 * and keeps only its used part. It sends IPv4-shaped items to MatchAddressPattern and hands every
 * other item, as a domain, to a caller-supplied check. DomainShieldCheck builds that check from a
 * local-domain test and DomainShieldAllows. DomainShieldAllows rereads domainshield.dat on each
 * call and lets the first line naming the domain decide.
 */
#include "store/addressing/address_list.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/win_path.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/list_text.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

// The part of the list that is evaluated: at most the first 255
// characters, ending at an item boundary.
std::string UsedPart(std::string_view list) {
  if (list.size() <= kMaxAddressListLength) return std::string(list);
  std::string_view used = list.substr(0, kMaxAddressListLength);
  // When the character just past the limit is ';', the cut already falls between items and the
  // whole prefix is kept. Otherwise the partial item is dropped back to the last ';' (kept), or
  // the whole list is dropped when there is none.
  if (list[kMaxAddressListLength] != ';') {
    const std::size_t last = used.rfind(';');
    used = last == std::string_view::npos ? std::string_view() : used.substr(0, last + 1);
  }
  return std::string(used);
}

}  // namespace

bool MatchAddressList(std::string_view list, std::string_view address,
                      const DomainItemCheck& domain_item) {
  const std::string used = UsedPart(Trim(list));
  for (const std::string& raw : SplitAll(used, ';')) {
    std::string item = Trim(raw);
    if (item.empty()) continue;
    if (IsAddressShaped(item)) {
      if (MatchAddressPattern(address, item)) return true;
      continue;
    }
    const std::size_t at = item.find('@');
    // An item with an at sign counts only by its domain, so "x@example" is checked as "example".
    if (at != std::string::npos) item = Trim(std::string_view(item).substr(at + 1));
    // With an empty domain_item, such as the default argument, every domain item fails.
    if (!item.empty() && domain_item && domain_item(item, address)) return true;
  }
  return false;
}

bool DomainShieldAllows(std::string_view config_dir, std::string_view domain,
                        std::string_view address) {
  const std::optional<std::vector<std::string>> lines =
      ReadListLines(JoinPath(config_dir, "domainshield.dat"));
  if (!lines) return true;
  const std::string wanted = LowerAnsi(domain);
  for (const std::string& raw : *lines) {
    const std::string line = CleanListLine(raw);
    if (line.empty() || LowerAnsi(SplitItem(line, 0, '=')) != wanted) continue;
    for (const std::string& pattern : SplitAll(SplitItem(line, 1, '='), ';')) {
      const std::string item = Trim(pattern);
      if (!item.empty() && MatchAddressPattern(address, item)) return true;
    }
    // A matching line with no accepting pattern refuses at once; later lines for the same domain
    // are never read.
    return false;
  }
  return true;
}

DomainItemCheck DomainShieldCheck(bool domain_ip_shielding, IsLocalDomainFn is_local_domain,
                                  std::string config_dir) {
  // An empty check makes MatchAddressList reject every domain item without reading any file.
  if (!domain_ip_shielding || !is_local_domain) return {};
  return [is_local = std::move(is_local_domain), dir = std::move(config_dir)](
             std::string_view domain, std::string_view address) {
    return is_local(domain) && DomainShieldAllows(dir, domain, address);
  };
}

}  // namespace corvanta
