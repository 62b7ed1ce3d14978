#include "framework/ui/garWinAppFramework.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <memory>

#include "controls/pulGraphics.h"

TpulImageList* TgarWinImageAdapter::OwnImages(int Index) const {
  if (Index != 0 && Index != 1) RaiseImageListIndexError();
  return FLists[Index].data();
}

void TgarWinImageAdapter::SetImages(int Index, TpulImageList* List) {
  if (Index != 0 && Index != 1) RaiseImageListIndexError();
  FLists[Index] = List;
}

bool TgarWinImageAdapter::GetIcon(QIcon& Icon) const {
  TpulImageList* Large = GetImages(1);
  if (ImageIndex() < 0 || !Large) return false;
  if (OnGetIcon) return OnGetIcon(Icon);
  Icon = QIcon(Large->GetPixmap(ImageIndex()));
  return !Icon.isNull();
}

namespace {

std::unique_ptr<TgarDesktopImages>& ImagesSlot() {
  static std::unique_ptr<TgarDesktopImages> I;
  return I;
}

// The kinds' default images: folder, executive, (2), suite, (4), document, sub-document,
// security object, print category, and the overlay mark (9).
const QStyle::StandardPixmap Kinds[] = {
    QStyle::SP_DirIcon,          QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
    QStyle::SP_DesktopIcon,      QStyle::SP_FileDialogContentsView, QStyle::SP_FileIcon,
    QStyle::SP_FileLinkIcon,     QStyle::SP_VistaShield,            QStyle::SP_DialogSaveButton,
    QStyle::SP_ArrowForward};

const QStyle::StandardPixmap PrintKinds[] = {QStyle::SP_DialogSaveButton, QStyle::SP_DirHomeIcon, QStyle::SP_DirIcon,
                                             QStyle::SP_FileIcon,         QStyle::SP_ArrowForward, QStyle::SP_MessageBoxQuestion,
                                             QStyle::SP_FileDialogDetailedView};

// Drawn when first shown (the start makes the lists; its first screen shows few of them).
void Fill(TpulImageList* List, const QStyle::StandardPixmap* Pixmaps, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    List->AddLazy([G = Pixmaps[I], Size = List->ImageSize()] { return StandardStyleIcon(G).pixmap(Size); });
}

}  // namespace

TgarDesktopImages::TgarDesktopImages(QObject* Owner) : QObject(Owner) {
  ilDefaultSmall = new TpulImageList(this, 16, 16);
  ilDefaultLarge = new TpulImageList(this, 32, 32);
  ilSmallIcons = new TpulImageList(this, 16, 16);
  ilLargeIcons = new TpulImageList(this, 32, 32);
  ilPrint = new TpulImageList(this, 16, 16);
  ilMonitoring = new TpulImageList(this, 16, 16);
  for (TpulImageList* L : {ilDefaultSmall, ilSmallIcons}) Fill(L, Kinds, std::size(Kinds));
  for (TpulImageList* L : {ilDefaultLarge, ilLargeIcons}) Fill(L, Kinds, std::size(Kinds));
  Fill(ilPrint, PrintKinds, std::size(PrintKinds));
}

TgarDesktopImages* DesktopImages() {
  if (!ImagesSlot()) ImagesSlot() = std::make_unique<TgarDesktopImages>();
  return ImagesSlot().get();
}

void FreeDesktopImages() { ImagesSlot().reset(); }

TpulImageList* TgarWinApplicationFrameworkImageAdapter::GetImageList(int Index) {
  if (Index == 0) return DesktopImages()->ilSmallIcons;
  if (Index == 1) return DesktopImages()->ilLargeIcons;
  RaiseImageListIndexError();
}

int TgarWinApplicationFrameworkImageAdapter::GetImageCount(int Index) { return GetImageList(Index)->Count(); }

void TgarWinApplicationFrameworkImageAdapter::AddImages(int Index, TpulImageList* ImageList) {
  TpulImageList* Target = GetImageList(Index);
  for (int I = 0; ImageList && I < ImageList->Count(); ++I) Target->Add(ImageList->GetPixmap(I));
}

QIcon ApplicationItemIcon(TgarApplicationItem* Item) {
  TgarCustomImageAdapter* A = nullptr;
  if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(Item); V && V->HasImageAdapter()) A = V->ImageAdapter();
  else if (auto* T = dynamic_cast<TgarApplicationViewTree*>(Item); T && T->HasImageAdapter()) A = T->ImageAdapter();
  QIcon Icon;
  if (auto* W = dynamic_cast<TgarWinImageAdapter*>(A); W && W->GetIcon(Icon)) return Icon;
  return QIcon();
}

QIcon DefaultDocumentIcon() { return QIcon(DesktopImages()->ilLargeIcons->GetPixmap(1)); }
