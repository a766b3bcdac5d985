/*
 * Parses DIGEST-MD5 directive lists and checks a client's response against a password.
 * ParseDigestDirectives turns text such as `username="jdoe", nc=00000001` into a map keyed by
 * lower-case names, and refuses malformed or repeated directives. DigestMd5ResponseMatches takes
 * the nonce from the challenge, requires the response to echo it, and compares the response's
 * "response" directive with DigestMd5ExpectedResponse, which recomputes the digest from the
 * response's own directives and the password.
 */
#include "store/resolution/digest_md5.h"

#include "platform/ansi_text.h"
#include "store/resolution/login_digests.h"

namespace corvanta {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const std::string* Find(const DigestDirectives& d, const char* name) {
  const auto it = d.find(name);
  return it == d.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<DigestDirectives> ParseDigestDirectives(std::string_view text) {
  DigestDirectives out;
  std::size_t i = 0;
  // skip moves the shared cursor i forward while pred holds; every later step reads from where it
  // stopped.
  const auto skip = [&](auto pred) {
    while (i < text.size() && pred(text[i])) ++i;
  };
  for (;;) {
    // Blanks and runs of commas between items are skipped, so "a=1,,b=2" is accepted; reaching the
    // end here succeeds, and an empty text gives an empty map.
    skip([](char c) { return IsBlank(c) || c == ','; });
    if (i >= text.size()) return out;
    const std::size_t name_start = i;
    skip([](char c) { return c != '=' && c != ','; });
    // Each name needs "="; in "a, b=1" the name scan stops at the comma and the text is refused.
    if (i >= text.size() || text[i] != '=') return std::nullopt;
    const std::string name = LowerAnsi(Trim(text.substr(name_start, i - name_start)));
    if (name.empty()) return std::nullopt;
    ++i;  // '='
    skip(IsBlank);
    std::string value;
    if (i < text.size() && text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return std::nullopt;  // unterminated
        char c = text[i++];
        if (c == '"') break;
        // A backslash takes the next character literally: `a\"b` stores `a"b`. A trailing
        // backslash is refused.
        if (c == '\\') {
          if (i >= text.size()) return std::nullopt;
          c = text[i++];
        }
        value += c;
      }
      skip(IsBlank);
      // Only blanks may follow a closing quote before the next comma; `realm="x"y` is refused.
      if (i < text.size() && text[i] != ',') return std::nullopt;
    } else {
      const std::size_t value_start = i;
      skip([](char c) { return c != ','; });
      // An unquoted value runs to the next comma, so it cannot hold one, and it is trimmed.
      value = Trim(text.substr(value_start, i - value_start));
    }
    // A repeated name, even one differing only in letter case, refuses the whole text.
    if (!out.emplace(name, std::move(value)).second) return std::nullopt;
  }
}

std::optional<std::string> DigestMd5ExpectedResponse(std::string_view password,
                                                     const DigestDirectives& response) {
  const std::string* username = Find(response, "username");
  const std::string* nonce = Find(response, "nonce");
  const std::string* cnonce = Find(response, "cnonce");
  const std::string* nc = Find(response, "nc");
  const std::string* uri = Find(response, "digest-uri");
  // These five are required; a missing realm counts as empty, and a missing qop as "auth".
  if (!username || !nonce || !cnonce || !nc || !uri) return std::nullopt;
  const std::string* realm_value = Find(response, "realm");
  const std::string realm = realm_value ? *realm_value : std::string();
  const std::string* qop_value = Find(response, "qop");
  const std::string qop = qop_value ? LowerAnsi(*qop_value) : std::string("auth");
  if (qop != "auth" && qop != "auth-int" && qop != "auth-conf") return std::nullopt;

  // A1 = H(username:realm:password) ":" nonce ":" cnonce [":" authzid]
  std::string a1 = Md5Digest(*username + ":" + realm + ":" + std::string(password));
  a1 += ":" + *nonce + ":" + *cnonce;
  if (const std::string* authzid = Find(response, "authzid")) a1 += ":" + *authzid;
  // A2 = "AUTHENTICATE:" digest-uri, with a zero body hash for integrity
  // and confidentiality protection.
  std::string a2 = "AUTHENTICATE:" + *uri;
  // For auth-int and auth-conf, A2 gets a zero body hash of 32 hex digits.
  if (qop != "auth") a2 += ":00000000000000000000000000000000";
  // The inner hash of A1 stays raw bytes; only the hashes of A1 and A2 and the final digest are
  // written as lower-case hex.
  const std::string kd = LowerHex(Md5Digest(a1)) + ":" + *nonce + ":" + *nc + ":" + *cnonce + ":" +
                         qop + ":" + LowerHex(Md5Digest(a2));
  return LowerHex(Md5Digest(kd));
}

bool DigestMd5ResponseMatches(std::string_view password, std::string_view challenge,
                              std::string_view response) {
  // A whole challenge carries a nonce directive; anything else is the bare
  // nonce (which may itself hold "=" padding).
  std::string nonce = Trim(challenge);
  // A bare nonce such as "abc=" parses as directive "abc" with an empty value; without a nonce
  // directive, the whole trimmed challenge stays the nonce.
  const std::optional<DigestDirectives> issued = ParseDigestDirectives(challenge);
  if (issued) {
    if (const std::string* issued_nonce = Find(*issued, "nonce")) nonce = *issued_nonce;
  }
  if (nonce.empty()) return false;
  const std::optional<DigestDirectives> answer = ParseDigestDirectives(response);
  if (!answer) return false;
  const std::string* answer_nonce = Find(*answer, "nonce");
  const std::string* given = Find(*answer, "response");
  // The echoed nonce must equal the issued one exactly, letter case included.
  if (!answer_nonce || *answer_nonce != nonce || !given) return false;
  const std::optional<std::string> expected = DigestMd5ExpectedResponse(password, *answer);
  // The given response is lowered first, so upper-case hex digits match too.
  return expected && ConstantTimeEquals(*expected, LowerAnsi(*given));
}

}  // namespace corvanta
