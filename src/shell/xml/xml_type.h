#pragma once
// TXMLType: a forward-only tag finder over a text buffer. It pulls the
// content of the next element with a given name without building a tree;
// the catalog files are read with it.
//
// The finder does not parse: nested elements of the same name are not
// counted (the first closing tag of the name ends the element), and what
// lies between elements is passed over. Every search starts where the
// previous one ended and either moves forward or, when nothing more is
// found, moves to the end of the buffer, so a loop of searches always ends.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

struct TXMLType {
  std::string buffer;        // the text searched (file bytes as they are)
  std::string name;          // the tag name of the last search
  std::size_t position = 0;  // 1-based index of the next character to search; 0 before any search

  // Loads the whole file; resets name and position. False (with an empty
  // buffer) when the path is empty or the file is missing or unreadable; an
  // empty file gives true and an empty buffer.
  bool OpenFile(std::string_view path);
  // Takes the text as buffer; resets name and position.
  void OpenText(std::string_view text);

  // The name of the next start tag: the characters after "<" up to the first
  // blank, "/" or ">". Closing tags, declarations ("<?") and comments or
  // other markup ("<!") are not start tags. The position moves past the
  // name. FirstTagName searches from the start of the buffer, NextTagName
  // from the position. Nothing when no start tag follows.
  std::optional<std::string> FirstTagName();
  std::optional<std::string> NextTagName();

  // Finds the next element named `tag` at or after the position: "<" + tag
  // followed by a blank (space, tab, CR, LF), "/" or ">", the name compared
  // exactly. The start tag ends at the next ">"; when "/" comes just before
  // it the element is empty. Otherwise the element ends at the first "</" +
  // tag + ">" after the start tag. The content is the text between the tags
  // (empty for an empty element), or the whole element with its tags when
  // `whole` is set, unescaped when `unescape` is set and it is not empty.
  // The position moves past the element. Nothing is found, and the position
  // moves to the end, when there is no such start tag, no ">" after it, or
  // no closing tag.
  std::optional<std::string> FindElement(std::string_view tag, bool whole = false,
                                         bool unescape = false);

  // Searches from the start of the buffer and joins every FindElement result,
  // each followed by ";;"; `drop_last` removes the final ";;".
  std::string FindAll(std::string_view tag, bool whole = false, bool unescape = false,
                      bool drop_last = false);

 private:
  std::size_t Offset() const { return position == 0 ? 0 : position - 1; }
  void MoveTo(std::size_t offset) { position = offset + 1; }
};

}  // namespace corvanta
