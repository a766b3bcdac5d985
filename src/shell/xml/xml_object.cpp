#include "shell/xml/xml_object.h"

#include <algorithm>
#include <utility>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_tag.h"

namespace corvanta {

namespace {

// Reads the attributes of a tag (xml_tag::ForEachAttribute says how a tag
// splits). Values are unescaped and stored re-escaped, so every stored value
// has the one escaped form the writer produces.
void ReadAttributes(std::string_view rest, TXMLObject& node) {
  xml_tag::ForEachAttribute(rest, [&node](std::string_view name, std::string_view value) {
    if (!name.empty()) node.AddAttribute(name, UnescapeText(value), true);
    return true;
  });
}

}  // namespace

TXMLObject::TXMLObject(std::string_view name) : name_(name.substr(0, kMaxNameLength)) {}

TXMLObject::~TXMLObject() {
  ReleaseChildren();
}

// Frees the subtree without recursion, so no depth of tree can exhaust the
// stack: children are detached into a work list before their parent goes.
void TXMLObject::ReleaseChildren() {
  TXMLChildren pending = std::move(children_);
  children_.clear();
  while (!pending.empty()) {
    std::unique_ptr<TXMLObject> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

void TXMLObject::Clear() {
  ReleaseChildren();
  attributes_.clear();
  text_.clear();
  name_.clear();
}

void TXMLObject::AddAttribute(std::string_view name, std::string_view value, bool escape) {
  if (value.empty()) return;
  attributes_.push_back({std::string(name), escape ? EscapeText(value) : std::string(value)});
}

void TXMLObject::AddAnsiAttribute(std::string_view name, std::string_view value) {
  if (value.empty()) return;
  attributes_.push_back({std::string(name), EscapeText(value, true)});
}

TXMLObject& TXMLObject::AddChild(std::string_view name, std::string_view text, bool escape) {
  children_.push_back(std::make_unique<TXMLObject>(name));
  TXMLObject& child = *children_.back();
  if (!text.empty()) child.SetText(text, escape);
  return child;
}

void TXMLObject::AddChildren(std::string_view name, std::string_view list, bool escape) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(";;", start), list.size());
    const std::string item = Trim(list.substr(start, end - start));
    if (!item.empty()) AddChild(name, item, escape);
    start = end + 2;
  }
}

void TXMLObject::SetText(std::string_view text, bool escape) {
  text_ = escape ? EscapeText(text) : std::string(text);
}

std::string TXMLObject::GetText(bool unescape) const {
  return unescape ? UnescapeText(text_) : text_;
}

std::string TXMLObject::GetAttribute(std::string_view name, bool unescape) const {
  for (const TXMLAttribute& attribute : attributes_) {
    if (attribute.name != name) continue;
    std::string value = unescape ? UnescapeText(attribute.value) : attribute.value;
    if (value.size() > kMaxAttributeLength) value.resize(kMaxAttributeLength);
    return value;
  }
  return {};
}

TXMLObject* TXMLObject::FindChild(std::string_view name) {
  for (auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

const TXMLObject* TXMLObject::FindChild(std::string_view name) const {
  return const_cast<TXMLObject*>(this)->FindChild(name);
}

// Written with an explicit stack rather than by recursion, so a tree built
// by code to any depth serialises without exhausting the stack. A nameless
// node (the root, or a nameless child) contributes its text and children
// without tags.
std::string TXMLObject::AsText(bool line_breaks) const {
  std::string out;
  // Writes the start of `node`; true when its content follows and a closing
  // part is due once its children are written.
  const auto open = [&](const TXMLObject& node) {
    if (node.name_.empty()) {
      out += node.text_;
      return true;
    }
    out += '<';
    out += node.name_;
    for (const TXMLAttribute& attribute : node.attributes_) {
      out += ' ';
      out += attribute.name;
      out += "='";
      out += attribute.value;
      out += '\'';
    }
    if (node.children_.empty() && node.text_.empty()) {
      out += "/>";
      if (line_breaks) out += "\r\n";
      return false;
    }
    out += '>';
    out += node.text_;
    return true;
  };
  const auto close = [&](const TXMLObject& node) {
    if (node.name_.empty()) return;
    out += "</";
    out += node.name_;
    out += '>';
    if (line_breaks) out += "\r\n";
  };

  struct Frame {
    const TXMLObject* node;
    std::size_t next_child;
  };
  std::vector<Frame> stack;
  if (open(*this)) stack.push_back({this, 0});
  while (!stack.empty()) {
    const TXMLObject& node = *stack.back().node;
    const std::size_t index = stack.back().next_child++;
    if (index < node.children_.size()) {
      const TXMLObject& child = *node.children_[index];
      if (open(child)) stack.push_back({&child, 0});
    } else {
      close(node);
      stack.pop_back();
    }
  }
  return out;
}

// One left-to-right scan. The open elements are kept on an explicit stack,
// bounded by kMaxDepth, so deep input neither recurses nor grows without end.
void TXMLObject::Parse(std::string_view document) {
  std::vector<TXMLObject*> open;  // open elements below this node, innermost last
  TXMLObject* current = this;
  std::size_t i = 0;
  while (i < document.size()) {
    const std::size_t lt = std::min(document.find('<', i), document.size());
    current->text_.append(document.substr(i, lt - i));
    if (lt == document.size()) break;
    const std::size_t gt = document.find('>', lt + 1);
    if (gt == std::string_view::npos) break;  // a tag without its end ends the document
    const std::string_view tag = document.substr(lt + 1, gt - lt - 1);
    i = gt + 1;

    if (!tag.empty() && tag.front() == '/') {
      // Closes the open element, whatever name the tag gives.
      current->text_ = Trim(current->text_);
      if (open.empty()) break;
      open.pop_back();
      current = open.empty() ? this : open.back();
      continue;
    }

    std::size_t name_length = 0;
    while (name_length < tag.size() && xml_tag::IsNameChar(tag[name_length])) ++name_length;
    if (name_length == 0) continue;  // declarations, comments and the like pass unread
    if (open.size() >= kMaxDepth) break;

    const bool self_closing = tag.back() == '/';
    TXMLObject& child = current->AddChild(tag.substr(0, name_length));
    const std::size_t rest_end = self_closing ? tag.size() - 1 : tag.size();
    if (rest_end > name_length)
      ReadAttributes(tag.substr(name_length, rest_end - name_length), child);
    if (!self_closing) {
      open.push_back(&child);
      current = &child;
    }
  }
  // The content of every element still open ends with the document.
  for (TXMLObject* node : open) node->text_ = Trim(node->text_);
  text_ = Trim(text_);
}

bool TXMLObject::LoadFromFile(std::string_view path) {
  const FileContent file = ReadFileBytes(path);
  if (file.outcome != ReadOutcome::Read || file.data.empty()) return false;
  Parse(file.data);
  return true;
}

Status TXMLObject::SaveToFile(std::string_view path, bool line_breaks) const {
  return WriteFileAtomic(path, AsText(line_breaks));
}

}  // namespace corvanta
