#pragma once
// The online version check of the housekeeping timer.
//
// It runs only when a product-information address is configured (the
// branding entry PRODUCTSXML) and that address is an http or https address,
// when the user has not switched it off, and when at least two calendar days
// have passed since the last check. The product-information document names
// the newest version and a download address:
//   <PRODUCTS><PRODUCT NAME="Corvanta MailServer" VERSION="1.2.3"
//             DOWNLOAD="https://downloads.example.com/corvanta.tar.gz"/></PRODUCTS>
// Only an http or https download address is ever opened.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr std::string_view kProductName = "Corvanta MailServer";
inline constexpr std::string_view kConsoleVersion = "0.1.0";
// The licence the About box names.
inline constexpr std::string_view kProductLicence =
    "Proprietary software of Halvermin; all rights reserved.";

// An address with the scheme http or https (any case) and a host.
bool IsWebAddress(std::string_view address);

// Whether a check is due: not switched off, an acceptable address, and the
// calendar day of `now` at least two days after that of `last_check` (day
// dates; 0 means never checked).
bool VersionCheckDue(bool switched_off, std::string_view products_address, double last_check,
                     double now);

// Compares three dot-separated numbers part by part (missing or non-numeric
// parts count as 0): negative, 0 or positive like strcmp.
int CompareVersions(std::string_view a, std::string_view b);

struct ProductRelease {
  std::string version;
  std::string download;
};
// The release the document announces for `product`; nothing when the
// document names no such product, no version, or no web download address.
std::optional<ProductRelease> ParseProductInformation(std::string_view document,
                                                      std::string_view product);

}  // namespace corvanta
