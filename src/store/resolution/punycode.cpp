/*
 * Decodes and encodes Punycode labels by the bootstring method of RFC 3492. Basic (ASCII) code
 * points are copied before the last delimiter. Each other code point is written as a delta in base
 * 36, as a variable-length integer. The digit thresholds of that integer follow a bias that Adapt
 * recomputes after every inserted code point. Both directions keep n, the insertion state and the
 * bias in the same order of steps, and they refuse 32-bit overflow instead of wrapping.
 */
#include "store/resolution/punycode.h"

#include <cstdint>
#include <limits>

namespace corvanta {

namespace {

// Parameters of RFC 3492 section 5.
constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 0x80;
constexpr char kDelimiter = '-';
constexpr std::uint32_t kMaxInt = std::numeric_limits<std::uint32_t>::max();

bool IsBasic(std::uint32_t cp) {
  return cp < 0x80;
}

bool IsValidCodePoint(std::uint32_t cp) {
  return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Digit value of a character, or kBase when it is none.
std::uint32_t DigitValue(char c) {
  // Digits 0 to 9 stand for 26 to 35 and letters for 0 to 25 in either case, so "A" and "a" both
  // read as 0.
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0') + 26;
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  return kBase;
}

char EncodeDigit(std::uint32_t d) {
  return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));  // d < kBase
}

// Clamps k - bias into [kTMin, kTMax]: with bias 72, k 36 gives 1, k 80 gives 8 and k 108 gives
// 26.
std::uint32_t Threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

// Trace for a first delta of 1400 with one point: 1400 / 700 = 2, plus 2 / 1 gives 4, which is
// below 455, so the loop is skipped; the result is 36 * 4 / (4 + 38) = 3.
std::uint32_t Adapt(std::uint32_t delta, std::uint32_t num_points, bool first_time) {
  delta = first_time ? delta / kDamp : delta / 2;
  delta += delta / num_points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

}  // namespace

std::optional<std::u32string> PunycodeDecode(std::string_view input) {
  std::u32string output;
  // Basic code points: everything before the last delimiter.
  const std::size_t last_delimiter = input.rfind(kDelimiter);
  std::size_t in = 0;
  // A delimiter in the first place copies nothing and is not consumed, so
  // it is read (and refused) as a digit.
  if (last_delimiter != std::string_view::npos && last_delimiter > 0) {
    for (std::size_t j = 0; j < last_delimiter; ++j) {
      const auto c = static_cast<unsigned char>(input[j]);
      // Everything before the delimiter must be ASCII, so a byte such as 0xC3 there refuses the
      // whole label.
      if (!IsBasic(c)) return std::nullopt;
      output += static_cast<char32_t>(c);
    }
    in = last_delimiter + 1;
  }

  // n is the code point being inserted and i its position, kept as a combined counter across the
  // output's possible insertion slots.
  std::uint32_t n = kInitialN;
  std::uint32_t i = 0;
  std::uint32_t bias = kInitialBias;
  while (in < input.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    // Reads one integer, least significant digit first; after each digit the weight w grows by the
    // factor (36 - t), and a digit below the threshold t ends the number.
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in >= input.size()) return std::nullopt;  // number cut short
      const std::uint32_t digit = DigitValue(input[in++]);
      if (digit >= kBase) return std::nullopt;
      // Tests the product before adding it, because uint32 arithmetic would wrap silently.
      if (digit > (kMaxInt - i) / w) return std::nullopt;
      i += digit * w;
      const std::uint32_t t = Threshold(k, bias);
      if (digit < t) break;
      if (w > kMaxInt / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    // The output is one longer once this code point is inserted, so count is the number of slots.
    const auto count = static_cast<std::uint32_t>(output.size() + 1);
    bias = Adapt(i - old_i, count, old_i == 0);
    // The quotient of i by count advances n and the remainder is the slot: with count 3 and i 7, n
    // grows by 2 and the insertion is at position 1.
    if (i / count > kMaxInt - n) return std::nullopt;
    n += i / count;
    i %= count;
    // A decoded point that is basic, a surrogate or above 0x10FFFF refuses the label.
    if (!IsValidCodePoint(n) || IsBasic(n)) return std::nullopt;
    output.insert(output.begin() + i, static_cast<char32_t>(n));
    // The next delta counts on from just after the inserted code point.
    ++i;
  }
  return output;
}

std::optional<std::string> PunycodeEncode(std::u32string_view input) {
  std::string output;
  // This first pass copies the basic points in order and refuses any invalid code point before
  // anything is encoded.
  for (char32_t c : input) {
    if (!IsValidCodePoint(c)) return std::nullopt;
    if (IsBasic(c)) output += static_cast<char>(c);
  }
  if (input.size() > kMaxInt) return std::nullopt;
  const auto basic_count = static_cast<std::uint32_t>(output.size());
  std::uint32_t handled = basic_count;
  // The delimiter is written whenever a basic point exists, so "abc" alone encodes as "abc-".
  if (basic_count > 0) output += kDelimiter;

  std::uint32_t n = kInitialN;
  std::uint32_t delta = 0;
  std::uint32_t bias = kInitialBias;
  while (handled < input.size()) {
    std::uint32_t m = kMaxInt;  // smallest code point not yet handled
    for (char32_t c : input)
      if (c >= n && c < m) m = c;
    // Each step of n up to m costs handled + 1 slots, so delta grows by (m - n) * (handled + 1).
    if (m - n > (kMaxInt - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : input) {
      // Every smaller code point passed so far moves the insertion position on by one.
      if (c < n && ++delta == 0) return std::nullopt;
      if (c != n) continue;
      std::uint32_t q = delta;
      // Writes delta as the decoder's variable-length integer: digits t + (q - t) % (36 - t) while
      // q reaches the threshold, then q itself as the final digit.
      for (std::uint32_t k = kBase;; k += kBase) {
        const std::uint32_t t = Threshold(k, bias);
        if (q < t) break;
        output += EncodeDigit(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      output += EncodeDigit(q);
      // The adaptation counts as first only for the first non-basic point, when handled still
      // equals basic_count.
      bias = Adapt(delta, handled + 1, handled == basic_count);
      delta = 0;
      ++handled;
    }
    // Moves past the current code point value and its final insertion slot before searching for
    // the next m.
    ++delta;
    ++n;
  }
  return output;
}

}  // namespace corvanta
