#pragma once
// The files of the content filters, as bytes: "content.dat" (filter
// records), condition files (".cf", condition records), action files
// (".af", one action block) and header action files (".hf", text).
//
// Record files are parsed into whole records plus the bytes after the last
// whole record (`tail`). A damaged file (a short last record) therefore
// loses nothing: encoding the parse gives the same bytes back, and a
// rewrite after a change keeps the tail at the end of the file.

#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "store/records/content_filter_record.h"

namespace corvanta {

template <typename Record>
struct RecordFileContent {
  std::vector<Record> records;
  Bytes tail;  // bytes after the last whole record (a damaged file)
};

using FilterListContent = RecordFileContent<ContentFilterRecord>;
using ConditionFileContent = RecordFileContent<ContentConditionRecord>;

FilterListContent ParseFilterList(std::string_view data);
ConditionFileContent ParseConditions(std::string_view data);
template <typename Record>
Bytes EncodeRecordFile(const RecordFileContent<Record>& content) {
  Bytes out;
  out.reserve(content.records.size() * Record::kSize + content.tail.size());
  for (const Record& record : content.records) out += record.View();
  out += content.tail;
  return out;
}

// An action file: its first 1997 bytes as the block (zero-filled when
// shorter) and whatever follows them.
struct ActionFileContent {
  ContentActionBlock block;
  Bytes tail;
};
ActionFileContent ParseActionFile(std::string_view data);
Bytes EncodeActionFile(const ActionFileContent& content);

// One line of a header action file: the digit ('0' add or change, '1'
// remove) and the header line after it.
struct HeaderAction {
  char code = '0';
  std::string header;
};
// Lines split at CR LF (a lone LF also ends a line); empty lines are left
// out.
std::vector<HeaderAction> ParseHeaderActions(std::string_view text);
// Every line followed by CR LF; "" for no lines.
std::string EncodeHeaderActions(const std::vector<HeaderAction>& actions);

}  // namespace corvanta
