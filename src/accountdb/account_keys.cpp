#include "accountdb/account_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "accountdb/record_packing.h"
#include "platform/ansi_text.h"
#include "store/records/account_record.h"
#include "store/settings/scramble.h"

namespace corvanta::accountdb {
namespace {

int HexValue(char c) {
  // Any other character gives -1, so NameOfKey keeps a malformed escape as literal text.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A text slot of the record: its length byte, then the characters.
std::string SlotText(const unsigned char* record, std::size_t offset, std::size_t width) {
  // The length byte is clamped to width - 1, so a bad length never reads past the slot: width 33
  // with a length byte of 200 gives 32 characters.
  const std::size_t length = std::min<std::size_t>(record[offset], width - 1);
  return std::string(reinterpret_cast<const char*>(record) + offset + 1, length);
}

}  // namespace

// Turns account names into key-column text and back, pulls the indexed fields out of an account
// record, and converts records to and from their stored form. Key trims and lower-cases a name,
// then writes every byte outside printable ASCII, and every '%', as %XX. NameOfKey reverses only
// well-formed escapes. FactsOf feeds the alias list through ListKeys and reads mailbox, password
// and auth mode for kind 0 only. ScrambledBlob packs and then scrambles; RestoreRecord unscrambles
// and, unless the blob is already record-sized, unpacks.
std::string Key(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  // Trimming and lower-casing come before escaping, so " Bob Smith%" becomes "bob%20smith%25"; the
  // space (0x20) is escaped because the test is strictly greater.
  for (char c : LowerAnsi(Trim(name))) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && c != '%') {
      key += c;
    } else {
      key += '%';
      // High nibble first, in upper-case digits: the byte 0xE9 becomes "%E9".
      key += kHex[u >> 4];
      key += kHex[u & 15];
    }
  }
  return key;
}

std::string NameOfKey(std::string_view key) {
  std::string name;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Both hex digits must be present and valid, so a trailing "%4" or "%zz" is copied as it
    // stands; lower-case digits decode too.
    if (key[i] == '%' && i + 2 < key.size() && HexValue(key[i + 1]) >= 0 &&
        HexValue(key[i + 2]) >= 0) {
      name += static_cast<char>(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2]));
      i += 2;
    } else {
      name += key[i];
    }
  }
  return name;
}

std::vector<std::string> ListKeys(std::string_view list) {
  std::vector<std::string> keys;
  std::size_t begin = 0;
  // Using <= also visits the item after the last ';'. For example, "a;;A ;b" gives ["a", "b"]: the
  // empty item is dropped, and "A " keys to the duplicate "a".
  while (begin <= list.size()) {
    std::size_t end = list.find(';', begin);
    if (end == std::string_view::npos) end = list.size();
    std::string key = Key(list.substr(begin, end - begin));
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(std::move(key));
    begin = end + 1;
  }
  return keys;
}

AccountFacts FactsOf(const unsigned char* record) {
  namespace common = account::common;
  namespace user = account::user;
  AccountFacts facts;
  facts.kind = record[common::AccountKind.offset];
  facts.alias_keys = ListKeys(SlotText(record, common::Alias.offset, common::Alias.width));
  // Mailbox, password and auth mode are read only for kind 0; other kinds keep "" and 0.
  if (facts.kind == 0) {
    facts.mailbox_key = Key(SlotText(record, user::Mailbox.offset, user::Mailbox.width));
    facts.password = SlotText(record, user::Password.offset, user::Password.width);
    facts.auth_mode = record[user::AuthMode.offset];
  }
  return facts;
}

std::string ScrambledBlob(const unsigned char* record, std::size_t size) {
  std::string blob = PackRecord(record, size);
  // RestoreRecord reverses this by calling the same function with the same 0 argument.
  ScrambleRecord(std::span(reinterpret_cast<std::uint8_t*>(blob.data()), blob.size()), 0);
  return blob;
}

bool RestoreRecord(std::string_view blob, unsigned char* record, std::size_t size) {
  // A blob of exactly the record's size is taken as unpacked and only unscrambled, in place in the
  // caller's buffer.
  if (blob.size() == size) {
    std::memcpy(record, blob.data(), size);
    ScrambleRecord(std::span(record, size), 0);
    return true;
  }
  // A blob longer than the record is refused without any attempt to unpack it.
  if (blob.size() > size) return false;
  // The packed bytes are unscrambled on the stack (on the heap beyond it).
  std::array<unsigned char, 4096> local;
  // The vector allocates only for blobs over 4096 bytes, e.g. 5000 bytes for a 5000-byte blob.
  // Unscrambling works on this copy, never on the caller's blob.
  std::vector<unsigned char> heap(blob.size() > local.size() ? blob.size() : 0);
  unsigned char* const packed = heap.empty() ? local.data() : heap.data();
  std::memcpy(packed, blob.data(), blob.size());
  ScrambleRecord(std::span(packed, blob.size()), 0);
  // UnpackRecord's verdict on whether the bytes make exactly `size` bytes is returned as it is.
  return UnpackRecord(std::string_view(reinterpret_cast<const char*>(packed), blob.size()), record,
                      size);
}

}  // namespace corvanta::accountdb
