#pragma once
// The body of a page whose content comes from a load: the loading view, the load-failure view,
// the content or the no-data view, one at a time. The two status views pull down to `reload`
// when one is given.

#include "base/src/widget/status_body.h"

#include <QStackedWidget>

class QAbstractItemModel;

class LoadStateStack : public QStackedWidget {
    Q_OBJECT
public:
    enum class Shown { loading, failure, content, empty };

    explicit LoadStateStack(QWidget* content, RefreshCallback reload = {}, QWidget* parent = nullptr);

    void showState(Shown which);
    // Shows the loading view while a load runs and the failure view when it ended without an
    // answer; true when it did neither, and the rows (or their absence) are for the caller.
    bool showLoad(bool loading, bool answered);
    Shown shownState() const { return m_shown; }
    // Shows the content while `model` has rows and the no-data view while it has none, from now on.
    void followRows(QAbstractItemModel* model);

private:
    QWidget* m_views[4] = {};
    Shown m_shown = Shown::content;
};
