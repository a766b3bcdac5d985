// The address questions: the account an address delivers to (CmdResolveAddress), and the
// alias and mailbox checks of the account editor (CmdCheckAliasFree, CmdCheckLoginConflict).

#include "link/account_commands.h"
#include "link/operations.h"

namespace corvanta {

std::optional<AccountRecord> Operations::LookupAccount(std::string_view address, bool use_cache) {
  if (!remote_mode_) {
    if (resolver_ == nullptr) {
      Quiet(false);
      return std::nullopt;
    }
    Quiet(true);
    auto found = resolver_->LookupAccount(address, use_cache);
    if (!found) return std::nullopt;
    return found->record;
  }
  // Cut to its slot the address could name another account.
  if (address.size() > cmd_resolve_address::Address.Capacity()) {
    Quiet(true);
    return std::nullopt;
  }
  ResolveAddressBuffer buffer = BuildResolveAddressRequest(address);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  return ReadResolveAddressReply(buffer);
}

bool Operations::CheckAliasFree(std::string_view domain, std::string_view aliases) {
  if (!remote_mode_) {
    return Quiet(resolver_ != nullptr) && resolver_->CheckAliasFree(domain, aliases);
  }
  CheckAliasFreeBuffer buffer = BuildCheckAliasFreeRequest(aliases, domain);
  return Quiet(link_.SendCommand(buffer)) && ReadCheckAliasFreeReply(buffer);
}

bool Operations::CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                                      std::string_view aliases, int domain_index) {
  if (!remote_mode_) {
    return Quiet(resolver_ != nullptr) &&
           resolver_->CheckMailboxConflict(mailbox, password, aliases, domain_index);
  }
  CheckLoginConflictBuffer buffer =
      BuildCheckLoginConflictRequest(mailbox, password, aliases, domain_index);
  return Quiet(link_.SendCommand(buffer)) && ReadCheckLoginConflictReply(buffer);
}

}  // namespace corvanta
