/*
 * Decides whether a book's services, orders or customer may still be changed, and words the
 * refusal for the user. The status and invoice checks share one rule, Allowed, which weighs a
 * fixed state against the user's rights and the mode: 1 for annulling, 2 for changing and
 * annulling, any other value for changing. Both empty Message first, so it holds text only after a
 * refusal. The customer and supplier checks read the book's row and its order datasets and change
 * nothing.
 */
#include "orders/editor/vkoOrderBookChangeRules.h"

#include <memory>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A fixed state blocks changing but not annulling. With FixedState true, AgencyEditor set and no
// EditAfterPrepaidPaidFixed, mode 1 is allowed while modes 0 and 2 are refused. Without any of the
// three annulment rights, modes 1 and 2 are refused even in a state that is not fixed.
bool Allowed(bool FixedState, uint8_t Mode, const TvkoChangeRuleRights& R) {
  const bool Annul = R.AgencyEditor || R.OwnSupplierOfAllOrders || R.Avoidance;
  const bool Change = !FixedState || R.EditAfterPrepaidPaidFixed;
  switch (Mode) {
  case 1: return Annul;
  case 2: return Annul && Change;
  default: return Change;
  }
}

}  // namespace

bool StatusAllowsServiceChange(bool Invoiced, const Variant& Status, uint8_t Mode, const TvkoChangeRuleRights& Rights,
                               std::string& Message) {
  Message.clear();
  // Without an invoice the status does not matter, and neither do the rights.
  if (!Invoiced) return true;
  const int32_t S = VarToIntOrZero(Status);
  if (Allowed(S == 7 || S == 8 || S == 17, Mode, Rights)) return true;
  if (Rights.AgencyEditor) {
    Message = "Для аннуляции заказов со счетами в статусах \"Предоплачено и закрыто\" и \"Оплачено и закрыто\", обратитесь в компанию туроператор.";
  } else {
    static const char* const Texts[] = {"Заявка в статусе \"%s\", изменение услуг невозможно.",
                                        "Заявка в статусе \"%s\", аннулирование услуг невозможно.",
                                        "Заявка в статусе \"%s\", изменение и аннулирование услуг невозможно."};
    // Modes 0, 1 and 2 index the texts directly; a higher mode takes text 0, just as Allowed
    // treats it as a plain change.
    Message = Format(Texts[Mode <= 2 ? Mode : 0], {GetOrderBookStatusText(Status)});
  }
  return false;
}

bool InvoiceAllowsOrderChange(uint8_t InvoiceState, uint8_t Mode, const TvkoChangeRuleRights& Rights, std::string& Message) {
  Message.clear();
  // States 1 and 2 pass without looking at the rights. Any other state goes through Allowed, so
  // state 5 permits a change but needs an annulment right for modes 1 and 2.
  if (InvoiceState == 1 || InvoiceState == 2) return true;
  if (Allowed(InvoiceState == 7 || InvoiceState == 8, Mode, Rights)) return true;
  if (Rights.AgencyEditor) {
    Message = "По заказу выставлен счёт, редактирование невозможно.Для получения более подробной информации обратитесь в компанию туроператор.";
  } else {
    static const char* const Texts[] = {"По заказу выставлен счёт, изменение услуг невозможно.",
                                        "По заказу выставлен счёт, аннулирование услуг невозможно.",
                                        "По заказу выставлен счёт, изменение и аннулирование услуг невозможно."};
    Message = Texts[Mode <= 2 ? Mode : 0];
  }
  return false;
}

// With orders present, the customer is locked while one of the three ids is set and equal to its
// old value. If the agency was 5 and still is, the answer is False; once it reads 9, it no longer
// blocks, and the other two ids decide.
bool CanChangeCustomer(TDataSet& Book, bool HasOrders, bool CustomerEmpty) {
  if (!HasOrders || CustomerEmpty) return true;
  for (const char* Name : {BookField::TouragencyId, BookField::CorporativeClientId, BookField::PersonId}) {
    TField* F = Book.FindField(Name);
    if (F && !F->IsNull() && VarSameValues(F->Value(), FieldOldValue(Book, Name))) return false;
  }
  return true;
}

// The first id that is set picks the text, in the order agency, corporate client, person. With
// none set the result is empty.
std::string CustomerLockedMessage(TDataSet& Book, const std::string& CustomerText) {
  auto Has = [&](const char* Name) {
    TField* F = Book.FindField(Name);
    return F && !F->IsNull();
  };
  if (Has(BookField::TouragencyId))
    return Format("Для турагенства \"%s\" были созданы заказы. Изменение возможно только после аннуляции всех заказов",
                  {CustomerText});
  if (Has(BookField::CorporativeClientId))
    return Format("Для корпоративного клиента \"%s\" были созданы заказы. Изменение возможно только после аннуляции всех заказов",
                  {CustomerText});
  if (Has(BookField::PersonId))
    return Format("Для частного клиента \"%s\" были созданы заказы. Изменение возможно только после удаления всех заказов",
                  {CustomerText});
  return {};
}

// The subagency takes precedence: with subagency 12 and agency 5, each order's supplier must be
// 12. With neither given the answer is False.
bool IsOwnSupplierOfAllOrders(TDataSet& Book, const Variant& SubagencyId, const Variant& TouragencyId) {
  const Variant Own = VarIsEmptyValue(SubagencyId) ? TouragencyId : SubagencyId;
  if (VarIsEmptyValue(Own)) return false;
  const int32_t OwnId = VarToIntOrZero(Own);
  TpulCustomClientDataSet *Abode = nullptr, *Transp = nullptr, *Transfer = nullptr, *Service = nullptr, *Custom = nullptr;
  GetOrderDataSets(Book, Abode, Transp, Transfer, Service, Custom);
  for (TpulCustomClientDataSet* D : {Abode, Transp, Transfer, Service, Custom}) {
    // Datasets that are missing, inactive or without a supplier field are passed over, so a book
    // without orders answers True.
    if (!D || !D->Active() || !D->FindField(BookField::SupplierId)) continue;
    std::shared_ptr<IDSCursor> Cursor;
    D->CreateCursor(false, Cursor);
    const bool Other = D->ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
      Variant V;
      D->GetCursorFieldValues(C, BookField::SupplierId, false, nullptr, true, V);
      // An order without a supplier counts as someone else's.
      return VarIsEmptyValue(V) || VarToIntOrZero(V) != OwnId;
    });
    if (Other) return false;
  }
  return true;
}
