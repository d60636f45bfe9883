#include "platform/bloc/provider.h"

#include "platform/bloc/task_runner.h"

#include <vector>

namespace bloc {

namespace {

struct Entry {
    std::type_index type;
    std::shared_ptr<void> object;
    std::function<std::shared_ptr<void>()> factory;
};

// In order of provision; a few dozen entries at most, so a linear search is fine.
std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

} // namespace

void Provider::put(std::type_index type, std::shared_ptr<void> object, std::function<std::shared_ptr<void>()> factory)
{
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->type == type) {
            Entry old = std::move(*it);
            list.erase(it);
            break; // `old` (and what it owns) goes here, after the list is consistent again
        }
    }
    list.push_back(Entry{type, std::move(object), std::move(factory)});
}

void* Provider::get(std::type_index type)
{
    for (Entry& entry : entries()) {
        if (entry.type != type)
            continue;
        if (!entry.object && entry.factory) {
            // The factory may itself look things up (and add entries): keep no reference into
            // the list across the call.
            auto factory = entry.factory;
            std::shared_ptr<void> created = factory();
            for (Entry& again : entries()) {
                if (again.type == type && !again.object) {
                    again.object = std::move(created);
                    return again.object.get();
                }
            }
            return nullptr;
        }
        return entry.object.get();
    }
    return nullptr;
}

void Provider::missing(const std::type_info& type)
{
    throw ProviderError("nothing provided for " + typeName(type).toStdString());
}

void Provider::reset()
{
    auto& list = entries();
    while (!list.empty()) {
        Entry last = std::move(list.back());
        list.pop_back();
    }
}

} // namespace bloc
