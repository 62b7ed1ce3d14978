/*
 * Answers questions about an open order book and carries out commands on it, partly by forwarding
 * to the edit frame and partly by working on the book's own data sets. Calls through Editor() need
 * a live edit frame and throw without one, while those that test FEditor themselves still work or
 * quietly do nothing. Reservations gather in FReservations under their order number, and leave it
 * through ReleaseReservation or go back to the boards when the object is destroyed.
 * FillFromRequest is the longest path: it writes the tour and period, customer, tourists,
 * organisation and finally the tour point, and later steps rely on earlier ones. The hooks are
 * static functions shared by all books of the process.
 */
#include "orders/editor/vkoOrderBookEditorBook.h"

#include <QTabWidget>
#include "orders/model/vkoOrderBookLinksManager.h"

#include <QWidget>

#include "framework/desktop/garDBExctvFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "orders/customer/vkoCustomerPersonCard.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// Returned by reference so that a caller can assign the function as well as call it. There is one
// for the whole process, so an assignment affects every book that asks for it afterwards.
std::function<void(TvkoOrderBookFrameTree& Book)>& OrderBookConnectHook() {
  // Empty: the editor takes the session's connection.
  static std::function<void(TvkoOrderBookFrameTree&)> Hook;
  return Hook;
}

// Receives the order kind and the reservation ids to give back. Calling an empty std::function
// throws, so both callers here test it first, and they call it only for kinds 101 and 102.
std::function<void(int32_t, const Variant&)>& TvkoOrderBookEditorBook::ReleaseAtBoardHook() {
  static std::function<void(int32_t, const Variant&)> Hook;
  return Hook;
}

TvkoOrderBookEditorBook::TvkoOrderBookEditorBook(TvkoOrderBookEditFrame* Editor) : FEditor(Editor) {}

TvkoOrderBookEditorBook::~TvkoOrderBookEditorBook() {
  // Reservations no save took over go back to their boards.
  for (const TvkoOrderReservation& R : FReservations)
    if (ReleaseAtBoardHook() && (R.OrderKind == 101 || R.OrderKind == 102)) ReleaseAtBoardHook()(R.OrderKind, R.ReservationIds);
}

// The one place that turns a missing editor into EvkoOrderBookClosed. Methods that may run without
// an editor, such as AddReservation or TimeOutChanged, must test FEditor instead of calling this.
TvkoOrderBookEditFrame& TvkoOrderBookEditorBook::Editor() {
  if (!FEditor) throw EvkoOrderBookClosed();
  return *FEditor;
}

// Null when there is no common data, so the result needs a test before use.
TpulCustomClientDataSet* TvkoOrderBookEditorBook::Shared(const char* Name) {
  TvkcCommonData* Data = vkcCommonData();
  return Data ? Data->FindLookup(Name) : nullptr;
}

// Null covers both a kind without a box and a box whose frame is not active, so a caller that gets
// a frame can rely on it being active. A missing editor still throws.
TpulCustomDataFrame* TvkoOrderBookEditorBook::BoxDataFrame(int32_t Kind) {
  TvkoOrderBookServiceLinkBox* Box = Editor().FindOrderBox(Kind);
  TpulCustomDataFrame* Frame = Box ? Box->GetDataFrame() : nullptr;
  return Frame && Frame->GetActive() ? Frame : nullptr;
}

// ---- IvkoOrderBookInterchange ----------------------------------------------------------------------------

void TvkoOrderBookEditorBook::GetAbodeTimeZone(const Variant& OrderId, Variant& TimeZone) {
  // The four time zone getters differ only in the kind code they pass: 101 here, then 102, 103 and
  // 104. The same codes identify order kinds in the navigation and in the reservations.
  TimeZone = Editor().OrderTimeZone(101, OrderId);
}
void TvkoOrderBookEditorBook::GetTranspTimeZone(const Variant& OrderId, Variant& TimeZone) {
  TimeZone = Editor().OrderTimeZone(102, OrderId);
}
void TvkoOrderBookEditorBook::GetTransferTimeZone(const Variant& OrderId, Variant& TimeZone) {
  TimeZone = Editor().OrderTimeZone(103, OrderId);
}
void TvkoOrderBookEditorBook::GetServiceTimeZone(const Variant& OrderId, Variant& TimeZone) {
  TimeZone = Editor().OrderTimeZone(104, OrderId);
}
bool TvkoOrderBookEditorBook::HasOrdersLinksToAbodeOrder(const Variant& OrderId) {
  // The links manager lives for this one call, so this object holds no link state that would have
  // to be kept in step with the orders.
  return TvkoOrderBookLinksManager(*this).HasAbodeLinks(OrderId);
}
bool TvkoOrderBookEditorBook::HasOrdersLinksToTranspOrder(const Variant& OrderId) {
  return TvkoOrderBookLinksManager(*this).HasTranspLinks(OrderId);
}
void TvkoOrderBookEditorBook::GetAbodeLinkedOrdersDescription(const Variant& OrderId, std::string& Text) {
  Text = TvkoOrderBookLinksManager(*this).GetAbodeLinksText(OrderId);
}
void TvkoOrderBookEditorBook::GetTranspLinkedOrdersDescription(const Variant& OrderId, std::string& Text) {
  Text = TvkoOrderBookLinksManager(*this).GetTranspLinkedTransfersText(OrderId);
}

int32_t TvkoOrderBookEditorBook::GetDocNumber() {
  TDataSet* D = BookFrame().GetDataSet();
  // 0 means there is no number: the data set is missing or closed, it has no row, or the field
  // holds nothing that converts to a number.
  return D && D->Active() && !D->IsEmpty() ? VarToIntOrZero(D->FieldByName(BookField::DocNumber)->Value()) : 0;
}

void TvkoOrderBookEditorBook::GetFocusedOrderNumber(Variant& OrderNumber) { OrderNumber = Editor().GetFocusedOrderNumber(); }
void TvkoOrderBookEditorBook::GetTourPointOrderNumber(Variant& OrderNumber) {
  // Unlike the focused order, this answers also while another page is shown: the grid keeps the
  // rows of the orders last shown.
  OrderNumber = Variant::Null();
  TgarGridDBTableView* View = Editor().gvTourPoint;
  TgarGridDBDataController* C = View->DataController();
  TDataSet* D = C->DataSet();
  TField* F = D && D->Active() ? D->FindField(BookField::OrderNumber) : nullptr;
  // Leaves the Null set above when the order number field cannot be found or the filter hides
  // every record.
  if (!F || C->FilteredRecordCount() == 0) return;
  int Record = View->FocusedRecordIndex();
  // Runs only when no record is focused. View rows that map to no record give a negative index and
  // are passed over: with focus -1, row 0 giving -1 and row 1 giving 4, the loop stops with record
  // 4. If no row maps to a record, the result stays Null.
  for (int Row = 0; Record < 0 && Row < C->rowCount(); ++Row) Record = C->RecordIndexOf(C->index(Row, 0));
  if (Record >= 0) OrderNumber = C->GetFieldValue(Record, F);
}
bool TvkoOrderBookEditorBook::AddNewOrder() { return Editor().AddNewOrder(); }
void TvkoOrderBookEditorBook::DeleteCurrentOrder() { Editor().DeleteCurrentOrder(); }
void TvkoOrderBookEditorBook::MakeRemoteReservation(const Variant& OrderNumber) { Editor().BookTranspOrderRemotely(OrderNumber); }
// The qualified name calls the inherited check; without it the method would call itself without
// end.
bool TvkoOrderBookEditorBook::CanDeleteTourist(int32_t TouristId) { return TvkoOrderBookFrameTree::CanDeleteTourist(TouristId); }
// This is the code of the page shown, so it can also be nvCommon or nvTotal. Compare it with the
// order kind wanted before treating it as one.
int32_t TvkoOrderBookEditorBook::GetCurrentOrderKind() { return Editor().NavCode(); }
void TvkoOrderBookEditorBook::UpdateTouristCount() { Editor().RebuildNavBar(); }
void TvkoOrderBookEditorBook::UpdateTouristAvoidedFlags() {}
// An active frame is enough; the book need not be in editing yet.
bool TvkoOrderBookEditorBook::CanEditTourist() { return BookFrame().IsEditing() || BookFrame().GetActive(); }
void TvkoOrderBookEditorBook::AutoCreateTransferOrder(const Variant& TransferType, const Variant& Direction) {
  Editor().AutoCreateTransferOrder(TransferType, Direction);
}
bool TvkoOrderBookEditorBook::GetInvoicePrintFormId(const Variant&, Variant& FormId) {
  FormId = Variant::Null();
  return false;
}
void TvkoOrderBookEditorBook::GetBookPenaltyValue(Variant& Value) { Value = Variant::Null(); }
void TvkoOrderBookEditorBook::CalculateAvoidPenalty(Variant& LineInfo, const Variant&, Variant& Request, bool WithCurrency) {
  // The requests of every order of the book (the annulment's cancelled services come with the
  // annulment's own request, not here).
  LineInfo = Variant();
  // Both outputs are reset before the first test, so a book without a row returns cleared values
  // and not what the caller's variables held before.
  Request = Variant::Null();
  TDataSet* Book = BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) return;
  // Without WithCurrency a Null goes in place of the book's currency, while the exchange rule and
  // the agency are passed either way.
  Request = BuildOrderBookCalcRequests(TvkoCalcLookups::FromCommonData(), *Book,
                                       WithCurrency ? Book->FieldByName(BookField::CurrencyId)->Value() : Variant::Null(),
                                       Book->FieldByName(BookField::ExchangeRuleId)->Value(), Variant::Null(),
                                       Book->FieldByName(BookField::TouragencyId)->Value(), nullptr, LineInfo);
}
void TvkoOrderBookEditorBook::GetOrderBookEnvironment(std::shared_ptr<IInterface>& Environment) { Environment.reset(); }
bool TvkoOrderBookEditorBook::CanChangeOrder(const Variant& OrderNumber, bool ShowMessage, uint8_t Mode) {
  return Editor().InvoiceAllowsOrderChange(OrderNumber, ShowMessage, Mode);
}
Variant TvkoOrderBookEditorBook::GetStoredOrderCalcParams() {
  TDataSet* Book = BookFrame().GetDataSet();
  TField* Status = Book && Book->Active() && !Book->IsEmpty() ? Book->FindField(BookField::Status) : nullptr;
  // Null is returned for a book without a row, for a status that is absent or null, and for status
  // 1. With any other status the caller gets OpenCalcRequest. FindField lets a data set without
  // the status field end here too, where FieldByName would raise an error.
  if (!Status || Status->IsNull() || Status->AsInteger() == 1) return Variant::Null();
  return OpenCalcRequest;
}
int32_t TvkoOrderBookEditorBook::GetCustomerKind() { return Editor().vkoOrderBookCustomerBox->GetCustomerKind(); }

// ---- IvkoOrderBookNavigation ----------------------------------------------------------------------------

void TvkoOrderBookEditorBook::ReCheck() { Editor().ReCheckOrderBook(); }
void TvkoOrderBookEditorBook::OpenOrder(const Variant& OrderNumber, int32_t Mode) { Editor().OpenOrder(OrderNumber, Mode); }
void TvkoOrderBookEditorBook::ShowAbodeNecessaryServices(const std::shared_ptr<IInterface>&) {
  Editor().OrderAbodeNecessaryServices();
}
bool TvkoOrderBookEditorBook::SelectTourPoint(const Variant& TourPointId) { return Editor().SelectTourPoint(TourPointId); }
bool TvkoOrderBookEditorBook::OpenCommonPage() {
  TvkoOrderBookEditFrame& E = Editor();
  E.NavigateTo(E.aNavCommon);
  // The answer comes from the page shown afterwards and not from NavigateTo's result, so true
  // means the common page really is the current one.
  return E.NavCode() == nvCommon;
}
bool TvkoOrderBookEditorBook::SelectTotalPage() {
  TvkoOrderBookEditFrame& E = Editor();
  // Passes on NavigateTo's own result, unlike OpenTotalPage, which checks the page that ended up
  // shown.
  return E.NavigateTo(E.aNavTotal);
}
bool TvkoOrderBookEditorBook::OpenTotalPage() {
  TvkoOrderBookEditFrame& E = Editor();
  E.NavigateTo(E.aNavTotal);
  return E.NavCode() == nvTotal;
}
bool TvkoOrderBookEditorBook::OpenSupplierInvoicePage() {
  TvkoOrderBookEditFrame& E = Editor();
  // The invoice tabs used below belong to the total page, so nothing is selected unless that page
  // is shown.
  if (!OpenTotalPage()) return false;
  const bool Found = E.InvoiceNavigate().SelectSupplierInvoices();
  // Runs whether or not supplier invoices were found, so the entry shown matches the tab that is
  // current after the search. Found alone tells the caller how the search went.
  E.ShowInvoiceEntry(E.InvoiceNavigate().TabRecord(E.tcTotalInvoice, E.tcTotalInvoice->currentIndex()));
  return Found;
}
void TvkoOrderBookEditorBook::OpenSupplierInvoiceDocNumber(int32_t) { OpenSupplierInvoicePage(); }
bool TvkoOrderBookEditorBook::SelectInvoiceTab(const Variant& DocumentId) { return Editor().OpenInvoice(DocumentId); }

// ---- IvkoOrderBookInvoiceCommands ----------------------------------------------------------------------------

bool TvkoOrderBookEditorBook::IsCustomerInvoiceSelected() { return Editor().IsCustomerInvoiceSelected(); }
bool TvkoOrderBookEditorBook::IsSubagencyInvoiceSelected() { return Editor().IsSubagencyInvoiceSelected(); }
bool TvkoOrderBookEditorBook::IsSupplierInvoiceSelected() { return Editor().IsSupplierInvoiceSelected(); }
void TvkoOrderBookEditorBook::UpdateInvoiceButtons() { Editor().UpdateInvoiceButtons(); }
void TvkoOrderBookEditorBook::StoreInvoiceOnSelection(int32_t Mode, const std::vector<int32_t>& Ids) {
  Editor().StoreInvoiceOnSelection(Mode, Ids);
}
void TvkoOrderBookEditorBook::StoreInvoiceForOrders(int32_t Mode, const std::vector<int32_t>& OrderNumbers) {
  // Only mode 9 acts on order numbers here; other modes do nothing.
  if (Mode == 9) Editor().StoreSupplierInvoicesForOrders(OrderNumbers);
}
void TvkoOrderBookEditorBook::StoreInvoiceForIds(int32_t Mode, const std::vector<int32_t>& Ids) { Editor().StoreInvoiceForIds(Mode, Ids); }
void TvkoOrderBookEditorBook::OpenTouristProfile(const Variant&) { OpenCommonPage(); }

void TvkoOrderBookEditorBook::ShowEVouchers() {
  OpenCommonPage();
  Editor().OpenEVoucher();
}

// ---- IvkoOrderBookActions -----------------------------------------------------------------------------------

namespace {
// Update comes first because the enabled state may be older than the last change in the book. True
// means the command was executed, not that it achieved its result, so AddedBox's callers still
// check the box they get.
bool Run(TpulAction* A) {
  A->Update();
  if (!A->isEnabled()) return false;
  A->Execute();
  return true;
}
}  // namespace

bool TvkoOrderBookEditorBook::DoActAdd() { return Run(Editor().actAdd); }
bool TvkoOrderBookEditorBook::DoActSave() { return Run(Editor().actSave); }
bool TvkoOrderBookEditorBook::DoActDelete() { return Run(Editor().actDelete); }
bool TvkoOrderBookEditorBook::DoActCancel() { return Run(Editor().actCancel); }

// ---- IvkoReservationStorage -----------------------------------------------------------------------------------

void TvkoOrderBookEditorBook::AddReservation(const Variant& Id, const Variant& OrderNumber, const Variant& ReservationIds,
                                             int32_t OrderKind) {
  // Entries are found again by order number alone, so one without a number could not be looked up
  // or released for its order.
  if (VarIsEmptyValue(OrderNumber)) throw Exception("OrderNumber не установлен!");
  for (TvkoOrderReservation& R : FReservations)
    if (VarSameValues(R.OrderNumber, OrderNumber)) {
      // A second booking for the same order joins the first: both holds are released together if the
      // book goes unsaved (taking only the newer one left the first held at the board).
      std::vector<Variant> Ids;
      // The cast gives both pointers the type const Variant*; the braced list needs one common
      // element type. Each part may be empty, a single id or an array, and the loop flattens them
      // in order: a stored 5 joined by [6, 7] becomes [5, 6, 7]. The entry keeps its first Id and
      // OrderKind.
      for (const Variant* Part : {static_cast<const Variant*>(&R.ReservationIds), &ReservationIds}) {
        if (VarIsEmptyValue(*Part)) continue;
        if (!VarIsArray(*Part)) {
          Ids.push_back(*Part);
          continue;
        }
        for (size_t I = 0; I < size_t(VarArrayElementCount(*Part)); ++I) Ids.push_back(Part->GetElement(I));
      }
      // Null and not an empty array when neither booking brought ids, which ReservationIdsOfKind
      // then skips.
      R.ReservationIds = Ids.empty() ? Variant::Null() : VarArrayOf(Ids);
      if (FEditor) FEditor->ReservationsChanged();
      return;
    }
  FReservations.push_back({Id, OrderNumber, ReservationIds, OrderKind});
  if (FEditor) FEditor->ReservationsChanged();
}

void TvkoOrderBookEditorBook::GetReservationIds(const Variant& OrderNumber, Variant& Ids) {
  // Null stays when the order has no entry. AddReservation merges bookings of the same order, so
  // one entry already carries all the ids it was given for that order.
  Ids = Variant::Null();
  for (const TvkoOrderReservation& R : FReservations)
    if (VarSameValues(R.OrderNumber, OrderNumber)) Ids = R.ReservationIds;
}

bool TvkoOrderBookEditorBook::ReleaseReservation(const Variant& OrderNumber) {
  for (auto It = FReservations.begin(); It != FReservations.end(); ++It)
    if (VarSameValues(It->OrderNumber, OrderNumber)) {
      // The board is called before the entry is erased, since the ids are read from it. An
      // exception from the hook therefore leaves the entry in the list.
      if (ReleaseAtBoardHook() && (It->OrderKind == 101 || It->OrderKind == 102))
        ReleaseAtBoardHook()(It->OrderKind, It->ReservationIds);
      FReservations.erase(It);
      if (FEditor) FEditor->ReservationsChanged();
      // The erase has invalidated the iterator, so the loop must end here. True says that an entry
      // was removed; for a kind other than 101 or 102 that happens without a call to the board.
      return true;
    }
  return false;
}

// Gives one flat list for all orders of the kind. With 101 holding 5 and [6, 7] and 102 holding 9,
// asking for 101 yields 5, 6, 7. Entries without ids add nothing.
std::vector<Variant> TvkoOrderBookEditorBook::ReservationIdsOfKind(int32_t OrderKind) const {
  std::vector<Variant> Out;
  for (const TvkoOrderReservation& R : FReservations) {
    if (R.OrderKind != OrderKind || VarIsEmptyValue(R.ReservationIds)) continue;
    if (VarIsArray(R.ReservationIds)) {
      std::vector<Variant> Ids;
      VarToVariantArray(R.ReservationIds, Ids);
      Out.insert(Out.end(), Ids.begin(), Ids.end());
    } else {
      Out.push_back(R.ReservationIds);
    }
  }
  return Out;
}

// ---- IvkoReservationTimeOut ----------------------------------------------------------------------------------

std::function<int32_t()>& TvkoOrderBookEditorBook::ProcessingHoursHook() {
  static std::function<int32_t()> Hook;
  return Hook;
}

// One hour applies when no hook is set.
int32_t TvkoOrderBookEditorBook::GetProcessingHours() { return ProcessingHoursHook() ? ProcessingHoursHook()() : 1; }

void TvkoOrderBookEditorBook::ActivateOrderBook() {
  if (!FEditor) return;
  // The editor may sit inside a larger window, so the top-level one is shown, raised and
  // activated. Focus goes to the editor itself last, once its window is up.
  QWidget* W = FEditor->window();
  W->show();
  W->raise();
  W->activateWindow();
  FEditor->setFocus();
}

void TvkoOrderBookEditorBook::TimeOutChanged(TvkoReservationTimeOut* TimeOut) {
  if (FEditor) FEditor->ShowTimeOut(TimeOut);
}

TvkcTourLoadBox* TvkoOrderBookEditorBook::GetTourLoadBox() { return Editor().TourLoadBox(); }

void TvkoOrderBookEditorBook::CustomerChanged(const TvkoCustomerInfo& Customer) { Editor().CustomerChanged(Customer); }

void TvkoOrderBookEditorBook::CloseOrderBook() {
  if (FEditor) FEditor->CloseEditor();
}

// ---- IvkoOrderBookAllOrder ------------------------------------------------------------------------------------

void TvkoOrderBookEditorBook::RefreshAllOrders() {
  // The data can be refreshed without an editor through the inherited method, which has to be
  // named with its class to avoid a call back into this one.
  if (FEditor)
    FEditor->RefreshAllOrders();
  else
    TvkoOrderBookFrameTree::RefreshAllOrders();
}

void TvkoOrderBookEditorBook::GetOrdersDescription(std::string& Text) {
  Text.clear();
  TpulCustomDataFrame* F = GetAllOrderDataFrame();
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  // Takes the text from the row the cursor is on, not from all rows; LocateOrder can place the
  // cursor first.
  Text = D->FieldByName(BookField::Order)->AsString();
}

bool TvkoOrderBookEditorBook::LocateOrder(const Variant& OrderNumber) {
  TpulCustomDataFrame* F = GetAllOrderDataFrame();
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  // A hit also moves the cursor of the shared all-orders data set to that order, so this is more
  // than a test.
  return D && D->Active() && D->Locate(BookField::OrderNumber, OrderNumber, 0);
}

// ---- IvkoOrderBookEditing -----------------------------------------------------------------------------------

void TvkoOrderBookEditorBook::FillFromRequest(const Variant& TourId, const Variant& TourPointId, const Variant& DateFrom,
                                              const Variant& DateTill, const TvkoCustomerInfo& Customer,
                                              TpulCustomDataFrame* PersonFrame, TDataSet* Tourists) {
  TvkoOrderBookEditFrame& E = Editor();
  TpulCustomDataFrame* Frame = E.GetDataFrame();
  // A book that cannot be put into editing stops the fill before anything in it has changed.
  if (!Frame->IsEditing() && !Frame->Edit()) throw Exception("Невозможно изменить заявку");
  // As if typed: the tour's and the period's own reactions run.
  E.eTourid->SetEditValueAsTyped(TourId, true);
  E.eBeginDate->SetEditValueAsTyped(DateFrom, true);
  E.eEndDate->SetEditValueAsTyped(DateTill, true);
  TDataSet* Book = Frame->GetDataSet();
  // The flag records who opened the row. In a browsing data set the first Set calls Edit and
  // raises it, a second Set finds dsEdit and just writes, and one Post follows. If the row was
  // already in editing the flag stays false, and posting is left to whoever opened it.
  bool Started = false;  // the book's row is posted here only when this put it into editing
  auto Set = [Book, &Started](const char* Field, const Variant& Value) {
    if (Book->State() != dsEdit && Book->State() != dsInsert) {
      Book->Edit();
      Started = true;
    }
    Book->FieldByName(Field)->SetValue(Value);
  };
  // An agency takes precedence over a corporate client: if both are given, only the agency's ids
  // are written. A subagency counts only together with an agency. The kind chosen further down
  // follows the same precedence and must stay in step with this.
  if (!VarIsEmptyValue(Customer.TouragencyId)) {
    Set(BookField::TouragencyId, Customer.TouragencyId);
    if (!VarIsEmptyValue(Customer.SubagencyId)) Set(BookField::SubagencyId, Customer.SubagencyId);
  } else if (!VarIsEmptyValue(Customer.CorporativeClientId)) {
    Set(BookField::CorporativeClientId, Customer.CorporativeClientId);
  }
  if (Started) Book->Post();
  // A private customer: the request's person becomes the book's.
  if (VarIsEmptyValue(Customer.TouragencyId) && VarIsEmptyValue(Customer.CorporativeClientId) && PersonFrame &&
      PersonFrame->GetDataSet()->Active())
    FillTouristFromCustomerPerson(PersonFrame, 0, 0);
  // The request's tourists replace the book's.
  TpulCustomDataFrame* TouristFrame = GetTouristDataFrame();
  // The book's rows are removed before the request's are read, so Tourists must not be the book's
  // own tourist set; it would be empty by then.
  TDataSet* T = TouristFrame->GetDataSet();
  while (!T->IsEmpty()) {
    T->First();
    T->Delete();
  }
  bool HasCustomer = false;
  // The position of each name matters: Row[6] below is read as IsCustomer. A name inserted before
  // it would need that index changed.
  static constexpr const char* Copied[] = {BookField::FullName_multilanguage, BookField::BirthDate, BookField::PassportData,
                                           BookField::Phone, BookField::EMail, BookField::ProfileData, BookField::IsCustomer, "IsNew"};
  // The request's tourists are read through a cursor of their own before the book takes them: the
  // source may be one that an open editor shows and keeps (its list lays itself out on every move).
  std::vector<std::vector<Variant>> Rows;
  if (Tourists && Tourists->Active()) {
    TpulClientDataSet Source;
    Source.CloneCursor(Tourists, true);
    for (Source.First(); !Source.Eof(); Source.Next()) {
      std::vector<Variant>& Row = Rows.emplace_back();
      // One value is pushed for each name, so every row has as many values as Copied and the
      // indexes used below stay in range.
      for (const char* Name : Copied) Row.push_back(FieldValueOrNull(Source, Name));
    }
  }
  for (const std::vector<Variant>& Row : Rows) {
    if (!TouristFrame->New()) throw Exception("Не создан турист заявки");
    // A field the book's tourist set does not have is skipped, so the two sets need not have the
    // same structure.
    for (size_t I = 0; I < std::size(Copied); ++I)
      if (TField* To = T->FindField(Copied[I])) To->SetValue(Row[I]);
    // One tourist marked as the customer is enough; the customer box is told so together with the
    // customer kind.
    HasCustomer = HasCustomer || VarToBoolOrFalse(Row[6]);
    if (!TouristFrame->Apply()) throw Exception("Не сохранен турист заявки");
  }
  UpdateTouristCount();
  const uint8_t Kind = !VarIsEmptyValue(Customer.TouragencyId)          ? ckTouragency
                       : !VarIsEmptyValue(Customer.CorporativeClientId) ? ckCorporativeClient
                                                                       : ckPrivatePerson;
  // The kind is set before the box is asked for its environment, so the environment applied to the
  // editor is the one the box gives for the new customer.
  E.vkoOrderBookCustomerBox->SetCustomerKind(Kind, HasCustomer);
  if (std::shared_ptr<IvkoEnvironment> Environment = E.vkoOrderBookCustomerBox->GetEnvironment())
    E.ApplyCustomerEnvironment(*Environment);
  // A book made of a search belongs to the user's organisation, else to that of the customer's
  // contract, as the server places a booked book; the page of the tour point asks for it.
  if (VarIsEmptyValue(Book->FieldByName(BookField::OrgId)->Value())) {
    Variant Org = Variant::Null();
    try {
      if (TvkcEnvironment* Own = VkcEnvironment()) Org = Own->GetOrgId();
    } catch (const std::exception&) {
      // No organisation of the user's own: the contract's below.
    }
    // The contract's organisation is used only when the user's own is empty or could not be
    // obtained. If both are empty, OrgId is left as it is.
    if (VarIsEmptyValue(Org)) Org = Book->FieldByName(BookField::PartnerOrgId)->Value();
    if (!VarIsEmptyValue(Org)) {
      // Reused with the same meaning as before, but for this step alone: the row is posted here
      // only if it was opened here.
      Started = Book->State() != dsEdit && Book->State() != dsInsert;
      if (Started) Book->Edit();
      Book->FieldByName(BookField::OrgId)->SetValue(Org);
      if (Started) Book->Post();
    }
  }
  // Comes last because the tour point's page needs the organisation, which may only just have been
  // set.
  E.SelectTourPoint(TourPointId);
}

namespace {
// The editor's add command; the new order's box when it ran.
TvkoOrderBookServiceLinkBox* AddedBox(TvkoOrderBookEditFrame& E, TvkoOrderBookEditorBook& Book) {
  // Null when the add command is disabled. Otherwise this is whatever box is current after the
  // command, so callers cast it to the interface they need and treat a failed cast as no box.
  return Book.DoActAdd() ? E.GetCurrentOrderBox() : nullptr;
}
}  // namespace

void TvkoOrderBookEditorBook::AddAbodeOrder(const Variant& Parameter, IInterface*& Box) {
  Box = nullptr;
  // The add command adds an order of the kind shown: a hotel order needs the hotel orders shown
  // (those of the first tour point that has them, when another kind or page is shown).
  TvkoOrderBookEditFrame& E = Editor();
  // Tries the tour points in order and stops at the first one with kind 101 that NavigateTo
  // accepts. An action with the right tag whose navigation is refused does not end the search.
  if (E.NavCode() != 101)
    for (TpulAction* A : E.TourPointActions())
      if (A->Tag() == 101 && E.NavigateTo(A)) break;
  if (auto* Hotel = dynamic_cast<IvkoOrderBookAbodeorderBox*>(AddedBox(Editor(), *this))) {
    Hotel->SetHotel(Parameter);
    Box = Hotel;
  }
}

void TvkoOrderBookEditorBook::AddOrderWithParams(const Variant& V1, const Variant& V2, const Variant& V3, const Variant& V4,
                                                 IInterface*& Box) {
  Box = nullptr;
  // Unlike AddAbodeOrder this does not change the page first: the order is of the kind now shown,
  // and Box stays null unless its box accepts a trip route.
  if (auto* Target = dynamic_cast<IvkoTripOrderOfferTarget*>(AddedBox(Editor(), *this))) {
    Target->SetTripRoute(V1, V2, V3, V4);
    Box = Target;
  }
}

bool TvkoOrderBookEditorBook::LoadFromData(const Variant& Packet) { return Editor().LoadFromData(Packet); }

void TvkoOrderBookEditorBook::StorePersonCard() {
  TpulCustomDataFrame* Persons = GetPersonDataFrame();
  TDataSet* P = Persons ? Persons->GetDataSet() : nullptr;
  if (!P || !P->Active() || P->IsEmpty()) return;
  // Remembers the id only of a person marked as new; for other persons the value stored earlier
  // stays.
  if (VarToBoolOrFalse(FieldValueOrNull(*P, "IsNew"))) FCreatedPersonId = FieldValueOrNull(*P, BookField::Id);
  TDataSet* Book = Editor().GetDataFrame()->GetDataSet();
  const bool WasEditing = Book->State() == dsEdit || Book->State() == dsInsert;
  // An edit already in progress is joined and left open, so its owner still decides whether to
  // post or cancel. Only a row opened here is posted here.
  if (!WasEditing) Book->Edit();
  Book->FieldByName(BookField::PersonalCardId)->SetValue(FieldValueOrNull(*P, BookField::PersonalCardId));
  if (!WasEditing) Book->Post();
}

void TvkoOrderBookEditorBook::FillTouristFromCustomerPerson(TpulCustomDataFrame* PersonFrame, int32_t CardDocNumber,
                                                            int32_t CardId) {
  TDataSet* Source = PersonFrame ? PersonFrame->GetDataSet() : nullptr;
  TpulCustomDataFrame* Persons = GetPersonDataFrame();
  if (!Source || !Source->Active() || Source->IsEmpty() || !Persons) return;
  StoreCardPersonInBook(*Source, *Persons, Frame(dfnContact), [&](TDataSet& Person) {
    // Zero means the caller has no card number or id. FillFromRequest passes 0 for both, so this
    // callback then leaves both fields untouched.
    if (TField* F = Person.FindField("PersonalCardDocNumber"); F && CardDocNumber > 0) F->SetValue(Variant(CardDocNumber));
    if (TField* F = Person.FindField(BookField::PersonalCardId); F && CardId > 0) F->SetValue(Variant(CardId));
  });
  TDataSet* Book = Editor().GetDataFrame()->GetDataSet();
  const bool WasEditing = Book->State() == dsEdit || Book->State() == dsInsert;
  if (!WasEditing) Book->Edit();
  // The id is taken from the source row, after the person has been handed to the book's person and
  // contact frames.
  Book->FieldByName(BookField::PersonId)->SetValue(Source->FieldByName(BookField::Id)->Value());
  if (!WasEditing) Book->Post();
}

// Throws when the editor is gone, whereas CloseOrderBook does nothing in that case.
void TvkoOrderBookEditorBook::CloseEditor() { Editor().CloseEditor(); }
