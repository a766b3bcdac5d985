#pragma once
// "ContentFilter.xml": the exchange file of selected content filters.
//
// Written by hand in its fixed form (elements only, CR LF line ends, empty
// elements left out, booleans "True", numbers decimal); read through the
// XML tree (TXMLObject): the first element of the document holds the
// filters, one child element each, whatever its name.
//
// Leaf texts are escaped (EscapeText) on the way out and unescaped on the
// way in; VALUE, the header action text, is written as it is, as the
// server's own exports do. IDs are written as unsigned numbers, so IDs at or
// above 0x80000000 survive the exchange.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "policies/content_filters.h"

namespace corvanta {

inline constexpr std::string_view kContentFilterExportName = "ContentFilter.xml";

struct ExportedFilter {
  ContentFilterRecord record;
  FilterContent content;  // action parts only when content.action_read
};

std::string ExportFilterXml(const std::vector<ExportedFilter>& filters);

// A filter as read from the exchange file.
struct ImportedFilter {
  ContentFilterRecord record;  // zero-filled, then the fields of the file
  std::vector<ContentConditionRecord> conditions;
  bool has_action_block = false;  // some action container was present
  ContentActionBlock action;
  bool has_header = false;  // a HEADER container was present
  std::string header_text;
};

// The filters of a document, in order; none when it does not parse.
std::vector<ImportedFilter> ParseFilterXml(std::string_view document);

// The export of filters `indexes` of the list (each read with its files).
// Nothing when the list cannot be read; a filter file that cannot be read
// leaves its part out.
std::optional<std::string> ExportFilters(ContentFilterStore& store,
                                         const std::vector<std::size_t>& indexes);

enum class ImportAnswer { Yes, No, Cancel };
struct ImportSummary {
  bool ok = false;  // false: the list could not be read or a write failed
  int added = 0;
  int replaced = 0;
  int skipped = 0;
  bool cancelled = false;
};

// Imports `filters` in order (the selection is the caller's): each gets new
// condition, action and header files and is appended to "content.dat" in
// one rewrite at the end. A filter whose ID is not 0 and matches an existing
// filter's asks `ask` with that filter's title: Yes replaces it at its
// position (its old files are deleted), No skips it, Cancel stops the
// import (what was imported before stays).
ImportSummary ImportFilters(ContentFilterStore& store, const std::vector<ImportedFilter>& filters,
                            const std::function<ImportAnswer(std::string_view title)>& ask);

}  // namespace corvanta
