/*
 * Converts by explicit length, so the views need no terminating null character.
 */
#include "controls/pulUIText.h"

QString UIText(std::string_view Utf8) { return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())); }

QString UIText(std::u16string_view Text) {
  return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}
