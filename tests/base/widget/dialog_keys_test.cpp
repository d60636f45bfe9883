// The keyboard on the kit's dialogs and overlays, as on any desktop dialog: Enter takes the
// focused or the default button, Escape dismisses whatever can be dismissed.

#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_sheets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds a key-press helper to the kit fixture, so each case talks to the window the way a keyboard
// would rather than to a chosen widget.
class DialogKeys : public KitTest {
protected:
    // A key as the keyboard delivers it: to the widget that has the focus in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With nothing focused, for example just after a route has closed, the key goes to the
        // window itself so it still reaches the router's widgets.
        QWidget* target = m_window->focusWidget() ? m_window->focusWidget() : m_window.get();
        QTest::keyClick(target, key, modifiers);
        // Settling after each key lets a closing route and a resumed dialog task finish before the
        // next expectation looks at them.
        settle();
    }
};

// Each case opens a fresh confirmation, sends one key and expects the callback count and a stack
// back at depth 1, so no case leaves a dialog behind for the next.
TEST_F(DialogKeys, ConfirmationTakesEnterForItsPositiveButtonAndEscapeForNo)
{
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus; // button given the focus first, when any
        bool confirmed;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, nullptr, true},
        {"Enter of the number pad", Qt::Key_Enter, Qt::KeypadModifier, nullptr, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, nullptr, false},
        {"Return on the focused no", Qt::Key_Return, Qt::NoModifier, "no", false},
        {"Return with Shift is no answer", Qt::Key_Return, Qt::ShiftModifier, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is compared with exactly 1 or 0, so a callback run twice fails as well as one
        // never run.
        int confirmed = 0;
        auto task = BaseDialogs::confirmation([&] { ++confirmed; }, QStringLiteral("Pay?"), QStringLiteral("Cash"));
        router::RouteHandle dialog = top();
        ASSERT_EQ(dialog->name(), "ConfirmationDialog");
        // The button is found by its object name in the top route's widget, so "no" has to be the
        // name the dialog gives its negative button.
        if (c.focus)
            findInTop<QPushButton>(QString::fromLatin1(c.focus))->setFocus();
        press(c.key, c.modifiers);
        // Shift+Return must leave the dialog open; the test closes it by code so the task can
        // finish and the next case starts from the home page alone.
        if (c.modifiers == Qt::ShiftModifier) {
            EXPECT_TRUE(dialog->isActive());
            dialog->close();
        }
        // ASSERT rather than EXPECT: a task that never ends would otherwise leave its dialog under
        // the next case's one.
        ASSERT_TRUE(finished(task));
        EXPECT_EQ(confirmed, c.confirmed ? 1 : 0);
        EXPECT_EQ(root()->depth(), 1);
    }
}

// A dismissable overlay (error, success or info) closes on Escape or Return, while an info overlay
// shown as not dismissable ignores both.
TEST_F(DialogKeys, ResultOverlaysCloseOnEscapeAndEnterButAWaitingOneStays)
{
    struct Case {
        const char* what;
        BaseOverlays::Kind kind;
        bool dismissable;
        Qt::Key key;
        bool closes;
    };
    const Case cases[] = {
        {"error, Escape", BaseOverlays::Kind::error, true, Qt::Key_Escape, true},
        {"success, Escape", BaseOverlays::Kind::success, true, Qt::Key_Escape, true},
        {"success, Enter", BaseOverlays::Kind::success, true, Qt::Key_Return, true},
        {"info, Escape", BaseOverlays::Kind::info, true, Qt::Key_Escape, true},
        {"waiting info, Escape", BaseOverlays::Kind::info, false, Qt::Key_Escape, false},
        {"waiting info, Enter", BaseOverlays::Kind::info, false, Qt::Key_Return, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handle must be the top route, since the key is sent through the focus in the window
        // and would otherwise land on another page.
        router::RouteHandle overlay = BaseOverlays::show(c.kind, QStringLiteral("Saved"), c.dismissable);
        ASSERT_EQ(top(), overlay);
        press(c.key);
        EXPECT_EQ(overlay->isActive(), !c.closes);
        // A waiting overlay is still open here, so it is closed by code; the settle below lets
        // that close complete before the depth is checked.
        if (overlay->isActive())
            overlay->close();
        settle();
        EXPECT_EQ(root()->depth(), 1);
    }
}

TEST_F(DialogKeys, EnterInAFieldOfADialogTakesItsDefaultButtonAndADisabledOneIsNotTaken)
{
    // A hand-built panel marked through the "kit" property as a dialog, to show that Enter and
    // Escape follow that mark and the default button, not a dialog class.
    auto* panel = new QFrame;
    panel->setProperty("kit", QStringLiteral("dialog"));
    auto* column = new QVBoxLayout(panel);
    auto* field = new QLineEdit(panel);
    auto* other = new QPushButton(QStringLiteral("Other"), panel);
    auto* save = new QPushButton(QStringLiteral("Save"), panel);
    save->setDefault(true);
    column->addWidget(field);
    column->addWidget(other);
    column->addWidget(save);
    int saves = 0;
    int others = 0;
    // Each connection uses its button as context, so the lambda is dropped with the button and
    // never touches the counters after the test's locals are gone.
    QObject::connect(save, &QPushButton::clicked, save, [&] { ++saves; });
    QObject::connect(other, &QPushButton::clicked, other, [&] { ++others; });
    router::RouteHandle route = root()->push(router::Page(
        BaseModal::centered(panel), router::PageOptions::modal(Qt::black, true, router::Transition::none, 0)));
    settle();
    field->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    // After disabling, Return must reach neither Save nor the other enabled button; the count of
    // Other stays 0 to prove Enter did not fall through to it.
    save->setEnabled(false);
    press(Qt::Key_Return);
    EXPECT_EQ(saves, 1) << "a disabled default button takes nothing";
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(route->isActive());
    // Escape closes the modal route built above, the same way it dismisses the kit's own dialogs.
    press(Qt::Key_Escape);
    EXPECT_FALSE(route->isActive());
}

TEST_F(DialogKeys, ThePickersTakeEnterForOk)
{
    // The optional stays empty unless the callback runs, so ASSERT_TRUE(picked) shows that Enter
    // confirmed the picker and did not just close it.
    std::optional<Jiffy> picked;
    auto task = BaseSheets::date(Jiffy::now(), Jiffy::now(), [&](const Jiffy& day) { picked = day; });
    ASSERT_EQ(top()->name(), "DatePicker");
    press(Qt::Key_Return);
    ASSERT_TRUE(finished(task));
    ASSERT_TRUE(picked);
    // Only the date part is compared, so the time of day carried by now() does not matter.
    EXPECT_EQ(picked->dateTime().date(), QDate::currentDate());
}

} // namespace
