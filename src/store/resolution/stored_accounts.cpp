/*
 * Reads fields straight from scrambled account records. Each stored byte is XORed with the store
 * key at its offset in the record, so a single byte or a single field can be descrambled without
 * the whole record. StoredText fills the caller's scratch string and returns a view of the field's
 * length-prefixed text. AliasQuery turns down single names that a cheap lower-case substring test
 * already rules out before the full alias comparison.
 */
#include "store/resolution/stored_accounts.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/ansi_text.h"
#include "store/settings/scramble.h"
#include "store/storage/record_descramble.h"

namespace corvanta {

namespace {

// The key index depends only on the offset in the record, so one field at one offset descrambles
// the same way in every record.
std::uint8_t StoredByte(std::string_view stored, std::size_t offset) {
  return static_cast<std::uint8_t>(stored[offset]) ^
         kStoreScrambleKey[offset % kStoreScrambleKey.size()];
}

}  // namespace

std::uint8_t StoredAccountKind(std::string_view stored) {
  return StoredByte(stored, account::common::AccountKind.offset);
}

std::size_t StoredTextLength(std::string_view stored, TextField field) {
  return std::min<std::size_t>(StoredByte(stored, field.offset), field.Capacity());
}

std::string_view StoredText(std::string_view stored, TextField field, std::string& scratch) {
  scratch.resize(field.width);
  DescrambleInto(
      std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(scratch.data()), scratch.size()),
      stored.substr(field.offset), field.offset);
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(scratch[0]), field.Capacity());
  return std::string_view(scratch).substr(1, length);
}

AccountRecord StoredAccount(std::string_view stored) {
  AccountRecord record;
  DescrambleInto(record.Span(), stored, 0);
  return record;
}

AliasQuery::AliasQuery(std::string_view names, GroupContext groups)
    : names_(names), groups_(std::move(groups)) {
  // A list containing ';' leaves single_name_ empty, so Matches always takes the full comparison.
  if (names.find(';') == std::string_view::npos) single_name_ = LowerAnsi(Trim(names));
}

bool AliasQuery::Matches(std::string_view aliases) {
  // Aliases with a '[' group reference skip the substring test, because a group can answer to a
  // name it does not spell.
  if (!single_name_.empty() && aliases.find('[') == std::string_view::npos) {
    lowered_.resize(aliases.size());
    for (std::size_t i = 0; i < aliases.size(); ++i) lowered_[i] = LowerAnsi(aliases[i]);
    if (lowered_.find(single_name_) == std::string::npos) return false;
  }
  return MatchAliasList(names_, aliases, &groups_);
}

}  // namespace corvanta
