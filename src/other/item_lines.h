#pragma once
// TItemLines: a configuration file of one item per line, CR LF line ends
// ("sharedimap.dat", "remoteservers.dat", "taskschedule.dat").
//
// It keeps the file's lines (of the text trimmed as a whole), blank ones
// included, so a save after one change writes every other line back as it
// was; positions count the non-empty lines, as the pages list them.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

class TItemLines {
 public:
  TItemLines() = default;
  explicit TItemLines(std::string_view text);

  // The non-empty lines, trimmed.
  std::vector<std::string> Items() const;
  // One non-empty line, trimmed; "" outside the list.
  std::string Item(std::size_t index) const;
  std::size_t Count() const { return items_.size(); }
  void Append(std::string line);
  void Replace(std::size_t index, std::string line);
  void Remove(std::size_t index);
  // The file's text: every line followed by CR LF; empty when there is no
  // non-empty line (the file is then deleted).
  std::string Text() const;

 private:
  void Index();

  std::vector<std::string> lines_;
  std::vector<std::size_t> items_;  // positions in lines_ of the non-empty lines
};

}  // namespace corvanta
