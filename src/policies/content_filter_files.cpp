/*
 * Turns the content filter files into parsed parts and back. Filter lists and condition files are
 * cut into fixed-size records, with any leftover bytes kept as the tail. Action files become one
 * block plus a tail, and header action files become coded lines. Each Encode function writes the
 * parsed parts back in the same order.
 */
#include "policies/content_filter_files.h"

namespace corvanta {
namespace {

template <typename Record>
RecordFileContent<Record> ParseRecords(std::string_view data) {
  RecordFileContent<Record> content;
  // Integer division: 250 bytes of 100-byte records gives 2 records and a 50-byte tail. An empty
  // view gives no records and an empty tail.
  const std::size_t count = data.size() / Record::kSize;
  content.records.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    content.records[i].Assign(data.substr(i * Record::kSize, Record::kSize));
  content.tail = Bytes(data.substr(count * Record::kSize));
  return content;
}

}  // namespace

FilterListContent ParseFilterList(std::string_view data) {
  return ParseRecords<ContentFilterRecord>(data);
}

ConditionFileContent ParseConditions(std::string_view data) {
  return ParseRecords<ContentConditionRecord>(data);
}

ActionFileContent ParseActionFile(std::string_view data) {
  ActionFileContent content;
  // The block takes what it needs from the front of `data`; only bytes past
  // kContentActionBlockSize become the tail.
  content.block.Assign(data);
  if (data.size() > kContentActionBlockSize)
    content.tail = Bytes(data.substr(kContentActionBlockSize));
  return content;
}

Bytes EncodeActionFile(const ActionFileContent& content) {
  return Bytes(content.block.View()) + content.tail;
}

std::vector<HeaderAction> ParseHeaderActions(std::string_view text) {
  std::vector<HeaderAction> actions;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and the loop ends once the text is used up.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // The first character is taken as the code as it stands; it is not checked to be '0' or '1'.
    actions.push_back({line[0], std::string(line.substr(1))});
  }
  return actions;
}

std::string EncodeHeaderActions(const std::vector<HeaderAction>& actions) {
  std::string text;
  for (const HeaderAction& action : actions) {
    text += action.code;
    text += action.header;
    text += "\r\n";
  }
  return text;
}

}  // namespace corvanta
