// @brief Shared by the Qt window tests: a fresh main window per test, shown and active, with its
// widgets at hand.
#pragma once

#include <QPointer>
#include <QtTest>

#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "platform/qt/native.h"
#include "search/codetable.h"
#include "ui/mainform.h"

namespace cdist::ui {

class FormFixture {
 public:
  MainForm* form = nullptr;
  QPointer<QWidget> window;

  bool Create() {
    platform::ClearQuitRequest();
    CodeTable& table = ProgramCodeTable();
    table.width = 0;
    table.count = 0;
    platform::SetMessageBoxHook([](platform::Window*, const std::string&, const std::string&) {});
    form = &CreateMainForm();
    window = platform::qt::Widget(*form->MainWindow);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }

  void Release() {
    if (window) delete form->MainWindow;
    form = nullptr;
    platform::SetMessageBoxHook({});
    platform::ClearQuitRequest();
  }

  template <typename W = QWidget>
  static W* Widget(const platform::Control* control) {
    return platform::qt::WidgetAs<W>(*control);
  }
};

}  // namespace cdist::ui
