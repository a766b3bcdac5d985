#pragma once
// AccountRecord: the 2848-byte record of one account of a
// domain, kept in the domain's "users.cfg" and carried unchanged by the
// account commands. It is a variant record: bytes 0..515 mean the same for
// every kind; AccountKind (byte 0), and for kind 1 the IsListServer byte at
// 1030, select which of the seven layouts below gives bytes 516..2847 their
// meaning. Each layout is its own field table over the same bytes; ranges
// that a kind does not use are Raw "Reserved<offset>" fields, kept unchanged
// on every edit and zero in records the console creates.
//
// Common part:  0 AccountKind  1 reserved  2 BWActive (u16)  4 Name (text[254])
//             259 AVScanning  260 Alias (text[255])            = 516 bytes
//
// Field names are the stored fields' own names. Two fields share one stored unit:
// NumberSendLimitHigh (1018) and NumberSendLimitLow (1024) are the halves of
// the 32-bit NumberSendLimit; RespondModePeriod (1293) holds RespondMode in
// bits 0..1 and RespondPeriod in bits 2..7. Conversions are in
// account_conversions.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/record_field.h"

namespace corvanta {

inline constexpr std::size_t kAccountRecordSize = 2848;
inline constexpr std::size_t kAccountCommonSize = 516;  // bytes 0..515

// The byte at offset 0.
enum class AccountKind : std::uint8_t {
  User = 0,
  List = 1,  // mailing list or list server, told apart by IsListServer
  Executable = 2,
  Notification = 3,
  StaticRoute = 4,
  Catalog = 5,
};

// The seven kinds of the accounts view; Unknown for any other AccountKind
// (such records stay in the store but are not shown).
enum class AccountVariant {
  User,
  MailingList,
  ListServer,
  Executable,
  Notification,
  StaticRoute,
  Catalog,
  Unknown,
};

namespace account {

namespace common {
#define CORVANTA_ACCOUNT_COMMON_LAYOUT(X) \
  X(U8, AccountKind, 0, 1)                \
  X(Raw, Reserved1, 1, 1)                 \
  X(U16, BWActive, 2, 2)                  \
  X(Text, Name, 4, 255)                   \
  X(Bool, AVScanning, 259, 1)             \
  X(Text, Alias, 260, 256)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_COMMON_LAYOUT)
}  // namespace common

namespace user {
#define CORVANTA_ACCOUNT_USER_LAYOUT(X) \
  X(Text, Mailbox, 516, 128)            \
  X(U8, AccountDisabled, 644, 1)        \
  X(Bool, AccountValid, 645, 1)         \
  X(Raw, Reserved646, 646, 2)           \
  X(Date, ValidTill, 648, 8)            \
  X(Bool, XEnvelopeTo, 656, 1)          \
  X(Raw, Reserved657, 657, 1)           \
  X(Bool, ValidityWarning, 658, 1)      \
  X(Raw, Reserved659, 659, 1)           \
  X(U32, ValidityDays, 660, 4)          \
  X(U8, AuthMode, 664, 1)               \
  X(U8, AccountType, 665, 1)            \
  X(Text, IMAPMailbox, 666, 92)         \
  X(Raw, Reserved758, 758, 2)           \
  X(I32, MaxMessageSize, 760, 4)        \
  X(Bool, SpamAdmin, 764, 1)            \
  X(Bool, NoMailList, 765, 1)           \
  X(U8, SpamFolderMode, 766, 1)         \
  X(Raw, Reserved767, 767, 2)           \
  X(Bool, ETRNAccount, 769, 1)          \
  X(Bool, DeleteExpire, 770, 1)         \
  X(Bool, NullAccount, 771, 1)          \
  X(Text, Password, 772, 128)           \
  X(Text, AuthModeValue, 900, 117)      \
  X(Raw, Reserved1017, 1017, 1)         \
  X(U16, NumberSendLimitHigh, 1018, 2)  \
  X(Raw, Reserved1020, 1020, 2)         \
  X(Bool, DomainAdmin, 1022, 1)         \
  X(Raw, Reserved1023, 1023, 1)         \
  X(U16, NumberSendLimitLow, 1024, 2)   \
  X(U16, MBSendLimit, 1026, 2)          \
  X(Text, MailBoxPath, 1028, 256)       \
  X(Bool, Administrator, 1284, 1)       \
  X(Bool, LimitMailBox, 1285, 1)        \
  X(Raw, Reserved1286, 1286, 2)         \
  X(I32, LimitSize, 1288, 4)            \
  X(Bool, ReplyOnly, 1292, 1)           \
  X(U8, RespondModePeriod, 1293, 1)     \
  X(U8, ServiceFlags, 1294, 1)          \
  X(Bool, UseRemoteAddress, 1295, 1)    \
  X(Text, ForwardTo, 1296, 256)         \
  X(Text, RespondWith, 1552, 128)       \
  X(Text, ReplyFrom, 1680, 64)          \
  X(Raw, Reserved1744, 1744, 64)        \
  X(Text, CopyIncomingTo, 1808, 128)    \
  X(Text, CopyOutgoingTo, 1936, 128)    \
  X(Text, ValidityFile, 2064, 256)      \
  X(Bool, DeleteMailOlder, 2320, 1)     \
  X(Raw, Reserved2321, 2321, 3)         \
  X(I32, DeleteMailDays, 2324, 4)       \
  X(Bool, ForwardMailOlder, 2328, 1)    \
  X(Raw, Reserved2329, 2329, 3)         \
  X(I32, ForwardMailDays, 2332, 4)      \
  X(Text, ForwardOlderTo, 2336, 256)    \
  X(Text, RemoteAddress, 2592, 128)     \
  X(Raw, Reserved2720, 2720, 128)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_USER_LAYOUT)
}  // namespace user

namespace mailing_list {
#define CORVANTA_ACCOUNT_MAILING_LIST_LAYOUT(X) \
  X(Text, Owner, 516, 256)                      \
  X(Bool, CopyToOwner, 772, 1)                  \
  X(Bool, DigestList, 773, 1)                   \
  X(Text, ListFile, 774, 256)                   \
  X(Bool, IsListServer, 1030, 1)                \
  X(Bool, SendToSender, 1031, 1)                \
  X(Text, JoinLeaveFiles, 1032, 256)            \
  X(U8, MembersSource, 1288, 1)                 \
  X(Text, HeaderFile, 1289, 256)                \
  X(Text, FooterFile, 1545, 256)                \
  X(Bool, Moderated, 1801, 1)                   \
  X(Text, ModeratedPassword, 1802, 128)         \
  X(Bool, DenyEXPN, 1930, 1)                    \
  X(Bool, LimitListMailSize, 1931, 1)           \
  X(I32, MaxMailListSize, 1932, 4)              \
  X(U8, HeaderValueMode, 1936, 1)               \
  X(Text, HeaderValue, 1937, 128)               \
  X(Raw, Reserved2065, 2065, 256)               \
  X(Bool, MembersOnly, 2321, 1)                 \
  X(U8, HeaderSenderMode, 2322, 1)              \
  X(U8, HeaderOrientation, 2323, 1)             \
  X(Text, AddToSubject, 2324, 128)              \
  X(Raw, Reserved2452, 2452, 5)                 \
  X(Bool, ProcessVariables, 2457, 1)            \
  X(U8, Originator, 2458, 1)                    \
  X(Bool, SeparateTo, 2459, 1)                  \
  X(Bool, ServerModerated, 2460, 1)             \
  X(U8, NotifyOwner, 2461, 1)                   \
  X(Bool, RemoveDead, 2462, 1)                  \
  X(Raw, Reserved2463, 2463, 1)                 \
  X(I32, MaxBatchLimit, 2464, 4)                \
  X(Bool, PersonalizedFields, 2468, 1)          \
  X(Raw, Reserved2469, 2469, 379)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_MAILING_LIST_LAYOUT)
}  // namespace mailing_list

namespace list_server {
#define CORVANTA_ACCOUNT_LIST_SERVER_LAYOUT(X) \
  X(Text, Owner, 516, 256)                     \
  X(Raw, Reserved772, 772, 1)                  \
  X(U8, Confirmation, 773, 1)                  \
  X(Text, ListFile, 774, 256)                  \
  X(Bool, IsListServer, 1030, 1)               \
  X(Raw, Reserved1031, 1031, 770)              \
  X(Bool, Moderated, 1801, 1)                  \
  X(Text, ModeratedPassword, 1802, 128)        \
  X(Raw, Reserved1930, 1930, 1)                \
  X(Bool, SuppressResponses, 1931, 1)          \
  X(Raw, Reserved1932, 1932, 133)              \
  X(Text, HelpFile, 2065, 256)                 \
  X(Raw, Reserved2321, 2321, 131)              \
  X(Bool, AllowJoin, 2452, 1)                  \
  X(Bool, AllowLeave, 2453, 1)                 \
  X(Bool, AllowLists, 2454, 1)                 \
  X(Bool, AllowWhich, 2455, 1)                 \
  X(Bool, AllowReview, 2456, 1)                \
  X(Bool, CommandInSubject, 2457, 1)           \
  X(U8, Originator, 2458, 1)                   \
  X(Raw, Reserved2459, 2459, 9)                \
  X(U8, RefusedCommands, 2468, 1)              \
  X(Raw, Reserved2469, 2469, 379)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_LIST_SERVER_LAYOUT)
}  // namespace list_server

namespace executable {
#define CORVANTA_ACCOUNT_EXECUTABLE_LAYOUT(X) \
  X(Text, Application, 516, 256)              \
  X(Text, Parameters, 772, 256)               \
  X(Text, CopyForward, 1028, 256)             \
  X(U8, ExecType, 1284, 1)                    \
  X(Text, ExecPassword, 1285, 256)            \
  X(Raw, Reserved1541, 1541, 1307)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_EXECUTABLE_LAYOUT)
}  // namespace executable

namespace notification {
#define CORVANTA_ACCOUNT_NOTIFICATION_LAYOUT(X) \
  X(Text, NotifyTo, 516, 256)                   \
  X(Bool, IntoSubject, 772, 1)                  \
  X(Raw, Reserved773, 773, 3)                   \
  X(I32, MaxSize, 776, 4)                       \
  X(Bool, IncludeTo, 780, 1)                    \
  X(Bool, IncludeFrom, 781, 1)                  \
  X(Bool, IncludeSubject, 782, 1)               \
  X(Bool, IncludeBody, 783, 1)                  \
  X(Bool, IncludeDateTime, 784, 1)              \
  X(U8, FilterMode, 785, 1)                     \
  X(Bool, SendOnFilter, 786, 1)                 \
  X(Raw, Reserved787, 787, 258)                 \
  X(Text, NotifyForward, 1045, 256)             \
  X(Raw, Reserved1301, 1301, 1)                 \
  X(U8, Originator, 1302, 1)                    \
  X(U8, SplitCount, 1303, 1)                    \
  X(Text, FilterFile, 1304, 256)                \
  X(Text, NotifySubject, 1560, 256)             \
  X(Text, NotifyBody, 1816, 256)                \
  X(Text, NotifyTextFile, 2072, 256)            \
  X(Text, NotifyFrom, 2328, 256)                \
  X(Bool, NotifyIM, 2584, 1)                    \
  X(Raw, Reserved2585, 2585, 263)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_NOTIFICATION_LAYOUT)
}  // namespace notification

namespace static_route {
#define CORVANTA_ACCOUNT_STATIC_ROUTE_LAYOUT(X) \
  X(U8, RouteAction, 516, 1)                    \
  X(Text, RouteValue, 517, 256)                 \
  X(Text, FilterFile, 773, 256)                 \
  X(U8, FilterType, 1029, 1)                    \
  X(Text, ExternalFilter, 1030, 256)            \
  X(Bool, ExternalForward, 1286, 1)             \
  X(Text, RouteForwardTo, 1287, 256)            \
  X(U8, ExternalType, 1543, 1)                  \
  X(Raw, Reserved1544, 1544, 1304)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_STATIC_ROUTE_LAYOUT)
}  // namespace static_route

namespace catalog {
#define CORVANTA_ACCOUNT_CATALOG_LAYOUT(X) \
  X(Text, CatalogFile, 516, 256)           \
  X(U8, Originator, 772, 1)                \
  X(Bool, AllowGet, 773, 1)                \
  X(Bool, AllowDir, 774, 1)                \
  X(Bool, CommandInSubject, 775, 1)        \
  X(Text, CatalogPassword, 776, 128)       \
  X(Bool, AllowSendTo, 904, 1)             \
  X(Raw, Reserved905, 905, 1943)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_CATALOG_LAYOUT)
}  // namespace catalog

// The variant part of a record whose kind is not known: one opaque range.
namespace unknown {
#define CORVANTA_ACCOUNT_UNKNOWN_LAYOUT(X) X(Raw, Reserved516, 516, 2332)
CORVANTA_DECLARE_FIELDS(CORVANTA_ACCOUNT_UNKNOWN_LAYOUT)
}  // namespace unknown

}  // namespace account

CORVANTA_FIELD_TABLE(kAccountCommonFields, CORVANTA_ACCOUNT_COMMON_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountUserFields, CORVANTA_ACCOUNT_USER_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountMailingListFields, CORVANTA_ACCOUNT_MAILING_LIST_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountListServerFields, CORVANTA_ACCOUNT_LIST_SERVER_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountExecutableFields, CORVANTA_ACCOUNT_EXECUTABLE_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountNotificationFields, CORVANTA_ACCOUNT_NOTIFICATION_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountStaticRouteFields, CORVANTA_ACCOUNT_STATIC_ROUTE_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountCatalogFields, CORVANTA_ACCOUNT_CATALOG_LAYOUT)
CORVANTA_FIELD_TABLE(kAccountUnknownFields, CORVANTA_ACCOUNT_UNKNOWN_LAYOUT)

// The field table of the variant part (bytes 516..2847) of a kind.
std::span<const FieldInfo> AccountVariantFields(AccountVariant variant);

struct AccountRecord : FixedRecord<kAccountRecordSize> {
  // 2848 zero bytes overlaid with `data` (a shorter input leaves the tail
  // zero, a longer one is cut). Text length bytes above a field's capacity
  // read as the capacity, so no field reads outside the record.
  static AccountRecord FromBytes(std::string_view data);
};

// The kind the record shows as: AccountKind, and for kind 1 IsListServer
// (any non-zero value is a list server).
AccountVariant VariantOf(const AccountRecord& record);

// The AccountKind byte of a variant; Unknown has none (returns 255).
std::uint8_t AccountKindByte(AccountVariant variant);

// Marks the record as the kind being edited, as the editor does every time
// it shows a record: writes AccountKind, and for the two list kinds the
// IsListServer byte (0 mailing list, 1 list server). Unknown changes nothing.
void SetVariant(AccountRecord& record, AccountVariant variant);

// Sets the initial values of a new account of the variant on a
// record that is either zero-filled or the default account record: the
// variant's kind bytes and the table of initial values. A user gets
// `generated_password` (the password generator is the caller's).
void ApplyInitialValues(AccountRecord& record, AccountVariant variant,
                        std::string_view generated_password = {});

// A new record of the variant: 2848 zero bytes with the initial values.
AccountRecord NewAccountRecord(AccountVariant variant, std::string_view generated_password = {});

// The text field naming the file an account of this kind owns (a filter or
// catalog file, deleted and copied with the account); nothing for kinds
// that own none.
std::optional<TextField> OwnFileField(const AccountRecord& record);

}  // namespace corvanta
