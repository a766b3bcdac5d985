/*
 * Keeps one text value for each row of the key table, at that row's index, and IndexOf's
 * case-blind search over the table is the only way from a key name to its slot. Read fills those
 * slots from the lines it recognises and gathers every other non-blank line; Write emits the slots
 * in table order and then the gathered lines. All typed getters and setters go through Value and
 * SetValue, so they share the rule that an unknown key reads as empty and is never stored.
 */
#include "policies/antivirus/spam_settings.h"

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

using K = SpamValueKind;
// The row order is the order Write emits and the index of each slot in values_; each row's default
// fills a new SpamSettings.
constexpr std::array<SpamKey, kSpamKeyCount> kKeys = {{
    {"SpamBayesian=", K::Bool, "1"},
    {"SpamBayesianNoTag=", K::Bool, "0"},
    {"SpamBayesianIgnoreMissing=", K::Bool, "1"},
    {"SpamPercentage=", K::Integer, "90"},
    {"AddSubject=", K::Bool, "1"},
    {"AddSubjectString=", K::Text, "[Spam]"},
    {"OutgoingRules=", K::Integer, "0"},
    {"AutoIndexing=", K::Bool, "0"},
    {"IndexGenuinePercentage=", K::Integer, "30"},
    {"IndexSpamPercentage=", K::Integer, "99"},
    {"ArchiveIndexedMessages=", K::Bool, "1"},
    {"IgnoreMessagesLarger=", K::Integer, "96"},
    {"MessageBalance=", K::Integer, "100"},
    {"MaxIndexMessagesPerDay=", K::Integer, "1000"},
    {"IndexUsers=", K::List, ""},
    {"BypassLocalIPs=", K::Bool, "1"},
    {"WordStopList=", K::List, "fw;re"},
    {"Logging=", K::Integer, "0"},
    {"UseSpamFolder=", K::Bool, "0"},
    {"DeleteSpamMailOlder=", K::Integer, "3"},
    {"SpamUseIMAP=", K::Bool, "1"},
    {"SpamBypassNonUsers=", K::Bool, "1"},
    {"SpamCustomUsers=", K::Bool, "1"},
    {"SpamIMAPFolder=", K::Text, "Spam"},
    {"SpamCustomLow=", K::Integer, "9"},
    {"SpamCustomMedium=", K::Integer, "6"},
    {"SpamCustomHigh=", K::Integer, "3"},
    {"SkipIndexingForCharsets=", K::Charsets, "gb2312;big5"},
    {"CharsetSpam=", K::Bool, "1"},
    {"MissingCharset=", K::Bool, "1"},
    {"SpamUpdate=", K::Bool, "0"},
    {"SpamUpdateDays=", K::Integer, "0"},
    {"SpamUpdateTime=", K::Time, "0:00"},
    {"SpamUseCustomDB=", K::Bool, "1"},
    {"SpamUpdateURL=", K::Text, "http://update.corvanta.example/spam/spam.bin"},
    {"SpamUpdateProxy=", K::Text, ""},
    {"SpamFilterRecords=", K::Text, "7,0,1"},
    {"SpamHTMLPartsOnly=", K::Bool, "1"},
    {"SpamHTMLExternalURL=", K::Bool, "1"},
    {"SpamHTMLNoText=", K::Bool, "1"},
    {"SpamHTMLScript=", K::Bool, "1"},
    {"SpamHTMLEqual=", K::Bool, "1"},
    {"SpamHTMLOtherFilters=", K::Text, ""},
    {"SpamChallenge=", K::Bool, "0"},
    {"SpamChallengeAddOutgoing=", K::Bool, "1"},
    {"SpamChallengeMarked=", K::Bool, "0"},
    {"SpamChallengeUnMarked=", K::Bool, "0"},
    {"SpamChallengeExpires=", K::Integer, "7"},
    {"SpamChallengeURL=", K::Text, ""},
    {"SpamChallengeConnection=", K::Text, "TessrokSpamChallenge"},
    {"SpamChallengeEmailFrom=", K::Text, "<>"},
    {"SpamChallengeMailFrom=", K::Text, "Challenge Response <challenge@corvanta.example>"},
    {"SpamChallengePerc=", K::Bool, "0"},
    {"SpamChallengeSpam=", K::Integer, "90"},
    {"SpamChallengeGenuine=", K::Integer, "30"},
    {"SpamChallengeSeparateUsers=", K::Bool, "0"},
    {"SpamChallengeSAPerc=", K::Bool, "0"},
    {"SpamChallengeSASpam=", K::Integer, "1000"},
    {"SpamChallengeSAGenuine=", K::Integer, "3"},
    {"SpamChallengeGroupWare=", K::Bool, "1"},
    {"SpamChallengeSendOnce=", K::Bool, "1"},
    {"SpamChallengeFont=", K::Text, "Arial"},
    {"SpamChallengeFontSize=", K::Integer, "22"},
    {"SpamAssassinEnabled=", K::Bool, "1"},
    {"SpamAssassinMarked=", K::Bool, "0"},
    {"SpamAssassinRulesPath=", K::Text, ""},
    {"SpamAssassinReporting=", K::Bool, "0"},
    {"SpamAssassinNoCustom=", K::Bool, "0"},
    {"SpamMaxText=", K::Integer, "32"},
}};

// Trims and reduces every run of blanks to one blank.
std::string Normalised(std::string_view s) {
  // Only spaces and tabs count as inner blanks, and each run becomes one space: "a \t b" gives "a
  // b", since the tab and the second space come after a space and are skipped.
  std::string out;
  for (char c : Trim(s)) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// Unlike Normalised it removes every space and tab, inner ones too: "gb2312; big5" becomes
// "gb2312;big5".
std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// A list value without ";" and blanks (control characters included) at
// either end, however they alternate, so what Write stores reads back as
// the same value.
std::string ListValue(std::string_view s) {
  // Example: " ;fw;re; " becomes "fw;re", while an inner ";;" is left for Words to skip.
  const auto outer = [](char c) { return c == ';' || static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && outer(s.front())) s.remove_prefix(1);
  while (!s.empty() && outer(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Value returns a reference, so the unknown-key case needs an empty string that lives beyond the
// call.
const std::string kEmpty;

}  // namespace

const std::array<SpamKey, kSpamKeyCount>& SpamKeys() {
  return kKeys;
}

SpamSettings::SpamSettings() {
  // A key that no file has supplied therefore writes its default.
  for (std::size_t i = 0; i < kKeys.size(); ++i) values_[i] = std::string(kKeys[i].default_value);
}

int SpamSettings::IndexOf(std::string_view key) const {
  // The compared key includes its "=", so "spampercentage=" finds index 3 but "SpamPercentage"
  // finds nothing and gives -1.
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (EqualsNoCase(kKeys[i].key, key)) return static_cast<int>(i);
  return -1;
}

void SpamSettings::Read(std::string_view text) {
  // Only the gathered lines are reset; values_ keeps what earlier reads or setters left for keys
  // this text lacks.
  other_lines_.clear();
  for (std::string line : SplitAll(text, '\n')) {
    // Dropping a trailing CR lets files with CR LF and with LF line ends read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      // The name is normalised before "=" is appended for the lookup, so "spampercentage = 85"
      // finds SpamPercentage= with value "85", but "Spam Percentage=85" keeps its inner blank and
      // matches nothing.
      const std::string name = Normalised(std::string_view(line).substr(0, equals));
      const int index = IndexOf(name + "=");
      if (index >= 0) {
        std::string value = Normalised(std::string_view(line).substr(equals + 1));
        switch (kKeys[static_cast<std::size_t>(index)].kind) {
          case K::List:
            // Example: "Fw ; RE;" loses its blanks, is lower-cased and loses its end ";", giving
            // "fw;re".
            value = ListValue(LowerAnsi(WithoutBlanks(value)));
            break;
          case K::Charsets:
            value = WithoutBlanks(value);
            break;
          default:
            break;
        }
        // When a key appears twice, the later line overwrites the earlier one.
        values_[static_cast<std::size_t>(index)] = std::move(value);
        continue;
      }
    }
    // Lines without "=" and unknown keys are kept with their own spacing, only the CR removed;
    // lines of blanks alone are dropped.
    if (!Trim(line).empty()) other_lines_.push_back(std::move(line));
  }
}

std::string SpamSettings::Write() const {
  std::string text;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    text += kKeys[i].key;
    // List values pass ListValue again because SetValue stores any text unchanged.
    text += kKeys[i].kind == K::List ? ListValue(values_[i]) : values_[i];
    text += "\r\n";
  }
  for (const std::string& line : other_lines_) text += line + "\r\n";
  return text;
}

const std::string& SpamSettings::Value(std::string_view key) const {
  const int index = IndexOf(key);
  return index < 0 ? kEmpty : values_[static_cast<std::size_t>(index)];
}

void SpamSettings::SetValue(std::string_view key, std::string_view value) {
  const int index = IndexOf(key);
  if (index >= 0) values_[static_cast<std::size_t>(index)] = std::string(value);
}

bool SpamSettings::Bool(std::string_view key) const {
  // Read has already trimmed, so "1 " in a file counts as true, while "true" or "2" count as
  // false.
  return Value(key) == "1";
}

void SpamSettings::SetBool(std::string_view key, bool value) {
  SetValue(key, value ? "1" : "0");
}

long long SpamSettings::Integer(std::string_view key) const {
  return LeadingInteger(Value(key));
}

void SpamSettings::SetInteger(std::string_view key, long long value) {
  SetValue(key, std::to_string(value));
}

std::pair<int, int> SpamSettings::Time(std::string_view key) const {
  const std::string& value = Value(key);
  const std::size_t colon = value.find(':');
  // Without a colon, substr(0, npos) takes the whole value as hours and minutes are 0; both are
  // then clamped, so hours read as 30 become 23 and negative minutes become 0.
  const long long hours = LeadingInteger(std::string_view(value).substr(0, colon));
  const long long minutes =
      colon == std::string::npos ? 0 : LeadingInteger(std::string_view(value).substr(colon + 1));
  auto clamp = [](long long v, int high) {
    return static_cast<int>(v < 0 ? 0 : v > high ? high : v);
  };
  return {clamp(hours, 23), clamp(minutes, 59)};
}

void SpamSettings::SetTime(std::string_view key, int hours, int minutes) {
  // Only the minutes are padded: (9, 5) gives "9:05", (14, 30) gives "14:30".
  std::string text = std::to_string(hours) + ":";
  if (minutes < 10) text += '0';
  text += std::to_string(minutes);
  SetValue(key, text);
}

std::vector<std::string> SpamSettings::Words(std::string_view key) const {
  std::vector<std::string> words;
  // Example: "fw;;re" gives {"fw", "re"}.
  for (const std::string& word : SplitAll(Value(key), ';'))
    if (!word.empty()) words.push_back(word);
  return words;
}

void SpamSettings::SetWords(std::string_view key, const std::vector<std::string>& words) {
  std::string value;
  for (const std::string& word : words) {
    // Example: {" Fw ", "", "RE"} gives "fw;re": blanks go, letters are lowered through LowerAnsi,
    // the empty word is skipped and ";" goes only between words.
    const std::string clean = LowerAnsi(WithoutBlanks(word));
    if (clean.empty()) continue;
    if (!value.empty()) value += ';';
    value += clean;
  }
  SetValue(key, value);
}

}  // namespace corvanta
