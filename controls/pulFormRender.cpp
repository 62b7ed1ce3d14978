/*
 * Saves a picture of a widget as a PNG and, on request, logs the controls in it that got too
 * little room. The layout is brought up to date before the grab, and the size check runs after the
 * picture is saved, so both work on settled geometry. A failure to make or save the picture gives
 * an empty path.
 */
#include "controls/pulFormRender.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

std::string RenderFolder() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* dir = std::getenv("VOYA_RENDER_DIR"); dir && *dir) return dir;
  if (const char* bin = std::getenv("VOYA_BINARY_DIR"); bin && *bin) return std::string(bin) + "/renders";
  return "renders";
}

std::string RenderWidgetToPng(QWidget* Widget, const std::string& Name) {
  if (!Widget) return {};
  // Layouts settle before the picture is taken.
  Widget->ensurePolished();
  if (Widget->layout()) Widget->layout()->activate();
  // Delivers the events still queued after the layout pass, so that the grab shows their effect.
  QCoreApplication::sendPostedEvents();
  const QPixmap picture = Widget->grab();
  const QString dir = QString::fromStdString(RenderFolder());
  if (!QDir().mkpath(dir)) return {};
  const QString path = dir + "/" + QString::fromStdString(Name) + ".png";
  if (picture.isNull() || !picture.save(path, "PNG")) return {};
  if (const char* Log = std::getenv("VOYA_CRUSH_LOG"); Log && *Log)
    if (const std::vector<std::string> Crushed = CrushedWidgets(*Widget); !Crushed.empty()) {
      QFile F(QString::fromLocal8Bit(Log));
      if (F.open(QIODevice::Append | QIODevice::Text))
        for (const std::string& Line : Crushed) F.write((Name + ": " + Line + "\n").c_str());
    }
  return path.toStdString();
}

std::vector<std::string> CrushedWidgets(QWidget& Root) {
  std::vector<std::string> Crushed;
  for (QWidget* W : Root.findChildren<QWidget*>()) {
    // Visibility is judged relative to Root, so a form that was never shown on screen can still be
    // checked.
    if (!W->isVisibleTo(&Root)) continue;
    auto* Label = qobject_cast<QLabel*>(W);
    auto* Button = qobject_cast<QAbstractButton*>(W);
    // Not the parts inside an editor: a spin's arrows are half-height by design, and an editor's
    // own buttons go with it.
    const bool Leaf = (Button && !Button->text().isEmpty()) || qobject_cast<QComboBox*>(W) || qobject_cast<QLineEdit*>(W) ||
                      (Label && !Label->text().isEmpty() && !Label->wordWrap());
    if (!Leaf || qobject_cast<QLineEdit*>(W->parentWidget()) || qobject_cast<QAbstractSpinBox*>(W->parentWidget())) continue;
    const QSize Need = W->minimumSizeHint();
    // Two pixels of shortfall are tolerated: with a needed height of 24, 22 passes and 21 is
    // reported. Width counts for labels and buttons alone; combo boxes and line edits are judged
    // by height.
    const bool Short = W->height() + 2 < Need.height(), Narrow = (Label || Button) && W->width() + 2 < Need.width();
    if (!Short && !Narrow) continue;
    const QString Caption = Label ? Label->text() : Button ? Button->text() : QString();
    Crushed.push_back(QString("%1 \"%2\" %3x%4 needs %5x%6")
                          .arg(W->objectName(), Caption)
                          .arg(W->width())
                          .arg(W->height())
                          .arg(Need.width())
                          .arg(Need.height())
                          .toStdString());
  }
  return Crushed;
}
