/*
 * Checks the kit's form fields at two levels: the numeric text's regrouping and parsing as plain
 * functions, then fields built by BaseWidgets, on the fixture's home page or inside a BaseForm,
 * driven with simulated keys and clicks. Errors are expected only after the form's validate(), and
 * they are read from child widgets named "caption", "errorLine" and "errorText" and from the box's
 * "state" property. The pick-one field is expected to open the "/spinner" route on the fixture's
 * router and to return a task that the test waits on with finished().
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_form.h"
#include "base/src/widget/base_widgets.h"

#include "platform/i18n/translator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the fixture under another name; the NumericFormat tests below use plain TEST because they
// need no window or router.
class FormFieldsTest : public KitTest {};

// format takes the typed text and caret and returns regrouped text and a new caret. Example:
// "1.2934" with the caret at 4 (after "1.29") keeps the digits 12934, regroups them as "12.934"
// and puts the caret at 4, after "12.9", so it stays behind the digit just typed.
TEST(NumericFormat, RegroupsKeepsOneCommaAndPlacesTheCaret)
{
    struct Case {
        QString typed;
        int cursor;
        QString shown;
        int caret;
    };
    // The table also expects leading zeros to go ("007" gives "7") and a zero to be put before a
    // leading comma (",5" gives "0,5").
    const Case cases[] = {
        {"1234", 4, "1.234", 5},
        {"1.2345", 6, "12.345", 6},
        {"1234567", 7, "1.234.567", 9},
        {"1234,5", 6, "1.234,5", 7},
        {"12a3b4", 6, "1.234", 5},       // letters are dropped
        {"1.234,5,6", 9, "1.234,56", 8}, // a second comma is dropped
        {"1.2934", 4, "12.934", 4},      // typed in the middle: the caret stays after the 9
        {"007", 3, "7", 1},
        {",5", 2, "0,5", 3},
        {"", 0, "", 0},
    };
    for (const Case& c : cases) {
        const auto f = BaseNumericField::format(c.typed, c.cursor);
        EXPECT_EQ(f.text, c.shown) << c.typed.toStdString();
        EXPECT_EQ(f.cursor, c.caret) << c.typed.toStdString();
    }
}

// Dots are read as thousands separators and the comma as the decimal point, so "12.5" reads as
// 125, not 12.5; empty or unreadable text reads as 0.
TEST(NumericFormat, ReadsIndonesianThenPlainNumbers)
{
    EXPECT_DOUBLE_EQ(BaseNumericField::tryParse("1.234.567"), 1234567);
    EXPECT_DOUBLE_EQ(BaseNumericField::tryParse("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(BaseNumericField::tryParse("12.5"), 125);
    EXPECT_DOUBLE_EQ(BaseNumericField::tryParse(""), 0);
    EXPECT_DOUBLE_EQ(BaseNumericField::tryParse("abc"), 0);
}

TEST_F(FormFieldsTest, NumericFieldRegroupsWhileTypingAndKeepsTheCaret)
{
    TextController controller;
    QStringList changes;
    BaseNumericField* field = BaseWidgets::numeric({.controller = &controller,
                                                    .mandatory = false,
                                                    .readOnly = false,
                                                    .label = QStringLiteral("Price"),
                                                    .onChanged = [&](const QString& text) { changes << text; }});
    field->setParent(home());
    field->show();
    QLineEdit* input = field->input();
    input->setFocus();
    // keyClicks sends one key per character, so the text is regrouped after every digit: "1234567"
    // ends as "1.234.567" with the caret at its end, 9.
    QTest::keyClicks(input, "1234567");
    EXPECT_EQ(input->text(), "1.234.567");
    EXPECT_EQ(input->cursorPosition(), 9);
    EXPECT_EQ(controller.text(), "1.234.567");
    EXPECT_DOUBLE_EQ(field->value(), 1234567);

    // Put the caret after "1.2" and type a digit: the dots move, the caret stays after it.
    input->setCursorPosition(3);
    // Typing 9 at position 3 gives "1.2934.567", whose digits 12934567 regroup to "12.934.567",
    // and the caret lands at 4, after "12.9".
    QTest::keyClicks(input, "9");
    EXPECT_EQ(input->text(), "12.934.567");
    EXPECT_EQ(input->cursorPosition(), 4);

    input->setCursorPosition(input->text().size());
    // The letter x is dropped and ",5" starts the decimal part; onChanged gets the shown,
    // formatted text, not the raw keys.
    QTest::keyClicks(input, "x,5");
    EXPECT_EQ(input->text(), "12.934.567,5");
    EXPECT_DOUBLE_EQ(field->value(), 12934567.5);
    EXPECT_EQ(changes.last(), "12.934.567,5");
}

// Four mandatory fields of different kinds are put in one form, so one validate() call is expected
// to mark all of them together.
TEST_F(FormFieldsTest, MandatoryFieldsComplainOnlyWhenTheFormValidates)
{
    auto* form = new BaseForm(home());
    auto* column = new QVBoxLayout(form);
    TextController name;
    TextController amount;
    BaseTextField* text = BaseWidgets::text(
        {.controller = &name, .mandatory = true, .readOnly = false, .label = QStringLiteral("Name")});
    BaseNumericField* numeric = BaseWidgets::numeric({.controller = &amount, .mandatory = true, .readOnly = false});
    std::optional<QDateTime> picked;
    BaseDateField* date = BaseWidgets::date(
        {.label = QStringLiteral("Date"), .mandatory = true, .onChanged = [&](const QDateTime& d) { picked = d; }});
    // The value 7 matches neither entry, so the spinner starts without a choice and counts as
    // empty for the mandatory check.
    auto items = SpinnerItems{SpinnerItem::make(1, "One"), SpinnerItem::make(2, "Two")};
    BaseSpinnerField* spinner = BaseWidgets::spinner({.mandatory = true,
                                                      .onChanged = [](const SpinnerItemPtr&) {},
                                                      .items = items,
                                                      .value = 7,
                                                      .defaultDescription = QStringLiteral("Choose")});
    for (QWidget* w : QList<QWidget*>{text, numeric, date, spinner})
        column->addWidget(w);
    form->resize(400, 600);
    form->show();

    EXPECT_EQ(text->findChild<QLabel*>("caption")->text(), "Name*");
    // Typing a letter and deleting it leaves the text empty, yet no error may show, since only
    // validate() checks the rules.
    QTest::keyClicks(qobject_cast<QLineEdit*>(text->input()), "a");
    QTest::keyClick(qobject_cast<QLineEdit*>(text->input()), Qt::Key_Backspace);
    EXPECT_FALSE(text->errorText().has_value()) << "typing never validates";

    EXPECT_FALSE(form->validate());
    const QString required = i18n::tr("this_field_is_required");
    // Each field must show the same required message in three places: errorText(), a visible
    // "errorLine" and the "errorText" label, with the box's state set to "error".
    for (BaseFormField* field : QList<BaseFormField*>{text, numeric, date, spinner}) {
        EXPECT_EQ(field->errorText().value_or(""), required) << field->objectName().toStdString();
        EXPECT_FALSE(field->findChild<QWidget*>("errorLine")->isHidden());
        EXPECT_EQ(field->box()->property("state").toString(), "error");
        EXPECT_EQ(field->findChild<QLabel*>("errorText")->text(), required);
    }
    EXPECT_EQ(spinner->text(), "Choose") << "a value that matches no entry shows the default description";

    // A single space is enough: the required check does not trim.
    QTest::keyClicks(qobject_cast<QLineEdit*>(text->input()), " ");
    QTest::keyClicks(numeric->input(), "5");
    // Setting the date and spinner by code must count for validation just as a pick by the user
    // would.
    date->setDate(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    spinner->setValue(2);
    EXPECT_TRUE(form->validate()) << "a text of spaces is not empty";
    for (BaseFormField* field : form->fields())
        EXPECT_TRUE(field->findChild<QWidget*>("errorLine")->isHidden());
    // The date field shows day, short month and a two-digit year after an apostrophe.
    EXPECT_EQ(date->text(), "5 Jan '24");
    EXPECT_EQ(spinner->text(), "Two");
}

// builtInCheck is called with the text, the mandatory flag, the minimum length and the input type.
// The required message comes first, before the e-mail check, and the minimum length is applied
// even to empty text of an optional field.
TEST_F(FormFieldsTest, TextFieldRulesInOrderAndTheCallersValidatorReplacesThem)
{
    using T = BaseTextField;
    const QString required = i18n::tr("this_field_is_required");
    // The expected message is the translated phrase followed by a space and the minimum length,
    // here 6.
    const QString tooShort = i18n::tr("minimum_character_length_is") + " 6";
    const QString badEmail = i18n::tr("email_format_is_invalid");
    EXPECT_EQ(T::builtInCheck(QString(), true, 6, TextInputType::emailAddress), required);
    EXPECT_EQ(T::builtInCheck(QStringLiteral("abc"), false, 6, std::nullopt), tooShort);
    EXPECT_EQ(T::builtInCheck(QString(), false, 6, std::nullopt), tooShort)
        << "an empty optional field is still too short";
    EXPECT_EQ(T::builtInCheck(QStringLiteral("kasir@toko.co.id"), true, std::nullopt, TextInputType::emailAddress),
              std::nullopt);
    // Per these cases, a host with no dot, or one whose last part has a single letter, is not a
    // valid e-mail address.
    EXPECT_EQ(T::builtInCheck(QStringLiteral("kasir@localhost"), true, std::nullopt, TextInputType::emailAddress),
              badEmail);
    EXPECT_EQ(T::builtInCheck(QStringLiteral("kasir@toko.c"), true, std::nullopt, TextInputType::emailAddress),
              badEmail);
    // An optional, empty e-mail field passes, because the format check is not applied to empty
    // text.
    EXPECT_EQ(T::builtInCheck(QString(), false, std::nullopt, TextInputType::emailAddress), std::nullopt);

    TextController controller(QStringLiteral("start"));
    QString saved;
    auto* form = new BaseForm(home());
    auto* column = new QVBoxLayout(form);
    BaseTextField* field
        = BaseWidgets::text({.controller = &controller,
                             .mandatory = true,
                             .readOnly = false,
                             .maxLines = 3,
                             .onSaved = [&](const QString& s) { saved = s; },
                             .validator = [](const std::optional<QString>&) { return std::optional<QString>("own"); }});
    column->addWidget(field);
    form->show();
    // With maxLines set to 3, the box is 105 pixels high and the field asks for the multiline
    // keyboard.
    EXPECT_EQ(field->box()->height(), 105);
    EXPECT_EQ(field->keyboard(), TextInputType::multiline);
    EXPECT_FALSE(form->validate());
    EXPECT_EQ(field->errorText().value_or(""), "own");

    // Text put in by code shows, but reaches the form value only with the next edit.
    controller.setText(QStringLiteral("by code"));
    // save() hands each field's form value to its onSaved; the value is still "start" because no
    // edit has happened since the controller changed.
    form->save();
    EXPECT_EQ(saved, "start");
}

TEST_F(FormFieldsTest, PickOneFieldOpensTheSelectionPageAndTakesTheTappedEntry)
{
    // The third argument is the text the field shows once the entry is chosen ("+91", "+62"), not
    // the longer description shown in the list.
    auto items = SpinnerItems{SpinnerItem::make(62, "Indonesia (+62)", QStringLiteral("+62")),
                              SpinnerItem::make(91, "India (+91)", QStringLiteral("+91"))};
    SpinnerItemPtr chosen;
    BaseSpinnerField* field = BaseWidgets::spinner({.mandatory = false,
                                                    .onChanged = [&](const SpinnerItemPtr& item) { chosen = item; },
                                                    .items = items,
                                                    .value = 91,
                                                    .label = QStringLiteral("Code")});
    field->setParent(home());
    field->show();
    EXPECT_EQ(field->text(), "+91");

    // open() pushes the "/spinner" selection page and returns a task that ends when the page
    // closes.
    auto task = field->open();
    ASSERT_EQ(m_router->location(), "/spinner");
    // The field marks the caller's current entry as selected before the list is shown, and the
    // list row carries the same mark as a property.
    EXPECT_TRUE(items[1]->selected) << "the current choice is highlighted";
    EXPECT_FALSE(items[0]->selected);
    QList<QPushButton*> rows = top()->widget()->findChildren<QPushButton*>("row");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1]->property("selected").toBool());
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(finished(task));
    // The very pointer from the caller's list comes back, not a copy, so comparing the pointers is
    // enough.
    EXPECT_EQ(chosen, items[0]) << "the caller's own entry comes back";
    EXPECT_EQ(field->text(), "+62");
    EXPECT_EQ(m_router->location(), "/");

    // Leaving by back returns nothing; the field keeps its value.
    chosen.reset();
    // The back button closes the page without a choice: the task still finishes, onChanged is not
    // called and the shown text stays "+62".
    auto again = field->open();
    ASSERT_TRUE(top()->widget()->findChild<QWidget*>("back"));
    QTest::mouseClick(top()->widget()->findChild<QPushButton*>("back"), Qt::LeftButton);
    ASSERT_TRUE(finished(again));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(field->text(), "+62");
}

// In read-only mode typing, clicking and open() must do nothing, and nothing may be pushed on the
// navigator.
TEST_F(FormFieldsTest, ReadOnlyFieldsDoNotOpenOrEdit)
{
    TextController controller(QStringLiteral("fixed"));
    BaseTextField* text = BaseWidgets::text({.controller = &controller, .mandatory = false, .readOnly = true});
    BaseDateField* date = BaseWidgets::date({.onChanged = [](const QDateTime&) {}, .readOnly = true});
    BaseSpinnerField* spinner = BaseWidgets::spinner(
        {.onChanged = [](const SpinnerItemPtr&) {}, .readOnly = true, .items = {SpinnerItem::make(1, "One")}});
    for (QWidget* w : QList<QWidget*>{text, date, spinner}) {
        w->setParent(home());
        w->show();
    }
    QTest::keyClicks(qobject_cast<QLineEdit*>(text->input()), "x");
    EXPECT_EQ(controller.text(), "fixed");
    EXPECT_EQ(text->box()->property("state").toString(), "readOnly");
    // The click hits the centre of the date box; it is checked only by the depth at the end, since
    // a picker it opened would add a route.
    QTest::mouseClick(date, Qt::LeftButton, {}, date->box()->geometry().center());
    auto task = spinner->open();
    // A read-only spinner returns a task that is already finished, so a caller that awaits it is
    // never left waiting.
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(root()->depth(), 1) << "no picker and no page opened";
}

} // namespace
