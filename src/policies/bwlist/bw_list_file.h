#pragma once
// The files of the black and white lists at their three levels, read and
// written whole through FilterFileAccess (locally the files, written
// atomically; remotely downloads and uploads).
//
//   global:  ConfigDir + "filter.dat"
//   domain:  ConfigDir + domain + "\" + "filter.dat"
//   account: the account's folder + "filter.dat"
//
// A path holding a doubled backslash after its first character (a folder
// built from an empty domain or mailbox name) is no list: it reads as an
// empty list and is never written.

#include <optional>
#include <string>
#include <string_view>

#include "policies/bwlist/bw_list_text.h"
#include "policies/content_filters.h"

namespace corvanta::bwlist {

inline constexpr std::string_view kListFileName = "filter.dat";

std::string GlobalListPath(std::string_view config_dir);
std::string DomainListPath(std::string_view config_dir, std::string_view domain);
// `folder` with its trailing backslash.
std::string AccountListPath(std::string_view folder);
// The path, or "" when it is no list (see above).
std::string UsableListPath(std::string_view path);

// The list at `path`: an absent file (locally missing, remotely refused) is
// an empty list; nothing when the file exists but could not be read or the
// exchange failed, so an empty list is never saved over it.
std::optional<BWListText> LoadList(FilterFileAccess& files, std::string_view path);
// Writes the whole text; an empty text deletes the file. False when the
// file was not written (or an emptied file is still there). An unusable
// path writes nothing and succeeds.
bool SaveList(FilterFileAccess& files, std::string_view path, const BWListText& list);

}  // namespace corvanta::bwlist
