#include "store/addressing/alias_match.h"

#include <utility>

#include "platform/ansi_text.h"

namespace corvanta {

AliasMatcher::AliasMatcher(std::string_view name, std::string config_dir) : name_(name) {
  if (name.find(';') == std::string_view::npos) single_name_ = LowerAnsi(Trim(name));
  groups_.config_dir = std::move(config_dir);
}

bool AliasMatcher::Matches(std::string_view aliases) {
  // A single name can only equal an alias item that holds it; without a
  // group reference in the list, a list that does not even contain the
  // name (letter case aside) cannot answer to it. This spares the full
  // comparison for almost every account of a search.
  if (!single_name_.empty() && aliases.find('[') == std::string_view::npos) {
    lowered_.resize(aliases.size());
    for (std::size_t i = 0; i < aliases.size(); ++i) lowered_[i] = LowerAnsi(aliases[i]);
    if (lowered_.find(single_name_) == std::string::npos) return false;
  }
  return MatchAliasList(name_, aliases, &groups_);
}

}  // namespace corvanta
