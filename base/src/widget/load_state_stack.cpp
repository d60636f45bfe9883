/*
 * Fills a stack with four views indexed by Shown and switches among them in three ways: directly,
 * from showLoad's outcome, or from a model's row count through followRows.
 */
#include "base/src/widget/load_state_stack.h"

#include "base/src/widget/base_widgets.h"

#include <QAbstractItemModel>

LoadStateStack::LoadStateStack(QWidget* content, RefreshCallback reload, QWidget* parent) : QStackedWidget(parent)
{
    m_views[int(Shown::loading)] = BaseWidgets::shimmer();
    m_views[int(Shown::failure)] = BaseWidgets::loadingFail(reload);
    m_views[int(Shown::content)] = content;
    // reload is copied into the failure view above and moved only here, at its last use, so both
    // status views receive it.
    m_views[int(Shown::empty)] = BaseWidgets::noData(std::move(reload));
    for (QWidget* view : m_views)
        addWidget(view);
    showState(Shown::content);
}

void LoadStateStack::showState(Shown which)
{
    m_shown = which;
    setCurrentWidget(m_views[int(which)]);
}

bool LoadStateStack::showLoad(bool loading, bool answered)
{
    if (loading)
        showState(Shown::loading);
    else if (!answered)
        showState(Shown::failure);
    return !loading && answered;
}

void LoadStateStack::followRows(QAbstractItemModel* model)
{
    auto follow = [this, model] { showState(model->rowCount() == 0 ? Shown::empty : Shown::content); };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, follow);
    connect(model, &QAbstractItemModel::modelReset, this, follow);
    // Runs once now, so the view matches the model's current rows before any signal arrives.
    follow();
}
