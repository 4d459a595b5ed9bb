// @brief The window's icon, compiled into the program.
#include "ui/appicon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QString>

namespace cdist::ui {

void InstallApplicationIcon() {
  // PNG renderings of the SVG in several sizes, so that no image plugin is needed at run time.
  QIcon icon;
  const QDir icons(QStringLiteral(":/icons"));
  for (const QString& name : icons.entryList(QDir::Files)) icon.addFile(icons.filePath(name));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
}

}  // namespace cdist::ui
