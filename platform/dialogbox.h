// @brief Modal dialogs described as data: labels, edit fields and push buttons placed in dialog
// units of the dialog's font, run with a procedure that hears of the dialog's opening and of what
// the user does in it. Each backend builds its own kind of dialog from the description.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/geometry.h"

namespace cdist::platform {

class Window;

enum class DialogItemKind {
  Label,      // one line of left-aligned text
  EditField,  // one line, with a border, reached with Tab
  Button,     // a push button with its caption centred, reached with Tab
};

// What pressing a button stands for besides itself.
enum class ButtonRole {
  Plain,
  Default,  // Enter presses it unless a button has the focus
  Cancel,   // Escape and the close box press it
};

struct DialogItem {
  int id;  // the procedure's name for it
  DialogItemKind kind;
  const char* text;  // an ampersand in a button's caption marks its access key
  Rect place;        // dialog units, on the client area
  ButtonRole role = ButtonRole::Plain;
  bool scrollsSideways = false;  // an edit field's text may grow past its width
};

struct DialogDescription {
  const char* name;
  const char* title;
  Rect place;  // dialog units; width and height are the client area's
  const char* fontFace;
  int fontPoints;
  bool closeBox;   // in the title bar
  bool resizable;  // by its frame; otherwise of fixed size
  std::span<const DialogItem> items;  // in tab order
};

// Pixels per four horizontal and per eight vertical dialog units.
struct DialogBaseUnits {
  int x;  // average character width
  int y;  // character height
};
// Each value scaled and rounded on its own, as controls are placed.
Rect DialogUnitsToPixels(const Rect& units, DialogBaseUnits base);

// What the procedure is told: the dialog stands, filled from the description (item: 0), a button
// was pressed (also by Enter, Escape, the close box or its access key), or the text of an edit
// field changed.
enum class DialogEvent { Opened, ButtonPressed, TextChanged };
inline constexpr int DialogFailed = -1;  // result of a dialog that ended without EndDialog

struct NativeDialog;  // the backend's

// The running dialog, as its procedure sees it.
class Dialog {
 public:
  explicit Dialog(NativeDialog& native) : native_(native) {}

  void SetTitle(const std::string& title);
  void SetItemText(int id, const std::string& text);
  // At most bufferSize - 1 characters, as a fixed buffer would take them.
  std::string ItemText(int id, int bufferSize) const;
  // Moves the frame's top-left corner to where place puts a frame of the dialog's outer size
  // (screen pixels, frame included), keeping the size and the place in the stacking order. Where
  // the window system frames a window only once it is on the screen, the owner's frame stands in
  // until then, and the dialog is placed once more if its own frame differs.
  using Placement = std::function<Point(const Size& outerSize)>;
  void PlaceFrame(const Placement& place);
  void EndDialog(int result);
  DialogBaseUnits BaseUnits() const;

  NativeDialog& Native() const { return native_; }

 private:
  NativeDialog& native_;
};

using DialogProc = int (*)(Dialog& dialog, DialogEvent event, int item);

// Builds the dialog, tells the procedure it opened, and runs it modally over the owner (null: no
// owner). Returns the result the procedure ended it with, or DialogFailed.
int RunDialog(const DialogDescription& description, Window* owner, DialogProc proc);

}  // namespace cdist::platform
