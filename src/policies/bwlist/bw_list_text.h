#pragma once
// BWListText: the text of a black and white list with its entries counted
// as the list shows them. Position k is the k-th line that is not blank;
// blank lines are kept where they are and never counted.
//
// Every line keeps its own bytes and its own line end until an operation
// addresses it: the lines an operation writes are trimmed and end in CR LF,
// all other bytes of the file come back unchanged. A last line without a
// line end gets CR LF when the text is loaded.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "policies/bwlist/bw_rule.h"

namespace corvanta::bwlist {

class BWListText {
 public:
  BWListText() = default;
  explicit BWListText(std::string_view bytes) { Load(bytes); }

  void Load(std::string_view bytes);
  std::string Text() const;
  bool Empty() const { return lines_.empty(); }

  std::size_t Count() const { return positions_.size(); }
  // The trimmed line at position k (k < Count()).
  std::string Line(std::size_t k) const;
  const Entry& At(std::size_t k) const { return entries_[k]; }
  // The digit of the last default-action line at or before position k, 0
  // when there is none. k may be Count() (the default after the last line).
  int DefaultAt(std::size_t k) const;
  // The action a rule at position k takes (its own, or the default in force).
  int EffectiveAction(std::size_t k) const;

  void Replace(std::size_t k, std::string_view line);
  void InsertBefore(std::size_t k, std::string_view line);
  void Append(std::string_view line);
  void Remove(std::size_t k);
  // Exchanges the lines at positions k and k + 1.
  void SwapWithNext(std::size_t k);

 private:
  struct Stored {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "\r\n" added at load
  };
  void Reindex();

  std::vector<Stored> lines_;
  std::vector<std::size_t> positions_;  // line index of each position
  std::vector<Entry> entries_;          // parsed, by position
  std::vector<int> defaults_;           // default in force at each position
};

}  // namespace corvanta::bwlist
