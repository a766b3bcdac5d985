/*
 * Maps service kinds to their entries in a fixed table of five runnable services, and maps names
 * and numeric codes back to kinds. IMAP has no entry of its own and resolves to the POP3 entry
 * through ServingKind. FindServiceKind and ChannelName build on that mapping, while LDAP and
 * AntiVirus resolve to nothing.
 */
#include "platform/service_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvanta {
namespace {

// RunnableServices returns the entries in this order.
constexpr std::array<ServiceKindInfo, 5> kRunnable = {{
    {ServiceKind::SMTP, "SMTP", "smtp", "corvanta-smtp.service", "SMTP"},
    {ServiceKind::POP3, "POP3", "pop3", "corvanta-pop3.service", "POP3"},
    {ServiceKind::InstantMessaging, "Instant Messaging", "im", "corvanta-im.service",
     "Instant Messaging Server"},
    {ServiceKind::GroupWare, "GroupWare", "calendar", "corvanta-calendar.service", "GroupWare"},
    {ServiceKind::Control, "Web / Control", "control", "corvanta-control.service", "IMAP"},
}};

// Compares case-insensitively, and texts of different lengths never match, because ranges::equal
// compares lengths too.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const ServiceKindInfo> RunnableServices() {
  return kRunnable;
}

std::optional<ServiceKind> ServingKind(ServiceKind kind) {
  if (kind == ServiceKind::IMAP) return ServiceKind::POP3;
  for (const ServiceKindInfo& info : kRunnable)
    if (info.kind == kind) return kind;
  return std::nullopt;
}

const ServiceKindInfo* FindServiceKind(ServiceKind kind) {
  const std::optional<ServiceKind> serving = ServingKind(kind);
  if (!serving) return nullptr;
  for (const ServiceKindInfo& info : kRunnable)
    if (info.kind == *serving) return &info;
  return nullptr;
}

// Codes 5 and 6, negative codes and codes above 9 are not kinds.
std::optional<ServiceKind> ServiceKindFromCode(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
      return static_cast<ServiceKind>(code);
    default:
      return std::nullopt;
  }
}

std::string ChannelName(ServiceKind kind) {
  const ServiceKindInfo* info = FindServiceKind(kind);
  // IMAP gets the POP3 entry's channel, and a kind without an entry gets an empty name.
  return info ? "Corvanta" + std::string(info->channel_suffix) : std::string();
}

std::optional<ServiceKind> ServiceKindByName(std::string_view name) {
  // Table names are tried first; the aliases below add other spellings, and "ldap" gives a kind
  // that has no table entry.
  for (const ServiceKindInfo& info : kRunnable)
    if (SameName(name, info.caption) || SameName(name, info.program)) return info.kind;
  if (SameName(name, "imap")) return ServiceKind::IMAP;
  if (SameName(name, "groupware")) return ServiceKind::GroupWare;
  if (SameName(name, "control") || SameName(name, "web")) return ServiceKind::Control;
  if (SameName(name, "ldap")) return ServiceKind::LDAP;
  if (SameName(name, "instant-messaging")) return ServiceKind::InstantMessaging;
  return std::nullopt;
}

}  // namespace corvanta
