/*
 * Gives the invoice boxes a late-bound view of one invoice record and the commands that act on it.
 * Bind supplies the book and the frame. After that, reads go through Invoice to the frame's
 * current dataset, and requests to the editor cast the weakly held book to the interface they
 * need, so a missing frame, book or interface ends in Null, nullptr or no action. The actions'
 * OnUpdate handlers ask the virtual rules and OnExecute runs the operation, with mode numbers
 * taken from the derived box. Annulled invoices are read separately into FAvoided.
 */
#include "documents/invoices/vkoCustomBaseDocumentEditBox.h"

#include <QGridLayout>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoBookConnect.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "framework/garAppFramework.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protDocuments.h"
#include "tourism/ui/vkcEditorOperations.h"

namespace DocField = protDocuments::Field;

namespace {

// An empty value must become an empty string, because BuildCancelInvoiceQuestion takes an empty
// number to mean that there is no such invoice.
std::string NumberText(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : VarToStr(V); }

}  // namespace

TvkoCustomBaseDocumentEditBox::TvkoCustomBaseDocumentEditBox(QWidget* Owner) : TgarClientEditSubFrame(Owner) {
  // The concrete boxes lay their header and pages on a grid of their own.
  if (!layout()) {
    auto* G = new QGridLayout(this);
    G->setContentsMargins(0, 0, 0, 0);
  }
  // The link box is a child of this box, so Qt deletes it together with the box.
  FCalcDetailLinkBox = new TvkoInvoiceCalcDetailLinkBox(this);
  SetupActions();
}

TvkoCustomBaseDocumentEditBox::~TvkoCustomBaseDocumentEditBox() = default;

void TvkoCustomBaseDocumentEditBox::SetupActions() {
  alDocument = new TpulActionList(this);
  alDocument->setObjectName("alDocument");
  // Action is the address of a member pointer, so the loop can create each action and store it in
  // the class at once. The handlers below dereference those members and must therefore come after
  // the loop.
  struct TCommand {
    TpulAction** Action;
    const char* Name;
    const char* Caption;
  };
  const TCommand Commands[] = {
      {&aShowCalcDetail, "aShowCalcDetail", "Детали расчета стоимости"},
      {&aReCreateInvoice, "aReCreateInvoice", "Перевыставить счет"},
      {&aReCreateAllInvoice, "aReCreateAllInvoice", "Перевыставить все счета"},
      {&aReCreateInvoiceOnDate, "aReCreateInvoiceOnDate", "Перевыставить счет покупателю по курсу указанной даты"},
      {&aReCreateAllInvoiceOnDate, "aReCreateAllInvoiceOnDate", "Перевыставить все счета покупателю по курсу указанной даты "},
      {&aCancelCurrentInvoice, "aCancelCurrentInvoice", "Аннулировать счет"},
  };
  for (const TCommand& C : Commands) {
    TpulAction* A = *C.Action = new TpulAction(alDocument);
    A->setObjectName(C.Name);
    A->setText(QString::fromUtf8(C.Caption));
  }
  // The box's rule and the presence of an invoice record are passed as two separate flags. The
  // rules are virtual, some of them pure here, so they may be called only when a handler fires and
  // not while this constructor chain runs.
  aShowCalcDetail->OnUpdate = [this](QObject*) { SetActionVisibleEnabled(aShowCalcDetail, CanShowCalcDetail(), !InvoiceEmpty()); };
  aShowCalcDetail->OnExecute = [this](QObject*) { ShowCalcDetail(); };
  aReCreateInvoice->OnUpdate = [this](QObject*) { SetActionVisibleEnabled(aReCreateInvoice, CanReissueInvoice(), !InvoiceEmpty()); };
  aReCreateInvoice->OnExecute = [this](QObject*) { ReissueInvoice(); };
  aReCreateAllInvoice->OnUpdate = [this](QObject*) {
    SetActionVisibleEnabled(aReCreateAllInvoice, CanReissueAllInvoices(), !InvoiceEmpty());
  };
  // Both commands for all invoices end in ReissueAllInvoices. Only the mode tells them apart, and
  // the derived box is asked for it at the moment of the click.
  aReCreateAllInvoice->OnExecute = [this](QObject*) { ReissueAllInvoices(GetReissueMode()); };
  aReCreateInvoiceOnDate->OnUpdate = [this](QObject*) {
    SetActionVisibleEnabled(aReCreateInvoiceOnDate, CanReissueInvoiceOnDate(), !InvoiceEmpty());
  };
  aReCreateInvoiceOnDate->OnExecute = [this](QObject*) { ReissueInvoiceOnDate(); };
  aReCreateAllInvoiceOnDate->OnUpdate = [this](QObject*) {
    SetActionVisibleEnabled(aReCreateAllInvoiceOnDate, CanReissueAllInvoicesOnDate(), !InvoiceEmpty());
  };
  aReCreateAllInvoiceOnDate->OnExecute = [this](QObject*) { ReissueAllInvoices(GetReissueOnDateMode()); };
  aCancelCurrentInvoice->OnUpdate = [this](QObject*) {
    SetActionVisibleEnabled(aCancelCurrentInvoice, CanCancelInvoice(), !InvoiceEmpty());
  };
  aCancelCurrentInvoice->OnExecute = [this](QObject*) { CancelCurrentInvoice(); };
}

void TvkoCustomBaseDocumentEditBox::Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) {
  // FBook is a weak pointer, so the box does not keep the book alive. Each use locks it again and
  // must cope with nullptr.
  FBook = Book;
  SetDataFrame(InvoiceFrame);
}

TDataSet* TvkoCustomBaseDocumentEditBox::Invoice() const {
  // The frame is asked on each call and its dataset is not cached, so a later Bind to another
  // frame takes effect at once.
  TpulCustomDataFrame* F = const_cast<TvkoCustomBaseDocumentEditBox*>(this)->GetDataFrame();
  return F ? F->GetDataSet() : nullptr;
}

bool TvkoCustomBaseDocumentEditBox::InvoiceOpen() const {
  TDataSet* D = Invoice();
  return D && D->Active();
}

// A missing or closed dataset counts as empty. The order of the tests matters: Invoice() may be
// dereferenced only after InvoiceOpen has passed.
bool TvkoCustomBaseDocumentEditBox::InvoiceEmpty() const { return !InvoiceOpen() || Invoice()->IsEmpty(); }

// Null stands for no open record, no such field and an empty value alike. Callers that wrap the
// result in VarToIntOrZero then get 0, which is none of the invoice statuses.
Variant TvkoCustomBaseDocumentEditBox::InvoiceValue(const char* Field) const {
  if (!InvoiceOpen() || Invoice()->IsEmpty()) return Variant::Null();
  TField* F = Invoice()->FindField(Field);
  return F ? F->Value() : Variant::Null();
}

std::shared_ptr<IvkoCDSLookup> TvkoCustomBaseDocumentEditBox::CDSLookup() const {
  // Once the book is gone, lock gives an empty pointer and the cast passes it on as nullptr.
  // Otherwise the returned pointer keeps the book alive for as long as the caller holds it.
  return std::dynamic_pointer_cast<IvkoCDSLookup>(FBook.lock());
}
std::shared_ptr<IvkoOrderBookInterchange> TvkoCustomBaseDocumentEditBox::Interchange() const {
  return std::dynamic_pointer_cast<IvkoOrderBookInterchange>(FBook.lock());
}
std::shared_ptr<IvkoOrderBookInvoiceCommands> TvkoCustomBaseDocumentEditBox::InvoiceCommands() const {
  return std::dynamic_pointer_cast<IvkoOrderBookInvoiceCommands>(FBook.lock());
}
std::shared_ptr<IvkoOrderBookDataFrameAccess> TvkoCustomBaseDocumentEditBox::FrameAccess() const {
  return std::dynamic_pointer_cast<IvkoOrderBookDataFrameAccess>(FBook.lock());
}

TpulCustomDataFrame* TvkoCustomBaseDocumentEditBox::BookFrame() const {
  auto Access = FrameAccess();
  return Access ? Access->GetOrderBookDataFrame() : nullptr;
}

// Reads the root record of the book, not the invoice, with the same convention as InvoiceValue:
// Null when there is nothing to read.
Variant TvkoCustomBaseDocumentEditBox::BookValue(const char* Field) const {
  TpulCustomDataFrame* F = BookFrame();
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  TField* Fld = D && D->Active() && !D->IsEmpty() ? D->FindField(Field) : nullptr;
  return Fld ? Fld->Value() : Variant::Null();
}

void TvkoCustomBaseDocumentEditBox::RefreshOrderSummary() {
  if (auto AllOrder = std::dynamic_pointer_cast<IvkoOrderBookAllOrder>(FBook.lock())) AllOrder->RefreshAllOrders();
}

int32_t TvkoCustomBaseDocumentEditBox::CustomerInvoiceStatusOfOrder(TpulCustomClientDataSet* Invoices, const Variant& OrderNumber) {
  if (!Invoices || !Invoices->Active() || VarIsEmptyValue(OrderNumber)) return 0;
  // The walk uses a clone, so the cursor of the caller's dataset does not move. The first type 1
  // invoice that is not annulled and has a line for the order decides. An order billed by an
  // annulled invoice (6) and then by one in status 3 gives 3.
  TvkoClone Walk(*Invoices);
  for (Walk->First(); !Walk->Eof(); Walk->Next()) {
    if (VarToIntOrZero(Walk->FieldByName(DocField::DocumentType)->Value()) != 1 ||
        VarToIntOrZero(Walk->FieldByName(DocField::DocumentStatus)->Value()) == dsAnnulled)
      continue;
    TpulCustomClientDataSet* Lines = GetNestedDataSet(*Walk, DocField::vko_BaseDocumentItem);
    if (Lines && RowExists(*Lines, "OrderNumber = ?", {OrderNumber})) return VarToIntOrZero(Walk->FieldByName(DocField::DocumentStatus)->Value());
  }
  return 0;
}

bool TvkoCustomBaseDocumentEditBox::FixedStatusRightPass(int32_t Status) {
  // Only statuses 8 and 9 need the right, and every other status passes at once. For these two, a
  // missing framework means refusal.
  if (Status != dsPartlyPaidFixed && Status != dsPaidFixed) return true;
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  return Framework && (Framework->FullAccess() || HasPrivileges(Framework, TextToGUID("{B9B093D1-D114-4CFF-B2E6-6C8B0D7E8C65}"), 1, 0));
}

std::shared_ptr<IAppServer> TvkoCustomBaseDocumentEditBox::BookConnection() const {
  TpulCustomDataFrame* Root = BookFrame();
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Root ? Root->GetDataSet() : nullptr);
  return Source ? Source->AppServer() : nullptr;
}

TpulCustomClientDataSet* TvkoCustomBaseDocumentEditBox::AvoidedInvoices() const { return FAvoided.get(); }

void TvkoCustomBaseDocumentEditBox::LoadAvoidedInvoices(const Variant& OrderBookId) {
  // The book's own connection reads them (the invoices are a nested dataset of the book).
  TpulCustomDataFrame* Root = BookFrame();
  auto* Book = dynamic_cast<TgarCustomClientDataSet*>(Root ? Root->GetDataSet() : nullptr);
  if (!Book) return;
  // The dataset is created at the first load and reused later, so the pointer from AvoidedInvoices
  // stays the same across reloads. It is nullptr before that.
  if (!FAvoided) FAvoided = std::make_unique<TgarClientDataSet>();
  FAvoided->Close();
  ConnectLike(*FAvoided, *Book);
  FAvoided->SetProviderName(protDocuments::vko_BaseDocument_OrderBook_Load.Name);
  // A reused dataset still holds the parameters of the previous load, so they are cleared before
  // the new ones are added.
  FAvoided->Params().Clear();
  FAvoided->Params().CreateParam(ftInteger, DocField::OrderBookId, ptInput).SetValue(OrderBookId);
  FAvoided->Params().CreateParam(ftInteger, DocField::DocumentStatusLoadMode, ptInput).SetValue(Variant(1));
  FAvoided->Open();
}

bool TvkoCustomBaseDocumentEditBox::IsEditableInvoice() {
  return InvoiceOpen() && VarToIntOrZero(InvoiceValue(DocField::DocumentStatus)) != dsAnnulled;
}

bool TvkoCustomBaseDocumentEditBox::CanCancelInvoice() {
  // Annulment is limited to environment kind 0, a condition that CanReissueInvoice does not have.
  return !InvoiceEmpty() && !IsAnnulled() && GetApplicationEnvironmentKind() == 0;
}

std::vector<int32_t> TvkoCustomBaseDocumentEditBox::CollectCancelIds() {
  std::vector<int32_t> Ids;
  const Variant Id = InvoiceValue(DocField::Id);
  // A record without an Id adds nothing, so the list may be empty.
  if (!VarIsEmptyValue(Id)) Ids.push_back(Id.AsInteger());
  return Ids;
}

// The current record is read directly. Other ids are looked up through a clone, so the selection
// stays where it is. Type 2 fills the sub-agency number and any other type the customer's: id 10
// of type 1 with number 55 and id 11 of type 2 with number 56 give "55" and "56".
std::string TvkoCustomBaseDocumentEditBox::BuildCancelQuestion(const std::vector<int32_t>& Ids) {
  std::string Customer, Subagency;
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Invoice());
  for (int32_t Id : Ids) {
    Variant Type, Number;
    if (VarToIntOrZero(InvoiceValue(DocField::Id)) == Id) {
      Type = InvoiceValue(DocField::DocumentType);
      Number = InvoiceValue(DocField::DocNumber);
    } else if (Source) {
      TvkoClone Walk(*Source);
      if (Walk->Locate(DocField::Id, Variant(Id), 0)) {
        Type = Walk->FieldByName(DocField::DocumentType)->Value();
        Number = Walk->FieldByName(DocField::DocNumber)->Value();
      }
    }
    (VarToIntOrZero(Type) == 2 ? Subagency : Customer) = NumberText(Number);
  }
  return BuildCancelInvoiceQuestion(Customer, Subagency);
}

void TvkoCustomBaseDocumentEditBox::CancelInvoices(const std::vector<int32_t>& Ids) {
  if (auto Commands = InvoiceCommands()) Commands->StoreInvoiceForIds(GetCancelMode(), Ids);
}

void TvkoCustomBaseDocumentEditBox::CancelCurrentInvoice() {
  // The ids are collected once, before the question, so the invoices named to the user are the
  // ones annulled after the answer.
  const std::vector<int32_t> Ids = CollectCancelIds();
  const std::string Question = BuildCancelQuestion(Ids);
  if (!ConfirmWarning(Question, -1, -1, mbCancel)) return;
  CancelInvoices(Ids);
}

bool TvkoCustomBaseDocumentEditBox::CanReissueInvoice() { return !InvoiceEmpty() && !IsAnnulled(); }

bool TvkoCustomBaseDocumentEditBox::CanReissueInvoiceOnDate() {
  return CanReissueInvoice() && HasVkoReferenceBookPrivilege("asoCreateInvoiceOnDate", 1);
}

void TvkoCustomBaseDocumentEditBox::ReissueAllInvoices(int32_t Mode) {
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Invoice());
  // The keys come from the whole dataset and do not depend on the current row. ReissueKeys leaves
  // out the annulled invoices.
  const std::vector<int32_t> Keys = Source ? ReissueKeys(*Source) : std::vector<int32_t>{};
  if (auto Commands = InvoiceCommands()) Commands->StoreInvoiceOnSelection(Mode, Keys);
}

void TvkoCustomBaseDocumentEditBox::SetShowAvoided(const Variant& OrderBookId, bool Show, bool NoLoad) {
  FShowAvoided = Show;
  // NoLoad changes the flag alone. Hiding the annulled invoices does not close FAvoided, so its
  // rows remain until the next load.
  if (Show && !NoLoad) LoadAvoidedInvoices(OrderBookId);
}

bool TvkoCustomBaseDocumentEditBox::IsAnnulled() const {
  return InvoiceOpen() && VarToIntOrZero(InvoiceValue(DocField::DocumentStatus)) == dsAnnulled;
}

int32_t TvkoCustomBaseDocumentEditBox::GetDocumentType() const {
  const Variant V = InvoiceValue(DocField::DocumentType);
  // -1 marks a missing type, so it cannot be taken for type 1 or 2.
  return VarIsEmptyValue(V) ? -1 : V.AsInteger();
}
