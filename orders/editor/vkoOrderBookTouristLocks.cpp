#include "orders/editor/vkoOrderBookTouristLocks.h"

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

void BindTouristEditLocks(TpulCustomDataFrame& Tourists, std::function<TpulCustomDataFrame*()> Book) {
  auto Before = Tourists.OnCheckAction;
  Tourists.OnCheckAction = [Before, Book](TpulCustomDataFrame* Frame, TpulDataFrameAction Action, TDataSet* D, bool& Allow) {
    if (Before) Before(Frame, Action, D, Allow);
    if (!Allow || (Action != TpulDataFrameAction::daEdit && Action != TpulDataFrameAction::daDelete)) return;
    if (!D || !D->Active() || D->IsEmpty()) return;
    // The customer's own row follows the private customer's person card, whose editing is checked there.
    if (TField* Customer = D->FindField(BookField::IsCustomer); Customer && VarToBoolDef(Customer->Value(), false)) return;
    TpulCustomDataFrame* BookFrame = Book ? Book() : nullptr;
    TField* Id = D->FindField(BookField::Id);
    if (!BookFrame || !Id) return;
    int Why = 0;
    bool Booked = false, Ticketed = false;
    if (CanEditBookTourist(BookFrame, Id->Value(), GetApplicationEnvironmentKind() == 1, &Why, &Booked, &Ticketed)) return;
    Allow = false;
    throw Exception(Why == 2 ? TouristLockHintText(Booked, Ticketed) : std::string("Редактирование заказа на прошедшие даты запрещено."));
  };
}
