// @brief The QDialog behind a dialog built from a description, and what its procedure is told.
#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QRect>
#include <span>

#include "platform/dialogbox.h"

namespace cdist::platform {

namespace qt {
class DialogWidget;
}

struct NativeDialog {
  qt::DialogWidget* widget;
};

namespace qt {

DialogBaseUnits BaseUnitsOf(const QFont& font);

class DialogWidget : public QDialog {
  Q_OBJECT
 public:
  DialogWidget(const DialogDescription& description, QWidget* owner, DialogProc proc);

  void SetItemText(int id, const QString& text);
  // At most bufferSize - 1 characters, as a fixed buffer would take them.
  QString ItemText(int id, int bufferSize) const;
  QWidget* Item(int id) const;
  // As Dialog::PlaceFrame.
  void PlaceFrame(Dialog::Placement place);
  DialogBaseUnits BaseUnits() const { return base_; }

  void reject() override;  // Escape and the close box

  void Send(DialogEvent event, int item);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FocusFirstTabStop();
  QMargins AssumedFrame() const;
  void FrameMayBeKnown();
  void MoveFrame(const QMargins& frame);

  DialogProc proc_;
  DialogBaseUnits base_;
  std::span<const DialogItem> items_;
  QList<QWidget*> widgets_;  // parallel to items_
  bool focusGiven_ = false;
  Dialog::Placement place_;  // until the dialog's own frame is known
  QMargins placedWithFrame_;
  bool frameCheckQueued_ = false;
  NativeDialog native_{this};
};

}  // namespace qt
}  // namespace cdist::platform
