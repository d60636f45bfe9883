#pragma once

#include <QString>

// One choice of a radio group: the value handed to onChanged and the text beside the button.
template <class T> struct RadioItem {
    T value;
    QString label;
};
