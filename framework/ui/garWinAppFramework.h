// The visual side of the application item tree: image adapters over the program's image lists,
// the module, suite and framework classes data modules declare, and the shared desktop images.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

#include "framework/garAppFramework.h"
#include "controls/pulImageList.h"

class TgarWinImageAdapter : public TgarCustomImageAdapter {
public:
  using TgarCustomImageAdapter::TgarCustomImageAdapter;
  TpulImageList* SmallImages() const { return OwnImages(0); }
  void SetSmallImages(TpulImageList* List) { SetImages(0, List); }
  TpulImageList* LargeImages() const { return OwnImages(1); }
  void SetLargeImages(TpulImageList* List) { SetImages(1, List); }
  TpulImageList* OwnImages(int Index) const override;
  void SetImages(int Index, TpulImageList* List) override;
  // An optional supplier of the icon.
  std::function<bool(QIcon& Icon)> OnGetIcon;
  // False without an image or a large list.
  bool GetIcon(QIcon& Icon) const;

private:
  QPointer<TpulImageList> FLists[2];
};

class TgarWinApplicationModule : public TgarCustomApplicationModule {
public:
  using TgarCustomApplicationModule::TgarCustomApplicationModule;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarWinImageAdapter>(Item);
  }
};

class TgarWinApplicationSuite : public TgarCustomApplicationSuite {
public:
  using TgarCustomApplicationSuite::TgarCustomApplicationSuite;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarWinImageAdapter>(Item);
  }
};

// The shared images of the desktop: default and registered small and large icons, print images.
class TgarDesktopImages : public QObject {
  Q_OBJECT
public:
  explicit TgarDesktopImages(QObject* Owner = nullptr);
  TpulImageList *ilDefaultSmall, *ilDefaultLarge, *ilSmallIcons, *ilLargeIcons, *ilPrint, *ilMonitoring;
};
// The process's desktop images (made on first use, freed with FinalizeFrameworkUI).
TgarDesktopImages* DesktopImages();
void FreeDesktopImages();

// The framework's common lists: the desktop images' small and large icons.
class TgarWinApplicationFrameworkImageAdapter : public TgarCustomApplicationFrameworkImageAdapter {
public:
  TpulImageList* GetImageList(int Index) override;
  int GetImageCount(int Index) override;
  void AddImages(int Index, TpulImageList* ImageList) override;
};

class TgarWinApplicationFramework : public TgarCustomApplicationFramework {
public:
  using TgarCustomApplicationFramework::TgarCustomApplicationFramework;
  std::unique_ptr<TgarCustomApplicationFrameworkImageAdapter> CreateFrameworkImageAdapter() override {
    return std::make_unique<TgarWinApplicationFrameworkImageAdapter>();
  }
};

// The icon of an item's own images (view-tree items and trees); null when it has none.
QIcon ApplicationItemIcon(TgarApplicationItem* Item);
// Image 1 of the shared large icons.
QIcon DefaultDocumentIcon();
