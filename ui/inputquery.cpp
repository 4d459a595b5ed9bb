// @brief A modal one-line prompt over the main window.
#include "ui/inputquery.h"

#include "platform/application.h"
#include "platform/dialogbox.h"
#include "platform/window.h"
#include "ui/inputquerydialog.h"

namespace cdist::ui {

std::string QueryCaption;
std::string QueryPrompt;
std::string QueryText;

namespace {

constexpr int QueryTextBuffer = 256;  // characters, the terminator included

platform::Rect CentringArea() {
  if (platform::Window* main = platform::ApplicationMainWindow()) return main->OuterRect();
  return platform::ScreenWorkArea();
}

}  // namespace

int InputQueryDialogProc(platform::Dialog& dialog, platform::DialogEvent event, int item) {
  switch (event) {
    case platform::DialogEvent::Opened: {
      dialog.SetTitle(QueryCaption);
      dialog.SetItemText(QueryPromptItem, QueryPrompt);
      dialog.SetItemText(QueryEditItem, QueryText);
      // Outer frame over outer frame; the halves truncate toward zero, also when the dialog is
      // the larger.
      const platform::Rect over = CentringArea();
      dialog.PlaceFrame([over](const platform::Size& outer) {
        return platform::Point{over.left + (over.width - outer.width) / 2,
                               over.top + (over.height - outer.height) / 2};
      });
      break;
    }
    case platform::DialogEvent::ButtonPressed:
      switch (item) {
        case QueryCancelButton:
          dialog.EndDialog(QueryCancelled);
          break;
        case QueryOkButton:
          QueryText = dialog.ItemText(QueryEditItem, QueryTextBuffer);
          dialog.EndDialog(QueryConfirmed);
          break;
        default:
          break;
      }
      break;
    case platform::DialogEvent::TextChanged:  // the field's own changes end nothing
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
