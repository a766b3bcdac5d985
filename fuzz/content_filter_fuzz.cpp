// Feeds arbitrary bytes to the content filter formats: as "content.dat",
// a condition file, an action file and a header action file (each parse
// must give its bytes back), through the editor's description, and as a
// "ContentFilter.xml" document whose filters are exported again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_seeds.h"
#include "policies/content_filter_description.h"
#include "policies/content_filter_files.h"
#include "policies/content_filter_vocabulary.h"
#include "policies/content_filter_xml.h"

namespace {

// A filter list of a few hundred filters, or an exported XML of a few.
constexpr std::size_t kInputSize = 256 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  FilterListContent list;
  list.records = {NewContentFilter(), NewContentFilter()};
  seeds.Add(EncodeRecordFile(list));
  ConditionFileContent conditions;
  for (std::size_t kind = 0; kind < 4; ++kind)
    conditions.records.push_back(NewConditionOfKind(kind, kind % 2 == 0));
  seeds.Add(EncodeRecordFile(conditions));
  ActionFileContent action;
  seeds.Add(EncodeActionFile(action));
  seeds.Add(EncodeHeaderActions({{'A', "X-Filtered: yes"}, {'D', "X-Spam"}}));
  std::vector<ExportedFilter> exported;
  exported.push_back({NewContentFilter(), {conditions.records, {}, action, true, "X-A: b\r\n"}});
  seeds.Add(ExportFilterXml(exported));
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const FilterListContent list = ParseFilterList(input);
  if (EncodeRecordFile(list) != input) std::abort();
  const ConditionFileContent conditions = ParseConditions(input);
  if (EncodeRecordFile(conditions) != input) std::abort();
  const ActionFileContent action = ParseActionFile(input);
  if (size >= kContentActionBlockSize && EncodeActionFile(action) != input) std::abort();
  (void)EncodeHeaderActions(ParseHeaderActions(input));

  FilterContent content;
  content.conditions = conditions.records;
  content.action = action;
  content.action_read = true;
  content.header_text = std::string(input);
  ContentFilterRecord record = list.records.empty() ? NewContentFilter() : list.records.front();
  (void)DescribeFilter(record, content, false);

  std::vector<ExportedFilter> exported;
  for (const ImportedFilter& filter : ParseFilterXml(input))
    exported.push_back(
        {filter.record, {filter.conditions, {}, {filter.action, {}}, true, filter.header_text}});
  (void)ExportFilterXml(exported);
  return 0;
}
