#pragma once
// One counted line of a new stock-opname document, in the right side sheet: the item, and either
// the quantity found (fractions allowed, text that is no number refused) or, for an item tracked
// by serial number, the serial numbers found. The given line changes only on a confirmed save,
// and the sheet then closes with it; leaving by the back control changes nothing.

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include "base/src/page/page.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class BaseForm;
class TextController;

class StockOpnameFormDetailPage : public Page {
    Q_OBJECT
public:
    using Line = std::shared_ptr<api::StockOpnameDetail>;
    // stockOpnameDetail: the line to edit, none for a new one.
    StockOpnameFormDetailPage(Line stockOpnameDetail, std::vector<api::StockOpnameItem> items,
                              QWidget* parent = nullptr);

    const Line& line() const { return m_line; }
    const std::optional<QStringList>& serialNumbers() const { return m_serialNumbers; }
    void choose(const QString& itemId);
    void save();

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* buildForm();
    QWidget* buildSerialNumbers();
    QCoro::Task<> addSerialNumbers();
    QCoro::Task<> confirmAndSave();

    Line m_line;
    std::vector<api::StockOpnameItem> m_items;
    std::optional<api::StockOpnameItem> m_item;
    std::optional<QStringList> m_serialNumbers;
    TextController* m_quantity;
    QPointer<BaseForm> m_form;
    bool m_busy = false;
};
