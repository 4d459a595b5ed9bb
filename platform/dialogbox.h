// @brief Modal dialogs built from a template kept as data: items with ids, classes, texts,
// positions and sizes in dialog units, and style bits, run with a dialog procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/geometry.h"

namespace cdist::platform {

class Window;

// The style bits the builders read; the rest of a template's style words are kept as written.
inline constexpr std::uint32_t StyleTabStop = 0x00010000;  // reached with Tab
inline constexpr std::uint32_t StyleSysMenu = 0x00080000;  // close box in the title bar
inline constexpr std::uint32_t StyleBorder = 0x00800000;
inline constexpr std::uint32_t StyleThickFrame = 0x00040000;  // resizable
inline constexpr std::uint32_t EditAutoHScroll = 0x0080;      // edit scrolls sideways
inline constexpr std::uint32_t ButtonDefault = 0x0001;        // the default push button

enum class DialogItemClass { Static, Edit, Button };

struct DialogItemTemplate {
  int id;
  DialogItemClass itemClass;
  const char* text;
  int x, y, cx, cy;  // dialog units, relative to the client area
  std::uint32_t style;
};

struct DialogTemplate {
  const char* name;
  std::uint32_t style;
  const char* title;
  int x, y, cx, cy;  // dialog units; cx, cy is the client area
  const char* fontFace;
  int fontPoints;
  std::span<const DialogItemTemplate> items;  // in tab order
};

// Pixels per four horizontal and per eight vertical dialog units.
struct DialogBaseUnits {
  int x;  // average character width
  int y;  // character height
};
// Each value scaled and rounded on its own, as controls are placed.
Rect DialogUnitsToPixels(const Rect& units, DialogBaseUnits base);

// Command messages carry the control id in the low 16 bits and the notification in the high 16.
enum class DialogMessage { InitDialog, Command };
inline constexpr std::uint32_t ButtonClicked = 0x0000;
inline constexpr std::uint32_t EditChanged = 0x0300;
inline constexpr int CancelCommand = 2;  // sent for Escape and the close box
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

using DialogProc = int (*)(Dialog& dialog, DialogMessage message, std::uint32_t param);

// Builds the dialog, sends InitDialog, and runs it modally over the owner (null: no owner).
// Returns the result the procedure ended it with, or DialogFailed.
int RunDialog(const DialogTemplate& tmpl, Window* owner, DialogProc proc);

}  // namespace cdist::platform
