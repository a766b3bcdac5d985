// The command buffers: every layout tiles its buffer exactly, and the codecs
// that do more than copy a field (the split domain record, the bounded
// replies, the end of the account walk, the failure rules) keep their
// contracts.

#include <gtest/gtest.h>

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/file_commands.h"
#include "link/login_commands.h"
#include "link/remote_account_commands.h"
#include "link/service_commands.h"
#include "link/settings_commands.h"
#include "support/layout_check.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

// Encodes a signed value as 4 little-endian bytes so expected buffer slices can be built by
// concatenation: 7 gives 07 00 00 00 and -1 gives ff ff ff ff.
Bytes LE32(std::int32_t value) {
  Bytes out(4, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(out.data()), value);
  return out;
}

TEST(CommandLayoutTest, EveryLayoutTilesItsBuffer) {
  // The name column is the command code, or the codes sharing one layout, and is used only to
  // label a failing row.
  const struct {
    const char* name;
    std::span<const FieldInfo> fields;
    std::size_t length;
  } layouts[] = {
      {"4096", kLoginFields, cmd_login::kLength},
      {"4097/4098", kSettingsCommandFields, cmd_settings::kLength},
      {"4099-4101", kDomainCommandFields, cmd_domain::kLength},
      {"4102/4104", kAccountCommandFields, cmd_account::kLength},
      {"4105-4107", kRemoteAccountCommandFields, cmd_remote_account::kLength},
      {"4109", kOpenAccountListFields, cmd_open_account_list::kLength},
      {"4110", kNextAccountFields, cmd_next_account::kLength},
      {"4111", kCloseAccountListFields, cmd_close_account_list::kLength},
      {"4112/4113", kDomainBindingFields, cmd_domain_binding::kLength},
      {"4114", kCountUserAccountsFields, cmd_count_user_accounts::kLength},
      {"4115", kServiceStatesFields, cmd_service_states::kLength},
      {"4116", kServiceCountersFields, cmd_service_counters::kLength},
      {"4117", kDownloadFileFields, cmd_download_file::kLength},
      {"4118", kUploadFileFields, cmd_upload_file::kHeaderLength},
      {"4119", kFindFreeFileNameFields, cmd_find_free_file_name::kLength},
      {"4121", kExtractLogFields, cmd_extract_log::kLength},
      {"4123", kDomainTableFields, cmd_domain_table::kLength},
      {"4124", kRegisterDomainNameFields, cmd_register_domain_name::kLength},
      {"4125", kRenameDomainFields, cmd_rename_domain::kLength},
      {"4126", kMakePrimaryDomainFields, cmd_make_primary_domain::kLength},
      {"4127", kCheckLoginConflictFields, cmd_check_login_conflict::kLength},
      {"4128", kCheckAliasFreeFields, cmd_check_alias_free::kLength},
      {"4131", kPostServiceMessageFields, cmd_post_service_message::kLength},
      {"4132", kGetAntiVirusInfoFields, cmd_get_anti_virus_info::kLength},
      {"4133", kPrepareBackupFields, cmd_prepare_backup::kLength},
      {"4134", kDeleteFolderTreeFields, cmd_delete_folder_tree::kLength},
      {"4135", kResolveAddressFields, cmd_resolve_address::kLength},
      {"4137", kNegotiateCompressionFields, cmd_negotiate_compression::kLength},
      {"4138", kGetStorageStatisticsFields, cmd_get_storage_statistics::kLength},
      {"4139", kGetAntiSpamInfoFields, cmd_get_anti_spam_info::kLength},
      {"4140", kApplyDefaultsFields, cmd_apply_defaults::kLength},
      {"4141", kSaveAccountByAddressFields, cmd_save_account_by_address::kLength},
      {"4148", kGetServerVersionFields, cmd_get_server_version::kLength},
  };
  for (const auto& layout : layouts) {
    EXPECT_TRUE(testing::FieldsTile(layout.fields, 0, layout.length)) << layout.name;
    // The result or command code is always the first field, at offset 0, in every buffer.
    EXPECT_EQ(layout.fields[0].name, "Code") << layout.name;
  }
}

TEST(CommandLayoutTest, RecordsSitWhereTheWireExpectsThem) {
  EXPECT_EQ(cmd_settings::Settings.width, kSettingsRecordSize);
  EXPECT_EQ(cmd_account::Account.width, kAccountRecordSize);
  EXPECT_EQ(cmd_next_account::Account.width, kAccountRecordSize);
  EXPECT_EQ(cmd_resolve_address::Account.width, kAccountRecordSize);
  EXPECT_EQ(cmd_save_account_by_address::Account.width, kAccountRecordSize);
  EXPECT_EQ(cmd_apply_defaults::Record.width, kAccountRecordSize);
  EXPECT_EQ(cmd_remote_account::Record.width, kRemoteAccountRecordSize);
  // The domain record is the exception: the buffer's head slot is one byte short of the record,
  // and that last byte travels in a slot of its own.
  EXPECT_EQ(cmd_domain::RecordHead.width + 1, kDomainRecordSize);
}

TEST(DomainCommandTest, RecordTravelsAsHeadAndALastByteInItsOwnSlot) {
  DomainRecord record = DefaultDomainRecord();
  // Setting a value that ends at byte 911 puts data in the final head byte (head bytes 0 to 911).
  // DeleteWhenExpires is record byte 912, which goes into the separate slot.
  record.Set(domain::DomainNotifyDays, 0x01020304);  // ends at record byte 911
  record.Set(domain::DomainDeleteWhenExpires, true);
  const DomainBuffer request = BuildSaveDomainRequest(7, record);
  EXPECT_EQ(request.Code(), CmdSaveDomain);
  // The layout is code at 0, domain index at 4, the 912-byte head at 8 to 919, and the last record
  // byte as a 4-byte value 1 at 920.
  EXPECT_EQ(request.View().substr(4, 4), LE32(7));
  EXPECT_EQ(request.View().substr(8, 912), record.View().substr(0, 912));
  EXPECT_EQ(request.View().substr(920, 4), Bytes("\x01\0\0\0", 4));

  // A CmdGetDomain reply carries the record the same way.
  DomainBuffer reply = request;
  // A reply reuses the request layout; a zero result code is what makes the reader accept it.
  reply.Set(cmd_domain::Code, 0);
  DomainRecord fetched;
  ASSERT_TRUE(ReadGetDomainReply(reply, fetched));
  EXPECT_EQ(fetched, record);

  // A refusal leaves the caller's record alone.
  DomainRecord untouched = DefaultDomainRecord();
  // An unanswered request still has CmdGetDomain in the code slot, which is nonzero, so the reader
  // refuses it and must not write to the record.
  EXPECT_FALSE(ReadGetDomainReply(BuildGetDomainRequest(7), untouched));
  EXPECT_EQ(untouched, DefaultDomainRecord());
}

TEST(DomainCommandTest, DomainTableReplyIsTakenOnlyWhenItsSizesAgree) {
  auto entry = [](std::string_view name) {
    DomainListEntry e;
    e.Set(domain_entry_fields::EntryName, name);
    return Bytes(e.View());
  };
  // Each entry is 96 bytes, so three entries give the 288 bytes that the size field of the good
  // reply states.
  const Bytes table = entry("example.com") + entry("example.org") + entry("example.net");
  auto reply = [&](std::int32_t result, std::int32_t size, std::int32_t count,
                   std::string_view rest) {
    // The reply starts with a 12-byte header of result, size and count, followed by the entries.
    return LE32(result) + LE32(size) + LE32(count) + Bytes(rest);
  };

  const auto whole = ReadGetDomainTableReply(reply(0, 288, 3, table));
  ASSERT_TRUE(whole.has_value());
  ASSERT_EQ(whole->size(), 3u);  // more than the console knew: all are taken
  EXPECT_EQ((*whole)[2].Get(domain_entry_fields::EntryName), "example.net");
  // An empty table, with size 0 and count 0, is a valid reply and gives zero entries rather than a
  // refusal.
  EXPECT_EQ(ReadGetDomainTableReply(reply(0, 0, 0, ""))->size(), 0u);

  const struct {
    const char* why;
    Bytes reply;
  } refused[] = {
      {"refused", reply(1, 288, 3, table)},
      {"size is not count x 96", reply(0, 200, 3, table)},
      {"size past the reply", reply(0, 384, 4, table)},
      {"negative count", reply(0, -96, -1, table)},
      {"count above the limit", reply(0, (kMaxDomainCount + 1) * 96, kMaxDomainCount + 1, table)},
      {"size overflowing int32", reply(0, 0, 0x7fffffff, table)},
      {"shorter than the header", LE32(0) + LE32(0)},
  };
  for (const auto& c : refused) EXPECT_FALSE(ReadGetDomainTableReply(c.reply)) << c.why;

  // Damaged replies give a table or nothing, never a read outside the reply.
  const Bytes sample = reply(0, 96, 1, entry("example.com"));
  // A flipped bit may still leave a consistent table, so no result is expected. The call only has
  // to stay inside the reply.
  testing::ForEachBitFlip(sample, [](std::string_view r) { (void)ReadGetDomainTableReply(r); });
  // The sample is 12 header bytes plus one 96-byte entry, so every proper prefix lacks header
  // bytes or entry bytes and must be refused.
  testing::ForEachTruncation(
      sample, [](std::string_view r) { EXPECT_FALSE(ReadGetDomainTableReply(r).has_value()); });
}

TEST(DomainCommandTest, TableRequestTellsTheConsolesTableSize) {
  const DomainTableBuffer request = BuildGetDomainTableRequest(5);
  // A console table of 5 entries is announced as 480 bytes (5 × 96), followed by a zero word.
  EXPECT_EQ(request.View(), LE32(CmdGetDomainTable) + LE32(480) + LE32(0));
}

TEST(SettingsCommandTest, OnlyAWholeAcceptedReplyReplacesTheRecord) {
  SettingsRecord server;
  server.Set(settings_fields::HostName, "mail.example.com");
  // A whole reply is a zero result, 20 zero bytes and then the settings record.
  const Bytes whole = LE32(0) + Bytes(20, '\0') + Bytes(server.View());

  SettingsRecord settings;
  settings.Set(settings_fields::HostName, "local");
  const SettingsRecord before = settings;
  // A reply one byte short of the buffer length is refused, and the caller's record is left
  // unchanged.
  EXPECT_FALSE(ReadGetSettingsReply(whole.substr(0, cmd_settings::kLength - 1), settings));
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(ReadGetSettingsReply(LE32(1) + whole.substr(4), settings));
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(
      ReadGetSettingsReply(LE32(CmdGetSettings), settings));  // the failed exchange's buffer
  ASSERT_TRUE(ReadGetSettingsReply(whole, settings));
  EXPECT_EQ(settings, server);

  const SettingsBuffer save = BuildSaveSettingsRequest(server);
  // The save request has the same layout as the reply, with CmdSaveSettings in the result slot.
  EXPECT_EQ(save.View(), LE32(CmdSaveSettings) + Bytes(20, '\0') + Bytes(server.View()));
}

TEST(AccountCommandTest, WalkEndsOnNoMoreAndOnAFailedExchange) {
  AccountRecord account = NewAccountRecord(AccountVariant::User);
  account.Set(account::common::Name, "john");
  NextAccountBuffer reply = BuildNextAccountRequest();
  // A successful reply is built from the request: result 0, one account record, and the walk
  // position 12.
  reply.Set(cmd_next_account::Code, 0);
  reply.Set(cmd_next_account::Account, account.View());
  reply.Set(cmd_next_account::Position, 12);

  const auto next = ReadNextAccountReply(true, reply);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->record, account);
  EXPECT_EQ(next->position, 12);
  // The first argument says whether the exchange succeeded; when it is false the walk ends even
  // though the buffer holds a valid account.
  EXPECT_FALSE(ReadNextAccountReply(false, reply).has_value());
  // The NoMore flag ends the walk even with an account still present in the buffer.
  reply.Set(cmd_next_account::NoMore, static_cast<std::uint8_t>(1));
  EXPECT_FALSE(ReadNextAccountReply(true, reply).has_value());
}

TEST(AccountCommandTest, RequestsPutTheirFieldsAtTheirOffsets) {
  AccountRecord account = NewAccountRecord(AccountVariant::User);
  account.Set(account::common::Name, "john");
  const AccountBuffer save = BuildSaveAccountRequest(cmd_account::kAppend, 3, account);
  // kAppend is sent as -1 in the second slot, then the index 3 and a zero word, and the account
  // record follows at offset 16.
  EXPECT_EQ(save.View().substr(0, 16), LE32(CmdSaveAccount) + LE32(-1) + LE32(3) + LE32(0));
  EXPECT_EQ(save.View().substr(16), account.View());

  const OpenAccountListBuffer open = BuildOpenAccountListRequest(10, "example.com", "jo*", 2);
  // After the 10 at offset 4, the domain goes out as a length byte (0x0b, which is 11) followed by
  // its characters.
  EXPECT_EQ(open.View().substr(4, 16), LE32(10) +
                                           "\x0b"
                                           "example.com");
  // The name pattern sits at offset 104 with its own length byte of 3, and the final argument is
  // the single byte at 360.
  EXPECT_EQ(open.View().substr(104, 4), "\x03jo*");
  EXPECT_EQ(open.bytes[360], 2);

  const ResolveAddressBuffer resolve = BuildResolveAddressRequest("john@example.com");
  // The address is preceded by a zero byte and then its length, 16 (0x10).
  EXPECT_EQ(resolve.View().substr(4, 18), Bytes("\0\x10john@example.com", 18));
  ResolveAddressBuffer found = resolve;
  found.Set(cmd_resolve_address::Found, static_cast<std::uint8_t>(1));
  found.Set(cmd_resolve_address::Account, account.View());
  EXPECT_EQ(ReadResolveAddressReply(found), account);
  // The request as built has Found at 0, so it reads as no match even though it uses the same
  // buffer type.
  EXPECT_FALSE(ReadResolveAddressReply(resolve).has_value());

  // A domain record completed by defaults travels whole (913 bytes) at 520.
  DomainRecord domain = DefaultDomainRecord();
  domain.Set(domain::DomainDeleteWhenExpires, true);
  ApplyDefaultsBuffer defaults = BuildApplyDefaultsRequest(domain, "", "example.com");
  EXPECT_EQ(defaults.bytes[4], 0);
  // Unlike the save-domain request, this buffer carries all 913 record bytes in one slot, starting
  // at 520.
  EXPECT_EQ(defaults.View().substr(520, kDomainRecordSize), domain.View());
  defaults.Set(cmd_apply_defaults::Code, 0);
  DomainRecord completed;
  // With result 0 the completed record is read back from the same offset.
  ASSERT_TRUE(ReadApplyDefaultsReply(defaults, completed));
  EXPECT_EQ(completed, domain);
}

TEST(FileCommandTest, PathsLongerThanTheirSlotAreRefusedNotCut) {
  // 253 characters is the longest path these two requests take; one more is refused rather than
  // cut to fit.
  const std::string fits(253, 'p');
  EXPECT_TRUE(BuildDownloadFileRequest(fits).has_value());
  EXPECT_FALSE(BuildDownloadFileRequest(fits + "x").has_value());
  EXPECT_TRUE(BuildUploadFileHeader(fits, false, 0).has_value());
  EXPECT_FALSE(BuildUploadFileHeader(fits + "x", false, 0).has_value());
  // The delete-folder-tree slot takes up to 255 characters.
  EXPECT_TRUE(BuildDeleteFolderTreeRequest(std::string(255, 'p'), "").has_value());
  EXPECT_FALSE(BuildDeleteFolderTreeRequest(std::string(256, 'p'), "").has_value());
  EXPECT_FALSE(BuildFindFreeFileNameRequest(1, std::string(256, 'p'), ".msg").has_value());

  const auto find = BuildFindFreeFileNameRequest(42, "3example.com\\john\\", ".imap");
  ASSERT_TRUE(find.has_value());
  EXPECT_EQ(find->View().substr(4, 4), LE32(42));
  // The 42 lands at offset 4, and the extension goes at 264 as a length byte (5) followed by
  // ".imap".
  EXPECT_EQ(find->View().substr(264, 6), "\x05.imap");
}

TEST(FileCommandTest, ContentFollowsAnAcceptingResultCode) {
  // ReplyContent reads the first 4 bytes as the result code; on 0 it returns everything after
  // them, possibly empty.
  EXPECT_EQ(ReplyContent(LE32(0) + "data"), std::optional<Bytes>("data"));
  EXPECT_EQ(ReplyContent(LE32(0)), std::optional<Bytes>(""));
  EXPECT_EQ(ReplyContent(LE32(3) + "data"), std::nullopt);
  // Fewer than 4 bytes cannot hold a result code, so the reply is refused.
  EXPECT_EQ(ReplyContent(Bytes(3, '\0')), std::nullopt);
  EXPECT_EQ(kBackupServerPath, Bytes("0\x10-"));
}

TEST(LoginCommandTest, LoginSequenceBuffers) {
  const LoginBuffer login = BuildLoginRequest("admin", "0123456789abcdef0123456789abcdef");
  // The name is a length-prefixed string (5, "admin") right after the command code.
  EXPECT_EQ(login.View().substr(0, 10), LE32(CmdLogin) +
                                            "\x05"
                                            "admin");
  // The second string is placed at offset 260 with its length byte of 32 (0x20).
  EXPECT_EQ(login.View().substr(260, 33),
            "\x20"
            "0123456789abcdef0123456789abcdef");

  NegotiateCompressionBuffer offer = BuildNegotiateCompressionRequest(true);
  // The bytes are the command code 4137 in little-endian form, then a 4-byte 1 for the offer to
  // compress.
  EXPECT_EQ(offer.View(), Bytes("\x29\x10\0\0\x01\0\0\0", 8));
  EXPECT_EQ(ReadNegotiateCompressionReply(offer), std::nullopt);  // code still in place
  offer.Set(cmd_negotiate_compression::Code, 0);
  // Once the code is 0, the reply is read as the server's choice taken from the Compress byte.
  EXPECT_EQ(ReadNegotiateCompressionReply(offer), true);
  offer.Set(cmd_negotiate_compression::Compress, static_cast<std::uint8_t>(0));
  EXPECT_EQ(ReadNegotiateCompressionReply(offer), false);

  GetServerVersionBuffer version = BuildGetServerVersionRequest();
  // The request still holds its command code, so no version is reported.
  EXPECT_EQ(ReadServerVersionReply(version), std::nullopt);
  version.Set(cmd_get_server_version::Code, 0);
  version.Set(cmd_get_server_version::Version, "7.10.0");
  EXPECT_EQ(ReadServerVersionReply(version), std::optional<std::string>("7.10.0"));
}

TEST(ServiceCommandTest, StatesAndMessagesUseTheirBytes) {
  const ServiceStatesBuffer set = BuildServiceStatesRequest(true, {1, 0, 1, 1, 0});
  // After the code, the leading 1 comes from the true argument, and the five states occupy bytes
  // whose order differs from the argument list.
  EXPECT_EQ(set.View(), LE32(CmdServiceStates) + Bytes("\x01\x01\x00\x00\x01\x01\0\0", 8));
  ServiceStatesBuffer reply = set;
  reply.bytes[7] = cmd_service_states::kStatesRecordedFlag;
  // With kStatesRecordedFlag at byte 7, the fifth state is read as 2 instead of its plain byte
  // value.
  EXPECT_EQ(ReadServiceStatesReply(reply), (ServiceStates{1, 0, 1, 1, 2}));

  const PostServiceMessageBuffer post = BuildPostServiceMessageRequest(2, 1025, -1, 7);
  EXPECT_EQ(post.View(),
            LE32(CmdPostServiceMessage) + Bytes("\x02\0\0\0", 4) + LE32(1025) + LE32(-1) + LE32(7));
}

}  // namespace
}  // namespace corvanta
