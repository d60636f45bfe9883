#include "platform/bloc/bloc.h"

#include <typeinfo>

namespace bloc {

BlocBase::BlocBase(QObject* parent) : QObject(parent) {}

BlocBase::~BlocBase() = default;

QString BlocBase::typeLabel() const
{
    return typeName(typeid(*this));
}

} // namespace bloc
