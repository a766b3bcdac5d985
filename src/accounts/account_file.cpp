/*
 * Converts accounts to and from the lines of an account file. AccountFileLine joins the alias and
 * domain, the name, the kind, a user's password and the deflated record in Base64.
 * ParseAccountFileLine takes a line apart into an AccountFileEntry and decodes the record through
 * DecodeRecord. Build then overlays the entry's fields on a base record, and Address gives the
 * first alias with the domain.
 */
#include "accounts/account_file.h"

#include <charconv>

#include "link/compression.h"
#include "platform/ansi_text.h"
#include "platform/base64.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;

std::string_view Before(std::string_view text, char separator) {
  // Without the separator, find gives npos and the whole text is kept.
  return text.substr(0, text.find(separator));
}

// The record's bytes (at most a whole record); nothing when the field is no
// Base64 text of a zlib stream of at most that size.
std::optional<Bytes> DecodeRecord(std::string_view field) {
  const std::optional<std::string> packed = Base64Decode(field);
  if (!packed) return std::nullopt;
  Bytes plain;
  // Inflate is capped at kAccountRecordSize. Any status but Ok refuses the field, so plain may be
  // shorter than a record but never longer.
  if (Inflate(*packed, kAccountRecordSize, plain) != InflateStatus::Ok) return std::nullopt;
  return plain;
}

}  // namespace

std::string AccountFileLine(const AccountRecord& record, std::string_view domain) {
  std::string line = record.Get(common::Alias);
  line += '@';
  line += domain;
  line += ',';
  // Only the name part of Name is written, so the rest after its ";" does not travel.
  line += records::SplitNameComment(record.Get(common::Name)).name;
  line += ',';
  const std::uint8_t kind = record.Get(common::AccountKind);
  line += std::to_string(kind);
  line += ',';
  if (kind == static_cast<std::uint8_t>(AccountKind::User))
    line += record.Get(account::user::Password);
  line += ',';
  // If Deflate gives nothing, field 5 stays empty. A reader then builds the account from its base
  // and the plain fields.
  const std::optional<Bytes> packed = Deflate(record.View());
  if (packed) line += Base64Encode(std::string_view(packed->data(), packed->size()));
  return line;
}

std::optional<AccountFileEntry> ParseAccountFileLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (Trim(line).empty()) return std::nullopt;
  AccountFileEntry entry;
  const std::size_t first = line.find(',');
  const std::string_view address = line.substr(0, first);
  // The last "@" splits, so the alias part keeps any "@" of its own. Without one, the domain stays
  // empty and Address returns empty.
  const std::size_t at = address.rfind('@');
  entry.aliases = Trim(address.substr(0, at));
  if (at != std::string_view::npos) entry.domain = Trim(address.substr(at + 1));
  if (first == std::string_view::npos) return entry;

  const std::size_t last = line.rfind(',');
  const std::string_view middle = line.substr(first + 1, last - first - 1);
  const std::size_t second = middle.find(',');
  const std::size_t third =
      second == std::string_view::npos ? second : middle.find(',', second + 1);
  // For example, "a@d,Jo,1,pw,XYZ" gives a middle of "Jo,1,pw", split into name "Jo", kind "1" and
  // password "pw". A comma typed into the name adds a fourth field, and all three stay unset.
  if (last != first && second != std::string_view::npos && third != std::string_view::npos &&
      middle.find(',', third + 1) == std::string_view::npos) {
    entry.name = std::string(middle.substr(0, second));
    entry.kind = std::string(middle.substr(second + 1, third - second - 1));
    entry.password = std::string(middle.substr(third + 1));
  }
  const std::string packed = Trim(line.substr(last + 1));
  if (last != first && !packed.empty()) {
    entry.record = DecodeRecord(packed);
    // Absent and damaged fields both leave record empty; only a non-empty field sets the flag.
    entry.record_damaged = !entry.record;
  }
  return entry;
}

std::string AccountFileEntry::Address() const {
  // For example, aliases " info ;sales" with domain "d" give "info@d".
  const std::string first = Trim(Before(aliases, ';'));
  if (first.empty() || domain.empty()) return {};
  return first + "@" + domain;
}

AccountRecord AccountFileEntry::Build(const AccountRecord& base) const {
  AccountRecord built = base;
  if (record) built.Assign(*record);
  if (!aliases.empty()) built.Set(common::Alias, aliases);
  if (name && !name->empty()) built.Set(common::Name, *name);
  if (kind && !kind->empty()) {
    unsigned value = 0;
    const char* end = kind->data() + kind->size();
    const auto [stop, error] = std::from_chars(kind->data(), end, value);
    // The whole text must be decimal 0..255: " 5", "-1" or "300" leave the kind of the record or
    // base.
    if (error == std::errc() && stop == end && value <= 255)
      built.Set(common::AccountKind, static_cast<std::uint8_t>(value));
  }
  // The password's bytes mean something else in the other kinds' layouts.
  if (password && !password->empty() &&
      built.Get(common::AccountKind) == static_cast<std::uint8_t>(AccountKind::User))
    built.Set(account::user::Password, *password);
  // Kind was set before the password test, so a kind changed by the line decides whether the
  // password is stored.
  return built;
}

}  // namespace corvanta
