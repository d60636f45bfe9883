/*
 * Puts a widget in a rounded, outlined sheet inside a host that fills the page, and wraps that
 * host as a modal router page. The page has a half-transparent black barrier and slides in from
 * the right. The host places the sheet again on every resize, so it stays at the right-hand edge.
 */
#include "quorvel/widget/right_sheet_page.h"

#include "base/src/widget/rounded_box.h"

#include "base/src/theme/app_colors.h"

#include <QVBoxLayout>

namespace {

class RightSheetHost : public QWidget {
public:
    explicit RightSheetHost(QWidget* child)
    {
        setObjectName(QStringLiteral("rightSheetHost"));
        m_sheet = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 20,
                                 RoundedBox::all, this);
        m_sheet->setObjectName(QStringLiteral("rightSheet"));
        auto* column = new QVBoxLayout(m_sheet);
        // The one-pixel margin keeps the child inside the box's outline border.
        column->setContentsMargins(1, 1, 1, 1);
        column->addWidget(child);
        m_sheet->clipContent(child);
    }

protected:
    // A 1280x800 host gives area (15,15) 1250x770, w = min(500, 1250) = 500 and x = 1264 + 1 - 500
    // = 765, so the sheet spans 765..1264 and leaves 15 at the right edge. A host 400 wide gives w
    // = 370, which fills the width between the margins.
    void resizeEvent(QResizeEvent*) override
    {
        const QRect area = rect().marginsRemoved(
            QMargins(RightSheetPage::margin, RightSheetPage::margin, RightSheetPage::margin, RightSheetPage::margin));
        const int w = qMin(RightSheetPage::maxWidth, area.width());
        m_sheet->setGeometry(area.right() + 1 - w, area.top(), w, area.height());
    }

private:
    RoundedBox* m_sheet;
};

} // namespace

router::Page RightSheetPage::page(QWidget* child)
{
    router::PageOptions options
        = router::PageOptions::modal(QColor(0, 0, 0, 128), true, router::Transition::slideFromRight, 300);
    // Closing takes the same 300 ms as opening.
    options.reverseTransitionMs = 300;
    options.barrierLabel = QStringLiteral("Dismiss");
    return router::Page(new RightSheetHost(child), options, QStringLiteral("RightSheetPage"));
}
