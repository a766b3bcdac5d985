// AddressResolver: installation into the store, domain names and address
// lists.

#include "store/resolution/address_resolver.h"

#include <utility>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/local_addresses.h"
#include "store/addressing/address_syntax.h"
#include "store/file_catalogue.h"
#include "store/resolution/idn.h"
#include "store/resolution/subdomain_map.h"

namespace corvanta {

namespace f = settings_fields;

namespace {

constexpr std::string_view kIpv6LiteralTag = "ipv6:";  // RFC 5321, section 4.1.3

}  // namespace

AddressResolver::AddressResolver(Store& store, ResolverServices services)
    : store_(store), services_(std::move(services)) {
  // A null local_addresses service falls back to LocalIpAddresses, so IsMachineAddress can call it
  // unconditionally.
  if (!services_.local_addresses) services_.local_addresses = LocalIpAddresses;
  // The lambdas capture this; the destructor clears both, so the store never calls back into a
  // destroyed resolver.
  store_.SetDomainFinder([this](std::string_view name) { return FindDomain(name); });
  store_.SetDomainNormaliser([this](std::string_view name) { return NormaliseDomain(name); });
}

AddressResolver::~AddressResolver() {
  store_.SetDomainFinder({});
  store_.SetDomainNormaliser({});
}

// ---- domains --------------------------------------------------------------------------

bool AddressResolver::IsMachineAddress(std::string_view address) {
  std::string_view bare = address;
  // The tag is matched without regard to case, so "IPv6:::1" and "ipv6:::1" both compare as "::1".
  if (StartsWithNoCase(bare, kIpv6LiteralTag)) bare.remove_prefix(kIpv6LiteralTag.size());
  if (bare.empty()) return false;
  for (const std::string& local : services_.local_addresses())
    if (EqualsNoCase(local, bare)) return true;
  return false;
}

AddressResolver::Literal AddressResolver::ResolveLiteral(std::string_view name) {
  Literal literal;
  std::string_view text = name;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  literal.address = Trim(text);
  if (literal.address.empty()) return literal;
  const int count = store_.Domains().Count();
  // Once any domain has a bind list, only bind lists decide, and the first matching domain in
  // table order wins; the machine's own addresses count only when no domain has a bind list, and
  // they always name the primary domain, index 0.
  if (store_.AnyDomainBindList()) {
    for (int i = 0; i < count; ++i) {
      if (MatchAliasList(literal.address, store_.DomainBindList(i))) {
        literal.index = i;
        break;
      }
    }
  } else if (count > 0 && IsMachineAddress(literal.address)) {
    literal.index = 0;
  }
  return literal;
}

std::string AddressResolver::NormaliseDomain(std::string_view domain) {
  const SettingsRecord& settings = store_.Settings().Record();
  std::string name = LowerAnsi(Trim(domain));
  if (settings.Get(f::DomainLiterals) && !name.empty() && name.front() == '[') {
    const Literal literal = ResolveLiteral(name);
    name = literal.index >= 0 ? store_.Domains().GetDomainName(literal.index) : literal.address;
  }
  // IDN decoding runs after the literal step, and its output is lowered again.
  if (settings.Get(f::IDNSupport)) name = LowerAnsi(DecodeIdnDomain(name));
  if (name.empty()) return name;
  const std::optional<std::string> folder = store_.DomainFolder(name);
  // The sub-domain map is consulted only when the name has no folder or its folder lacks the
  // domain configuration file; a domain with its own configuration keeps its name.
  if (!folder || !FileExists(*folder + std::string(files::kDomainCfg))) {
    if (std::optional<std::string> mapped = MapSubdomainFile(store_.Layout().Paths.ConfigDir, name))
      name = std::move(*mapped);
  }
  return name;
}

int AddressResolver::FindDomain(std::string_view name) {
  const SettingsRecord& settings = store_.Settings().Record();
  std::string wanted = LowerAnsi(Trim(name));
  if (wanted.empty()) return -1;
  if (settings.Get(f::IDNSupport)) wanted = LowerAnsi(DecodeIdnDomain(wanted));
  const DomainTable& table = store_.Domains();
  const int count = table.Count();
  // Names are compared exactly with the lowered name; literals and the sub-domain map are tried
  // only after no table entry matches.
  for (int i = 0; i < count; ++i)
    if (table.GetDomainName(i) == wanted) return i;
  // A literal's result, -1 included, is final here; the sub-domain map is not tried for names
  // holding "[".
  if (settings.Get(f::DomainLiterals) && wanted.find('[') != std::string::npos)
    return ResolveLiteral(wanted).index;
  if (const std::optional<std::string> mapped =
          MapSubdomainFile(store_.Layout().Paths.ConfigDir, wanted)) {
    for (int i = 0; i < count; ++i)
      if (table.GetDomainName(i) == *mapped) return i;
  }
  return -1;
}

int AddressResolver::LocalDomainIndex(std::string_view name) {
  std::string wanted = LowerAnsi(Trim(name));
  if (wanted.empty()) return -1;
  // The generation is read before any lookup; a remembered index counts only while the table still
  // has this generation, so any change to the table invalidates it.
  const std::uint64_t generation = store_.Domains().Generation();
  // The lock is held only for the comparison, and FindDomain runs unlocked; two threads may search
  // at once, and the last one to store keeps its result.
  const auto remembered = [&](const std::string& text) {
    std::lock_guard<std::mutex> guard(remembered_lock_);
    return remembered_index_ >= 0 && remembered_generation_ == generation &&
                   remembered_name_ == text
               ? remembered_index_
               : -1;
  };
  if (const int index = remembered(wanted); index >= 0) return index;
  if (wanted.find('@') != std::string::npos && wanted.find(':') == std::string::npos) {
    const std::string canonical = CanonicalAddress(wanted);
    const std::size_t at = canonical.find('@');
    // A canonical form without "@", or with nothing after it, names no local domain.
    wanted = at == std::string::npos ? std::string() : canonical.substr(at + 1);
    if (wanted.empty()) return -1;
    if (const int index = remembered(wanted); index >= 0) return index;
  }
  const int index = FindDomain(wanted);
  // Only hits are remembered; a miss is searched again on every call.
  if (index >= 0) {
    std::lock_guard<std::mutex> guard(remembered_lock_);
    remembered_name_ = wanted;
    remembered_index_ = index;
    remembered_generation_ = generation;
  }
  return index;
}

bool AddressResolver::IsLocalDomain(std::string_view name) {
  return LocalDomainIndex(name) >= 0;
}

int AddressResolver::DomainIndexOf(std::string_view name, UnknownDomain unknown) {
  const int index = LocalDomainIndex(name);
  if (index >= 0) return index;
  // Primary answers 0 for any unknown name, whether or not the table holds a domain.
  return unknown == UnknownDomain::Primary ? 0 : -1;
}

// ---- address lists and groups --------------------------------------------------------

DomainItemCheck AddressResolver::DomainItems() {
  // Built anew on each call from the current DomainIPShielding setting; the returned check
  // captures this and so must not outlive the resolver.
  return DomainShieldCheck(
      store_.Settings().Record().Get(f::DomainIPShielding),
      [this](std::string_view domain) { return IsLocalDomain(domain); },
      store_.Layout().Paths.ConfigDir);
}

GroupContext AddressResolver::Groups() {
  // The group file's address lines are matched with the same domain-item rule as address lists.
  return GroupContext{store_.Layout().Paths.ConfigDir, DomainItems()};
}

bool AddressResolver::MatchAddressList(std::string_view list, std::string_view address) {
  return corvanta::MatchAddressList(list, address, DomainItems());
}

}  // namespace corvanta
