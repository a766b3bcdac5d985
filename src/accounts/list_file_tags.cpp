/*
 * Holds one constant table that maps each list-file tag to its sender control, the folder kind,
 * the file or edit name, the example file and the opener. Lookups scan the table by tag or by
 * sender and return pointers into the static array, which live for the whole run. ResolveListFile
 * turns a row into a path. It joins Config and Program rows onto ServerPaths directories and asks
 * the sender's window, through the ListFileFields callbacks, for Field and Editor rows.
 */
#include "accounts/list_file_tags.h"

#include <algorithm>
#include <array>

#include "platform/win_path.h"

namespace corvanta {
namespace {

using F = ListFileFolder;
using O = ListFileOpener;

// This is the one example shown beside every bypass list.
constexpr std::string_view kBypass = "bypass.dat";

// The array's size is deduced from its rows, so adding a row needs no count change. Keep rows in
// ascending tag order, as ListFileTags promises, and keep each tag unique, since FindListFileTag
// returns the first match. "BypassButton" appears at tags 24, 27 and 69, and FindListFileSender
// finds only 24. Rows 10, 19 and 28 name 24, 69 and 27 as their bypass_tag, which are the
// gabypass.dat, uabypass.dat and dabypass.dat rows. Program rows use backslashes because paths are
// in Windows form.
constexpr std::array kTags = {
    ListFileTag{1, "", F::Editor, "listfile", "listfile.dat", O::TextEditor},
    ListFileTag{2, "SubListFileView", F::Field, "SubListFileEdit", "", O::TextEditor},
    ListFileTag{3, "RespondButView", F::Editor, "responder", "variables.dat", O::TextEditor},
    ListFileTag{4, "ValidityButtonView", F::Field, "ValidityFileEdit", "", O::TextEditor},
    ListFileTag{5, "DeliverExternalBypass", F::Config, "externalbypass.dat", kBypass,
                O::TextEditor},
    ListFileTag{7, "ListServViewBut", F::Field, "ListServHelpEdit", "", O::TextEditor},
    ListFileTag{8, "AccountDefaultsButton", F::Config, "default.ini", "", O::AccountDefaults},
    ListFileTag{9, "", F::Config, "interval.dat", "", O::TextEditor},
    ListFileTag{10, "BlackWhiteSheet", F::Config, "filter.dat", "", O::BlackWhiteList, 24},
    ListFileTag{11, "WelcomeBut", F::Config, "messages.dat", "messages.dat", O::TextEditor},
    ListFileTag{12, "", F::Config, "headerconvert.dat", "headerconvert.dat", O::TextEditor},
    ListFileTag{13, "", F::Config, "diskquot.dat", "diskquot.dat", O::TextEditor},
    ListFileTag{14, "RBLButton", F::Config, "rbl.dat", "rbl.dat", O::TextEditor},
    ListFileTag{15, "HeaderFooterButton", F::Config, "tags.dat", "", O::HeaderFooter},
    ListFileTag{16, "PolicyBannerButton", F::Config, "policy.txt", "policy.txt", O::TextEditor},
    ListFileTag{17, "", F::Config, "relay.dat", "relay.dat", O::TextEditor},
    ListFileTag{18, "DiskSpaceButton", F::Config, "diskspace.dat", "diskspace.dat", O::TextEditor},
    ListFileTag{19, "", F::Editor, "filter.dat", "", O::BlackWhiteList, 69},
    ListFileTag{20, "", F::Config, "redirect.dat", "redirect.dat", O::TextEditor},
    ListFileTag{21, "DDemandBut", F::Config, "demand.dat", "demand.dat", O::TextEditor},
    ListFileTag{22, "TextFileEditShowButton", F::Field, "TextFileNEdit", "", O::TextEditor},
    ListFileTag{23, "NoRespondFor", F::Editor, "norespond.dat", "", O::TextEditor},
    ListFileTag{24, "BypassButton", F::Config, "gabypass.dat", kBypass, O::TextEditor},
    ListFileTag{25, "CFBypassBut", F::Config, "cfbypass.dat", kBypass, O::TextEditor},
    ListFileTag{26, "RBLBypassBut", F::Config, "rblbypass.dat", kBypass, O::TextEditor},
    ListFileTag{27, "BypassButton", F::Config, "dabypass.dat", kBypass, O::TextEditor},
    ListFileTag{28, "", F::Editor, "filter.dat", "", O::BlackWhiteList, 27},
    ListFileTag{29, "", F::Config, "staticfilters.dat", "staticfilters.dat", O::TextEditor},
    ListFileTag{30, "TarpitBypassB", F::Config, "tarpitbypass.dat", kBypass, O::TextEditor},
    ListFileTag{31, "slapdconfbutton", F::Program, "ldap\\slapd.conf", "", O::TextEditor},
    ListFileTag{32, "OtherRAHeader", F::Editor, ".hdr", "", O::TextEditor},
    ListFileTag{33, "ServerTitleButton", F::Config, "servertitle.dat", "servertitle.dat",
                O::TextEditor},
    ListFileTag{34, "StaticBypass", F::Config, "staticbypass.dat", kBypass, O::TextEditor},
    ListFileTag{35, "ListServEditButton", F::Field, "ListServerListFile", "", O::TextEditor},
    ListFileTag{36, "UseHELOEHLOFilter", F::Config, "heloehlo.dat", "heloehlo.dat", O::TextEditor},
    ListFileTag{37, "ConvertDomainName", F::Editor, ".dom", "", O::TextEditor},
    ListFileTag{38, "EmaiLAddrRouteButton", F::Editor, ".rt", "redirect.dat", O::TextEditor},
    ListFileTag{39, "", F::Config, "daytimeservers.dat", "daytimeservers.dat", O::TextEditor},
    ListFileTag{40, "AllowSubView", F::Field, "AllowEdit", "", O::TextEditor},
    ListFileTag{41, "LeaveEditButton", F::Field, "LeaveEdit", "", O::TextEditor},
    ListFileTag{42, "ProtocolPolicy", F::Config, "policy.dat", "policy.dat", O::TextEditor},
    ListFileTag{43, "DomainIPShieldButton", F::Config, "domainshield.dat", "domainshield.dat",
                O::TextEditor},
    ListFileTag{44, "", F::Config, "cert.dat", "cert.dat", O::TextEditor},
    ListFileTag{47, "ODBCIni", F::Config, "db.ini", "db.ini", O::TextEditor},
    ListFileTag{48, "SynchroBypass", F::Config, "ldapbypass.dat", kBypass, O::TextEditor},
    ListFileTag{51, "", F::Config, "groups.dat", "groups.dat", O::TextEditor},
    ListFileTag{52, "SpamEngineBypass", F::Program, "Spam\\spambypass.dat", kBypass, O::TextEditor},
    ListFileTag{53, "DomaniAdminButton", F::Config, "domain.dat", "", O::DomainRights},
    ListFileTag{54, "SpamAdminUsers", F::Editor, "spamadmin.dat", "spamadmin.dat", O::TextEditor},
    ListFileTag{55, "BindButton", F::Config, "bind.dat", "bind.dat", O::TextEditor},
    ListFileTag{56, "", F::Config, "tunnel.dat", "tunnel.dat", O::TextEditor},
    ListFileTag{57, "", F::Config, "strings.dat", "strings.dat", O::TextEditor},
    ListFileTag{58, "rDNSButtonBypass", F::Config, "rdnsbypass.dat", kBypass, O::TextEditor},
    ListFileTag{59, "MXButtonBypass", F::Config, "mxbypass.dat", kBypass, O::TextEditor},
    ListFileTag{60, "SpamQueueFile", F::Program, "Spam\\spamqueue.dat", "spamqueue.dat",
                O::TextEditor},
    ListFileTag{62, "ReadmeItem", F::Program, "readme.txt", "", O::ReadOnlyEditor},
    ListFileTag{63, "WhatsnewItem", F::Program, "releasenotes.txt", "", O::ReadOnlyEditor},
    ListFileTag{64, "WebMailReleaseNotesItem", F::Program, "webmail\\releasenotes.txt", "",
                O::ReadOnlyEditor},
    ListFileTag{65, "ABNFFormalSyntaxItem", F::Program, "examples\\formalsyntax.dat", "",
                O::ReadOnlyEditor},
    ListFileTag{66, "ChallengeText", F::Program, "Spam\\challenge.txt", "challenge.txt",
                O::TextEditor},
    ListFileTag{67, "AccountDefButton", F::Editor, "default.ini", "", O::AccountDefaultsUsers},
    ListFileTag{68, "RejectLocalBypass", F::Config, "rejectlocalbypass.dat", kBypass,
                O::TextEditor},
    ListFileTag{69, "BypassButton", F::Config, "uabypass.dat", kBypass, O::TextEditor},
    ListFileTag{70, "", F::Config, "subdomains.dat", "subdomains.dat", O::TextEditor},
    ListFileTag{71, "HELOEHLOBypass", F::Config, "heloehlobypass.dat", kBypass, O::TextEditor},
    ListFileTag{72, "NotifyButton1", F::Config, "virusmsgadmin.txt", "variables.dat",
                O::TextEditor},
    ListFileTag{73, "NotifyButton2", F::Config, "virusmsgrecipient.txt", "variables.dat",
                O::TextEditor},
    ListFileTag{74, "NotifyButton3", F::Config, "virusmsgsender.txt", "variables.dat",
                O::TextEditor},
    ListFileTag{75, "AVBypassFile", F::Config, "virusbypass.dat", kBypass, O::TextEditor},
    ListFileTag{76, "NotifyBypass1", F::Config, "virusmsgadminbypass.txt", kBypass, O::TextEditor},
    ListFileTag{77, "NotifyBypass2", F::Config, "virusmsgrecipientbypass.txt", kBypass,
                O::TextEditor},
    ListFileTag{78, "NotifyBypass3", F::Config, "virusmsgsenderbypass.txt", kBypass, O::TextEditor},
};

}  // namespace

// The span views the static array directly, in table order.
std::span<const ListFileTag> ListFileTags() {
  return kTags;
}

// This is a linear scan; a tag that the table lacks gives nullptr.
const ListFileTag* FindListFileTag(int tag) {
  auto it =
      std::find_if(kTags.begin(), kTags.end(), [tag](const auto& row) { return row.tag == tag; });
  return it == kTags.end() ? nullptr : &*it;
}

const ListFileTag* FindListFileSender(std::string_view name) {
  // Many rows have an empty sender, so without this early return an empty name would match the
  // first of them, tag 1.
  if (name.empty()) return nullptr;
  auto it = std::find_if(kTags.begin(), kTags.end(),
                         [name](const auto& row) { return row.sender == name; });
  return it == kTags.end() ? nullptr : &*it;
}

std::optional<ListFileTarget> ResolveListFile(const ListFileTag& row, const ServerPaths& paths,
                                              const ListFileFields& fields) {
  // Example and opener are copied before the path is worked out, so every returned target carries
  // them.
  ListFileTarget target;
  target.example = std::string(row.example);
  target.opener = row.opener;
  switch (row.folder) {
    case F::Config:
      // This is plain concatenation, so the directory string is used with whatever ending it has:
      // a ConfigDir ending in "\" joined with "rbl.dat" gives that folder's rbl.dat.
      target.path = paths.ConfigDir + std::string(row.file);
      break;
    case F::Program:
      target.path = paths.ProgramDir + std::string(row.file);
      break;
    case F::Field: {
      // Without a text callback there is no edit to read, so the row resolves to nothing.
      if (!fields.text) return std::nullopt;
      target.path = fields.text(row.file);
      // "List File..." names the list file before its first ";".
      if (row.tag == 35) target.path = target.path.substr(0, target.path.find(';'));
      break;
    }
    case F::Editor:
      if (!fields.editor_file) return std::nullopt;
      // The callback gets only the tag, so the Editor rows are told apart by it; their `file`
      // column is not used here.
      target.path = fields.editor_file(row.tag);
      break;
  }
  // Config and Program rows always join a non-empty file name, so only Field and Editor rows can
  // come out empty here.
  if (target.path.empty()) return std::nullopt;
  return target;
}

}  // namespace corvanta
