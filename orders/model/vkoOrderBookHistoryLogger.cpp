/*
 * Turns the unsaved changes of an order book into history events just before the book is saved.
 * BeforeApply drops the events of an earlier attempt, then runs the algorithms in the order Setup
 * built; they compare current with old field values, collect numbered parameters and queue events.
 * The queue is written to the history frames once an algorithm's walk is over, with a copy for the
 * history page. An event number is an action (1000 added, 2000 deleted, 3000 changed, 4000
 * annulled) plus a code below 1000. Setup has to come first; AfterApply then settles the page's
 * pending rows.
 */
#include "orders/model/vkoOrderBookHistoryLogger.h"

#include <algorithm>
#include <map>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "engine/DSIntf.h"
#include "engine/oxFieldTypes.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// Invoices can arrive under either of two table names, so tests for an invoice go through here
// instead of comparing with one constant.
bool IsBaseDocumentTable(const std::string& T) { return T == "vkc_BaseDocument" || T == BookField::vko_BaseDocument; }

// The five order tables in the order the code tables list them.
const char* const OrderTables[] = {BookField::vko_AbodeOrder, BookField::vko_TranspOrder, BookField::vko_TransferOrder, BookField::vko_ServiceOrder,
                                   BookField::vko_CustomOrder};

// The index is also the position of the table's code in the ByOrder lists below and the case
// number in GetSentToSupplierCode, so reordering OrderTables would shift those codes.
// vko_TransferOrder gives 2, the third code of a list; a table that is not an order gives -1.
int32_t OrderTableIndex(const std::string& Table) {
  // The bound is written out, so a sixth order table needs a change here as well as in the array.
  for (int32_t I = 0; I < 5; ++I)
    if (Table == OrderTables[I]) return I;
  return -1;
}

// The dataset's name serves as its table name; the code lookups compare it with the table
// constants, and a dataset named otherwise finds no code.
std::string TableOf(TDataSet& DataSet) { return DataSet.Name(); }

// Compares names exactly, case included, and gives null when the dataset has no such field, which
// GetTableHistoryEventCode turns into "no event".
TField* FieldExact(TDataSet& DataSet, const std::string& Name) {
  for (const auto& F : DataSet.Fields())
    if (F->FieldName() == Name) return F.get();
  return nullptr;
}

// Tells a multi-language field by its name, because a money value is a blob too and the data type
// alone would not separate them.
bool IsMLField(const TField* F) { return F->FieldName().find("_multilanguage") != std::string::npos; }

// Compares with the value from before the edit; on an inserted row use IsFieldChangedForHistory,
// which treats new rows differently.
bool ValuesDiffer(TField* F) { return !VarSameValues(F->Value(), F->OldValue()); }

// The clock hook lets the host supply the time; without a hook the current UTC time is used.
Variant NowUtcValue() {
  const auto& Now = OrderModelHooks().Now;
  return Variant(Now ? Now() : NowUTC());
}

// Empty values become an empty string here, so callers can put in a default text by testing for
// emptiness.
std::string TextOf(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : VarToStr(V); }

TpulLanguageId DataLanguage() { return DataLanguageHook() ? DataLanguageHook()() : DefaultLanguageId(); }

// A plain text as a multi-language value in the data language.
Variant MLFromText(const std::string& Text) {
  // An empty text leaves R unassigned, so later VarIsEmptyValue checks still see "no value" rather
  // than a multi-language value with nothing in it.
  Variant R;
  if (!Text.empty()) SetMLText(R, DataLanguage(), Utf8ToWide(Text));
  return R;
}
// The value of a field as a multi-language value: a multi-language field's own, a text field's
// text in the data language.
Variant MLFrom(const TField* F, const Variant& V) {
  // Empty values, blobs and values without a known field pass through untouched; what is left is
  // plain text that needs a language put on it.
  if (VarIsEmptyValue(V) || !F || F->DataType() == ftBlob) return V;
  return MLFromText(VarToStr(V));
}

// Keeps the dataset's current row while a walk moves it; a row still being edited (a master
// that a nested edit put into edit) is posted first, as the save posts it.
struct TKeepPosition {
  TDataSet& DataSet;
  TBookmark Mark;
  explicit TKeepPosition(TDataSet& D, TpulCustomDataFrame* Frame = nullptr) : DataSet(D) {
    // The post has to come before the bookmark is taken, since moving off a row in edit would post
    // it in the middle of the walk.
    if (D.Active() && (D.State() == dsEdit || D.State() == dsInsert)) {
      if (Frame) Frame->InternalChange([&] { D.Post(); });
      else D.Post();
    }
    // An empty dataset leaves Mark empty, and the destructor then does not try to go back.
    if (D.Active() && !D.IsEmpty()) Mark = D.GetBookmark();
  }
  // The row is restored only in browse state and only if its bookmark is still valid. Errors are
  // swallowed because a destructor may run while another exception is unwinding, and a second one
  // would end the program.
  ~TKeepPosition() {
    try {
      if (!Mark.empty() && DataSet.Active() && DataSet.State() == dsBrowse && DataSet.BookmarkValid(Mark))
        DataSet.GotoBookmark(Mark);
    } catch (...) {
    }
  }
};

// The frame's controls are off while an algorithm walks it, on again without a data event.
struct TFrameControlsOff {
  // May be null; both the constructor and the destructor then do nothing.
  TpulCustomDataFrame* Frame;
  explicit TFrameControlsOff(TpulCustomDataFrame* F) : Frame(F) {
    if (Frame) TpulCustomDataFrame::DisableFrameControls(Frame);
  }
  // Runs on every way out of the walk, exceptions included, so the controls do not stay disabled.
  // It must not throw itself.
  ~TFrameControlsOff() {
    try {
      if (Frame) TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame);
    } catch (...) {
    }
  }
};

// The deleted rows the dataset holds below its master's current row, each as its field values.
std::vector<std::map<std::string, Variant>> DeletedRows(TpulCustomClientDataSet& DataSet) {
  std::vector<std::map<std::string, Variant>> Rows;
  // A closed dataset, or one without a data store behind it, counts as having no deleted rows;
  // callers need no check of their own.
  if (!DataSet.Active() || !DataSet.DSBase()) return Rows;
  std::shared_ptr<IDSCursor> Cursor;
  // For a nested dataset the first argument is true, which ties the cursor to the master's current
  // row. The caller must therefore stand on the right master row before asking for deleted
  // details.
  DataSet.CreateCursor(DataSet.DataSetField() != nullptr, Cursor);
  // Deleted rows are not in the dataset's normal order; they are reached through the change index.
  // A non-zero result means the cursor could not switch to it, and the list stays empty.
  if (!Cursor || Cursor->UseIndexOrder(szCHANGEINDEX) != 0) return Rows;
  std::shared_ptr<IDSBase> Base;
  Cursor->GetProp(curpropDSBASE, &Base);
  if (!Base) return Rows;
  std::vector<TField*> Fields;
  // Only stored, non-dataset fields are collected. A calculated field is therefore missing from
  // the row maps, and a reader must be ready not to find it.
  for (const auto& F : DataSet.Fields())
    if (F->FieldKind() == fkData && F->DataType() != ftDataSet) Fields.push_back(F.get());
  // The filter is set on the store and not on the cursor, so it outlives this function unless it
  // is put back; both the normal and the failing path reset it to 0.
  Base->SetProp(dspropCHANGEINDEX_VIEW, dsRecDeleted);
  try {
    int32_t Count = 0;
    Cursor->GetRecordCount(Count);
    // Record numbers of the cursor start at 1.
    for (int32_t No = 1; No <= Count; ++No) {
      // GetRecNoValues takes a list ended by a null pointer. Fields itself stays without it, so
      // its size remains the number of columns.
      std::vector<TField*> List = Fields;
      List.push_back(nullptr);
      const Variant Values = DataSet.GetRecNoValues(Cursor.get(), No, List);
      std::map<std::string, Variant> Row;
      // With several fields the values come back as an array indexed from 0; with a single field
      // the value itself comes back, and indexing it would fail.
      for (size_t I = 0; I < Fields.size(); ++I)
        Row[Fields[I]->FieldName()] = Fields.size() == 1 ? Values : VarArrayGet(Values, {int32_t(I)});
      Rows.push_back(std::move(Row));
    }
  } catch (...) {
    Base->SetProp(dspropCHANGEINDEX_VIEW, 0);
    throw;
  }
  Base->SetProp(dspropCHANGEINDEX_VIEW, 0);
  return Rows;
}

// The event rows of the history page's frame, when it has them.
TpulCustomClientDataSet* HistoryViewRows(TpulCustomDataFrame* View) {
  // Gives null both for no page and for a page whose dataset is of another class, so callers test
  // one pointer.
  return View ? dynamic_cast<TpulCustomClientDataSet*>(View->GetDataSet()) : nullptr;
}

}  // namespace

// ---- codes ------------------------------------------------------------------------------------------------

int32_t GetTableHistoryObjectCode(const std::string& Table) {
  // These codes are added to an action in thousands, so they must stay below 1000: a deleted room
  // is 2000 + 7 = 2007. Codes from 440 up have a second role: AddObjectParams takes such a table
  // for one that names a tourist through TouristId.
  static const std::map<std::string, int32_t> Codes = {
      {"vko_OrderBook", 1},
      {BookField::vko_AbodeOrder, 2},
      {BookField::vko_TransferOrder, 3},
      {BookField::vko_TranspOrder, 4},
      {BookField::vko_ServiceOrder, 5},
      {BookField::vko_CustomOrder, 6},
      {BookField::vko_AbodeOrderRoom, 7},
      {BookField::vko_AbodeOrderPacket, 8},
      {BookField::vko_AbodeOrderPlace, 9},
      {BookField::vko_AbodeOrderTouristService, 10},
      {BookField::vko_AbodeOrderRoomService, 11},
      {BookField::vko_TranspOrderSeat, 13},
      {BookField::vko_TranspOrderService, 14},
      {BookField::vko_TransferOrderTourist, 15},
      {BookField::vko_ServiceOrderService, 16},
      {BookField::vko_ServiceOrderTourist, 17},
      {BookField::vko_ServiceOrderVoidedService, 26},
      {BookField::vko_CustomOrderTourist, 32},
      {BookField::vko_AbodeOrderAttachmentFile, 440},
      {BookField::vko_CustomOrderAttachmentFile, 441},
      {BookField::vko_ServiceOrderAttachmentFile, 442},
      {BookField::vko_TransferOrderAttachmentFile, 443},
      {BookField::vko_TranspOrderAttachmentFile, 444},
  };
  auto It = Codes.find(Table);
  return It == Codes.end() ? -1 : It->second;
}

// An inserted row has no earlier state to compare with, so there a field counts as changed when it
// holds something; otherwise the old and new values decide.
bool IsFieldChangedForHistory(TpulCustomClientDataSet& DataSet, TField* Field) {
  if (!Field) return false;
  if (GetRecordUpdateStatus(DataSet) == usInserted) return !VarIsEmptyValue(Field->Value());
  return ValuesDiffer(Field);
}

// Gives the code of a field's event without the action, or -1 when there is nothing to log: the
// field is missing or unchanged, or the table has no code for it. A changed CostValue in a room
// gives 201, and LogField makes 3201 of it.
int32_t GetTableHistoryEventCode(TpulCustomClientDataSet& DataSet, const std::string& FieldName) {
  const std::string Table = TableOf(DataSet);
  TField* Field = FieldExact(DataSet, FieldName);
  if (!Field) return -1;
  const bool Changed = IsFieldChangedForHistory(DataSet, Field);
  // A calculated IsAvoided is left out here, so on such a table a penalty is reported only if its
  // own value changed.
  auto AnnulmentChanged = [&] {
    TField* A = DataSet.FindField(BookField::IsAvoided);
    return A && A->FieldKind() != fkInternalCalc && IsFieldChangedForHistory(DataSet, A);
  };
  const int32_t Order = OrderTableIndex(Table);
  // Takes one code per order table in OrderTables order, with 0 for "no event". For the list 391,
  // 392, 0, 0, 424 a service order has index 3, finds 0 and so returns -1.
  auto ByOrder = [&](std::initializer_list<int32_t> Codes) {
    if (Order < 0 || Order >= int32_t(Codes.size())) return -1;
    const int32_t Code = Codes.begin()[Order];
    return Code ? Code : -1;
  };
  // For fields whose codes depend on the nested table; the first pair with a matching name wins
  // and a table that is not listed gives -1.
  auto ByTable = [&](std::initializer_list<std::pair<const char*, int32_t>> Codes) {
    for (const auto& [T, C] : Codes)
      if (Table == T) return C;
    return -1;
  };
  // Takes the nine codes of one price field, one per priced object. Rows of
  // vko_ServiceOrderService have two of them: with CostValue a row without NonstandardServiceId
  // gives 207, a row with it 327.
  auto Priced = [&](int32_t Room, int32_t RoomService, int32_t TouristService, int32_t TranspService, int32_t Seat,
                    int32_t Transfer, int32_t Service, int32_t Nonstandard, int32_t Custom) {
    if (Table == BookField::vko_ServiceOrderService)
      return VarIsEmptyValue(FieldValueOrNull(DataSet, "NonstandardServiceId")) ? Service : Nonstandard;
    return ByTable({{BookField::vko_AbodeOrderRoom, Room},
                    {BookField::vko_AbodeOrderRoomService, RoomService},
                    {BookField::vko_AbodeOrderTouristService, TouristService},
                    {BookField::vko_TranspOrderService, TranspService},
                    {BookField::vko_TranspOrderSeat, Seat},
                    {BookField::vko_TransferOrder, Transfer},
                    {BookField::vko_CustomOrder, Custom}});
  };
  const bool Invoice = IsBaseDocumentTable(Table), Supplier = Table == BookField::vko_SupplierInvoice;
  // The offset for invoice codes that come in two forms: 10 when DocumentType is 2, otherwise 0,
  // also for tables without that field.
  const int32_t K = [&] {
    TField* T = DataSet.FindField(BookField::DocumentType);
    return T && VarToIntOrZero(T->Value()) == 2 ? 10 : 0;
  }();
  // The book has codes for its two tariffs only, and returning here keeps it out of the field
  // tests below.
  if (Table == "vko_OrderBook") {
    if (FieldName == BookField::CommissionTariffId) return Changed ? 399 : -1;
    if (FieldName == BookField::DiscountTariffId) return Changed ? 400 : -1;
    return -1;
  }
  const std::string& F = FieldName;
  // Penalties are handled before the general "unchanged" exit, because annulling a row reports its
  // penalty even if the amount stayed the same.
  if (F == "SupplierPenaltyValue" || F == "CustomerPenaltyValue") {
    if (!Changed && !AnnulmentChanged()) return -1;
    if (F == "SupplierPenaltyValue")
      return ByTable({{BookField::vko_AbodeOrderRoom, 222}, {BookField::vko_AbodeOrderRoomService, 224},
                      {BookField::vko_AbodeOrderTouristService, 225}, {BookField::vko_AbodeOrderPacket, 223},
                      {BookField::vko_TranspOrderSeat, 404}, {BookField::vko_TranspOrderService, 405},
                      {BookField::vko_TransferOrderTourist, 406}, {BookField::vko_ServiceOrderVoidedService, 407},
                      {BookField::vko_CustomOrder, 412}});
    return ByTable({{BookField::vko_AbodeOrderRoom, 226}, {BookField::vko_AbodeOrderRoomService, 228},
                    {BookField::vko_AbodeOrderTouristService, 229}, {BookField::vko_AbodeOrderPacket, 227},
                    {BookField::vko_TranspOrderService, 230}, {BookField::vko_TranspOrderSeat, 231}, {BookField::vko_TransferOrderTourist, 232},
                    {BookField::vko_ServiceOrderVoidedService, 233}, {BookField::vko_CustomOrder, 413}});
  }
  // From here on an unchanged field has no event, so the tests below need not check again.
  if (!Changed) return -1;
  if (F == "InitialCostValue") return Priced(334, 335, 336, 337, 338, 339, 340, 341, 408);
  if (F == "NominalCostValue") return Priced(208, 209, 210, 211, 212, 213, 214, 328, 409);
  if (F == "CostValue") return Priced(201, 202, 203, 204, 205, 206, 207, 327, 410);
  if (F == "CommissionValue") return Priced(215, 216, 217, 218, 219, 220, 221, 329, 411);
  if (F == BookField::SentToSupplier) return ByOrder({234, 235, 236, 237, 414});
  // Both an order and its nested rows can be confirmed; order tables use the list by index, the
  // nested ones their own codes.
  if (F == BookField::IsConfirmed) {
    if (Order >= 0) return ByOrder({323, 324, 325, 326, 415});
    return ByTable({{BookField::vko_AbodeOrderRoom, 310}, {BookField::vko_AbodeOrderRoomService, 313},
                    {BookField::vko_AbodeOrderTouristService, 314}, {BookField::vko_AbodeOrderPacket, 312},
                    {BookField::vko_TranspOrderService, 316}, {BookField::vko_TranspOrderSeat, 315}, {BookField::vko_TransferOrderTourist, 317},
                    {BookField::vko_ServiceOrderTourist, 318}});
  }
  if (F == BookField::VerifiedWithSupplier) return ByOrder({342, 343, 344, 345, 417});
  if (F == BookField::SupplierOrderNumber) return ByOrder({361, 362, 363, 364, 418});
  if (F == BookField::SupplierInvoiceNumber) return ByOrder({365, 366, 367, 368, 419});
  if (F == "SpecConditions_multilanguage") return ByOrder({391, 392, 0, 0, 424});
  if (F == BookField::OrderWishes_multilanguage) return ByOrder({383, 384, 385, 386, 423});
  if (F == BookField::TouristId)
    return ByTable({{BookField::vko_AbodeOrderPlace, 387}, {BookField::vko_TranspOrderSeat, 388}, {BookField::vko_TransferOrderTourist, 389},
                    {BookField::vko_ServiceOrderTourist, 390}});
  if (F == BookField::RoomPlacingId || F == BookField::RoomPlacingName_multilanguage) {
    if (Table != BookField::vko_AbodeOrderRoom) return -1;
    // Separates setting or clearing a placing from replacing it. For RoomPlacingId, empty to 5
    // gives 319 and 5 to 7 gives 320; AddFieldChangeParams supplies one parameter for the first
    // case and two for the second.
    const bool AnyEmpty = VarIsEmptyValue(Field->Value()) || VarIsEmptyValue(Field->OldValue());
    return F == BookField::RoomPlacingId ? (AnyEmpty ? 319 : 320) : (AnyEmpty ? 321 : 322);
  }
  if (F == "Locked") return Table == BookField::vkc_Payment ? 350 : -1;
  if (F == BookField::PrepayValue) return Invoice ? 238 : -1;
  if (F == BookField::PayAmount) return Supplier ? 286 : -1;
  // One field name can mean different events in an invoice and in a supplier invoice, so a row
  // holds a code for each, with 0 where the field has no event.
  struct TInvoiceField {
    const char* Name;
    int32_t Invoice;  // 0: none; the k form adds 10 for a subagency invoice
    bool WithK;
    int32_t Supplier;
  };
  static const TInvoiceField InvoiceFields[] = {
      {BookField::PayDate, 239, true, 287},           {BookField::PayDocument, 240, false, 288},
      {BookField::OrgId, 242, true, 282},             {BookField::JuridicalPersonId, 243, true, 0},
      {"BankAccountId", 244, true, 0},       {"PartnerJuridicalPersonId", 245, true, 0},
      {"PartnerBankAccountId", 246, true, 0}, {"TransactionScheme", 247, true, 284},
      {"Comment_multilanguage", 241, true, 0}, {"OrgJuridicalPersonId", 0, false, 283},
      {BookField::SupplierJuridicalPersonId, 0, false, 280}, {BookField::SupplierBankAccountId, 0, false, 281},
      {BookField::SupplierPaymentScheme, 0, false, 289},
  };
  for (const TInvoiceField& I : InvoiceFields)
    if (F == I.Name) {
      // For an invoice of DocumentType 2, PayDate gives 239 + 10 = 249, while PayDocument stays
      // 240 because its WithK is false. A supplier invoice gives 287 and 288 for the same fields.
      if (Invoice && I.Invoice) return I.Invoice + (I.WithK ? K : 0);
      if (Supplier && I.Supplier) return I.Supplier;
      return -1;
    }
  // A changed field of a tourist that is not in this map gets -1 at once and does not reach the
  // tests below.
  if (Table == BookField::vko_Tourist) {
    static const std::map<std::string, int32_t> Tourist = {{BookField::FullName_multilanguage, 330}, {BookField::PassportData, 331},
                                                           {BookField::BirthDate, 332},              {BookField::Phone, 426},
                                                           {BookField::EMail, 427},                  {BookField::ProfileData, 403}};
    auto It = Tourist.find(F);
    return It == Tourist.end() ? -1 : It->second;
  }
  if (F == "PromoActionId") return ByOrder({369, 370, 371, 372, 420});
  if (F == BookField::SpecCommissionTariffId) return ByOrder({373, 374, 375, 376, 421});
  if (F == BookField::SpecDiscountTariffId) return ByOrder({377, 378, 379, 380, 422});
  if (F == BookField::Timelimit) return ByTable({{BookField::vko_TranspOrder, 398}, {BookField::vko_CustomOrder, 425}});
  if (F == BookField::ReservationNumber) return ByTable({{BookField::vko_TranspOrderSeat, 397}});
  if (F == BookField::TicketNumber) return ByTable({{BookField::vko_TranspOrderSeat, 395}});
  if (F == BookField::TicketData) return ByTable({{BookField::vko_TranspOrderSeat, 396}});
  return -1;
}

// Takes the action off a stored event number: 3201 gives 201. Numbers below 1000 carry no action
// and give 0.
int32_t GetHistoryRowCode(TDataSet& DataSet) {
  const int32_t Event = VarToIntOrZero(DataSet.FieldByName(BookField::Event)->Value());
  return Event < 1000 ? 0 : Event % 1000;
}

// ---- the algorithms ---------------------------------------------------------------------------------------

class TvkoOrderBookCustomLogAlgorithm {
public:
  virtual ~TvkoOrderBookCustomLogAlgorithm() = default;
  // Keeps pointers and copies nothing, so what they point to must outlive the algorithm. View is a
  // pointer to the logger's own pointer, which lets a page set later be seen without another Init.
  // It must run before Execute, since FBook is used without a check.
  void Init(std::function<TvkoHistoryAuthor()>* Author, TvkoOrderBookFrameTree* Book, IvkoCDSLookup* Lookups,
            TpulCustomDataFrame** View) {
    FAuthor = Author;
    FBook = Book;
    FLookups = Lookups;
    FView = View;
  }
  // True lets the logger go on with the next algorithm, false ends the run after this one's queued
  // events are written.
  virtual bool Execute() {
    ClearParams();
    return false;
  }

protected:
  std::function<TvkoHistoryAuthor()>* FAuthor = nullptr;
  TvkoOrderBookFrameTree* FBook = nullptr;
  IvkoCDSLookup* FLookups = nullptr;
  TpulCustomDataFrame** FView = nullptr;
  // The parameters of the event being built. WriteEvent copies them, so they must be cleared
  // before the next event or they would carry over into it.
  TvkoHistoryParams FParams;
  // The order the current parameters' path reached (the event row's OrderNumber).
  Variant FOrderNumber;

  // The order number belongs to the parameters; left behind, it would tie the next event to the
  // wrong order.
  void ClearParams() {
    FParams.clear();
    FOrderNumber = Variant::Null();
  }
  // Numbers run from 1 in the order of the calls. An empty value still takes its number, so later
  // parameters keep their places. AsValue stores the value as multi-language, otherwise its plain
  // text is stored.
  void AddParam(const Variant& Value, bool AsValue) {
    TvkoHistoryParam P;
    P.ParamNo = int32_t(FParams.size()) + 1;
    if (AsValue) P.MLParamValue = Value;
    else P.ParamValue = TextOf(Value);
    FParams.push_back(std::move(P));
  }
  void AddText(const std::string& Text) { AddParam(Variant(Text), false); }

  // The cast is unchecked: the frame must exist and hold a client dataset. Callers test the frame,
  // and where needed Active, themselves.
  TpulCustomClientDataSet& DataSetOf(TpulCustomDataFrame* Frame) {
    return *static_cast<TpulCustomClientDataSet*>(Frame->GetDataSet());
  }
  TpulCustomClientDataSet& Root() { return DataSetOf(FBook->GetOrderBookDataFrame()); }
  // Takes the getter as a member pointer so that the check for absent lookups sits in one place;
  // callers must be ready for null.
  TpulCustomClientDataSet* Lookup(TpulCustomClientDataSet* (IvkoCDSLookup::*Get)()) {
    return FLookups ? (FLookups->*Get)() : nullptr;
  }

  // Marks where the climb in AddObjectParams ends, as an order's full number already includes the
  // book's.
  bool IsOrderFrame(TpulCustomDataFrame* Frame) {
    return Frame == FBook->GetAbodeOrderDataFrame() || Frame == FBook->GetTranspOrderDataFrame() ||
           Frame == FBook->GetTransferOrderDataFrame() || Frame == FBook->GetServiceOrderDataFrame() ||
           Frame == FBook->GetCustomOrderDataFrame();
  }

  // Joins the book's document number with the order's own; the number is read from the book each
  // time.
  std::string OrderNumberOf(const Variant& OrderNumber) {
    return FormatOrderNumber(Root().FieldByName(BookField::DocNumber)->Value(), OrderNumber, Variant::Null());
  }

  // The display text of a reference record (its key when the lookup is not at hand).
  // Lookups differ in their columns: the short name and the external mark are used where the
  // lookup has them, the name alone otherwise, the key when the lookup cannot tell.
  std::string DisplayText(TpulCustomClientDataSet* Lookup, const Variant& Key, const char* NameField) {
    if (VarIsEmptyValue(Key)) return {};
    // Without a usable lookup the key itself goes into the history, so the event still says which
    // record was meant.
    if (!Lookup || !Lookup->Active()) return TextOf(Key);
    try {
      TField* Name = Lookup->FindField(NameField);
      // GetReferenceDisplayText needs both columns; a lookup lacking either falls to the plain
      // name below.
      if (Name && Lookup->FindField("shortname") && Lookup->FindField("externalowned")) {
        std::u16string Text;
        GetReferenceDisplayText(Lookup, Key, true, "shortname", "externalowned", NameField, Text);
        return WideToUtf8(Text);
      }
      if (Name) {
        const Variant V = LookupValue(Lookup, Key, NameField);
        // A blob name holds several languages, of which the data language is taken; a text column
        // is used as it is.
        return Name->DataType() == ftBlob ? MLShown(V) : TextOf(V);
      }
    } catch (const std::exception&) {
    }
    // Reached when the lookup has no name column or threw an exception: a failed lookup costs the
    // readable name, not the event.
    return TextOf(Key);
  }
  // Gives Null for an empty key, an absent or closed lookup, a missing column and a failed search,
  // so callers can add the result without checks.
  Variant LookupValue(TpulCustomClientDataSet* Lookup, const Variant& Key, const char* Field) {
    if (VarIsEmptyValue(Key) || !Lookup || !Lookup->Active() || !Lookup->FindField(Field)) return Variant::Null();
    Variant Values;
    try {
      LookupReferenceValues(Lookup, Key, Field, Values);
    } catch (const std::exception&) {
      return Variant::Null();
    }
    return Values;
  }
  // Works on the text, so a value that turns into an empty string is shown as "(Нет)" just like a
  // missing one.
  static std::string ValueTextOrNone(const Variant& V) {
    const std::string T = TextOf(V);
    return T.empty() ? "(Нет)" : T;
  }
  // The text of a multi-language value in the data language.
  static std::string MLShown(const Variant& V) {
    if (VarIsEmptyValue(V)) return {};
    return WideToUtf8(GetMLText(V, DataLanguage()));
  }
  // Without an open currency lookup the bare amount is written, with no currency beside it.
  std::string Money(const Variant& Amount, const Variant& CurrencyId) {
    TpulCustomClientDataSet* Currencies = Lookup(&IvkoCDSLookup::GetCurrencyLookup);
    if (!Currencies || !Currencies->Active()) return TextOf(Amount);
    return FormatCurrencyValue(*Currencies, Amount, CurrencyId, true, false);
  }

  // The tourist's name, also of a tourist deleted in the same edit.
  Variant GetTouristFullName(const Variant& Key) {
    if (VarIsEmptyValue(Key)) return Variant::Null();
    auto& Tourists = DataSetOf(FBook->GetTouristDataFrame());
    if (!Tourists.Active()) return Variant::Null();
    {
      // Locate is called on a TvkoClone and not on the tourists' dataset, whose current row a walk
      // may depend on.
      TvkoClone C(Tourists);
      if (C->Locate(BookField::Id, Key, 0)) {
        TField* F = C->FieldByName(BookField::FullName_multilanguage);
        return MLFrom(F, F->Value());
      }
    }
    // Comes second, because a row that still exists is found faster by Locate and holds the
    // current name. Row.at throws when a column is missing, so Id and the full name must be stored
    // fields, the kind DeletedRows collects.
    for (const auto& Row : DeletedRowsOfWholeStore(Tourists))
      if (VarSameValues(Row.at("Id"), Key))
        return MLFrom(Tourists.FieldByName(BookField::FullName_multilanguage), Row.at("FullName_multilanguage"));
    return Variant::Null();
  }
  static std::vector<std::map<std::string, Variant>> DeletedRowsOfWholeStore(TpulCustomClientDataSet& D) {
    return DeletedRows(D);
  }

  // The path of the frame's current row up to its order: the service, its tourist, the room, the
  // order's full number. Own: the values of a row that is not the current one (a deleted row).
  void AddObjectParams(TpulCustomDataFrame* Frame, bool Continuation, const std::map<std::string, Variant>* Own = nullptr) {
    // Continuation appends the path to parameters already there. AddFieldChangeParams and the
    // climb to the master rely on it; without it they would lose what they had collected.
    if (!Continuation) ClearParams();
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    const std::string Table = TableOf(D);
    // For a deleted row the values come from its map, because the dataset's current row is a
    // different one. A name missing from the map reads as Null.
    auto Value = [&](const char* Name) -> Variant {
      if (Own) {
        auto It = Own->find(Name);
        return It == Own->end() ? Variant::Null() : It->second;
      }
      return FieldValueOrNull(D, Name);
    };
    // Set by tables that stand on their own, such as invoices and tourists, and stops the climb to
    // the master frames.
    bool Ended = false;
    if (Table == "vko_OrderBook") {
      AddParam(Value(BookField::DocNumber), false);
    } else if (OrderTableIndex(Table) >= 0) {
      // Kept raw besides the formatted text, since the event row stores it in its own OrderNumber
      // field.
      FOrderNumber = Value(BookField::OrderNumber);
      AddText(OrderNumberOf(FOrderNumber));
    } else if (Table == BookField::vko_AbodeOrderTouristService || Table == BookField::vko_AbodeOrderRoomService ||
               Table == BookField::vko_ServiceOrderService || Table == BookField::vko_ServiceOrderVoidedService) {
      const Variant Nonstandard = Value("NonstandardServiceId");
      if (VarIsEmptyValue(Nonstandard)) {
        AddText(DisplayText(Lookup(&IvkoCDSLookup::GetServiceLookup), Value(BookField::ServiceId), "name_multilanguage"));
      } else {
        // A non-standard service is defined in the book itself, so its name comes from the book's
        // frame and not from the shared service lookup.
        auto& Services = DataSetOf(FBook->GetNonstandardServiceDataFrame());
        Variant Name = Variant::Null();
        if (Services.Active()) {
          TvkoClone C(Services);
          if (C->Locate(BookField::Id, Nonstandard, 0)) {
            TField* F = C->FieldByName(BookField::Name_multilanguage);
            Name = MLFrom(F, F->Value());
          }
        }
        // Added even when no name was found, so the order's number after it keeps its place among
        // the parameters.
        AddParam(Name, true);
      }
    } else if (Table == BookField::vko_AbodeOrderPlace || Table == BookField::vko_TransferOrderTourist || Table == BookField::vko_TranspOrderSeat ||
               Table == BookField::vko_ServiceOrderTourist || GetTableHistoryObjectCode(Table) >= 440) {
      // Attachment tables come here through their codes of 440 and up. The name is looked up even
      // if the tourist was deleted in the same edit.
      AddParam(GetTouristFullName(Value(BookField::TouristId)), true);
    } else if (Table == BookField::vko_AbodeOrderRoom) {
      const Variant Desired = Value(BookField::DesiredRoomNumber);
      // A room without a desired number is named by its position, for example "#2" for the second
      // row.
      AddText(VarIsEmptyValue(Desired) ? "#" + std::to_string(D.RecNo()) : TextOf(Desired));
    } else if (Table == BookField::vko_AbodeOrderPacket) {
      AddText(DisplayText(Lookup(&IvkoCDSLookup::GetAbodePacketLookup), Value(BookField::AbodePacketId), "Name"));
    } else if (Table == BookField::vko_TranspOrderService) {
      AddText(DisplayText(Lookup(&IvkoCDSLookup::GetServiceLookup), Value(BookField::ServiceId), "name_multilanguage"));
    } else if (Table == BookField::vko_SupplierInvoice || IsBaseDocumentTable(Table)) {
      AddParam(Value(BookField::DocNumber), false);
      Ended = true;
    } else if (Table == BookField::vko_Tourist) {
      // Adds nothing for a tourist; events that need the name add it before the path is built.
      Ended = true;
    }
    if (Ended || IsOrderFrame(Frame)) return;
    // Climbs one level at a time and stops below the book. A room "12" directly under its order
    // gives parameter 1 "12" and parameter 2 the order's number. Own is not passed on: the masters
    // are read at their current rows, so those must be the parents of the row being logged.
    if (TpulCustomDataFrame* Master = Frame->GetMasterFrame(); Master && Master != FBook->GetOrderBookDataFrame())
      AddObjectParams(Master, true);
  }

  std::string OldNew(TpulCustomClientDataSet* Lookup, const Variant& Key, const char* NameField) {
    return DisplayText(Lookup, Key, NameField);
  }

  // The parameters of the change come first and the path of the row after them, so old and new
  // values keep low numbers whatever the depth of the row. The branches go by field name first;
  // the ones at the end go by emptiness and data type.
  void AddFieldChangeParams(TpulCustomDataFrame* Frame, const std::string& Name, const std::string& Default) {
    ClearParams();
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    TField* F = D.FieldByName(Name);
    const Variant Old = F->OldValue(), New = F->Value();
    // Old before new, each as its own parameter, so an empty side still leaves two of them.
    auto Pair = [&](TpulCustomClientDataSet* L, const char* NameField) {
      AddText(DisplayText(L, Old, NameField));
      AddText(DisplayText(L, New, NameField));
    };
    auto FullName = [&] { AddParam(MLFrom(D.FindField(BookField::FullName_multilanguage), FieldValueOrNull(D, BookField::FullName_multilanguage)), true); };
    if (Name == BookField::RoomPlacingId) {
      // Here an empty side is left out: a placing that was set or cleared has one name and a
      // replaced one two, matching the choice of codes in GetTableHistoryEventCode.
      if (!VarIsEmptyValue(Old)) AddText(DisplayText(Lookup(&IvkoCDSLookup::GetRoomPlacingLookup), Old, "name_multilanguage"));
      if (!VarIsEmptyValue(New)) AddText(DisplayText(Lookup(&IvkoCDSLookup::GetRoomPlacingLookup), New, "name_multilanguage"));
    } else if (Name == BookField::RoomPlacingName_multilanguage) {
      if (!VarIsEmptyValue(Old)) AddParam(MLFrom(F, Old), true);
      if (!VarIsEmptyValue(New)) AddParam(MLFrom(F, New), true);
    } else if (Name == BookField::OrgId) {
      Pair(Lookup(&IvkoCDSLookup::GetOrgLookup), "name_multilanguage");
    } else if (Name == BookField::JuridicalPersonId || Name == "PartnerJuridicalPersonId" || Name == BookField::SupplierJuridicalPersonId ||
               Name == BookField::OrgJuridicalPersonId) {
      Pair(Lookup(&IvkoCDSLookup::GetJuridicalPersonLookup), "name");
    } else if (Name == "BankAccountId" || Name == "PartnerBankAccountId" || Name == BookField::SupplierBankAccountId) {
      TpulCustomClientDataSet* Accounts = Lookup(&IvkoCDSLookup::GetBankAccountLookup);
      // The history shows the account's number and not its key; an account that is not found
      // leaves an empty parameter in its place.
      AddParam(LookupValue(Accounts, Old, "Account"), false);
      AddParam(LookupValue(Accounts, New, "Account"), false);
    } else if (Name == BookField::TransactionScheme || Name == BookField::SupplierPaymentScheme) {
      // Stored as the raw codes, old and new.
      AddParam(Old, false);
      AddParam(New, false);
    } else if (Name == BookField::PassportData || Name == BookField::BirthDate || Name == BookField::Phone || Name == BookField::EMail) {
      AddParam(Old, false);
      AddParam(New, false);
      // The name has to be added here, since the path of a tourist row adds no parameter.
      FullName();
    } else if (Name == BookField::ProfileData) {
      // The event only says whose profile changed; neither the old nor the new content goes into
      // the history.
      FullName();
    } else if (Name == "Comment_multilanguage" || Name == BookField::FullName_multilanguage ||
               Name == "SpecConditions_multilanguage" || Name == BookField::OrderWishes_multilanguage) {
      AddParam(MLFrom(F, Old), true);
      AddParam(MLFrom(F, New), true);
    } else if (Name == "PartnerId") {
      Pair(Lookup(&IvkoCDSLookup::GetPartnerLookup), "name");
    } else if (Name == BookField::SupplierOrderNumber || Name == BookField::SupplierInvoiceNumber) {
      // The default stands in for each empty side separately, so a number entered for the first
      // time reads as "(Нет)" and then the number when called from LogModified.
      AddText(VarIsEmptyValue(Old) ? Default : TextOf(Old));
      AddText(VarIsEmptyValue(New) ? Default : TextOf(New));
    } else if (Name == BookField::SpecCommissionTariffId || Name == BookField::SpecDiscountTariffId) {
      // "(Нет)" comes from ValueTextOrNone and not from Default, which the callers pass as an
      // empty string for these names.
      AddText(ValueTextOrNone(Variant(DisplayText(Lookup(&IvkoCDSLookup::GetTariffLookup), Old, "name_multilanguage"))));
      AddText(ValueTextOrNone(Variant(DisplayText(Lookup(&IvkoCDSLookup::GetTariffLookup), New, "name_multilanguage"))));
    } else if (Name == "PromoActionId") {
      AddText(ValueTextOrNone(Variant(DisplayText(Lookup(&IvkoCDSLookup::GetPromoActionLookup), Old, "name_multilanguage"))));
      AddText(ValueTextOrNone(Variant(DisplayText(Lookup(&IvkoCDSLookup::GetPromoActionLookup), New, "name_multilanguage"))));
    } else if (Name == BookField::TouristId) {
      // Only the former tourist is added; the new one follows through AddObjectParams, which names
      // the row's current tourist.
      AddParam(MLFromText(ValueTextOrNone(Variant(MLShown(GetTouristFullName(Old))))), true);
    } else if (Name == BookField::Timelimit || Name == BookField::TicketNumber || Name == BookField::ReservationNumber) {
      AddText(ValueTextOrNone(Old));
      AddText(ValueTextOrNone(New));
    } else if (Name == BookField::PayDocument) {
      // Only the new value is kept, unlike most of the branches above.
      AddParam(New, false);
    } else if (Name == BookField::TicketData) {
      // The ticket is named by its number; the changed data itself is not written.
      AddParam(FieldValueOrNull(D, BookField::TicketNumber), false);
    } else if (VarIsEmptyValue(New)) {
      // This test has to stand before those on type, which read a value. A price that was cleared
      // is written as the caller's default, for example "(По тарифу)".
      AddText(Default);
    } else if (F->DataType() == ftBlob && Name == "CommissionValue") {
      // A commission can hold more than one amount and has its own formatter, so it must be caught
      // before the general money branch.
      TpulCustomClientDataSet* Currencies = Lookup(&IvkoCDSLookup::GetCurrencyLookup);
      AddText(Currencies && Currencies->Active() ? FormatMoneyValuePacketText(*Currencies, New, false, false, Default)
                                                 : TextOf(New));
    } else if (F->DataType() == ftBlob && IsMLField(F)) {
      // Must come before the next branch, which takes a blob for a money value.
      AddParam(MLFrom(F, New), true);
    } else if (F->DataType() == ftBlob) {
      // One amount with its currency; Add and Percent are filled by the call but do not go into
      // the text.
      Variant Amount, Add, Currency, Percent;
      ReadMoneyValueBlob(F, Amount, Add, Currency, Percent);
      AddText(Money(Amount, Currency));
    } else if (F->DataType() == ftBoolean) {
      // Booleans are stored as "-1" and "0", the same form the payment lock event uses.
      AddText(VarToBoolOrFalse(New) ? "-1" : "0");
    } else {
      AddParam(New, false);
    }
    AddObjectParams(Frame, true);
  }

public:
  // Writes one event with the current parameters. The rows are written when the algorithm's walk
  // is over (FlushEvents): a history row written in the middle of a walk would move the walked
  // nested datasets. The result stands for the event (not Null).
  Variant WriteEvent(int32_t Action, int32_t Code) {
    // Copies the parameters and the order number, so the caller may clear them at once. The result
    // is the queue's length, 1 for the first event, so a refusal by the history shows up in
    // FlushEvents and not here.
    FPending.push_back({Action, Code, FParams, FOrderNumber});
    return Variant(int32_t(FPending.size()));
  }
  // Writes the events of the walk; false when the history took no new row (the rest is dropped).
  bool FlushEvents() {
    std::vector<TPendingEvent> Pending;
    // The queue is emptied before writing, so events dropped after a refusal do not turn up in a
    // later run.
    Pending.swap(FPending);
    for (TPendingEvent& E : Pending) {
      // WriteEventRow reads the members and not the queued entry, so they are put back first.
      FParams = std::move(E.Params);
      FOrderNumber = E.OrderNumber;
      if (WriteEventRow(E.Action, E.Code).IsNull()) return false;
    }
    return true;
  }

private:
  // An event frozen at the moment of logging: the rows it came from may no longer be current when
  // it is written.
  struct TPendingEvent {
    int32_t Action, Code;
    TvkoHistoryParams Params;
    Variant OrderNumber;
  };
  std::vector<TPendingEvent> FPending;

  // One history row with the current parameters; Null when the history takes no new row.
  Variant WriteEventRow(int32_t Action, int32_t Code) {
    TpulCustomDataFrame* History = FBook->GetOrderBookHistoryDataFrame();
    TpulCustomDataFrame* Params = FBook->GetOrderBookHistoryParamDataFrame();
    // New is called only on an active history; a false result means no row was added, and Null
    // tells FlushEvents to stop.
    if (!History || !History->GetActive() || !History->New()) return Variant::Null();
    TDataSet* H = History->GetDataSet();
    // Taken once, so the stored event and its copy on the page carry the same time.
    const Variant Moment = NowUtcValue();
    // Without an author callback the author's fields are empty, and Set then leaves them alone.
    const TvkoHistoryAuthor Author = FAuthor && *FAuthor ? (*FAuthor)() : TvkoHistoryAuthor{};
    auto Fill = [&](TDataSet& D) {
      // Skips fields the dataset lacks and empty values, so one Fill serves both the history row
      // and the page's row, whose columns may differ.
      auto Set = [&](const char* Name, const Variant& V) {
        if (TField* F = D.FindField(Name); F && !VarIsEmptyValue(V)) F->SetValue(V);
      };
      Set(BookField::OrderBookId, Root().FieldByName(BookField::Id)->Value());
      // For example 3000 + 201 = 3201; GetHistoryRowCode takes the 201 out again.
      Set(BookField::Event, Variant(Action + Code));
      Set(BookField::EventDateTime, Moment);
      Set(BookField::CreatorGuid, Author.CreatorGuid);
      Set(BookField::cpcPositionId, Author.PositionId);
      Set(BookField::cpcName_multilanguage, Author.ContactName);
      Set(BookField::CreatorPartnerContactId, Author.PartnerContactId);
      Set(BookField::CreatorEmployeeId, Author.EmployeeId);
      Set(BookField::cgDescription_multilanguage, Author.Description);
      Set(BookField::cgName_multilanguage, Author.Name);
      if (TField* F = D.FindField(BookField::IsRead)) F->SetValue(Variant(true));
      Set(BookField::OrderNumber, FOrderNumber);
    };
    Fill(*H);
    // Read while the new row is current and given to the page's copy, so both rows have the same
    // id.
    const Variant Id = H->FieldByName(BookField::Id)->Value();
    // The event is applied before its parameters are added, because they are details and need a
    // finished master row.
    if (History->State() != TpulDataFrameState::dsBrowse) History->Apply();
    // Shared by the stored parameters and those of the page. A parameter holds either text or a
    // multi-language value; an empty one has just its number.
    auto SetParam = [](TDataSet& D, const TvkoHistoryParam& P) {
      D.FieldByName(BookField::ParamNo)->SetValue(Variant(P.ParamNo));
      if (!P.ParamValue.empty()) D.FieldByName(BookField::ParamValue)->SetValue(Variant(P.ParamValue));
      if (!VarIsEmptyValue(P.MLParamValue))
        if (TField* F = D.FindField(BookField::MLParamValue_multilanguage)) F->SetValue(P.MLParamValue);
      // The history page tells a multi-language parameter by its id.
      if (!VarIsEmptyValue(P.MLParamValue))
        if (TField* F = D.FindField(BookField::MLParamValueId)) F->SetValue(Variant(P.ParamNo));
    };
    for (const TvkoHistoryParam& P : FParams) {
      // A parameter that is refused, or a missing parameter frame, is passed over; the event
      // itself remains.
      if (!Params || !Params->New()) continue;
      SetParam(*Params->GetDataSet(), P);
      if (Params->State() != TpulDataFrameState::dsBrowse) Params->Apply();
    }
    // The nested parameters put the event row into edit: it is complete now.
    if (H->State() == dsEdit || H->State() == dsInsert) History->InternalChange([&] { H->Post(); });
    // The history page's copy: a pending row (IsNew 1) with the same parameters.
    TpulCustomDataFrame* ViewFrame = FView ? *FView : nullptr;
    TpulCustomClientDataSet* View = HistoryViewRows(ViewFrame);
    // The copy is made only for an open page; the whole block may fail without touching the event
    // already stored.
    if (View && View->Active()) try {
      ViewFrame->InternalChange([&] {
        View->Append();
        Fill(*View);
        if (TField* F = View->FindField(BookField::Id)) F->SetValue(Id);
        if (TField* F = View->FindField("IsNew")) F->SetValue(Variant(1));
        View->Post();
        for (TDataSet* N : View->NestedDataSets()) {
          // The page's dataset can have several nested datasets; only the open one for the
          // parameters is filled.
          if (!AnsiSameText(N->Name(), "vko_OrderBookHistoryParam") || !N->Active()) continue;
          int32_t No = 0;
          for (const TvkoHistoryParam& P : FParams) {
            N->Append();
            // Gives the copies made-up negative ids: for event 7 the first parameter gets -(7 *
            // 100) - 1 = -701, the next -702. Event 8 starts at -801, so up to 100 parameters fit
            // without a clash.
            if (TField* F = N->FindField(BookField::Id)) F->SetValue(Variant(int32_t(-(VarToIntOrZero(Id) * 100) - ++No)));
            SetParam(*N, P);
            N->Post();
          }
        }
      });
    } catch (const std::exception&) {
      // The page's copy is for the eyes only: a page that refuses it must not stop the save.
      if (View->State() != dsBrowse) ViewFrame->InternalChange([&] { View->Cancel(); });
    }
    // Returned even when the page refused its copy, so that FlushEvents goes on.
    return Id;
  }

public:
  // Logs the row as a whole: its path as parameters and its table's code added to the action. Own
  // has to be given for a deleted row, whose values are no longer in the dataset.
  virtual void LogRow(int32_t Action, TpulCustomDataFrame* Frame, Variant& EventId,
                      const std::map<std::string, Variant>* Own = nullptr) {
    // Action 0 is how LogInserted and DeletedAction say that a row must leave no event.
    if (Action == 0) {
      EventId = Variant::Null();
      return;
    }
    ClearParams();
    AddObjectParams(Frame, false, Own);
    EventId = WriteEvent(Action, ObjectCodeOf(Frame, Own));
  }
  // Virtual because one table can hold two kinds of object; the service order algorithm overrides
  // it.
  virtual int32_t ObjectCodeOf(TpulCustomDataFrame* Frame, const std::map<std::string, Variant>*) {
    return GetTableHistoryObjectCode(TableOf(DataSetOf(Frame)));
  }

  // EventId is Null afterwards when nothing was logged. Missing fields, unchanged values and
  // tables without a code end quietly, which lets callers pass one list of names for all kinds of
  // tables.
  virtual void LogField(const std::string& Name, const std::string& Default, Variant& EventId,
                        TpulCustomDataFrame* Frame, int32_t Action) {
    EventId = Variant::Null();
    if (Action == 0) return;
    const int32_t Code = GetTableHistoryEventCode(DataSetOf(Frame), Name);
    if (Code == -1) return;
    AddFieldChangeParams(Frame, Name, Default);
    EventId = WriteEvent(Action, Code);
  }

  // Logs the fields in the order of the list, which is also the order of their events. EventId
  // changes only when a field was logged, so it keeps the id of an earlier call if this one logs
  // nothing.
  void LogFields(const std::string& Names, const std::vector<std::string>& Defaults, TpulCustomDataFrame* Frame,
                 int32_t Action, Variant& EventId) {
    const std::vector<std::string> List = SplitFieldNames(Names);
    // Names and defaults are paired by position, so a differing number of them is an error and not
    // something to pad.
    if (List.size() != Defaults.size()) throw Exception(vkoHistoryBatchMismatchText);
    for (size_t I = 0; I < List.size(); ++I) {
      Variant Id = Variant::Null();
      LogField(List[I], Defaults[I], Id, Frame, Action);
      if (!Id.IsNull()) EventId = Id;
    }
  }
  // Repeats one default for every name, which satisfies the length check above.
  void LogFields(const std::string& Names, const std::string& Default, TpulCustomDataFrame* Frame, int32_t Action,
                 Variant& EventId) {
    LogFields(Names, std::vector<std::string>(SplitFieldNames(Names).size(), Default), Frame, Action, EventId);
  }
};

namespace {

// These three texts are stored in the history in place of an empty value. Their wording is fixed
// and does not follow DataLanguage.
const char* const None = "(Нет)";
const char* const ByTariff = "(По тарифу)";
const char* const NoPenalty = "Без штрафа";

// Order kinds: three passes over the kind's order frame and its nested frames.
class TvkoOrderBookCustomOrderBaseLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TpulCustomDataFrame* Frame = GetOrderDataFrame();
    // A book without this kind of order is no reason to stop the other algorithms.
    if (!Frame) return true;
    TFrameControlsOff Off(Frame);
    if (Frame->GetDataSet() && Frame->GetDataSet()->Active()) {
      // The order of the passes is the order of the events: rows as they stand, then deleted
      // orders, then the supplier flags that were put off.
      for (TPass Pass : {pAll, pDeleted, pUnchanged}) {
        Variant EventId;
        LogDataFrame(Frame, Pass, EventId);
      }
    }
    // The notes must last through all three passes, as the third relies on what the first wrote,
    // but must not reach the next save.
    FProcessed.clear();
    return true;
  }

protected:
  // pAll logs inserted and modified rows with their details, pDeleted the deleted rows, and
  // pUnchanged looks at the supplier flags once more.
  enum TPass { pAll, pDeleted, pUnchanged };
  // Flag is part of the key, so "sent" and "not sent" of one order count as two events, while a
  // repeat of either is dropped.
  struct TProcessed {
    Variant Id;
    int32_t Code;
    bool Flag;
  };
  std::vector<TProcessed> FProcessed;

  virtual TpulCustomDataFrame* GetOrderDataFrame() = 0;

  bool IsProcessed(const Variant& Id, int32_t Code, bool Flag) {
    return std::any_of(FProcessed.begin(), FProcessed.end(),
                       [&](const TProcessed& P) { return VarSameValues(P.Id, Id) && P.Code == Code && P.Flag == Flag; });
  }
  void MarkProcessed(const Variant& Id, int32_t Code, bool Flag) { FProcessed.push_back({Id, Code, Flag}); }

  // The same codes as the SentToSupplier list in GetTableHistoryEventCode; a change to one has to
  // be made in the other. Nested tables give -1, which keeps their rows out of LogSupplierFlags.
  static int32_t GetSentToSupplierCode(const std::string& Table) {
    switch (OrderTableIndex(Table)) {
    case 0: return 234;
    case 1: return 235;
    case 2: return 236;
    case 3: return 237;
    case 4: return 414;
    default: return -1;
    }
  }

  void LogField(const std::string& Name, const std::string& Default, Variant& EventId, TpulCustomDataFrame* Frame,
                int32_t Action) override {
    // The two flag names go round the usual change test, since the caller has already decided that
    // there is an event. The base would also find no code for SentToSupplierChanged.
    if (!AnsiSameText(Name, "SentToSupplier") && !AnsiSameText(Name, "SentToSupplierChanged")) {
      TvkoOrderBookCustomLogAlgorithm::LogField(Name, Default, EventId, Frame, Action);
      return;
    }
    EventId = Variant::Null();
    if (Action == 0) return;
    const int32_t Code = GetSentToSupplierCode(TableOf(DataSetOf(Frame)));
    if (Code == -1) return;
    AddFieldChangeParams(Frame, Name, Default);
    EventId = WriteEvent(Action, Code);
  }

  // Handles an order whose flag may have moved twice in one edit. With Changed true and Sent
  // false, the first pass writes an event for true and the last pass one for false, so the history
  // shows both steps in order.
  void LogSupplierFlags(TpulCustomDataFrame* Frame, TPass Pass) {
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    TField* Sent = D.FindField(BookField::SentToSupplier);
    TField* Changed = D.FindField(BookField::SentToSupplierChanged);
    // Inserted orders are left to LogInserted, which logs the flag itself; without this test they
    // would get it twice.
    if (!Sent || !Changed || GetRecordUpdateStatus(D) != usModified) return;
    const int32_t Code = GetSentToSupplierCode(TableOf(D));
    if (Code == -1) return;
    const Variant Id = FieldValueOrNull(D, BookField::Id);
    Variant EventId;
    if (!Changed->IsNull()) {
      const bool Flag = VarToBoolOrFalse(Changed->Value());
      // The walk meets the same order again in the pUnchanged pass; this keeps the event from
      // being written a second time.
      if (!IsProcessed(Id, Code, Flag)) {
        MarkProcessed(Id, Code, Flag);
        LogField("SentToSupplierChanged", "", EventId, Frame, 3000);
      }
    }
    // With Changed empty the flag moved at most once, and a plain comparison with the old value
    // decides. Otherwise Sent is logged in the last pass, and only if it ended up different from
    // Changed.
    const bool LogSent = (!Changed->IsNull() && !VarSameValues(Changed->Value(), Sent->Value()) && Pass == pUnchanged) ||
                         (Changed->IsNull() && ValuesDiffer(Sent));
    if (LogSent) {
      const bool Flag = VarToBoolOrFalse(Sent->Value());
      if (!IsProcessed(Id, Code, Flag)) {
        MarkProcessed(Id, Code, Flag);
        LogField("SentToSupplier", "", EventId, Frame, 3000);
      }
    }
  }

  // Decides whether an edit is an annulment (4000) or an ordinary change (3000). A stored
  // IsAvoided counts on any difference, also when it is switched off; a calculated one only when
  // it became true.
  int32_t ModifiedAction(TpulCustomClientDataSet& D) {
    TField* A = D.FindField(BookField::IsAvoided);
    if (!A) return 3000;
    if (A->FieldKind() == fkInternalCalc) return VarToBoolOrFalse(A->Value()) && ValuesDiffer(A) ? 4000 : 3000;
    return ValuesDiffer(A) ? 4000 : 3000;
  }

  void LogModified(TpulCustomDataFrame* Frame, TpulCustomClientDataSet& D, Variant& EventId) {
    if (D.ChangeCount() == 0) return;
    const int32_t Action = ModifiedAction(D);
    if (Action == 3000) {
      // The list covers all order and detail tables; LogField drops the names a table does not
      // have or that did not change.
      LogFields("Timelimit;SupplierOrderNumber;SupplierInvoiceNumber;SpecConditions_multilanguage;OrderWishes_multilanguage",
                None, Frame, 3000, EventId);
      LogFields("IsConfirmed", "", Frame, 3000, EventId);
      // The default is used when a price was cleared, which then reads as going back to the
      // tariff.
      LogFields("InitialCostValue;NominalCostValue;CostValue;CommissionValue", ByTariff, Frame, 3000, EventId);
      LogFields("CustomerPenaltyValue;SupplierPenaltyValue", NoPenalty, Frame, 3000, EventId);
      LogFields("ReservationNumber;TicketNumber;TicketData", None, Frame, 3000, EventId);
      LogFields("PromoActionId;SpecCommissionTariffId;SpecDiscountTariffId", "", Frame, 3000, EventId);
      if (TField* T = D.FindField(BookField::TouristId); T && ValuesDiffer(T)) LogFields("TouristId", "", Frame, 3000, EventId);
    } else {
      EventId = Variant::Null();
      // On an annulment the penalties take the place of the ordinary field events. Empty ones are
      // skipped, because the event code alone would let an unchanged empty penalty through.
      for (const char* Penalty : {"CustomerPenaltyValue", "SupplierPenaltyValue"})
        if (TField* P = D.FindField(Penalty); P && !P->IsNull()) {
          Variant Id;
          LogField(Penalty, NoPenalty, Id, Frame, 4000);
          if (!Id.IsNull()) EventId = Id;
        }
    }
    for (const char* Name : {BookField::RoomPlacingId, BookField::RoomPlacingName_multilanguage}) {
      TField* F = D.FindField(Name);
      if (!F || VarSameValues(F->Value(), F->OldValue())) continue;
      // Clearing a placing is logged as a deletion (2000), setting one as an addition (1000), and
      // replacing one takes the row's own action.
      const int32_t A = VarIsEmptyValue(F->Value()) ? 2000 : VarIsEmptyValue(F->OldValue()) ? 1000 : Action;
      Variant Id;
      LogField(Name, "", Id, Frame, A);
      if (!Id.IsNull()) EventId = Id;
    }
    LogFields("VerifiedWithSupplier", "", Frame, 3000, EventId);
    // An annulment gets its row event in addition to those of the penalties. An ordinary change
    // gets one only while EventId is still Null, such as after an edit of a field that has no
    // code.
    if (Action == 4000 || EventId.IsNull()) LogRow(Action, Frame, EventId);
  }

  void LogInserted(TpulCustomDataFrame* Frame, TpulCustomClientDataSet& D, Variant& EventId) {
    const std::string Table = TableOf(D);
    int32_t Action = 1000;
    // A row appears in this table because a service was voided, so adding one is logged as an
    // annulment.
    if (Table == BookField::vko_ServiceOrderVoidedService) {
      Action = 4000;
    } else if (Table == BookField::vko_AbodeOrderRoom || Table == BookField::vko_AbodeOrderTouristService ||
               Table == BookField::vko_AbodeOrderRoomService || Table == BookField::vko_AbodeOrderPacket) {
      TField* A = D.FindField(BookField::IsAvoided);
      // A row can be added and annulled within one edit and is then logged as annulled. For these
      // four tables a missing IsAvoided gives 0, and the row leaves no event.
      Action = !A ? 0 : VarToBoolOrFalse(A->Value()) ? 4000 : 1000;
    }
    LogRow(Action, Frame, EventId);
    if (Action == 4000) {
      // The row's own event has said 4000; the penalties follow as changes, and only those that
      // hold a value, since the row is new.
      LogFields("SupplierPenaltyValue;CustomerPenaltyValue", ByTariff, Frame, 3000, EventId);
    } else if (Action == 1000) {
      // On a new row only filled fields pass the change test, so a plain order gives its 1000
      // event and nothing for prices left empty.
      LogFields("PromoActionId;SpecCommissionTariffId;SpecDiscountTariffId", "", Frame, 3000, EventId);
      LogFields("InitialCostValue;NominalCostValue;CostValue;CommissionValue", ByTariff, Frame, 3000, EventId);
      // The flag is tested for true first: a stored false is not empty and would otherwise be
      // logged as a change on a new row.
      if (TField* C = D.FindField(BookField::IsConfirmed); C && VarToBoolOrFalse(C->Value()))
        LogFields("IsConfirmed", "", Frame, 3000, EventId);
      if (TField* S = D.FindField(BookField::SentToSupplier); S && VarToBoolOrFalse(S->Value()))
        LogFields("SentToSupplier", "", Frame, 3000, EventId);
    }
  }

  // Picks the action for a deleted row from its stored values alone, as the row can no longer be
  // made current.
  int32_t DeletedAction(const std::string& Table, const std::map<std::string, Variant>& Row) {
    auto It = Row.find("IsAvoided");
    if (Table == BookField::vko_AbodeOrderTouristService || Table == BookField::vko_AbodeOrderRoomService || Table == BookField::vko_AbodeOrderPacket)
      return 2000;  // a deleted row keeps its last values: its annulment did not change with the delete
    // An annulled service leaves no deletion event. The same goes for a row whose map has no
    // IsAvoided, which is how a calculated field appears there.
    if (Table == BookField::vko_ServiceOrderService)
      return It == Row.end() || VarToBoolOrFalse(It->second) ? 0 : 2000;
    return 2000;
  }

  // Logs one frame in one pass and calls itself for the details. The frame's master must stand on
  // the row whose children are meant.
  void LogDataFrame(TpulCustomDataFrame* Frame, TPass Pass, Variant& EventId) {
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    if (!D.Active()) return;
    if (Pass == pDeleted) {
      const std::string Table = TableOf(D);
      for (const auto& Row : DeletedRows(D)) {
        // Only an explicit false holds the row back; a missing column or an empty value means it
        // is logged.
        auto Need = Row.find("NeedHistoryLog");
        if (Need != Row.end() && !VarIsEmptyValue(Need->second) && !VarToBoolOrFalse(Need->second)) continue;
        LogRow(DeletedAction(Table, Row), Frame, EventId, &Row);
      }
      // Deleted rows are not walked further: the details below them get no events from here.
      return;
    }
    // Has to live until the walk ends, as it brings the dataset back to the row the user was on,
    // also after an exception.
    TKeepPosition Keep(D, Frame);
    for (D.First(); !D.Eof(); D.Next()) {
      // Skips the row together with its details, since the detail loop stands further down in the
      // same turn.
      if (TField* Need = D.FindField("NeedHistoryLog"); Need && !VarIsEmptyValue(Need->Value()) && !VarToBoolOrFalse(Need->Value()))
        continue;
      LogSupplierFlags(Frame, Pass);
      // The last pass is for the supplier flags alone; going on would log the rows and their
      // details a second time.
      if (Pass == pUnchanged) continue;
      // An unmodified row has no event of its own, but its details are still walked, as they can
      // change while the master does not.
      switch (GetRecordUpdateStatus(D)) {
      case usModified: LogModified(Frame, D, EventId); break;
      case usInserted: LogInserted(Frame, D, EventId); break;
      default: break;
      }
      // The nested rows below their master.
      for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) {
        TpulCustomDataFrame* Detail = Frame->GetDetailFrame(I);
        // The book's frame tree decides which details belong in the history.
        if (!FBook->NeedHistoryLog(Detail)) continue;
        // A separate id, so that an event of a detail does not look to LogModified like an event
        // of the master's row.
        Variant Id;
        // Both calls must be made while the master stands on this row, because the nested dataset
        // and its deleted rows follow the master.
        LogDataFrame(Detail, pAll, Id);
        LogDataFrame(Detail, pDeleted, Id);
      }
    }
  }
};

// The order kinds differ in the frame they hand over; the passes and the choice of events are
// shared.
class TvkoOrderBookAbodeOrderLogAlgorithm : public TvkoOrderBookCustomOrderBaseLogAlgorithm {
  TpulCustomDataFrame* GetOrderDataFrame() override { return FBook->GetAbodeOrderDataFrame(); }
};
class TvkoOrderBookTransferOrderLogAlgorithm : public TvkoOrderBookCustomOrderBaseLogAlgorithm {
  TpulCustomDataFrame* GetOrderDataFrame() override { return FBook->GetTransferOrderDataFrame(); }
};
class TvkoOrderBookTranspOrderLogAlgorithm : public TvkoOrderBookCustomOrderBaseLogAlgorithm {
  TpulCustomDataFrame* GetOrderDataFrame() override { return FBook->GetTranspOrderDataFrame(); }
};
class TvkoOrderBookServiceOrderLogAlgorithm : public TvkoOrderBookCustomOrderBaseLogAlgorithm {
  TpulCustomDataFrame* GetOrderDataFrame() override { return FBook->GetServiceOrderDataFrame(); }
  // A non-standard service is an object of its own.
  int32_t ObjectCodeOf(TpulCustomDataFrame* Frame, const std::map<std::string, Variant>* Own) override {
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    if (TableOf(D) == BookField::vko_ServiceOrderService) {
      // A deleted service is judged by its own map, not by the current row. Deleting a
      // non-standard one gives 2000 + 28 = 2028, a standard one 2016.
      const Variant Nonstandard = Own ? (Own->count("NonstandardServiceId") ? Own->at("NonstandardServiceId") : Variant())
                                      : FieldValueOrNull(D, "NonstandardServiceId");
      if (!VarIsEmptyValue(Nonstandard)) return 28;
    }
    return TvkoOrderBookCustomLogAlgorithm::ObjectCodeOf(Frame, Own);
  }
};
class TvkoOrderBookCustomOrderLogAlgorithm : public TvkoOrderBookCustomOrderBaseLogAlgorithm {
  TpulCustomDataFrame* GetOrderDataFrame() override { return FBook->GetCustomOrderDataFrame(); }
};

// 1: the book's commission and discount tariffs.
class TvkoOrderBookLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    auto& Book = Root();
    // The numbers here include the action; 3399 is split below into 3000 and the code 399.
    const std::pair<const char*, int32_t> Tariffs[] = {{BookField::CommissionTariffId, 3399}, {BookField::DiscountTariffId, 3400}};
    for (const auto& [Name, Event] : Tariffs) {
      TField* F = Book.FindField(Name);
      // Either tariff can change alone, so each gets an event of its own.
      if (!F || !ValuesDiffer(F)) continue;
      ClearParams();
      TpulCustomClientDataSet* L = Lookup(&IvkoCDSLookup::GetTariffLookup);
      // Two parameters, old and new, with "(Нет)" for a side without a tariff; the book's path is
      // not added.
      AddText(ValueTextOrNone(Variant(DisplayText(L, F->OldValue(), "name_multilanguage"))));
      AddText(ValueTextOrNone(Variant(DisplayText(L, F->Value(), "name_multilanguage"))));
      WriteEvent(3000, Event - 3000);
    }
    return true;
  }
};

// 2: the annulment dates of the book and of the current transfer and service order.
class TvkoOrderBookOverrideAvoidDateLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    // There is no walk here: only the row each frame currently stands on is examined.
    for (TpulCustomDataFrame* Frame :
         {FBook->GetOrderBookDataFrame(), FBook->GetTransferOrderDataFrame(), FBook->GetServiceOrderDataFrame()}) {
      if (!Frame) continue;
      TpulCustomClientDataSet& D = DataSetOf(Frame);
      if (!D.Active() || D.IsEmpty()) continue;
      TField* Override = D.FindField(BookField::OverrideAvoidDate);
      TField* Cancel = D.FindField(BookField::CancelAvoid);
      // Both fields are needed to tell the three cases apart, so a dataset lacking either is
      // passed over.
      if (!Override || !Cancel) continue;
      LogDates(D, Override, Cancel);
    }
    return true;
  }

private:
  void LogDates(TpulCustomClientDataSet& D, TField* Override, TField* Cancel) {
    const bool OverrideChanged = ValuesDiffer(Override), CancelChanged = ValuesDiffer(Cancel);
    if (!OverrideChanged && !CancelChanged) return;
    const std::string Table = TableOf(D);
    // One code for each outcome: a date was set by hand, annulment was called off, the automatic
    // date applies again. The order of the three matters to the choice below.
    int32_t Codes[3];
    if (Table == "vko_OrderBook") Codes[0] = 30, Codes[1] = 33, Codes[2] = 31;
    else if (Table == BookField::vko_TransferOrder) Codes[0] = 433, Codes[1] = 434, Codes[2] = 430;
    else if (Table == BookField::vko_ServiceOrder) Codes[0] = 435, Codes[1] = 436, Codes[2] = 431;
    else return;
    const bool Cancelled = VarToBoolOrFalse(Cancel->Value());
    ClearParams();
    int32_t Code = -1;
    // The order of the tests decides when both fields change. A new date with CancelAvoid off
    // gives the first code, even if CancelAvoid was switched off in the same edit. With
    // CancelAvoid just switched on, the second code wins whatever happened to the date.
    if (OverrideChanged && !VarIsEmptyValue(Override->Value()) && !Cancelled) {
      Code = Codes[0];
      AddParam(Override->Value(), false);
    } else if (CancelChanged && Cancelled) {
      Code = Codes[1];
    } else if ((OverrideChanged && VarIsEmptyValue(Override->Value())) || (CancelChanged && !Cancelled)) {
      // Reached when the manual date was cleared or CancelAvoid was switched off with no new date;
      // the date that now applies is then the parameter.
      Code = Codes[2];
      AddParam(FieldValueOrNull(D, BookField::AutoAvoidDate), false);
    }
    // For example, a date changed while CancelAvoid was already on has no effect to report.
    if (Code == -1) return;
    // The book's event needs no order number; for an order it follows the date, the same place the
    // path has in other events.
    if (Table != "vko_OrderBook") {
      FOrderNumber = FieldValueOrNull(D, BookField::OrderNumber);
      AddText(OrderNumberOf(FOrderNumber));
    }
    WriteEvent(3000, Code);
  }
};

// 3: the book's extended statuses.
class TvkoOrderBookExtStatusLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TField* F = Root().FindField("ExtStatusValue");
    if (!F || VarSameValues(F->Value(), F->OldValue())) return true;
    TpulCustomClientDataSet* L = Lookup(&IvkoCDSLookup::GetOrderExtStatusLookup);
    std::string Old, New;
    if (L) {
      // Without the lookup both texts stay empty.
      FormatShortNameListText(*L, F->OldValue(), Old);
      FormatShortNameListText(*L, F->Value(), New);
    }
    // Two stored values can read the same, and such a change is not worth an event. That can be
    // judged only with a lookup, so without one the event is written with empty names.
    if (Old == New && L) return true;
    AddText(Old);
    AddText(New);
    return !WriteEvent(3000, 19).IsNull();
  }
};

// 4: the responsible employee.
class TvkoOrderBookResponsibleLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TField* F = Root().FindField(BookField::ResponsibleId);
    // Assigning a responsible for the first time is not logged, only replacing or removing one.
    if (!F || VarIsEmptyValue(F->OldValue()) || !ValuesDiffer(F)) return true;
    TpulCustomClientDataSet* L = Lookup(&IvkoCDSLookup::GetEmployeeLookup);
    TField* Name = L && L->Active() ? L->FindField(BookField::Name_multilanguage) : nullptr;
    // Stored as multi-language values, old and then new. With no lookup both are empty, but the
    // event is still written.
    AddParam(MLFrom(Name, LookupValue(L, F->OldValue(), "Name_multilanguage")), true);
    AddParam(MLFrom(Name, LookupValue(L, F->Value(), "Name_multilanguage")), true);
    return !WriteEvent(3000, 29).IsNull();
  }
};

// 10: invoices made and their statuses.
class TvkoOrderBookInvoiceStatusLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TpulCustomDataFrame* Frame = FBook->GetBaseDocumentDataFrame();
    if (!Frame || !Frame->GetDataSet()->Active()) return true;
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    TKeepPosition Keep(D, Frame);
    for (D.First(); !D.Eof(); D.Next()) {
      const TvkoUpdateStatus Status = GetRecordUpdateStatus(D);
      if (Status == usInserted) {
        // A new invoice without items is passed over, so it gets no "made" event.
        bool HasItems = false;
        for (TDataSet* N : D.NestedDataSets())
          if (AnsiSameText(N->Name(), "vko_BaseDocumentItem") && N->Active() && !N->IsEmpty()) HasItems = true;
        if (!HasItems) continue;
        ClearParams();
        AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
        if (WriteEvent(1000, 20).IsNull()) return false;
      } else if (Status == usModified) {
        TField* S = D.FindField(BookField::DocumentStatus);
        if (!S || !ValuesDiffer(S)) continue;
        ClearParams();
        AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
        // Status 6 has an event of its own that needs nothing but the invoice's number. Any other
        // change is 3027 and carries the old and the new status as well.
        int32_t Event = 4022;
        if (VarToIntOrZero(S->Value()) != 6) {
          AddParam(S->OldValue(), false);
          AddParam(S->Value(), false);
          Event = 3027;
        }
        // Splits the number into action and code: 4022 becomes 4000 and 22.
        if (WriteEvent(Event / 1000 * 1000, Event % 1000).IsNull()) return false;
      }
    }
    return true;
  }
};

// 11: supplier invoices.
class TvkoOrderBookSupplierInvoiceLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TpulCustomDataFrame* Frame = FBook->GetSupplierInvoiceDataFrame();
    if (!Frame || !Frame->GetDataSet()->Active()) return true;
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    TKeepPosition Keep(D, Frame);
    for (D.First(); !D.Eof(); D.Next()) {
      const TvkoUpdateStatus Status = GetRecordUpdateStatus(D);
      if (Status == usModified) {
        TField* S = D.FindField(BookField::DocumentStatus);
        if (S && ValuesDiffer(S)) {
          ClearParams();
          AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
          // The same scheme as for the book's own invoices, with 4025 for status 6 and 3024 for
          // other changes.
          int32_t Event = 4025;
          if (VarToIntOrZero(S->Value()) != 6) {
            AddParam(S->OldValue(), false);
            AddParam(S->Value(), false);
            Event = 3024;
          }
          if (WriteEvent(Event / 1000 * 1000, Event % 1000).IsNull()) return false;
        }
        // The amount paid, where the supplier invoices carry it.
        TField* Amount = D.FindField(BookField::PayAmount);
        // Written here and not through the list below, so that the amount carries the invoice's
        // currency; the number follows it as in the other field events.
        if (Amount && ValuesDiffer(Amount)) {
          ClearParams();
          AddText(Money(Amount->Value(), FieldValueOrNull(D, BookField::CurrencyId)));
          AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
          if (WriteEvent(3000, 286).IsNull()) return false;
        }
        Variant Id;
        // One changed invoice can give several events here, besides those for status and amount.
        // Id is not used further, as no row event follows.
        LogFields("PayDocument;PayDate;OrgId;OrgJuridicalPersonId;SupplierJuridicalPersonId;SupplierBankAccountId;"
                  "TransactionScheme;SupplierPaymentScheme",
                  None, Frame, 3000, Id);
      } else if (Status == usInserted) {
        // Unlike the invoices above, a new supplier invoice is logged whether or not it has items.
        ClearParams();
        AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
        if (WriteEvent(1000, 23).IsNull()) return false;
      }
    }
    return true;
  }
};

// 12: invoice fields and locked payments.
class TvkoOrderBookBaseDocumentLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TpulCustomDataFrame* Frame = FBook->GetBaseDocumentDataFrame();
    if (!Frame || !Frame->GetDataSet()->Active()) return true;
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    // With no pending change in the invoices the walk is skipped, the payments' part included.
    if (D.ChangeCount() == 0) return true;
    TFrameControlsOff Off(Frame);
    TKeepPosition Keep(D, Frame);
    TpulCustomDataFrame* PaymentFrame = FBook->GetPaymentDataFrame();
    for (D.First(); !D.Eof(); D.Next()) {
      // The payments below are looked at for unmodified invoices too.
      if (GetRecordUpdateStatus(D) == usModified) {
        Variant Id;
        LogFields("OrgId;JuridicalPersonId;BankAccountId;PartnerJuridicalPersonId;PartnerBankAccountId;"
                  "TransactionScheme;Comment_multilanguage",
                  None, Frame, 3000, Id);
      }
      // The payments shown are those of the current invoice, so this part has to stay inside the
      // walk.
      if (!PaymentFrame || !PaymentFrame->GetDataSet()->Active()) continue;
      TpulCustomClientDataSet& P = DataSetOf(PaymentFrame);
      // Made anew for each invoice and released before D moves on, so the bookmark is used while
      // the same payments are still shown.
      TKeepPosition KeepPayment(P, PaymentFrame);
      for (P.First(); !P.Eof(); P.Next()) {
        TField* Locked = P.FindField("Locked");
        // An empty old value means the payment had no lock state before, as with a new one, and is
        // not a change of the lock.
        if (!Locked || VarIsEmptyValue(Locked->OldValue()) || !ValuesDiffer(Locked)) continue;
        ClearParams();
        // The parameters run: new lock state, invoice number, payment document, its date, the
        // amount in the invoice's currency.
        AddText(VarToBoolOrFalse(Locked->Value()) ? "-1" : "0");
        AddParam(FieldValueOrNull(D, BookField::DocNumber), false);
        AddParam(FieldValueOrNull(P, BookField::PayDocument), false);
        AddParam(FieldValueOrNull(P, BookField::PayDate), false);
        AddText(Money(FieldValueOrNull(P, BookField::PayAmount), FieldValueOrNull(D, BookField::CurrencyId)));
        WriteEvent(3000, 350);
      }
    }
    return true;
  }
};

// 13: the tourists' personal data.
class TvkoOrderBookTouristAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    TpulCustomDataFrame* Frame = FBook->GetTouristDataFrame();
    if (!Frame || !Frame->GetDataSet()->Active()) return true;
    TpulCustomClientDataSet& D = DataSetOf(Frame);
    if (D.ChangeCount() == 0) return true;
    TFrameControlsOff Off(Frame);
    TKeepPosition Keep(D, Frame);
    for (D.First(); !D.Eof(); D.Next()) {
      // New tourists get no event here; only changes to known ones are logged.
      if (GetRecordUpdateStatus(D) != usModified) continue;
      Variant Id;
      // Six names need six defaults or LogFields throws. The texts themselves do not show up,
      // because the branches for these names do not use the default.
      LogFields("FullName_multilanguage;PassportData;BirthDate;Phone;EMail;ProfileData", {"", None, None, None, None, ""},
                Frame, 3000, Id);
    }
    return true;
  }
};

// 14: new orders that are ready to be processed.
class TvkoOrderBookOrderReadyToProcessLogAlgorithm : public TvkoOrderBookCustomLogAlgorithm {
public:
  bool Execute() override {
    ClearParams();
    for (TpulCustomDataFrame* Frame : {FBook->GetAbodeOrderDataFrame(), FBook->GetTranspOrderDataFrame(),
                                       FBook->GetTransferOrderDataFrame(), FBook->GetServiceOrderDataFrame(),
                                       FBook->GetCustomOrderDataFrame()}) {
      if (!Frame || !Frame->GetDataSet()->Active()) continue;
      TpulCustomClientDataSet& D = DataSetOf(Frame);
      TFrameControlsOff Off(Frame);
      TKeepPosition Keep(D, Frame);
      for (D.First(); !D.Eof(); D.Next()) {
        // IsConfirmed only has to be filled: a stored false makes the new order count as ready
        // just as true does.
        if (GetRecordUpdateStatus(D) != usInserted || VarIsEmptyValue(FieldValueOrNull(D, BookField::IsConfirmed))) continue;
        ClearParams();
        // Set after ClearParams, which would wipe it.
        FOrderNumber = FieldValueOrNull(D, BookField::OrderNumber);
        AddText(OrderNumberOf(FOrderNumber));
        WriteEvent(1000, 381);
      }
    }
    return true;
  }
};

}  // namespace

// ---- the logger -------------------------------------------------------------------------------------------

TvkoOrderBookHistoryLogger::TvkoOrderBookHistoryLogger() = default;
// Defined here because FAlgorithms owns its elements through unique pointers, and destroying them
// needs the full algorithm class, which is defined above.
TvkoOrderBookHistoryLogger::~TvkoOrderBookHistoryLogger() = default;

// Must be called before BeforeApply. Calling it again replaces the algorithms. Their order is the
// order of the events in the history, and one that ends the run keeps the later ones from running.
void TvkoOrderBookHistoryLogger::Setup(std::function<TvkoHistoryAuthor()> Author, TvkoOrderBookFrameTree* Book,
                                       IvkoCDSLookup* Lookups, TpulCustomDataFrame* View) {
  FAuthor = std::move(Author);
  FBook = Book;
  FLookups = Lookups;
  FView = View;
  FAlgorithms.clear();
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookOverrideAvoidDateLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookExtStatusLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookResponsibleLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookAbodeOrderLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookTransferOrderLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookTranspOrderLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookServiceOrderLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookCustomOrderLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookInvoiceStatusLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookSupplierInvoiceLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookBaseDocumentLogAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookTouristAlgorithm>());
  FAlgorithms.push_back(std::make_unique<TvkoOrderBookOrderReadyToProcessLogAlgorithm>());
  // The algorithms get the addresses of the logger's own members, so the logger must not be moved
  // or copied after this.
  for (auto& A : FAlgorithms) A->Init(&FAuthor, FBook, FLookups, &FView);
}

// Takes effect in the algorithms at once, since they hold the address of FView.
void TvkoOrderBookHistoryLogger::SetView(TpulCustomDataFrame* View) { FView = View; }

// Removes the events of a save that did not go through, first from the page and then from the
// book's history. Without it, saving again would log the same changes twice.
void TvkoOrderBookHistoryLogger::ClearNewEvents() {
  TpulCustomClientDataSet* View = HistoryViewRows(FView);
  if (View && View->Active() && !View->IsEmpty()) {
    const bool Logging = View->IsChangeLogging();
    // With logging on, each delete would itself become a pending change. The former setting is put
    // back on both ways out.
    View->SetLogChanges(false);
    try {
      // Each turn searches again from scratch, as the delete has moved the row; the loop ends when
      // no row has IsNew 1.
      FView->InternalChange([View] {
        while (View->Locate("IsNew", Variant(1), 0)) View->Delete();
      });
    } catch (...) {
      View->SetLogChanges(Logging);
      throw;
    }
    View->SetLogChanges(Logging);
  }
  // Before Setup there is no book, but a page that is already set has been cleaned.
  if (!FBook) return;
  TpulCustomDataFrame* History = FBook->GetOrderBookHistoryDataFrame();
  if (!History || !History->GetDataSet()->Active()) return;
  auto& D = *static_cast<TpulCustomClientDataSet*>(History->GetDataSet());
  const bool Logging = D.IsChangeLogging();
  D.SetLogChanges(false);
  try {
    if (!D.IsEmpty()) {
      // Taken before the walk and put back after it, so the frame does not stay on whatever row
      // the walk ended at.
      auto Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(History);
      // Only the rows of this run: the stored ones are not among the book's pending changes.
      D.First();
      while (!D.Eof()) {
        // Delete already brings up the following row; a Next after it would skip one.
        if (GetRecordUpdateStatus(D) == usInserted) D.Delete();
        else D.Next();
      }
      TpulCustomDataFrame::RestoreFrameStateAfterUpdate(History, Saved);
    }
  } catch (...) {
    D.SetLogChanges(Logging);
    throw;
  }
  D.SetLogChanges(Logging);
}

void TvkoOrderBookHistoryLogger::BeforeApply() {
  ClearNewEvents();
  // Thrown rather than ignored, since saving without a history would go unnoticed.
  if (!FBook) throw Exception(vkoHistoryNotInitializedText);
  // The walks move nested rows: the book's calculations, which walk them too, wait meanwhile.
  auto* Root = static_cast<TpulCustomClientDataSet*>(FBook->GetOrderBookDataFrame()->GetDataSet());
  for (auto& A : FAlgorithms) {
    bool Go = false;
    // Begin and End have to be paired, which is why both the failing and the normal path call End.
    Root->BeginCalcFieldsUpdate();
    try {
      Go = A->Execute();
    } catch (...) {
      Root->EndCalcFieldsUpdate();
      throw;
    }
    // Called before the events are written, so the history rows are added with the book's
    // calculations running again.
    Root->EndCalcFieldsUpdate();
    // FlushEvents stands first in the test, so the events an algorithm queued are written even if
    // it returned false. Either failure ends the run, and later algorithms are not asked.
    if (!A->FlushEvents() || !Go) break;
  }
}

// To be called once the save went through: it turns the page's pending rows into ordinary ones,
// which the next ClearNewEvents then leaves alone.
void TvkoOrderBookHistoryLogger::AfterApply() {
  TpulCustomClientDataSet* View = HistoryViewRows(FView);
  if (!View || !View->Active()) return;
  FView->InternalChange([View] {
    // Setting IsNew to 0 also takes the row out of the search, which is what ends the loop.
    while (View->Locate("IsNew", Variant(1), 0)) {
      View->Edit();
      View->FieldByName("IsNew")->SetValue(Variant(0));
      View->Post();
    }
  });
}
