/*
 * Gives the list tests their shared pieces: a product database, the roles and sorted query a
 * LiveListModel is built over, and SignalLog, which follows a model's row signals. SignalLog's
 * shadow starts from the model's keys. Each insert, remove and move signal then patches it by row
 * numbers alone, and only a layout change or reset rebuilds it from the model. A test compares
 * shadow() with modelKeys() to see whether the signals described the change exactly.
 */
#include "tests/base/list/list_fixture.h"

#include "tests/support/temp_dirs.h"

std::shared_ptr<objectdb::Database> openProducts()
{
    objectdb::Config config;
    config.path = testsupport::freshDir(QStringLiteral("list")) + QStringLiteral("/list.db");
    config.schemaVersion = 1;
    config.add<Product>();
    return objectdb::Database::open(config);
}

void addProducts(objectdb::Database& db, int count, int firstId)
{
    db.write([&] {
        // Ids run from firstId to firstId + count - 1; count 3 with firstId 5 adds ids 5, 6 and 7
        // at positions 50, 60 and 70, priced 5000, 6000 and 7000.
        for (int id = firstId; id < firstId + count; ++id)
            db.add(Product(id, QStringLiteral("Product %1").arg(id), id * 10, 1000 * id));
    });
}

LiveListModel::Roles productRoles(const Product& p)
{
    // Subtitle and Disabled are set only when they apply, so a product without a category, or one
    // that is not hidden, carries no such role at all.
    LiveListModel::Roles roles{{ListRole::Title, p.name()},
                               {ListRole::Trailing, QStringLiteral("Rp %1").arg(p.price())},
                               {ListRole::Key, p.id()}};
    if (p.category())
        roles[ListRole::Subtitle] = *p.category();
    if (p.hidden())
        roles[ListRole::Disabled] = true;
    return roles;
}

objectdb::Results<Product> byPosition(objectdb::Database& db)
{
    // Ties on position fall back to id, so the row order is fixed even when two products share a
    // position.
    return db.query<Product>(QStringLiteral("TRUEPREDICATE SORT(position ASC, id ASC)"));
}

SignalLog::SignalLog(LiveListModel* model) : m_model(model), m_shadow(modelKeys())
{
    using M = QAbstractItemModel;
    connect(model, &M::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_events << QStringLiteral("insert %1-%2").arg(first).arg(last);
        for (int r = first; r <= last; ++r)
            m_shadow.insert(m_shadow.begin() + r, m_model->stampAt(r).key);
    });
    connect(model, &M::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_events << QStringLiteral("remove %1-%2").arg(first).arg(last);
        m_shadow.erase(m_shadow.begin() + first, m_shadow.begin() + last + 1);
    });
    connect(model, &M::rowsMoved, this, [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
        m_events << QStringLiteral("move %1 to %2").arg(first).arg(to);
        std::vector<quint64> moved(m_shadow.begin() + first, m_shadow.begin() + last + 1);
        m_shadow.erase(m_shadow.begin() + first, m_shadow.begin() + last + 1);
        // Qt's destination counts rows before the move, so moving rows 1-2 to 5 puts the block at
        // 5 - 2 = 3 once it has been erased.
        const int at = to > last ? to - int(moved.size()) : to;
        m_shadow.insert(m_shadow.begin() + at, moved.begin(), moved.end());
    });
    connect(model, &M::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
        m_events << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
    });
    connect(model, &M::layoutChanged, this, [this] {
        m_events << QStringLiteral("layout");
        // A layout change carries no row numbers, so the shadow can only be rebuilt from the
        // model.
        m_shadow = modelKeys();
    });
    connect(model, &M::modelReset, this, [this] {
        m_events << QStringLiteral("reset");
        m_shadow = modelKeys();
    });
}

// Hands back the events since the last take and leaves an empty log, so each check sees only its
// own step's signals.
QStringList SignalLog::take()
{
    QStringList out;
    out.swap(m_events);
    return out;
}

std::vector<quint64> SignalLog::modelKeys() const
{
    std::vector<quint64> keys;
    for (int r = 0; r < m_model->rowCount(); ++r)
        keys.push_back(m_model->stampAt(r).key);
    return keys;
}
