/*
 * Holds the fixed table of list-view members and finds members in it by window class. ListMembers
 * exposes the table in order, and FindListMember searches it front to back and returns the first
 * match.
 */
#include "shell/lists/list_members.h"

namespace corvanta {
namespace {

using F = ListFormat;
using V = ListValueCheck;
using E = EmbeddedView;

// Each row follows ListMember's field order. A separator of 0 with an empty second column makes a
// one-column list. The column names also fill CheckListEntry's messages, as in "Please enter the
// IP Address.". The tarpit row names two columns without a separator, because its cells come from
// the tarpit records.
constexpr ListMember kMembers[] = {
    {"TIPRelayForm",
     "Relay IPs",
     "SecurityPanel",
     "IPRelayGroup",
     "relay.dat",
     "IPList",
     {"IP Address", ""},
     0,
     true,
     F::TrustedLines,
     V::Address,
     63,
     E::RelayIPs},
    {"TRedirectForm",
     "Redirect",
     "SMTPServerPanel",
     "RedirectSMTPSheet",
     "redirect.dat",
     "RedirectList",
     {"Source", "Destination"},
     '=',
     true,
     F::Lines,
     V::Text,
     255,
     E::Redirect},
    {"TSubDomainsForm",
     "Subdomain",
     "AccountGlobalPanel",
     "SubdomainsSheet",
     "subdomains.dat",
     "DomainsList",
     {"Source", "Destination"},
     '=',
     true,
     F::Lines,
     V::Text,
     255,
     E::SubDomains},
    {"TIMHostForm",
     "Host",
     "InstantMessagingPanel",
     "IMHostsSheet",
     "IMHosts.dat",
     "IMHostsList",
     {"Source", "Destination"},
     '=',
     true,
     F::Lines,
     V::Text,
     255,
     E::InstantMessagingHosts},
    {"TIPCertificateForm",
     "IP Certificate",
     "AdvancedPanel",
     "CertificatesSheet",
     "cert.dat",
     "CertList",
     {"IP Address", "Certificate"},
     '=',
     false,
     F::Lines,
     V::Address,
     255,
     E::IPCertificates},
    {"TSSLTunnelForm",
     "SSL Tunnel",
     "TCPIPSSLPanel",
     "",
     "tunnel.dat",
     "TunnelList",
     {"Source", "Destination"},
     ',',
     true,
     F::Lines,
     V::Text,
     255,
     E::SSLTunnels},
    {"TDayTimeServersForm",
     "Network Time Servers",
     "AtomicClockPanel",
     "",
     "daytimeservers.dat",
     "DayTimeList",
     {"Time Server", ""},
     0,
     true,
     F::Lines,
     V::Text,
     255,
     E::NetworkTimeServers},
    {"TTarpitForm",
     "Tarpit IPs",
     "SecurityPanel",
     "TarpittedIPsBox",
     "tarpit.dat",
     "TarpitList",
     {"IP", "Time Stamp"},
     0,
     false,
     F::TarpitRecords,
     V::Text,
     55,
     E::Tarpit},
};

}  // namespace

std::span<const ListMember> ListMembers() {
  return kMembers;
}

std::string_view ListViewName(const ListMember& member) {
  // TSSLTunnelForm and TDayTimeServersForm have an empty box, so their view name is the window
  // class itself.
  return member.box.empty() ? member.window_class : member.box;
}

const ListMember* FindListMember(std::string_view window_class) {
  for (const ListMember& member : kMembers)
    if (member.window_class == window_class) return &member;
  // A null result means the window class is not in the table, so callers must test it before use.
  return nullptr;
}

}  // namespace corvanta
