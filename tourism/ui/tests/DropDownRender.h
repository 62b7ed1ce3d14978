// Renders a form with the drop-down window of one of its editors open over it, as the user sees
// them: one picture holds both, the window drawn where it stands below (or above) its editor.
#pragma once

#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <string>

#include "controls/grid/garDropDownEdit.h"
#include "controls/pulFormRender.h"

inline std::string RenderWithDropDownToPng(QWidget* Form, TgarCustomDropDownEdit* Edit, const std::string& Name) {
  QWidget* Window = Edit ? Edit->PopupWindow() : nullptr;
  if (!Form || !Window || !Window->isVisible()) return {};
  const QPixmap Back = Form->grab(), Front = Window->grab();
  const QPoint At = Window->mapToGlobal(QPoint(0, 0)) - Form->mapToGlobal(QPoint(0, 0));
  const QRect All = QRect(QPoint(0, 0), Back.size()).united(QRect(At, Front.size()));
  QPixmap Picture(All.size());
  Picture.fill(Qt::white);
  {
    QPainter P(&Picture);
    P.drawPixmap(-All.topLeft(), Back);
    P.drawPixmap(At - All.topLeft(), Front);
  }
  const QString Dir = QString::fromStdString(RenderFolder());
  if (!QDir().mkpath(Dir)) return {};
  const QString Path = Dir + "/" + QString::fromStdString(Name) + ".png";
  return Picture.save(Path, "PNG") ? Path.toStdString() : std::string();
}
