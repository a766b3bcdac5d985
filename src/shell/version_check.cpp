/*
 * Decides when the online version check runs and reads the release it announces. IsWebAddress
 * screens both the configured products address (in VersionCheckDue) and the announced download
 * address (in ParseProductInformation). CompareVersions compares the announced version with
 * another version string.
 */
#include "shell/version_check.h"

#include <charconv>
#include <cmath>

#include "shell/text_case.h"
#include "shell/xml/xml_object.h"

namespace corvanta {

bool IsWebAddress(std::string_view address) {
  const std::string text = TrimAscii(address);
  std::size_t host_start = 0;
  if (LowerAscii(text.substr(0, 7)) == "http://") {
    host_start = 7;
  } else if (LowerAscii(text.substr(0, 8)) == "https://") {
    host_start = 8;
  } else {
    return false;
  }
  // TrimAscii changing the length means blanks stood around the address, which rejects it.
  if (text.size() != address.size()) return false;  // no blanks around an address
  const std::size_t host_end = text.find_first_of("/?#", host_start);
  const std::string host = text.substr(host_start, host_end - host_start);
  if (host.empty()) return false;
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

bool VersionCheckDue(bool switched_off, std::string_view products_address, double last_check,
                     double now) {
  if (switched_off || !IsWebAddress(products_address)) return false;
  if (!std::isfinite(last_check) || !std::isfinite(now)) return false;
  // Compares day numbers, not elapsed time: last 10.9 and now 12.1 give 12 - 10 = 2, so a check is
  // due; now 11.99 gives 1, so it is not.
  return std::floor(now) - std::floor(last_check) >= 2;
}

int CompareVersions(std::string_view a, std::string_view b) {
  auto part = [](std::string_view text, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
      start = text.find('.', start);
      // Fewer dots than `index` means the part is missing and counts 0.
      if (start == std::string_view::npos) return 0L;
      ++start;
    }
    const std::size_t end = text.find('.', start);
    const std::string piece = TrimAscii(text.substr(start, end - start));
    long value = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return value;
  };
  for (int i = 0; i < 3; ++i) {
    const long x = part(a, i), y = part(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<ProductRelease> ParseProductInformation(std::string_view document,
                                                      std::string_view product) {
  TXMLObject root;
  root.Parse(document);
  if (root.ChildCount() == 0) return std::nullopt;
  // Only the children of the first top-level element are searched, and the first matching NAME
  // decides even when its entry is rejected.
  for (const auto& element : root.Child(0).children()) {
    if (element->GetAttribute("NAME") != product) continue;
    ProductRelease release{TrimAscii(element->GetAttribute("VERSION")),
                           TrimAscii(element->GetAttribute("DOWNLOAD"))};
    if (release.version.empty() || !IsWebAddress(release.download)) return std::nullopt;
    return release;
  }
  return std::nullopt;
}

}  // namespace corvanta
