// filter list | export FILE [INDEX...] | import FILE [--overwrite]
//
// The content filters of "content.dat", locally or on a server. export
// writes "ContentFilter.xml"-style exchange files of every filter (or the
// ones listed by index); import appends the filters of such a file, each
// with new condition, action and header files. A filter whose ID matches an
// existing one is skipped, or with --overwrite replaces it in place.

#include <cstdio>

#include "app/ctl/ctl_commands.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/content_filter_xml.h"
#include "policies/operations_filter_files.h"

namespace corvanta::ctl {
namespace {

namespace f = content_filter;

// Formats an ID as eight zero-padded uppercase hex digits, so 255 becomes "000000FF". Any uint32
// fits in eight digits, and the 16-byte buffer holds them with the terminator.
std::string HexId(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", id);
  return text;
}

// Prints the filters in content.dat order. The printed index is the one export takes. Text mode
// shows the ID in hex; JSON gives it as a decimal number.
int List(CtlSession& session, ContentFilterStore& store) {
  CtlOutput& output = session.Output();
  const FilterList list = store.LoadFilterList();
  if (!list.ok) return output.Fail("cannot read content.dat");
  // Trailing bytes that do not make a whole record only produce a note; the listing still
  // succeeds.
  if (list.damaged_bytes)
    output.Note("content.dat ends in " + std::to_string(list.damaged_bytes) +
                " bytes that are no whole filter; they are kept");
  std::ostream& out = output.Out();
  if (output.Json()) out << '[';
  for (std::size_t i = 0; i < list.records.size(); ++i) {
    const ContentFilterRecord& r = list.records[i];
    const std::string title = AnsiToUtf8(r.Get(f::Title));
    if (output.Json()) {
      // Every object except the first is preceded by a comma, so the array stays valid JSON.
      out << (i ? "," : "") << "{\"index\":" << i
          << ",\"active\":" << (r.Get(f::Active) ? "true" : "false") << ",\"id\":" << r.Get(f::Id)
          << ",\"title\":" << JsonString(title) << '}';
    } else {
      out << i << '\t' << (r.Get(f::Active) ? "active" : "inactive") << '\t' << HexId(r.Get(f::Id))
          << '\t' << PrintableText(title) << '\n';
    }
  }
  if (output.Json()) out << "]\n";
  return kExitOk;
}

// Checks every index word before it exports anything. One bad word gives a usage error, and no
// file is written.
int Export(CtlSession& session, ContentFilterStore& store, const std::string& file,
           const std::vector<std::string>& index_words) {
  CtlOutput& output = session.Output();
  const FilterList list = store.LoadFilterList();
  if (!list.ok) return output.Fail("cannot read content.dat");
  std::vector<std::size_t> indexes;
  for (const std::string& word : index_words) {
    // The empty check comes before stoul, which would throw on an empty word. The nine-digit cap
    // keeps stoul from overflowing. With 3 filters, "3" is refused and "02" is taken as 2. A
    // repeated index is passed on as often as it is given.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos ||
        word.size() > 9 || std::stoul(word) >= list.records.size())
      return output.Usage("no filter " + word);
    indexes.push_back(std::stoul(word));
  }
  // With no index words, every filter is exported, from 0 to count-1.
  if (index_words.empty())
    for (std::size_t i = 0; i < list.records.size(); ++i) indexes.push_back(i);
  // ExportFilters reads the store again, so a missing result is reported as a read failure.
  const std::optional<std::string> xml = ExportFilters(store, indexes);
  if (!xml) return output.Fail("cannot read content.dat");
  if (Status status = WriteFileAtomic(FromNativePath(file), *xml); !status.ok())
    return output.Fail(status.message());
  return kExitOk;
}

// The callback answers each ID clash the same way: Yes (replace in place) with --overwrite,
// otherwise No (skip). The text it is handed is ignored.
int Import(CtlSession& session, ContentFilterStore& store, const std::string& file,
           bool overwrite) {
  CtlOutput& output = session.Output();
  const FileContent content = ReadFileBytes(FromNativePath(file));
  if (content.outcome == ReadOutcome::Absent) return output.Fail("no file " + file);
  if (content.outcome == ReadOutcome::Error) return output.Fail(content.error);
  const std::vector<ImportedFilter> filters = ParseFilterXml(content.data);
  const ImportSummary summary = ImportFilters(store, filters, [overwrite](std::string_view) {
    return overwrite ? ImportAnswer::Yes : ImportAnswer::No;
  });
  // The counts are printed even when the import stops part way, so the filters already added or
  // replaced are still reported.
  if (output.Json())
    output.Out() << "{\"added\":" << summary.added << ",\"replaced\":" << summary.replaced
                 << ",\"skipped\":" << summary.skipped << "}\n";
  else
    output.Out() << summary.added << " added, " << summary.replaced << " replaced, "
                 << summary.skipped << " skipped\n";
  return summary.ok ? kExitOk : output.Fail("the import did not complete");
}

}  // namespace

// The store reads and writes through session.Ops(), so the same code serves a local installation
// and a server. --overwrite is parsed for every verb but only import uses it. Any other word count
// prints the synopsis.
int RunFilter(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {{}, {"--overwrite"}}); !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("filter needs list, export or import");
  OperationsFilterFiles files(session.Ops());
  ContentFilterStore store(files);
  const std::string& verb = words[0];
  if (verb == "list" && words.size() == 1) return List(session, store);
  if (verb == "export" && words.size() >= 2)
    return Export(session, store, words[1], {words.begin() + 2, words.end()});
  if (verb == "import" && words.size() == 2)
    return Import(session, store, words[1], command.Flag("--overwrite"));
  return output.Usage("filter list | export FILE [INDEX...] | import FILE [--overwrite]");
}

}  // namespace corvanta::ctl
