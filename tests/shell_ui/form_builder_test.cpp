// The form helpers: names and captions land where tests and interface
// files look for them, number edits refuse what is not a number, and list
// views remember their column widths without trusting what was stored.

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include "shell/ui/form_builder.h"

namespace corvanta {
namespace {

TEST(FormBuilderTest, NamedControlsLabelsAndNumberEdits) {
  QWidget form;
  auto* layout = new QFormLayout(&form);
  QLineEdit* port = form::NumberEdit(&form, "PortEdit", 5);
  form::LabelledRow(layout, QStringLiteral("P&ort:"), port, "PortLabel");
  EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("PortEdit")), port);
  auto* label = form.findChild<QLabel*>(QStringLiteral("PortLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), port);

  struct Case {
    const char* typed;
    bool acceptable;
  };
  const Case cases[] = {
      {"32000", true}, {"", true}, {"123456", false}, {"12a", false}, {"-1", false}};
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.typed);
    int at = 0;
    EXPECT_EQ(port->validator()->validate(text, at) == QValidator::Acceptable, c.acceptable)
        << c.typed;
  }
  EXPECT_EQ(form::PasswordEdit(&form, "PassEdit")->echoMode(), QLineEdit::Password);
}

TEST(FormBuilderTest, ListViewColumnWidthsRoundTripAndDistrustTheStoredText) {
  QWidget form;
  QTreeWidget* list = form::ListView(&form, "ConnList", {"Server", "Description", "Username"});
  struct Case {
    const char* stored;
    int first, second;  // the widths after restoring over 160, 180
  };
  const Case cases[] = {
      {"200,250,300", 200, 250},  // the last column stretches: its width is not set
      {"", 160, 180},
      {"abc,-5", 160, 180},
      {"99999,0", 160, 180},
      {"90", 90, 180},
      {"70 px,80,,", 70, 80},  // the leading number counts
  };
  for (const Case& c : cases) {
    list->setColumnWidth(0, 160);
    list->setColumnWidth(1, 180);
    form::RestoreColumnWidths(list, c.stored);
    EXPECT_EQ(list->columnWidth(0), c.first) << c.stored;
    EXPECT_EQ(list->columnWidth(1), c.second) << c.stored;
  }
  list->setColumnWidth(0, 120);
  list->setColumnWidth(1, 140);
  const std::string saved = form::ColumnWidths(list);
  EXPECT_TRUE(saved.starts_with("120,140,")) << saved;
  QTreeWidget* again = form::ListView(&form, "Again", {"A", "B", "C"});
  form::RestoreColumnWidths(again, saved);
  EXPECT_EQ(again->columnWidth(0), 120);
  EXPECT_EQ(again->columnWidth(1), 140);
}

}  // namespace
}  // namespace corvanta
