/*
 * Reads one day's service log in 1 MiB chunks and splits it into lines at line feeds. Each
 * finished line goes to a filter that checks its time window, skips the first lines asked for, and
 * appends the rest, optionally reshaped by StripDateLine. A line's time comes from its seventh
 * blank-separated word. For code 12 it comes instead from the first word without its first and
 * last characters. MinutesOfText turns either into minutes of the day. LogFileName builds the file
 * name from kLogServices and a day number.
 */
#include "services/log_extract.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/day_date.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

constexpr std::size_t kReadChunk = 1 << 20;

int LeadingDigits(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Stops adding digits once the value reaches 100000, keeping it within int: "1234567" gives
    // 123456.
    if (value < 100000) value = value * 10 + (c - '0');
  }
  return value;
}

// The words of a line after every run of blanks became one blank and the
// ends were trimmed: views into `reduced`.
std::vector<std::string_view> Words(std::string_view line, std::string& reduced) {
  // Only ' ' counts as a blank, so tabs stay inside words. The returned views point into
  // `reduced`, which must outlive them and stay unchanged.
  reduced.clear();
  bool blank = false;
  for (const char c : line) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !reduced.empty()) reduced += ' ';
    blank = false;
    reduced += c;
  }
  std::vector<std::string_view> words;
  std::string_view rest = reduced;
  while (!rest.empty()) {
    const auto space = rest.find(' ');
    words.push_back(rest.substr(0, space));
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return words;
}

// Word `index` (from 0) of a line, words being what lies between runs of
// blanks: the word Words would give, found without copying the line.
std::string_view NthWord(std::string_view line, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t n = 0;; ++n) {
    while (at < line.size() && line[at] == ' ') ++at;
    // A line with fewer words gives an empty view, which MinutesOfText turns into minute 0.
    if (at >= line.size()) return {};
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    if (n == index) return line.substr(at, end - at);
    at = end;
  }
}

int LineMinute(std::string_view line, int code) {
  std::string_view word;
  // Code 12 lines carry the time inside the first word, between one leading and one trailing
  // character: "[12:30]" becomes "12:30", which is 750 minutes.
  if (code == 12) {
    const std::string_view first = NthWord(line, 0);
    if (first.size() >= 2) word = first.substr(1, first.size() - 2);
  } else {
    word = NthWord(line, 6);
  }
  return MinutesOfText(word);
}

}  // namespace

const LogService* FindLogService(int code) {
  for (const LogService& service : kLogServices)
    if (service.code == code) return &service;
  return nullptr;
}

std::optional<std::string> LogFileName(std::string_view log_dir, int code, int day) {
  const LogService* service = FindLogService(code);
  // A day of zero or less is rejected before decoding.
  const auto parts = day > 0 ? DecodeDayDate(day) : std::nullopt;
  if (!service || !parts) return std::nullopt;
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", parts->year, parts->month, parts->day);
  return JoinPath(log_dir, std::string(service->prefix) + date + ".log");
}

int MinutesOfText(std::string_view text) {
  // "7:05" gives 7*60+5 = 425; text without a colon counts as hours only, so "7" gives 420.
  const auto colon = text.find(':');
  const int hours = LeadingDigits(text.substr(0, colon));
  const int minutes = colon == std::string_view::npos ? 0 : LeadingDigits(text.substr(colon + 1));
  return hours * 60 + minutes;
}

std::string StripDateLine(std::string_view line) {
  std::string reduced;
  const auto words = Words(line, reduced);
  if (words.empty()) return {};
  // The first word is cut or padded with blanks to 16 characters; each later part is followed by
  // one blank whether or not the word exists.
  std::string out(words[0].substr(0, 16));
  out.resize(16, ' ');
  if (words.size() > 1) out.append(words[1]);
  out += ' ';
  if (words.size() > 6) out.append(words[6]);
  out += ' ';
  // The rest from the ninth word is taken from `reduced` at that word's offset, so its inner
  // blanks stay collapsed to one.
  if (words.size() > 8) out.append(reduced.substr(words[8].data() - reduced.data()));
  return out;
}

std::string ReadLogExtract(const std::string& path, int code, std::string_view from,
                           std::string_view to, bool strip_date, std::int64_t skip) {
  std::string extract;
  const int from_minute = MinutesOfText(from);
  const int to_minute = MinutesOfText(to);
  // Only the exact pair 0 and 1439 (0:00 and 23:59) turns the window off. Any other pair filters,
  // and a pair with from after to passes no line.
  const bool window = !(from_minute == 0 && to_minute == 1439);
  // O_NOFOLLOW makes a symbolic link at `path` fail to open, which gives an empty extract.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return extract;
  // With skip 0 or less, every line in the window is output from the start.
  bool output = skip <= 0;
  std::int64_t counter = 0;
  std::string pending;  // bytes of a line not yet ended by a line feed
  std::vector<char> chunk(kReadChunk);
  bool first_out = true;
  const auto take = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (window) {
      const int minute = LineMinute(line, code);
      if (minute < from_minute || minute > to_minute) return;
    }
    if (output) {
      if (!first_out) extract += "\r\n";
      first_out = false;
      if (strip_date && code != 12)
        extract += StripDateLine(line);
      else
        extract.append(line);
    }
    // Counted whether or not it was output, so output begins with the line after the skip-th line
    // in the window.
    if (++counter == skip) output = true;
  };
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    // A read error ends the loop like end of file, and the lines taken so far are returned.
    if (got <= 0) break;
    std::string_view data(chunk.data(), static_cast<std::size_t>(got));
    while (!data.empty()) {
      const auto newline = data.find('\n');
      if (newline == std::string_view::npos) {
        pending.append(data);
        break;
      }
      // A line wholly inside the chunk is taken without copying; only a line spanning two chunks
      // goes through `pending`.
      if (pending.empty()) {
        take(data.substr(0, newline));
      } else {
        pending.append(data.substr(0, newline));
        take(pending);
        pending.clear();
      }
      data.remove_prefix(newline + 1);
    }
  }
  close(fd);
  return extract;
}

}  // namespace corvanta
