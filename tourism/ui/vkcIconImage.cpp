/*
 * Shows an icon stored as picture bytes in the edit value, with its fuchsia background made
 * transparent. DisplayValue decodes, masks, scales if asked and hands the result to the inherited
 * editor's label.
 */
#include "tourism/ui/vkcIconImage.h"

#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "runtime/pulVariants.h"

GAR_EDITOR_OF(TvkcIconImageProperties, TvkcIconImage)

namespace {

QByteArray PictureBytes(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  const std::string B = V.VarType() == varString ? V.RawAnsi() : VarToStr(V);
  return QByteArray(B.data(), qsizetype(B.size()));
}

}  // namespace

void erIconPropertiesInitPicture(QPixmap& Picture) {
  if (Picture.isNull()) return;
  // Converted to 32 bits so that pixels compare as whole values; a near-fuchsia shade does not
  // match.
  const QImage Image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
  Picture.setMask(QBitmap::fromImage(Image.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
}

TvkcIconImage::TvkcIconImage(QWidget* Parent) : TgarImage(Parent) {}

// Reads the label, so the result is already masked and perhaps scaled.
QPixmap TvkcIconImage::Picture() const {
  const auto* Label = findChild<QLabel*>(QStringLiteral("Picture"));
  return Label ? Label->pixmap() : QPixmap();
}

void TvkcIconImage::DisplayValue() {
  auto* Label = findChild<QLabel*>(QStringLiteral("Picture"));
  if (!Label) return;
  QPixmap P;
  // An empty value leaves P null, which clears the previous picture.
  P.loadFromData(PictureBytes(EditValue()));
  // Made transparent before it is scaled, while fuchsia is still fuchsia.
  erIconPropertiesInitPicture(P);
  if (!P.isNull() && GetProperties()->Stretch()) P = P.scaled(Label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Label->setPixmap(P);
}
