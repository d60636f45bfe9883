#pragma once
// The platform services the host registers with the engine, by registration name, in the order it
// registers them; the engine keeps the names in a ServiceRegistry so that the application can ask
// whether the platform serves something (the desktop host registers no secondary display, for
// example, so calls to it do nothing).
//
// Header only: the host and the application library each compile it into their own copy.

#include <QString>
#include <QStringList>

#include <array>

namespace winshell {

// Registration names, in registration order.
inline constexpr std::array<const char*, 11> kPlatformServiceNames = {
    "audio_playback",    "file_dialogs",    "cloud_services_core", "thermal_printers", "location",     "permissions",
    "document_printing", "object_database", "share_sheet",         "bluetooth_le",     "link_opening",
};

inline QStringList platformServiceNames()
{
    QStringList names;
    for (const char* name : kPlatformServiceNames)
        names.append(QString::fromLatin1(name));
    return names;
}

class ServiceRegistry {
public:
    // Registers a service; a name already registered keeps its first place.
    void add(const QString& name)
    {
        if (!name.isEmpty() && !m_names.contains(name))
            m_names.append(name);
    }
    bool contains(const QString& name) const { return m_names.contains(name); }
    QStringList names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
};

} // namespace winshell
