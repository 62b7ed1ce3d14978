/*
 * Turns the records of a hotel search's or a board's actions into two parallel lists, one used for
 * matching and one for display, and shows the matches as coloured badges and as a hint window.
 * Load or LoadFrom replaces both lists; TypesOf and DetailsOf then filter them by room category
 * and row, and give nothing before the first load. The badge painter is shared by the grid
 * delegate and by the hint's large icons, and the type names come from one lookup, so a type looks
 * the same in both places.
 */
#include "availability/ui/vkoHotelActionMarks.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "availability/vkoOfferSearch.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "protocol/protAvailability.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "tourism/common/vkcReferenceNames.h"

namespace AvailField = protAvailability::Field;

namespace {

// A field the dataset lacks and a field that is null both come back as Null, so Read accepts
// record sets with fewer columns.
Variant FieldOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->Value() : Variant::Null();
}

// Keeps "no value" apart from zero, which VarToIntOrZero alone would merge.
std::optional<int32_t> IntOf(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return VarToIntOrZero(V);
}

// Drops the time of day so that dates compare as whole days: 45000.75 becomes 45000.
std::optional<double> DayOf(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return std::floor(V.AsDouble());
}

// A value that cannot be read as a multilanguage text is shown as it stands if it is a string, and
// as nothing otherwise, so a bad name does not stop the load.
std::string MLText(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::string();
  try {
    return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    return VarIsStr(V) ? VarToStr(V) : std::string();
  }
}

}  // namespace

TvkoHotelActionMarks::TvkoHotelActionMarks() {
  // The default reader. It uses none of the object's state, so a replacement only has to return a
  // packet that a client dataset can open.
  ReadActions = [](const Variant& Categories, double Begin, double End) {
    TgarClientDataSet D;
    D.SetProviderName(protAvailability::vkc_Action_Load.Name);
    D.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
    D.Params().CreateParam(ftBlob, AvailField::RoomCategoryIdList, ptInput).SetValue(Categories);
    D.Params().CreateParam(ftDateTime, AvailField::BeginDate, ptInput).SetValue(Variant(TDateTime(Begin)));
    D.Params().CreateParam(ftDateTime, AvailField::EndDate, ptInput).SetValue(Variant(TDateTime(End)));
    D.Open();
    return D.Data();
  };
}

void TvkoHotelActionMarks::Load(const std::vector<TvkoACTSummaryRow>& Summary, double BeginDate, double EndDate) {
  // Emptied before the request, so actions of an earlier search do not survive when ReadActions
  // throws or the summary is empty.
  FActions.clear();
  FDetails.clear();
  std::vector<int32_t> Categories;
  for (const TvkoACTSummaryRow& R : Summary) Categories.push_back(R.RoomCategoryId);
  if (Categories.empty()) return;
  const Variant Data = ReadActions(IntegerArrayToVarByteArray(Categories), BeginDate, EndDate);
  TpulClientDataSet D;
  D.SetData(Data);
  D.Open();
  Read(D, &Summary);
}

void TvkoHotelActionMarks::LoadFrom(TDataSet* Actions) {
  FActions.clear();
  FDetails.clear();
  if (!Actions || !Actions->Active()) return;
  // The walk moves the caller's own dataset, so its bound controls are held still meanwhile. Each
  // DisableControls needs its EnableControls, hence the call on the error path as well.
  Actions->DisableControls();
  try {
    Read(*Actions, nullptr);
  } catch (...) {
    Actions->EnableControls();
    throw;
  }
  Actions->EnableControls();
}

void TvkoHotelActionMarks::Read(TDataSet& D, const std::vector<TvkoACTSummaryRow>* Summary) {
  for (D.First(); !D.Eof(); D.Next()) {
    TvkoHotelAction A;
    A.RoomCategoryId = VarToIntOrZero(FieldOf(D, AvailField::RoomCategoryId));
    A.ActionTypeId = VarToIntOrZero(FieldOf(D, AvailField::ActionTypeId));
    A.HotelContractId = IntOf(FieldOf(D, AvailField::HotelContractId));
    A.HotelQuotaId = IntOf(FieldOf(D, AvailField::HotelQuotaId));
    A.BeginTripDate = DayOf(FieldOf(D, AvailField::BeginTripDate));
    A.BeginTripDateTill = DayOf(FieldOf(D, AvailField::BeginTripDateTill));
    A.EndTripDateFrom = DayOf(FieldOf(D, AvailField::EndTripDateFrom));
    A.EndTripDate = DayOf(FieldOf(D, AvailField::EndTripDate));
    A.Overlapping = VarToBoolOrFalse(FieldOf(D, AvailField::Overlapping));
    A.VisitDuration = IntOf(FieldOf(D, AvailField::VisitDuration));
    // An action of a contract holds only where the category's offers come from that contract with
    // the action's quota (an action without a quota: any of the contract's).
    if (Summary && A.HotelContractId && A.HotelQuotaId) {
      auto Row = std::find_if(Summary->begin(), Summary->end(), [&](const TvkoACTSummaryRow& S) { return S.RoomCategoryId == A.RoomCategoryId; });
      bool Held = false;
      if (Row != Summary->end())
        for (size_t I = 0; I + 1 < Row->HotelQuotaList.size(); I += 2)
          Held = Held || (Row->HotelQuotaList[I] == *A.HotelContractId && Row->HotelQuotaList[I + 1] == *A.HotelQuotaId);
      // Skips before either list is appended to, which keeps their indexes in step.
      if (!Held) continue;
    }
    TvkoHotelActionDetail Detail;
    Detail.ActionTypeId = A.ActionTypeId;
    Detail.Description = MLText(FieldOf(D, AvailField::Name_multilanguage));
    Detail.ShortName = Detail.Description;
    Detail.BeginDate = FieldOf(D, AvailField::BeginDate), Detail.EndDate = FieldOf(D, AvailField::EndDate);
    // A period that cannot be formatted gets the "any" text instead of ending the whole load.
    try {
      Detail.TripPeriodText = FormatOrderPeriodFilterText(FieldOf(D, AvailField::BeginTripDate), FieldOf(D, AvailField::BeginTripDateTill),
                                                          FieldOf(D, AvailField::EndTripDateFrom), FieldOf(D, AvailField::EndTripDate),
                                                          FieldOf(D, AvailField::Overlapping), FieldOf(D, AvailField::VisitDuration));
    } catch (const std::exception&) {
      Detail.TripPeriodText = "(Любой)";
    }
    Detail.Price = FieldOf(D, AvailField::Price), Detail.OldPrice = FieldOf(D, AvailField::OldPrice);
    Detail.CurrencyId = FieldOf(D, AvailField::CurrencyId), Detail.PercentValue = FieldOf(D, AvailField::PercentValue);
    if (!VarIsEmptyValue(Detail.CurrencyId)) Detail.CurrencyCode = ReferenceNameOf("cdsCurrencyLookup", Detail.CurrencyId);
    // The two lists must grow together: DetailsOf tests an action at an index and returns the
    // detail at the same index.
    FActions.push_back(A);
    FDetails.push_back(Detail);
  }
}

std::vector<int32_t> TvkoHotelActionMarks::TypesOf(int32_t RoomCategoryId, const TvkoActionRow& Row, size_t Limit) const {
  return FittingActionTypes(FActions, RoomCategoryId, Row, Limit);
}

std::vector<TvkoHotelActionDetail> TvkoHotelActionMarks::DetailsOf(int32_t RoomCategoryId, const TvkoActionRow& Row) const {
  std::vector<TvkoHotelActionDetail> Out;
  for (size_t I = 0; I < FActions.size(); ++I)
    if (FActions[I].RoomCategoryId == RoomCategoryId && ActionFitsRow(FActions[I], Row)) Out.push_back(FDetails[I]);
  return Out;
}

// A failing lookup and an empty name are treated alike: type 7 becomes "Акция 7". Painting calls
// this too, so a lookup error must not escape from here.
std::string TvkoHotelActionMarks::TypeName(int32_t ActionTypeId) {
  std::string Name;
  try {
    Name = ReferenceNameOf("cdsActionTypeLookup", Variant(ActionTypeId));
  } catch (const std::exception&) {
    Name.clear();
  }
  return Name.empty() ? "Акция " + std::to_string(ActionTypeId) : Name;
}

// ---- the icons --------------------------------------------------------------------------------------

void PaintActionIcons(QPainter& Painter, const QRect& Rect, const std::vector<int32_t>& Types, const QFont& Font, int MaxSide) {
  // The colour follows from the type id alone, so it is stable between cells: id 7 gives 7 % 5 =
  // 2, the blue one. Ids that differ by five share a colour, and the letter then helps to tell
  // them apart.
  static const QColor Colors[] = {QColor(0xD3, 0x2F, 0x2F), QColor(0x38, 0x8E, 0x3C), QColor(0x19, 0x76, 0xD2),
                                  QColor(0xF5, 0x7C, 0x00), QColor(0x7B, 0x1F, 0xA2)};
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing);
  int X = Rect.left() + 2;
  // Leaves 2 pixels free above and below: a cell 20 high gives a badge of 16, one 14 high gives
  // 10.
  const int Side = std::min(MaxSide, Rect.height() - 4);
  for (const int32_t Type : Types) {
    // QRect::right() is left + width - 1, so the 1 restores the true edge. In a cell 80 wide
    // starting at 0 the fourth badge begins at 62 and ends at 78, which fits; a fifth would begin
    // at 82 and is not drawn.
    if (X + Side > Rect.right() + 1) break;
    const QRect Box(X, Rect.top() + (Rect.height() - Side) / 2, Side, Side);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Colors[size_t(std::abs(Type)) % std::size(Colors)]);
    Painter.drawRoundedRect(Box, 3, 3);
    Painter.setPen(Qt::white);
    QFont F = Font;
    F.setBold(true);
    // The letter scales with the badge, 11 pixels for a side of 16, but does not go below 8.
    F.setPixelSize(std::max(8, Side - 5));
    Painter.setFont(F);
    const QString Name = QString::fromStdString(TvkoHotelActionMarks::TypeName(Type));
    Painter.drawText(Box, Qt::AlignCenter, Name.left(1).toUpper());
    X += Side + 4;
  }
  Painter.restore();
}

// The base class paints first, so the background and selection lie under the badges. When TypesOf
// is set, the cell's own data is not consulted.
void TvkoActionIconDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QStyledItemDelegate::paint(Painter, Option, Index);
  std::vector<int32_t> Types;
  if (TypesOf)
    Types = TypesOf(Index);
  else
    for (const QVariant& T : Index.data(Qt::UserRole).toList()) Types.push_back(T.toInt());
  PaintActionIcons(*Painter, Option.rect, Types, Option.font);
}

QSize TvkoActionIconDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  // The last 4 is the 2 pixel margin on both sides, which makes 80 in all; the painter starts at
  // the same offset of 2. Only the width is raised, the height stays the base one.
  const QSize Base = QStyledItemDelegate::sizeHint(Option, Index);
  // Four icons of 16 pixels, 4 apart.
  return QSize(std::max(Base.width(), 4 * 16 + 3 * 4 + 4), Base.height());
}

// ---- the hint -----------------------------------------------------------------------------------------

TvkoActionHintWindow::TvkoActionHintWindow(QWidget* Parent) : QFrame(Parent, Qt::ToolTip) {
  setObjectName("vkoActionHintWindow");
  setFrameShape(QFrame::Box);
  // Without the fill the window colour set in the palette below would not be guaranteed to be
  // painted.
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
  setPalette(P);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(8, 4, 8, 6);
  lCaption = new QLabel(ActionHintCaption, this);
  lCaption->setObjectName("lCaption");
  lTypes = new QLabel(this);
  lTypes->setObjectName("lTypes");
  // The link target is only a marker: QLabel does not open links by itself by default, but emits
  // linkActivated, which is handled below.
  lLink = new QLabel("<a href=\"details\" style=\"color:blue\">Подробнее...</a>", this);
  lLink->setObjectName("lLink");
  lLink->setCursor(Qt::PointingHandCursor);
  pLargeTypes = new QWidget(this);
  pLargeTypes->setObjectName("pLargeTypes");
  auto* G = new QGridLayout(pLargeTypes);
  G->setContentsMargins(0, 0, 0, 0);
  G->setHorizontalSpacing(8);
  G->setVerticalSpacing(8);
  // The name right beside its icon; the room left over goes after the names.
  G->setColumnStretch(1, 1);
  pLargeTypes->hide();
  L->addWidget(lCaption);
  L->addWidget(lTypes);
  L->addWidget(pLargeTypes);
  L->addWidget(lLink);
  connect(lLink, &QLabel::linkActivated, this, [this] {
    // Hidden first, so the hint no longer covers the screen while OnDetails runs, which may open a
    // dialog.
    hide();
    if (OnDetails) OnDetails();
  });
}

// Can be called again for another row. LargeIcons is read only here, so it has to be set before
// the call.
void TvkoActionHintWindow::Setup(const std::vector<int32_t>& Types) {
  QStringList Lines;
  for (int32_t T : Types) Lines << " - " + QString::fromStdString(TvkoHotelActionMarks::TypeName(T));
  lTypes->setText(Lines.join("\n"));
  lTypes->setVisible(!LargeIcons);
  auto* G = static_cast<QGridLayout*>(pLargeTypes->layout());
  // takeAt hands over the layout item but not its widget, which remains a child of pLargeTypes;
  // both are deleted, or old icons would stay behind the new ones. It returns null once the layout
  // is empty, which ends the loop.
  while (QLayoutItem* Item = G->takeAt(0)) {
    delete Item->widget();
    delete Item;
  }
  if (LargeIcons)
    for (size_t I = 0; I < Types.size(); ++I) {
      // The type's badge at 32 pixels, its name beside it.
      QPixmap Icon(32, 32);
      // A new pixmap has undefined content, and the badge's rounded corners leave some of it
      // uncovered.
      Icon.fill(Qt::transparent);
      {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter P(&Icon);
        QFont F = font();
        // The rectangle is 2 pixels larger on each side to cancel the painter's own margins: X
        // becomes -2 + 2 = 0 and the side min(32, 36 - 4) = 32, so the badge fills the pixmap
        // exactly.
        PaintActionIcons(P, QRect(-2, -2, 36, 36), {Types[I]}, F, 32);
      }
      auto* Picture = new QLabel(pLargeTypes);
      Picture->setObjectName("lIcon" + QString::number(I));
      Picture->setPixmap(Icon);
      auto* Name = new QLabel(QString::fromStdString(TvkoHotelActionMarks::TypeName(Types[I])), pLargeTypes);
      Name->setObjectName("lName" + QString::number(I));
      G->addWidget(Picture, int(I), 0);
      G->addWidget(Name, int(I), 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
  pLargeTypes->setVisible(LargeIcons);
  // Fits the window to the new lines, after the visibility of both variants is settled.
  adjustSize();
}
