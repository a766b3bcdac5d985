/*
 * Maps the Anti-Spam page's controls to the spam settings, the settings record and the local.cf
 * text. Loading fills PageValues from all three. Storing compares the shown values with the loaded
 * ones and writes only the controls that differ, so untouched settings keep their stored form.
 * Enabling derives each control's state from a few master boxes. kBindings drives most controls in
 * both directions; the days, update time, stop words and SpamAssassin boxes have code of their
 * own.
 */
#include "policies/antivirus/spam_page.h"

#include <vector>

#include "platform/ansi_text.h"
#include "policies/antivirus/spam_assassin_config.h"

namespace corvanta {
namespace {

// Check is a boolean key and InvertedCheck shows its negation. Radio is checked when the key's
// integer equals the row's value. Text shows the stored text, and Number shows the integer as
// decimal text.
enum class Row { Check, InvertedCheck, Radio, Text, Number };

struct Binding {
  std::string_view control;
  Row row;
  std::string_view key;
  int value = 0;  // Radio: the value
};

// Radio rows share one key, one row per value; a stored value that no row names leaves every
// button of that group unchecked.
constexpr Binding kBindings[] = {
    {"UseBayesianFilters", Row::Check, "SpamBayesian="},
    {"BayesianTag", Row::InvertedCheck, "SpamBayesianNoTag="},
    {"SpamPerc", Row::Number, "SpamPercentage="},
    {"AddToSubject", Row::Check, "AddSubject="},
    {"SubjectEdit", Row::Text, "AddSubjectString="},
    {"OutgoingDefault", Row::Radio, "OutgoingRules=", 0},
    {"OutgoingIgnore", Row::Radio, "OutgoingRules=", 1},
    {"OutgoingReject", Row::Radio, "OutgoingRules=", 2},
    {"BypassLocalIPs", Row::Check, "BypassLocalIPs="},
    {"SpamFoldersBox", Row::Check, "UseSpamFolder="},
    {"SpamOlderEdit", Row::Number, "DeleteSpamMailOlder="},
    {"UseIMAP", Row::Check, "SpamUseIMAP="},
    {"UseIMAPEdit", Row::Text, "SpamIMAPFolder="},
    {"SpecialCharsets", Row::Text, "SkipIndexingForCharsets="},
    {"MarkCharsetSpam", Row::Check, "CharsetSpam="},
    {"MissingCharsetBox", Row::Check, "MissingCharset="},
    {"Enable", Row::Check, "SpamUpdate="},
    {"HTMLPartsOnly", Row::Check, "SpamHTMLPartsOnly="},
    {"HTMLExternalURL", Row::Check, "SpamHTMLExternalURL="},
    {"HTMLNoText", Row::Check, "SpamHTMLNoText="},
    {"HTMLScripts", Row::Check, "SpamHTMLScript="},
    {"HTMLEqual", Row::Check, "SpamHTMLEqual="},
    {"SpamChallengeCheck", Row::Check, "SpamChallenge="},
    {"SpamChallengeAddOutbound", Row::Check, "SpamChallengeAddOutgoing="},
    {"ChallengeMarked", Row::Check, "SpamChallengeMarked="},
    {"ChallengeUnmarked", Row::Check, "SpamChallengeUnMarked="},
    {"ChallengeExpires", Row::Number, "SpamChallengeExpires="},
    {"ChallengeURL", Row::Text, "SpamChallengeURL="},
    {"ChallengeMailSender", Row::Text, "SpamChallengeEmailFrom="},
    {"ChallengeMailFrom", Row::Text, "SpamChallengeMailFrom="},
    {"ApplyCRPerc", Row::Check, "SpamChallengePerc="},
    {"ChallengeSpam", Row::Number, "SpamChallengeSpam="},
    {"ChallengeGenuine", Row::Number, "SpamChallengeGenuine="},
    {"CRSeparateUsers", Row::Radio, "SpamChallengeSeparateUsers=", 1},
    {"CRUsers", Row::Radio, "SpamChallengeSeparateUsers=", 0},
    {"ApplyCRSA", Row::Check, "SpamChallengeSAPerc="},
    {"CRSAHigher", Row::Number, "SpamChallengeSASpam="},
    {"CRSALower", Row::Number, "SpamChallengeSAGenuine="},
    {"SpamAssassin", Row::Check, "SpamAssassinEnabled="},
    {"SpamAssassinApplyMarked", Row::Check, "SpamAssassinMarked="},
    {"SpamAssassinReport", Row::Check, "SpamAssassinReporting="},
};

// Index i is bit i of SpamUpdateDays, Sunday first. The same strings serve as the day boxes'
// control names.
constexpr std::string_view kDays[] = {"Su", "Mo", "Tu", "We", "Th", "Fri", "Sa"};

struct SaCheck {
  std::string_view control, name;
  bool default_checked;  // when the name is absent
  bool keeps;            // absent: the box stays as it is (unchecked at first)
};
constexpr SaCheck kSaChecks[] = {
    {"SAUseBayes", "use_bayes", true, false},
    {"SAUseSPF", "use_spf", false, true},
    {"SAUseSURBL", "use_surbl", true, false},
};

// Text rows compare the edit texts and the others compare check states; a control absent from both
// counts as unchanged.
bool Changed(const PageValues& shown, const PageValues& loaded, std::string_view control,
             bool text) {
  return text ? shown.Text(control) != loaded.Text(control)
              : shown.Check(control) != loaded.Check(control);
}

}  // namespace

std::string DefaultChallengeUrl(const SettingsRecord& record) {
  std::string url = "http://" + record.Get(settings_fields::HostName);
  const int port = record.Get(settings_fields::ControlPort);
  if (port != 80) url += ":" + std::to_string(port);
  return url + "/challenge/";
}

PageValues LoadSpamValues(const SpamSettings& settings, std::string_view local_cf,
                          const SettingsRecord& record, std::string_view default_challenge_url) {
  PageValues v;
  v.checks["SpamEngineActive"] = record.Get(settings_fields::SpamEngineActive);
  for (const Binding& b : kBindings) {
    const std::string key(b.key);
    switch (b.row) {
      case Row::Check:
        v.checks[std::string(b.control)] = settings.Bool(key);
        break;
      case Row::InvertedCheck:
        v.checks[std::string(b.control)] = !settings.Bool(key);
        break;
      case Row::Radio:
        v.checks[std::string(b.control)] = settings.Integer(key) == b.value;
        break;
      case Row::Text:
        v.texts[std::string(b.control)] = settings.Value(key);
        break;
      case Row::Number:
        v.texts[std::string(b.control)] = std::to_string(settings.Integer(key));
        break;
    }
  }
  // The default URL becomes part of the loaded values, so it is saved only if the user edits the
  // field.
  if (v.Text("ChallengeURL").empty()) v.texts["ChallengeURL"] = std::string(default_challenge_url);
  std::string words;
  for (const std::string& word : settings.Words("WordStopList=")) words += word + "\n";
  v.texts["StopWordsList"] = words;
  const long long days = settings.Integer("SpamUpdateDays=");
  // A set bit means the day is off, so a box is checked when its bit is clear. For example, 65
  // (bits 0 and 6) leaves Su and Sa unchecked.
  for (int i = 0; i < 7; ++i) v.checks[std::string(kDays[i])] = (days & (1 << i)) == 0;
  const auto [hours, minutes] = settings.Time("SpamUpdateTime=");
  v.texts["AtEdit"] =
      std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes);

  // A missing required_hits shows "3.00", and that shown default is written only if the user
  // changes it.
  v.texts["SAScore"] = ReadSpamAssassinValue(local_cf, "required_hits").value_or("3.00");
  for (const SaCheck& c : kSaChecks) {
    const auto value = ReadSpamAssassinValue(local_cf, c.name);
    // Only a value of exactly "1" checks the box; a missing name shows the table's default, which
    // checks use_bayes and use_surbl but not use_spf.
    v.checks[std::string(c.control)] = value ? *value == "1" : c.default_checked;
  }
  const auto report = ReadSpamAssassinValue(local_cf, "report_safe");
  const std::string report_value = report.value_or("0");
  // A report_safe value other than 1 or 2, or none at all, selects SAReport0.
  v.checks["SAReport0"] = report_value != "1" && report_value != "2";
  v.checks["SAReport1"] = report_value == "1";
  v.checks["SAReport2"] = report_value == "2";
  return v;
}

std::string StoreSpamValues(const PageValues& shown, const PageValues& loaded,
                            SpamSettings& settings, std::string_view local_cf,
                            SettingsRecord& record) {
  if (Changed(shown, loaded, "SpamEngineActive", false))
    record.Set(settings_fields::SpamEngineActive, shown.Check("SpamEngineActive"));
  for (const Binding& b : kBindings) {
    const std::string key(b.key);
    const bool text = b.row == Row::Text || b.row == Row::Number;
    // A control is written only when it differs from its loaded value, so keys the user left alone
    // keep their stored bytes.
    if (!Changed(shown, loaded, b.control, text)) continue;
    switch (b.row) {
      case Row::Check:
        settings.SetBool(key, shown.Check(b.control));
        break;
      case Row::InvertedCheck:
        settings.SetBool(key, !shown.Check(b.control));
        break;
      case Row::Radio:
        // Only the radio that is now checked writes its value; the one unchecked by the same click
        // is skipped, so the key gets the new choice whatever the table order.
        if (shown.Check(b.control)) settings.SetInteger(key, b.value);
        break;
      case Row::Text:
        settings.SetValue(key, shown.Text(b.control));
        break;
      case Row::Number:
        settings.SetInteger(key, LeadingInteger(shown.Text(b.control)));
        break;
    }
  }
  if (Changed(shown, loaded, "StopWordsList", true)) {
    std::vector<std::string> words;
    for (const std::string& line : SplitAll(shown.Text("StopWordsList"), '\n')) {
      std::string word = Trim(line);
      if (!word.empty()) words.push_back(word);
    }
    settings.SetWords("WordStopList=", words);
  }
  bool days_changed = false;
  // Starting from the stored mask keeps bits 7 and above and the bits of unchanged days. A checked
  // day clears its bit and an unchecked one sets it.
  long long days = settings.Integer("SpamUpdateDays=");
  for (int i = 0; i < 7; ++i) {
    if (!Changed(shown, loaded, kDays[i], false)) continue;
    days_changed = true;
    days = shown.Check(kDays[i]) ? (days & ~(1LL << i)) : (days | (1LL << i));
  }
  if (days_changed) settings.SetInteger("SpamUpdateDays=", days);
  if (Changed(shown, loaded, "AtEdit", true)) {
    const std::string at = shown.Text("AtEdit");
    const std::size_t colon = at.find(':');
    // Without a colon the whole text gives the hours and the minutes are 0. "25:70" is clamped to
    // 23:59.
    long long hours = LeadingInteger(std::string_view(at).substr(0, colon));
    long long minutes =
        colon == std::string::npos ? 0 : LeadingInteger(std::string_view(at).substr(colon + 1));
    hours = hours < 0 ? 0 : hours > 23 ? 23 : hours;
    minutes = minutes < 0 ? 0 : minutes > 59 ? 59 : minutes;
    settings.SetTime("SpamUpdateTime=", static_cast<int>(hours), static_cast<int>(minutes));
  }

  // Only SpamAssassin names whose controls changed are rewritten; with an empty list,
  // RewriteSpamAssassinConfig returns the text unchanged.
  std::vector<std::pair<std::string, std::string>> changes;
  if (Changed(shown, loaded, "SAScore", true))
    changes.emplace_back("required_hits", shown.Text("SAScore"));
  for (const SaCheck& c : kSaChecks)
    if (Changed(shown, loaded, c.control, false))
      changes.emplace_back(std::string(c.name), shown.Check(c.control) ? "1" : "0");
  // A change to any of the three report buttons writes report_safe. SAReport2 wins over SAReport1,
  // and neither being checked gives 0.
  if (Changed(shown, loaded, "SAReport0", false) || Changed(shown, loaded, "SAReport1", false) ||
      Changed(shown, loaded, "SAReport2", false))
    changes.emplace_back("report_safe", shown.Check("SAReport2")   ? "2"
                                        : shown.Check("SAReport1") ? "1"
                                                                   : "0");
  // The rewritten local.cf text is returned for the caller to write, while the spam settings and
  // the record are changed in place.
  return RewriteSpamAssassinConfig(local_cf, changes);
}

Enabling SpamEnabling(const PageValues& shown) {
  Enabling e;
  // With SpamEngineActive clear, every control below is disabled except the update ones.
  const bool on = shown.Check("SpamEngineActive");
  const bool bayes = on && shown.Check("UseBayesianFilters");
  const bool challenge = on && shown.Check("SpamChallengeCheck");
  const bool sa = on && shown.Check("SpamAssassin");
  for (std::string_view c :
       {"AddToSubject",    "SpamFoldersBox",     "SpamOlderEdit",      "UseIMAP",
        "ModeButton",      "UseBayesianFilters", "SpamChallengeCheck", "SpamAssassin",
        "HTMLPartsOnly",   "HTMLExternalURL",    "HTMLNoText",         "HTMLScripts",
        "HTMLEqual",       "SpecialCharsets",    "MarkCharsetSpam",    "MissingCharsetBox",
        "OutgoingDefault", "OutgoingIgnore",     "OutgoingReject",     "BypassLocalIPs",
        "SpamFileButton",  "SpamEngineBypass"})
    e[std::string(c)] = on;
  e["SubjectEdit"] = on && shown.Check("AddToSubject");
  e["UseIMAPEdit"] = on && shown.Check("UseIMAP");
  for (std::string_view c :
       {"BayesianTag", "StopWordsList", "SpamIndexNow", "SpamQueueFile", "CompactButton"})
    e[std::string(c)] = bayes;
  // SpamPerc needs both Bayesian filtering and BayesianTag, which the load shows as the inverse of
  // SpamBayesianNoTag.
  e["SpamPerc"] = bayes && shown.Check("BayesianTag");
  for (std::string_view c :
       {"SpamChallengeAddOutbound", "ChallengeODBCSettings", "ChallengeMarked", "ChallengeUnmarked",
        "ChallengeExpires", "CRSeparateUsers", "CRUsers", "ChallengeMode", "ChallengeURL",
        "ChallengeMailSender", "ChallengeMailFrom", "ChallengeText"})
    e[std::string(c)] = challenge;
  // Applying the challenge percentages needs the Bayesian box as well as the challenge box, and
  // the two numbers also need ApplyCRPerc.
  e["ApplyCRPerc"] = challenge && shown.Check("UseBayesianFilters");
  const bool perc = challenge && shown.Check("ApplyCRPerc");
  e["ChallengeGenuine"] = perc;
  e["ChallengeSpam"] = perc;
  e["ApplyCRSA"] = challenge && shown.Check("SpamAssassin");
  const bool crsa = challenge && shown.Check("ApplyCRSA");
  e["CRSALower"] = crsa;
  e["CRSAHigher"] = crsa;
  for (std::string_view c : {"SpamAssassinApplyMarked", "SpamAssassinReport", "SAScore", "SAConfig",
                             "SAUseSPF", "SAUseSURBL"})
    e[std::string(c)] = sa;
  // SAUseBayes also needs UseBayesianFilters, and the report choice buttons need
  // SpamAssassinReport.
  e["SAUseBayes"] = sa && shown.Check("UseBayesianFilters");
  const bool report = sa && shown.Check("SpamAssassinReport");
  for (std::string_view c : {"SAReport0", "SAReport1", "SAReport2"}) e[std::string(c)] = report;
  // Enable and UpdateButton stay enabled even with the engine off, and the update time and days
  // follow only the Enable box.
  e["Enable"] = true;
  e["UpdateButton"] = true;
  const bool update = shown.Check("Enable");
  e["AtEdit"] = update;
  for (std::string_view day : kDays) e[std::string(day)] = update;
  return e;
}

}  // namespace corvanta
