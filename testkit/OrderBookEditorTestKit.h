// Steps the order book editor's end-to-end tests share: a new book's header, a demo excursion ordered
// for the book's first tourist, an edit cancelled while it holds the demo remote reservations of book
// 2007, a held board reservation's processing time running to its warning, and the tourist upload
// taking every file tourist as a new tourist.
#pragma once

#include <string>

#include "clientdata/pulDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/vkoReservationTimeOut.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulVariants.h"

// The editor stands on a service page; a new order of service set 5 is added and, as a service
// order is saved only with its tourists, the book's first tourist takes it. Not saved. Empty when
// done, else what went wrong.
inline std::string OrderDemoExcursion(TvkoOrderBookEditFrame& Editor) {
  if (!Editor.AddNewOrder()) return "the service order was not added";
  Editor.GetCurrentOrderBox()->GetDataFrame()->GetDataSet()->FieldByName("ServiceSetId")->SetAsInteger(5);
  auto Access = GetOrderBookDataFrameAccess(Editor.BookInterface());
  if (!Access) return "the book has no data frame access";
  TDataSet* Tourists = Access->GetTouristDataFrame()->GetDataSet();
  if (Tourists->IsEmpty()) return "the book has no tourist";
  TpulCustomDataFrame* OrderTourists = Access->GetServiceOrderTouristDataFrame();
  if (!OrderTourists->New()) return "the order's tourist row was not added";
  OrderTourists->GetDataSet()->FieldByName("TouristId")->SetValue(Tourists->FieldByName("Id")->Value());
  OrderTourists->GetDataSet()->FieldByName("TouristTypeId")->SetAsInteger(1);
  if (!OrderTourists->Apply()) return "the order's tourist row was not posted";
  return {};
}

// Book 2007's remote reservations (a hotel order booked at a remote system, a flight with a remote
// reservation) and a kept id are held by the editor, a note is typed, and the edit is cancelled.
inline std::string CancelHoldingDemoReservations(TvkoOrderBookEditFrame& Editor, const std::string& Note) {
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(Editor.BookInterface());
  if (!Storage) return "the book keeps no reservations";
  Storage->AddReservation(Variant(3), Variant(1), VarArrayOf({Variant(71), Variant(72)}), 101);
  Storage->AddReservation(Variant(5), Variant(2), VarArrayOf({Variant(81)}), 102);
  Editor.KeptIds() = {4};
  Editor.Book().BookFrame().GetDataSet()->FieldByName("Note")->SetAsString(Note);
  Editor.Book().BookFrame().Cancel();
  return {};
}

// A new book's header as orders need it complete: agency 5 on tour 10 for a week, the organisation and
// the responsible employee when the session gave none, and a tourist.
inline std::string FillNewBookHeader(TvkoOrderBookEditFrame& New) {
  TDataSet* Book = New.Book().BookFrame().GetDataSet();
  Book->FieldByName("TouragencyId")->SetAsInteger(5);
  Book->FieldByName("TourId")->SetAsInteger(10);
  Book->FieldByName("BeginDate")->SetValue(Variant(46600.0));
  Book->FieldByName("EndDate")->SetValue(Variant(46607.0));
  for (const char* F : {"OrgId", "ResponsibleId"})
    if (Book->FieldByName(F)->IsNull()) Book->FieldByName(F)->SetAsInteger(1);
  TpulCustomDataFrame* Tourists = New.Book().GetTouristDataFrame();
  if (!Tourists->New()) return "the tourist row was not added";
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Сидоров Иван");
  if (!Tourists->Apply()) return "the tourist row was not posted";
  return {};
}

// The editor holds a board reservation, and its processing time (one hour) runs to a quarter of an
// hour before its end: the warning's dialog, or null.
inline TvkoReservationTimeOut* RunProcessingTimeToItsWarning(TvkoOrderBookEditFrame& Editor) {
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(Editor.BookInterface());
  if (!Storage) return nullptr;
  Storage->AddReservation(Variant(1), Variant(1), VarArrayOf({Variant(7)}), 101);
  TvkoReservationTimeOut* T = Editor.TimeOut();
  if (!T) return nullptr;
  for (int I = 0; I < 45; ++I) T->TimerTick();
  return T->Dialog() ? T : nullptr;
}

// Answers the tourist upload dialog: every file tourist is unpaired from the book tourist beside it
// (so it is added, not written over a book tourist), marked, and the dialog closed with OK. An
// empty text when it could be answered so.
inline std::string AddEveryUploadedTourist(TvkoOrderBookUploadingTouristsDataDialog& Upload) {
  using D = TvkoOrderBookUploadingTouristsDataDialog;
  TDataSet& Pairs = Upload.dsTouristsOrderBookAndFromFile;
  for (int32_t Id : Upload.PairIds(false)) {
    if (!Pairs.Locate("Id", Variant(Id), 0) || VarIsEmptyValue(Pairs.FieldByName("FromFileRowId")->Value())) continue;
    if (!VarIsEmptyValue(Pairs.FieldByName("OrderBookRowId")->Value())) Upload.ChangePairing(D::phBook, Id, Variant::Null());
    Upload.UpdateDoLoad(Id, false);
  }
  Upload.UpdateOKButton();
  if (!Upload.bOK->isEnabled()) return "no file tourist can be taken";
  Upload.SetModalResult(mrOk);
  return "";
}
