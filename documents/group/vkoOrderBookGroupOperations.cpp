/*
 * Attaches seven bulk commands to an order book list view and runs them over the rows selected in
 * its grid. Changing the responsible person and adding a comment are registered with the group
 * update helper, which calls back here for one document at a time; the other commands gather the
 * selected rows themselves and pass them to a server module, a dialog or the PDF writer. Extended
 * statuses, tickets and invoice printing first lock the books through LockSelectedOrderBooks, with
 * a scope guard that releases the keys. Most questions and reports go through the replaceable
 * table in Dialogs(), and the last outcome stays in LastRows, LastTickets or LastPdf. Nothing is
 * attached until InitializeOrderBookGroupOperations has put the hook into the view's extension
 * list.
 */
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "controls/pulSystemDialogs.h"

#include <QFileDialog>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "clientdata/DB.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/group/vkoGroupAvoidDlg.h"
#include "documents/group/vkoGroupOperationDialogs.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "documents/group/vkoGroupValues.h"
#include "documents/vkoOrderBookView.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protOrderBookGroup.h"
#include "protocol/protOrderBookList.h"
#include "reports/garFRXReport.h"
#include "reports/garReportPages.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "session/garDsnapSessionData.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcIdLists.h"

namespace BookField = protOrderBook::Field;
namespace DocField = protDocuments::Field;
namespace GroupField = protOrderBookGroup::Field;
namespace ListField = protOrderBookList::Field;

namespace {

using vko_group::GroupStrToInt;

// The name under which AddComment puts the current employee's id into the owner data of its
// updates.
const char* const EmployeeExtraKey = "{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}";

using vko_group::NoValue;

// A missing value reads as an empty string, so absent fields of an answer become blank cells in
// the reports.
std::string Text(const Variant& V) { return NoValue(V) ? std::string() : VarToStr(V); }

Variant IdsVariant(const std::vector<int32_t>& Ids) { return IntegerArrayToBlobVariant(TIntegerArray(Ids.begin(), Ids.end())); }

// The packet of a call's answer as a dataset.
void OpenAnswer(TpulClientDataSet& D, const Variant& Packet) {
  // Without a packet the dataset stays closed, which is why callers test Active() before walking
  // the answer.
  if (NoValue(Packet)) return;
  D.SetData(Packet);
  D.Open();
}

using vko_group::FieldOf;

// Built on first use. The QPointer entries become null by themselves when an object dies, so a
// stale entry is never a dangling pointer.
std::vector<QPointer<TvkoOrderBookGroupOperations>>& Instances() {
  static std::vector<QPointer<TvkoOrderBookGroupOperations>> List;
  return List;
}

// The view becomes the QObject parent and deletes the object. This has to stay a plain function:
// Initialize and Finalize recognise the hook by comparing its address, which a lambda stored as
// such would not allow.
void AttachGroupOperations(TvkoOrderBookView& View) { new TvkoOrderBookGroupOperations(View); }

}  // namespace

// A code without a case, 2 among them, gives an empty text. ChangeAutoAvoidDate asks for this text
// only where the answer's row carries no ErrorText.
std::string AutoAvoidDateResultText(int32_t Result) {
  switch (Result) {
  case 0: return "Успешно";
  case 1: return "Ресурс заблокирован";
  case 3: return "Отсуствует дата автоматической аннуляции для изменения";
  case 4: return "Заданная дата автоматической аннуляции больше, либо равна дате начала поездки";
  case 5: return "Заданная дата автоматической аннуляции меньше, либо равна дате, определенной по правилу предоплаты и аннуляции";
  default: return {};
  }
}

// ErrorText matters only for code 7, where the server's wording is passed through; with the other
// codes it is ignored. Codes 5 and 6 read the same to the user.
std::string PrepareTicketsResultText(int32_t Result, const std::string& ErrorText) {
  switch (Result) {
  case 0: return "Успешно";
  case 1: return "Ресурс заблокирован";
  case 2: return "Уже выписан билет";
  case 3: return "Невозможно выписать билет";
  case 4: return "Отсутствует бронь";
  case 5:
  case 6: return "Не внесена необходимая предоплата для выписки билетов";
  case 7: return ErrorText;
  default: return {};
  }
}

// One table for the whole process, handed out by reference, so replacing an entry changes the
// command in each open view. PdfFileName starts empty, which makes GroupPrintInvoices ask with a
// file dialog. The choice of invoices to print is not in the table and is called directly.
TvkoOrderBookGroupOperations::TDialogs& TvkoOrderBookGroupOperations::Dialogs() {
  static TDialogs D{
      ExecuteGroupChangeResponsibleDialog,
      ExecuteGroupAddCommentDialog,
      ExecuteOrderBookExtStatusDialog,
      ExecuteAutoAvoidDateDialog,
      ExecuteGroupAvoidDialog,
      [](const TvkcGroupUpdateSeimpleErrorList& Rows) { ShowGroupUpdateErrorRows(Rows); },
      [](const TvkoPrepareTicketsSeimpleList& Rows, bool Hide) { ShowPrepareTicketsReport(Rows, Hide); },
      {}};
  return D;
}

TvkoOrderBookGroupOperations::TvkoOrderBookGroupOperations(TvkoOrderBookView& View) : QObject(&View), FView(&View) {
  // OrderBookGroupOperations looks the object up by this name among the view's direct children, so
  // the two strings must stay equal.
  setObjectName("vkoOrderBookGroupOperations");
  Instances().push_back(this);
  View.GridView->SetMultiSelect(true);
  vkcGroupUpdateHelperBox = new TvkcGroupUpdateHelperBox(&View);
  auto MakeAction = [&View](const char* Name, const char* Caption) {
    auto* A = new TpulAction(View.alView);
    A->setObjectName(Name);
    A->setText(QString::fromUtf8(Caption));
    return A;
  };
  aGroupChangeResponsible = MakeAction("aGroupChangeResponsible", "Групповая смена ответственного");
  aGroupAddComment = MakeAction("aGroupAddComment", "Групповое добавление примечания по заявкам");
  aOrderAttrubutes = MakeAction("aOrderAttrubutes", "Назначение доп. статусов…");
  aGroupChangeAutoAvoidDate = MakeAction("aGroupChangeAutoAvoidDate", "Групповой перенос даты автоматической аннуляции");
  aIssueTickets = MakeAction("aIssueTickets", "Выписать билеты");
  aGroupAvoidOrderBook = MakeAction("aGroupAvoidOrderBook", "Групповая аннуляция заявок");
  aGroupPrintInvoices = MakeAction("aGroupPrintInvoices", "Групповая печать счетов");

  // Counts as 0 while the dataset is closed, which disables the commands that depend on the number
  // of selected rows.
  auto Selected = [this] { return FView && FView->DataSet()->Active() ? FView->GridView->SelectedRowCount() : 0; };
  auto ViewPage = [this] { return FView && FView->ViewPageActive(); };
  // Read once and copied into the handlers. In environment kind 1 the automatic avoid date and
  // group avoid actions are hidden as well as disabled.
  const bool Operator = GetApplicationEnvironmentKind() != 1;

  // The two engine commands: the engine sets Enabled first, the list has the last word.
  aGroupChangeResponsible->OnUpdate = [this, ViewPage](QObject*) {
    // ViewPage() must come first: it is false once FView is gone, and the && then stops before
    // FView is followed.
    aGroupChangeResponsible->setEnabled(ViewPage() && FView->DataSet()->Active() && !FView->DataSet()->IsEmpty());
  };
  aGroupAddComment->OnUpdate = [this, ViewPage, Selected](QObject*) { aGroupAddComment->setEnabled(ViewPage() && Selected() > 1); };
  // Each book is locked while it changes, so that an editor open on it elsewhere is not overwritten.
  auto Responsible = std::make_unique<TvkcDefaultGroupUpdateOperation>(
      "", "Смена ответственного в документе %s",
      [this](TvkcCustomGroupUpdateOperation&, const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) {
        return ChangeResponsible(Info, Errors);
      },
      nullptr, nullptr, "vko_OrderBook");
  // The question is asked once, before the run, and the answer is kept in NewResponsible, from
  // which ChangeResponsible reads it for each document. A missing dialog or a false answer ends
  // the run through Abort().
  Responsible->OnBeforeRun = [this](TvkcCustomGroupUpdateOperation*) {
    Variant Id;
    if (!Dialogs().Responsible || !Dialogs().Responsible(Id)) Abort();
    NewResponsible = Id;
  };
  Responsible->OnAfterRun = [this](TvkcCustomGroupUpdateOperation*) { NewResponsible = Variant::Null(); };
  // The move leaves the local pointer empty, so the handlers have to be set before this call.
  vkcGroupUpdateHelperBox->RegisterOperation(std::move(Responsible), View.GridView, aGroupChangeResponsible);
  auto Comment = std::make_unique<TvkcDefaultGroupUpdateOperation>(
      "", "Добавление комментария к заявке %s",
      [this](TvkcCustomGroupUpdateOperation&, const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) {
        return AddComment(Info, Errors);
      },
      nullptr, nullptr, "vko_OrderBook");
  // The answers are collected in locals and copied to the fields only after the dialog is
  // accepted, so a cancelled dialog leaves the fields as they were.
  Comment->OnBeforeRun = [this](TvkcCustomGroupUpdateOperation*) {
    Variant S, I, C;
    if (!Dialogs().Comment || !Dialogs().Comment(S, I, C)) Abort();
    CommentSeverity = S;
    CommentIsInner = I;
    CommentText = C;
  };
  Comment->OnAfterRun = [this](TvkcCustomGroupUpdateOperation*) {
    CommentSeverity = CommentIsInner = CommentText = Variant::Null();
  };
  vkcGroupUpdateHelperBox->RegisterOperation(std::move(Comment), View.GridView, aGroupAddComment);

  aOrderAttrubutes->OnUpdate = [this, ViewPage, Selected](QObject*) { aOrderAttrubutes->setEnabled(ViewPage() && Selected() > 0); };
  aOrderAttrubutes->OnExecute = [this](QObject*) { ChangeExtStatuses(); };
  aGroupChangeAutoAvoidDate->OnUpdate = [this, ViewPage, Selected, Operator](QObject*) {
    bool Right = true;
    try {
      Right = HasVkoReferenceBookPrivilege("asoOrderBookAutoAvoidDate", 1);
    } catch (const std::exception&) {
    }
    aGroupChangeAutoAvoidDate->setVisible(Operator && Right);
    aGroupChangeAutoAvoidDate->setEnabled(Operator && Right && ViewPage() && Selected() > 1);
  };
  aGroupChangeAutoAvoidDate->OnExecute = [this](QObject*) { ChangeAutoAvoidDate(); };
  aIssueTickets->OnUpdate = [this, ViewPage, Selected](QObject*) { aIssueTickets->setEnabled(ViewPage() && Selected() > 0); };
  aIssueTickets->OnExecute = [this](QObject*) { IssueTickets(); };
  aGroupAvoidOrderBook->OnUpdate = [this, ViewPage, Operator](QObject*) {
    aGroupAvoidOrderBook->setVisible(Operator);
    // This command depends on a focused row, not on the number of selected rows as its neighbours
    // do.
    const bool Focused = FView->DataSet()->Active() && !FView->DataSet()->IsEmpty() && FView->GridView->FocusedRecordIndex() >= 0;
    aGroupAvoidOrderBook->setEnabled(Operator && ViewPage() && Focused);
  };
  aGroupAvoidOrderBook->OnExecute = [this](QObject*) { GroupAvoid(); };
  aGroupPrintInvoices->OnUpdate = [this, ViewPage, Selected](QObject*) { aGroupPrintInvoices->setEnabled(ViewPage() && Selected() > 0); };
  aGroupPrintInvoices->OnExecute = [this](QObject*) { GroupPrintInvoices(); };
}

TvkoOrderBookGroupOperations::~TvkoOrderBookGroupOperations() {
  auto& L = Instances();
  // QPointer is cleared only in QObject's own destructor, which runs after this body, so the entry
  // of this object is still set and has to be found by comparing it with this. The !P test sweeps
  // out entries already dead.
  L.erase(std::remove_if(L.begin(), L.end(), [this](const QPointer<TvkoOrderBookGroupOperations>& P) { return !P || P == this; }),
          L.end());
}

// With the view gone the list is empty, so the loops over the selection simply do nothing.
std::vector<int> TvkoOrderBookGroupOperations::SelectedRecords() const {
  return FView ? FView->GridView->SelectedRecords(false) : std::vector<int>{};
}

// Reads through the grid's data controller for the given record, not from the dataset's current
// row. A field the list lacks gives Null. FView is not tested here: Record is expected to come
// from SelectedRecords(), which yields none without a view.
Variant TvkoOrderBookGroupOperations::RowValue(int Record, const char* Name) const {
  TDataSet* D = FView->DataSet();
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? FView->GridView->DataController()->GetFieldValue(Record, F) : Variant::Null();
}

void TvkoOrderBookGroupOperations::Refresh() {
  if (FView && FView->DataSet()->Active()) FView->DataSet()->Refresh();
}

// Asks for the locks under one new GUID, appends a report row for each blocked resource and
// answers the ids that remain, in selection order. With books 10, 11 and 12 selected and a blocked
// resource ending in ":11", the result is 10 and 12, and Rows gains one entry. The caller must
// already have a TLockRelease on LockGUID, so that the keys are released even if a later step
// throws.
std::vector<int32_t> TvkoOrderBookGroupOperations::LockSelectedOrderBooks(const std::string& OperationText,
                                                                            TvkcGroupUpdateSeimpleErrorList& Rows, TGUID& LockGUID) {
  std::vector<int32_t> Ids;
  std::vector<Variant> Numbers, Keys;
  for (int R : SelectedRecords()) {
    const Variant Id = RowValue(R, ListField::Id);
    // Rows without an id are skipped before anything is pushed, which keeps Ids, Numbers and Keys
    // parallel; the number lookup below relies on equal indexes.
    if (NoValue(Id)) continue;
    Ids.push_back(VarToIntOrZero(Id));
    Numbers.push_back(RowValue(R, ListField::DocNumber));
    Keys.push_back(Variant(Ids.back()));
  }
  LockGUID = CreateGUIDValue();
  if (Ids.empty()) return Ids;
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session) return Ids;
  Variant Lockable;
  TrotBlockedInfo Blocked;
  Session->LockKeys("vko_OrderBook", VarArrayOf(Keys), Lockable, Blocked, protOrderBookGroup::OrderBookLockKeys, LockGUID, true, false);
  std::set<int32_t> BlockedIds;
  for (const TrotBlockedResource& B : Blocked) {
    // The id is the part after the first colon: "x:15" gives 15, while a name without a colon, or
    // with something other than a number after it, gives 0.
    const size_t Colon = B.Resource.find(':');
    const int32_t Id = Colon == std::string::npos ? 0 : GroupStrToInt(B.Resource.substr(Colon + 1), 0);
    BlockedIds.insert(Id);
    const auto It = std::find(Ids.begin(), Ids.end(), Id);
    // An id that is not in the selection has no document number to show, so the id itself is
    // printed instead.
    const std::string Number = It == Ids.end() ? std::to_string(Id) : Text(Numbers[static_cast<size_t>(It - Ids.begin())]);
    Rows.push_back({Format("Заявка № %s", {Variant(Number)}),
                    TgarDsnapSessionData::FormatBlockedInfo({B}, OperationText, bmkOperation)});
  }
  std::vector<int32_t> Out;
  for (int32_t Id : Ids)
    if (!BlockedIds.count(Id)) Out.push_back(Id);
  return Out;
}

namespace {

// Releases the keys of a command's GUID however the command ends.
struct TLockRelease {
  // A reference, not a copy: the guard is made while the GUID is still zero,
  // LockSelectedOrderBooks fills it later, and the destructor reads the value it has by then.
  // Declare the GUID before the guard so that it outlives it.
  TGUID& Guid;
  ~TLockRelease() {
    if (TgarDsnapSessionData* S = GetDsnapSessionData()) {
      // A destructor is noexcept by default, so an exception leaving it would terminate the
      // program, even with no other error under way.
      try {
        S->ReleaseLocks(Guid);
      } catch (const std::exception&) {
        // A release that fails leaves the keys to the session's end; the command's own error wins.
      }
    }
  }
};

}  // namespace

void TvkoOrderBookGroupOperations::ChangeExtStatuses() {
  std::vector<int32_t> Signed;
  if (!Dialogs().ExtStatuses || !Dialogs().ExtStatuses(Signed)) return;
  std::vector<int32_t> Assign, Remove;
  // The sign carries the choice: an answer of {3, -7} becomes Assign {3} and Remove {7}.
  for (int32_t Id : Signed) (Id > 0 ? Assign : Remove).push_back(Id > 0 ? Id : -Id);
  TvkcGroupUpdateSeimpleErrorList Rows;
  if (!Assign.empty() || !Remove.empty()) {
    TGUID Guid{};
    // Lives only to the end of this block, so the keys are released before the list is reread and
    // the report is shown; other users are not held up while the report is open.
    TLockRelease Release{Guid};
    const std::vector<int32_t> Lockable = LockSelectedOrderBooks("Групповое присвоение дополнительных статусов заявкам", Rows, Guid);
    if (!Lockable.empty()) {
      std::vector<Variant> Args = {Variant(), IdsVariant(Lockable), IdsVariant(Assign), IdsVariant(Remove)};
      CallOrderBookModule(protOrderBookGroup::SetExtStatuses, Args);
    }
  }
  Refresh();
  LastRows = Rows;
  if (!Rows.empty() && Dialogs().Report) Dialogs().Report(Rows);
}

// Takes no locks of its own, unlike ChangeExtStatuses: the ids of all selected rows go to the
// server, and a blocked book comes back as a row with result 1.
void TvkoOrderBookGroupOperations::ChangeAutoAvoidDate() {
  std::vector<int32_t> Ids;
  Variant LatestAvoid = Variant::Null(), LatestBegin = Variant::Null();
  for (int R : SelectedRecords()) {
    Ids.push_back(VarToIntOrZero(RowValue(R, ListField::Id)));
    const Variant A = RowValue(R, ListField::AvoidDate), B = RowValue(R, ListField::BeginDate);
    // Keeps the latest date, skipping rows without one: 45000, none and 45010 give 45010. Both
    // maxima are handed to the dialog.
    if (!NoValue(A) && (NoValue(LatestAvoid) || A.AsDouble() > LatestAvoid.AsDouble())) LatestAvoid = Variant(A.AsDouble());
    if (!NoValue(B) && (NoValue(LatestBegin) || B.AsDouble() > LatestBegin.AsDouble())) LatestBegin = Variant(B.AsDouble());
  }
  // Stops only when not one selected row has an avoid date. If some have it, the rows without one
  // are still sent along in Ids.
  if (NoValue(LatestAvoid)) {
    ShowWarning("Для изменения не выбрано ни одной заявки с датой автоматической аннуляции для изменения.");
    return;
  }
  Variant NewDate;
  if (!Dialogs().AutoAvoidDate || !Dialogs().AutoAvoidDate(LatestAvoid, LatestBegin, NewDate)) return;
  // The last element is empty on the way in and holds the answer's packet after the call, one row
  // per reported book. An empty new date is sent as Null.
  std::vector<Variant> Args = {Variant(), IdsVariant(Ids), NoValue(NewDate) ? Variant::Null() : NewDate, Variant()};
  CallOrderBookModule(protOrderBookGroup::ChangeAutoAvoidDate, Args);
  TvkcGroupUpdateSeimpleErrorList Rows;
  TpulClientDataSet Answer;
  OpenAnswer(Answer, Args[3]);
  if (Answer.Active())
    for (Answer.First(); !Answer.Eof(); Answer.Next()) {
      // The server's own wording wins; the result code is translated only when that wording is
      // empty.
      const std::string Error = Text(FieldOf(Answer, "ErrorText"));
      Rows.push_back({Text(FieldOf(Answer, "OrderBookNumber")),
                      Error.empty() ? AutoAvoidDateResultText(VarToIntOrZero(FieldOf(Answer, "Result"))) : Error});
    }
  Refresh();
  LastRows = Rows;
  if (!Rows.empty() && Dialogs().Report) Dialogs().Report(Rows);
}

void TvkoOrderBookGroupOperations::IssueTickets() {
  TvkoPrepareTicketsSeimpleList Tickets;
  bool AnyLockable = false;
  {
    // The inner block ends the locks before the refresh and the report, while Tickets and
    // AnyLockable are declared outside it to survive for both.
    TGUID Guid{};
    TLockRelease Release{Guid};
    TvkcGroupUpdateSeimpleErrorList Blocked;
    const std::vector<int32_t> Lockable = LockSelectedOrderBooks("Подготовка к выписке билетов по заявке", Blocked, Guid);
    // A blocked book becomes a row with its name and the reason only; the order, ticket,
    // reservation and passenger name cells stay blank.
    for (const auto& B : Blocked) Tickets.push_back({B.DocumentText, "", "", "", "", B.ErrorText});
    AnyLockable = !Lockable.empty();
    if (AnyLockable) {
      std::vector<Variant> Args = {Variant(), IdsVariant(Lockable), Variant()};
      CallOrderBookModule(protOrderBookGroup::PrepareTickets, Args);
      TpulClientDataSet Answer;
      OpenAnswer(Answer, Args[2]);
      if (Answer.Active())
        for (Answer.First(); !Answer.Eof(); Answer.Next())
          Tickets.push_back({Text(FieldOf(Answer, "OrderBookNumber")), Text(FieldOf(Answer, "OrderNumber")),
                             Text(FieldOf(Answer, "TicketNumber")), Text(FieldOf(Answer, "ReservationNumber")),
                             Text(FieldOf(Answer, "FullName")),
                             PrepareTicketsResultText(VarToIntOrZero(FieldOf(Answer, "Result")), Text(FieldOf(Answer, "ErrorText")))});
    }
  }
  Refresh();
  LastTickets = Tickets;
  // With no lockable book the list holds nothing but blocked rows, whose detail cells are blank,
  // so the report is told to hide the details.
  if (!Tickets.empty() && Dialogs().Tickets) Dialogs().Tickets(Tickets, !AnyLockable);
}

void TvkoOrderBookGroupOperations::GroupAvoid() {
  TvkoGroupAvoidOrderBookList Books;
  for (int R : SelectedRecords()) {
    TvkoGroupAvoidOrderBookInfo B;
    B.Id = VarToIntOrZero(RowValue(R, ListField::Id));
    B.DocNumber = VarToIntOrZero(RowValue(R, ListField::DocNumber));
    // Either the flag or status 5 marks the book as avoided: flag false with status 5 still gives
    // 1. The conditional operator binds more loosely than || and ==, so it applies to the whole
    // test.
    B.IsAvoided = VarToBoolDef(RowValue(R, ListField::IsAvoided), false) || VarToIntOrZero(RowValue(R, ListField::Status)) == 5 ? 1 : 0;
    B.HasTranspOrder = VarToBoolDef(RowValue(R, ListField::HasTranspOrder), false) ? 1 : 0;
    Books.push_back(B);
  }
  // The dialog does the work on the books; the list is reread only when it answers true.
  if (Dialogs().Avoid && Dialogs().Avoid(Books)) Refresh();
}

// Loads the one book by its id through the edit provider, changes the field and applies the
// update. True means the book now has the wanted responsible person, false that it could not be
// opened or the update was refused.
bool TvkoOrderBookGroupOperations::ChangeResponsible(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) {
  // A cast to a reference throws std::bad_cast for another kind of document info instead of giving
  // null. AddComment does the same, outside its try block.
  const auto& U = dynamic_cast<const TvkcUpdatingDocumentInfo&>(Info);
  const Variant Id = U.GetDocumentId();
  TgarClientDataSource Book;
  std::string Refusal;
  // The refusal arrives in this callback, not as an exception; its text is kept for the error list
  // and the row's change is cancelled.
  Book.OnReconcileError = [&Refusal](TpulCustomClientDataSet*, const EReconcileError& E, TUpdateKind, TReconcileAction& Action) {
    Refusal = E.what();
    Action = raCancel;
  };
  if (!NoValue(Id) && FView) {
    Book.SetConnectionBroker(FView->DataSet()->ConnectionBroker());
    Book.SetProviderName(protOrderBookGroup::vko_OrderBookResponsible_Edit.Name);
    Book.Params().CreateParam(ftInteger, GroupField::Id, ptInput).SetValue(Id);
    Book.Open();
  }
  if (NoValue(Id) || !Book.Active() || Book.IsEmpty()) {
    Errors.AddError(&Info, Format("Документ %s не может быть изменен", {Variant(U.GetDocumentText())}), -1);
    return false;
  }
  // An unchanged value is not written. The book counts as done, hence true, yet the user still
  // gets a message about it.
  if (VarSameValues(Book.FieldByName(GroupField::ResponsibleId)->Value(), NewResponsible)) {
    Errors.AddError(&Info, Format("Указанный ответственный в документе %s уже установлен", {Variant(U.GetDocumentText())}), -1);
    return true;
  }
  Book.Edit();
  Book.FieldByName(GroupField::ResponsibleId)->SetValue(NewResponsible);
  Book.Post();
  // The server writes the book's history of the change in the same transaction.
  if (Book.ApplyUpdates(0) == 0) return true;
  if (!Refusal.empty()) Errors.AddError(&Info, U.GetDocumentText() + ": " + Refusal, -1);
  return false;
}

bool TvkoOrderBookGroupOperations::AddComment(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) {
  const auto& U = dynamic_cast<const TvkcUpdatingDocumentInfo&>(Info);
  // Declared outside the try block so that the handler below can still cancel a record left in the
  // middle of an edit.
  TgarClientDataSource Comments;
  try {
    Comments.SetConnectionBroker(FView->DataSet()->ConnectionBroker());
    Comments.SetProviderName(protOrderBook::vko_OrderBookComment_Edit.Name);
    Comments.Params().CreateParam(ftInteger, BookField::OrderBookId, ptInput).SetValue(U.GetDocumentId());
    // Runs during ApplyUpdates and adds the employee's id beside the row data; without an
    // environment the value is Null.
    Comments.BeforeApplyUpdates = [](TDataSet*, Variant& OwnerData) {
      TvkcEnvironment* Env = VkcEnvironment();
      AddNamedValue(OwnerData, EmployeeExtraKey, Env ? Env->GetEmployeeId() : Variant::Null());
    };
    // The server's reason of a refused row is the row's error.
    std::string Refusal;
    Comments.OnReconcileError = [&Refusal](TpulCustomClientDataSet*, const EReconcileError& E, TUpdateKind, TReconcileAction& Action) {
      Refusal = E.what();
      Action = raCancel;
    };
    Comments.SetAutoAssignKeyValue(false);
    Comments.Open();
    Comments.Append();
    // Fields the dataset lacks are passed over silently. That lets the same text be offered to
    // both Comment and Text below without knowing which of them the provider returns.
    auto Set = [&](const char* Name, const Variant& V) {
      if (TField* F = Comments.FindField(Name)) F->SetValue(V);
    };
    TvkcEnvironment* Env = VkcEnvironment();
    Set(BookField::OrderBookId, U.GetDocumentId());
    Set(BookField::CommentSeverity, CommentSeverity);
    Set(BookField::IsInternal, CommentIsInner);
    Set(BookField::Comment, CommentText);
    Set(BookField::Text, CommentText);
    if (Env) {
      Set(BookField::CreatorGuid, Variant(GUIDToString(Env->GetUserGUID())));
      Set(BookField::CreatorEmployeeId, Env->GetEmployeeId());
    }
    // The time is taken in UTC and written in the form the field has: text for a string field,
    // otherwise the numeric date value. In the format "mm" is the month and "nn" the minutes.
    if (TField* F = Comments.FindField(BookField::CreationTime))
      F->SetValue(F->DataType() == ftString ? Variant(FormatDateTime("yyyy-mm-dd hh:nn:ss", NowUTC())) : Variant(NowUTC().Value));
    Comments.Post();
    // A refusal is turned into an exception so that it takes the same path as other failures: one
    // error on this document and a false result.
    if (Comments.ApplyUpdates(0) != 0) throw Exception(Refusal.empty() ? std::string("Примечание не сохранено") : Refusal);
    return true;
  } catch (const std::exception& E) {
    const std::string Doc = U.GetDocumentText();
    Errors.AddError(&Info, Doc.empty() ? std::string(E.what()) : Format("%s %s: %s", {Variant("Документ"), Variant(Doc), Variant(std::string(E.what()))}), -1);
    // Only a failure between Append and the end of Post leaves the dataset in an edit state; after
    // a refused ApplyUpdates there is nothing to cancel here.
    if (Comments.Active() && (Comments.State() == dsEdit || Comments.State() == dsInsert)) Comments.Cancel();
    return false;
  }
}

// The guard spans the whole method, so the books stay locked while the dialogs are open and until
// the PDF is written, and each early return releases them.
void TvkoOrderBookGroupOperations::GroupPrintInvoices() {
  TGUID Guid{};
  TLockRelease Release{Guid};
  TvkcGroupUpdateSeimpleErrorList Blocked;
  const std::vector<int32_t> Lockable = LockSelectedOrderBooks("Групповая печать счетов", Blocked, Guid);
  std::string Numbers;
  // Only books that could be locked are asked for, as one comma-separated parameter such as
  // "101,103". If none could, the query is skipped.
  for (int R : SelectedRecords())
    if (std::find(Lockable.begin(), Lockable.end(), VarToIntOrZero(RowValue(R, ListField::Id))) != Lockable.end())
      Numbers += (Numbers.empty() ? "" : ",") + Text(RowValue(R, ListField::DocNumber));
  TvkoGroupPrintInvoiceInfoList All, Valid;
  std::map<std::string, std::vector<Variant>> Details;
  if (!Numbers.empty()) {
    TgarClientDataSource Invoices;
    Invoices.SetConnectionBroker(FView->DataSet()->ConnectionBroker());
    Invoices.SetProviderName(protDocuments::vko_BaseDocument_View.Name);
    Invoices.Params().CreateParam(ftString, DocField::OrderBookDocNumbers, ptInput).SetValue(Variant(Numbers));
    Invoices.Open();
    for (Invoices.First(); !Invoices.Eof(); Invoices.Next()) {
      // The provider returns other documents of the books too; only type 1 is taken here.
      if (VarToIntOrZero(FieldOf(Invoices, DocField::DocumentType)) != 1) continue;
      TvkoGroupPrintInvoiceInfo I{FieldOf(Invoices, DocField::DocNumber), FieldOf(Invoices, DocField::OrderBookId), FieldOf(Invoices, DocField::DocumentStatus),
                                  Variant::Null(), FieldOf(Invoices, DocField::OrgRequisitesId)};
      All.push_back(I);
      // All gets each invoice, Valid leaves out those with status 6; the dialog's mode decides
      // between the two lists.
      if (VarToIntOrZero(I.DocumentStatus) != 6) Valid.push_back(I);
      // Keyed by the number's text, so a later row with the same number replaces the earlier
      // details. The order of the values is fixed by WriteGroupInvoicesPdf: date, book number,
      // total, paid.
      Details[Text(I.DocNumber)] = {FieldOf(Invoices, DocField::DocDate), FieldOf(Invoices, DocField::OrderBookDocNumber), FieldOf(Invoices, DocField::Total),
                                   FieldOf(Invoices, DocField::PrepayValue)};
    }
  }
  auto ListText = [](const TvkoGroupPrintInvoiceInfoList& L) {
    std::string T;
    for (const auto& I : L) T += (T.empty() ? "" : ", ") + Text(I.DocNumber);
    return T;
  };
  int32_t Mode = 0;
  // Shown even when no invoice was found, so that the user still sees which books were blocked;
  // the check for an empty list comes only afterwards.
  if (!ExecuteGroupPrintInvoicesDialog(0, ListText(All), ListText(Valid), "", Blocked.empty() ? nullptr : &Blocked, Mode)) return;
  TvkoGroupPrintInvoiceInfoList Print = Mode == 0 ? All : Valid;
  // The PDF's pages follow the list's order, so the sort has to come before the writing.
  SortGroupPrintInvoiceList(Print);
  if (Print.empty()) {
    ShowWarning("Нет счетов для печати");
    return;
  }
  std::string FileName = Dialogs().PdfFileName ? Dialogs().PdfFileName() : std::string();
  if (FileName.empty())
    FileName = QFileDialog::getSaveFileName(FView, "Сохранить счета", SystemDialogPath("Счета.pdf"), "PDF (*.pdf)").toStdString();
  // No name means the user cancelled: nothing is written and LastPdf keeps its earlier value.
  if (FileName.empty()) return;
  LastPdf = WriteGroupInvoicesPdf(Print, Details, FileName);
}

// Gives null for a view to which the object was not attached.
TvkoOrderBookGroupOperations* OrderBookGroupOperations(TvkoOrderBookView& View) {
  return View.findChild<TvkoOrderBookGroupOperations*>("vkoOrderBookGroupOperations", Qt::FindDirectChildrenOnly);
}

void InitializeOrderBookGroupOperations() {
  auto& Hooks = TvkoOrderBookView::ExtensionHooks();
  // target() gives a pointer only when the std::function holds exactly this type of function
  // pointer, so hooks made from lambdas are passed over. Finding our own makes a repeated call
  // harmless: the view does not get the commands twice.
  for (const auto& H : Hooks)
    if (auto* F = H.target<void (*)(TvkoOrderBookView&)>(); F && *F == AttachGroupOperations) return;
  Hooks.push_back(AttachGroupOperations);
}

// Takes out the hook only; objects already attached stay with their views until those are
// destroyed.
void FinalizeOrderBookGroupOperations() {
  auto& Hooks = TvkoOrderBookView::ExtensionHooks();
  Hooks.erase(std::remove_if(Hooks.begin(), Hooks.end(),
                             [](const std::function<void(TvkoOrderBookView&)>& H) {
                               auto* F = H.target<void (*)(TvkoOrderBookView&)>();
                               return F && *F == AttachGroupOperations;
                             }),
              Hooks.end());
}

int32_t vko_group::GroupStrToInt(const std::string& Text, int32_t Default) {
  try {
    size_t End = 0;
    const long V = std::stol(Text, &End);
    // The number must take up the whole text: "12" gives 12, "12a" stops after two characters and
    // gives Default. An empty text makes stol throw, which also ends in Default.
    return End == Text.size() ? static_cast<int32_t>(V) : Default;
  } catch (const std::exception&) {
    return Default;
  }
}
