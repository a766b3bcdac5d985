#pragma once
// Catalog files (".clg") of catalog accounts: an 8-bit XML text, CR LF line
// ends, written in one fixed layout:
//
//   <?xml version="1.0"?>CRLF CRLF <CATALOGS>CRLF CRLF
//   per catalog: <CATALOG>CRLF, then NAME, PASS, PATH, PATHENABLED,
//     RECURSIVE, PACKAGE, ITEMS, PACKAGENAME each as <TAG>value</TAG>CRLF
//     (value escaped with EscapeText; an element with an empty value, or a
//     false flag, is left out; a true flag is "True"), </CATALOG>CRLF CRLF
//   </CATALOGS>CRLF CRLF
//
// Reading takes every CATALOG element in order and looks up each of the
// eight elements by name within it (missing: empty); a flag is true when
// its value is "True" in any letter case. A missing or unparsable file
// gives an empty list.
//
// TCatalogFile remembers the bytes it read: saved without a change, the
// file is written back byte for byte, whatever its layout.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

struct TCatalogItem {
  std::string Name;          // NAME, string[255]
  std::string Pass;          // PASS
  bool PathEnabled = false;  // PATHENABLED
  bool Recursive = false;    // RECURSIVE
  bool Package = false;      // PACKAGE
  std::string Path;          // PATH
  std::string PackageName;   // PACKAGENAME
  std::string Items;         // ITEMS: "name|file" lines, each ended by CR LF

  bool operator==(const TCatalogItem&) const = default;
};

std::vector<TCatalogItem> ReadCatalogs(std::string_view text);
std::string WriteCatalogs(const std::vector<TCatalogItem>& catalogs);

// One line of ITEMS split at its first "|": the item name and the file name.
struct CatalogEntry {
  std::string Item, File;
};
// The non-empty trimmed lines of ITEMS.
std::vector<CatalogEntry> CatalogEntries(std::string_view items);
// True when `name` (trimmed, letter case aside) names an item of `items`.
bool CatalogHasItem(std::string_view items, std::string_view name);
// Index of another catalog named `name` (trimmed, letter case aside),
// skipping `self`; -1 when there is none.
int FindCatalog(const std::vector<TCatalogItem>& catalogs, std::string_view name, int self);

class TCatalogFile {
 public:
  // Takes the file's bytes (empty for a missing file).
  void Load(std::string_view text);
  std::vector<TCatalogItem>& Catalogs() { return catalogs_; }
  const std::vector<TCatalogItem>& Catalogs() const { return catalogs_; }
  // The bytes to write: the bytes read when nothing changed, else the
  // layout above.
  std::string Text() const;

 private:
  std::string original_;
  std::vector<TCatalogItem> loaded_;
  std::vector<TCatalogItem> catalogs_;
};

}  // namespace corvanta
