// @brief The QWidget behind a Window: status bar, docking, smallest outer size, default button,
// key navigation and the close guard.
#pragma once

#include <functional>
#include <vector>

#include <QWidget>

class QKeyEvent;
class QPushButton;

namespace cdist::platform::qt {

class StatusBar;

class WindowWidget : public QWidget {
 public:
  enum class Dock { Left, Fill };

  explicit WindowWidget(const QString& caption);

  void SetClientSize(int width, int height);
  QRect ClientRect() const;
  void SetAlignMargin(int margin);
  void DockControl(QWidget* control, Dock dock);
  void SetMinTrackSize(int outerWidth, int outerHeight);
  void SetStatusText(const QString& text);
  QString StatusText() const;
  StatusBar* Bar() const { return statusBar_; }
  // Arrow keys (Page Up and Page Down as Up and Down) move the focus to the nearest control in
  // that direction, except where the focused control needs the key itself. Tab is Qt's own.
  void EnableKeyNavigation();
  void SetDefaultButton(QPushButton* button);
  QPushButton* DefaultButton() const { return defaultButton_; }
  void SetCloseQuery(std::function<void(bool& accept)> query) { closeQuery_ = std::move(query); }
  // When the frame is not known yet, once more as soon as it is.
  void CenterOnScreen();
  // Releases the child widgets; the window's own objects go after them.
  void ReleaseChildren();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Docked {
    QWidget* control;
    Dock dock;
  };

  void Realign();
  void FrameMayBeKnown();
  void ApplyMinTrackSize();
  bool HandleKey(QKeyEvent* event);
  QWidget* NearestInDirection(QWidget* from, int key) const;
  int BarHeight() const;

  std::vector<Docked> docked_;
  int alignMargin_ = 2;
  QSize minOuterSize_;
  bool centreWhenFramed_ = false;
  StatusBar* statusBar_ = nullptr;
  QPushButton* defaultButton_ = nullptr;
  bool keyNavigation_ = false;
  std::function<void(bool&)> closeQuery_;
};

}  // namespace cdist::platform::qt
