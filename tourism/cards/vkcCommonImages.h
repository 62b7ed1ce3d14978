// The tourism layer's pictures: the common 16 x 16 images (the pictures of image combos, the
// geography tree's levels, row and invoice states) and the small and large icons, the built-in
// ones followed by the users' icons of the icon lookup. An icon id names a user icon; its picture
// is found through the icon items (value, image index, description), the items the icon combo of
// the edit repository offers.
//
//   Tree->SetImages(VkcCommonImages().ilSmallIcons); Node image: GetIconImageIndex(IconId)
#pragma once

#include <string>
#include <vector>

#include <QObject>

#include "runtime/Variant.h"

class TDataSet;
class TpulImageList;

struct TvkcIconItem {
  Variant Value;  // the icon's Id; Null: the built-in folder
  int ImageIndex;
  std::string Description;
};

class TvkcCommonImages : public QObject {
  Q_OBJECT
public:
  explicit TvkcCommonImages(QObject* Owner = nullptr);
  TpulImageList *ilImages16x16, *ilSmallIcons, *ilLargeIcons;
  // The icon combo's items: the built-in folder, then the users' icons by description.
  const std::vector<TvkcIconItem>& IconItems() const { return FIconItems; }
  int BuiltInIconCount() const { return FBuiltInCount; }
  // Takes the users' icons of Icons (Id, ShortName, SmallIcon, LargeIcon) in place of those read
  // before; the built-in ones stay. A bitmap that does not read gives an empty picture.
  void LoadIcons(TDataSet& Icons);
  // Whether the icons were read since the images were made or ForgetIcons.
  bool IconsLoaded() const { return FLoaded; }
  // A new session's icons are read when next needed.
  void ForgetIcons() { FLoaded = false; }

signals:
  void IconsChanged();

private:
  std::vector<TvkcIconItem> FIconItems;
  int FBuiltInCount = 0;
  bool FLoaded = false;
};

// The process's tourism images (made on first use; the session's icon lookup is read then).
TvkcCommonImages& VkcCommonImages();
void FreeVkcCommonImages();

// The image in ilSmallIcons of the icon item whose value is IconId; -1 when no item carries it.
int GetIconImageIndex(const Variant& IconId);
