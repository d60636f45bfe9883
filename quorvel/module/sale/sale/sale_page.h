#pragma once
// The sale screen: the cashier's counter. A menu (back and four views: catalogue, customer,
// staff, facility), the current view, and the open order: beside it on a wide window, behind the
// cart button on a narrow one. The catalogue is a grid over a frozen snapshot of the items,
// filtered in memory by search text, category and sales channel; its tiles add to the open
// order through the order engine. Nothing is stored here.

#include "quorvel/module/sale/sale/sale_catalogue.h"
#include "quorvel/module/sale/sale/sale_event.h"
#include "quorvel/module/sale/sale/sale_state.h"
#include "quorvel/module/sale/scanner/scanner_route.h"
#include "quorvel/realm/schemas_master.h"

#include "base/src/list/base_grid_view.h"
#include "base/src/list/base_list_view.h"
#include "base/src/page/page.h"
#include "base/src/widget/load_state_stack.h"
#include "platform/router/route.h"

#include <QCache>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class LiveListModel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;
class RequestView;
class SaleBloc;

namespace sale {
class CartButton;
class SaleChip;

// Tile pictures decoded on the thread pool and kept (scaled down) for the tiles on screen.
class TileImages : public QObject {
    Q_OBJECT
public:
    explicit TileImages(QObject* parent = nullptr);
    ~TileImages() override;
    // The picture of the item when it is decoded; otherwise none, and a decode is started.
    std::optional<QImage> image(qint64 itemId, const QByteArray& bytes);
Q_SIGNALS:
    void decoded(qint64 itemId);

private:
    QCache<qint64, QImage> m_cache;
    QSet<qint64> m_pending;
    QSet<qint64> m_unreadable;
    std::shared_ptr<bool> m_alive;
};
} // namespace sale

class SalePage : public Page {
    Q_OBJECT
public:
    enum View { itemView = 0, customerView = 1, staffView = 2, facilityView = 3 };

    explicit SalePage(QWidget* parent = nullptr);
    ~SalePage() override;

    static router::Page route(const router::RouteState& state);

    int currentView() const { return m_view; }
    void setCurrentView(int view);

    // The catalogue and what the filter leaves of it (positions into the catalogue's items).
    const sale::Catalogue& catalogue() const { return *m_catalogue; }
    const std::vector<int>& shownItems() const { return m_shown; }
    QList<Category> categoryList() const { return sale::categories(*m_catalogue); }
    qint64 selectedCategoryId() const { return m_categoryId; }
    // Moves the category strip: 0 all, 1 favourites, 2 and on the categories in order.
    void selectStripEntry(int index);
    const api::ChannelItem& channel() const { return *m_channel; }
    void setChannel(const api::ChannelItem& channel);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);

    BaseGridView* catalogueGrid() const { return m_grid; }
    LiveListModel* catalogueModel() const { return m_model; }

    // The catalogue load: every item by name, the deposit item when the outlet takes deposits.
    void refresh();
    // A tap on the add button of the tile at row.
    QCoro::Task<void> addFromTile(int row);
    // The scanner's callback in continuous mode (see sale::addByCode).
    QCoro::Task<std::optional<QString>> addByCode(QString code);
    // The member-card scan of the customer view: an error text, or none when the card's member
    // became (or stopped being) the order's customer.
    QCoro::Task<std::optional<QString>> selectMemberByCard(QString code);

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildLayout(bool narrow);
    QWidget* menu(bool narrow);
    void showCurrentView();
    QWidget* catalogueView(bool narrow);
    // The picker's list over the picker model, in a stack with its no-data view; `sync` reloads it.
    BaseListView* pickerList(const QString& name, int rowHeight, SaleEvent sync);
    QWidget* staffPicker();
    QWidget* customerPicker();
    QWidget* channelBadge();
    void rebuildCategoryStrip();
    void applyFilter();
    void updateCart();
    void orderChanged();
    void reloadPickers();
    void onState();

    QCoro::Task<void> chooseChannel();
    QCoro::Task<void> chooseCategory();
    QCoro::Task<void> scanOrder();
    using CodeReader = QCoro::Task<std::optional<QString>> (SalePage::*)(QString);
    QCoro::Task<void> scanWith(ScannerMode mode, CodeReader read);
    QCoro::Task<void> openScanner();
    QCoro::Task<void> scanMemberCard();
    QCoro::Task<void> openCart();
    QCoro::Task<void> discardCart();
    QCoro::Task<void> openCustomerForm(std::optional<QString> id);
    QCoro::Task<void> openEditor(Item item, api::ChannelItem channel);
    void goBack();

    SaleBloc& m_bloc;
    int m_view = itemView;
    std::shared_ptr<const sale::Catalogue> m_catalogue;
    std::vector<int> m_shown;
    QString m_search;
    QString m_customerSearch;
    qint64 m_categoryId = sale::kAllCategories;
    int m_stripIndex = 0;
    std::optional<api::ChannelItem> m_channel;
    bool m_tourStarted = false;
    bool m_narrow = false;

    sale::TileImages* m_images;
    LiveListModel* m_model;
    QPointer<BaseGridView> m_grid;
    QPointer<QStackedWidget> m_gridStack;
    QPointer<QLineEdit> m_searchEdit;
    QPointer<QHBoxLayout> m_stripRow;
    QList<QPointer<sale::SaleChip>> m_stripEntries;
    QList<QPointer<sale::SaleChip>> m_viewButtons;
    QList<QPointer<sale::SaleChip>> m_channelBadges;
    QPointer<QVBoxLayout> m_viewHost;
    QPointer<QWidget> m_viewWidget;
    QPointer<sale::CartButton> m_cart;
    QPointer<BaseListView> m_pickerList;
    QPointer<LoadStateStack> m_pickerStack;
    LiveListModel* m_pickerModel;
    std::vector<Customer> m_shownCustomers;
    std::vector<Staff> m_shownStaff;
};
