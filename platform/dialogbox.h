// @brief Modal dialogs built from a template kept as data: items with ids, classes, texts,
// positions and sizes in dialog units, and style bits, run with a dialog procedure.
#pragma once

#include <QDialog>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

class QWidget;

namespace cdist::platform {

// The style bits the builder reads; the rest of a template's style words are kept as written.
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
DialogBaseUnits BaseUnitsOf(const QFont& font);
// Each value scaled and rounded on its own, as controls are placed.
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base);

// Command messages carry the control id in the low 16 bits and the notification in the high 16.
enum class DialogMessage { InitDialog, Command };
inline constexpr std::uint32_t ButtonClicked = 0x0000;
inline constexpr std::uint32_t EditChanged = 0x0300;
inline constexpr int CancelCommand = 2;  // sent for Escape and the close box
inline constexpr int DialogFailed = -1;  // result of a dialog that ended without EndDialog

class Dialog;
using DialogProc = int (*)(Dialog& dialog, DialogMessage message, std::uint32_t param);

// The running dialog, as its procedure sees it.
class Dialog : public QDialog {
  Q_OBJECT
 public:
  Dialog(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc);

  void SetTitle(const QString& title) { setWindowTitle(title); }
  void SetItemText(int id, const QString& text);
  // At most bufferSize - 1 characters, as a fixed buffer would take them.
  QString ItemText(int id, int bufferSize) const;
  QWidget* Item(int id) const;
  // Moves the frame's top-left corner to where place puts a frame of the dialog's outer size
  // (frame included). Until the window system has framed the dialog, the owner's frame stands in
  // for its own; once it has, and the frame differs, the dialog is placed once more.
  using Placement = std::function<QPoint(const QSize& outerSize)>;
  void PlaceFrame(Placement place);
  void EndDialog(int result) { done(result); }
  DialogBaseUnits BaseUnits() const { return base_; }

  void reject() override;  // Escape and the close box

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend int RunDialog(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc);
  void Send(DialogMessage message, std::uint32_t param);
  void FocusFirstTabStop();
  QMargins AssumedFrame() const;
  void FrameMayBeKnown();

  DialogProc proc_;
  DialogBaseUnits base_;
  std::span<const DialogItemTemplate> items_;
  QList<QWidget*> widgets_;  // parallel to items_
  bool focusGiven_ = false;
  Placement place_;  // until the dialog's own frame is known
  QMargins placedWithFrame_;
  bool frameCheckQueued_ = false;
};

// Builds the dialog, sends InitDialog, and runs it modally over the owner (null: no owner).
// Returns the result the procedure ended it with, or DialogFailed.
int RunDialog(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc);

}  // namespace cdist::platform
