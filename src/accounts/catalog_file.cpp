/*
 * Converts catalog files between their XML text and a list of TCatalogItem, and splits a catalog's
 * ITEMS lines into item and file names. ReadCatalogs walks the CATALOG elements with one TXMLType
 * and reads each one's fields with a second, while WriteCatalogs emits the fixed layout.
 * TCatalogFile keeps the bytes it loaded together with what they parsed to, so Text can return
 * those bytes while the edited list still equals that parse.
 */
#include "accounts/catalog_file.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_type.h"

namespace corvanta {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// Rewinds the finder before each search, so every field is found wherever it sits in the CATALOG,
// in any order; a missing element gives an empty string.
std::string Element(TXMLType& finder, std::string_view tag) {
  finder.position = 0;
  return finder.FindElement(tag, false, true).value_or(std::string());
}

// An empty value writes nothing, which is how blank fields and false flags (Flag gives an empty
// string) are left out.
void Put(std::string& out, std::string_view tag, std::string_view value) {
  if (value.empty()) return;
  out.append("<").append(tag).append(">").append(EscapeText(value));
  out.append("</").append(tag).append(">").append(kCRLF);
}

const char* Flag(bool value) {
  return value ? "True" : "";
}

}  // namespace

std::vector<TCatalogItem> ReadCatalogs(std::string_view text) {
  std::vector<TCatalogItem> catalogs;
  TXMLType file;
  file.OpenText(text);
  // The file's finder keeps its position between calls, so the loop meets each CATALOG in file
  // order and stops when none is left.
  while (const auto content = file.FindElement("CATALOG")) {
    TXMLType finder;
    finder.OpenText(*content);
    TCatalogItem catalog;
    catalog.Name = Element(finder, "NAME");
    catalog.Pass = Element(finder, "PASS");
    catalog.Path = Element(finder, "PATH");
    catalog.PathEnabled = EqualsNoCase(Element(finder, "PATHENABLED"), "True");
    catalog.Recursive = EqualsNoCase(Element(finder, "RECURSIVE"), "True");
    catalog.Package = EqualsNoCase(Element(finder, "PACKAGE"), "True");
    catalog.Items = Element(finder, "ITEMS");
    catalog.PackageName = Element(finder, "PACKAGENAME");
    catalogs.push_back(std::move(catalog));
  }
  return catalogs;
}

std::string WriteCatalogs(const std::vector<TCatalogItem>& catalogs) {
  std::string out = "<?xml version=\"1.0\"?>\r\n\r\n<CATALOGS>\r\n\r\n";
  for (const TCatalogItem& c : catalogs) {
    out.append("<CATALOG>").append(kCRLF);
    Put(out, "NAME", c.Name);
    Put(out, "PASS", c.Pass);
    Put(out, "PATH", c.Path);
    Put(out, "PATHENABLED", Flag(c.PathEnabled));
    Put(out, "RECURSIVE", Flag(c.Recursive));
    Put(out, "PACKAGE", Flag(c.Package));
    Put(out, "ITEMS", c.Items);
    Put(out, "PACKAGENAME", c.PackageName);
    out.append("</CATALOG>\r\n\r\n");
  }
  out.append("</CATALOGS>\r\n\r\n");
  return out;
}

std::vector<CatalogEntry> CatalogEntries(std::string_view items) {
  std::vector<CatalogEntry> entries;
  for (const std::string& raw : SplitTextLines(items)) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    const std::size_t bar = line.find('|');
    // Without a "|" the whole line is the item and the file name is empty; "Report | rep.txt"
    // gives "Report" and "rep.txt".
    entries.push_back({Trim(line.substr(0, bar)),
                       bar == std::string::npos ? std::string() : Trim(line.substr(bar + 1))});
  }
  return entries;
}

bool CatalogHasItem(std::string_view items, std::string_view name) {
  for (const CatalogEntry& entry : CatalogEntries(items))
    if (EqualsNoCase(entry.Item, Trim(name))) return true;
  return false;
}

int FindCatalog(const std::vector<TCatalogItem>& catalogs, std::string_view name, int self) {
  // Passing the edited catalog's own index as `self` lets it keep its own name; -1 checks every
  // catalog.
  for (std::size_t i = 0; i < catalogs.size(); ++i)
    if (static_cast<int>(i) != self && EqualsNoCase(Trim(catalogs[i].Name), Trim(name)))
      return static_cast<int>(i);
  return -1;
}

void TCatalogFile::Load(std::string_view text) {
  original_ = std::string(text);
  loaded_ = ReadCatalogs(text);
  catalogs_ = loaded_;
}

std::string TCatalogFile::Text() const {
  // The defaulted == compares every field of every catalog, so a change made and then undone still
  // returns the original bytes; an empty original is written in the layout.
  if (catalogs_ == loaded_ && !original_.empty()) return original_;
  return WriteCatalogs(catalogs_);
}

}  // namespace corvanta
