#pragma once
// The frame and the parts that the account's form screens share (registration, recovery,
// password change, onboarding): the page with its app bar, a scrolling body with a margin and a
// bottom bar holding one filled button; the filled button itself; and the hidden password field
// with its eye button.

#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_text_field.h"

#include <QPushButton>

#include <functional>
#include <initializer_list>

class TextController;

namespace account_form {

struct FrameOptions {
    QString title;
    std::function<QWidget*()> body; // the content; put into a scrolling column with a 15 margin
    QPushButton* action = nullptr;  // the bottom bar's one button; none: no bottom bar
    std::function<BaseBodyStatus()> status = {};
    RefreshCallback onRefresh = {};
    bool scroll = true;
};

// Sets page up as a kit page holding the frame and hands back its scaffold, rebuilt when the
// theme changes.
BaseScaffold* frame(QWidget* page, FrameOptions options);

// A filled button with a named icon in front of its label.
QPushButton* filledButton(const QString& label, const QString& icon, const QString& objectName);

// A scrolling column around content with the given margin on every side.
QWidget* scrolling(QWidget* content, int margin = 15);

// A text field whose text stays hidden until its eye button shows it; *hidden keeps the choice
// across rebuilds of the page. The options' obscureText and suffixIcon are set here.
BaseTextField* passwordField(BaseTextField::Options options, bool* hidden, const QString& objectName);

// Empties the controllers: what a screen does with its passwords and codes when it closes, so
// nothing typed outlives it.
void wipe(std::initializer_list<TextController*> controllers);

// A title of a form section.
QWidget* sectionTitle(const QString& text, int size, const QString& objectName);

} // namespace account_form
