/*
 * Puts the closed periods of a board load onto the hotel grid and gives the board its hotel
 * parameters and row identity. While the grid is prepared, it asks host callbacks for the periods
 * and the stop-sale option and turns each usable record into a disabled interval on its line. The
 * parameter and record classes extend the copying and comparing of their bases with hotel, agency
 * and block ids.
 */
#include "availability/ui/vkoHotelReservationBoardDlg.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

void AddBoardStopSalePeriods(TgarCalendarDateGrid& Grid, TDataSet* Periods, bool Option, IvkcHotelTools* HotelTools) {
  if (!Periods || !Periods->Active() || Periods->IsEmpty()) return;
  TField* Line = Periods->FindField(AvailField::FirstLevelId);
  TField* Begin = Periods->FindField(AvailField::BeginDate);
  TField* End = Periods->FindField(AvailField::EndDate);
  if (!Line || !Begin || !End) return;
  // The walk moves the data set's own cursor, so its place is kept here and restored after the
  // loop if the bookmark is still valid.
  const TBookmark Mark = Periods->GetBookmark();
  for (Periods->First(); !Periods->Eof(); Periods->Next()) {
    if (Line->IsNull() || Begin->IsNull() || End->IsNull()) continue;
    const int32_t Row = Line->AsInteger();
    TgarDate B = Begin->AsDateTime(), E = End->AsDateTime();
    // Without hotel tools the interval ends at the last millisecond of the end day: day 10 at
    // 00:00 becomes day 10 at 23:59:59.999.
    if (HotelTools)
      HotelTools->ApplyCheckTimes(Row, B, E);
    else
      E = E + 1 - 1.0 / 86400000;
    Grid.GetDisabledIntervals().AddRowInterval(Row, new TgarDateInterval(BoardStopSaleDrawStyle, B, E, Option ? "E" : ""));
    if (!Option && B <= Grid.GetBoardBeginDate() && E >= Grid.GetBoardEndDate())
      if (TgarRecordInfo* Info = Grid.GetRecordInfo(Row, true)) Info->Flags |= RowClosedOverBoardFlag;
  }
  if (Periods->BookmarkValid(Mark)) Periods->GotoBookmark(Mark);
}

void TvkoHotelReservationBoardParams::Assign(const TgarReservationBoardParams* Source) {
  TvkcHotelReservationBoardParams::Assign(Source);
  if (auto* S = dynamic_cast<const TvkoHotelReservationBoardParams*>(Source)) HotelId = S->HotelId, TouragencyId = S->TouragencyId;
}

bool TvkoHotelMasterRecordInfo::IsSameAs(const TgarMasterRecordInfo* Other) const {
  auto* O = dynamic_cast<const TvkoHotelMasterRecordInfo*>(Other);
  return TvkcHotelMasterRecordInfo::IsSameAs(Other) && O && VarSameValues(HotelRsrvPartnerBlockId, O->HotelRsrvPartnerBlockId) &&
         VarSameValues(TouragencyAbodeBlockId, O->TouragencyAbodeBlockId);
}

void TvkoHotelMasterRecordInfo::Assign(const TgarMasterRecordInfo* Source) {
  TvkcHotelMasterRecordInfo::Assign(Source);
  if (auto* S = dynamic_cast<const TvkoHotelMasterRecordInfo*>(Source))
    HotelRsrvPartnerBlockId = S->HotelRsrvPartnerBlockId, TouragencyAbodeBlockId = S->TouragencyAbodeBlockId, HotelId = S->HotelId;
}

// The partner block takes part in IsSameAs but not in this key.
Variant TvkoHotelMasterRecordInfo::GetKey() const {
  return VarArrayOf({RoomCategoryId, HotelVisitTimetableId, TouragencyAbodeBlockId});
}

std::unique_ptr<TgarReservationBoardParams> TvkoHotelReservationGrid::CreateBoardParams() {
  return std::make_unique<TvkoHotelReservationBoardParams>();
}

void TvkoHotelReservationGrid::DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex,
                                             int32_t Column) {
  const bool Picture = IsPictureColumn && IsPictureColumn(View, Column);
  TvkcHotelReservationGrid::DrawFixedCell(P, R, Picture ? QString() : Text, RowIndex, Column);
  // RowAt needs an index inside the view, so other rows keep the empty cell the base has just
  // drawn.
  if (!Picture || !DrawPictureCell || RowIndex < 0 || RowIndex >= View->RowCount()) return;
  P.save();
  // Intersecting keeps the picture inside the cell and inside the clip already set; restore gives
  // the painter its former state back.
  P.setClipRect(R, Qt::IntersectClip);
  DrawPictureCell(P, R, View, Column, View->RowAt(RowIndex).Key);
  P.restore();
}

void TvkoHotelReservationGrid::Prepare() {
  TvkcHotelReservationGrid::Prepare();
  // An unset StopSaleOption counts as no option, so periods covering the board then flag their
  // rows.
  if (HideStopSale || !StopSalePeriods) return;
  AddBoardStopSalePeriods(*this, StopSalePeriods(), StopSaleOption && StopSaleOption(), HotelTools.get());
}
