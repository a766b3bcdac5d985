#pragma once
// Two small text files the domain editor's dialogs edit:
//
// "tags.dat" in a domain's configuration folder, the domain's header and
// footer: five lines, each ended by CR LF when written.
//   1  header text file ";" header HTML file
//   2  footer text file ";" footer HTML file
//   3, 4  kept as read
//   5  the condition, a decimal bit set (kTagsLocalToLocal ...)
// Reading removes comments from every line and trims it.
//
// "domain.dat", a domain administrator's rights: a first line
// "RIGHTS=" + letters (kRightsLetters) names the account kinds the
// administrator may manage, "UML" without one; the other lines name the
// domains the administrator manages.

#include <string>
#include <string_view>

namespace corvanta {

inline constexpr int kTagsLocalToLocal = 1;
inline constexpr int kTagsLocalToRemote = 2;
inline constexpr int kTagsRemoteToLocal = 4;
inline constexpr int kTagsRemoteToRemote = 8;

struct HeaderFooterTags {
  std::string header_text, header_html, footer_text, footer_html;
  std::string line3, line4;
  int condition = 0;
};

// A missing or unreadable file reads as "" (all empty).
HeaderFooterTags ParseHeaderFooterTags(std::string_view file);
std::string ComposeHeaderFooterTags(const HeaderFooterTags& tags);

// U user, M mailing list, L list server, R remote account, S static route,
// C catalog, N notification, E executable: the order they are written in.
inline constexpr std::string_view kRightsLetters = "UMLRSCNE";
inline constexpr std::string_view kDefaultRights = "UML";

// The rights letters of a "domain.dat" (upper case, as found after
// "RIGHTS="), kDefaultRights when its first line is no "RIGHTS=" line.
std::string DomainAdminRights(std::string_view file);
// `file` with `letters` as its rights: the "RIGHTS=" first line replaced,
// or a new one put before the old content; the whole text trimmed and
// ended by CR LF. Letters outside kRightsLetters are dropped and the rest
// written in kRightsLetters order.
std::string WithDomainAdminRights(std::string_view file, std::string_view letters);

}  // namespace corvanta
