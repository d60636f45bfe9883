#pragma once
// The facility (table) board. In selection mode the sale screen embeds it without a title bar:
// tapping a vacant facility assigns it to the open order, tapping an occupied one asks to set it
// vacant. Outside selection mode it is the board with its title bar. The facility selector shows
// the same grid to pick the table of a new order. All three share the grid, the group tabs, the
// sort toggle and the tiles.

#include "quorvel/realm/schemas_master.h"

#include "platform/objectdb/database.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class FacilityBloc;
class NamedIconView;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

// One facility's tile: name, group, capacity, occupancy and the time of the current use.
class FacilityWidget : public QFrame {
    Q_OBJECT
public:
    // Where the tile sits: on the board, on the board embedded by the sale screen, or on the
    // selector of a new order's facility.
    enum class Mode { board, selection, selector };

    FacilityWidget(Facility facility, Mode mode, QWidget* parent = nullptr);
    ~FacilityWidget() override;

    qint64 facilityId() const { return m_facility.id(); }
    const Facility& facility() const { return m_facility; }
    // Takes the stored state of the facility; starts or stops the timer as it says.
    void setFacility(const Facility& facility, bool showGroup);
    // The shown duration text ("00:59", "01:02:03", "time up"), empty while no timer runs.
    QString durationText() const;
    bool timerRunning() const;

    void startTimer();
    void finishTimer();
    void calculateElapsedTime();

    // "hh:mm:ss" (hours only when above 0), or the translation of "time_up" for a timed use with
    // under a second left.
    static QString formatDuration(qint64 seconds, bool timed);

signals:
    void tapped(qint64 facilityId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();

    Facility m_facility;
    Mode m_mode;
    bool m_showGroup = false;
    qint64 m_shownSeconds = 0;
    QTimer* m_timer = nullptr;
    QPushButton* m_openBills;
    QLabel* m_occupiedIcon;
    QWidget* m_durationRow;
    NamedIconView* m_durationIcon;
    QLabel* m_duration;
    QLabel* m_name;
    QLabel* m_group;
    QLabel* m_capacity;
    QLabel* m_capacityLabel;
    QLabel* m_tick;
    QFrame* m_separator;
};

class FacilityPage : public QWidget {
    Q_OBJECT
public:
    enum class SortBy { alphabet, timer };

    explicit FacilityPage(bool selectionMode = false, QWidget* parent = nullptr);
    ~FacilityPage() override;

    bool selectionMode() const { return m_mode == FacilityWidget::Mode::selection; }

    // Group keys: the distinct groups, a missing one as "uncategorized", in code-unit order.
    static QStringList getGroups(const QList<Facility>& facilities);
    QStringList getGroups() const { return getGroups(m_facilities); }
    std::optional<QString> selectedGroup() const { return m_group; }
    void selectGroup(const QString& key);
    SortBy sortBy() const { return m_sortBy; }
    void setSortBy(SortBy sortBy);
    // The facilities shown, filtered and sorted.
    QList<Facility> shown() const;
    FacilityWidget* tileOf(qint64 facilityId) const { return m_tiles.value(facilityId); }
    // Asks the server for changed facilities.
    void refresh();
    // What a tap on a tile does.
    QCoro::Task<void> tap(qint64 facilityId);

protected:
    FacilityPage(FacilityWidget::Mode mode, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void redraw();
    void layoutTiles();
    void applyFrame();
    QWidget* buildBar();
    // Sets the facility occupied or vacant here and queues its upload, then sends the queue; a
    // refusal puts the server's state back and shows the server's message.
    QCoro::Task<void> changeStatus(Facility facility);

    FacilityWidget::Mode m_mode;
    QFrame* m_card = nullptr;
    FacilityBloc& m_bloc;
    objectdb::Results<Facility> m_results;
    QList<Facility> m_facilities;
    std::optional<QString> m_group;
    SortBy m_sortBy = SortBy::alphabet;

    QVBoxLayout* m_outer = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_viewport = nullptr; // the grid's visible width, which the tiles fit
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QHash<qint64, FacilityWidget*> m_tiles;
    int m_columns = 0;
};
