#include "platform/bloc/bloc.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace bloc {

namespace {
// Every controller that exists, on the one event loop. Never destroyed: controllers held by
// statics (the provider's entries) go during static destruction, and one made after this list
// would otherwise find it gone, as statics go in the reverse order of their making.
std::vector<const BlocBase*>& living()
{
    static auto* all = new std::vector<const BlocBase*>();
    return *all;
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
