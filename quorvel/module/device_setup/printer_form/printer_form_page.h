#pragma once
// The printer form: adds a printer (no id) or edits a stored one. It works on a detached copy of
// the record; every control writes into the copy at once and only SAVE stores it. The form is
// split into five sections (general, receipt, cash drawer, function, label) chosen from a menu;
// the receipt sections serve a receipt printer and the label section a label printer.

#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/schemas_device.h"

#include "base/src/page/page.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BaseForm;
class PrinterFormBloc;
class QAbstractButton;
class QPushButton;
class RequestView;
class SaveFlow;
class TextController;

class PrinterFormPage : public Page {
    Q_OBJECT
public:
    enum Section { General = 0, Receipt = 1, CashDrawer = 2, Function = 3, Label = 4 };

    explicit PrinterFormPage(std::optional<QString> printerId = std::nullopt, QWidget* parent = nullptr);
    ~PrinterFormPage() override;

    // The form's copy; none when the id names no stored printer.
    const std::optional<Printer>& printer() const { return m_printer; }
    bool isNew() const { return !m_printerId.has_value(); }
    int section() const { return m_section; }
    bool sectionEnabled(int section) const;
    void showSection(int section);

    // Whether the copy may be saved and test-printed.
    bool valid() const;

    // Characters in one line of receipt paper of this width in this font; 0 for any width other
    // than 58 and 80 mm.
    static int maxCharacters(qint64 paperWidth, const QString& fontType);
    // Why a drawer-kick command cannot be sent, or nothing when it can. The printing sends its
    // bytes as they stand, so a typing slip ("27,112") would either fail every receipt or kick
    // the drawer with the wrong bytes; the message names the entry that is no byte.
    static std::optional<QString> commandProblem(const QString& command);

    // What SAVE, TEST PRINT and the title bar's delete do.
    void save();
    void testPrint();
    void remove();
    bool testPrinting() const { return m_testing; }

signals:
    // A test print has ended; `printed` tells whether the printer took the whole page.
    void testPrintEnded(bool printed);

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool mobile);
    QWidget* buildMenu(bool mobile);
    QWidget* buildSection();
    QWidget* buildGeneral();
    QWidget* buildReceipt();
    QWidget* buildCashDrawer();
    QWidget* buildFunction();
    QWidget* buildLabel();
    QWidget* categoryChooser(bool enabled);
    QWidget* selectAll(bool enabled);
    QWidget* numberField(const QString& name, TextController* controller, bool mandatory,
                         std::function<void(qint64)> write, const QString& suffix = {});
    // Re-evaluates what depends on the copy without rebuilding the typed-in fields.
    void refreshControls();
    // A malformed drawer command: shows its section with the message under the field.
    bool refuseMalformedCommand();
    void calculateMaxCharacter();

    QCoro::Task<> runTestPrint();
    QCoro::Task<> confirmAndRemove();
    void checkConnection();
    QCoro::Task<> chooseNetworkHost();
    QCoro::Task<> chooseDevice(bool bluetooth);
    QCoro::Task<> chooseDrawerCommand();
    void onState();

    std::optional<QString> m_printerId;
    PrinterFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    std::optional<Printer> m_printer;
    int m_section = General;
    QList<Category> m_categories;

    TextController* m_name;
    TextController* m_address;
    TextController* m_maxCharacters;
    TextController* m_command;
    TextController* m_lineFeedHeader;
    TextController* m_lineFeedFooter;
    TextController* m_param1;
    TextController* m_labelWidth;
    TextController* m_labelHeight;
    TextController* m_labelHorizontalOffset;
    TextController* m_labelVerticalOffset;
    TextController* m_labelMaxCharacter;

    QPointer<BaseForm> m_form;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_testButton;
    QPointer<QPushButton> m_checkButton;
    bool m_testing = false;
};
