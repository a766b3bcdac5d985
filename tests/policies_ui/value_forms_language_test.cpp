// The content filter's value dialogs in language files: each is a form of
// its own name, built once for the export, carried through a file
// unchanged, translated by the shipped German file, and a dialog opened
// after a file was loaded shows its texts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <functional>

#include "policies/ui/content_filter_value_forms.h"
#include "policies_ui/filter_ui_fixture.h"
#include "shell_ui/language_dialogs_fixture.h"

namespace corvanta::testing {
namespace {

const std::vector<std::string> kValueForms{
    "AndOrForm",           "StringConditionForm", "AntivirusForm",       "MessageSizeForm",
    "SpamProbabilityForm", "SpamHitsForm",        "ExecutableForm",      "DNSBLServerForm",
    "EmailAddressForm",    "SMTPResponseForm",    "SenderRecipientForm", "RFC822Form",
    "TimeCriteriaForm",    "MessageActionForm",   "SpamGenuineForm",     "MessageForm",
    "HeadersForm",         "HeaderFooterForm",    "ExtractForm",         "AppendForm"};

// Looks the control up by object name and reads its text only if it is a label or a button. Any
// other object, or no object, gives a marker naming the control, so a wrong or missing name shows
// up in the failure output instead of as an empty string.
QString TextOf(QWidget* dialog, const char* control) {
  QObject* object = dialog->findChild<QObject*>(QString::fromLatin1(control));
  if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text();
  return QStringLiteral("<no control %1>").arg(QString::fromLatin1(control));
}

using ValueFormsLanguageTest = LanguageDialogsFixture;

// The fixture's round trip gets all twenty value forms. The spot checks then cover kinds that
// reuse the same control names: MessageSizeSmallerBoxLabel reads "Size Is:" in MessageSizeForm and
// "Hits Value Is:" in SpamHitsForm, so each form must hold its own copy of that text.
TEST_F(ValueFormsLanguageTest, EachValueDialogIsAFormOfItsOwnThroughAFile) {
  ExpectRoundTrip(kValueForms);
  // The kinds that share their controls keep their own captions and labels.
  const std::vector<LanguageForm> forms = windows->Export(nullptr);
  struct Case {
    std::string form, caption, label_id, label;
  };
  for (const Case& c : std::vector<Case>{
           {"MessageSizeForm", "Message Size", "MessageSizeSmallerBoxLabel", "Size Is:"},
           {"SpamProbabilityForm", "Spam Probability", "MessageSizeEditLabel", "%"},
           {"SpamHitsForm", "Spam Hits", "MessageSizeSmallerBoxLabel", "Hits Value Is:"},
           {"EmailAddressForm", "Email Address", "ValueEditLabel", "&Email Address:"},
           {"SMTPResponseForm", "SMTP Response", "ValueEditLabel", "&Message:"},
           {"ExecutableForm", "Executable", "ExternalCondition", "&Use as condition"},
           {"MessageForm", "Message", "ToEditLabel", "&To:"},
           {"MessageForm", "Message", "AttachmentPatternItem", "Message with attachment"}}) {
    // ASSERT_NE returns from the whole test body, not just this loop pass, so a missing form skips
    // every case after it.
    const LanguageForm* form = FindLanguageForm(forms, c.form);
    ASSERT_NE(form, nullptr) << c.form;
    EXPECT_EQ(form->caption, c.caption);
    // Only the first item with a matching id is compared, so a later duplicate id in the same form
    // would go unchecked.
    const auto item = std::find_if(form->items.begin(), form->items.end(),
                                   [&](const LanguageItem& i) { return i.id == c.label_id; });
    ASSERT_NE(item, form->items.end()) << c.form << "." << c.label_id;
    EXPECT_EQ(item->text, c.label) << c.form << "." << c.label_id;
  }
}

// The list checked here is the same twenty names used in the round trip above.
TEST_F(ValueFormsLanguageTest, TheGermanFileTranslatesEveryValueDialog) {
  ExpectGermanCovers(kValueForms);
}

// Opened from the editor's links after a load, a dialog shows the file's
// texts; Cancel ("Abbrechen") keeps the values as before.
TEST_F(ValueFormsLanguageTest, AnOpenedValueDialogShowsTheLoadedTexts) {
  const std::optional<LanguageFile> german = ShippedGermanFile();
  ASSERT_TRUE(german.has_value());
  // The fixture's dialogs are deleted and the list is emptied before Apply. Every dialog checked
  // below is therefore created by a case's open call after the German texts are in place.
  for (QWidget* dialog : built) delete dialog;  // only the opened ones remain
  built.clear();
  (void)windows->Apply(german->forms);

  // These starting values are distinctive so the checks after the loop can show that Cancel wrote
  // nothing back: the join stays true, the size stays 525, and the text stays "550 no".
  bool and_join = true;
  ContentConditionRecord condition;
  condition.Set(content_condition::MessageSize, 525);
  ContentActionBlock block;
  std::string text = "550 no";
  struct Case {
    std::function<void()> open;
    const char* caption;  // UTF-8
    const char* control;
    const char* text;  // UTF-8
  };
  // The two NumberCondition cases show the same label id, so only their captions and label texts
  // tell the kinds apart. The variable text is shared by the SMTP response case and the headers
  // case, and both must leave it unchanged.
  const std::vector<Case> cases{
      {[&] { EditJoin(&main, and_join); }, "Und/Oder", "AndRadio",
       "&UND (alle Bedingungen m\u00fcssen erf\u00fcllt sein)"},
      {[&] { EditNumberCondition(&main, prompt, condition, NumberCondition::SizeKb); },
       "Nachrichtengr\u00f6\u00dfe", "MessageSizeSmallerBoxLabel", "Gr\u00f6\u00dfe ist:"},
      {[&] { EditNumberCondition(&main, prompt, condition, NumberCondition::Hits); }, "Spam-Punkte",
       "MessageSizeSmallerBoxLabel", "Punktwert ist:"},
      {[&] { EditTextValue(&main, TextValue::SmtpResponse, text, 255); }, "SMTP-Antwort",
       "ValueEditLabel", "&Meldung:"},
      {[&] { EditMessage(&main, prompt, block, false); }, "Nachricht", "PatternsButton",
       "Nachrichtenvorlagen..."},
      {[&] { EditHeaders(&main, prompt, text); }, "Kopfzeilen", "AddButton", "Hinzuf\u00fcgen"},
  };
  for (const Case& c : cases) {
    bool shown = false;
    // The handler is registered before c.open() and closes the dialog itself through Cancel. The
    // shown flag catches a dialog that never appeared, because then none of the expectations
    // inside the handler would run.
    OnNextDialog([&](QWidget* dialog) {
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
      EXPECT_EQ(TextOf(dialog, c.control), QString::fromUtf8(c.text));
      EXPECT_EQ(TextOf(dialog, "CancelButton"), QStringLiteral("Abbrechen"));
      Click(dialog, "CancelButton");
    });
    c.open();
    EXPECT_TRUE(shown) << c.caption;
  }
  EXPECT_TRUE(and_join);
  EXPECT_EQ(condition.Get(content_condition::MessageSize), 525);
  EXPECT_EQ(text, "550 no");
  // Cancelling in every dialog must not have raised any prompt.
  EXPECT_TRUE(prompt.shown().empty());
}

}  // namespace
}  // namespace corvanta::testing
