#pragma once
// The roles a row of a kit list carries, as TileDelegate paints them. A row's roles may hold
// others too (a screen's own); these are the ones the kit reads.

#include <Qt>

namespace ListRole {
enum : int {
    Title = Qt::DisplayRole,     // QString
    Image = Qt::DecorationRole,  // QImage, QPixmap or QIcon; absent: the placeholder
    Subtitle = Qt::UserRole + 1, // QString, a second line in a smaller, quieter text
    Trailing,                    // QString at the end of a row / the foot of a tile (price, amount, status)
    Placeholder,                 // QString shown in place of a missing image (default: the title's initials)
    Disabled,                    // bool: shown dimmed, neither selected nor activated
    Key,                         // the record's primary key, for whoever acts on an activated row
    Caption,                     // QString, a third line under the subtitle, lighter still (rows only)
    Badge,                       // QString as a small filled label: at a row's end (before its action
                                 // button), over a tile's image top left (a quantity already taken)
    Action,                      // int, a tile's add button at its lower right: 0 none, 1 enabled,
                                 // 2 enabled and filled (the row is already chosen), -1 disabled;
                                 // a row's button at its end
    ActionIcon,                  // QString, the named icon of the action button (default: a plus)
    TrailingColor,               // QColor of the trailing text (a status); absent: the title's colour
    Columns,                     // QStringList: the row's cells when the delegate draws columns
    ColumnColors,                // QVariantList of QColor per cell (an invalid entry: the usual colour)
    BadgeIcon,                   // QString, a named icon at the start of the badge (tiles)
    LeadingIcon,                 // QString, a named icon in a row's round leading in place of the
                                 // image or placeholder (a chosen mark)
    LeadingTone,                 // int (LeadingTone): the colours of a row's round leading
    TrailingIcon,                // QString, a named icon, half transparent, at a row's end before
                                 // its trailing text and action (a kind the row belongs to)
};
}

// The colours of a row's round leading (ListRole::LeadingTone): a quiet shade of the card, or a
// container colour and its text colour, read at every paint.
enum class LeadingTone : int { quiet = 0, success = 1, tertiary = 2 };
