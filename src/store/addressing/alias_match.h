#pragma once
// Which account answers to a name: the test every account search of the
// store makes against an account's ";"-separated Alias field, with group
// references resolved through "groups.dat".

#include <string>
#include <string_view>

#include "store/addressing/groups.h"

namespace corvanta {

class AliasMatcher {
 public:
  // `name` is the name looked for (one name or a ";"-separated list);
  // groups are read from `config_dir`.
  AliasMatcher(std::string_view name, std::string config_dir);

  // True when the Alias field `aliases` answers to the name.
  bool Matches(std::string_view aliases);

 private:
  std::string name_;
  std::string single_name_;  // one name, trimmed and lower case; empty for a list
  std::string lowered_;      // scratch for the quick test
  GroupContext groups_;
};

}  // namespace corvanta
