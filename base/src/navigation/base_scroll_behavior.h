#pragma once
// The application's scroll behaviour: lists, grids and scroll views scroll by dragging their
// content with a finger or with the mouse, as on a touch screen, besides the wheel and the
// scroll bars. A till is often a touch screen whose touches reach the program as mouse input.
//
//   BaseScrollBehavior::install();              // once, by the root: every scroll view from now on
//   BaseScrollBehavior::apply(view);            // one view, also without install()
//   view->setProperty(BaseScrollBehavior::kOptOut, true);  // a view that handles its own drags

#include <QObject>

class QAbstractScrollArea;

class BaseScrollBehavior : public QObject {
    Q_OBJECT

public:
    // A view with this property set to true keeps its own handling of drags.
    static constexpr char kOptOut[] = "kitOwnDrag";

    // Gives every list, grid and scroll view of the application the drag behaviour when it is
    // first shown. Idempotent.
    static void install();
    static bool isInstalled();
    // Gives one view the drag behaviour now (nothing for a view that opted out or takes drags
    // for something else: text editors and pop-up lists).
    static void apply(QAbstractScrollArea* view);
    // Whether the view scrolls by dragging.
    static bool isApplied(const QAbstractScrollArea* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BaseScrollBehavior() = default;
    static BaseScrollBehavior& instance();
    bool m_installed = false;
};
