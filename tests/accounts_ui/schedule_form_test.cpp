// The schedule dialog: adding, editing and deleting entries, the limit of
// seven, times typed as "7.30", refused times, intervals kept as stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "accounts/ui/schedule_form.h"
#include "store/records/value_conversions.h"
#include "support/scripted_prompt.h"

namespace corvanta::testing {
namespace {

// Drives the schedule dialog and its entry dialog through their named child widgets and checks the
// block the form edits after each action. Add and Edit block in the entry dialog's modal loop, so
// a test first queues a step that runs once that dialog is the active modal widget, sets its
// controls and clicks OK. The helpers find children by object name, press OK and build interval
// entries. The tests cover adding, a refused edit and deletion, the cap of seven entries with a
// damaged count, and how stored intervals map to the spin box and unit and back.
template <typename T = QWidget>
T* Named(QObject* owner, const char* name) {
  return owner->findChild<T*>(QString::fromLatin1(name));
}

// Runs `step` on the next modal entry dialog once it is shown.
void OnNextTaskForm(std::function<void(TScheduleTaskForm*)> step) {
  // A zero-delay timer runs the lambda only once the event loop spins, which happens inside the
  // modal loop of Add or Edit; run at once, the step would find no modal widget.
  QTimer::singleShot(0, [step] {
    auto* form = qobject_cast<TScheduleTaskForm*>(QApplication::activeModalWidget());
    // If no entry dialog is active, the failed ASSERT returns from the lambda before step runs.
    ASSERT_NE(form, nullptr);
    step(form);
    // After an OK the form refused, the dialog is still visible; rejecting it returns control to
    // the waiting Add or Edit call.
    if (form->isVisible()) form->reject();  // never leave a modal loop running
  });
}

void ClickOk(QDialog* dialog) {
  Named<QPushButton>(dialog, "OKButton")->click();
}

// Mode 0 makes an interval entry: the tests below expect EveryValue enabled and AtEdit disabled
// for it.
ScheduleEntry EveryEntry(std::int32_t seconds) {
  ScheduleEntry entry = NewScheduleEntry();
  entry.Set(schedule_entry::Mode, std::uint8_t{0});
  entry.Set(schedule_entry::Interval, seconds);
  return entry;
}

TEST(ScheduleFormTest, AddEditDelete) {
  ScriptedPrompt prompt;
  TScheduleForm form(ScheduleBlock{}, false, prompt, nullptr);
  auto* list = Named<QListWidget>(&form, "SchedList");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Named(&form, "EditButton")->isEnabled());
  EXPECT_FALSE(Named(&form, "ForceDial")->isEnabled());

  // Runs inside form.Add() below: a new entry starts as Once at 06:00, "7.30" is accepted as 07:30
  // and Sunday is cleared.
  OnNextTaskForm([](TScheduleTaskForm* task) {
    EXPECT_TRUE(Named<QRadioButton>(task, "Once")->isChecked());
    EXPECT_EQ(Named<QLineEdit>(task, "AtEdit")->text(), QStringLiteral("06:00"));
    Named<QLineEdit>(task, "AtEdit")->setText(QStringLiteral("7.30"));
    Named<QCheckBox>(task, "Su")->setChecked(false);
    ClickOk(task);
  });
  // Returns only after the queued step has clicked OK and the dialog closed, so the block and list
  // can be checked at once.
  form.Add();
  ASSERT_EQ(EntryCount(form.Block()), 1u);
  const auto added = EntryAt(form.Block(), 0);
  EXPECT_EQ(records::TimeOfDayText(added->Get(schedule_entry::OnceAt)), "07:30");
  EXPECT_FALSE(added->Get(schedule_entry::Sunday));
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("Once At 07:30")));
  EXPECT_TRUE(Named(&form, "DeleteButton")->isEnabled());

  // A time that cannot be stored is refused and nothing changes.
  OnNextTaskForm([&prompt](TScheduleTaskForm* task) {
    // 25:00 is past the last hour of a day, so OK must leave the dialog open with one Error
    // prompt; the helper then rejects it and Edit keeps 07:30.
    Named<QLineEdit>(task, "AtEdit")->setText(QStringLiteral("25:00"));
    ClickOk(task);
    EXPECT_TRUE(task->isVisible());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  });
  // Edit works on the current row, so row 0 is selected first.
  list->setCurrentRow(0);
  form.Edit();
  EXPECT_EQ(records::TimeOfDayText(EntryAt(form.Block(), 0)->Get(schedule_entry::OnceAt)), "07:30");

  // Deleting the only entry empties the list.
  prompt.QueueAnswer(PromptAnswer::Yes);
  form.Delete();
  EXPECT_EQ(EntryCount(form.Block()), 0u);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Named(&form, "EditButton")->isEnabled());
  EXPECT_FALSE(Named(&form, "DeleteButton")->isEnabled());
}

TEST(ScheduleFormTest, SevenEntriesAtMost) {
  ScriptedPrompt prompt;
  ScheduleBlock block;
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(AddEntry(block, NewScheduleEntry()).ok());
  // Count is set to 40 after seven real entries; the form still lists seven and the count read
  // back stays 7.
  block.Set(schedule::Count, std::uint16_t{40});  // damaged: reads as 7
  block.Set(schedule::ForceDial, true);
  TScheduleForm form(block, true, prompt, nullptr);
  EXPECT_EQ(Named<QListWidget>(&form, "SchedList")->count(), 7);
  EXPECT_TRUE(Named<QCheckBox>(&form, "ForceDial")->isChecked());
  // With seven entries, Add shows the limit message and opens no entry dialog, so no step is
  // queued.
  form.Add();
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, "The maximum number of items has been reached.");
  EXPECT_EQ(form.Block().Get(schedule::Count), 7);
  // Deleting the last line selects the new last one.
  auto* list = Named<QListWidget>(&form, "SchedList");
  // Deleting row 6 of 7 leaves six rows with row 5 current.
  list->setCurrentRow(6);
  prompt.QueueAnswer(PromptAnswer::Yes);
  form.Delete();
  EXPECT_EQ(list->currentRow(), 5);
  // The click unchecks the box that loaded checked, and the block reflects it at once.
  Named<QCheckBox>(&form, "ForceDial")->click();
  EXPECT_FALSE(form.Block().Get(schedule::ForceDial));
}

TEST(ScheduleFormTest, IntervalsShownAndKept) {
  ScriptedPrompt prompt;
  struct Case {
    std::int32_t stored;
    int shown;
    const char* unit;
    std::int32_t after_ok;
  };
  // 3600 s shows as 60 Minutes, not 1 Hour; 3660 s shows as 1 Hour yet an untouched accept keeps
  // 3660; 0 shows as 1 Minute and is stored as 60.
  const Case cases[] = {
      {3600, 60, "Minutes", 3600},
      {3660, 1, "Hours", 3660},  // not whole hours: kept while untouched
      {1200, 20, "Minutes", 1200},
      {0, 1, "Minutes", 60},  // below the least interval
  };
  for (const Case& c : cases) {
    TScheduleTaskForm task(EveryEntry(c.stored), prompt, nullptr);
    EXPECT_EQ(Named<QSpinBox>(&task, "EveryValue")->value(), c.shown) << c.stored;
    EXPECT_EQ(Named<QComboBox>(&task, "EveryType")->currentText(), QString::fromLatin1(c.unit));
    EXPECT_TRUE(Named(&task, "EveryValue")->isEnabled());
    EXPECT_FALSE(Named(&task, "AtEdit")->isEnabled());
    // Each case accepts a fresh form unchanged, so after_ok is what an untouched form writes back.
    task.accept();
    EXPECT_EQ(task.result(), QDialog::Accepted);
    EXPECT_EQ(task.Entry().Get(schedule_entry::Interval), c.after_ok) << c.stored;
  }
  // A changed control stores what it shows.
  TScheduleTaskForm task(EveryEntry(3660), prompt, nullptr);
  // The unit is still Hours, so 2 gives 2 × 3600 = 7200 seconds.
  Named<QSpinBox>(&task, "EveryValue")->setValue(2);
  task.accept();
  EXPECT_EQ(task.Entry().Get(schedule_entry::Interval), 7200);
  // Disabled: only the radio buttons stay enabled.
  Named<QRadioButton>(&task, "Disabled")->click();
  EXPECT_FALSE(Named(&task, "Mo")->isEnabled());
  EXPECT_FALSE(Named(&task, "EveryValue")->isEnabled());
  EXPECT_TRUE(Named(&task, "Once")->isEnabled());
}

}  // namespace
}  // namespace corvanta::testing
