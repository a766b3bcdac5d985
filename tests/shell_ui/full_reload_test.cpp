// A full reload that fails (the settings cannot be read, or a step throws)
// is reported, never reports success, and leaves Apply refused until a
// later reload succeeds; the first show still brings the window up.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

constexpr std::string_view kReloadFailed =
    "The configuration could not be reloaded. Changes cannot be saved until a reload succeeds.";
constexpr std::string_view kNotLoaded =
    "The configuration of this server has not been loaded. Please, reload the configuration "
    "before saving.";

class FullReloadFaultTest : public ConsoleFixture {
 protected:
  std::string SettingsPath() const { return NativePath(layout.Paths.ConfigDir + "settings.cfg"); }
  // "settings.cfg" becomes a folder: it exists but cannot be read.
  void MakeSettingsUnreadable() {
    std::filesystem::remove(SettingsPath());
    std::filesystem::create_directories(SettingsPath());
  }
  void MendSettings() { std::filesystem::remove_all(SettingsPath()); }

  bool Said(PromptKind kind, std::string_view text) const {
    for (const auto& shown : prompt.shown())
      if (shown.kind == kind && shown.text == text) return true;
    return false;
  }
  static void Edit(TConfigForm& form) {
    Find<QAction>(&form, "RequireAuthenticationToAccessTheSettings")->trigger();
  }
  static bool ApplyEnabled(TConfigForm& form) {
    return Find<QPushButton>(&form, "ApplyButton")->isEnabled();
  }
};

TEST_F(FullReloadFaultTest, AFailedReloadIsReportedAndRefusesApplyUntilAReloadSucceeds) {
  struct Fault {
    const char* label;
    std::function<void()> inflict, mend;
  };
  bool reset_throws = false;
  const Fault faults[] = {
      {"unreadable settings.cfg", [&] { MakeSettingsUnreadable(); }, [&] { MendSettings(); }},
      {"a reload step throws", [&] { reset_throws = true; }, [&] { reset_throws = false; }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.label);
    ConsoleOperations local(layout, locks, prompt, strings);
    auto form = StartOn(local.source);
    ASSERT_TRUE(form->reload_succeeded());
    form->RegisterEmbeddedView(EmbeddedView::Tarpit, {{}, [&] {
                                                        if (reset_throws)
                                                          throw std::runtime_error("reset failed");
                                                      }});
    fault.inflict();
    prompt.ClearShown();
    EXPECT_FALSE(form->FullReload());
    EXPECT_FALSE(form->reload_succeeded());
    EXPECT_TRUE(Said(PromptKind::Error, kReloadFailed));

    // An edit is kept but not saved: Apply says why and stays on.
    const std::optional<FileStamp> before = StatFile(layout.Paths.ConfigDir + "settings.cfg");
    Edit(*form);
    ASSERT_TRUE(ApplyEnabled(*form));
    EXPECT_FALSE(form->Apply());
    EXPECT_TRUE(Said(PromptKind::Warning, kNotLoaded));
    EXPECT_TRUE(ApplyEnabled(*form));
    EXPECT_EQ(StatFile(layout.Paths.ConfigDir + "settings.cfg"), before);

    // Once a reload succeeds, Apply saves again.
    fault.mend();
    prompt.QueueAnswer(PromptAnswer::No);  // "Save changes?" before the reload
    form->ReloadConfig();
    EXPECT_TRUE(form->reload_succeeded());
    Edit(*form);
    EXPECT_TRUE(form->Apply());
    EXPECT_TRUE(FileExists(layout.Paths.ConfigDir + "settings.cfg"));
    EXPECT_EQ(prompt.unexpected(), 0);
    MendSettings();  // the next fault starts from a fresh installation
  }
}

TEST_F(FullReloadFaultTest, TheFirstShowStillBringsTheWindowUp) {
  MakeSettingsUnreadable();
  ConsoleOperations local(layout, locks, prompt, strings);
  auto form = StartOn(local.source);
  ASSERT_TRUE(form->first_show_done());
  EXPECT_FALSE(form->terminated());
  EXPECT_FALSE(form->reload_succeeded());
  EXPECT_TRUE(Said(PromptKind::Error, kReloadFailed));
  EXPECT_TRUE(form->housekeeping_timer().isActive());
  EXPECT_EQ(form->toolbar_definition().size(), 14u);
  EXPECT_NE(form->selected_node(), nullptr);
}

}  // namespace
}  // namespace corvanta::testing
