// The anti-virus and anti-spam files byte for byte: "avfilters.dat",
// "scan.cfg", "spam.dat", "local.cf", the engine database header and the
// Bayesian database header, and the settings fields of the Anti-Virus page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/antivirus_engine.h"
#include "policies/antivirus/antivirus_page.h"
#include "policies/antivirus/av_filters_file.h"
#include "policies/antivirus/scan_filters_file.h"
#include "policies/antivirus/spam_assassin_config.h"
#include "policies/antivirus/spam_page.h"
#include "policies/antivirus/spam_settings.h"
#include "support/layout_check.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

TEST(AvFiltersFile, ReadsTrimmedLinesAndWritesCrLf) {
  // Lines may end in CRLF or LF and are trimmed; blank lines are skipped, and a last line without
  // a line end is kept.
  EXPECT_EQ(ParseAvFilters("exe\r\n  .com \n\n\r\nbat"),
            (std::vector<std::string>{"exe", ".com", "bat"}));
  // Every name, the last included, ends with CRLF; an empty list gives empty text.
  EXPECT_EQ(FormatAvFilters({"exe", "pif"}), "exe\r\npif\r\n");
  EXPECT_EQ(FormatAvFilters({}), "");
  const std::string canonical = "exe\r\ncom\r\n";
  // Text already in written form survives a read and write unchanged.
  EXPECT_EQ(FormatAvFilters(ParseAvFilters(canonical)), canonical);
}

TEST(ScanFiltersFile, LayoutTilesTheRecord) {
  // The field layout must cover the record from byte 0 to the record size with no gap or overlap.
  EXPECT_TRUE(testing::FieldsTile(scan_filter_fields::kScanFilterLayout, 0, kScanFilterRecordSize));
}

TEST(ScanFiltersFile, RoundTripKeepsEveryByteAndEditsOnlyTheFields) {
  // Two records whose unused bytes are all set: text tails, the reserved
  // block and a boolean stored as 7.
  std::string data(2 * kScanFilterRecordSize, '\xAB');
  // First record: a 3-character application at 0, 2-character parameters at 256, a 1-character
  // return value at 415, and the deleted flag at 511 stored as 7.
  data[0] = 3;
  data.replace(1, 3, "avg");
  data[256] = 2;
  data.replace(257, 2, "%s");
  data[415] = 1;
  data[416] = '1';
  data[511] = 7;
  // The second record, from offset 512, has empty texts and a zero flag; its other bytes stay
  // 0xAB.
  data[512] = 0;
  data[512 + 256] = 0;
  data[512 + 415] = 0;
  data[512 + 511] = 0;
  auto records = ParseScanFilters(data);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  // Parsing and formatting without edits gives back every byte, 0xAB tails included.
  EXPECT_EQ(FormatScanFilters(*records), data);

  ScanFilter first = ReadScanFilter((*records)[0]);
  EXPECT_EQ(first.application, "avg");
  EXPECT_EQ(first.parameters, "%s");
  EXPECT_EQ(first.return_values, "1");
  // Any nonzero flag byte, here 7, reads as true.
  EXPECT_TRUE(first.file_deleted);
  // Writing the same values back changes nothing, not even the boolean 7.
  WriteScanFilter(first, (*records)[0]);
  // Writing unchanged values keeps the 7 and the text tails.
  EXPECT_EQ(FormatScanFilters(*records), data);

  first.parameters = std::string(300, 'p');
  first.file_deleted = false;
  WriteScanFilter(first, (*records)[0]);
  const std::string out = FormatScanFilters(*records);
  // The parameters field spans bytes 256 to 414, a length byte and 158 characters, so 300
  // characters are cut to 158.
  EXPECT_EQ(static_cast<unsigned char>(out[256]), 158u);  // cut to its field
  EXPECT_EQ(out[511], '\0');
  // Bytes 479 to 510 are reserved and survive an edit.
  EXPECT_EQ(out.substr(479, 32), data.substr(479, 32));  // reserved bytes kept
  // Editing the first record leaves the second untouched.
  EXPECT_EQ(out.substr(512), data.substr(512));
}

TEST(ScanFiltersFile, TornFileIsRefusedEmptyIsNoRecord) {
  // A length that is not a whole number of records is refused.
  EXPECT_FALSE(ParseScanFilters(std::string(kScanFilterRecordSize + 3, '\0')));
  // Empty data is a valid file of no records.
  ASSERT_TRUE(ParseScanFilters(""));
  EXPECT_TRUE(ParseScanFilters("")->empty());
}

// Each key in SpamKeys order, followed by its default value and CRLF; the keys carry their own
// "=".
std::string CanonicalSpamFile() {
  std::string text;
  for (const SpamKey& key : SpamKeys())
    text += std::string(key.key) + std::string(key.default_value) + "\r\n";
  return text;
}

TEST(SpamSettings, DefaultsAreWrittenInOrderWithCrLf) {
  const SpamSettings defaults;
  EXPECT_EQ(defaults.Write(), CanonicalSpamFile());
  EXPECT_EQ(SpamKeys().size(), 69u);
  // The first two keys both begin with SpamBayesian, so the second starts right after the first
  // line's CRLF.
  EXPECT_EQ(defaults.Write().substr(0, 28), "SpamBayesian=1\r\nSpamBayesian");
}

TEST(SpamSettings, ReadsLooseLinesKeepsUnknownLinesAndRoundTrips) {
  SpamSettings settings;
  // Keys match regardless of case and of spaces around "="; values are trimmed.
  settings.Read(
      "# comment kept\r\n"
      "spampercentage = 80  \r\n"
      "WordStopList= Fw ; RE \r\n"
      "SkipIndexingForCharsets= gb2312 ; koi8-r\r\n"
      "SpamUpdateTime=7:05\r\n"
      "FutureKey=abc\r\n"
      "SpamBayesian=yes\r\n");
  EXPECT_EQ(settings.Integer("SpamPercentage="), 80);
  // Words lowercases each item and trims spaces around the ";" separators.
  EXPECT_EQ(settings.Words("WordStopList="), (std::vector<std::string>{"fw", "re"}));
  // Value joins the items with ";" without the spaces but keeps their case.
  EXPECT_EQ(settings.Value("SkipIndexingForCharsets="), "gb2312;koi8-r");
  EXPECT_EQ(settings.Time("SpamUpdateTime="), std::make_pair(7, 5));
  EXPECT_FALSE(settings.Bool("SpamBayesian="));              // only exactly 1 is true
  EXPECT_EQ(settings.Value("AddSubjectString="), "[Spam]");  // missing: default kept
  // Comments and unknown keys are kept in reading order.
  EXPECT_EQ(settings.OtherLines(), (std::vector<std::string>{"# comment kept", "FutureKey=abc"}));

  const std::string written = settings.Write();
  // A known key read in a different case or spacing is written in its listed spelling.
  EXPECT_NE(written.find("\r\nSpamPercentage=80\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nWordStopList=fw;re\r\n"), std::string::npos);
  // A value is written as read until a control changes it.
  EXPECT_EQ(written.find("SpamBayesian=yes\r\n"), 0u);
  // Kept lines follow all known keys: the last 31 characters are the two kept lines with their
  // CRLFs.
  EXPECT_EQ(written.substr(written.size() - 31), "# comment kept\r\nFutureKey=abc\r\n");
  SpamSettings again;
  again.Read(written);
  EXPECT_EQ(again.Write(), written);
}

TEST(SpamSettings, EveryPercentageAndListEndsSurvive) {
  // Every percentage from 0 to 100 reads back as an integer and is written unchanged.
  for (int percent = 0; percent <= 100; ++percent) {
    SpamSettings settings;
    settings.Read("SpamPercentage=" + std::to_string(percent) + "\r\n");
    EXPECT_EQ(settings.Integer("SpamPercentage="), percent);
    EXPECT_NE(settings.Write().find("SpamPercentage=" + std::to_string(percent) + "\r\n"),
              std::string::npos);
  }
  SpamSettings settings;
  // Empty items at either end of a list are dropped on writing.
  settings.SetValue("IndexUsers=", ";a@b;c@d;");
  EXPECT_NE(settings.Write().find("IndexUsers=a@b;c@d\r\n"), std::string::npos);
  // Control characters and ";" alternating at a list's end: what is written
  // reads back as the same value.
  settings.Read(std::string("WordStopList=fw\x01;\0;\r\n", 21));
  // Only "fw" survives; the control byte and the NUL are dropped.
  EXPECT_EQ(settings.Words("WordStopList="), std::vector<std::string>{"fw"});
  const std::string written = settings.Write();
  SpamSettings again;
  again.Read(written);
  // The written value reads back and writes out the same.
  EXPECT_EQ(again.Write(), written);
  settings.SetTime("SpamUpdateTime=", 9, 7);
  // Minutes are written with two digits.
  EXPECT_EQ(settings.Value("SpamUpdateTime="), "9:07");
}

TEST(SpamAssassinConfig, NamesMatchWholeFirstWordsOfLinesThatAreNoComments) {
  // The lines are a commented use_bayes, the longer name use_bayes_rules, an indented use_bayes
  // with a tab and a trailing comment, and a line ending in LF only.
  const std::string text =
      "# use_bayes 0 is what we had\r\n"
      "use_bayes_rules 1\r\n"
      "  use_bayes\t0   # trailing\r\n"
      "required_hits 5.5\n";
  // Only the indented line matches, and its trailing comment is dropped.
  EXPECT_EQ(ReadSpamAssassinValue(text, "use_bayes"), "0");
  EXPECT_EQ(ReadSpamAssassinValue(text, "required_hits"), "5.5");
  EXPECT_FALSE(ReadSpamAssassinValue(text, "use_spf"));
  // A name matches only a whole first word, so "use_bayes_" matches nothing.
  EXPECT_FALSE(ReadSpamAssassinValue(text, "use_bayes_"));
}

TEST(SpamAssassinConfig, RewriteChangesOnlyTheNamedLines) {
  const std::string text = "use_bayes_rules 1\r\nuse_bayes 0\nrequired_hits 5.5\r\n# end";
  // No changes, or a value equal to the one present, return the text unchanged.
  EXPECT_EQ(RewriteSpamAssassinConfig(text, {}), text);
  EXPECT_EQ(RewriteSpamAssassinConfig(text, {{"use_bayes", "0"}}), text);  // same value
  // The existing line takes the new value and keeps its own LF; an unknown name is appended with
  // CRLF, after a CRLF is added to text lacking a final line break.
  EXPECT_EQ(RewriteSpamAssassinConfig(text, {{"use_bayes", "1"}, {"use_spf", "1"}}),
            "use_bayes_rules 1\r\nuse_bayes 1\nrequired_hits 5.5\r\n# end\r\nuse_spf 1\r\n");
  EXPECT_EQ(RewriteSpamAssassinConfig("", {{"report_safe", "2"}}), "report_safe 2\r\n");
}

TEST(SpamPage, UnchangedSaveKeepsEveryFileAndFieldByte) {
  SpamSettings settings;
  // The defaults plus an unknown line, with the percentage spelt with a leading zero.
  const std::string odd = CanonicalSpamFile() + "Extra=1\r\n";
  std::string file = odd;
  // A number in a spelling of its own, which a rewrite would normalise.
  file.replace(file.find("SpamPercentage=90"), 17, "SpamPercentage=090");
  settings.Read(file);
  const std::string local_cf = "required_hits 4.0\nuse_bayes_rules 0\n";
  SettingsRecord record;
  // All record bytes share one value, so any byte the save touched would show.
  record.bytes.fill(0x5A);
  const SettingsRecord before = record;
  // "090" shows as 90, the score comes from local.cf, and use_bayes missing from local.cf shows as
  // checked; the last argument comes back as ChallengeURL.
  const PageValues loaded = LoadSpamValues(settings, local_cf, record, "http://h/challenge/");
  EXPECT_EQ(loaded.Text("SpamPerc"), "90");
  EXPECT_EQ(loaded.Text("SAScore"), "4.0");
  EXPECT_TRUE(loaded.Check("SAUseBayes"));  // absent: checked
  EXPECT_EQ(loaded.Text("ChallengeURL"), "http://h/challenge/");
  // Passing the loaded values as both shown and loaded means no control changed.
  const std::string cf_out = StoreSpamValues(loaded, loaded, settings, local_cf, record);
  EXPECT_EQ(cf_out, local_cf) << "use_bayes is not added by a save that did not touch it";
  // The settings file keeps "090" and the extra line: only values whose controls changed are
  // rewritten.
  EXPECT_EQ(settings.Write(), file);
  EXPECT_EQ(record, before);

  PageValues shown = loaded;
  // The Bayes box, percentage, stop word list, Mo box and report choice change.
  shown.checks["SAUseBayes"] = false;
  shown.texts["SpamPerc"] = "95";
  shown.texts["StopWordsList"] = "FW\n re\n\nspam\n";
  shown.checks["Mo"] = false;
  shown.checks["SAReport1"] = true;
  shown.checks["SAReport0"] = false;
  const std::string changed_cf = StoreSpamValues(shown, loaded, settings, local_cf, record);
  // The changed SpamAssassin values are appended with CRLF, since local.cf held neither name.
  EXPECT_EQ(changed_cf, local_cf + "use_bayes 0\r\nreport_safe 1\r\n");
  const std::string written = settings.Write();
  EXPECT_NE(written.find("\r\nSpamPercentage=95\r\n"), std::string::npos);
  // The stop word lines are trimmed, lowercased and joined with ";", and the blank line is
  // dropped.
  EXPECT_NE(written.find("\r\nWordStopList=fw;re;spam\r\n"), std::string::npos);
  // Clearing the Mo box changes the update-days value; here it is written as 2.
  EXPECT_NE(written.find("\r\nSpamUpdateDays=2\r\n"), std::string::npos);
}

TEST(SpamPage, EnablingFollowsTheEngineAndItsSwitches) {
  PageValues v;
  // With no box checked the subject control is disabled while the update button stays enabled.
  EXPECT_FALSE(SpamEnabling(v).at("AddToSubject"));
  EXPECT_TRUE(SpamEnabling(v).at("UpdateButton"));
  v.checks["SpamEngineActive"] = true;
  v.checks["SpamChallengeCheck"] = true;
  v.checks["SpamAssassin"] = true;
  Enabling e = SpamEnabling(v);
  EXPECT_TRUE(e.at("ChallengeURL"));
  EXPECT_TRUE(e.at("ApplyCRSA"));
  EXPECT_FALSE(e.at("ApplyCRPerc"));  // needs the Bayesian filter
  // SAUseBayes and CRSALower stay disabled until the Bayesian filter is on; CRSALower was enabled
  // only once ApplyCRSA was also checked.
  EXPECT_FALSE(e.at("SAUseBayes"));
  EXPECT_FALSE(e.at("CRSALower"));
  v.checks["UseBayesianFilters"] = true;
  v.checks["ApplyCRSA"] = true;
  e = SpamEnabling(v);
  EXPECT_TRUE(e.at("ApplyCRPerc"));
  EXPECT_TRUE(e.at("SAUseBayes"));
  EXPECT_TRUE(e.at("CRSALower"));
  EXPECT_FALSE(e.at("SpamPerc"));
}

TEST(AntivirusPage, FieldsShowAndSaveAsTheTableSays) {
  using namespace settings_fields;
  SettingsRecord record;
  // An AVAction of 0 loads as the reject choice.
  record.Set(AVAction, std::uint8_t{0});
  // Hours sit in the high byte and minutes in the low: 9*256+7 shows as "9:07".
  record.Set(AVUpdateTime, std::uint16_t{9 * 256 + 7});
  record.Set(AVUpdateDays, std::uint8_t{0x41});  // Sunday and Saturday not selected
  // 0x82 shows as summary logging on and debug logging off.
  record.Set(AVLogging, std::uint8_t{0x82});
  record.Set(AVQuarantineTo, std::string(127, 'q'));
  record.Set(UseAVPlugin, true);
  record.Set(AVExternalLegacy, true);
  PageValues v = LoadAntivirusValues(record);
  EXPECT_EQ(v.Text("AtEdit"), "9:07");
  EXPECT_TRUE(v.Check("RejectButton"));
  EXPECT_FALSE(v.Check("Su"));
  EXPECT_TRUE(v.Check("Mo"));
  EXPECT_FALSE(v.Check("Sa"));
  EXPECT_FALSE(v.Check("DebugLogging"));
  EXPECT_TRUE(v.Check("SummaryLogging"));
  EXPECT_TRUE(v.Check("UseAVPluginBox"));
  EXPECT_TRUE(v.Check("ExternalAV"));

  // Unchanged: the external/internal fields keep their bytes; AVAction 0
  // is written as reject (1).
  SettingsRecord saved = record;
  // The same values as shown and loaded mean no control changed.
  StoreAntivirusValues(v, v, saved);
  EXPECT_TRUE(saved.Get(AVExternalLegacy));
  EXPECT_EQ(saved.Get(AVAction), 1);
  EXPECT_EQ(saved.Get(AVUpdateTime), 9 * 256 + 7);
  EXPECT_EQ(saved.Get(AVUpdateDays), 0x41);
  EXPECT_EQ(saved.Get(AVLogging), 0x82);
  SettingsRecord expected = record;
  expected.Set(AVAction, std::uint8_t{1});
  // Apart from AVAction, every byte is as loaded.
  EXPECT_EQ(saved, expected);

  PageValues shown = v;
  shown.checks["UseAVPluginBox"] = false;
  shown.checks["ExternalAV"] = false;
  // Remove replaces Reject, Su is added, and the update time becomes 23:59.
  shown.checks["RemoveButton"] = true;
  shown.checks["RejectButton"] = false;
  shown.checks["Su"] = true;
  shown.texts["AtEdit"] = "23:59";
  StoreAntivirusValues(shown, v, saved);
  EXPECT_FALSE(saved.Get(UseAVPlugin));
  EXPECT_FALSE(saved.Get(ExternalAV));
  // Clearing ExternalAV sets AVInternal and also clears AVExternalLegacy.
  EXPECT_TRUE(saved.Get(AVInternal));
  EXPECT_FALSE(saved.Get(AVExternalLegacy));
  // Remove is saved as 2.
  EXPECT_EQ(saved.Get(AVAction), 2);
  EXPECT_EQ(saved.Get(AVUpdateDays), 0x40);
  EXPECT_EQ(saved.Get(AVUpdateTime), 23 * 256 + 59);
}

TEST(AntivirusPage, EnablingRules) {
  PageValues v;
  // The engine argument and the boxes change together between the two calls, so this does not show
  // which of them enables each control.
  Enabling e = AntivirusEnabling(v, false);
  for (std::string_view control : AntivirusSheetControls())
    EXPECT_FALSE(e.at(std::string(control))) << control;
  EXPECT_FALSE(e.at("UseAVPluginBox"));
  EXPECT_FALSE(e.at("OnceAt"));
  v.checks["ExternalAV"] = true;
  v.checks["QuarantineBox"] = true;
  // With an engine and ExternalAV and QuarantineBox checked, every sheet control is enabled.
  e = AntivirusEnabling(v, true);
  for (std::string_view control : AntivirusSheetControls())
    EXPECT_TRUE(e.at(std::string(control))) << control;
  EXPECT_TRUE(e.at("VirusFiltersButton"));
  // ModeButton and AtEdit stay disabled even in this state.
  EXPECT_FALSE(e.at("ModeButton"));
  EXPECT_TRUE(e.at("QuarantineEdit"));
  EXPECT_TRUE(e.at("UpdateButton"));
  EXPECT_FALSE(e.at("AtEdit"));
}

TEST(AntivirusPage, EngineLabels) {
  // Empty engine information gives empty labels.
  EXPECT_EQ(AntivirusEngineLabels({}).version, "");
  // Only the date's low three bytes are shown, as two-digit year, month and day; the 0x07 above
  // them is dropped.
  const EngineLabels labels = AntivirusEngineLabels({"1.4.6/27123", 0x7261213, 1048576});
  EXPECT_EQ(labels.version, "1.4.6/27123");
  // 1048576 bytes shows as 1024.00kB, while three times that shows as 3.00MB.
  EXPECT_EQ(labels.size, "1024.00kB");
  EXPECT_EQ(labels.date, "26.12.13");
  EXPECT_EQ(AntivirusEngineLabels({"x", 0x10203, 3 * 1048576}).size, "3.00MB");
  // 0x10203 shows as 01.02.03, each part zero-padded; a size of 0 does not affect the date.
  EXPECT_EQ(AntivirusEngineLabels({"x", 0x10203, 0}).date, "01.02.03");
}

std::string Header(std::string_view text) {
  // Pads the text with spaces to the fixed header size, the length database files hold.
  std::string head(text);
  head.resize(kClamAVHeaderSize, ' ');
  return head;
}

TEST(ClamAVHeader, ParsesTheTextHeader) {
  struct Case {
    std::string head;
    bool ok;
    std::uint32_t version;
    std::int32_t date;
  };
  const Case cases[] = {
      {Header("ClamAV-VDB:13 Dec 2026 09-30 +0000:27123:2049880:90:abc:sig:builder:1"), true, 27123,
       0x261213},
      {Header("ClamAV-VDB:01 Jan 2001 00-00 +0000:62:6647427:90"), true, 62, 0x010101},
      {Header("ClamAV-VDB:garbage:7:1"), true, 7, 0},
      {Header("ClamAV-VDB:13 Dec 2026 09-30 +0000:x:1"), false, 0, 0},
      {Header("ClamAV-VDB:only"), false, 0, 0},
      {Header("NotClamAV:13 Dec 2026:1:1"), false, 0, 0},
      {std::string("ClamAV-VDB:13 Dec 2026 09-30 +0000:27123:1"), false, 0, 0},  // short
  };
  for (const Case& c : cases) {
    const auto header = ParseClamAVHeader(c.head);
    ASSERT_EQ(header.has_value(), c.ok) << c.head;
    if (!header) continue;
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(ClamAVDateNumber(*header), c.date);
  }
}

TEST(SpamDatabaseHeader, TakesFourthAndFifthFieldOfTheFirstLine) {
  // Fields are tab-separated; the fourth and fifth are taken as text.
  const auto info = ParseSpamDatabaseHeader("1200\t5\t6\t3.2\t2026/12/13\r\nword\t1\n");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "3.2");
  EXPECT_EQ(info->update_date, "2026/12/13");
  // A first line of four fields is refused although a later line has five: only the first line
  // counts.
  EXPECT_FALSE(ParseSpamDatabaseHeader("1\t2\t3\t4\nx\ty\tz\tv\tw"));
  EXPECT_FALSE(ParseSpamDatabaseHeader(""));
}

TEST(AntivirusEngineConfig, ReadsServicesConf) {
  const AntivirusEngineConfig defaults = ParseAntivirusEngineConfig("manager = process\n");
  // Without antivirus.database the folder defaults to /var/lib/clamav, and a default library list
  // is present.
  EXPECT_EQ(defaults.database_dir, "/var/lib/clamav");
  EXPECT_FALSE(defaults.libraries.empty());
  const AntivirusEngineConfig config = ParseAntivirusEngineConfig(
      "antivirus.database = /srv/db # comment\nantivirus.library = /x/lib.so\n");
  EXPECT_EQ(config.database_dir, "/srv/db");
  EXPECT_EQ(config.libraries, std::vector<std::string>{"/x/lib.so"});
}

// Every bit flip and truncation of valid samples reads as a value or a
// clean refusal, and what is read writes back stably.
TEST(HygieneFormats, MutatedSamplesNeverBreakTheReaders) {
  std::string header = "ClamAV-VDB:13 Dec 2026 09-30 +0000:27123:2049880:90:md5:sig:b:1";
  header.resize(kClamAVHeaderSize, ' ');
  const std::string samples[] = {
      "SpamPercentage=90\r\nWordStopList=fw;re\r\nSpamUpdateTime=9:07\r\n# x\r\n",
      "required_hits 5.0\r\nuse_bayes 1\r\n# use_spf 0\r\n",
      header,
      "1200\t5\t6\t3.2\t2026/12/13\r\n",
  };
  // For any input, settings must write the same after a second read, the time lookup must not
  // crash, rewriting use_bayes to 0 must read back 0, both header parsers must run, and the filter
  // list must survive format and parse.
  auto visit = [](std::string_view text) {
    SpamSettings spam;
    spam.Read(text);
    SpamSettings again;
    again.Read(spam.Write());
    ASSERT_EQ(again.Write(), spam.Write());
    (void)spam.Time("SpamUpdateTime=");
    const std::string cf = RewriteSpamAssassinConfig(text, {{"use_bayes", "0"}});
    ASSERT_EQ(ReadSpamAssassinValue(cf, "use_bayes"), "0");
    if (const auto parsed = ParseClamAVHeader(text)) (void)ClamAVDateNumber(*parsed);
    (void)ParseSpamDatabaseHeader(text);
    const auto filters = ParseAvFilters(text);
    ASSERT_EQ(ParseAvFilters(FormatAvFilters(filters)), filters);
  };
  for (const std::string& sample : samples) {
    // Each sample is checked with every single-bit flip and every truncation.
    testing::ForEachBitFlip(sample, visit);
    testing::ForEachTruncation(sample, visit);
  }
}

}  // namespace
}  // namespace corvanta
