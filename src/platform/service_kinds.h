#pragma once
// The services of the suite: what each ServiceKind is called, which program
// and systemd unit run it, and the name of its channel.
//
// IMAP is served by the POP3 service (its status is the POP3 channel's
// record with selector 1); LDAP runs inside the Control service while the
// settings field LDAPActive is set; AntiVirus only names a logging list.
// The Control service's channel is named "CorvantaIMAP": the server creates
// it under that name.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/service_channel.h"

namespace corvanta {

struct ServiceKindInfo {
  ServiceKind kind;
  std::string_view caption;         // the row caption of the services list
  std::string_view program;         // the program file in ProgramDir
  std::string_view unit;            // the default systemd unit
  std::string_view channel_suffix;  // the channel is "Corvanta" + suffix
};

// The five services that run as programs, in the order the restart loops
// visit them: SMTP, POP3, Instant Messaging, GroupWare, Control.
std::span<const ServiceKindInfo> RunnableServices();

// The entry of a runnable kind; IMAP gives the POP3 entry. Nothing for
// LDAP, AntiVirus and unknown codes.
const ServiceKindInfo* FindServiceKind(ServiceKind kind);
// The kind whose program serves `kind` (IMAP: POP3); nothing when no
// program serves it.
std::optional<ServiceKind> ServingKind(ServiceKind kind);
// A code 0..4, 7, 8 or 9 as its kind; nothing for other codes.
std::optional<ServiceKind> ServiceKindFromCode(int code);
// "Corvanta" + the channel suffix; empty for kinds without a channel.
std::string ChannelName(ServiceKind kind);
// The kind named by a caption or program name, case-insensitive ("smtp",
// "POP3", "imap", "im", "groupware", "calendar", "control", "ldap").
std::optional<ServiceKind> ServiceKindByName(std::string_view name);

}  // namespace corvanta
