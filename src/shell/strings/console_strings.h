#pragma once
// TConsoleStrings: the program's message texts together with the string
// table that reaches them by identifier. The program creates one and passes
// it down; it can be neither copied nor moved, because the table points into
// the texts it holds.

#include "shell/strings/localization_strings.h"
#include "shell/strings/message_texts.h"

namespace corvanta {

class TConsoleStrings {
 public:
  // All texts at their English defaults; the account-defaults group is
  // registered, so the account-defaults dialog can look its labels up.
  TConsoleStrings();
  TConsoleStrings(const TConsoleStrings&) = delete;
  TConsoleStrings& operator=(const TConsoleStrings&) = delete;

  // Registers the console group after the account-defaults group; only the
  // first call does anything. Done before a language file is loaded or
  // exported.
  void RegisterConsoleGroup();
  bool console_group_registered() const { return console_group_registered_; }

  TMessageTexts& texts() { return texts_; }
  const TMessageTexts& texts() const { return texts_; }
  TLocalizationStrings& table() { return table_; }
  const TLocalizationStrings& table() const { return table_; }

 private:
  TMessageTexts texts_;
  TLocalizationStrings table_;
  bool console_group_registered_ = false;
};

}  // namespace corvanta
