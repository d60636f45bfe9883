#pragma once
// The kit's builders from which screens assemble their forms and page bodies. Each returns a
// ready widget and keeps no state of its own: the caller holds the values.

#include "base/src/widget/base_date_field.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/base_text_field.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/radio_group.h"
#include "base/src/widget/radio_item.h"
#include "base/src/widget/row_column.h"
#include "base/src/widget/status_body.h"

#include <QList>

class QPushButton;
class QScrollArea;
class RoundedBox;

class BaseWidgets {
public:
    static BaseTextField* text(BaseTextField::Options options) { return new BaseTextField(std::move(options)); }
    static BaseNumericField* numeric(BaseNumericField::Options options)
    {
        return new BaseNumericField(std::move(options));
    }
    static BaseDateField* date(BaseDateField::Options options) { return new BaseDateField(std::move(options)); }
    static BaseSpinnerField* spinner(BaseSpinnerField::Options options)
    {
        return new BaseSpinnerField(std::move(options));
    }

    // A tile with a check box: a tap anywhere asks onChanged for the opposite of value.
    static CheckTile* check(const QString& label, std::function<void(bool)> onChanged, bool readOnly, bool value,
                            bool expanded = false)
    {
        return new CheckTile(label, std::move(onChanged), readOnly, value, expanded);
    }

    // Chips for items; the one whose value equals groupValue is filled.
    template <class T>
    static RadioGroup* radio(const std::optional<QString>& label, std::function<void(const T&)> onChanged,
                             const QList<RadioItem<T>>& items, bool readOnly, const std::optional<T>& groupValue)
    {
        QStringList labels;
        std::optional<int> selected;
        for (int i = 0; i < items.size(); ++i) {
            labels << items[i].label;
            if (!selected && groupValue && items[i].value == *groupValue)
                selected = i;
        }
        return new RadioGroup(label, labels, selected, readOnly, [items, onChanged](int index) {
            if (onChanged)
                onChanged(items[index].value);
        });
    }

    static StatusBody* loadingFail(RefreshCallback onRefresh = {})
    {
        return new StatusBody(StatusBody::Kind::loadingFail, std::move(onRefresh));
    }
    static StatusBody* noData(RefreshCallback onRefresh = {})
    {
        return new StatusBody(StatusBody::Kind::noData, std::move(onRefresh));
    }
    static StatusBody* shimmer() { return new StatusBody(StatusBody::Kind::loading); }

    // label above value (size 16, bold), taking the free width of its row; aligned to the
    // start with alignStart, else to the end.
    static QWidget* labelValue(const QString& label, bool alignStart, const QString& value);

    static RowColumn* rowColumn(const QList<QWidget*>& first, const QList<QWidget*>& second)
    {
        return new RowColumn(first, second);
    }

    // A kit button of `kind` ("filled", "outlined" or "text") with `icon` at 18 in its kind's ink
    // (following theme changes) and a pointing-hand cursor.
    static QPushButton* button(const QString& kind, const QString& text, const QString& icon,
                               const QString& objectName);

    // `body` in a vertical scroll view without a frame or a horizontal bar, the body taking the
    // view's width (the kit's "scrollBody").
    static QScrollArea* scrollBody(QWidget* body, const QString& objectName = {});
    // `content` in the kit's card: the surface colour, an outline and corners of radius 15.
    static RoundedBox* card(QWidget* content, const QString& objectName);

    // Lays out a list page on `host`: with a detail `pane` (a wide window), the list `panel` in a
    // card 400 wide named `frameName` with the pane beside it, both clear of the window's right
    // and bottom edges; without one, the panel alone.
    static void listBesidePane(QWidget* host, QWidget* panel, QWidget* pane, const QString& frameName);
};
