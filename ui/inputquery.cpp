// @brief A modal one-line prompt over the main window.
#include "ui/inputquery.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/application.h"
#include "platform/dialogbox.h"
#include "ui/inputquerytemplate.h"

namespace cdist::ui {

std::string QueryCaption;
std::string QueryPrompt;
std::string QueryText;

namespace {

constexpr int QueryTextBuffer = 256;  // characters, the terminator included

QRect CentringArea() {
  if (QWidget* main = platform::ApplicationMainWindow()) return main->frameGeometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

int InputQueryDialogProc(platform::Dialog& dialog, platform::DialogMessage message,
                         std::uint32_t param) {
  switch (message) {
    case platform::DialogMessage::InitDialog: {
      dialog.SetTitle(QString::fromStdString(QueryCaption));
      dialog.SetItemText(QueryPromptItem, QString::fromStdString(QueryPrompt));
      dialog.SetItemText(QueryEditItem, QString::fromStdString(QueryText));
      // Integer halves truncate toward zero, also when the difference is negative.
      const QSize size = dialog.OuterRect().size();
      const QRect over = CentringArea();
      dialog.MoveTo(QPoint(over.x() + (over.width() - size.width()) / 2,
                           over.y() + (over.height() - size.height()) / 2));
      break;
    }
    case platform::DialogMessage::Command:
      switch (param & 0xFFFFu) {  // the id; the notification code in the high half is ignored
        case QueryCancelButton:
          dialog.EndDialog(QueryCancelled);
          break;
        case QueryOkButton:
          QueryText = dialog.ItemText(QueryEditItem, QueryTextBuffer).toStdString();
          dialog.EndDialog(QueryConfirmed);
          break;
        default:
          break;
      }
      break;
  }
  return 0;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  QueryCaption = caption;
  QueryPrompt = prompt;
  QueryText = text;
  if (platform::RunDialog(INPUTQUERY, platform::ApplicationMainWindow(), InputQueryDialogProc) !=
      QueryConfirmed)
    return false;
  text = QueryText;
  return true;
}

}  // namespace cdist::ui
