#pragma once
// A stock-opname document: a new one (no id) is built here line by line and created on the
// server; a stored one (an id) is fetched and shown read-only with its number and status.
// Saving twice sends one document: the save stays busy from the press until the server answered.

#include "quorvel/api/endpoint/stock_opname/stock_opname.h"

#include "base/src/page/page.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class BaseForm;
class RequestView;
class SaveFlow;
class StockOpnameFormBloc;
class TextController;

class StockOpnameFormPage : public Page {
    Q_OBJECT
public:
    using Line = std::shared_ptr<api::StockOpnameDetail>;
    explicit StockOpnameFormPage(std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    ~StockOpnameFormPage() override;

    bool isView() const { return m_id.has_value(); }
    bool isLoading() const { return m_loading; }
    const std::vector<Line>& lines() const { return m_lines; }

    // What "add", a line's edit control and its delete control do.
    QCoro::Task<> addRow(Line line = nullptr);
    QCoro::Task<> removeRow(Line line);
    // What picking a date does.
    void pickDate(const QDate& day);
    // What "save" does.
    void save();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool framed);
    QWidget* buildForm();
    QWidget* buildLines();
    void onState();

    std::optional<QString> m_id;
    StockOpnameFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    TextController* m_number;
    TextController* m_status;
    TextController* m_note;
    bool m_loading = false;
    std::optional<api::StockOpname> m_document;
    std::optional<std::vector<api::StockOpnameItem>> m_items;
    // The document's lines by identity: the same item may be counted on two lines.
    std::vector<Line> m_lines;
    QPointer<BaseForm> m_form;
};
