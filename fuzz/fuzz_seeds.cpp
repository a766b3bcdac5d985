/*
 * Implements seed mode. HandleSeedMode looks for "--write-seeds FOLDER" on the command line, runs
 * the target's maker into a SeedWriter, writes each seed to its own file in FOLDER and the
 * keywords as a dictionary beside it, prints the size limit and exits with 0. Any failure goes
 * through Fail, which exits with status 2. Without the flag it returns 0 and leaves the command
 * line untouched, so libFuzzer runs as usual.
 */
#include "fuzz_seeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvanta::fuzz {
namespace {

// Truncates any earlier file; the result is the stream state after flushing, so a failed open or
// write gives false.
bool WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "seed mode: %s\n", what.c_str());
  std::exit(2);
}

}  // namespace

// For example ("a", "b") gives the three bytes a, NUL, b; a NUL inside the first part would move
// the target's split point.
void SeedWriter::AddJoined(std::string_view first, std::string_view second) {
  std::string joined(first);
  joined.push_back('\0');
  joined.append(second);
  seeds_.push_back(std::move(joined));
}

void SeedWriter::AddSourceFile(std::string_view relative_path) {
  const std::filesystem::path path = std::filesystem::path(CORVANTA_SOURCE_DIR) / relative_path;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed (such as on a failed open) stops seed mode; reaching the end of the file
  // alone does not.
  if (!in.good() && !in.eof()) Fail("cannot read " + path.string());
  // Also rejects a path that opened but is not a regular file, such as a folder.
  if (!std::filesystem::is_regular_file(path)) Fail("cannot read " + path.string());
  seeds_.push_back(std::move(bytes));
}

// Quotes are escaped with a backslash and other bytes outside 0x20 to 0x7E become \xHH in upper
// case: the word a"b followed by a line feed gives "a\"b\x0A".
std::string DictionaryEntry(std::string_view word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line = "\"";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      line += '\\';
      line += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0x0F];
    } else {
      line += c;
    }
  }
  return line + "\"";
}

int HandleSeedMode(int* argc, char*** argv, std::size_t max_len, SeedMaker make) {
  std::string folder;
  // Stops one short of the end, so the flag needs a value after it; a flag in last place is
  // ignored and the last valid occurrence wins.
  for (int i = 1; i + 1 < *argc; ++i)
    if (std::string_view((*argv)[i]) == "--write-seeds") folder = (*argv)[i + 1];
  if (folder.empty()) return 0;

  SeedWriter seeds;
  make(seeds);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) Fail("cannot create " + folder + ": " + error.message());
  int number = 0;
  for (const std::string& seed : seeds.Seeds()) {
    // Every seed must fit the target's max_len, or seed mode fails.
    if (seed.size() > max_len) Fail("a seed is longer than the target's input size");
    char name[32];
    // Names run seed-000, seed-001 and so on; past 999 the number simply grows wider.
    std::snprintf(name, sizeof name, "seed-%03d", number++);
    if (!WriteWhole(std::filesystem::path(folder) / name, seed)) Fail("cannot write " + folder);
  }
  if (!seeds.Keywords().empty()) {
    std::string dictionary;
    for (const std::string& word : seeds.Keywords()) {
      // libFuzzer takes dictionary words of 1 to 64 bytes.
      if (word.empty() || word.size() > 64) Fail("a keyword is empty or longer than 64 bytes");
      dictionary += DictionaryEntry(word) + "\n";
    }
    // The dictionary lies beside the folder, as FOLDER.dict, not inside it.
    if (!WriteWhole(folder + ".dict", dictionary)) Fail("cannot write " + folder + ".dict");
  }
  std::printf("%zu\n", max_len);
  // Exits so that libFuzzer never starts in seed mode.
  std::exit(0);
}

}  // namespace corvanta::fuzz
