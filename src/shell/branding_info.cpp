/*
 * Turns the branding file's text into a BrandingInfo, and resolves language file names against the
 * installation's xml folder. LoadBrandingInfo reads the file and hands its bytes to
 * ParseBrandingInfo. A failed read skips parsing.
 */
#include "shell/branding_info.h"

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/text_case.h"
#include "shell/xml/xml_type.h"

namespace corvanta {

namespace {
std::string Entry(std::string_view text, std::string_view tag) {
  TXMLType finder;
  finder.OpenText(text);
  // Each entry opens a fresh TXMLType over the whole text, so the nine lookups do not depend on
  // each other. A missing element gives an empty string without affecting the other entries.
  std::optional<std::string> value = finder.FindElement(tag, false, true);
  return value ? TrimAscii(*value) : std::string();
}
}  // namespace

BrandingInfo ParseBrandingInfo(std::string_view text) {
  BrandingInfo info;
  // found is true whenever text was parsed, even when no entry matched.
  info.found = true;
  info.SupportUrl = Entry(text, "SUPPORTURL");
  info.WebUrl = Entry(text, "WEBURL");
  info.PurchaseUrl = Entry(text, "PURCHASEURL");
  info.AboutProductUrl = Entry(text, "ABOUTPRODUCTURL");
  info.WhatIsNewUrl = Entry(text, "WHATISNEWURL");
  info.ProductsXml = Entry(text, "PRODUCTSXML");
  info.SaveStringsFile = Entry(text, "SAVEAPPLICATIONSTRINGS");
  info.LoadStringsFile = Entry(text, "LOADAPPLICATIONSTRINGS");
  info.LoadInterface = Entry(text, "LOADINTERFACE");
  return info;
}

BrandingInfo LoadBrandingInfo(std::string_view program_dir) {
  const std::string path = IncludeTrailingBackslash(program_dir) + "xml\\info.xml";
  FileContent content = ReadFileBytes(path, 1 << 20);
  // Any outcome other than Read returns the default BrandingInfo, whose found is false.
  if (content.outcome != ReadOutcome::Read) return {};
  return ParseBrandingInfo(content.data);
}

std::string ResolveLanguageFile(std::string_view program_dir, std::string_view name) {
  if (name.empty()) return {};
  // A colon or any backslash makes the name a path of its own, returned unchanged. For example,
  // "D:\lang\de.xml" stays as it is, while "de.xml" becomes program_dir + "xml\de.xml".
  if (name.find(':') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return std::string(name);
  return IncludeTrailingBackslash(program_dir) + "xml\\" + std::string(name);
}

}  // namespace corvanta
