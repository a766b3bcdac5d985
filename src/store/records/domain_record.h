#pragma once
// DomainRecord: the 913-byte settings record of one domain, kept
// in the domain's "domain.cfg" and carried unchanged by commands CmdSaveDomain, CmdGetDomain
// and 4140. Little-endian, no header, no padding; every byte belongs to one
// field of the table below.
//
//   0 Description (text[56])   57 DiskQuota (kB)   61 AntiVirusAccess
//  62 AccountLimit (u16)       64 DomainType       65 DomainTo (text[62])
// 128 DefaultAlias (text[255]) 384 AdminForward (text[255])
// 640 UnknownUsersType        641 ForwardTo (text[234])
// 876..880 service access flags and DisableAllUsers
// 881 DomainMailboxSize  885 DomainMBLimit  889 DomainNumberLimit  893 DomainMaxMsgLimit
// 897 InfoToAdmin  898 DomainExpires  899 ExpiresOn (date)  907 DomainNotifyBefore
// 908 DomainNotifyDays  912 DomainDeleteWhenExpires            = 913 bytes

#include <string_view>

#include "platform/record_field.h"

namespace corvanta {

inline constexpr std::size_t kDomainRecordSize = 913;

// The default alias list of a domain record prepared before a fetch.
inline constexpr std::string_view kDefaultDomainAliases =
    "postmaster;admin;administrator;supervisor;hostmaster;webmaster";

namespace domain {

// X(Kind, Name, offset, width), in offset order.
#define CORVANTA_DOMAIN_RECORD_LAYOUT(X)   \
  X(Text, Description, 0, 57)              \
  X(I32, DiskQuota, 57, 4)                 \
  X(Bool, AntiVirusAccess, 61, 1)          \
  X(U16, AccountLimit, 62, 2)              \
  X(U8, DomainType, 64, 1)                 \
  X(Text, DomainTo, 65, 63)                \
  X(Text, DefaultAlias, 128, 256)          \
  X(Text, AdminForward, 384, 256)          \
  X(U8, UnknownUsersType, 640, 1)          \
  X(Text, ForwardTo, 641, 235)             \
  X(Bool, InstantMessagingAccess, 876, 1)  \
  X(Bool, GroupWareAccess, 877, 1)         \
  X(Bool, ChallengeResponseAccess, 878, 1) \
  X(Bool, AntiSpamAccess, 879, 1)          \
  X(Bool, DisableAllUsers, 880, 1)         \
  X(I32, DomainMailboxSize, 881, 4)        \
  X(I32, DomainMBLimit, 885, 4)            \
  X(I32, DomainNumberLimit, 889, 4)        \
  X(I32, DomainMaxMsgLimit, 893, 4)        \
  X(Bool, InfoToAdmin, 897, 1)             \
  X(Bool, DomainExpires, 898, 1)           \
  X(Date, ExpiresOn, 899, 8)               \
  X(Bool, DomainNotifyBefore, 907, 1)      \
  X(I32, DomainNotifyDays, 908, 4)         \
  X(Bool, DomainDeleteWhenExpires, 912, 1)

CORVANTA_DECLARE_FIELDS(CORVANTA_DOMAIN_RECORD_LAYOUT)

}  // namespace domain

CORVANTA_FIELD_TABLE(kDomainRecordFields, CORVANTA_DOMAIN_RECORD_LAYOUT)

struct DomainRecord : FixedRecord<kDomainRecordSize> {
  // A record read from stored bytes: 913 zero bytes overlaid with `data`. A
  // shorter input leaves the missing tail zero; a longer one is
  // cut. Nothing outside the record is ever read through it afterwards:
  // text length bytes above a field's capacity read as the capacity.
  static DomainRecord FromBytes(std::string_view data);
};

// The record prepared before a domain record is fetched, and the template of
// a new domain when no account defaults are used: 913 zero bytes with
// DefaultAlias = kDefaultDomainAliases.
DomainRecord DefaultDomainRecord();

}  // namespace corvanta
