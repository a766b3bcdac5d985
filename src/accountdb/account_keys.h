#pragma once
// How names are kept in the account database's key columns, and what of
// an account record those columns are made from.
//
// A key is the name trimmed and in lower case (Windows-ANSI letters), with
// every byte outside printable ASCII, and "%", written as "%XX"; so any
// name fits a text column of any database encoding and compares byte for
// byte. Records are stored packed and scrambled ("users.cfg" and
// "domain.cfg" keep them scrambled too).

#include <string>
#include <string_view>
#include <vector>

namespace corvanta::accountdb {

std::string Key(std::string_view name);
// Key() back to the (lower-case) name.
std::string NameOfKey(std::string_view key);

// The keys of the ";"-separated items of a list, without empty items and
// duplicates, in order.
std::vector<std::string> ListKeys(std::string_view list);

// The fields of an unscrambled account record the tables index.
struct AccountFacts {
  int kind = 0;
  std::vector<std::string> alias_keys;
  std::string mailbox_key;  // users only; "" otherwise
  std::string password;     // users only
  int auth_mode = 0;
};
AccountFacts FactsOf(const unsigned char* record);

// The record packed (record_packing.h) and scrambled for storage, and
// back; RestoreRecord is false when the blob does not make exactly `size`
// bytes.
std::string ScrambledBlob(const unsigned char* record, std::size_t size);
bool RestoreRecord(std::string_view blob, unsigned char* record, std::size_t size);

}  // namespace corvanta::accountdb
