/*
 * Keeps one set of image lists for the process, made on first use and owned by the application
 * object. The common images are drawn in code when first needed, from a table of shapes, colours
 * and letters. The small and large icon lists start with a built-in folder and go on with the
 * icons read from the lookup. Both lists grow in step, so one image index serves either, and the
 * icon items translate an icon's Id to that index. Access through VkcCommonImages reads the icons
 * whenever they are not marked as loaded.
 */
#include "tourism/cards/vkcCommonImages.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

#include <algorithm>

#include "clientdata/DB.h"
#include "controls/pulGraphics.h"
#include "controls/pulImageList.h"
#include "framework/garDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"

namespace {

// Owned by the application (its pictures go before the platform does).
QPointer<TvkcCommonImages>& Slot() {
  // The application may delete the images first; the QPointer then turns null by itself, so
  // neither a later use nor FreeVkcCommonImages meets a dangling pointer.
  static QPointer<TvkcCommonImages> S;
  return S;
}

// A picture of the common images: a coloured mark with a letter, or a shape of its own.
struct TPicture {
  int Index;
  char Shape;  // 'c' circle, 's' square, 'h' house, 'd' document, 't' tick, 'x' cross
  QRgb Color;
  const char* Letter;
};

// By index: the geography levels (country, region, area, town), the timetable, documents, row
// and invoice states, contract changes, first and last services, payments, baggage, refunds, a
// flag that is set (73).
const TPicture Pictures[] = {
    {0, 'c', qRgb(40, 110, 200), ""},   {1, 's', qRgb(60, 150, 70), ""},     {2, 's', qRgb(150, 190, 80), ""},
    {3, 'h', qRgb(200, 120, 40), ""},   {4, 'd', qRgb(90, 90, 160), "Р"},    {9, 'd', qRgb(60, 60, 60), ""},
    {10, 'x', qRgb(170, 60, 60), ""},   {21, 's', qRgb(230, 190, 40), "+"},  {22, 't', qRgb(40, 140, 60), ""},
    {23, 'x', qRgb(200, 40, 40), ""},   {24, 'c', qRgb(240, 170, 30), ""},   {25, 'c', qRgb(40, 160, 60), ""},
    {29, 'c', qRgb(120, 190, 230), ""}, {33, 'c', qRgb(90, 90, 200), "С"},   {38, 't', qRgb(40, 140, 60), ""},
    {39, 'x', qRgb(150, 150, 150), ""}, {40, 's', qRgb(40, 110, 200), "⇅"}, {42, 's', qRgb(40, 140, 60), "+"},   {43, 's', qRgb(200, 40, 40), "-"},
    {44, 's', qRgb(90, 90, 200), ">"},  {45, 's', qRgb(150, 90, 200), "/"},  {46, 's', qRgb(40, 110, 200), "Н"},
    {49, 's', qRgb(120, 120, 120), "="}, {50, 's', qRgb(40, 110, 200), "1"}, {51, 's', qRgb(200, 120, 40), "П"},
    {63, 'x', qRgb(150, 150, 150), ""}, {64, 'c', qRgb(240, 120, 30), ""},   {65, 'c', qRgb(70, 130, 180), ""},
    {66, 'c', qRgb(30, 110, 50), ""},   {67, 'd', qRgb(40, 110, 200), "="},  {70, 's', qRgb(120, 80, 40), "Б"},
    {71, 't', qRgb(40, 110, 200), ""},  {73, 't', qRgb(40, 140, 60), ""},   {76, 's', qRgb(40, 140, 60), ">"},   {77, 'd', qRgb(90, 90, 160), "Т"},
};
// One more than the highest index in the table (77). A picture added with a higher index needs
// this raised, or the constructor's loop never reaches it.
constexpr int PictureCount = 78;

QPixmap Draw(const TPicture& P) {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter G(&Pix);
  G.setRenderHint(QPainter::Antialiasing);
  const QColor C = QColor::fromRgb(P.Color);
  G.setPen(C.darker(140));
  G.setBrush(C);
  switch (P.Shape) {
    case 'c': G.drawEllipse(QRectF(1.5, 1.5, 13, 13)); break;
    case 'h': G.drawPolygon(QPolygonF({{2, 8}, {8, 2}, {14, 8}, {12, 8}, {12, 14}, {4, 14}, {4, 8}})); break;
    case 'd': G.setBrush(Qt::white); G.drawRect(QRectF(3.5, 1.5, 9, 13)); G.setPen(C); break;
    case 't': G.setPen(QPen(C, 2.5)); G.drawPolyline(QPolygonF({{2, 8}, {6, 12}, {14, 3}})); break;
    case 'x': G.setPen(QPen(C, 2.5)); G.drawLine(3, 3, 13, 13); G.drawLine(13, 3, 3, 13); break;
    default: G.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2); break;
  }
  if (*P.Letter) {
    QFont F = QApplication::font();
    F.setPixelSize(10);
    F.setBold(true);
    G.setFont(F);
    // A document is a white sheet, so its letter takes the picture's colour; the other shapes are
    // filled with that colour and carry a white letter.
    G.setPen(P.Shape == 'd' ? C : QColor(Qt::white));
    G.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(P.Letter));
  }
  return Pix;
}

// A user's bitmap: fuchsia is its transparent colour.
QPixmap IconPicture(const std::string& Bytes, int Size) {
  QImage Image;
  if (Bytes.empty() || !Image.loadFromData(reinterpret_cast<const uchar*>(Bytes.data()), int(Bytes.size())))
    return QPixmap();
  // The pixel loop needs a format with an alpha channel: writing 0 makes a pixel fully
  // transparent. The mask leaves alpha out of the comparison, so any pixel whose red and blue are
  // 255 and green 0 is matched.
  Image = Image.convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if ((Image.pixel(X, Y) & 0xFFFFFF) == 0xFF00FF) Image.setPixel(X, Y, 0);
  // Scaling comes after the colour is replaced, so it works on pixels that are already
  // transparent. The picture is stretched to a square whatever its proportions.
  return QPixmap::fromImage(Image).scaled(Size, Size);
}

// A missing field and a null one both give an empty string, which IconPicture turns into a null
// pixmap, so an icon without a picture does not stop the reading.
std::string BlobOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  if (!F || F->IsNull()) return {};
  if (auto* B = dynamic_cast<TBlobField*>(F)) return B->BlobBytes();
  return F->AsString();
}

}  // namespace

TvkcCommonImages::TvkcCommonImages(QObject* Owner) : QObject(Owner) {
  setObjectName("vkcCommonImages");
  ilImages16x16 = new TpulImageList(this, 16, 16);
  ilSmallIcons = new TpulImageList(this, 16, 16);
  ilLargeIcons = new TpulImageList(this, 32, 32);
  // Every index from 0 to 77 gets an entry, a transparent one where the table has a gap. Index 5,
  // for example, is blank; without it the picture for 9 would move down and no longer be found
  // under its own number.
  for (int I = 0; I < PictureCount; ++I) {
    const TPicture* P = std::find_if(std::begin(Pictures), std::end(Pictures), [I](const TPicture& X) { return X.Index == I; });
    if (P == std::end(Pictures))
      ilImages16x16->AddLazy([] {
        QPixmap Empty(16, 16);
        Empty.fill(Qt::transparent);
        return Empty;
      });
    else
      ilImages16x16->AddLazy([P] { return Draw(*P); });
  }
  // The built-in icon: a folder.
  ilSmallIcons->AddLazy([] { return StandardStyleIcon(QStyle::SP_DirIcon).pixmap(16, 16); });
  ilLargeIcons->AddLazy([] { return StandardStyleIcon(QStyle::SP_DirIcon).pixmap(32, 32); });
  // Taken before any user icon is added, this is the border between built-in and user images: here
  // 1, so user icons start at index 1 in both lists.
  FBuiltInCount = ilSmallIcons->Count();
  FIconItems.push_back({Variant::Null(), 0, "Папка"});
}

void TvkcCommonImages::LoadIcons(TDataSet& Icons) {
  // The users' icons read before go; the built-in ones stay where they are.
  while (ilSmallIcons->Count() > FBuiltInCount) ilSmallIcons->Delete(ilSmallIcons->Count() - 1);
  while (ilLargeIcons->Count() > FBuiltInCount) ilLargeIcons->Delete(ilLargeIcons->Count() - 1);
  // An item belongs to a user icon when its image index is at or past the built-in count, so the
  // folder item at index 0 survives.
  FIconItems.erase(std::remove_if(FIconItems.begin(), FIconItems.end(),
                                  [this](const TvkcIconItem& I) { return I.ImageIndex >= FBuiltInCount; }),
                   FIconItems.end());
  if (!Icons.Active()) Icons.Open();
  Icons.DisableControls();
  // The walk moves the dataset's cursor, so the row is remembered and bound controls are held
  // still. Both the normal path and the catch block must restore the two.
  const TBookmark Mark = Icons.GetBookmark();
  try {
    for (Icons.First(); !Icons.Eof(); Icons.Next()) {
      ilSmallIcons->Add(IconPicture(BlobOf(Icons, "SmallIcon"), 16));
      ilLargeIcons->Add(IconPicture(BlobOf(Icons, "LargeIcon"), 32));
      // The index is that of the image just added: the first row gives 1, the second 2. It fits
      // the large list too because each row adds exactly one picture to each.
      FIconItems.push_back({Icons.FieldByName("Id")->Value(), ilSmallIcons->Count() - 1,
                            Icons.FindField("ShortName") ? Icons.FieldByName("ShortName")->AsString() : std::string()});
    }
  } catch (...) {
    Icons.GotoBookmark(Mark);
    Icons.EnableControls();
    throw;
  }
  Icons.GotoBookmark(Mark);
  Icons.EnableControls();
  // Sorting from the second item keeps the folder first. Only the items move; each carries its
  // image index along, so the image lists can stay in reading order.
  std::stable_sort(FIconItems.begin() + 1, FIconItems.end(), [](const TvkcIconItem& A, const TvkcIconItem& B) {
    return AnsiCompareText(A.Description, B.Description) < 0;
  });
  // Set before the signal, so that a slot calling VkcCommonImages does not start another read. An
  // exception during the walk skips this line, and icons not yet loaded are then tried again at
  // the next call.
  FLoaded = true;
  emit IconsChanged();
}

TvkcCommonImages& VkcCommonImages() {
  if (!Slot()) Slot() = new TvkcCommonImages(QCoreApplication::instance());
  TvkcCommonImages& Images = *Slot();
  if (!Images.IconsLoaded())
    if (TvkcCommonData* Data = vkcCommonData())
      if (TgarClientDataSource* Icons = Data->FindLookup("cdsIconLookup")) {
        try {
          Images.LoadIcons(*Icons);
        } catch (const std::exception&) {
          // A session without icons shows the built-in ones only.
        }
      }
  return Images;
}

void FreeVkcCommonImages() { delete Slot().data(); }

int GetIconImageIndex(const Variant& IconId) {
  for (const TvkcIconItem& I : VkcCommonImages().IconItems())
    if (VarSameValues(I.Value, IconId)) return I.ImageIndex;
  return -1;
}
