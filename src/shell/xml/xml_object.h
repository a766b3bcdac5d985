#pragma once
// TXMLObject: the small XML element tree the console reads and writes its XML
// files with (navigation definition, language files, daily status files,
// content filter exchange, account defaults).
//
// Only a subset of XML is understood: elements, attributes and character
// content. Declarations, comments, CDATA sections, namespaces and DTDs are
// not interpreted; a declaration or comment is skipped as a tag without a
// name. Other programs of the suite read what the console writes, so the
// written form is fixed: attribute values between apostrophes, empty
// elements self-closing, no indentation, no declaration.
//
// Text and attribute values are held in their escaped (file) form; the
// accessors unescape on request (see xml_escape.h).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace corvanta {

struct TXMLAttribute {
  std::string name;
  std::string value;  // escaped form
};
using TXMLAttributes = std::vector<TXMLAttribute>;

class TXMLObject;
using TXMLChildren = std::vector<std::unique_ptr<TXMLObject>>;

class TXMLObject {
 public:
  // Element names longer than this are cut.
  static constexpr std::size_t kMaxNameLength = 255;
  // Attribute values read with GetAttribute are cut to this many characters.
  static constexpr std::size_t kMaxAttributeLength = 255;
  // Parse builds elements at most this deep below the node it parses into;
  // a start tag that would open a deeper element ends parsing there, as a
  // malformed document does. Code that walks a parsed tree recursively can
  // rely on this bound.
  static constexpr std::size_t kMaxDepth = 256;

  TXMLObject() = default;  // the nameless root that only holds top-level elements
  explicit TXMLObject(std::string_view name);
  ~TXMLObject();
  TXMLObject(const TXMLObject&) = delete;
  TXMLObject& operator=(const TXMLObject&) = delete;

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }  // escaped form
  const TXMLAttributes& attributes() const { return attributes_; }
  const TXMLChildren& children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  TXMLObject& Child(std::size_t index) { return *children_[index]; }
  const TXMLObject& Child(std::size_t index) const { return *children_[index]; }

  // Frees all children and clears the attributes, the text and the name.
  void Clear();

  // Appends an attribute unless `value` is empty; `escape` escapes the value
  // first (EscapeText without the keep-ANSI switch).
  void AddAttribute(std::string_view name, std::string_view value, bool escape = true);
  // The same for a value whose Windows-1252 bytes stay as they are (escaped,
  // never turned into UTF-8): the language files are Windows-1252 through.
  void AddAnsiAttribute(std::string_view name, std::string_view value);
  // Appends a child of that name, sets its text (escaped when asked) when the
  // text is not empty, and returns it. The reference stays valid while this
  // node holds the child.
  TXMLObject& AddChild(std::string_view name, std::string_view text = {}, bool escape = true);
  // `list` holds items separated by ";;"; every item that is not empty after
  // trimming becomes one child of that name with the trimmed item as text.
  void AddChildren(std::string_view name, std::string_view list, bool escape = true);
  void SetText(std::string_view text, bool escape = true);

  // The text, unescaped when asked.
  std::string GetText(bool unescape = true) const;
  // The value of the first attribute whose name equals `name` exactly (with
  // letter case), unescaped when asked and cut to kMaxAttributeLength; empty
  // when there is none.
  std::string GetAttribute(std::string_view name, bool unescape = true) const;
  // The first child whose name equals `name` exactly, or nullptr.
  TXMLObject* FindChild(std::string_view name);
  const TXMLObject* FindChild(std::string_view name) const;

  // Serialises the node. The root (empty name) gives its text followed by its
  // children; an element gives "<name attr='value'...>" text, children,
  // "</name>", or "<name .../>" when it has neither text nor children. With
  // `line_breaks` every element is followed by CR LF.
  std::string AsText(bool line_breaks = false) const;

  // Parses `document` and appends the elements found as children of this
  // node; characters outside tags are added to the text of the element they
  // stand in (trimmed when its content ends). A closing tag closes the open
  // element whatever its name; a closing tag with no element open, or a start
  // tag without its ">", ends parsing there. What was built stays.
  void Parse(std::string_view document);

  // Reads the whole file and parses it into this node. False, with nothing
  // parsed, when the file is missing, cannot be read or is empty.
  bool LoadFromFile(std::string_view path);
  // Writes AsText(line_breaks) to the file, replacing it atomically.
  Status SaveToFile(std::string_view path, bool line_breaks = true) const;

 private:
  void ReleaseChildren();

  std::string name_;
  std::string text_;
  TXMLAttributes attributes_;
  TXMLChildren children_;
};

}  // namespace corvanta
