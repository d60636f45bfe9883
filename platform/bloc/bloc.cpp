#include "platform/bloc/bloc.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace bloc {

namespace {
// Every controller that exists, on the one event loop.
std::vector<const BlocBase*>& living()
{
    static std::vector<const BlocBase*> all;
    return all;
}
} // namespace

BlocBase::BlocBase(QObject* parent) : QObject(parent)
{
    living().push_back(this);
}

BlocBase::~BlocBase()
{
    std::erase(living(), this);
}

int BlocBase::pendingEventsOfAll()
{
    int pending = 0;
    for (const BlocBase* bloc : living())
        pending += bloc->pendingEvents();
    return pending;
}

QString BlocBase::typeLabel() const
{
    return typeName(typeid(*this));
}

} // namespace bloc
