// Password tests of every login method, with the published vectors of the
// RFCs that define them.
#include <gtest/gtest.h>

#include <string>

#include "store/resolution/digest_md5.h"
#include "store/resolution/login_digests.h"
#include "store/resolution/login_methods.h"
#include "store/resolution/ntlm_response.h"
#include "store/resolution/one_time_password.h"

namespace corvanta {
namespace {

// Lower-case hexadecimal of raw bytes, so digests compare as plain strings against the lower-case
// vectors below.
std::string Hex(std::string_view bytes) {
  return LowerHex(bytes);
}

// Turns a hex literal into raw bytes. A malformed literal records a test failure but does not stop
// the test. Because ParseHex leaves its output unchanged on failure, an empty Bytes is returned
// then.
Bytes Unhex(std::string_view hex) {
  Bytes out;
  EXPECT_TRUE(ParseHex(hex, out)) << hex;
  return out;
}

// Each digest and cipher primitive is pinned to a published vector, and the DES case encrypts one
// block under a fixed key.
TEST(LoginDigests, KnownVectors) {
  EXPECT_EQ(Hex(Md5Digest("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex(Md5Digest("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(Sha1Digest("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Md4Digest("")), "31d6cfe0d16ae931b73c59d7e0c089c0");  // RFC 1320
  EXPECT_EQ(Hex(Md4Digest("abc")), "a448017aaf21d8525fc10ae87aa6729d");
  EXPECT_EQ(Hex(HmacMd5Digest(std::string(16, '\x0b'), "Hi There")),  // RFC 2104
            "9294727a3638bb1c13f48ef8158bfc9d");
  EXPECT_EQ(Hex(DesEncryptBlock(Unhex("133457799bbcdff1"), Unhex("0123456789abcdef"))),
            "85e813540f0ab405");
  // A key shorter than eight bytes yields an empty result instead of a cipher block.
  EXPECT_TRUE(DesEncryptBlock("short", "12345678").empty());
}

TEST(LoginDigests, HexAndComparison) {
  // ParseHex refuses an odd-length string and a non-hex digit, and on refusal it leaves out as it
  // was, so "kept" survives both calls. Upper- and lower-case digits are both read.
  Bytes out = "kept";
  EXPECT_FALSE(ParseHex("abc", out));
  EXPECT_FALSE(ParseHex("zz", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(ParseHex("00FFa0", out));
  EXPECT_EQ(out, std::string("\x00\xFF\xA0", 3));
  // ConstantTimeEquals returns false for a length difference as well as for a content difference.
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
}

// The MS-NLMP sample: password "Password", server challenge 0123456789abcdef.
TEST(NtlmResponse, PublishedSample) {
  // The NT hash of the sample password is checked first, because the V1 response below is derived
  // from it.
  EXPECT_EQ(Hex(NtPasswordHash("Password")), "a46ecfd7d3e5be03630ec990b6f5164d");
  const std::string response = "67c43011f30298a2ad35ece64f16331c44bdbed927841f94";
  EXPECT_EQ(Hex(NtlmV1Response(NtPasswordHash("Password"), Unhex("0123456789abcdef"))), response);

  // The challenge and response are accepted either as hex text in any case or as raw bytes, as the
  // three passing calls show.
  EXPECT_TRUE(NtlmResponseMatches("Password", "0123456789abcdef", response));
  EXPECT_TRUE(NtlmResponseMatches("Password", Unhex("0123456789abcdef"), Unhex(response)));
  EXPECT_TRUE(NtlmResponseMatches("Password", "0123456789ABCDEF",
                                  "67C43011F30298A2AD35ECE64F16331C"
                                  "44BDBED927841F94"));
  // The password is case sensitive. A changed challenge, a shortened challenge or a truncated
  // response each fails the match.
  EXPECT_FALSE(NtlmResponseMatches("password", "0123456789abcdef", response));
  EXPECT_FALSE(NtlmResponseMatches("Password", "0123456789abcdee", response));
  EXPECT_FALSE(NtlmResponseMatches("Password", "0123456789abcd", response));
  EXPECT_FALSE(NtlmResponseMatches("Password", "0123456789abcdef", response.substr(2)));
}

// RFC 2831 section 4, the IMAP example.
constexpr const char* kDigestChallenge =
    "realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\",qop=\"auth\",algorithm=md5-sess,"
    "charset=utf-8";
constexpr const char* kDigestResponse =
    "charset=utf-8,username=\"chris\",realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\","
    "nc=00000001,cnonce=\"OA6MHXh6VqTrRk\",digest-uri=\"imap/elwood.innosoft.com\","
    "response=d3d542bf54e9196601d1d82b45af251d,qop=auth";

TEST(DigestMd5, RfcExample) {
  // The client's response directives are parsed on their own, and reading username back shows that
  // the quotes were stripped.
  const std::optional<DigestDirectives> directives = ParseDigestDirectives(kDigestResponse);
  ASSERT_TRUE(directives.has_value());
  EXPECT_EQ(directives->at("username"), "chris");
  // The expected digest is computed from the password and the response's own directives, with no
  // challenge involved.
  EXPECT_EQ(DigestMd5ExpectedResponse("secret", *directives), "d3d542bf54e9196601d1d82b45af251d");

  // The full check also takes the server challenge, given either as directives or as the bare
  // nonce. Its nonce has to equal the one in the response, and an empty challenge always fails.
  EXPECT_TRUE(DigestMd5ResponseMatches("secret", kDigestChallenge, kDigestResponse));
  EXPECT_TRUE(DigestMd5ResponseMatches("secret", "OA6MG9tEQGm2hh", kDigestResponse));  // bare nonce
  EXPECT_FALSE(DigestMd5ResponseMatches("Secret", kDigestChallenge, kDigestResponse));
  EXPECT_FALSE(DigestMd5ResponseMatches("secret", "nonce=\"other\"", kDigestResponse));  // replay
  EXPECT_FALSE(DigestMd5ResponseMatches("secret", "", kDigestResponse));
  // Changing digest-uri after the response was computed changes the expected digest, so the old
  // response value no longer matches.
  std::string tampered = kDigestResponse;
  tampered.replace(tampered.find("imap/"), 5, "smtp/");
  EXPECT_FALSE(DigestMd5ResponseMatches("secret", kDigestChallenge, tampered));
}

TEST(DigestMd5, DirectiveSyntax) {
  // Spaces around names, values and commas are skipped, and names are folded to lower case ("B" is
  // read back as "b"). A backslash escapes the next character inside quotes, and an empty quoted
  // value is kept.
  const auto parsed = ParseDigestDirectives(" a = \"x\\\"y, z\" ,B=token , c=\"\"");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->at("a"), "x\"y, z");
  EXPECT_EQ(parsed->at("b"), "token");
  EXPECT_EQ(parsed->at("c"), "");
  // Each of these is refused: an unclosed quote, a repeated name, an empty name, a name without
  // '=', and text after a closing quote.
  const char* bad[] = {"a=\"open", "a=1,a=2", "=x", "novalue", "a=\"x\"y"};
  for (const char* text : bad) EXPECT_FALSE(ParseDigestDirectives(text).has_value()) << text;
  // A response without a required directive has no expected value.
  EXPECT_FALSE(DigestMd5ExpectedResponse("secret", {{"username", "chris"}}).has_value());
}

// One RFC 2289 vector: the pass phrase, the seed and the iteration count, with the expected
// one-time password both as hex and as six dictionary words.
struct OtpVector {
  const char* secret;
  const char* seed;
  std::uint32_t count;
  const char* hex;
  const char* words;
};

// RFC 2289 appendix C, MD5.
const OtpVector kOtpVectors[] = {
    {"This is a test.", "TeSt", 0, "9EA2412BDE1ED602", "INCH SEA ANNE LONG AHEM TOUR"},
    {"This is a test.", "TeSt", 1, "7965E05436F5029F", "EASE OIL FUM CURE AWRY AVIS"},
    {"This is a test.", "TeSt", 99, "50FE1962C4965880", "BAIL TUFT BITS GANG CHEF THY"},
    {"AbCdEfGhIjK", "alpha1", 0, "87066DD9644BF206", "FULL PEW DOWN ONCE MORT ARC"},
    {"AbCdEfGhIjK", "alpha1", 1, "7CD34C1040ADD14B", "FACT HOOF AT FIST SITE KENT"},
    {"AbCdEfGhIjK", "alpha1", 99, "5AA37A81F212146C", "BODE HOP JAKE STOW JUT RAP"},
    {"OTP's are good", "correct", 0, "F205753943DE4CF9", "ULAN NEW ARMY FUSE SUIT EYED"},
    {"OTP's are good", "correct", 1, "DDCDAC956F234937", "SKIM CULT LOB SLAM POE HOWL"},
    {"OTP's are good", "correct", 99, "B203E28FA525BE47", "LONG IVY JULY AJAR BOND LEE"},
};

TEST(OneTimePassword, Rfc2289Vectors) {
  for (const OtpVector& v : kOtpVectors) {
    // The computed 64-bit value has to equal both published encodings, and each encoding has to
    // convert back to the same value.
    const std::uint64_t otp = ComputeOtp(v.secret, v.seed, v.count);
    EXPECT_EQ(OtpFromHex(v.hex), otp) << v.hex;
    EXPECT_EQ(OtpToWords(otp), v.words) << v.hex;
    EXPECT_EQ(OtpFromWords(v.words), otp) << v.words;

    // The challenge is built in the short "seed count" form, and both the hex and the word
    // responses must pass against it.
    const std::string challenge = std::string(v.seed) + " " + std::to_string(v.count);
    EXPECT_TRUE(OtpResponseMatches(v.secret, challenge, v.hex)) << challenge;
    EXPECT_TRUE(OtpResponseMatches(v.secret, challenge, v.words)) << challenge;
    EXPECT_FALSE(OtpResponseMatches("wrong secret", challenge, v.words)) << challenge;
  }
}

TEST(OneTimePassword, ResponseAndChallengeForms) {
  const char* secret = "This is a test.";
  // The seed is compared without regard to case. Hex may be grouped with spaces and written in any
  // case, and "hex:" or "word:" prefixes and doubled spaces are accepted. An "otp-md5" challenge
  // puts the count before the seed and may carry trailing text.
  EXPECT_TRUE(OtpResponseMatches(secret, "test 0", "9e87 6134 d904 99dd"));
  EXPECT_TRUE(OtpResponseMatches(secret, "TeSt 0", "hex:9EA2412BDE1ED602"));
  EXPECT_TRUE(OtpResponseMatches(secret, "TeSt 0", "word: inch sea anne  long ahem tour"));
  EXPECT_TRUE(OtpResponseMatches(secret, "otp-md5 0 TeSt ext", "9EA2412BDE1ED602"));
  EXPECT_FALSE(OtpResponseMatches(secret, "TeSt 1", "9EA2412BDE1ED602"));
  // A changed word breaks the checksum even when it is a dictionary word.
  EXPECT_FALSE(OtpFromWords("INCH SEA ANNE LONG AHEM TOWN").has_value());
  // Five words are too few, and a word outside the dictionary is refused.
  EXPECT_FALSE(OtpFromWords("INCH SEA ANNE LONG AHEM").has_value());
  EXPECT_FALSE(OtpFromWords("INCH SEA ANNE LONG AHEM XYZZY").has_value());

  // Every form below is refused: empty, a seed without a count, a non-numeric or negative count,
  // an otp-sha1 algorithm, a seed containing a dash, a count of 65536, and a seventeen-character
  // seed.
  const char* bad_challenges[] = {"",
                                  "TeSt",
                                  "TeSt x",
                                  "TeSt -1",
                                  "otp-sha1 0 TeSt",
                                  "seed-with-dash 5",
                                  "TeSt 65536",
                                  "0123456789abcdefg 1"};
  for (const char* challenge : bad_challenges)
    EXPECT_FALSE(ParseOtpChallenge(challenge).has_value()) << challenge;
}

// OsLogon for tests. It counts calls, keeps "domain|user" of the last one, and accepts only a
// non-empty password equal to accepted.
class FakeOsLogon : public OsLogon {
 public:
  bool Logon(std::string_view domain, std::string_view user, std::string_view password) override {
    ++calls;
    last = std::string(domain) + "|" + std::string(user);
    return !password.empty() && password == accepted;
  }
  std::string accepted = "os-secret";
  std::string last;
  int calls = 0;
};

// DirectoryBind for tests. It counts calls, keeps "host:port|name" of the last bind, and accepts
// only a non-empty password equal to accepted.
class FakeDirectory : public DirectoryBind {
 public:
  bool Bind(std::string_view host, int port, std::string_view name,
            std::string_view password) override {
    ++calls;
    last = std::string(host) + ":" + std::to_string(port) + "|" + std::string(name);
    return !password.empty() && password == accepted;
  }
  std::string accepted = "dir-secret";
  std::string last;
  int calls = 0;
};

// Builds an account with the given auth mode and stored password, a fixed mailbox, two
// ';'-separated aliases and a domain. The directory tests rely on the first alias.
LoginAccount Account(std::int32_t auth_mode, std::string password = "tanstaaf") {
  LoginAccount account;
  account.auth_mode = auth_mode;
  account.password = std::move(password);
  account.mailbox = "jdoe";
  account.alias = "john.doe;jd";
  account.domain = "example.com";
  return account;
}

TEST(PasswordTest, StoredPasswordByMethod) {
  const LoginAccount account = Account(kAuthPassword);
  const LoginBackends none;
  struct Case {
    LoginMethod method;
    const char* challenge;
    const char* response;
    bool expected;
  };
  // Plain compares the whole response exactly, so a case change or a trailing space fails. APOP
  // wants lower-case hex. The SHA-1 method fails once the challenge changes, and an unknown method
  // value is refused.
  const Case cases[] = {
      {LoginMethod::Plain, "", "tanstaaf", true},
      {LoginMethod::Plain, "", "Tanstaaf", false},
      {LoginMethod::Plain, "", "tanstaaf ", false},
      // RFC 1939: APOP.
      {LoginMethod::Apop, "<1896.697170952@dbc.mtview.ca.us>", "c4c9334bac560ecc979e58001b3e22fb",
       true},
      {LoginMethod::Apop, "<1896.697170952@dbc.mtview.ca.us>", "C4C9334BAC560ECC979E58001B3E22FB",
       false},  // lower-case hexadecimal only
      {LoginMethod::Sha1, "<1896.697170952@dbc.mtview.ca.us>",
       "f27a22ec281d6b972a033a820f787391efea6177", true},
      {LoginMethod::Sha1, "<other@dbc.mtview.ca.us>", "f27a22ec281d6b972a033a820f787391efea6177",
       false},
      {static_cast<LoginMethod>(7), "", "tanstaaf", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PasswordTestPasses(account, c.method, c.response, c.challenge, none), c.expected)
        << static_cast<int>(c.method) << " " << c.response;

  // RFC 2195: CRAM-MD5.
  EXPECT_TRUE(PasswordTestPasses(Account(kAuthPassword, "tanstaaftanstaaf"), LoginMethod::CramMd5,
                                 "b913a602c7eda7a495b4e6e7334d3890",
                                 "<1896.697170952@postoffice.reston.mci.net>", none));
  // The stored password feeds each challenge method. NTLM and Digest-MD5 reuse the published
  // samples above, and the OTP case answers count 99 with its word form.
  EXPECT_TRUE(PasswordTestPasses(Account(kAuthPassword, "Password"), LoginMethod::Ntlm,
                                 "67c43011f30298a2ad35ece64f16331c44bdbed927841f94",
                                 "0123456789abcdef", none));
  EXPECT_TRUE(PasswordTestPasses(Account(kAuthPassword, "secret"), LoginMethod::DigestMd5,
                                 kDigestResponse, kDigestChallenge, none));
  EXPECT_TRUE(PasswordTestPasses(Account(kAuthPassword, "This is a test."),
                                 LoginMethod::OneTimePassword, "BAIL TUFT BITS GANG CHEF THY",
                                 "TeSt 99", none));
}

// An empty stored password would make every challenge-response answerable
// by anyone who sees the challenge.
TEST(PasswordTest, EmptyStoredPasswordNeverPasses) {
  const LoginAccount account = Account(kAuthPassword, "");
  const LoginBackends none;
  // Every method is refused here, even when the response is exactly the one an empty password
  // would produce.
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::Plain, "", "", none));
  EXPECT_FALSE(
      PasswordTestPasses(account, LoginMethod::Apop, LowerHex(Md5Digest("<c@x>")), "<c@x>", none));
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::CramMd5,
                                  LowerHex(HmacMd5Digest("", "<c@x>")), "<c@x>", none));
}

TEST(PasswordTest, AnyPasswordAndUnknownModes) {
  const LoginBackends none;
  // kAuthAnyPassword accepts any response under any method, while modes 4 and -1 refuse even the
  // right password.
  EXPECT_TRUE(PasswordTestPasses(Account(kAuthAnyPassword), LoginMethod::Apop, "x", "y", none));
  EXPECT_FALSE(PasswordTestPasses(Account(4), LoginMethod::Plain, "tanstaaf", "", none));
  EXPECT_FALSE(PasswordTestPasses(Account(-1), LoginMethod::Plain, "tanstaaf", "", none));
}

TEST(PasswordTest, OsLogonTargets) {
  FakeOsLogon os;
  const LoginBackends backends{&os, nullptr};
  // In OS logon mode the stored password is ignored. auth_mode_value splits at ';' into domain and
  // user, an empty or missing user falls back to the Mailbox, and no value gives an empty domain.
  LoginAccount account = Account(kAuthOsLogon, "stored-but-unused");

  EXPECT_TRUE(PasswordTestPasses(account, LoginMethod::Plain, "os-secret", "", backends));
  EXPECT_EQ(os.last, "|jdoe");  // no domain, the Mailbox as user
  account.auth_mode_value = "CORP;j.doe";
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::Plain, "wrong", "", backends));
  EXPECT_EQ(os.last, "CORP|j.doe");
  account.auth_mode_value = "CORP;";
  EXPECT_TRUE(PasswordTestPasses(account, LoginMethod::Plain, "os-secret", "", backends));
  EXPECT_EQ(os.last, "CORP|jdoe");

  // The server cannot check a response computed from a password it does
  // not hold, nor log on without a back end.
  const int calls = os.calls;
  // A challenge method fails before the back end is called, even with a response computed from the
  // stored password, as the unchanged call count shows.
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::Apop,
                                  LowerHex(Md5Digest("<c@x>stored-but-unused")), "<c@x>",
                                  backends));
  EXPECT_EQ(os.calls, calls);
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::Plain, "os-secret", "", {}));
}

TEST(PasswordTest, DirectoryTargets) {
  struct Case {
    const char* auth_mode_value;
    const char* target;
  };
  // Each auth_mode_value has the form host[:port][;name]. The host defaults to localhost and the
  // port to 389, and the out-of-range port 99999 also gives 389. A bracketed IPv6 host loses its
  // brackets. A plain name gets "@domain" appended, and a distinguished name is passed unchanged.
  // With no name, the first alias is used.
  const Case cases[] = {
      {"", "localhost:389|john.doe@example.com"},  // first alias @ domain
      {"ldap.example.com", "ldap.example.com:389|john.doe@example.com"},
      {"ldap.example.com:636;jd", "ldap.example.com:636|jd@example.com"},
      {"ldap.example.com:99999;jd@corp.test", "ldap.example.com:389|jd@corp.test"},
      {"[::1]:1389;uid=jd,dc=example,dc=com", "::1:1389|uid=jd,dc=example,dc=com"},
      {";jd", "localhost:389|jd@example.com"},
  };
  FakeDirectory directory;
  const LoginBackends backends{nullptr, &directory};
  for (const Case& c : cases) {
    LoginAccount account = Account(kAuthDirectory);
    account.auth_mode_value = c.auth_mode_value;
    EXPECT_TRUE(PasswordTestPasses(account, LoginMethod::Plain, "dir-secret", "", backends));
    EXPECT_EQ(directory.last, c.target) << c.auth_mode_value;
  }
  // A wrong password fails the bind, and a challenge method fails for a directory account.
  EXPECT_FALSE(
      PasswordTestPasses(Account(kAuthDirectory), LoginMethod::Plain, "nope", "", backends));
  EXPECT_FALSE(
      PasswordTestPasses(Account(kAuthDirectory), LoginMethod::CramMd5, "x", "y", backends));
}

}  // namespace
}  // namespace corvanta
