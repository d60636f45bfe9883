#pragma once
// HomePage: the landing page of the signed-in application. The day's figures from the orders
// stored on this device (four summary cards, a seven-day sales chart, the best sellers), the
// running texts, tutorial videos and news the server publishes, and on a narrow window a header
// and a menu grid. Builds come from a store change of news, running texts or videos, a theme or
// brightness change, a tag choice, the return from some menu entries and a change of layout.
// The figures read a week of orders, so the page is first drawn with its cards and charts
// empty and reads them on the turn after that first frame.

#include "quorvel/module/shell/home/home_state.h"
#include "quorvel/realm/schemas.h"

#include "platform/objectdb/database.h"
#include "platform/router/page.h"

#include <QWidget>

#include <array>

class QScrollArea;
class QVBoxLayout;

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~HomePage() override;

    bool isMobileLayout() const { return m_mobile; }
    QString selectedTag() const { return m_selectedTag; }
    // What a tap on a tag chip does: a different tag is selected and the page rebuilt.
    void selectTag(const QString& tag);
    // Builds now (a scheduled build is dropped).
    void rebuild();
    int buildCount() const { return m_builds; }
    // The figures shown: read once the page's first frame is drawn and whenever it is shown
    // again. Until then the cards and charts stand empty (figuresShown() is false).
    const HomeFigures& figures() const { return m_figures; }
    bool figuresShown() const { return m_figuresShown; }

Q_SIGNALS:
    // The figures were read and the page rebuilt with them.
    void figuresFilled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFigures();
    void scheduleRebuild();
    int availableWidth() const;
    // Where the store's news, running texts and videos stand (changes count up).
    std::array<quint64, 3> storeGeneration() const;

    QWidget* desktop(int width);
    QWidget* mobile(int width);
    QWidget* runningTextWidget();
    QWidget* summaryWidget(const HomeSummaryCard& card);
    QWidget* salesChartWidget();
    QWidget* productPerformanceWidget(int width);
    QWidget* latestUpdateWidget(bool framed);
    QWidget* newsWidget(int width, bool framed);
    QWidget* newsItemWidget(const News& news);
    QWidget* header();
    QWidget* menu(int width);
    QWidget* menuEntry(const HomeMenu& entry, int entryWidth, bool tourTarget);
    void openMenu(const HomeMenu& entry);
    void openFullMenu();

    objectdb::Results<News> m_news;
    objectdb::Results<RunningText> m_runningTexts;
    objectdb::Results<TutorialVideo> m_videos;
    QString m_selectedTag = QStringLiteral("all");
    HomeFigures m_figures;
    bool m_figuresShown = false;
    bool m_fillScheduled = false;
    QScrollArea* m_scroll = nullptr;
    bool m_mobile = false;
    int m_newsColumns = 0;
    bool m_rebuildScheduled = false;
    int m_builds = 0;
    std::array<quint64, 3> m_builtGeneration{};
    bool m_shownBefore = false;
};
