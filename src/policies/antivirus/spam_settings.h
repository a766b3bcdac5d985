#pragma once
// "spam.dat" (SpamDir): the anti-spam engine's settings, 8-bit text of
// "Key=value" lines.
//
// Writing gives all 69 known keys in their fixed order, one a line, ended by
// CR LF, then every other line the file held (unknown keys and comments),
// in their order: the server may know keys this console does not. Reading
// accepts the keys in any order and letter case: in a line holding "=", the
// name before the first "=" and the value after it are each trimmed and
// their runs of blanks reduced to one blank. A key the file lacks keeps its
// current value (the defaults at first). Values are kept as text, so a key
// without a control is written back as it was read.
//
// Kinds: booleans are true only for exactly "1" and written 1 or 0;
// numbers are decimal; lists (IndexUsers=, WordStopList=) are ";"-separated
// words, lower-cased with all blanks removed when read and written without
// ";" at either end; SkipIndexingForCharsets= loses its blanks when read;
// SpamUpdateTime= is "h:mm".

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

inline constexpr std::string_view kSpamSettingsFile = "spam.dat";

enum class SpamValueKind { Bool, Integer, Text, List, Charsets, Time };

struct SpamKey {
  std::string_view key;  // with its "="
  SpamValueKind kind;
  std::string_view default_value;
};
inline constexpr std::size_t kSpamKeyCount = 69;
const std::array<SpamKey, kSpamKeyCount>& SpamKeys();

class SpamSettings {
 public:
  SpamSettings();  // the defaults

  void Read(std::string_view text);
  std::string Write() const;

  // `key` is one of SpamKeys(), with its "="; an unknown key reads empty
  // and is not set.
  const std::string& Value(std::string_view key) const;
  void SetValue(std::string_view key, std::string_view value);
  bool Bool(std::string_view key) const;
  void SetBool(std::string_view key, bool value);
  long long Integer(std::string_view key) const;
  void SetInteger(std::string_view key, long long value);
  // The hours and minutes of a "h:mm" value.
  std::pair<int, int> Time(std::string_view key) const;
  void SetTime(std::string_view key, int hours, int minutes);
  // The words of a list value, in order, without empty ones.
  std::vector<std::string> Words(std::string_view key) const;
  void SetWords(std::string_view key, const std::vector<std::string>& words);

  // The lines that are none of the known keys, as read (without their line
  // ends).
  const std::vector<std::string>& OtherLines() const { return other_lines_; }

 private:
  int IndexOf(std::string_view key) const;

  std::array<std::string, kSpamKeyCount> values_;
  std::vector<std::string> other_lines_;
};

}  // namespace corvanta
