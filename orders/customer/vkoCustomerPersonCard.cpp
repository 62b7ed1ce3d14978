/*
 * Copies the person on a customer card into an order book's own rows. One function fills the
 * book's person and contact rows, the other the tourist row marked IsCustomer. Both put a frame's
 * row into editing, copy fields by name and call Apply, but the first reports a refusal by an
 * exception and the second by returning false.
 */
#include "orders/customer/vkoCustomerPersonCard.h"

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"

namespace BookField = protOrderBook::Field;

namespace {

// The fields of From that To keeps (nested datasets and To's link to its master apart), key
// included, into To's current row: the row stays this book's.
void CopyKeptFields(TDataSet& From, TDataSet& To, const char* MasterLink) {
  for (const auto& Source : From.Fields()) {
    if (Source->DataType() == ftDataSet || AnsiSameText(Source->FieldName(), MasterLink)) continue;
    if (TField* Target = To.FindField(Source->FieldName()); Target && Target->DataType() != ftDataSet)
      Target->SetValue(Source->Value());
  }
}

// Puts the frame's only row into editing: a new one when it has none.
void EditOnlyRow(TpulCustomDataFrame& Frame) {
  const bool Made = Frame.GetDataSet()->IsEmpty() ? Frame.New() : Frame.Edit();
  if (!Made) throw Exception("Невозможно изменить заявку");
}

}  // namespace

void StoreCardPersonInBook(TDataSet& Card, TpulCustomDataFrame& Persons, TpulCustomDataFrame* Contacts,
                           const std::function<void(TDataSet& Person)>& Extra) {
  // A closed or empty card changes nothing and is not an error.
  if (!Card.Active() || Card.IsEmpty()) return;
  TDataSet* Person = Persons.GetDataSet();
  EditOnlyRow(Persons);
  CopyKeptFields(Card, *Person, BookField::OrderBookId);
  // Runs after the copy and before Apply, so values set by the caller replace the card's and are
  // stored with them.
  if (Extra) Extra(*Person);
  if (!Persons.Apply()) throw Exception("Невозможно изменить заявку");
  auto* Nested = dynamic_cast<TDataSetField*>(Card.FindField(BookField::vkc_Contact));
  TDataSet* CardContact = Nested ? Nested->NestedDataSet() : nullptr;
  if (Contacts && CardContact && CardContact->Active() && !CardContact->IsEmpty()) {
    EditOnlyRow(*Contacts);
    CopyKeptFields(*CardContact, *Contacts->GetDataSet(), BookField::PersonId);
    if (!Contacts->Apply()) throw Exception("Невозможно изменить заявку");
  }
}

bool SetCustomerTouristFromCard(TpulCustomDataFrame& Tourists, TDataSet& Card, const std::string& FullName, bool Create) {
  TDataSet* T = Tourists.GetDataSet();
  if (!T || !T->Active()) return false;
  if (T->Locate(BookField::IsCustomer, Variant(true), 0)) {
    // A row already in editing is used as it is, with its pending changes.
    if (!Tourists.IsEditing() && !Tourists.Edit()) return false;
  } else if (!Create || !Tourists.New()) {
    return false;
  }
  // Needed for a new row: the next call finds it by this flag and edits it instead of adding a
  // second one.
  T->FieldByName(BookField::IsCustomer)->SetValue(Variant(true));
  T->FieldByName(BookField::FullName_multilanguage)->SetAsString(FullName);
  // A field missing on either side is skipped, while a Null in the card overwrites the tourist's
  // old value.
  auto Copy = [&](const char* To, const char* From) {
    TField* Source = Card.FindField(From);
    if (TField* Target = T->FindField(To); Target && Source) Target->SetValue(Source->Value());
  };
  Copy(BookField::PassportData, "PassportNumber");
  Copy(BookField::BirthDate, "BirthDate");
  Copy(BookField::Phone, "Phone");
  Copy(BookField::EMail, "EMail");
  return Tourists.Apply();
}
