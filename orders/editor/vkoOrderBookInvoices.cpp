// The order book editor's invoices: the invoice mode under which a save also makes, reissues or
// annuls invoices, the questions asked before such a save (and which refusals reset the mode), the
// invoice commands of the totals page, and the invoice edit box of the documents library on it.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"
#include "orders/model/vkoBaseDocumentEditBoxIntf.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderInvoiceLists.h"
#include "orders/model/vkoOrderInvoiceOperation.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcCommonLookups.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// Turns the mode of an invoice command into the kind of analysis the invoice operation runs. The
// position in the table is the mode: mode 1 gives 2, modes 7 and 8 both give 1, modes 6 and 9 both
// give 5. A mode of 12 or more gives 0, so a new mode needs its own entry here.
uint8_t InvoiceOperationKindOfMode(uint8_t Mode) {
  static const uint8_t Kinds[] = {0, 2, 3, 3, 4, 4, 5, 1, 1, 5, 7, 8};
  return Mode < sizeof Kinds ? Kinds[Mode] : 0;
}

// For these modes RunInvoiceChecks first asks CanIssueNewInvoice; the others, such as 7, go on
// without that test.
bool InvoiceModeChecksNewInvoice(uint8_t Mode) { return Mode == 1 || Mode == 2 || Mode == 3 || Mode == 10; }

namespace {

// The pairs are a lookup and not a sum: 1 to 3 give 101 to 103, but 100 gives 104 and 104 gives
// 105. A Null or unknown type gives 0, and the order is still listed with that kind.
int32_t OrderKindOfServiceType(const Variant& ServiceTypeId) {
  switch (VarToIntDef(ServiceTypeId, 0)) {
    case 1: return 101;
    case 2: return 102;
    case 3: return 103;
    case 100: return 104;
    case 104: return 105;
    default: return 0;
  }
}

// "покупателя" for customer invoices alone, "поставщика" (as the system writes it) for supplier
// invoices alone, nothing for both.
std::string KindText(bool Customer, bool Supplier) {
  if (Customer && !Supplier) return "покупателя";
  if (Supplier && !Customer) return "поставщика";
  return "";
}

int Ask(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  return MessageFormPosHelp(Text, Type, Buttons, 0, -1, -1, "");
}

}  // namespace

// True when this very save annuls the book. A book read as annulled has true as its old value too
// and does not count, which is how ConfirmInvoiceImpact tells a new annulment from an earlier one.
// The operation's own flag is enough by itself.
bool TvkoOrderBookEditFrame::AnnulledInThisSave() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  return FBook->InvoiceOperation().IsAvoidedSet() ||
         (Book && VarToBoolDef(FieldValueOrNull(*Book, BookField::IsAvoided), false) && !VarToBoolDef(FieldOldValue(*Book, BookField::IsAvoided), false));
}

// False stops the caller. It stands for Cancel, and also for the case where neither kind of
// invoice is concerned and no question is shown. Fmt needs one %s for the kind of invoice, which
// is filled with an empty text when both kinds are concerned.
bool TvkoOrderBookEditFrame::ConfirmAnnulInvoices(const std::string& Fmt) {
  const auto& Op = FBook->InvoiceOperation();
  const bool Customer = Op.HasIssuedDocumentChanges(), Supplier = Op.HasItemFlag20();
  if (!Customer && !Supplier) return false;
  return Ask(Format(Fmt, {Variant(KindText(Customer, Supplier))}), mtWarning, MsgDlgButtons({mbOK, mbCancel})) == mrOk;
}

// The refusal names every order that makes no document and why.
std::string TvkoOrderBookEditFrame::NoInvoiceableOrdersText() {
  std::string Text = "В заявке нет заказов, по которым можно сформировать счёт";
  const auto& PassedOver = FBook->InvoiceOperation().PassedOverOrders();
  // With no order recorded as passed over, the bare sentence goes out, without the colon that
  // leads into the list.
  if (PassedOver.empty()) return Text;
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const Variant BookNumber = Book ? FieldValueOrNull(*Book, BookField::DocNumber) : Variant::Null();
  Text += ":";
  for (const auto& O : PassedOver)
    Text += "\nзаказ №" + FormatOrderNumber(BookNumber, Variant(O.OrderNumber), Variant::Null()) + " " +
            PassedOverReasonText(O.Reason);
  return Text;
}

// Reads the results of Analyze, so it has to come after it. With no document to make, the user
// sees the reasons instead of a question, and the false result makes RunInvoiceChecks drop the
// mode.
bool TvkoOrderBookEditFrame::ConfirmSaveBeforeInvoice() {
  const auto& Op = FBook->InvoiceOperation();
  const bool Customer = Op.HasDocumentChanges(), Supplier = Op.HasCommonDocumentChanges();
  if (!Customer && !Supplier) {
    ShowWarning(NoInvoiceableOrdersText());
    return false;
  }
  return Ask(Format("После выставления счета %s заявка будет сохранена", {Variant(KindText(Customer, Supplier))}), mtWarning,
             MsgDlgButtons({mbOK, mbCancel})) == mrOk;
}

// The result is mrYes to make the documents, mrNo to save without customer invoices and mrCancel
// to go on editing. Only customer invoices leave a choice: for supplier invoices alone the notice
// has just an OK button, or is left out in environment kind 1, and the result is mrYes. With
// neither kind it is mrCancel, which stops the save.
int TvkoOrderBookEditFrame::ConfirmMakeInvoices() {
  const auto& Op = FBook->InvoiceOperation();
  const bool Customer = Op.HasDocumentChanges(), Supplier = Op.HasCommonDocumentChanges();
  if (Customer) {
    const std::string Text =
        Format("Сформировать новые счета %s?", {Variant(KindText(Customer, Supplier))}) +
        "\n\nНажмите \"Да\", если вы закончили изменения заявки и хотите сформировать счета.\n"
        "Нажмите \"Нет\", если вы закончили изменения заявки и не хотите формировать счета.\n"
        "Нажмите \"Отмена\", если вы хотите продолжить бронирование.";
    return Ask(Text, mtConfirmation, MsgDlgButtons({mbYes, mbNo, mbCancel}));
  }
  if (Supplier) {
    if (GetApplicationEnvironmentKind() != 1)
      Ask(Op.HasItemFlag20() ? "По измененным заказам будут перевыставленны счета поставщиков."
                             : "По измененным заказам будут выставлены счета поставщиков.",
          mtConfirmation, MsgDlgButtons({mbOK}));
    return mrYes;
  }
  return mrCancel;
}

// Decides whether ConfirmInvoiceImpact is asked at all. An annulment or a new cancellation is
// enough. Otherwise the calculation request is built again and compared with the one from
// KeepOpenCalcRequest: its lines if there are live base documents, its costs if there are live
// supplier invoices, and its custom tariffs in both cases.
bool TvkoOrderBookEditFrame::NeedsInvoiceConfirmation() {
  TpulCustomDataFrame* Root = &FBook->BookFrame();
  if (AnnulledInThisSave() || HasNewCancellations(Root)) return true;
  TDataSet* Book = Root->GetDataSet();
  const bool Supplier = HasSupplierInvoices(false);
  // A book in status 1, which a Null status also counts as, skips the comparison unless it has
  // supplier invoices.
  if (VarToIntDef(FieldValueOrNull(*Book, BookField::Status), 1) != 1 || Supplier) {
    Variant LineInfo, Current;
    EditorBook().CalculateAvoidPenalty(LineInfo, Variant::Null(), Current, true);
    if (HasBaseDocuments(false) && !SameCalcRequestLines(FOpenCalcRequest, Current)) return true;
    if (Supplier && !SameCalcRequestLineCosts(FOpenCalcRequest, Current)) return true;
    if (!SameCalcRequestCustomTariffs(FOpenCalcRequest, Current)) return true;
  }
  return NeedsSupplierInvoices(Root);
}

namespace {
// A row of the documents with a status other than 6 (and, OnlyIssued, other than the draft's 1).
bool HasLiveDocument(TpulCustomClientDataSet* Documents, bool OnlyIssued) {
  if (!Documents || !Documents->Active()) return false;
  // The walk uses a clone, so the cursor of the shown dataset stays on the user's invoice. A row
  // without a status counts as 0 and so as live, with OnlyIssued or without.
  TvkoClone C(*Documents);
  for (C->First(); !C->Eof(); C->Next()) {
    const int32_t Status = VarToIntDef(FieldValueOrNull(*C, BookField::DocumentStatus), 0);
    if (Status != 6 && (!OnlyIssued || Status != 1)) return true;
  }
  return false;
}
}  // namespace

bool TvkoOrderBookEditFrame::HasBaseDocuments(bool OnlyIssued) {
  return HasLiveDocument(FrameClientDataSet(FBook->Frame(dfnBaseDocument)), OnlyIssued);
}

bool TvkoOrderBookEditFrame::HasSupplierInvoices(bool OnlyIssued) {
  return HasLiveDocument(FrameClientDataSet(FBook->Frame(dfnSupplierInvoice)), OnlyIssued);
}

// Stores the request that NeedsInvoiceConfirmation later compares with, and gives the same value
// to the editor book. It has to run while the book is as opened: run after edits, it would take
// them into the baseline, and the comparison would find no change.
void TvkoOrderBookEditFrame::KeepOpenCalcRequest() {
  Variant LineInfo;
  FOpenCalcRequest = Variant::Null();
  try {
    EditorBook().CalculateAvoidPenalty(LineInfo, Variant::Null(), FOpenCalcRequest, true);
  } catch (const EAbort&) {
    // An abort goes on to the caller; only other failures turn into a Null request.
    throw;
  } catch (const std::exception&) {
    // A request that cannot be built now counts as changed later: the save asks its questions.
    FOpenCalcRequest = Variant::Null();
  }
  EditorBook().OpenCalcRequest = FOpenCalcRequest;
}

// True lets the save go on. An annulled book gets one message at most. Any other book can get two
// in a row, first about issued invoices to be annulled and then about new ones to be made, and
// Cancel at either stops the save.
bool TvkoOrderBookEditFrame::ConfirmInvoiceImpact() {
  auto& Op = FBook->InvoiceOperation();
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const bool Annulled = Book && VarToBoolDef(FieldValueOrNull(*Book, BookField::IsAvoided), false);
  auto Ok = [](const char* Text) { return Ask(Text, mtInformation, MsgDlgButtons({mbOK, mbCancel})) == mrOk; };
  if (Annulled) {
    if (AnnulledInThisSave()) {
      if (Op.HasAnyIssuedChanges())
        return Ok("Заявка была аннулирована вместе с ранее выписанными счетами. Если есть услуги, аннулированные со штрафом, "
                  "будет выписан счет на его оплату.");
      if (Op.HasAnyDocumentChanges()) return Ok("Заявка была аннулирована со штрафом. Будет выписан счет на его оплату.");
      return true;
    }
    // The book was annulled by an earlier save, so the message speaks only of the changed orders.
    return Ok("По измененным заказам будет выставлен счет.");
  }
  // When supplier documents are the only ones to be made, this question is left out, as the notice
  // in ConfirmMakeInvoices then speaks of the reissue. When customer documents are to be made as
  // well, it is asked.
  if (Op.HasAnyIssuedChanges() && !(Op.HasCommonDocumentChanges() && !Op.HasDocumentChanges()) &&
      !ConfirmAnnulInvoices("По измененным заказам ранее выставленные счета %s будут аннулированы."))
    return false;
  if (Op.HasAnyDocumentChanges()) {
    const int Answer = ConfirmMakeInvoices();
    // No does not refuse the save: the flags for making customer invoices are cleared and the save
    // goes on.
    if (Answer == mrNo) {
      Op.ClearMakeCustomerFlags();
      return true;
    }
    return Answer == mrYes;
  }
  return true;
}

// One order still open for an invoice is enough: the loop returns at the first state outside 3, 4,
// 5, 7 and 8. States 7 and 2 pass, and so do 3 and 4, as neither is paid; 3 and 7 need the
// privilege. The orders are those Analyze put into the operation, so it must have run before, and
// an empty list passes.
bool TvkoOrderBookEditFrame::CanIssueNewInvoice(bool Report) {
  const auto& Op = FBook->InvoiceOperation();
  if (Op.GetCount() == 0) return true;
  bool Paid = false;
  for (int32_t I = 0; I < Op.GetCount(); ++I) {
    const int32_t State = GetOrderInvoiceState(Op.GetItem(I).OrderNumber);
    if (State != 3 && State != 4 && State != 5 && State != 7 && State != 8) return true;
    Paid = Paid || State == 7 || State == 8;
  }
  // Orders paid for: a new invoice only with the right to change paid books.
  if (!Paid || HasVkoReferenceBookPrivilege("asoOrderBookEditAfterPrepaidPaidFixed", 1)) return true;
  if (Report) ShowError("По заказу произошли оплаты, выставление нового счета невозможно.");
  return false;
}

// A closed summary, an order that is not in it and a Null status all give 2, which
// CanIssueNewInvoice takes as open for a new invoice.
int32_t TvkoOrderBookEditFrame::GetOrderInvoiceState(int32_t OrderNumber) {
  TpulCustomClientDataSet& Summary = *FrameClientDataSet(FBook->Frame(dfnAllOrder));
  Variant V;
  if (!Summary.Active() || !Summary.LookupValues(BookField::OrderNumber, Variant(OrderNumber), BookField::CustomerInvoiceStatus, 0, V)) return 2;
  return VarToIntDef(V, 2);
}

// The order of the steps matters. Analyze fills the operation that the later tests and questions
// read, and the drafts are removed before NeedsInvoiceConfirmation, whose search for live
// documents would count them. Three of the refusals set the mode back to 0, so the save after them
// is an ordinary one.
bool TvkoOrderBookEditFrame::RunInvoiceChecks() {
  // An ordinary save keeps the checks it had: only a save asked to make, reissue or annul
  // invoices analyses them and asks its questions.
  if (FInvoiceMode == 0) {
    // Clearing the operation keeps flags from an earlier analysis out of an ordinary save.
    RemoveDraftInvoices();
    FBook->InvoiceOperation().Clear();
    return VerifyOrderBook(FBook->HasCustomerDocumentChanges() ? 0 : 2);
  }
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  auto& Op = FBook->InvoiceOperation();
  Op.SetOrderBook(FrameClientDataSet(&FBook->BookFrame()));
  Op.Analyze(InvoiceOperationKindOfMode(FInvoiceMode), FInvoiceDocumentIds, FInvoiceOrders);
  if (InvoiceModeChecksNewInvoice(FInvoiceMode) && !CanIssueNewInvoice(true)) {
    FInvoiceMode = 0;
    return false;
  }
  // An annulled book that makes no customer document gets status 5 before any question is asked;
  // with such a document the status is left alone.
  if (AnnulledInThisSave() && !Op.HasDocumentChanges()) Book->FieldByName(BookField::Status)->SetValue(Variant(5));
  // The user is not asked about saving the book when the box for not saving it is checked, nor for
  // modes 10 and 11.
  if (!eNotSave->isChecked() && FInvoiceMode != 0 && FInvoiceMode != 10 && FInvoiceMode != 11 && !ConfirmSaveBeforeInvoice()) {
    FInvoiceMode = 0;
    return false;
  }
  RemoveDraftInvoices();
  // A refused question keeps the mode: the next save asks again.
  if (NeedsInvoiceConfirmation() && !ConfirmInvoiceImpact()) return false;
  // HasAnyDocumentChanges is read only now because a No in ConfirmInvoiceImpact may have just
  // cleared the customer flags. An availability request is not verified.
  if (!IsAvailabilityRequestStatus() && !VerifyOrderBook(Op.HasAnyDocumentChanges() ? 0 : 2)) {
    FInvoiceMode = 0;
    return false;
  }
  return true;
}

// The invoice commands meet here. RunInvoiceChecks takes the mode from FInvoiceMode and the choice
// of documents and orders from FInvoiceDocumentIds and FInvoiceOrders, so a command that works on
// a selection fills those lists before it calls this.
bool TvkoOrderBookEditFrame::ApplyWithInvoiceMode(uint8_t Mode) {
  if (FNavCode != nvTotal) NavigateTo(aNavTotal);
  TpulCustomDataFrame* Frame = GetDataFrame();
  // The mode and StoreInvoice are set only once the frame is editing, so a refused Edit leaves
  // both as they were.
  if (!Frame->IsEditing() && !Frame->Edit()) return false;
  FInvoiceMode = Mode;
  TDataSet* Book = Frame->GetDataSet();
  SetFieldIfExists(*Book, BookField::StoreInvoice, Variant(!eNotSave->isChecked()));
  bool Saved = false;
  try {
    Saved = Apply();
  } catch (...) {
    // StoreInvoice belongs to this one save. It is set back to Null so that a later ordinary save
    // does not carry it, but only while the row is in an edit state, since a dataset refuses
    // writes in any other.
    if (Book->State() == dsEdit || Book->State() == dsInsert) SetFieldIfExists(*Book, BookField::StoreInvoice, Variant::Null());
    UpdateInvoiceButtons();
    throw;
  }
  if (!Saved && (Book->State() == dsEdit || Book->State() == dsInsert)) SetFieldIfExists(*Book, BookField::StoreInvoice, Variant::Null());
  // The server made or annulled the documents: the book is read again to show them (a new
  // opening, with no invoice mode).
  if (Saved && FBook->InvoiceOperation().HasAnyFlags()) {
    // The id is taken before Open, which loads the rows afresh.
    const Variant Id = FieldValueOrNull(*Book, BookField::Id);
    if (!VarIsEmptyValue(Id) && FBook->Open(Id)) BookOpened(TpulDataFrameState::dsBrowse);
  }
  UpdateInvoiceButtons();
  // These four modes end on the supplier invoices, and the rest leave the choice to
  // ShowNewestInvoice. The tabs are rebuilt first because the save may have changed the documents
  // behind them.
  if (Saved && (Mode == 4 || Mode == 5 || Mode == 9 || Mode == 11)) {
    FInvoiceNavigate->Rebuild();
    FInvoiceNavigate->SelectSupplierInvoices();
    ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcTotalInvoice, tcTotalInvoice->currentIndex()));
  } else if (Saved) ShowNewestInvoice();
  return Saved;
}

// Makes invoices for those listed orders that still wait for one. An open order box that refuses
// to be left ends the command, unlike in StoreInvoiceOnSelection. Orders the summary does not know
// are passed over, and if none remains the user is told and nothing is saved.
void TvkoOrderBookEditFrame::MakeInvoicesForOrders(const std::vector<int32_t>& OrderNumbers) {
  FInvoiceOrders.clear();
  TpulCustomDataFrame* Frame = GetDataFrame();
  if (!Frame->IsEditing() && !Frame->Edit()) return;
  if (HasCurrentOrderBox() && !CanLeaveOrderBox(true)) return;
  TpulCustomClientDataSet& Summary = *FrameClientDataSet(FBook->Frame(dfnAllOrder));
  const bool Subagency = !VarIsEmptyValue(FieldValueOrNull(*Frame->GetDataSet(), BookField::SubagencyId));
  for (int32_t Number : OrderNumbers) {
    Variant V;
    if (!Summary.LookupValues(BookField::OrderNumber, Variant(Number),
                              "OrderId;OrderNumber;ServiceTypeId;CustomerInvoiceStatus;SupplierInvoiceStatus", 0, V) ||
        !V.IsArray())
      continue;
    // The flags are bits: 1 for a customer invoice, joined by 4 in a subagency's book, and 16 for
    // a supplier invoice, each set when the status is 2. With both statuses at 2 an order gets 1 +
    // 16 = 17, or 5 + 16 = 21 for a subagency. With 0 it is left out.
    uint8_t Flags = 0;
    if (VarToIntDef(V.GetElement(3), 0) == 2) Flags |= Subagency ? 5 : 1;
    if (VarToIntDef(V.GetElement(4), 0) == 2) Flags |= 16;
    if (Flags)
      FInvoiceOrders.push_back({OrderKindOfServiceType(V.GetElement(2)), VarToIntDef(V.GetElement(0), 0), Number, Flags});
  }
  if (FInvoiceOrders.empty()) {
    Ask("По выбранным заказам уже выставлены счета либо не требуется выставления счета", mtWarning,
        MsgDlgButtons({mbOK, mbCancel}));
    return;
  }
  ApplyWithInvoiceMode(6);
}

// The numbers are copied out of the grid first, because making the invoices can change the page
// and read the book again in the middle of a walk over the selection. Rows without a number are
// skipped.
void TvkoOrderBookEditFrame::MakeInvoicesForSelectedOrders(TgarGridDBTableView* View) {
  std::vector<int32_t> Numbers;
  ForEachSelectedRecordIndex(
      View,
      [&](TgarGridDBDataController* C, int Record, int) {
        TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::OrderNumber) : nullptr;
        const Variant Number = F ? C->GetFieldValue(Record, F) : Variant::Null();
        if (!VarIsEmptyValue(Number)) Numbers.push_back(VarToIntDef(Number, 0));
        return false;
      },
      true);
  MakeInvoicesForOrders(Numbers);
}

// Goes straight to the save, while StoreInvoiceOnSelection first leaves the open order box and may
// ask for a rate date.
void TvkoOrderBookEditFrame::StoreInvoiceForIds(int32_t Mode, const std::vector<int32_t>& Ids) {
  FInvoiceDocumentIds = Ids;
  ApplyWithInvoiceMode(static_cast<uint8_t>(Mode));
}

void TvkoOrderBookEditFrame::UpdateInvoiceButtons() {
  // Calls can come before the buttons are made, and there is nothing to update then.
  if (!bGenerateBD) return;
  TpulCustomClientDataSet& Summary = *FrameClientDataSet(FBook->Frame(dfnAllOrder));
  bool Two = false, One = false, Other = false;
  if (Summary.Active()) {
    TvkoClone C(Summary);
    for (C->First(); !C->Eof(); C->Next()) {
      const int32_t S = VarToIntDef(FieldValueOrNull(*C, BookField::CustomerInvoiceStatus), 0);
      Two = Two || S == 2;
      One = One || S == 1;
      Other = Other || S != 1;
    }
  }
  const bool Empty = !Summary.Active() || Summary.IsEmpty();
  // Shown when some order has status 2, or when all of them have 1: statuses 3 and 2 show the
  // button, 1 and 1 show it, 1 and 3 hide it. A missing status counts as 0 and so as another one;
  // without orders the button is hidden.
  bGenerateBD->setVisible(Two || (One && !Other));
  aGenerateBD->setEnabled(!Empty && !IsAvailabilityRequestStatus());
  // Counts each document that is not in status 6, a draft in status 1 included.
  bool Issued = false;
  TpulCustomClientDataSet& Documents = *FrameClientDataSet(FBook->Frame(dfnBaseDocument));
  if (Documents.Active()) {
    TvkoClone C(Documents);
    for (C->First(); !C->Eof(); C->Next())
      if (VarToIntDef(FieldValueOrNull(*C, BookField::DocumentStatus), 0) != 6) Issued = true;
  }
  bRecreateBD->setVisible(GetApplicationEnvironmentKind() != 1 && Issued);
  aRegenerateBD->setEnabled(!Empty);
}

// Makes a box by its registered class name, so the editor needs no link to the library behind it.
// Callers must expect null when the class is not registered. Page needs a layout beforehand and
// becomes the parent, so Qt deletes the box with it. A widget without the edit box interface is
// shown but not bound to the data.
QWidget* TvkoOrderBookEditFrame::MakeInvoiceBox(const char* ClassName, QWidget* Page, TpulCustomDataFrame* Frame) {
  if (!IsClassRegistered(ClassName)) return nullptr;
  QWidget* Box = CreateRegisteredClass<QWidget>(ClassName, Page);
  if (!Box) return nullptr;
  Page->layout()->addWidget(Box);
  if (auto* B = dynamic_cast<IvkoBaseDocumentEditBox*>(Box)) B->Bind(BookInterface(), Frame);
  return Box;
}

// Made on first use and kept. While the class is not registered the pointer stays null, and the
// next call tries again.
QWidget* TvkoOrderBookEditFrame::GetCustomerInvoiceBox() {
  if (!FCustomerInvoiceBox) {
    FCustomerInvoiceBox = MakeInvoiceBox(vkoCustomerInvoiceBoxClass, tsBaseDoc, FBook->Frame(dfnBaseDocument));
    if (FCustomerInvoiceBox) UpdateInvoiceButtons();
  }
  return FCustomerInvoiceBox;
}

QWidget* TvkoOrderBookEditFrame::GetSubCustomerInvoiceBox() {
  if (!FSubCustomerInvoiceBox) {
    FSubCustomerInvoiceBox = MakeInvoiceBox(vkoSubCustomerInvoiceBoxClass, pSubCustomerInvoice, FBook->Frame(dfnBaseDocument));
    if (FSubCustomerInvoiceBox) UpdateInvoiceButtons();
  }
  return FSubCustomerInvoiceBox;
}

QWidget* TvkoOrderBookEditFrame::GetSupplierInvoiceBox() {
  if (!FSupplierInvoiceBox) {
    FSupplierInvoiceBox = MakeInvoiceBox(vkoSupplierInvoiceBoxClass, tsSupplierInvoice, FBook->Frame(dfnSupplierInvoice));
    if (auto* B = dynamic_cast<IvkoBaseDocumentEditBox*>(FSupplierInvoiceBox)) {
      TDataSet* Book = FBook->BookFrame().GetDataSet();
      // The option for annulled invoices may have been switched before this box existed, so the
      // box takes over its present state here. Later switches reach it through
      // ShowAvoidedInvoices.
      if (Book && Book->Active()) B->SetShowAvoided(FieldValueOrNull(*Book, BookField::Id), aShowAvoidedInvoice->isChecked(), false);
      B->UpdateWarningOrders();
    }
  }
  return FSupplierInvoiceBox;
}

namespace {
// Gives null both for a box not made yet and for a widget without the interface, so callers need a
// single test.
IvkoBaseDocumentEditBox* AsBox(QWidget* W) { return dynamic_cast<IvkoBaseDocumentEditBox*>(W); }
}  // namespace

// Builds the actions with their buttons, then the pages with the layouts MakeInvoiceBox relies on,
// then the navigation over both tab rows, and connects the signals last.
void TvkoOrderBookEditFrame::BuildInvoicePages(QVBoxLayout* PageLayout) {
  // The tabs of the book's documents above the pages; the pages' own tabs are not shown.
  auto* Top = new QHBoxLayout;
  tcTotalInvoice = new TgarTabControl(tsTotal);
  tcTotalInvoice->setObjectName("tcTotalInvoice");
  tcTotalInvoice->setDrawBase(false);
  Top->addWidget(tcTotalInvoice, 1);
  aShowAvoidedInvoice = new TpulAction(alDocument);
  aShowAvoidedInvoice->setObjectName("aShowAvoidedInvoice");
  aShowAvoidedInvoice->setText("Отображать аннулированные счета");
  aShowAvoidedInvoice->setCheckable(true);
  // The payment commands: the box of the current tab decides when each is offered and runs it.
  struct TPaymentCommand {
    // A reference to the frame's own pointer: the loop below stores each new action in its member
    // through it, although the table is const.
    TpulAction*& Action;
    const char* Name;
    const char* Caption;
    bool (IvkoBaseDocumentEditBox::*Allowed)();
    void (IvkoBaseDocumentEditBox::*Run)();
  };
  const TPaymentCommand PaymentCommands[] = {
      {aAddPayment, "aAddPayment", "Добавить платеж", &IvkoBaseDocumentEditBox::CanAddPayment, &IvkoBaseDocumentEditBox::NewPayment},
      {aAvoidPayment, "aAvoidPayment", "Отменить платеж", &IvkoBaseDocumentEditBox::CanCancelPayment,
       &IvkoBaseDocumentEditBox::CancelPayment},
      {aAddWalletPayment, "aAddWalletPayment", "Добавить платеж из кошелька", &IvkoBaseDocumentEditBox::CanAddWalletPayment,
       &IvkoBaseDocumentEditBox::AddWalletPayment},
      {aInvoicePayment, "aInvoicePayment", "Оплатить счета", &IvkoBaseDocumentEditBox::CanPayInvoices,
       &IvkoBaseDocumentEditBox::PayInvoices},
      {aBackWalletPayment, "aBackWalletPayment", "Вернуть платеж", &IvkoBaseDocumentEditBox::CanReturnPayment,
       &IvkoBaseDocumentEditBox::PayInvoicesFromWallet},
      {aBackWalletRemains, "aBackWalletRemains", "Вернуть остаток кошельковых средств",
       &IvkoBaseDocumentEditBox::CanReturnWalletRemainder, &IvkoBaseDocumentEditBox::ReturnWalletRemainder},
  };
  for (const TPaymentCommand& C : PaymentCommands) {
    TpulAction* A = C.Action = new TpulAction(alDocument);
    A->setObjectName(C.Name);
    A->setText(C.Caption);
    // The table is local and gone when this method returns, so the handlers copy the method
    // pointers out of it. The box is looked up at each update, because the current tab decides
    // which one is meant.
    A->OnUpdate = [this, A, Allowed = C.Allowed](QObject*) {
      IvkoBaseDocumentEditBox* Box = FBook->BookFrame().GetActive() && FNavCode == nvTotal ? PaymentTarget() : nullptr;
      const bool On = Box && (Box->*Allowed)();
      A->setVisible(On);
      A->setEnabled(On);
    };
    A->OnExecute = [this, Run = C.Run](QObject*) {
      if (IvkoBaseDocumentEditBox* Box = PaymentTarget()) (Box->*Run)();
    };
  }
  for (TpulAction* A : {aShowAvoidedInvoice, aAddPayment, aAvoidPayment, aAddWalletPayment, aInvoicePayment, aBackWalletPayment,
                        aBackWalletRemains}) {
    auto* B = new QToolButton(tsTotal);
    // Only the first letter changes: aAddPayment gives the button bAddPayment.
    B->setObjectName(QString("b") + A->objectName().mid(1));
    B->setDefaultAction(A);
    B->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button goes with its action's visibility (a tool button only greys out).
    connect(A, &QAction::changed, B, [A, B] { B->setVisible(A->isVisible()); });
    B->setVisible(false);
    Top->addWidget(B);
  }
  PageLayout->addLayout(Top);
  pcTotal = new QTabWidget(tsTotal);
  pcTotal->setObjectName("pcTotal");
  pcTotal->tabBar()->hide();
  PageLayout->addWidget(pcTotal);
  tsCalcTotal = new QWidget(pcTotal);
  tsCalcTotal->setObjectName("tsCalcTotal");
  pcTotal->addTab(tsCalcTotal, "Стоимость итого");
  tsBaseDoc = new QWidget(pcTotal);
  tsBaseDoc->setObjectName("tsBaseDoc");
  new QVBoxLayout(tsBaseDoc);
  pcTotal->addTab(tsBaseDoc, "Счет");
  tsSupplierInvoice = new QWidget(pcTotal);
  tsSupplierInvoice->setObjectName("tsSupplierInvoice");
  new QVBoxLayout(tsSupplierInvoice);
  pcTotal->addTab(tsSupplierInvoice, "Счета поставщика");
  tsSubCustomerInvoice = new QWidget(pcTotal);
  tsSubCustomerInvoice->setObjectName("tsSubCustomerInvoice");
  auto* SL = new QVBoxLayout(tsSubCustomerInvoice);
  tcSubCustomerInvoice = new TgarTabControl(tsSubCustomerInvoice);
  tcSubCustomerInvoice->setObjectName("tcSubCustomerInvoice");
  tcSubCustomerInvoice->setDrawBase(false);
  SL->addWidget(tcSubCustomerInvoice);
  pSubCustomerInvoice = new QWidget(tsSubCustomerInvoice);
  pSubCustomerInvoice->setObjectName("pSubCustomerInvoice");
  new QVBoxLayout(pSubCustomerInvoice);
  pSubCustomerInvoice->layout()->setContentsMargins(0, 0, 0, 0);
  SL->addWidget(pSubCustomerInvoice, 1);
  pcTotal->addTab(tsSubCustomerInvoice, "Счета субагентству");
  // The book's documents as the tabs read them (a clone: the current invoice stays).
  FInvoiceNavigate = std::make_unique<TvkoOrderbookInvoiceNavigate>(
      false, tcSubCustomerInvoice, tcTotalInvoice,
      [this] {
        std::vector<TvkoInvoiceTabDocument> Out;
        TpulCustomClientDataSet* Documents = FrameClientDataSet(FBook->Frame(dfnBaseDocument));
        if (!Documents || !Documents->Active() || Documents->IsEmpty()) return Out;
        TvkoClone C(*Documents);
        for (C->First(); !C->Eof(); C->Next())
          Out.push_back({FieldValueOrNull(*C, BookField::DocumentType), FieldValueOrNull(*C, BookField::Id), FieldValueOrNull(*C, BookField::DocumentStatus),
                         FieldValueOrNull(*C, BookField::DocNumber), FieldValueOrNull(*C, BookField::DocDate)});
        return Out;
      },
      false);
  // Connected only after FInvoiceNavigate is assigned, since both handlers go through it: a tab
  // change signalled during its construction would meet a null pointer.
  connect(tcTotalInvoice, &QTabBar::currentChanged, this,
          [this](int Index) { ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcTotalInvoice, Index)); });
  connect(tcSubCustomerInvoice, &QTabBar::currentChanged, this,
          [this](int Index) { ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcSubCustomerInvoice, Index)); });
  aShowAvoidedInvoice->OnUpdate = [this](QObject*) {
    const bool On = FBook->BookFrame().GetActive() && FNavCode == nvTotal &&
                    (FCustomerInvoiceBox || FSubCustomerInvoiceBox || FSupplierInvoiceBox);
    aShowAvoidedInvoice->setVisible(On);
    aShowAvoidedInvoice->setEnabled(On);
  };
  connect(aShowAvoidedInvoice, &QAction::toggled, this, [this](bool Show) { ShowAvoidedInvoices(Show); });
}

// Does not read the book itself. The boxes already made get the new setting with the book's id, or
// Null when no book is open, and the tabs are told last.
void TvkoOrderBookEditFrame::ShowAvoidedInvoices(bool Show) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const Variant Id = Book && Book->Active() ? FieldValueOrNull(*Book, BookField::Id) : Variant::Null();
  for (QWidget* W : {FCustomerInvoiceBox, FSubCustomerInvoiceBox, FSupplierInvoiceBox})
    if (IvkoBaseDocumentEditBox* B = AsBox(W)) B->SetShowAvoided(Id, Show, false);
  // The book's next reading brings its annulled documents too.
  FBook->BookFrame().FrameDataSet()->Params().ParamByName("DocumentStatusLoadMode").SetValue(Variant(Show ? 2 : 0));
  FInvoiceNavigate->SetShowAnnulled(Show);
}

// Shows the page of a tab and makes its box on first use. SetCurrent comes after the switch, so
// the step at the top still sees the invoice being left, and before the actions are updated,
// because PaymentTarget reads the current kind.
void TvkoOrderBookEditFrame::ShowInvoiceEntry(const TvkoInvoiceTabRecord& Entry) {
  if (Entry.Kind == 0) return;
  // The invoice being edited keeps its changes before another one is shown.
  const int32_t Current = FInvoiceNavigate->Current().Kind;
  if (Current == 4) {
    if (IvkoBaseDocumentEditBox* B = AsBox(FSubCustomerInvoiceBox)) B->IsEditing();
  } else if (Current >= 5 && Current <= 7) {
    if (IvkoBaseDocumentEditBox* B = AsBox(FCustomerInvoiceBox)) B->IsEditing();
  }
  switch (Entry.Kind) {
    case 1: pcTotal->setCurrentWidget(tsCalcTotal); break;
    case 2:
      pcTotal->setCurrentWidget(tsSupplierInvoice);
      GetSupplierInvoiceBox();
      break;
    case 3: {
      pcTotal->setCurrentWidget(tsSubCustomerInvoice);
      // Kind 3 is only the outer tab, and the inner row says which invoice is meant. The inner
      // call records its own entry as current, so this one returns at once: going on to SetCurrent
      // would put the outer entry in its place. Kind 4 makes no further call, so the nesting ends
      // there.
      const TvkoInvoiceTabRecord Sub = FInvoiceNavigate->TabRecord(tcSubCustomerInvoice, tcSubCustomerInvoice->currentIndex());
      if (Sub.Kind == 4) {
        ShowInvoiceEntry(Sub);
        return;
      }
      break;
    }
    case 4: {
      pcTotal->setCurrentWidget(tsSubCustomerInvoice);
      IvkoBaseDocumentEditBox* B = AsBox(GetSubCustomerInvoiceBox());
      if (B && B->LocateInvoice(Entry.DocumentId)) B->RefreshView();
      break;
    }
    default: {
      // Without the documents library's box the cost page's list shows the invoice.
      IvkoBaseDocumentEditBox* B = AsBox(GetCustomerInvoiceBox());
      if (B && B->LocateInvoice(Entry.DocumentId)) {
        pcTotal->setCurrentWidget(tsBaseDoc);
        B->RefreshView();
      } else {
        pcTotal->setCurrentWidget(tsCalcTotal);
        if (TDataSet* D = FBook->Frame(dfnBaseDocument)->GetDataSet(); D && D->Active())
          D->Locate(BookField::Id, Entry.DocumentId, 0);
      }
      break;
    }
  }
  FInvoiceNavigate->SetCurrent(Entry);
  for (TpulAction* A : {aShowAvoidedInvoice, aAddPayment, aAvoidPayment, aAddWalletPayment, aInvoicePayment, aBackWalletPayment,
                        aBackWalletRemains})
    A->Update();
}

// When the document has no tab the result is false, and the page of the tab that is current is
// shown.
bool TvkoOrderBookEditFrame::SelectInvoiceTab(const Variant& DocumentId) {
  const bool Found = FInvoiceNavigate->SelectDocument(DocumentId);
  // The same tab selected again raises no change: its page is shown all the same.
  ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcTotalInvoice, tcTotalInvoice->currentIndex()));
  return Found;
}

// True means that the invoice is on show, and the payment too if one was asked for. An empty or
// zero PaymentId asks for none.
bool TvkoOrderBookEditFrame::OpenInvoice(const Variant& DocumentId, const Variant& PaymentId, bool Refresh) {
  if (FNavCode != nvTotal) NavigateTo(aNavTotal);
  if (Refresh) aShowAvoidedInvoice->trigger();
  bool Found = SelectInvoiceTab(DocumentId);
  if (Found && !VarIsEmptyValue(PaymentId) && VarToIntDef(PaymentId, 0) != 0) {
    const int32_t Kind = FInvoiceNavigate->Current().Kind;
    // The stored pointers are enough here, as ShowInvoiceEntry has just made the box for this tab
    // if it could. Kinds below 4 have no box for payments and give false.
    IvkoBaseDocumentEditBox* B = Kind == 4 ? AsBox(FSubCustomerInvoiceBox) : Kind >= 5 ? AsBox(FCustomerInvoiceBox) : nullptr;
    Found = B && B->ShowPayment(PaymentId);
  }
  // A tab that shows no box: the invoice could not be shown where its box would be.
  if (Found && pcTotal->currentWidget() == tsCalcTotal) Found = false;
  return Found;
}

// A subagency customer starts with the last record of kind 4. Otherwise, or when there is none,
// the first record of kind 5 is taken, and failing that the first of kind 6, without annulled ones
// unless they are shown. If nothing fits or its tab cannot be selected, the total is shown.
void TvkoOrderBookEditFrame::OpenFirstInvoiceTab() {
  auto& N = *FInvoiceNavigate;
  TvkoInvoiceTabRecord R = N.GetLastRecordOfKind(4);
  bool SubagencyMode = vkoOrderBookCustomerBox && vkoOrderBookCustomerBox->GetCustomerKind() == 2;
  if (!SubagencyMode || R.Kind == 0) {
    R = {};
    for (int32_t Kind : {5, 6})
      for (const TvkoInvoiceTabRecord& Each : N.Records())
        if (R.Kind == 0 && Each.Kind == Kind && (N.ShowAnnulled() || Each.DocumentStatus != 6)) R = Each;
  }
  if (R.Kind == 0 || !SelectInvoiceTab(R.DocumentId)) {
    N.SelectTotal();
    ShowInvoiceEntry(N.TabRecord(tcTotalInvoice, tcTotalInvoice->currentIndex()));
  }
}

bool TvkoOrderBookEditFrame::IsCustomerInvoiceSelected() { return FNavCode == nvTotal && FInvoiceNavigate->IsCustomerInvoiceTab(); }
bool TvkoOrderBookEditFrame::IsSubagencyInvoiceSelected() { return FNavCode == nvTotal && FInvoiceNavigate->IsSubagencyInvoiceTab(); }
bool TvkoOrderBookEditFrame::IsSupplierInvoiceSelected() { return FNavCode == nvTotal && FInvoiceNavigate->IsSupplierInvoiceTab(); }

// Returns only boxes that exist already and does not call the getters, so updating an action
// creates no box.
IvkoBaseDocumentEditBox* TvkoOrderBookEditFrame::PaymentTarget() {
  // Kinds 6 and 7 take no payments here.
  switch (FInvoiceNavigate->Current().Kind) {
    case 4: return AsBox(FSubCustomerInvoiceBox);
    case 5: return AsBox(FCustomerInvoiceBox);
    default: return nullptr;
  }
}

// The kind of customer is set before Rebuild because the layout of the tabs depends on it.
void TvkoOrderBookEditFrame::InvoicesOpened() {
  // The tabs of the opened book, the subagency invoices in the main row for a subagency customer.
  FInvoiceNavigate->SetSubagencyCustomer(vkoOrderBookCustomerBox && vkoOrderBookCustomerBox->GetCustomerKind() == 2);
  FInvoiceNavigate->Rebuild();
  FInvoiceNavigate->SelectDefaultTab();
  ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcTotalInvoice, tcTotalInvoice->currentIndex()));
  if (IvkoBaseDocumentEditBox* B = AsBox(FSupplierInvoiceBox)) B->UpdateWarningOrders();
}

// Newest means the greatest Id, not the latest date, among documents of type 1 or 3 that are not
// in status 6: with 35, 38 and an annulled 40 it picks 38. A result of 0 means none was found and
// leads to the total.
void TvkoOrderBookEditFrame::ShowNewestInvoice() {
  TpulCustomClientDataSet& Documents = *FrameClientDataSet(FBook->Frame(dfnBaseDocument));
  int32_t Newest = 0;
  if (Documents.Active()) {
    TvkoClone C(Documents);
    for (C->First(); !C->Eof(); C->Next()) {
      const int32_t Type = VarToIntDef(FieldValueOrNull(*C, BookField::DocumentType), 0);
      if (VarToIntDef(FieldValueOrNull(*C, BookField::DocumentStatus), 0) != 6 && (Type == 1 || Type == 3))
        Newest = std::max(Newest, VarToIntDef(FieldValueOrNull(*C, BookField::Id), 0));
    }
  }
  FInvoiceNavigate->Rebuild();
  if (Newest) SelectInvoiceTab(Variant(Newest));
  else {
    FInvoiceNavigate->SelectTotal();
    ShowInvoiceEntry(FInvoiceNavigate->TabRecord(tcTotalInvoice, tcTotalInvoice->currentIndex()));
  }
}

// One hook for the whole program, returned by reference so that it can be set. When it is set,
// ApplyOnRateDate calls it in place of ChooseRateDate.
std::function<Variant()>& TvkoOrderBookEditFrame::ChooseRateDateHook() {
  static std::function<Variant()> Hook;
  return Hook;
}

void TvkoOrderBookEditFrame::StoreInvoiceOnSelection(int32_t Mode, const std::vector<int32_t>& Ids) {
  // The order being edited is posted first; its refusal does not stop the command.
  if (HasCurrentOrderBox()) CanLeaveOrderBox(false);
  FInvoiceDocumentIds = Ids;
  // Modes 3, 5 and 8 share their analysis kinds with 2, 4 and 7; what sets them apart here is that
  // a rate date is chosen first.
  if (Mode == 3 || Mode == 5 || Mode == 8) ApplyOnRateDate(static_cast<uint8_t>(Mode));
  else ApplyWithInvoiceMode(static_cast<uint8_t>(Mode));
}

// An empty date ends the command before anything is saved. A chosen one holds for this save only
// and is cleared on both ways out, also when the save throws; otherwise it would still be set at
// the next one.
void TvkoOrderBookEditFrame::ApplyOnRateDate(uint8_t Mode) {
  const Variant Date = ChooseRateDateHook() ? ChooseRateDateHook()() : ChooseRateDate();
  if (VarIsEmptyValue(Date)) return;
  FBook->SetInvoiceRateDate(Date);
  try {
    ApplyWithInvoiceMode(Mode);
  } catch (...) {
    FBook->SetInvoiceRateDate(Variant::Null());
    throw;
  }
  FBook->SetInvoiceRateDate(Variant::Null());
}

// Deletes the drafts, which have status 1, from one set of documents. Logging is off meanwhile, so
// the removal does not enter the change log as a user's deletion would. Logged has to name the
// master and its item sets, as each has its own switch. Logging, controls and the counter are
// restored on both ways out.
void TvkoOrderBookEditFrame::RemoveDrafts(const char* Master, std::initializer_list<const char*> Logged) {
  TpulCustomDataFrame* Frame = FBook->Frame(Master);
  TpulCustomClientDataSet* Data = FrameClientDataSet(Frame);
  if (!Frame || !Data || !Data->Active() || Data->IsEmpty()) return;
  // A counter and not a flag, since RemoveDraftInvoices raises it as well and an inner removal
  // must not end the outer one.
  ++FDraftRemoval;
  std::vector<std::pair<TpulCustomClientDataSet*, bool>> Logs;
  for (const char* Name : Logged)
    if (TpulCustomClientDataSet* D = FrameClientDataSet(FBook->Frame(Name))) {
      // The former state is kept for each set, because one may have had logging off already.
      Logs.emplace_back(D, D->LogChanges());
      D->SetLogChanges(false);
    }
  Data->DisableControls();
  try {
    Data->First();
    // After a deletion the cursor stands on the following row, so Next is called only for rows
    // that stay: statuses 1, 1, 3 give two deletions and then one Next. If a deletion is refused
    // or the count does not fall, the loop ends, as it would otherwise try the same row for ever.
    while (!Data->Eof()) {
      if (VarToIntDef(FieldValueOrNull(*Data, BookField::DocumentStatus), 0) != 1) {
        Data->Next();
        continue;
      }
      const int Before = Data->RecordCount();
      if (!Frame->Delete() || Data->RecordCount() == Before) break;
    }
  } catch (...) {
    for (auto& [D, Was] : Logs) D->SetLogChanges(Was);
    Data->EnableControls();
    --FDraftRemoval;
    throw;
  }
  for (auto& [D, Was] : Logs) D->SetLogChanges(Was);
  Data->EnableControls();
  --FDraftRemoval;
}

void TvkoOrderBookEditFrame::RemoveDraftCustomerInvoices() {
  RemoveDrafts(dfnBaseDocument, {dfnBaseDocument, dfnBaseDocumentItem, dfnBaseDocumentItemExt});
}

void TvkoOrderBookEditFrame::RemoveDraftSupplierInvoices() {
  RemoveDrafts(dfnSupplierInvoice, {dfnSupplierInvoice, dfnSupplierInvoiceItem});
}

// Holds the counter up across both removals, so it does not fall back between the customer drafts
// and the supplier drafts.
void TvkoOrderBookEditFrame::RemoveDraftInvoices() {
  ++FDraftRemoval;
  try {
    RemoveDraftCustomerInvoices();
    RemoveDraftSupplierInvoices();
  } catch (...) {
    --FDraftRemoval;
    throw;
  }
  --FDraftRemoval;
}

// Panel must come with a QHBoxLayout: the cast gives null for any other layout, and the controls
// are added through it.
void TvkoOrderBookEditFrame::BuildInvoiceCommands(QWidget* Panel) {
  auto* L = qobject_cast<QHBoxLayout*>(Panel->layout());
  aGenerateBD = new TpulAction(alDocument);
  aGenerateBD->setObjectName("aGenerateBD");
  aGenerateBD->setText("Сформировать счет");
  aGenerateBD->OnExecute = [this](QObject*) { ApplyWithInvoiceMode(7); };
  aRegenerateBD = new TpulAction(alDocument);
  aRegenerateBD->setObjectName("aRegenerateBD");
  aRegenerateBD->setText("Перевыставить все счета");
  // Mode 1 is tested by CanIssueNewInvoice in RunInvoiceChecks, while mode 7 of the command above
  // is not.
  aRegenerateBD->OnExecute = [this](QObject*) { ApplyWithInvoiceMode(1); };
  aOpenInvoice = new TpulAction(alDocument);
  aOpenInvoice->setObjectName("aOpenInvoice");
  aOpenInvoice->setText("Открыть счет");
  aOpenInvoice->OnUpdate = [this](QObject*) {
    TDataSet* D = FBook->Frame(dfnBaseDocument)->GetDataSet();
    // The command itself reads the Id of the current row without looking again, so it relies on
    // this test for an open dataset with rows.
    aOpenInvoice->setEnabled(D && D->Active() && !D->IsEmpty() && IsClassRegistered(vkoCustomerInvoiceBoxClass));
  };
  aOpenInvoice->OnExecute = [this](QObject*) {
    OpenInvoice(FieldValueOrNull(*FBook->Frame(dfnBaseDocument)->GetDataSet(), BookField::Id));
  };
  // The button takes its caption once, at creation, and then follows only the action's enabled
  // state. UpdateInvoiceButtons sets the visibility of bGenerateBD and bRecreateBD on the buttons
  // themselves.
  auto Button = [&](const char* Name, TpulAction* Action) {
    auto* B = new QPushButton(Action->text(), Panel);
    B->setObjectName(Name);
    connect(B, &QPushButton::clicked, this, [Action] { Action->trigger(); });
    connect(Action, &QAction::changed, B, [B, Action] { B->setEnabled(Action->isEnabled()); });
    L->addWidget(B);
    return B;
  };
  aCreateInvoiceOnDate = new TpulAction(alDocument);
  aCreateInvoiceOnDate->setObjectName("aCreateInvoiceOnDate");
  aCreateInvoiceOnDate->setText("Выставить счет по курсу на выбранную дату");
  aCreateInvoiceOnDate->OnUpdate = [this](QObject*) {
    aCreateInvoiceOnDate->setVisible(FNavCode == nvTotal);
    aCreateInvoiceOnDate->setEnabled(FNavCode == nvTotal);
  };
  aCreateInvoiceOnDate->OnExecute = [this](QObject*) { ApplyOnRateDate(7); };
  aShowCustomerBalance = new TpulAction(alDocument);
  aShowCustomerBalance->setObjectName("aShowCustomerBalance");
  aShowCustomerBalance->setText("Баланс покупателя");
  aShowCustomerBalance->OnUpdate = [this](QObject*) {
    TDataSet* Book = FBook->BookFrame().GetDataSet();
    aShowCustomerBalance->setEnabled(FBook->BookFrame().GetActive() && Book && Book->Active() &&
                                     !VarIsEmptyValue(FieldValueOrNull(*Book, BookField::WalletId)));
  };
  aShowCustomerBalance->OnExecute = [this](QObject*) { ShowCustomerBalance(); };
  bGenerateBD = Button("bGenerateBD", aGenerateBD);
  bRecreateBD = Button("bRecreateBD", aRegenerateBD);
  bOpenInvoice = Button("bOpenInvoice", aOpenInvoice);
  Button("bCreateInvoiceOnDate", aCreateInvoiceOnDate);
  Button("bShowCustomerBalance", aShowCustomerBalance);
  // When checked, ApplyWithInvoiceMode sets StoreInvoice to false.
  eNotSave = new QCheckBox("Не сохранять заявку при выставлении счета", Panel);
  eNotSave->setObjectName("eNotSave");
  L->addWidget(eNotSave);
}

// Needs both parts and gives an empty caption if either is missing. Name "A" and number "15" give
// " A, № договора: 15 ", with a blank at each end.
std::string CustomerBalanceCaption(const std::string& Name, const std::string& ContractNumber) {
  if (Name.empty() || ContractNumber.empty()) return {};
  return Format(" %s, № договора: %s ", {Variant(Name), Variant(ContractNumber)});
}

void TvkoOrderBookEditFrame::ShowCustomerBalance() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active()) return;
  // The corporate client's book names the client, any other the touragency.
  Variant Customer = FieldValueOrNull(*Book, BookField::CorporativeClientId);
  if (VarIsEmptyValue(Customer)) Customer = FieldValueOrNull(*Book, BookField::TouragencyId);
  std::string Name;
  // Without the lookup or a customer the name stays empty, and so does the caption; the dialog
  // opens all the same.
  if (TpulCustomClientDataSet* Partners = FindVkcLookup("cdsPartnerLookup"); Partners && !VarIsEmptyValue(Customer))
    Name = GetLookupDisplayText(Customer, *Partners);
  const Variant Contract = FieldValueOrNull(*Book, BookField::ContractDocNumber);
  ShowClientBalanceDialog(FieldValueOrNull(*Book, BookField::WalletId), Variant::Null(),
                          CustomerBalanceCaption(Name, VarIsEmptyValue(Contract) ? std::string() : VarToStr(Contract)));
}

// All pages share one action, made at the first call, but each call makes a new button, which the
// caller has to lay out. The button for the page of all orders has "All" at the end of its name.
QPushButton* TvkoOrderBookEditFrame::SelectedOrdersInvoiceButton(QWidget* Page) {
  if (!aGenerateBDonSelectedOrder) {
    aGenerateBDonSelectedOrder = new TpulAction(alDocument);
    aGenerateBDonSelectedOrder->setObjectName("aGenerateBDonSelectedOrder");
    aGenerateBDonSelectedOrder->setText("Сформировать счет для заказа");
    // The grid of the page shown: all orders, or the orders of the tour point.
    auto View = [this]() -> TgarGridDBTableView* {
      if (FNavCode == nvAllOrders) return dgvAllOrders;
      return HasCurrentOrderBox() ? gvTourPoint : nullptr;
    };
    // View is copied into the handlers, so they outlive this call, and it picks the grid afresh
    // each time because the page may have changed.
    aGenerateBDonSelectedOrder->OnUpdate = [this, View](QObject*) {
      TgarGridDBTableView* V = View();
      aGenerateBDonSelectedOrder->setEnabled(V && !V->SelectedRecords(true).empty() && !IsAvailabilityRequestStatus());
    };
    aGenerateBDonSelectedOrder->OnExecute = [this, View](QObject*) {
      if (TgarGridDBTableView* V = View()) MakeInvoicesForSelectedOrders(V);
    };
  }
  auto* B = new QPushButton(aGenerateBDonSelectedOrder->text(), Page);
  B->setObjectName(QString("bGenerateBDonSelectedOrder") + (Page == tsAllOrders ? "All" : ""));
  TpulAction* A = aGenerateBDonSelectedOrder;
  // The button does not follow the action's enabled state, so a click updates the action first and
  // runs it only if it is allowed at that moment.
  connect(B, &QPushButton::clicked, this, [A] {
    A->Update();
    if (A->isEnabled()) A->Execute();
  });
  return B;
}

// Asks for supplier invoices alone, flag 16, whatever the order's invoice status, where
// MakeInvoicesForOrders goes by status. Numbers the summary does not know are skipped. Mode 9 has
// the same analysis kind as mode 6, but after the save it ends on the supplier invoices.
void TvkoOrderBookEditFrame::StoreSupplierInvoicesForOrders(const std::vector<int32_t>& OrderNumbers) {
  FInvoiceOrders.clear();
  TpulCustomClientDataSet& Summary = *FrameClientDataSet(FBook->Frame(dfnAllOrder));
  for (int32_t Number : OrderNumbers) {
    Variant V;
    if (Summary.LookupValues(BookField::OrderNumber, Variant(Number), "OrderId;OrderNumber;ServiceTypeId", 0, V) && V.IsArray())
      FInvoiceOrders.push_back({OrderKindOfServiceType(V.GetElement(2)), VarToIntDef(V.GetElement(0), 0), Number, 16});
  }
  ApplyWithInvoiceMode(9);
}
