/*
 * Exports content filters to an XML text and imports them back, moving them between that text and
 * the filter store. Export reads the filter list and each chosen filter's content. XmlWriter then
 * emits one FILTER element per filter, with its record fields, its CONDITION elements and, when
 * the record has an action file that was read, the action block's sections. Import parses the
 * document and reads each child of the root's first element into an ImportedFilter. ImportFilters
 * then writes each filter's files before updating the list, asking the caller what to do when an
 * ID already exists. Empty values are left out on writing and read back as empty, zero or false.
 */
#include "policies/content_filter_xml.h"

#include <cstdint>
#include <unordered_map>

#include "platform/file_io.h"
#include "shell/text_case.h"
#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_object.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace c = content_condition;
namespace a = content_action;

constexpr std::string_view kCrLf = "\r\n";

// ---- writing ----

class XmlWriter {
 public:
  // The whole document is built in this string, and callers read it directly.
  std::string out;

  void Start(std::string_view name) { out.append("<").append(name).append(">"); }
  void End(std::string_view name) { out.append("</").append(name).append(">"); }
  // A leaf element, left out when its text is empty.
  void Leaf(std::string_view name, std::string_view text) {
    // Because empty text writes nothing, Flag writes only true flags and Number only non-zero
    // numbers. The reader turns a missing element back into "", false or 0.
    if (text.empty()) return;
    Start(name);
    out += EscapeText(text);
    End(name);
    out += kCrLf;
  }
  void Flag(std::string_view name, bool on) { Leaf(name, on ? "True" : ""); }
  void Number(std::string_view name, std::int64_t value) {
    Leaf(name, value == 0 ? std::string() : std::to_string(value));
  }
  // For fields whose zero must still appear: SENDSENDTYPE 0 is written as
  // <SENDSENDTYPE>0</SENDSENDTYPE>.
  void AlwaysNumber(std::string_view name, std::int64_t value) {
    Leaf(name, std::to_string(value));
  }
  void OpenContainer(std::string_view name) {
    Start(name);
    out += kCrLf;
  }
  void CloseContainer(std::string_view name) {
    End(name);
    out += kCrLf;
  }
};

void WriteCondition(XmlWriter& w, const ContentConditionRecord& r) {
  w.OpenContainer("CONDITION");
  w.Flag("AND", r.Get(c::And));
  w.Number("EXPRESSION", r.Get(c::Expression));
  w.Number("HEADERTYPE", r.Get(c::HeaderType));
  w.Number("CONTAINTYPE", r.Get(c::ContainType));
  w.Leaf("CONTAIN", r.Get(c::Contain));
  w.Number("CASE", r.Get(c::Case));
  w.Flag("MESSAGESIZESMALLER", r.Get(c::MessageSizeSmaller));
  w.Number("MESSAGESIZE", r.Get(c::MessageSize));
  w.Leaf("DUMMYSTRING", r.Get(c::DummyString));
  w.Number("BRACKETSLEFT", r.Get(c::BracketsLeft));
  w.Number("BRACKETSRIGHT", r.Get(c::BracketsRight));
  w.Flag("LOGICALNOT", r.Get(c::LogicalNot));
  w.CloseContainer("CONDITION");
}

void WriteActionBlock(XmlWriter& w, const ContentActionBlock& b, std::string_view header_text) {
  // Each section is written only while its flag in the block is on.
  if (b.Get(a::SendMessage)) {
    w.OpenContainer("SENDMESSAGE");
    w.Leaf("FROM", b.Get(a::SendFrom));
    w.Leaf("TO", b.Get(a::SendTo));
    w.Leaf("SUBJECT", b.Get(a::SendSubject));
    w.Flag("TYPE", b.Get(a::SendType));
    w.Leaf("MSG", b.Get(a::SendMsg));
    w.AlwaysNumber("SENDSENDTYPE", b.Get(a::SendSendType));
    w.CloseContainer("SENDMESSAGE");
  }
  if (b.Get(a::Respond)) {
    w.OpenContainer("RESPOND");
    w.Leaf("FROM", b.Get(a::RespondFrom));
    w.Leaf("SUBJECT", b.Get(a::RespondSubject));
    w.Flag("TYPE", b.Get(a::RespondType));
    w.Leaf("MSG", b.Get(a::RespondMsg));
    w.AlwaysNumber("RESPONDSENDTYPE", b.Get(a::RespondSendType));
    w.CloseContainer("RESPOND");
  }
  // The header section needs both the Header flag and a non-empty header file name. It writes the
  // header text passed in, not a block field.
  if (b.Get(a::Header) && !b.Get(a::HeaderFileName).empty()) {
    w.OpenContainer("HEADER");
    w.Leaf("VALUE", header_text);
    w.CloseContainer("HEADER");
  }
  if (b.Get(a::HeaderFooter)) {
    w.OpenContainer("HEADERFOOTER");
    w.Leaf("HEADERFILE", b.Get(a::HeaderFile));
    w.Leaf("FOOTERFILE", b.Get(a::FooterFile));
    w.CloseContainer("HEADERFOOTER");
  }
  if (b.Get(a::CopyMessage)) {
    w.OpenContainer("COPYMESSAGE");
    w.Leaf("COPYMESSAGETO", b.Get(a::CopyMessageTo));
    w.CloseContainer("COPYMESSAGE");
  }
  if (b.Get(a::Append)) {
    w.OpenContainer("APPEND");
    w.Leaf("APPENDTEXT", b.Get(a::AppendText));
    w.Leaf("APPENDFILE", b.Get(a::AppendFile));
    w.Flag("APPENDREWRITE", b.Get(a::AppendRewrite));
    w.CloseContainer("APPEND");
  }
  if (b.Get(a::Extract)) {
    w.OpenContainer("EXTRACT");
    w.Leaf("EXTRACTTO", b.Get(a::ExtractTo));
    w.AlwaysNumber("EXTRACTPACKAGE", b.Get(a::ExtractPackage));
    w.CloseContainer("EXTRACT");
  }
}

void WriteFilter(XmlWriter& w, const ExportedFilter& filter) {
  const ContentFilterRecord& r = filter.record;
  // FILTER opens like a container, but its closing tag is followed by a blank line.
  w.Start("FILTER");
  w.out += kCrLf;
  w.Leaf("TITLE", r.Get(f::Title));
  w.Flag("ACTIVE", r.Get(f::Active));
  w.Number("ID", r.Get(f::Id));
  w.Flag("READONLY", r.Get(f::ReadOnly));
  for (const ContentConditionRecord& condition : filter.content.conditions)
    WriteCondition(w, condition);
  w.Flag("REJECT", r.Get(f::Reject));
  w.Flag("DELETE", r.Get(f::Delete));
  w.Flag("ACCEPT", r.Get(f::Accept));
  w.Flag("STRIPALL", r.Get(f::StripAll));
  w.Flag("MARKSPAM", r.Get(f::MarkSpam));
  w.Flag("MARKGENUINE", r.Get(f::MarkGenuine));
  w.Flag("STOP", r.Get(f::Stop));
  w.Leaf("FORWARD", r.Get(f::Forward));
  w.Flag("EXECUTE", r.Get(f::Execute));
  w.Flag("FIXRFC822", r.Get(f::FixRfc822));
  w.Leaf("EXECUTEFILTER", r.Get(f::ExecuteFilter));
  w.Number("EXTERNALFILTERTYPE", r.Get(f::ExternalFilterType));
  w.Flag("EXTERNALCONDITION", r.Get(f::ExternalCondition));
  w.Flag("TARPITSENDER", r.Get(f::TarpitSender));
  // SMTPRESPONSE is written only while the response is active. On import, a non-empty value turns
  // SmtpResponseActive back on.
  if (r.Get(f::SmtpResponseActive)) w.Leaf("SMTPRESPONSE", r.Get(f::SmtpResponse));
  // Without a read action file the block sections are left out, even when HasActionFile is set.
  if (r.Get(f::HasActionFile) && filter.content.action_read)
    WriteActionBlock(w, filter.content.action.block, filter.content.header_text);
  w.End("FILTER");
  w.out.append(kCrLf).append(kCrLf);
}

// ---- reading ----

std::string Text(const TXMLObject& parent, std::string_view name) {
  const TXMLObject* child = parent.FindChild(name);
  return child ? child->GetText() : std::string();
}

bool Flag(const TXMLObject& parent, std::string_view name) {
  // The match ignores case, so "true" and "TRUE" count. A missing element or any other text is
  // false.
  return EqualsIgnoreCase(Text(parent, name), "True");
}

// The value of the leading digits (an optional "-" first), 0 without any;
// values beyond 32 bits stop growing at the limit.
std::int64_t Number(const TXMLObject& parent, std::string_view name) {
  const std::string text = Text(parent, name);
  std::size_t i = 0;
  // "-12abc" gives -12, "abc" gives 0, and "99999999999" stops at 4294967295, because later digits
  // are skipped once the limit is passed.
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= 0xFFFFFFFFll) value = value * 10 + (text[i] - '0');
  if (value > 0xFFFFFFFFll) value = 0xFFFFFFFFll;
  return negative ? -value : value;
}

template <typename Rec>
void SetText(Rec& r, TextField field, const TXMLObject& parent, std::string_view name) {
  r.Set(field, Text(parent, name));  // the slot cuts to its size
}

ContentConditionRecord ReadCondition(const TXMLObject& e) {
  ContentConditionRecord r;
  r.Set(c::And, Flag(e, "AND"));
  r.Set(c::Expression, static_cast<std::uint8_t>(Number(e, "EXPRESSION")));
  r.Set(c::HeaderType, static_cast<std::uint8_t>(Number(e, "HEADERTYPE")));
  r.Set(c::ContainType, static_cast<std::uint8_t>(Number(e, "CONTAINTYPE")));
  SetText(r, c::Contain, e, "CONTAIN");
  r.Set(c::Case, static_cast<std::uint8_t>(Number(e, "CASE")));
  r.Set(c::MessageSizeSmaller, Flag(e, "MESSAGESIZESMALLER"));
  r.Set(c::MessageSize, static_cast<std::int32_t>(Number(e, "MESSAGESIZE")));
  SetText(r, c::DummyString, e, "DUMMYSTRING");
  r.Set(c::BracketsLeft, static_cast<std::uint16_t>(Number(e, "BRACKETSLEFT")));
  r.Set(c::BracketsRight, static_cast<std::uint16_t>(Number(e, "BRACKETSRIGHT")));
  r.Set(c::LogicalNot, Flag(e, "LOGICALNOT"));
  return r;
}

void ReadActions(const TXMLObject& e, ImportedFilter& filter) {
  ContentActionBlock& b = filter.action;
  if (const TXMLObject* s = e.FindChild("SENDMESSAGE")) {
    b.Set(a::SendMessage, true);
    SetText(b, a::SendFrom, *s, "FROM");
    SetText(b, a::SendTo, *s, "TO");
    SetText(b, a::SendSubject, *s, "SUBJECT");
    b.Set(a::SendType, Flag(*s, "TYPE"));
    SetText(b, a::SendMsg, *s, "MSG");
    b.Set(a::SendSendType, static_cast<std::uint8_t>(Number(*s, "SENDSENDTYPE")));
    // Any section found marks the filter as having an action block, which makes ImportFilters set
    // HasActionFile.
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("RESPOND")) {
    b.Set(a::Respond, true);
    SetText(b, a::RespondFrom, *s, "FROM");
    SetText(b, a::RespondSubject, *s, "SUBJECT");
    b.Set(a::RespondType, Flag(*s, "TYPE"));
    SetText(b, a::RespondMsg, *s, "MSG");
    b.Set(a::RespondSendType, static_cast<std::uint8_t>(Number(*s, "RESPONDSENDTYPE")));
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("HEADERFOOTER")) {
    b.Set(a::HeaderFooter, true);
    SetText(b, a::HeaderFile, *s, "HEADERFILE");
    SetText(b, a::FooterFile, *s, "FOOTERFILE");
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("APPEND")) {
    b.Set(a::Append, true);
    SetText(b, a::AppendText, *s, "APPENDTEXT");
    SetText(b, a::AppendFile, *s, "APPENDFILE");
    b.Set(a::AppendRewrite, Flag(*s, "APPENDREWRITE"));
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("EXTRACT")) {
    b.Set(a::Extract, true);
    SetText(b, a::ExtractTo, *s, "EXTRACTTO");
    b.Set(a::ExtractPackage, static_cast<std::uint8_t>(Number(*s, "EXTRACTPACKAGE")));
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("COPYMESSAGE")) {
    b.Set(a::CopyMessage, true);
    SetText(b, a::CopyMessageTo, *s, "COPYMESSAGETO");
    filter.has_action_block = true;
  }
  if (const TXMLObject* s = e.FindChild("HEADER")) {
    b.Set(a::Header, true);
    filter.has_header = true;
    filter.has_action_block = true;
    // The reader trims element text; a header action text ends its lines.
    filter.header_text = Text(*s, "VALUE");
    // For example "X-Tag: 1" becomes "X-Tag: 1\r\n", while an empty value stays empty.
    if (!filter.header_text.empty() && !filter.header_text.ends_with(kCrLf))
      filter.header_text += kCrLf;
  }
}

ImportedFilter ReadFilter(const TXMLObject& e) {
  ImportedFilter filter;
  ContentFilterRecord& r = filter.record;
  SetText(r, f::Title, e, "TITLE");
  r.Set(f::Active, Flag(e, "ACTIVE"));
  r.Set(f::Id, static_cast<std::uint32_t>(Number(e, "ID")));
  r.Set(f::ReadOnly, Flag(e, "READONLY"));
  // Conditions are taken in document order from every CONDITION child; other children are read by
  // name below.
  for (const auto& child : e.children())
    if (child->name() == "CONDITION") filter.conditions.push_back(ReadCondition(*child));
  r.Set(f::Reject, Flag(e, "REJECT"));
  r.Set(f::Delete, Flag(e, "DELETE"));
  r.Set(f::Accept, Flag(e, "ACCEPT"));
  r.Set(f::StripAll, Flag(e, "STRIPALL"));
  r.Set(f::MarkSpam, Flag(e, "MARKSPAM"));
  r.Set(f::MarkGenuine, Flag(e, "MARKGENUINE"));
  r.Set(f::Stop, Flag(e, "STOP"));
  SetText(r, f::Forward, e, "FORWARD");
  r.Set(f::Execute, Flag(e, "EXECUTE"));
  r.Set(f::FixRfc822, Flag(e, "FIXRFC822"));
  SetText(r, f::ExecuteFilter, e, "EXECUTEFILTER");
  r.Set(f::ExternalFilterType, static_cast<std::uint8_t>(Number(e, "EXTERNALFILTERTYPE")));
  r.Set(f::ExternalCondition, Flag(e, "EXTERNALCONDITION"));
  r.Set(f::TarpitSender, Flag(e, "TARPITSENDER"));
  // An empty or missing SMTPRESPONSE leaves both response fields at their defaults.
  if (std::string response = Text(e, "SMTPRESPONSE"); !response.empty()) {
    r.Set(f::SmtpResponseActive, true);
    r.Set(f::SmtpResponse, response);
  }
  ReadActions(e, filter);
  return filter;
}

}  // namespace

std::string ExportFilterXml(const std::vector<ExportedFilter>& filters) {
  XmlWriter w;
  w.out = "<?xml version=\"1.0\"?>\r\n\r\n<CONTENTFILTER>\r\n\r\n";
  for (const ExportedFilter& filter : filters) WriteFilter(w, filter);
  w.out += "</CONTENTFILTER>\r\n\r\n";
  return w.out;
}

std::vector<ImportedFilter> ParseFilterXml(std::string_view document) {
  TXMLObject root;
  root.Parse(document);
  std::vector<ImportedFilter> filters;
  // A document that parses to nothing yields no filters.
  if (root.ChildCount() == 0) return filters;
  // Only the first top-level element is read, whatever its name, and each of its children is read
  // as a filter, whatever its name.
  const TXMLObject& container = root.Child(0);
  for (const auto& child : container.children()) filters.push_back(ReadFilter(*child));
  return filters;
}

std::optional<std::string> ExportFilters(ContentFilterStore& store,
                                         const std::vector<std::size_t>& indexes) {
  std::optional<FilterListContent> list = store.ReadFilterListContent();
  if (!list) return std::nullopt;
  std::vector<ExportedFilter> exported;
  for (std::size_t index : indexes) {
    // Indexes past the end of the list are skipped.
    if (index >= list->records.size()) continue;
    ExportedFilter filter{list->records[index], {}};
    // If the content can't be read, the filter is still exported with default content.
    if (std::optional<FilterContent> content = store.ReadFilterContent(filter.record))
      filter.content = std::move(*content);
    exported.push_back(std::move(filter));
  }
  return ExportFilterXml(exported);
}

ImportSummary ImportFilters(ContentFilterStore& store, const std::vector<ImportedFilter>& filters,
                            const std::function<ImportAnswer(std::string_view title)>& ask) {
  ImportSummary summary;
  std::optional<FilterListContent> list = store.ReadFilterListContent();
  // If the list can't be read, the default summary is returned and nothing is written.
  if (!list) return summary;
  // One index of the IDs in the list, kept up to date as filters are added.
  std::unordered_map<std::uint32_t, std::size_t> by_id;
  for (std::size_t i = 0; i < list->records.size(); ++i)
    by_id.try_emplace(list->records[i].Get(f::Id), i);
  std::vector<ContentFilterRecord> replaced;
  bool written_ok = true;
  // Every file written below is new; the list that names them is written
  // after one flush of them all.
  DeferredFileSync batch;
  for (const ImportedFilter& filter : filters) {
    const std::uint32_t id = filter.record.Get(f::Id);
    std::optional<std::size_t> position;
    // ID 0 never matches an existing filter, so such filters are always added as new.
    if (id != 0) {
      if (auto it = by_id.find(id); it != by_id.end()) {
        // The caller is asked with the title of the filter already in the list, not the imported
        // one.
        const ImportAnswer answer = ask(list->records[it->second].Get(f::Title));
        if (answer == ImportAnswer::Cancel) {
          summary.cancelled = true;
          // Cancel stops the loop, but the filters already written still go into the list below.
          break;
        }
        if (answer == ImportAnswer::No) {
          ++summary.skipped;
          continue;
        }
        position = it->second;
      }
    }
    ContentFilterRecord record = filter.record;
    FilterContent content;
    content.conditions = filter.conditions;
    if (filter.has_action_block) {
      record.Set(f::HasActionFile, true);
      content.action.block = filter.action;
      content.header_text = filter.header_text;
    }
    // A failed write stops the loop. Earlier filters are still listed, but `ok` is left false.
    if (!store.WriteFilterContent(record, content)) {
      written_ok = false;
      break;
    }
    if (position) {
      // The old record is kept so that its files can be deleted after the new list is written.
      replaced.push_back(list->records[*position]);
      list->records[*position] = record;
      ++summary.replaced;
    } else {
      list->records.push_back(record);
      // A new ID is indexed, so a later filter with the same ID in this import asks against this
      // one.
      if (id != 0) by_id.try_emplace(id, list->records.size() - 1);
      ++summary.added;
    }
  }
  // If the flush fails, the list is not written and the summary returns before `ok` is set.
  if (!batch.Finish()) return summary;
  // When nothing was added or replaced, the list is not rewritten.
  if (summary.added + summary.replaced > 0 && !store.WriteFilterList(*list)) return summary;
  // The replaced filters' files go once the list names the new ones.
  for (const ContentFilterRecord& old : replaced) store.DeleteFilterFiles(old);
  summary.ok = written_ok;
  return summary;
}

}  // namespace corvanta
