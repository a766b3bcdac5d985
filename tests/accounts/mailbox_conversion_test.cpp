// Moving a user's messages between the POP3 mailbox folder and the IMAP
// delivery folder: which files move, names already taken, the other IMAP
// folders left alone, settings that lead outside the mailbox, and a move
// that fails part-way losing nothing.

#include "accounts/mailbox_conversion.h"

#include <gtest/gtest.h>

#include "store/storage_test_support.h"
#include "support/faulty_file_system.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using Names = std::vector<std::string>;

class MailboxConversionTest : public ::testing::Test {
 protected:
  // The helpers all work under mail/example.com/ann/, the folder that the plan's mailbox path
  // "example.com\\ann\\" is expected to reach through the installation layout.
  void Put(const std::string& relative, const std::string& data) {
    inst.dir.Write("mail/example.com/ann/" + relative, data);
  }
  bool Has(const std::string& relative) { return inst.dir.Exists("mail/example.com/ann/" + relative); }
  std::string Read(const std::string& relative) {
    return inst.dir.Read("mail/example.com/ann/" + relative);
  }
  // When to_imap is true, top-level messages move into "inbox". When it is false, the first ';'
  // field of imap_mailbox names the folder whose messages move up; "Mail;other" uses Mail.
  MailboxConversion Plan(bool to_imap, std::string_view imap_mailbox = {}) {
    return PlanMailboxConversion(inst.layout, "example.com\\ann\\", imap_mailbox, to_imap);
  }

  StoreInstallation inst;
};

TEST_F(MailboxConversionTest, MessageFilesAreThoseEndingInTmpOrImap) {
  // Only a .tmp or .imap suffix that ends the name counts, in any case. The bare ".tmp" and "tmp"
  // have no stem and are not messages, and "x.tmpAb12cd" does not end in the suffix.
  for (const auto& [name, message] : std::vector<std::pair<std::string, bool>>{
           {"a.tmp", true}, {"b.IMAP", true}, {"c.Tmp", true}, {"d.dat", false},
           {"rules.dat", false}, {"x.tmpAb12cd", false}, {".tmp", false}, {"tmp", false}})
    EXPECT_EQ(IsMessageFile(name), message) << name;
}

TEST_F(MailboxConversionTest, Pop3ToImapMovesTheTopLevelMessagesIntoTheDeliveryFolder) {
  Put("1.tmp", "one");
  Put("2.imap", "two");
  Put("rules.dat", "keep");
  Put("Sent/3.imap", "sent");
  // A file named 1.tmp already exists in inbox, so the moved 1.tmp must take another name; the
  // expected result is 1_1.tmp.
  Put("inbox/1.tmp", "already there");
  const MailboxConversion plan = Plan(true);
  // Only top-level message files are planned. rules.dat, Sent/3.imap and the inbox's own file stay
  // out of the list.
  EXPECT_EQ(plan.messages, (Names{"1.tmp", "2.imap"}));
  int moved = 0;
  ASSERT_TRUE(ConvertMailbox(plan, inst.store.Files(), moved).ok());
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(Read("inbox/1.tmp"), "already there");  // never replaced
  EXPECT_EQ(Read("inbox/1_1.tmp"), "one");
  EXPECT_EQ(Read("inbox/2.imap"), "two");
  EXPECT_FALSE(Has("1.tmp"));
  EXPECT_EQ(Read("rules.dat"), "keep");
  EXPECT_EQ(Read("Sent/3.imap"), "sent");
  // After the move no top-level messages are left, so planning again gives an empty list.
  EXPECT_TRUE(Plan(true).messages.empty());
}

TEST_F(MailboxConversionTest, ImapToPop3MovesOnlyTheDeliveryFolderUp) {
  Put("Mail/1.imap", "one");
  Put("Mail/Sub/2.imap", "nested");
  Put("Sent/3.imap", "sent");
  Put("1.imap", "top");
  // The planned name is relative to the delivery folder. Mail/1.imap is listed as "1.imap" and,
  // because a top-level 1.imap already exists, it is expected at 1_1.imap. Mail/Sub stays where it
  // is.
  const MailboxConversion plan = Plan(false, "Mail;other");
  EXPECT_EQ(plan.messages, (Names{"1.imap"}));
  int moved = 0;
  ASSERT_TRUE(ConvertMailbox(plan, inst.store.Files(), moved).ok());
  EXPECT_EQ(Read("1.imap"), "top");
  EXPECT_EQ(Read("1_1.imap"), "one");
  EXPECT_EQ(Read("Mail/Sub/2.imap"), "nested");
  EXPECT_EQ(Read("Sent/3.imap"), "sent");
  // An empty or absent source plans nothing.
  EXPECT_TRUE(Plan(false, "Mail").messages.empty());
  EXPECT_TRUE(Plan(false, "Nowhere").messages.empty());
}

TEST_F(MailboxConversionTest, ASettingLeadingOutOfTheMailboxPlansNothing) {
  // Messages sit one level up and in the subfolder x, so an escaping or nested setting would find
  // something to move; the empty plans show that each setting was refused.
  inst.dir.Write("mail/example.com/1.imap", "a neighbour's");
  inst.dir.Write("mail/example.com/ann/x/1.imap", "nested");
  for (const char* setting : {"..", ".", "x\\y", "x/y", "..\\..\\"}) {
    EXPECT_TRUE(Plan(false, setting).messages.empty()) << setting;
  }
  // An empty mailbox path leaves no folder to plan from.
  EXPECT_TRUE(
      PlanMailboxConversion(inst.layout, "", {}, false).messages.empty());  // no mailbox path
}

TEST_F(MailboxConversionTest, AFailedMoveStopsWithEveryMessageInOnePlace) {
  for (const char* name : {"1.tmp", "2.tmp", "3.tmp"}) Put(name, name);
  testing::FaultyFileSystem files;
  // The faulty file system fails only the move of 2.tmp. The plan's order puts 1.tmp first, so
  // exactly one move succeeds before the stop.
  files.fail_name = "2.tmp";
  int moved = 0;
  const Status status = ConvertMailbox(Plan(true), files, moved);
  EXPECT_FALSE(status.ok());
  // The failure's message names the file that could not move.
  EXPECT_NE(status.message().find("2.tmp"), std::string::npos) << status.message();
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(Read("inbox/1.tmp"), "1.tmp");
  EXPECT_EQ(Read("2.tmp"), "2.tmp");
  EXPECT_EQ(Read("3.tmp"), "3.tmp");
  // Each message is either in inbox or in the mailbox, never in both and never in neither. 3.tmp
  // is expected to be left untried.
  EXPECT_FALSE(Has("inbox/2.tmp"));
}

}  // namespace
}  // namespace corvanta
