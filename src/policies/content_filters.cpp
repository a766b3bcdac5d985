/*
 * Implements ContentFilterStore. Every change to the list reads "content.dat" through
 * ReadFilterListContent, edits the records in memory and writes the whole list back with
 * WriteFilterList, so a failed read stops the change before anything is written. A filter's
 * condition, action and header files are reached by the names stored in its record: FilterFilePath
 * for reading and writing, and ConfinedFilterFilePath for deleting. ReadOptional turns the access
 * layer's read outcomes into optional bytes. NewFilterFileName keeps a next number for each
 * suffix, and LoadFilterList clears those numbers.
 */
#include "policies/content_filters.h"

#include <utility>

#include "platform/win_path.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace a = content_action;

}  // namespace

// ConfigDir ends in a backslash, so a stored relative name is simply appended: "00001.cf" becomes
// ConfigDir + "00001.cf". An absolute name is used exactly as it was stored.
std::string ContentFilterStore::FilterFilePath(std::string_view name) {
  if (name.empty()) return {};
  if (IsAbsoluteName(name)) return std::string(name);
  return files_.ConfigDir() + std::string(name);
}

// Joins the name to the folder the same way as FilterFilePath, but rejects any name that
// FilterFilePath would accept outside the folder.
std::string ContentFilterStore::ConfinedFilterFilePath(std::string_view name) {
  if (name.empty() || IsAbsoluteName(name) || HasDotComponent(name)) return {};
  return files_.ConfigDir() + std::string(name);
}

std::optional<Bytes> ContentFilterStore::ReadOptional(std::string_view path) {
  FileRead read = files_.Read(path);
  switch (read.outcome) {
    case FileReadOutcome::Read:
      return std::move(read.data);
    // The server answers a missing file and an unreadable one alike; the
    // filter files are optional, so both read as empty there.
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      return Bytes{};
    // Only a real failure yields nothing, and every caller treats that as an error rather than an
    // empty file.
    case FileReadOutcome::Failed:
      break;
  }
  return std::nullopt;
}

// The damaged tail stays in the result so that WriteFilterList puts those bytes back after the
// records.
std::optional<FilterListContent> ContentFilterStore::ReadFilterListContent() {
  std::optional<Bytes> data = ReadOptional(ListPath());
  if (!data) return std::nullopt;
  return ParseFilterList(*data);
}

bool ContentFilterStore::WriteFilterList(const FilterListContent& content) {
  if (content.records.empty() && content.tail.empty()) {
    // No filter left: no file. A file that was already gone is fine too.
    const std::string path = ListPath();
    // Delete is false when there was nothing to remove, so the list counts as written as long as a
    // read no longer returns the file.
    return files_.Delete(path) || files_.Read(path).outcome != FileReadOutcome::Read;
  }
  return files_.Write(ListPath(), EncodeRecordFile(content));
}

FilterList ContentFilterStore::LoadFilterList() {
  // Clearing the per-suffix counters makes the next new file name search from 00000 again. On a
  // failed read, ok stays false and the list is empty.
  next_number_.clear();
  FilterList list;
  std::optional<FilterListContent> content = ReadFilterListContent();
  if (!content) return list;
  list.ok = true;
  list.records = std::move(content->records);
  list.damaged_bytes = content->tail.size();
  return list;
}

std::optional<ContentFilterRecord> ContentFilterStore::ReadFilter(std::size_t index) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  // Each call reads the whole list again; an index at or past the end yields nothing.
  if (!content || index >= content->records.size()) return std::nullopt;
  return content->records[index];
}

bool ContentFilterStore::WriteFilter(std::size_t index, const ContentFilterRecord& record) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  // With 3 records, index 3 appends, index 2 overwrites the last record, and index 4 fails without
  // writing anything.
  if (!content || index > content->records.size()) return false;
  if (index == content->records.size())
    content->records.push_back(record);
  else
    content->records[index] = record;
  return WriteFilterList(*content);
}

bool ContentFilterStore::InsertFilter(std::size_t index, const ContentFilterRecord& record) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  if (!content || index > content->records.size()) return false;
  // Index 0 puts the record first, and index == count appends it.
  content->records.insert(content->records.begin() + static_cast<std::ptrdiff_t>(index), record);
  return WriteFilterList(*content);
}

bool ContentFilterStore::DeleteFilter(std::size_t index) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  if (!content || index >= content->records.size()) return false;
  // The record is copied before the erase, because its file names are still needed after the list
  // is written.
  const ContentFilterRecord removed = content->records[index];
  content->records.erase(content->records.begin() + static_cast<std::ptrdiff_t>(index));
  if (!WriteFilterList(*content)) return false;
  // The files go only once the list no longer names them.
  DeleteFilterFiles(removed);
  return true;
}

void ContentFilterStore::DeleteFilterFiles(const ContentFilterRecord& record) {
  if (std::string path = ConfinedFilterFilePath(record.Get(f::ConditionFileName)); !path.empty())
    files_.Delete(path);
  // The header file name is stored only inside the action block, so the action file must be read
  // before it is deleted. If that read fails, the header file is left in place.
  if (!record.Get(f::HasActionFile)) return;
  const std::string action_path = ConfinedFilterFilePath(record.Get(f::ActionFileName));
  if (action_path.empty()) return;
  if (std::optional<ActionFileContent> action = ReadActionBlock(action_path)) {
    const std::string header = action->block.Get(a::HeaderFileName);
    if (std::string path = ConfinedFilterFilePath(header); !path.empty()) files_.Delete(path);
  }
  files_.Delete(action_path);
}

bool ContentFilterStore::SwapFilters(std::size_t first, std::size_t second) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  if (!content || first >= content->records.size() || second >= content->records.size())
    return false;
  // Equal indexes are accepted and write the list back unchanged.
  std::swap(content->records[first], content->records[second]);
  return WriteFilterList(*content);
}

bool ContentFilterStore::SetFilterActive(std::size_t index, bool active) {
  std::optional<FilterListContent> content = ReadFilterListContent();
  if (!content || index >= content->records.size()) return false;
  content->records[index].Set(f::Active, active);
  return WriteFilterList(*content);
}

std::optional<ConditionFileContent> ContentFilterStore::ReadConditions(std::string_view path) {
  // A record with no condition file name has no conditions, and no read is attempted.
  if (path.empty()) return ConditionFileContent{};
  std::optional<Bytes> data = ReadOptional(path);
  if (!data) return std::nullopt;
  return ParseConditions(*data);
}

bool ContentFilterStore::WriteConditions(std::string_view path,
                                         const ConditionFileContent& content) {
  return !path.empty() && files_.Write(path, EncodeRecordFile(content));
}

std::optional<ActionFileContent> ContentFilterStore::ReadActionBlock(std::string_view path) {
  std::optional<Bytes> data = ReadOptional(path);
  if (!data) return std::nullopt;
  return ParseActionFile(*data);
}

bool ContentFilterStore::WriteActionBlock(std::string_view path, const ActionFileContent& content) {
  return !path.empty() && files_.Write(path, EncodeActionFile(content));
}

std::optional<std::string> ContentFilterStore::ReadHeaderActions(std::string_view path) {
  return ReadOptional(path);
}

bool ContentFilterStore::WriteHeaderActions(std::string_view path, std::string_view text) {
  return !path.empty() && files_.Write(path, text);
}

// Example: the first ".cf" request starts at 0; if FreeName returns ("00003.cf", 3), the next
// ".cf" request starts at 4. Each suffix counts separately.
std::string ContentFilterStore::NewFilterFileName(std::string_view suffix) {
  int* next = nullptr;
  for (auto& [known, number] : next_number_)
    if (known == suffix) next = &number;
  if (!next) next = &next_number_.emplace_back(std::string(suffix), 0).second;
  std::optional<std::pair<std::string, int>> name = files_.FreeName(suffix, *next);
  if (!name) return {};
  *next = name->second + 1;
  return name->first;
}

// The record is taken by reference because an empty action file clears its action names; the
// caller must store the record for that change to persist.
std::optional<FilterContent> ContentFilterStore::ReadFilterContent(ContentFilterRecord& record) {
  FilterContent content;
  std::optional<ConditionFileContent> conditions =
      ReadConditions(FilterFilePath(record.Get(f::ConditionFileName)));
  if (!conditions) return std::nullopt;
  content.conditions = std::move(conditions->records);
  content.condition_tail = std::move(conditions->tail);
  if (!record.Get(f::HasActionFile)) return content;
  const std::string action_path = FilterFilePath(record.Get(f::ActionFileName));
  // An empty action path is treated like an empty file, so the action names are cleared instead of
  // failing.
  std::optional<Bytes> data = action_path.empty() ? Bytes{} : ReadOptional(action_path);
  if (!data) return std::nullopt;
  if (data->empty()) {
    record.Set(f::ActionFileName, "");
    record.Set(f::HasActionFile, false);
    return content;
  }
  content.action = ParseActionFile(*data);
  content.action_read = true;
  const std::string header_name = content.action.block.Get(a::HeaderFileName);
  // The header text is read only when the Header flag is on and a name is set. Otherwise
  // header_text stays empty.
  if (content.action.block.Get(a::Header) && !header_name.empty()) {
    std::optional<std::string> text = ReadHeaderActions(FilterFilePath(header_name));
    if (!text) return std::nullopt;
    content.header_text = std::move(*text);
  }
  return content;
}

// The order matters. The header file is written before the action file because its newly taken
// name goes into the action block, which must carry that name when it is written. Any failure
// returns false, and files written up to that point stay as they are.
bool ContentFilterStore::WriteFilterContent(ContentFilterRecord& record, FilterContent& content,
                                            bool conditions_only) {
  if (record.Get(f::ConditionFileName).empty()) {
    const std::string name = NewFilterFileName(".cf");
    if (name.empty()) return false;
    record.Set(f::ConditionFileName, name);
  }
  if (!WriteConditions(FilterFilePath(record.Get(f::ConditionFileName)),
                       {content.conditions, content.condition_tail}))
    return false;
  if (conditions_only || !record.Get(f::HasActionFile)) return true;
  ActionFileContent& action = content.action;
  std::string header_name = action.block.Get(a::HeaderFileName);
  // With Header on and no text and no name, no header file is created. With an existing name, an
  // empty text empties the file.
  if (action.block.Get(a::Header) && (!content.header_text.empty() || !header_name.empty())) {
    if (header_name.empty()) {
      header_name = NewFilterFileName(".hf");
      if (header_name.empty()) return false;
      action.block.Set(a::HeaderFileName, header_name);
    }
    if (!WriteHeaderActions(FilterFilePath(header_name), content.header_text)) return false;
  }
  // An action file that was not read when the filter was loaded gets a new name, so whatever file
  // the old name points to is not overwritten.
  if (!content.action_read || record.Get(f::ActionFileName).empty()) {
    const std::string name = NewFilterFileName(".af");
    if (name.empty()) return false;
    record.Set(f::ActionFileName, name);
  }
  if (!WriteActionBlock(FilterFilePath(record.Get(f::ActionFileName)), action)) return false;
  // After this, a later save of the same content reuses the action file name instead of taking a
  // new one.
  content.action_read = true;
  return true;
}

}  // namespace corvanta
