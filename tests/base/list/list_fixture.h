#pragma once
// A tiny product record in a real object database, the model's roles for it, and a recorder of
// the row signals a model sends (with a shadow list that follows them).

#include "base/src/list/live_list_model.h"

#include "platform/objectdb/database.h"
#include "tests/support/qstring_printer.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

class Product : public objectdb::Object {
public:
    Product(qint64 id, QString name, qint64 position, qint64 price = 10000, bool hidden = false)
        : m_id(id), m_name(std::move(name)), m_position(position), m_price(price), m_hidden(hidden)
    {
    }
    static const objectdb::Schema<Product>& schema();
    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }
    void setName(QString v) { m_name = std::move(v); }
    qint64 position() const { return m_position; }
    void setPosition(qint64 v) { m_position = v; }
    qint64 price() const { return m_price; }
    bool hidden() const { return m_hidden; }
    const std::optional<QString>& category() const { return m_category; }
    void setCategory(std::optional<QString> v) { m_category = std::move(v); }

private:
    friend class objectdb::Access;
    Product() = default;
    qint64 m_id{};
    QString m_name;
    qint64 m_position{};
    qint64 m_price{};
    bool m_hidden{};
    std::optional<QString> m_category;
};

inline const objectdb::Schema<Product>& Product::schema()
{
    using S = objectdb::Schema<Product>;
    static const auto s = S("Product", objectdb::Kind::Root)
                              .property("id", &Product::m_id, S::PrimaryKey)
                              .property("name", &Product::m_name)
                              .property("position", &Product::m_position, S::Indexed)
                              .property("price", &Product::m_price)
                              .property("hidden", &Product::m_hidden)
                              .property("category", &Product::m_category);
    return s;
}

// A fresh database holding only products.
std::shared_ptr<objectdb::Database> openProducts();
// Products 1..count named "Product <id>" at positions id * 10, in one write.
void addProducts(objectdb::Database& db, int count, int firstId = 1);
// Title = name, Subtitle = category, Trailing = "Rp <price>", Disabled = hidden, Key = id.
LiveListModel::Roles productRoles(const Product& p);
// The products by position, as the model under test shows them.
objectdb::Results<Product> byPosition(objectdb::Database& db);

// Records what a model tells its views, as short texts ("insert 2-3", "remove 0-0",
// "move 4 to 1", "change 5-5", "layout", "reset"), and keeps a list of identities that
// follows those signals alone: after any change it must equal the model's rows.
class SignalLog : public QObject {
public:
    explicit SignalLog(LiveListModel* model);
    QStringList take();
    const std::vector<quint64>& shadow() const { return m_shadow; }
    std::vector<quint64> modelKeys() const;

private:
    LiveListModel* m_model;
    QStringList m_events;
    std::vector<quint64> m_shadow;
};
