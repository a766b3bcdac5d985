#pragma once
// "path.cfg" as the local paths page edits it: the first eleven lines as
// fields, counted as the server layout counts them (physical lines ended
// by CR LF, LF or CR; empty and comment lines keep their place). Lines
// after the eleventh are kept as they are and written back behind the
// fields. A folder field (see kLocalPathIsFolder) is shown with a trailing
// backslash; comments are not removed, a comment line shows as written.
//
// The file holds the share logons (line 5, with passwords): it is written
// with mode 0600 (SecrecyOfServerFile).

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr int kLocalPathFields = 11;
// Lines 1-3 and 6-9 are folders; 4, 5, 10 and 11 are not.
inline constexpr std::array<bool, kLocalPathFields> kLocalPathIsFolder = {
    true, true, true, false, false, true, true, true, true, false, false};

struct TLocalPaths {
  std::array<std::string, kLocalPathFields> Fields;
  std::vector<std::string> Rest;  // the lines after the eleventh, untouched
  bool LineFeedOnly = false;      // the file ended its lines with LF alone
};

// Never fails; a missing file is the empty text.
TLocalPaths ReadLocalPaths(std::string_view text);
// The fields in order, then the kept lines, each ended by CR LF (LF when
// the file used LF alone). Empty when the fields and kept lines are all
// blank: the file is then deleted, not written.
std::string WriteLocalPaths(const TLocalPaths& paths);
// A folder field's shown form: a trailing backslash added to a non-empty text.
std::string LocalPathShown(int field, std::string_view text);

}  // namespace corvanta
