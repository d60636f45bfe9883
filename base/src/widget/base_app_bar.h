#pragma once
// The title bar of every page: a back button while the page can step back (or close itself), the title with an
// optional description, trailing actions, and an optional search box or bottom component. The
// search box sits under the toolbar, or, with `searchBehindIcon`, behind a search icon at the
// toolbar's end: the icon swaps the title row for the box (search mode), whose close control
// clears the text and swaps back (normal mode).

#include "base/src/widget/rounded_box.h"
#include "base/src/widget/text_controller.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The search box under the bar: the page's text controller and a callback after every change.
struct SearchOption {
    TextController* controller = nullptr;
    std::function<void(const QString&)> onChanged;
};

class BaseAppBar : public RoundedBox {
    Q_OBJECT

public:
    static constexpr int toolbarHeight = 56;

    struct Options {
        // Every member has its default here, so a designated initializer may name only some.
        QString title = {};
        std::optional<QString> description = {};
        QWidget* leading = nullptr; // shown only when no back step is possible
        // Where no back step is possible (a page standing alone in a pane), the back control is
        // shown anyway and does this instead.
        std::function<void()> close = {};
        QList<QWidget*> trailings = {};
        QWidget* bottom = nullptr; // takes precedence over the search box
        std::optional<SearchOption> searchOption = {};
        bool searchBehindIcon = false;  // with searchOption: normal and search mode in the toolbar
        ColorRole backgroundColor = {}; // default: lowest surface container
        ColorRole foregroundColor = {}; // default: the surface text colour
        ColorRole borderColor = {};     // default: outline
    };

    explicit BaseAppBar(Options options, QWidget* parent = nullptr);

    // The bar's height: the toolbar plus 60 with the search box, or plus the bottom's height.
    int preferredHeight() const;
    bool showsBackButton() const;
    QPushButton* backButton() const { return m_back; }
    QLineEdit* searchInput() const { return m_search; }

    // Search mode of a bar with searchBehindIcon. Leaving it clears the search text (the page is
    // told through onChanged) and shows the title row again.
    bool inSearchMode() const;
    void setSearchMode(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchBox(QWidget* parent, int height);
    void updateLeading();

    Options m_options;
    QPushButton* m_back;
    QWidget* m_spacer;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_modes = nullptr; // title row, search row (searchBehindIcon only)
    QPointer<QObject> m_watched;
};
