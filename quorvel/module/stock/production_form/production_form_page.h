#pragma once
// A production document of one kind (kitting assembles an item from its materials, unkitting
// breaks it down): a new one is built here (the item, its quantity or serial numbers, PROCESS for
// the material rows, the materials' serial numbers) and created on the server; a stored one is
// fetched and shown read-only. Saving twice sends one document.

#include "quorvel/api/endpoint/production/production.h"

#include "base/src/page/page.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class BaseForm;
class ProductionFormBloc;
class RequestView;
class SaveFlow;
class TextController;

class ProductionFormPage : public Page {
    Q_OBJECT
public:
    ProductionFormPage(bool unkitting, std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    ~ProductionFormPage() override;

    bool isView() const { return m_id.has_value(); }
    bool isLoading() const { return m_loading; }
    const std::optional<api::Production>& document() const { return m_document; }
    // The source row and the material rows, by the rules of a new or a stored document.
    const api::ProductionDetail* sourceRow() const;
    std::vector<const api::ProductionDetail*> materialRows() const;
    bool canProcess() const;

    // What the controls do.
    void pickDate(const QDate& day);
    void choose(const QString& itemId);
    void process();
    void reset();
    QCoro::Task<> addSourceSerialNumbers();
    QCoro::Task<> inputMaterialSerialNumbers(int material);
    void save();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool framed);
    QWidget* buildForm();
    QWidget* buildSections(QWidget* parent);
    void onState();

    bool m_unkitting;
    std::optional<QString> m_id;
    ProductionFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    TextController* m_number;
    TextController* m_note;
    TextController* m_itemName;
    TextController* m_quantity;
    bool m_loading = false;
    std::optional<api::Production> m_document;
    std::optional<std::vector<api::ProductionItem>> m_items;
    QPointer<BaseForm> m_form;
};
