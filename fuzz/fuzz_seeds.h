#pragma once
// Seed mode of the fuzz targets. Every target carries the inputs it starts
// from, made by the project's own writers (records, files, frames as the
// programs write them), and its natural input size:
//
//   <target> --write-seeds FOLDER
//
// writes the seed inputs into FOLDER, the target's keywords (if its format
// has any) as a libFuzzer dictionary to FOLDER.dict, prints the natural
// input size for -max_len on standard output and exits. Any other command
// line is libFuzzer's.
//
// A target declares both with CORVANTA_FUZZ_SEEDS(max_len, function), where
// the function fills a SeedWriter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::fuzz {

class SeedWriter {
 public:
  // One seed input.
  void Add(std::string_view bytes) { seeds_.emplace_back(bytes); }
  // One dictionary entry: a keyword of the format.
  void Keyword(std::string_view word) { keywords_.emplace_back(word); }
  // Seeds of several parts that the target splits at a NUL byte.
  void AddJoined(std::string_view first, std::string_view second);
  // A file the project ships (a path relative to the source tree, for
  // example "data/xml/menu.xml"); seed mode fails when it cannot be read.
  void AddSourceFile(std::string_view relative_path);

  const std::vector<std::string>& Seeds() const { return seeds_; }
  const std::vector<std::string>& Keywords() const { return keywords_; }

 private:
  std::vector<std::string> seeds_;
  std::vector<std::string> keywords_;
};

using SeedMaker = void (*)(SeedWriter& seeds);

// Runs seed mode when the command line asks for it (and exits then);
// otherwise returns 0 and leaves the command line to libFuzzer.
int HandleSeedMode(int* argc, char*** argv, std::size_t max_len, SeedMaker make);

// The dictionary line of one keyword, in libFuzzer's quoting.
std::string DictionaryEntry(std::string_view word);

}  // namespace corvanta::fuzz

#define CORVANTA_FUZZ_SEEDS(max_len, make)                                \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {          \
    return corvanta::fuzz::HandleSeedMode(argc, argv, (max_len), (make)); \
  }
