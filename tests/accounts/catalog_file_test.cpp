// Catalog files: the exact layout, reading back, and unedited saves.

#include "accounts/catalog_file.h"

#include <gtest/gtest.h>

#include "support/mutation.h"

namespace corvanta::testing {
namespace {

// Lines end in CRLF and each catalog is followed by a blank line. "&", "<" and ">" are escaped. In
// these cases empty strings and false flags produce no element, which is why name_only yields just
// NAME, and true flags are written as "True".
TEST(CatalogFileTest, WritesTheExactLayout) {
  TCatalogItem name_only;
  name_only.Name = "Docs & more";
  TCatalogItem full;
  full.Name = "pub";
  full.Pass = "p<w>";
  full.Path = "c:\\pub\\";
  full.PathEnabled = true;
  full.Package = true;
  full.Items = "a|c:\\a.txt\r\nb|b.txt\r\n";
  full.PackageName = "pkg.dat";
  EXPECT_EQ(WriteCatalogs({name_only, full}),
            "<?xml version=\"1.0\"?>\r\n\r\n<CATALOGS>\r\n\r\n"
            "<CATALOG>\r\n<NAME>Docs &amp; more</NAME>\r\n</CATALOG>\r\n\r\n"
            "<CATALOG>\r\n<NAME>pub</NAME>\r\n<PASS>p&lt;w&gt;</PASS>\r\n"
            "<PATH>c:\\pub\\</PATH>\r\n<PATHENABLED>True</PATHENABLED>\r\n"
            "<PACKAGE>True</PACKAGE>\r\n<ITEMS>a|c:\\a.txt\r\nb|b.txt\r\n</ITEMS>\r\n"
            "<PACKAGENAME>pkg.dat</PACKAGENAME>\r\n</CATALOG>\r\n\r\n"
            "</CATALOGS>\r\n\r\n");
  // An empty list still writes the header and an empty CATALOGS element.
  EXPECT_EQ(WriteCatalogs({}),
            "<?xml version=\"1.0\"?>\r\n\r\n<CATALOGS>\r\n\r\n</CATALOGS>\r\n\r\n");
}

TEST(CatalogFileTest, ReadsBackWhatItWrote) {
  TCatalogItem c;
  c.Name = "A&B";
  c.Pass = "\"'";
  c.Recursive = true;
  c.Items = "x|y\r\n";
  // The quotes in Pass and a default item must survive the round trip, and rewriting what was read
  // reproduces the same bytes.
  const std::string text = WriteCatalogs({c, TCatalogItem{}});
  const auto read = ReadCatalogs(text);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], c);
  EXPECT_EQ(WriteCatalogs(read), text);
  // Flags in any case; missing elements are empty.
  const auto loose = ReadCatalogs("<CATALOG><NAME>n</NAME><RECURSIVE>true</RECURSIVE></CATALOG>");
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_TRUE(loose[0].Recursive);
  EXPECT_TRUE(loose[0].Pass.empty());
  EXPECT_TRUE(ReadCatalogs("not xml").empty());
}

TEST(CatalogFileTest, UneditedSaveKeepsTheBytes) {
  const std::string foreign =
      "<?xml version=\"1.0\"?>\n<CATALOGS><CATALOG a=\"1\">\n <NAME>n&#65;</NAME>\n"
      "<!-- note --></CATALOG></CATALOGS>";
  TCatalogFile file;
  // While unedited, Text() returns the loaded bytes unchanged, including the LF line ends, the
  // attribute, the character reference and the comment. After any edit it becomes a fresh
  // WriteCatalogs.
  file.Load(foreign);
  EXPECT_EQ(file.Text(), foreign);
  file.Catalogs()[0].Pass = "x";
  EXPECT_EQ(file.Text(), WriteCatalogs(file.Catalogs()));
  TCatalogFile missing;
  // Loading an empty text gives the empty-list layout, not an empty string.
  missing.Load("");
  EXPECT_EQ(missing.Text(), WriteCatalogs({}));
}

TEST(CatalogFileTest, NamesCompareWithoutCase) {
  std::vector<TCatalogItem> catalogs(2);
  catalogs[0].Name = "Docs";
  catalogs[1].Name = "Other";
  // The name is trimmed and compared without case. With 0 as the third argument, the match at
  // index 0 is not returned.
  EXPECT_EQ(FindCatalog(catalogs, " docs ", -1), 0);
  EXPECT_EQ(FindCatalog(catalogs, "docs", 0), -1);
  // Only the part before "|" is matched as the item name, without regard to case; the file part
  // "r.txt" does not count.
  EXPECT_TRUE(CatalogHasItem("Readme|r.txt\r\nx|y\r\n", "README"));
  EXPECT_FALSE(CatalogHasItem("Readme|r.txt\r\n", "r.txt"));
  // Blank lines are skipped and each line splits at its first "|" with trimming, so " a | b|c "
  // gives the file "b|c" and "nobar" gives an empty file.
  const auto entries = CatalogEntries("\r\n a | b|c \r\nnobar\r\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].File, "b|c");
  EXPECT_EQ(entries[1].File, "");
}

TEST(CatalogFileTest, DamagedFilesNeverCrash) {
  TCatalogItem c;
  c.Name = "n";
  c.Items = "a|b\r\n";
  c.Package = true;
  const std::string sample = WriteCatalogs({c});
  // Every single-bit flip and every truncation of a valid file is parsed and the result discarded.
  // The test passes as long as ReadCatalogs returns.
  ForEachBitFlip(sample, [](std::string_view text) { (void)ReadCatalogs(text); });
  ForEachTruncation(sample, [](std::string_view text) { (void)ReadCatalogs(text); });
}

}  // namespace
}  // namespace corvanta::testing
