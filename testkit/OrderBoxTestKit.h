// The order boxes of the order book editor in tests: a demo book opened in the editor (sized and
// shown, as a user sees it) and the box of an order kind reached through the editor's navigation
// (its tour point actions carry the kind in their tag: 101 hotel, 102 transport, 103 transfer,
// 104 service, 105 custom order).
#pragma once

#include <QApplication>

#include <cstdint>
#include <string>

#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulVariants.h"

// The box of the kind, on the tour point Point ("aNavTourPoint<Point>") when one is named and
// exists, else on the first point of the kind; null when the editor offers none.
template <class TBox>
TBox* OpenOrderBox(TvkoOrderBookEditFrame& Editor, int32_t Kind, int32_t Point = 0) {
  if (Point != 0)
    for (TpulAction* A : Editor.TourPointActions())
      if (A->Tag() == Kind && A->objectName().toStdString() == "aNavTourPoint" + std::to_string(Point) && Editor.NavigateTo(A))
        if (auto* Box = dynamic_cast<TBox*>(Editor.GetCurrentOrderBox())) return Box;
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == Kind && Editor.NavigateTo(A))
      if (auto* Box = dynamic_cast<TBox*>(Editor.GetCurrentOrderBox())) return Box;
  return nullptr;
}

// The demo book (by its key) in the editor, shown at the size of the renders, and the box of the
// kind on it; null when the book does not open or has no such box.
template <class TBox>
TBox* OpenDemoBookBox(TvkoOrderBookEditFrame& Editor, const Variant& BookId, int32_t Kind, int32_t Point = 0) {
  Editor.resize(1280, 820);
  if (!Editor.Edit(BookId, false)) return nullptr;
  Editor.show();
  QApplication::processEvents();
  return OpenOrderBox<TBox>(Editor, Kind, Point);
}

// A new tourist of the open book, applied: its key (Null when the book refused it).
inline Variant AddBookTourist(TvkoOrderBookEditFrame& Editor, const char* FullName, TDateTime BirthDate) {
  TpulCustomDataFrame* Tourists = GetOrderBookDataFrameAccess(Editor.BookInterface())->GetTouristDataFrame();
  if (!Tourists->New()) return Variant::Null();
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString(FullName);
  Tourists->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(BirthDate));
  if (!Tourists->Apply()) return Variant::Null();
  return Tourists->GetDataSet()->FieldByName("Id")->Value();
}

// The place (by its key) of the current hotel order given to the tourist; false when refused.
inline bool GiveHotelPlace(TvkoOrderBookEditFrame& Editor, const Variant& PlaceId, const Variant& TouristId) {
  TpulCustomDataFrame* Places = GetOrderBookDataFrameAccess(Editor.BookInterface())->GetAbodeOrderPlaceDataFrame();
  if (!Places->GetDataSet()->Locate("Id", PlaceId, 0) || !Places->Edit()) return false;
  Places->GetDataSet()->FieldByName("TouristId")->SetValue(TouristId);
  return Places->Apply();
}
