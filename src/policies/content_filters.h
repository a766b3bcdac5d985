#pragma once
// ContentFilterStore: every operation on the content filters, in either
// mode. The files are reached through FilterFileAccess, which reads and
// writes whole files (locally the files themselves, written atomically;
// remotely a download before every read and an upload after every write),
// so one implementation serves the console, corvanta-ctl and the tests.
//
// "content.dat" is rewritten whole on every change of the list (append,
// insert, overwrite, delete, swap): the server always sees the old list or
// the new one, and no temporary file is left behind for the next change to
// trip over. Deleting the last filter deletes "content.dat".
//
// A read that fails is an error, never an empty list: a change made on top
// of an empty list would overwrite the server's filters. A file that ends in
// a short record keeps those bytes at its end through every change, and the
// list reports them (`damaged_bytes`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/file_access.h"
#include "policies/content_filter_files.h"

namespace corvanta {

inline constexpr std::string_view kContentFilterFile = "content.dat";

// Whole-file access for the content filters. Paths are Windows form.
class FilterFileAccess {
 public:
  virtual ~FilterFileAccess() = default;
  // The configuration folder, with its trailing backslash.
  virtual std::string ConfigDir() = 0;
  virtual FileRead Read(std::string_view path) = 0;
  // Replaces the file whole; false when it was not written.
  [[nodiscard]] virtual bool Write(std::string_view path, std::string_view data) = 0;
  // True when the file was there and is gone.
  virtual bool Delete(std::string_view path) = 0;
  // The first free "%05d" + suffix name in the configuration folder from
  // `start` on, and its number; nothing when there is none.
  virtual std::optional<std::pair<std::string, int>> FreeName(std::string_view suffix,
                                                              int start) = 0;
};

// A filter's own files as the editor holds them.
struct FilterContent {
  std::vector<ContentConditionRecord> conditions;
  Bytes condition_tail;  // a damaged condition file's last bytes
  ActionFileContent action;
  bool action_read = false;  // the action file was read when the filter was loaded
  std::string header_text;   // the header action file
};

struct FilterList {
  bool ok = false;  // false: the file could not be read (nothing else is set)
  std::vector<ContentFilterRecord> records;
  std::size_t damaged_bytes = 0;  // bytes after the last whole record
};

class ContentFilterStore {
 public:
  explicit ContentFilterStore(FilterFileAccess& files) : files_(files) {}

  std::string ListPath() { return files_.ConfigDir() + std::string(kContentFilterFile); }
  // The path of a name stored in a record: relative names lie in the
  // configuration folder. "" for an empty name.
  std::string FilterFilePath(std::string_view name);
  // The same for a name about to be deleted: only a plain name inside the
  // configuration folder (no absolute path, no "." or ".." component), so
  // a damaged or hostile record cannot delete anything else. "" otherwise.
  std::string ConfinedFilterFilePath(std::string_view name);

  // ---- content.dat ----
  // An absent file is an empty list.
  FilterList LoadFilterList();
  std::optional<ContentFilterRecord> ReadFilter(std::size_t index);
  // Overwrites the record at `index`; index == count appends (creating the
  // file and its folder).
  [[nodiscard]] bool WriteFilter(std::size_t index, const ContentFilterRecord& record);
  // Writes `record` before the record at `index` (index == count appends).
  [[nodiscard]] bool InsertFilter(std::size_t index, const ContentFilterRecord& record);
  // Removes the record and deletes its condition, action and header files.
  [[nodiscard]] bool DeleteFilter(std::size_t index);
  [[nodiscard]] bool SwapFilters(std::size_t first, std::size_t second);
  [[nodiscard]] bool SetFilterActive(std::size_t index, bool active);
  // Replaces the whole list (records in order, then the damaged bytes).
  [[nodiscard]] bool WriteFilterList(const FilterListContent& content);
  // The list's records and damaged bytes; nothing when it cannot be read.
  std::optional<FilterListContent> ReadFilterListContent();

  // ---- a filter's files ----
  // Missing files are empty. Nothing when a file could not be read.
  std::optional<ConditionFileContent> ReadConditions(std::string_view path);
  [[nodiscard]] bool WriteConditions(std::string_view path, const ConditionFileContent& content);
  std::optional<ActionFileContent> ReadActionBlock(std::string_view path);
  [[nodiscard]] bool WriteActionBlock(std::string_view path, const ActionFileContent& content);
  std::optional<std::string> ReadHeaderActions(std::string_view path);
  [[nodiscard]] bool WriteHeaderActions(std::string_view path, std::string_view text);
  // A new bare name "%05d" + suffix (".cf", ".af", ".hf"); "" when there is
  // none. Names are taken in rising order within one store object, so a
  // batch (an import) does not search from 00000 for every file.
  std::string NewFilterFileName(std::string_view suffix);

  // Reads the files of `record` for the editor: the conditions, and when
  // HasActionFile is set the action block (a missing or empty action file
  // clears ActionFileName and HasActionFile) and, when its Header flag and
  // header file name are set, the header action text. Nothing when a file
  // could not be read.
  std::optional<FilterContent> ReadFilterContent(ContentFilterRecord& record);
  // Writes the files of `record` after editing: the condition file (its
  // name taken first when the record has none) and, when HasActionFile is
  // set, the header action file (Header on: its text, an empty text
  // emptying the file so removed header actions stop applying) and the
  // action file (new names taken as needed). With `conditions_only` no
  // action or header file is written. The caller writes the record.
  // `content` takes the names chosen (the header file name in its block).
  [[nodiscard]] bool WriteFilterContent(ContentFilterRecord& record, FilterContent& content,
                                        bool conditions_only = false);
  // Deletes the condition, action and header files `record` names (names
  // outside the configuration folder are left alone).
  void DeleteFilterFiles(const ContentFilterRecord& record);

 private:
  std::optional<Bytes> ReadOptional(std::string_view path);

  FilterFileAccess& files_;
  std::vector<std::pair<std::string, int>> next_number_;  // suffix -> next start
};

}  // namespace corvanta
