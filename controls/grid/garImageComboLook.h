// How an image combo shows its value beyond its items: the picture alone (the descriptions stay
// for hints and lists), the picture right of the text, a list that never opens, the value's
// picture in a form's editor (a grid's cells always show it). The flags live on
// the properties object itself, so every copy of the properties keeps them whatever its class:
// a grid column's, an editor's that took a repository item.
//
//   SetImageComboLook(Item->Properties(), ilPicturesOnly);
#pragma once

#include <cstdint>

class QObject;

enum TgarImageComboLookFlag : uint8_t {
  ilPicturesOnly = 1,
  ilPictureRight = 2,
  ilNoDropDown = 4,
  ilEditorPicture = 8,
};

uint8_t ImageComboLook(const QObject* Properties);
void SetImageComboLook(QObject* Properties, uint8_t Flags);
