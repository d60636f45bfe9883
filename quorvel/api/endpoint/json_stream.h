#pragma once
// Reads a large JSON answer straight from its bytes without building it whole. Only the lists a
// reader asks for are taken, one element at a time: each element alone is built, handed to its
// reader and dropped, so a page of many thousand rows never exists as one decoded tree. The rest
// of the body is only checked to be well-formed. A body that is not well-formed or is cut short,
// a list member that is no list and whatever an element reader refuses all fail with PayloadError;
// the caller then keeps nothing of what was read.

#include "quorvel/api/endpoint/json_reader.h"

#include <QByteArrayView>

#include <functional>
#include <initializer_list>
#include <string>

namespace api::json {

// A list member of an object body. `reset` runs where the member starts (a member given twice
// counts once, as the last one); `element` gets each element in order.
struct StreamedList {
    const char* key;
    std::function<void()> reset;
    std::function<void(const Json&)> element;
};

// The body must be an object; each listed member may be absent or null (no elements) or a list.
// `what` names the body in the error of one that is not an object.
void streamObject(QByteArrayView body, const char* what, std::initializer_list<StreamedList> lists);

// The body must be a list; `element` gets each element in order. `notAList` is the error of a
// body that is no list.
void streamArray(QByteArrayView body, const char* notAList, const std::function<void()>& reset,
                 const std::function<void(const Json&)>& element);

// A list member read into `out` as R::parse reads each element; an element that is not an object
// fails, as json::list does.
template <class R> StreamedList streamedList(const char* key, std::vector<R>& out)
{
    return {key, [&out] { out.clear(); },
            [&out, key](const Json& element) {
                if (!element.is_object())
                    throw PayloadError(std::string("an element of \"") + key + "\" is not an object");
                R r;
                r.parse(element);
                out.push_back(std::move(r));
            }};
}

} // namespace api::json
