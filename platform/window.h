// @brief A top-level window with a status bar, docked controls, a smallest outer size, a default
// button, arrow-key navigation between its controls and a guard on closing it. It owns the
// objects handed to Adopt and releases them after its controls.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

class QKeyEvent;
class QPushButton;

namespace cdist::platform {

class StatusBar;

class Window : public QWidget {
 public:
  enum class Dock { Left, Fill };

  explicit Window(const QString& caption);
  ~Window() override;

  // The client area is the part above the status bar.
  void SetClientSize(int width, int height);
  QRect ClientRect() const;

  // Gap between docked controls and around them; 0 lets them touch.
  void SetAlignMargin(int margin);
  // Left keeps the control's width over the full client height; Fill takes what is left. Both
  // follow every resize, in the order the controls were docked.
  void DockControl(QWidget* control, Dock dock);

  // Frame included, once the window system tells the frame's size.
  void SetMinTrackSize(int outerWidth, int outerHeight);

  // The first call creates the bar; the window then grows by the bar's height, so that the client
  // area keeps its size.
  void SetStatusText(const QString& text);
  QString StatusText() const;
  StatusBar* Bar() const { return statusBar_; }

  // Arrow keys (Page Up and Page Down as Up and Down) move the focus to the nearest control in
  // that direction, except where the focused control needs the key itself. Tab is Qt's own.
  void EnableKeyNavigation();
  // Enter in an edit box, in a list or on this button clicks it while it is enabled.
  void SetDefaultButton(QPushButton* button);
  QPushButton* DefaultButton() const { return defaultButton_; }

  // Asked on every close request with accept set; clearing it refuses the close. A close that is
  // accepted by the application's main window ends its message loop.
  void SetCloseQuery(std::function<void(bool& accept)> query) { closeQuery_ = std::move(query); }

  // Halfway across the primary screen's full size, by the outer size. When the frame is not known
  // yet, once more as soon as it is.
  void CenterOnScreen();

  template <typename T>
  T& Adopt(std::unique_ptr<T> object) {
    T& adopted = *object;
    owned_.push_back(std::shared_ptr<T>(std::move(object)));
    return adopted;
  }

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
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace cdist::platform
