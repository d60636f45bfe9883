#pragma once
// The frame the three report screens share (deposit mutations, facilities, commissions): a header
// bar with a way back while the router can pop (home on a narrow window with nothing below), the title, the period "d
// MMM 'yy - d MMM 'yy" under it and a date-range button; below it the report's body. On a wide window the header and
// the body sit in a card with rounded corners and an outline; on a narrow one they are a plain page. The page redraws
// when the colours change (light or dark).
//
// A report gives its title and body; it may add an information tooltip beside the title and
// buttons after the date-range button, and hears about a new period through rangeChanged().

#include "quorvel/module/catalogue/common/catalogue_table.h"

#include "base/src/page/page.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class QAbstractItemModel;
class QTableView;

class ReportPage : public Page {
    Q_OBJECT
public:
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // What choosing a range in the date-range sheet does: replaces both ends, tells the report,
    // redraws.
    void setRange(const QDate& start, const QDate& end);
    // What the date-range button does: opens the kit's range sheet on the current period.
    void chooseRange();

    // "d MMM 'yy - d MMM 'yy" in the locale "id" (5 Jan '24 - 4 Feb '24).
    static QString periodText(const QDate& start, const QDate& end);

protected:
    // start and end: the first period shown.
    ReportPage(const QString& objectName, const QDate& start, const QDate& end, QWidget* parent = nullptr);

    virtual QString title() const = 0;
    // The text of the information icon beside the title; none: no icon.
    virtual std::optional<QString> information() const { return std::nullopt; }
    // Buttons after the date-range button, made anew at every redraw.
    virtual QList<QWidget*> actions() { return {}; }
    // The body under the header for the current width, made anew at every redraw.
    virtual QWidget* buildBody(bool mobile) = 0;
    virtual void rangeChanged() {}
    // Sets the period without telling the report or redrawing (a report's own first period).
    void setRangeQuietly(const QDate& start, const QDate& end)
    {
        m_start = start;
        m_end = end;
    }

    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

    // A back-office table over rows whose column i shows the role firstRole + i, headed by the
    // upper-cased translation of keys[i]; the columns from rightAlignedFrom on are aligned to the
    // end. Scrolls both ways and fills at least the space it is given.
    static QTableView* table(QAbstractItemModel* rows, const QStringList& keys, int firstRole, int rightAlignedFrom);

private:
    QWidget* build(bool mobile);
    QWidget* header();

    QDate m_start;
    QDate m_end;
};
