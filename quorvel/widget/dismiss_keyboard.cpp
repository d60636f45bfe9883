/*
 * Lets a press on empty space take the focus away from a text field that holds it inside the
 * wrapped child. An event filter on the whole application sees each mouse press, ignores presses
 * outside this widget and presses that some control claims, and otherwise clears the focus of a
 * text field inside this view. The filter always returns false, so the press still reaches its
 * target. The filter is installed in the constructor and removed in the destructor.
 */
#include "quorvel/widget/dismiss_keyboard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

bool isTextField(const QWidget* widget)
{
    // Spin boxes count as text fields because they hold an editable line.
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

DismissKeyboard::DismissKeyboard(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dismissKeyboard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setChild(child);
    // Installed on the application rather than on this widget, because a press is delivered to the
    // deepest widget under the cursor, not to this wrapper.
    qApp->installEventFilter(this);
}

DismissKeyboard::~DismissKeyboard()
{
    // After the application object is gone, qApp is null and there is no filter left to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

void DismissKeyboard::setChild(QWidget* child)
{
    if (m_child == child)
        return;
    if (m_child)
        layout()->removeWidget(m_child);
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

bool DismissKeyboard::claims(const QWidget* target)
{
    // Walks up from the pressed widget and stops at its window, so a press on a plain part of a
    // focusable control or a button still counts as claimed.
    for (const QWidget* w = target; w; w = w->parentWidget()) {
        if (w->focusPolicy() & Qt::ClickFocus)
            return true;
        if (qobject_cast<const QAbstractButton*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool DismissKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Presses on widgets outside this view are ignored, as are presses on this widget itself,
    // since isAncestorOf is false for it.
    if (!target || !isAncestorOf(target) || claims(target))
        return false;
    QWidget* focused = QApplication::focusWidget();
    // Only a text field inside this view loses the focus; the press goes on as usual.
    if (focused && isTextField(focused) && isAncestorOf(focused))
        focused->clearFocus();
    return false;
}
