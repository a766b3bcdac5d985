/*
 * Scans a header value for "=?" and tries to read an encoded word there. ReadWord splits out the
 * charset, the encoding letter and the payload, decodes the payload as Base64 or Q, and converts
 * UTF-8 text. Text that is not a well-formed word is copied byte by byte. Runs of blanks are
 * tracked so they can be cut when one encoded word follows another.
 */
#include "services/encoded_words.h"

#include <optional>

#include "platform/base64.h"
#include "platform/codepage.h"

namespace corvanta {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "_" becomes a space and "=" needs two hex digits after it. For example "a=3D_b" gives 'a', then
// 3*16+13 = 61 ('='), a space and 'b', so "a= b". A truncated or non-hex escape makes the whole
// word malformed.
std::optional<std::string> DecodeQ(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsCharset(std::string_view charset, std::string_view name) {
  // Only `charset` is upper-cased, so `name` must be given in capitals.
  if (charset.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = charset[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

struct Word {
  std::size_t end;  // one past "?="
  std::string text;
};

// The encoded word starting at `start` ("=?"), decoded; nothing when malformed.
std::optional<Word> ReadWord(std::string_view value, std::size_t start) {
  const std::size_t q1 = value.find('?', start + 2);
  // q1 ends the charset; exactly one encoding letter and another "?" must follow it.
  if (q1 == std::string_view::npos || q1 + 2 >= value.size() || value[q1 + 2] != '?')
    return std::nullopt;
  const std::size_t end = value.find("?=", q1 + 3);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view charset = value.substr(start + 2, q1 - start - 2);
  const auto star = charset.find('*');  // RFC 2231 language suffix
  if (star != std::string_view::npos) charset = charset.substr(0, star);
  const std::string_view payload = value.substr(q1 + 3, end - q1 - 3);
  // An empty charset or a blank inside the payload makes the word malformed.
  if (charset.empty() || payload.find(' ') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> bytes;
  const char encoding = value[q1 + 1];
  if (encoding == 'B' || encoding == 'b')
    bytes = Base64Decode(payload);
  else if (encoding == 'Q' || encoding == 'q')
    bytes = DecodeQ(payload);
  // An encoding letter other than B or Q leaves `bytes` empty, so the word counts as malformed.
  if (!bytes) return std::nullopt;
  if (IsCharset(charset, "UTF-8")) *bytes = Utf8ToAnsi(*bytes);
  return Word{end + 2, std::move(*bytes)};
}

}  // namespace

std::string DecodeEncodedWords(std::string_view value) {
  std::string out;
  std::size_t i = 0;
  bool after_word = false;
  std::size_t blank_start = std::string::npos;
  while (i < value.size()) {
    if (value[i] == '=' && i + 1 < value.size() && value[i + 1] == '?') {
      if (auto word = ReadWord(value, i)) {
        // Blanks between two encoded words are not part of the text.
        if (after_word && blank_start != std::string::npos) out.resize(blank_start);
        out += word->text;
        i = word->end;
        after_word = true;
        blank_start = std::string::npos;
        continue;
      }
    }
    const char c = value[i];
    // blank_start holds the output length at the first blank of a run, so the run can be cut.
    // Example: "=?UTF-8?Q?a?= =?UTF-8?Q?b?=" appends "a" and records the blank at 1; the second
    // word cuts back to 1 before adding "b", giving "ab".
    if (c == ' ' || c == '\t') {
      if (blank_start == std::string::npos) blank_start = out.size();
    } else {
      // Any other byte, including the "=" of a malformed word, ends the word run, so blanks after
      // plain text are kept.
      after_word = false;
      blank_start = std::string::npos;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace corvanta
