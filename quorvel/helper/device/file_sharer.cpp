/*
 * Keeps one process-wide FileSharer in a static slot. instance() makes a DesktopFileSharer when
 * the slot is empty, and setInstance() replaces it.
 */
#include "quorvel/helper/device/file_sharer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
std::shared_ptr<FileSharer>& fileSharerSlot()
{
    static std::shared_ptr<FileSharer> sharer;
    return sharer;
}
} // namespace

FileSharer& FileSharer::instance()
{
    auto& sharer = fileSharerSlot();
    if (!sharer)
        sharer = std::make_shared<DesktopFileSharer>();
    return *sharer;
}

void FileSharer::setInstance(std::shared_ptr<FileSharer> sharer)
{
    fileSharerSlot() = std::move(sharer);
}

void FileSharer::resetInstance()
{
    fileSharerSlot().reset();
}

// The text is ignored, and the task finishes at once whatever openUrl returns.
QCoro::Task<void> DesktopFileSharer::share(const QString& path, const QString&)
{
    // The folder that holds the file, opened in the file manager.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    co_return;
}
