#pragma once
// Conversions of RemoteAccountRecord fields, chiefly the
// FileStem from which a remote account's list files are named.
//
// FileStem = domain, "\", "remote." + name + "." + number + ".dat", relative
// to the configuration folder. The list files are FileStem + ".hdr"
// (headers), ".dom" (domain conversion) and ".rt" (routing). Two guarantees
// are added to that naming:
// - the name part keeps only A-Z, a-z, 0-9, ".", "_" and "-" (every other
//   character becomes "_"), so no account name can add a path component;
// - a new stem is checked against the files already in the domain's folder
//   (and against the stems other accounts hold), so two accounts never
//   share list files.
// A stem read from a record is checked before any file is named from it:
// it must be the owning domain's folder followed by one plain file name.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/records/field_result.h"
#include "store/records/remote_account_record.h"
#include "store/records/schedule_block.h"

namespace corvanta::records {

// The account name: the text of RemoteName before any ";".
std::string RemoteAccountName(std::string_view remote_name);

// Every character outside A-Z, a-z, 0-9, ".", "_", "-" becomes "_".
std::string FileStemCharacters(std::string_view name);

// The random part: 0..65534 in lowercase hexadecimal, "0"-prefixed when it
// has an odd number of digits (0 -> "00", 0xabc -> "0abc").
std::string FileStemNumber(std::uint16_t number);

// A domain name usable as the stem's folder: not empty, not "." or "..",
// and without "\", "/", ":" or control characters.
Status CheckStemDomain(std::string_view domain);

// domain + "\remote." + FileStemCharacters(account name) + "." +
// FileStemNumber(number) + ".dat". Refused for an unusable domain, a number
// of 65535, or a stem longer than the field's 255 characters.
FieldResult<std::string> MakeFileStem(std::string_view domain, std::string_view remote_name,
                                      std::uint16_t number);

// Source of the random numbers; returns any value, reduced modulo 65535.
using StemNumberSource = std::function<std::uint32_t()>;
StemNumberSource DefaultStemNumberSource();

// Picks a new FileStem for an account of `domain` named by `remote_name`:
// a stem whose file name does not begin (ignoring letter case) any file in
// `domain_folder` (ConfigDir + domain + "\"), none of whose list files
// exists, and that equals none of `stems_in_use` (ignoring case). Tries
// random numbers first, then every number in turn; refused when all 65535
// are taken or the stem cannot be made.
FieldResult<std::string> PickFileStem(std::string_view domain_folder, std::string_view domain,
                                      std::string_view remote_name,
                                      std::span<const std::string> stems_in_use = {},
                                      const StemNumberSource& random = DefaultStemNumberSource());

// A stored stem is usable for `domain` when it is domain + "\" + one file
// name (not empty, not "." or "..", no "\", "/", ":" or control characters).
Status CheckFileStem(std::string_view file_stem, std::string_view domain);

enum class RemoteList { Headers, Domains, Routing };  // ".hdr", ".dom", ".rt"
std::string_view RemoteListExtension(RemoteList list);
// FileStem + the list's extension, after CheckFileStem.
FieldResult<std::string> RemoteListFileName(std::string_view file_stem, std::string_view domain,
                                            RemoteList list);

// DoNames shows the inverse of NoRealNameMatching.
bool DoNamesChecked(const RemoteAccountRecord& record);
void SetDoNamesChecked(RemoteAccountRecord& record, bool checked);

// AuxPath as saved: a trailing "\" added when not empty and missing.
std::string AuxPathForSave(std::string_view aux_path);

// DeleteOlderDays and DeleteCountLimit edits: 0..65535, else refused.
Status SetDeleteOlderDaysText(RemoteAccountRecord& record, std::string_view text);
Status SetDeleteCountLimitText(RemoteAccountRecord& record, std::string_view text);

// The save check of the account editor: Server and RemoteForwardTo not empty and a
// schedule with an entry in the account or in the global collection
// schedule; else "Please, make sure the Server, Forward To and Schedule are
// properly configured and set."
Status CheckRemoteAccountComplete(const RemoteAccountRecord& record,
                                  const ScheduleBlock& global_schedule);

// The fields written on every save: RemoteDomain (cut to 63), DomainIndex,
// and AuxPath with its trailing "\".
void PrepareRemoteAccountForSave(RemoteAccountRecord& record, std::string_view domain,
                                 std::int32_t domain_index);

// The owning domain among `domains` (the domain table's names): the one
// named by RemoteDomain (ignoring case); else the one at DomainIndex; else
// the first. -1 when there are no domains.
int OwningDomainIndex(const RemoteAccountRecord& record, std::span<const std::string> domains);

}  // namespace corvanta::records
