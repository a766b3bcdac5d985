// Packed records: every shape of record comes back byte for byte, and a
// stored form that does not make exactly the record's size is refused
// without writing past the record.
#include "accountdb/record_packing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvanta::accountdb {
namespace {

constexpr std::size_t kSize = 2848;

// Starts from kSize zero bytes and overwrites each text at its offset; replacing exactly the
// text's own length keeps the size at kSize as long as every text fits.
std::string Record(const std::vector<std::pair<std::size_t, std::string>>& texts) {
  std::string record(kSize, '\0');
  for (const auto& [at, text] : texts) record.replace(at, text.size(), text);
  return record;
}

std::string Pack(const std::string& record) {
  return PackRecord(reinterpret_cast<const unsigned char*>(record.data()), record.size());
}

TEST(RecordPacking, EveryShapeOfRecordComesBackWhole) {
  std::mt19937 random(7);
  std::string noise(kSize, '\0');
  // Takes values 1 to 255 only, so this record has no zero byte and, per its case below, packs to
  // no fewer bytes than its size.
  for (char& c : noise) c = static_cast<char>(random() % 255 + 1);
  std::string sparse_noise = noise;
  // Zeroing every third byte leaves only lone zeros, which the case below expects not to shorten
  // the record.
  for (std::size_t i = 0; i < kSize; i += 3) sparse_noise[i] = '\0';
  std::string zeros_between(kSize, 'x');
  std::size_t at = 10;
  // Places zero runs on both sides of 128 and 256, plus one of 300, each followed by five 'x'
  // bytes; they end at offset 10 + 950 + 45 = 1005, inside the record.
  for (std::size_t run : {1, 2, 3, 4, 127, 128, 129, 256, 300}) {
    zeros_between.replace(at, run, std::string(run, '\0'));
    at += run + 5;
  }
  struct Case {
    const char* name;
    std::string record;
    bool shorter;
  } cases[] = {
      {"all zeros", std::string(kSize, '\0'), true},
      {"typical account", Record({{0, "ann;a.smith"}, {400, "Ann Smith"}, {2000, "secret"}}), true},
      {"text at both ends",
       Record({{0, std::string(300, 'a')}, {kSize - 200, std::string(200, 'z')}}), true},
      {"zero runs of every length", zeros_between, true},
      {"no zero byte", noise, false},
      {"single zeros everywhere", sparse_noise, false},
  };
  for (const Case& c : cases) {
    const std::string stored = Pack(c.record);
    EXPECT_EQ(stored.size() < kSize, c.shorter) << c.name << ": " << stored.size();
    EXPECT_LE(stored.size(), kSize) << c.name;
    // Prefilled with 0x55, so any byte the unpacking leaves unwritten shows up as a mismatch.
    std::string back(kSize, '\x55');
    ASSERT_TRUE(UnpackRecord(stored, reinterpret_cast<unsigned char*>(back.data()), kSize))
        << c.name;
    EXPECT_EQ(back, c.record) << c.name;
  }
  // An all-zero record of 2848 bytes packs to at most three bytes.
  EXPECT_LE(Pack(std::string(kSize, '\0')).size(), 3u);
}

TEST(RecordPacking, StoredFormsOfTheWrongSizeAreRefused) {
  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {
      {"empty", ""},
      {"longer than the record", std::string(kSize + 1, 'x')},
      {"literal past the stored bytes", std::string("\x05"
                                                    "abc")},
      {"zeros short of the record", std::string("\x80")},
      {"zeros past the record", std::string("\xff\x21\x0b")},  // 2849 zeros
      {"long zeros cut short", std::string("\xff\x10")},
      {"literal past the record", std::string("\xff\x00\x0b\x7f", 4) + std::string(128, 'q')},
  };
  for (const Case& c : cases) {
    // The record sits inside a larger buffer whose guard bytes must survive.
    std::string buffer(kSize + 256, '\x55');
    EXPECT_FALSE(UnpackRecord(c.stored, reinterpret_cast<unsigned char*>(buffer.data()), kSize))
        << c.name;
    // Only the bytes past the record are checked; whatever a refused unpack left inside the record
    // is not.
    EXPECT_EQ(buffer.substr(kSize), std::string(256, '\x55')) << c.name;
  }
}

}  // namespace
}  // namespace corvanta::accountdb
