// Feeds arbitrary bytes to the language file reader. Besides finding crashes
// it checks that what the reader took writes a file that reads back the
// same, and that applying the strings to a table only touches entries the
// table holds. The reader refuses input above kMaxLanguageFileSize, so the
// document it builds stays bounded by that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_seeds.h"
#include "shell/language/language_file.h"
#include "shell/strings/localization_strings.h"

namespace {

// A whole language file of every window, message and title.
constexpr std::size_t kInputSize = 256 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  seeds.AddSourceFile("data/xml/german.lng");
  using namespace corvanta;
  std::vector<std::string> texts = {"Ready", "Line one\r\nLine two"};
  TLocalizationStrings table;
  table.RegisterString("cReady", &texts[0]);
  table.RegisterString("cTwoLines", &texts[1]);
  const std::vector<LanguageForm> forms = {
      {"TConfigForm",
       "Console",
       {{"FileMenu", "tmenuitem", "&File", ""},
        {"ViewList", "tlistview", "Name\nValue", "The values"}}}};
  seeds.Add(FormatLanguageFile(forms, table, {{"10", "Accounts"}}));
  for (const char* word :
       {"<APPLICATION>", "<FORMS>", "<FORM ", "<ITEM ", "<STRINGS>", "<MENUITEMS>", "ID='",
        "CLASS='", "CAPTION='", "HINT='", "ITEMSTEXT='", "/>", "&amp;", "&apos;", "&#13;", "&#10;"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<LanguageFile> file = ParseLanguageFile(text);
  if (!file) return 0;

  // A table holding what the file names, then the file's strings assigned.
  std::vector<std::string> texts(file->strings.size());
  TLocalizationStrings table;
  for (std::size_t i = 0; i < texts.size(); ++i)
    table.RegisterString(file->strings[i].id, &texts[i]);
  for (const LanguageString& entry : file->strings)
    if (!table.AssignString(entry.id, entry.text)) std::abort();

  const std::string written = FormatLanguageFile(file->forms, table, file->titles);
  const std::optional<LanguageFile> again = ParseLanguageFile(written);
  if (!again || again->forms != file->forms || again->titles != file->titles) std::abort();
  if (FormatLanguageFile(again->forms, table, again->titles) != written) std::abort();

  for (const LanguageForm& form : file->forms) {
    for (const LanguageItem& item : form.items) {
      (void)SplitEntries(item.text);
      (void)SplitColumnCaptions(item.text);
    }
  }
  return 0;
}
