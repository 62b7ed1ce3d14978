/*
 * Turns the check of whether a book tourist may still change into a refusal text and enforces it
 * at two points. TouristLockRefusal returns an empty string when the change may go ahead. The
 * frame's action hook throws the text as an exception, while the grid's editor hook makes the
 * opened cell read-only and shows the text as its hint. Both hooks call the handler that was set
 * before them first.
 */
#include "orders/editor/vkoOrderBookTouristLocks.h"

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

// A missing frame or an empty key also yields the empty string, which both hooks read as
// permission.
std::string TouristLockRefusal(TpulCustomDataFrame* BookFrame, const Variant& TouristId, bool IsCustomer) {
  // The customer's own row follows the private customer's person card, whose editing is checked there.
  if (IsCustomer || !BookFrame || VarIsEmptyValue(TouristId)) return {};
  int Why = 0;
  bool Booked = false, Ticketed = false;
  if (CanEditBookTourist(BookFrame, TouristId, GetApplicationEnvironmentKind() == 1, &Why, &Booked, &Ticketed)) return {};
  // Reason 2 is worded from the two flags the check filled in; any other reason gets the
  // past-dates text.
  return Why == 2 ? TouristLockHintText(Booked, Ticketed) : std::string("Редактирование заказа на прошедшие даты запрещено.");
}

void BindTouristEditLocks(TpulCustomDataFrame& Tourists, std::function<TpulCustomDataFrame*()> Book) {
  auto Before = Tourists.OnCheckAction;
  Tourists.OnCheckAction = [Before, Book](TpulCustomDataFrame* Frame, TpulDataFrameAction Action, TDataSet* D, bool& Allow) {
    if (Before) Before(Frame, Action, D, Allow);
    // A denial by the earlier handler stands as it is, and actions other than edit and delete are
    // not checked.
    if (!Allow || (Action != TpulDataFrameAction::daEdit && Action != TpulDataFrameAction::daDelete)) return;
    if (!D || !D->Active() || D->IsEmpty()) return;
    TField* Id = D->FindField(BookField::Id);
    if (!Id) return;
    TField* Customer = D->FindField(BookField::IsCustomer);
    const std::string Refusal =
        TouristLockRefusal(Book ? Book() : nullptr, Id->Value(), Customer && VarToBoolDef(Customer->Value(), false));
    if (Refusal.empty()) return;
    Allow = false;
    throw Exception(Refusal);
  };
}

void BindTouristGridLocks(TgarGridDBTableView& View, std::function<TpulCustomDataFrame*()> Book) {
  auto Before = View.OnInitEdit;
  View.OnInitEdit = [Before, Book](TgarGridDBTableView* Sender, const TgarGridColumn* Column, TgarCustomEdit* Edit, int Record) {
    if (Before) Before(Sender, Column, Edit, Record);
    TgarGridDBDataController* Ctl = Sender ? Sender->DataController() : nullptr;
    TDataSet* D = Ctl ? Ctl->DataSet() : nullptr;
    TField* Id = D ? D->FindField(BookField::Id) : nullptr;
    if (!Edit || !Id || Record < 0) return;
    TField* Customer = D->FindField(BookField::IsCustomer);
    // Values are read by record index, so the verdict concerns the row whose editor opens,
    // wherever the data set's cursor stands.
    const bool IsCustomer = Customer && VarToBoolDef(Ctl->GetFieldValue(Record, Customer), false);
    const std::string Refusal = TouristLockRefusal(Book ? Book() : nullptr, Ctl->GetFieldValue(Record, Id), IsCustomer);
    if (Refusal.empty()) return;
    Edit->Properties()->SetReadOnly(true);
    Edit->setToolTip(QString::fromStdString(Refusal));
  };
}
