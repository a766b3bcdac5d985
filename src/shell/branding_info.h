#pragma once
// The installation's branding file "info.xml" in ProgramDir + "xml\": link
// targets of the Help menu, the product-information address of the version
// check, language files and an additional interface file. Each entry is an
// element named after it anywhere in the document, for example
//   <INFO><SUPPORTURL>https://support.example.com/</SUPPORTURL></INFO>
// A missing file gives no entries.

#include <string>
#include <string_view>

namespace corvanta {

struct BrandingInfo {
  bool found = false;
  std::string SupportUrl;       // SUPPORTURL
  std::string WebUrl;           // WEBURL
  std::string PurchaseUrl;      // PURCHASEURL
  std::string AboutProductUrl;  // ABOUTPRODUCTURL
  std::string WhatIsNewUrl;     // WHATISNEWURL
  std::string ProductsXml;      // PRODUCTSXML: the version check's document
  std::string SaveStringsFile;  // SAVEAPPLICATIONSTRINGS
  std::string LoadStringsFile;  // LOADAPPLICATIONSTRINGS
  std::string LoadInterface;    // LOADINTERFACE
};

// Reads the entries from the file's text (values unescaped and trimmed).
BrandingInfo ParseBrandingInfo(std::string_view text);
// Reads program_dir + "xml\info.xml"; a missing or unreadable file gives an
// empty BrandingInfo with found false.
BrandingInfo LoadBrandingInfo(std::string_view program_dir);

// A language file name from the branding file: a name without ":" and "\"
// is taken from program_dir + "xml\"; empty stays empty.
std::string ResolveLanguageFile(std::string_view program_dir, std::string_view name);

}  // namespace corvanta
