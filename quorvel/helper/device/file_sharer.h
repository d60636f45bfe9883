#pragma once
// Handing a file to the system so that the user can send it on. The desktop has no share sheet:
// its sharer shows the file in the file manager, from where it is attached or copied. Tests
// install a double.

#include <QString>

#include <qcorotask.h>

#include <memory>

class FileSharer {
public:
    virtual ~FileSharer() = default;
    // Offers the file at path with an accompanying text; the outcome is not reported.
    virtual QCoro::Task<void> share(const QString& path, const QString& text) = 0;

    static FileSharer& instance();
    static void setInstance(std::shared_ptr<FileSharer> sharer);
    // Back to the desktop sharer.
    static void resetInstance();
};

class DesktopFileSharer : public FileSharer {
public:
    QCoro::Task<void> share(const QString& path, const QString& text) override;
};
