#pragma once
// One open kitchen ticket on the order status board: a header with the order's number, date,
// channel, customer and facility; the lines grouped by category; and "mark as delivered". The
// card is drawn in success colours once every line is finished, in error colours until then.
// The card paints its own texts and places its lines and button itself: a busy board holds
// dozens of cards and is built again on every change, so each card is a handful of widgets.

#include "quorvel/realm/schemas_fulfillment.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class FulfillmentTicketDetailWidget;
class QPushButton;

class FulfillmentTicketCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;

    struct CategoryBlock {
        QString category;
        QList<FulfillmentTicketDetail> lines;
    };
    // A header row under the number and date: its label at the left, its value at the right.
    struct HeaderRow {
        QString label;
        QString value;
    };

    // Takes a detached copy of the ticket (the board hands one over at every redraw).
    explicit FulfillmentTicketCard(FulfillmentTicket ticket, QWidget* parent = nullptr);
    ~FulfillmentTicketCard() override;

    const FulfillmentTicket& ticket() const { return m_ticket; }
    const QStringList& categories() const { return m_categories; }
    bool finished() const { return isFinished(m_ticket); }
    QPushButton* markAsDeliveredButton() const { return m_deliver; }
    // The lines in the order they are shown (block by block).
    const QList<FulfillmentTicketDetailWidget*>& lines() const { return m_lines; }
    // The texts the card draws itself, in drawing order: number, date, each header row's label
    // and value, then the category titles.
    QStringList shownTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The categories of the lines in line order, each once, where it first appears.
    static QStringList categoriesOf(const FulfillmentTicket& ticket);
    // One block per category of categoriesOf, holding that category's lines in line order.
    static QList<CategoryBlock> blocksOf(const FulfillmentTicket& ticket);
    // Every line finished.
    static bool isFinished(const FulfillmentTicket& ticket);
    // Channel always; the customer when one is named; the facility, under the ticket's own word
    // for it, when one is named.
    static QList<HeaderRow> headerRowsOf(const FulfillmentTicket& ticket);

signals:
    void markAsDeliveredClicked(const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Text {
        QRectF rect;
        QString text;
        QFont font;
        Qt::Alignment alignment;
        bool inHeader;
    };
    struct Layout {
        int width = -1;
        int height = 0;
        qreal headerBottom = 0;
        QList<Text> texts;
        QList<qreal> rules;    // dotted, under a category title
        QList<qreal> dividers; // between two lines of a block
        QList<qreal> handles;  // the top of the mark between two blocks
        QList<QRect> lines;    // one per line widget
        QRect button;
    };
    const Layout& layOut(int width) const;

    FulfillmentTicket m_ticket;
    QStringList m_categories;
    QList<int> m_blockSizes; // lines per block, in block order
    QList<FulfillmentTicketDetailWidget*> m_lines;
    QPushButton* m_deliver = nullptr;
    mutable Layout m_layout;
};
