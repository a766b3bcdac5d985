// The domain name check and the names the edit gives.

#include <gtest/gtest.h>

#include "accounts/domain_save.h"

namespace corvanta {
namespace {

// Each typed name passes through the edit's conversion before the check, so each row's expected
// problem belongs to the converted name. Bytes 0x7f and above pass. Underscores, '@', backslashes
// and the tab are refused.
TEST(DomainNameCheck, AcceptsLettersDigitsDashDotBracketsAndHighBytes) {
  using P = DomainSaveProblem;
  const struct {
    std::string typed;
    P problem;
  } cases[] = {
      {"example.com", P::None},
      {"Mail-1.Example.COM", P::None},
      {"[10.0.0.1]", P::None},
      {"b\xfc"
       "cher.de",
       P::None},
      {"\x7f", P::None},
      {"", P::NameEmpty},
      {"my domain", P::NameCharacters},
      {"under_score.com", P::NameCharacters},
      {"a@b.com", P::NameCharacters},
      {"a\\b", P::NameCharacters},
      {" lead.com", P::NameCharacters},
      {"tab\t.com", P::NameCharacters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CheckDomainName(DomainNameFromEdit(c.typed)), c.problem);
  }
  // The edit turns every space into an underscore, trailing ones too. That is why "my domain" and
  // " lead.com" fail as NameCharacters, just as "under_score.com" does.
  EXPECT_EQ(DomainNameFromEdit("my domain "), "my_domain_");
}

}  // namespace
}  // namespace corvanta
