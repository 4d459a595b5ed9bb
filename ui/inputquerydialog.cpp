// @brief The dialog INPUTQUERY, in dialog units of its font.
#include "ui/inputquerydialog.h"

namespace cdist::ui {

namespace {

using platform::ButtonRole;
using platform::DialogItemKind;

// In tab order: edit field, "&Cancel", "&Ok"; "&Ok" stands at the left and is the default.
// The field does not scroll: only what fits in its width can be typed.
constexpr platform::DialogItem InputQueryItems[] = {
    // replaced before the dialog shows
    {QueryPromptItem, DialogItemKind::Label, "Label0", {8, 4, 182, 8}},
    {QueryEditItem, DialogItemKind::EditField, "", {7, 15, 185, 14}},
    {QueryCancelButton, DialogItemKind::Button, "&Cancel", {120, 34, 50, 13}, ButtonRole::Cancel},
    {QueryOkButton, DialogItemKind::Button, "&Ok", {30, 34, 50, 13}, ButtonRole::Default},
};

}  // namespace

const platform::DialogDescription INPUTQUERY = {
    "INPUTQUERY", "", {0, 0, 200, 50}, "Tahoma", 8, true, false, InputQueryItems,
};

}  // namespace cdist::ui
