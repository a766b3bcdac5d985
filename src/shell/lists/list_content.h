#pragma once
// ListContent: the entries one list view shows, as the member's format
// keeps them (shell/lists/list_members.h), and the bytes to save after a
// change.
//
// The relay list (TrustedLines) shows the items of the settings field
// TrustedIPs first, then the entries of "relay.dat". A new entry goes to
// TrustedIPs while the list holds fewer than 10 entries and the field has
// room for it (255 characters, each item followed by ";"), otherwise to
// the file. A move across the border exchanges the last field item and the
// first file entry, each taking the other's side, so the order shown is
// the order stored. The field is rewritten only after one of its items
// changed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/lists/list_members.h"
#include "shell/lists/tarpit_list.h"
#include "shell/lists/text_list.h"

namespace corvanta {

class ListContent {
 public:
  explicit ListContent(const ListMember& member);

  // `file`: the file's bytes (empty for an absent file); `field`: the text
  // of TrustedIPs for the relay list, ignored by the others.
  void Load(std::string file, std::string_view field = {});

  const ListMember& Member() const { return member_; }
  std::size_t Count() const;
  std::string Cell(std::size_t row, int column) const;
  std::string First(std::size_t row) const;
  std::string Second(std::size_t row) const;

  // Changes; each returns the message that refused it, or empty. The
  // values have passed CheckListEntry. Rows are in range.
  std::string Add(std::string first, std::string second);
  std::string Set(std::size_t row, std::string first, std::string second);
  void Remove(std::size_t row);
  // `row` moves one place up or down; false when it has no neighbour there
  // or the relay field has no room for it.
  std::string Move(std::size_t row, bool up);

  // The file's new bytes; empty means the file is to be deleted.
  std::string FileBytes() const;
  bool FieldChanged() const { return field_changed_; }
  // TrustedIPs: every field item followed by ";".
  std::string FieldText() const;

 private:
  bool Trusted() const { return member_.format == ListFormat::TrustedLines; }
  bool FieldFits(std::size_t replaced, std::size_t added) const;

  const ListMember& member_;
  TextList text_;
  TarpitList tarpit_;
  std::vector<std::string> field_;  // TrustedIPs items (relay list only)
  bool field_changed_ = false;
};

}  // namespace corvanta
