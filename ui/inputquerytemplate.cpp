// @brief The dialog template INPUTQUERY, in dialog units of its font.
#include "ui/inputquerytemplate.h"

namespace cdist::ui {

namespace {

using platform::DialogItemClass;

// In tab order: edit field, "&Cancel", "&Ok"; "&Ok" stands at the left and is the default.
constexpr platform::DialogItemTemplate InputQueryItems[] = {
    // child, visible, group start, left-aligned text; replaced before the dialog shows
    {QueryPromptItem, DialogItemClass::Static, "Label0", 8, 4, 182, 8, 0x50020000},
    // child, visible, border, tab stop; single line, no automatic horizontal scrolling
    {QueryEditItem, DialogItemClass::Edit, "", 7, 15, 185, 14, 0x50810000},
    // child, visible, tab stop, push button, caption centred both ways
    {QueryCancelButton, DialogItemClass::Button, "&Cancel", 120, 34, 50, 13, 0x50010F00},
    // the same, as the default push button
    {QueryOkButton, DialogItemClass::Button, "&Ok", 30, 34, 50, 13, 0x50010F01},
};

}  // namespace

// Pop-up, visible, caption, system menu (close box), font given; fixed size.
const platform::DialogTemplate INPUTQUERY = {
    "INPUTQUERY", 0x90C80040, "", 0, 0, 200, 50, "Tahoma", 8, InputQueryItems,
};

}  // namespace cdist::ui
