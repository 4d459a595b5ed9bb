// @brief Shared by the window tests: a fresh main window per test, shown and active, and the
// message boxes it would have shown.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QtTest>

#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "search/codetable.h"
#include "ui/mainform.h"

namespace cdist::ui {

struct ShownBox {
  QWidget* owner;
  QString text;
  QString caption;
};

// The object name of the widget that has the focus, for readable failures.
inline QString FocusedName() {
  return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "(none)";
}

class FormFixture {
 public:
  MainForm* form = nullptr;
  QPointer<QWidget> window;
  std::vector<ShownBox> boxes;
  std::function<void()> onBox;  // runs while the box would be open

  bool Create() {
    platform::ClearQuitRequest();
    CodeTable& table = ProgramCodeTable();
    table.width = 0;
    table.count = 0;
    boxes.clear();
    onBox = nullptr;
    platform::SetMessageBoxHook(
        [this](QWidget* owner, const QString& text, const QString& caption) {
          boxes.push_back({owner, text, caption});
          if (onBox) onBox();
        });
    form = &CreateMainForm();
    window = form->MainWindow;
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }

  void Release() {
    delete window;
    form = nullptr;
    platform::SetMessageBoxHook({});
    platform::ClearQuitRequest();
  }

  // What Start switches to before its passes, without running any.
  void SetRunningState() {
    form->StopButton->setEnabled(true);
    form->ButtonPanel->setEnabled(false);
    form->StartButton->setEnabled(false);
  }

  QWidget* Control(const QString& name) const { return window->findChild<QWidget*>(name); }
};

}  // namespace cdist::ui
