#include "controls/pulFormRender.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

std::string RenderFolder() {
  if (const char* dir = std::getenv("VOYA_RENDER_DIR"); dir && *dir) return dir;
  if (const char* bin = std::getenv("VOYA_BINARY_DIR"); bin && *bin) return std::string(bin) + "/renders";
  return "renders";
}

std::string RenderWidgetToPng(QWidget* Widget, const std::string& Name) {
  if (!Widget) return {};
  // Layouts settle before the picture is taken.
  Widget->ensurePolished();
  if (Widget->layout()) Widget->layout()->activate();
  QCoreApplication::sendPostedEvents();
  const QPixmap picture = Widget->grab();
  const QString dir = QString::fromStdString(RenderFolder());
  if (!QDir().mkpath(dir)) return {};
  const QString path = dir + "/" + QString::fromStdString(Name) + ".png";
  if (picture.isNull() || !picture.save(path, "PNG")) return {};
  return path.toStdString();
}
