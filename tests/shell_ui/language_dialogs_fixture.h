#pragma once
// The dialogs a suite registers for the language export, built below a
// stand-in main window as the export builds them: each form once, their
// texts through a language file and back, and the shipped German file's
// texts for every control of them. Header only, for the suites of views.

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/console_environment.h"
#include "shell/language/language_file.h"
#include "shell/strings/localization_strings.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/language_windows.h"
#include "shell/ui/qt_text.h"
#include "support/scripted_prompt.h"

namespace corvanta::testing {

inline const LanguageForm* FindLanguageForm(const std::vector<LanguageForm>& forms,
                                            const std::string& id) {
  for (const LanguageForm& form : forms)
    if (form.id == id) return &form;
  return nullptr;
}

// The shipped German language file (data/xml/german.lng).
inline std::optional<LanguageFile> ShippedGermanFile() {
  std::ifstream in(CORVANTA_DATA_XML "/german.lng", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLanguageFile(text.str());
}

class LanguageDialogsFixture : public ::testing::Test {
 protected:
  LanguageDialogsFixture() {
    main.setObjectName(QStringLiteral("MainWindow"));
    environment.prompt = &prompt;
    windows = new TLanguageWindows(&main);
    built = BuildLanguageDialogs(environment, &main);
  }
  ~LanguageDialogsFixture() override {
    for (QWidget* dialog : built) delete dialog;
  }

  // How often each form identifier was built.
  std::size_t TimesBuilt(const std::string& id) const {
    return static_cast<std::size_t>(std::count_if(
        built.begin(), built.end(), [&](QWidget* d) { return LanguageFormId(d) == id; }));
  }

  // Only the forms of `ids`, in the order of `forms`.
  static std::vector<LanguageForm> Only(const std::vector<LanguageForm>& forms,
                                        const std::vector<std::string>& ids) {
    std::vector<LanguageForm> kept;
    for (const LanguageForm& form : forms)
      if (std::find(ids.begin(), ids.end(), form.id) != ids.end()) kept.push_back(form);
    return kept;
  }

  // Every form of `ids` is built once; their export written to a language
  // file, read back and applied places every item, and exports the same
  // bytes again.
  void ExpectRoundTrip(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) EXPECT_EQ(TimesBuilt(id), 1u) << id;
    const std::vector<LanguageForm> first = Only(windows->Export(nullptr), ids);
    ASSERT_EQ(first.size(), ids.size());
    const std::string bytes = FormatLanguageFile(first, strings, {});
    const std::optional<LanguageFile> read = ParseLanguageFile(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->malformed, 0u);
    EXPECT_EQ(windows->Apply(read->forms), 0u);
    EXPECT_EQ(FormatLanguageFile(Only(windows->Export(nullptr), ids), strings, {}), bytes);
  }

  // The German file has a form for each of `ids` with exactly the controls
  // the export writes for it, and every one of them applies; a translated
  // caption is then the window's title.
  void ExpectGermanCovers(const std::vector<std::string>& ids) {
    const std::optional<LanguageFile> german = ShippedGermanFile();
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->malformed, 0u);
    const std::vector<LanguageForm> english = Only(windows->Export(nullptr), ids);
    for (const std::string& id : ids) {
      const LanguageForm* exported = FindLanguageForm(english, id);
      const LanguageForm* translated = FindLanguageForm(german->forms, id);
      ASSERT_NE(exported, nullptr) << id;
      ASSERT_NE(translated, nullptr) << "german.lng lacks the form " << id;
      std::set<std::pair<std::string, std::string>> want, have;
      for (const LanguageItem& item : exported->items) want.insert({item.id, item.kind});
      for (const LanguageItem& item : translated->items) {
        have.insert({item.id, item.kind});
        EXPECT_FALSE(item.text.empty()) << id << "." << item.id;
      }
      EXPECT_EQ(have, want) << id;
      EXPECT_FALSE(translated->caption.empty()) << id;
    }
    EXPECT_EQ(windows->Apply(Only(german->forms, ids)), 0u);
    for (QWidget* dialog : built) {
      const LanguageForm* translated = FindLanguageForm(german->forms, LanguageFormId(dialog));
      if (translated && std::find(ids.begin(), ids.end(), translated->id) != ids.end()) {
        EXPECT_EQ(ToAnsi(dialog->windowTitle()), translated->caption) << translated->id;
      }
    }
  }

  QWidget main;
  ScriptedPrompt prompt;
  ConsoleEnvironment environment;
  TLocalizationStrings strings;
  TLanguageWindows* windows = nullptr;
  std::vector<QWidget*> built;
};

}  // namespace corvanta::testing
