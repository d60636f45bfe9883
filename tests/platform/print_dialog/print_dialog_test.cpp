// The print dialog is a module of its own, opened when a document is first printed through it (the
// test programs open the modules from the build's data folder). This program does not link Qt
// Print Support, so it is in it only once the module has brought it.
#include "platform/module/module_library.h"
#include "platform/print_dialog/print_dialog.h"
#include "tests/support/fresh_process.h"
#include "tests/support/loaded_library.h"

#include <gtest/gtest.h>

namespace {

bool printSupportLoaded()
{
    return testsupport::libraryLoaded("libQt6PrintSupport.so.6");
}

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                      QPageLayout::Millimeter);

// The dialog itself is not shown here: it asks the print system for its printers, and a print
// system may look for them on the network.
TEST(PrintDialogModule, IsNotLoadedBeforeItIsOpenedAndHasItsEntryPoint)
{
    if (!testsupport::inFreshProcess())
        return;
    EXPECT_FALSE(printSupportLoaded()) << "loaded before anything was printed";
    void* library = modules::open(QStringLiteral("print_dialog.so"));
    ASSERT_NE(library, nullptr);
    EXPECT_NE(modules::entry(library, QUORVEL_PRINT_DIALOG_SYMBOL_PRINT), nullptr);
    EXPECT_TRUE(printSupportLoaded());
}

TEST(PrintDialogModule, WithoutTheModuleNothingIsPrinted)
{
    if (!testsupport::inFreshProcess())
        return;
    modules::setFolder(QStringLiteral("/nonexistent-quorvel-folder"));
    int painted = 0;
    EXPECT_FALSE(printdialog::print(QStringLiteral("Invoice"), kA4, [&](QPagedPaintDevice&) { ++painted; }));
    EXPECT_EQ(painted, 0);
    EXPECT_FALSE(printSupportLoaded());
}

} // namespace
