// Feeds arbitrary bytes to the XML reader, the tag finder and the escaping.
// Besides finding crashes it checks two properties: what the reader built
// serialises into a document that reads back the same, and escaping then
// unescaping gives the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_seeds.h"
#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_object.h"
#include "shell/xml/xml_type.h"

namespace {

// The navigation and interface files the console ships, and a language
// file, are the largest XML it reads.
constexpr std::size_t kInputSize = 256 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  for (const char* file : {"data/xml/menu.xml", "data/xml/info.xml", "data/xml/german.lng",
                           "data/xml/interface/basic.xml", "data/xml/interface/advanced.xml",
                           "data/xml/interface/custom.xml"})
    seeds.AddSourceFile(file);
  for (const char* word : {"<?xml", "?>", "<!--", "-->", "<![CDATA[", "]]>", "</", "/>", "='",
                           "=\"", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  TXMLObject root;
  root.Parse(text);
  const std::string serialised = root.AsText(true);
  TXMLObject again;
  again.Parse(serialised);
  if (again.AsText(true) != serialised) std::abort();

  TXMLType finder;
  finder.OpenText(text);
  std::size_t last = 0;
  for (auto name = finder.FirstTagName(); name; name = finder.NextTagName()) {
    if (finder.position <= last) std::abort();
    last = finder.position;
    (void)finder.FindElement(*name, size % 2 == 0, size % 3 == 0);
    last = finder.position;
  }
  const std::string tag = size > 0 ? std::string(text.substr(1, data[0] % 8)) : "A";
  (void)finder.FindAll(tag, false, true, true);

  if (UnescapeText(EscapeText(text)) != text) std::abort();
  if (UnescapeText(EscapeText(text, true), true) != text) std::abort();
  (void)UnescapeText(text);
  return 0;
}
