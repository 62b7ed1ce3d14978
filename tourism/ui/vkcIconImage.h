// erIcon: the users' icons are bitmaps drawn on fuchsia; the editor shows them with fuchsia
// transparent.
#pragma once

#include "controls/grid/garCustomEdit.h"

class QPixmap;

class TvkcIconImageProperties : public TgarImageProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcIconImageProperties, TvkcIconImage, "TourismIconImage|Represents an icon picture editor")
public:
  using TgarImageProperties::TgarImageProperties;
};

class TvkcIconImage : public TgarImage {
  Q_OBJECT
public:
  explicit TvkcIconImage(QWidget* Parent = nullptr);
  // The picture on show (empty when there is none).
  QPixmap Picture() const;

protected:
  void DisplayValue() override;
};

// Every fuchsia pixel of the picture becomes transparent.
void erIconPropertiesInitPicture(QPixmap& Picture);

GAR_REPOSITORY_ITEM(TvkcEditRepositoryIconItem, TvkcIconImageProperties)
