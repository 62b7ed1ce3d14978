/*
 * Decides what a user may do in the order book and which juridical persons and accounts a document
 * may take, and works out an invoice's payment state from its payments. The juridical person
 * checks share one path: the shared lookup is moved to the owner's record, then its nested rows
 * are searched for the candidate's Id. Those checks therefore leave the lookup standing on the
 * owner they were asked about. The payment calculation sums in date order and writes its results
 * to the caller's variables.
 */
#include "orders/model/vkoOrderBookRights.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// Refuse is tested first, so a refused right is False without the privilege being looked up.
bool Right(bool Refuse, const char* SecurityObject) { return !Refuse && HasVkoReferenceBookPrivilege(SecurityObject, 1); }

// Moves the lookup to the record unless it is already there; false when it has none.
bool MoveTo(TpulCustomClientDataSet& Lookup, const Variant& Id) {
  // An empty key ends here, before the lookup is opened, and the callers then answer False or
  // Null.
  if (VarIsEmptyValue(Id)) return false;
  if (!Lookup.Active()) Lookup.Open();
  // Candidates are tested one after another against the same owner, so the search is skipped when
  // the lookup already stands on it. The IsEmpty test comes first because an empty lookup has no
  // current Id to compare.
  if (!Lookup.IsEmpty() && VarSameValues(Lookup.FieldByName(BookField::Id)->Value(), Id)) return true;
  return Lookup.Locate(BookField::Id, Id, 0);
}

// Master must already stand on the owner's record, because the nested rows belong to its current
// row.
bool NestedHasJuridicalPerson(TpulCustomClientDataSet& Master, const char* NestedField, TDataSet& Candidate) {
  TpulCustomClientDataSet* Persons = GetNestedDataSet(Master, NestedField);
  return RowExists(*Persons, "JuridicalPersonId = ?", {Candidate.FieldByName(BookField::Id)->Value()});
}

}  // namespace

bool CheckManualSettlingTouristRight(bool Refuse) { return Right(Refuse, "asoOrderBookManualSettlingTourist"); }
bool CheckConfirmedStatusChangeRight(bool Refuse) { return Right(Refuse, "asoOrderBookAllowConfirmedStatusChange"); }
bool CheckStopSaleOrderRight(bool Refuse) { return Right(Refuse, "asoOrderBookStopSalseOrder"); }
bool CheckChangeCostRight(bool Refuse) { return Right(Refuse, "asoOrderBookChangeCost"); }

bool CanChangeConfirmedFlag(const TField* FlagField, const TField* SecondFlagField) {
  if (!FlagField || VarIsEmptyValue(FlagField->Value())) return false;
  // OldValue is what counts here: a flag confirmed earlier stays locked, while one that was False
  // and has just been set to True can still be changed back.
  if (VarToBoolOrFalse(FlagField->OldValue())) return false;
  if (SecondFlagField && VarToBoolOrFalse(SecondFlagField->Value())) return false;
  return CheckConfirmedStatusChangeRight(GetApplicationEnvironmentKind() == 1);
}

void BuildPaymentDocumentsText(TDataSet& Document, TpulCustomClientDataSet& Payments, int32_t& State, Variant& Sum,
                               Variant& Date, Variant& Text) {
  const Currency Total = VarToCurrOrZero(Document.FieldByName(BookField::Total)->Value());
  const int32_t Status = VarToIntOrZero(Document.FieldByName(BookField::DocumentStatus)->Value());
  const int32_t InState = State;
  Sum = Variant::Null();
  Date = Variant::Null();
  Text = Variant::Null();
  bool Seen = false, Fixed = false;
  if (Payments.Active() && !Payments.IsEmpty()) {
    TvkoClone Ordered(Payments);
    Ordered->SetIndexFieldNames("PayDate");
    std::string Documents;
    Currency Paid;
    bool Reached = false;
    for (Ordered->First(); !Ordered->Eof(); Ordered->Next()) {
      // Annulled payments add nothing to the sum, text, date or fixed mark. If all of them are
      // annulled, Seen stays False and the document is handled as one without payments.
      if (!Ordered->FieldByName(BookField::AvoidanceDateTime)->IsNull()) continue;
      Documents = JoinNonEmpty(Documents, VarToStr(Ordered->FieldByName(BookField::PayDocument)->Value()), ", ");
      Paid = Paid + VarToCurrOrZero(Ordered->FieldByName(BookField::PayAmount)->Value());
      Fixed = Fixed || VarToBoolOrFalse(FieldValueOrNull(*Ordered, BookField::Fixed));
      const Variant PayDate = Ordered->FieldByName(BookField::PayDate)->Value();
      // Date ends as the day the total was reached. With Total 100 and payments of 60, 40 and 10,
      // it moves to the second payment and stays there, while Sum becomes 110. If a negative
      // amount takes the sum below Total again, Reached is cleared and the search for that day
      // restarts.
      if (Paid < Total) {
        Date = PayDate;
        Reached = false;
      } else if (Paid == Total || !Reached) {
        Date = PayDate;
        Reached = true;
      }
      Seen = true;
    }
    if (Seen) {
      Sum = Variant(Paid);
      Text = Variant(Documents);
    }
  }
  if (!Seen) {
    // Without live payments a document with a zero total counts as paid, and any other as not
    // paid.
    if (Total == Currency() && Status != 6)
      State = 5;
    else if (Status != 6)
      State = 2;
  } else if (Status != 6) {
    const Currency Paid = Sum.AsCurrency();
    // Paid is compared with Total first, so zero paid on a zero total gives 5, not 2. With Total
    // 100, a sum of 60 gives 3 and a sum of 0 gives 2.
    State = Paid >= Total ? 5 : (Paid == Currency() ? 2 : 3);
  }
  if (Fixed) {
    if (State == 3) State = 8;
    if (State == 5) State = 9;
  }
  // The Fixed step above also runs for status 6 and could turn a passed 3 into 8, so the caller's
  // value is put back last.
  if (Status == 6) State = InState;
}

bool IsJuridicalPersonOfPartner(const Variant& PartnerId, TDataSet& Candidate) {
  TpulCustomClientDataSet& Partners = VkcLookup("cdsPartnerLookup");
  return MoveTo(Partners, PartnerId) && NestedHasJuridicalPerson(Partners, "vkc_PartnerJuridicalPerson", Candidate);
}

bool IsJuridicalPersonOfHotel(const Variant& HotelId, TDataSet& Candidate) {
  TpulCustomClientDataSet& Hotels = VkcLookup("cdsHotelLookup");
  return MoveTo(Hotels, HotelId) && NestedHasJuridicalPerson(Hotels, "vkc_HotelJuridicalPerson", Candidate);
}

bool IsJuridicalPersonOfPartnerOrHotel(const Variant& PartnerId, const Variant& HotelId, TDataSet& Candidate) {
  // The hotel is asked only when no partner is given. A partner that is set but not found gives
  // False and does not fall back to the hotel.
  if (PartnerId.IsNull() || PartnerId.IsEmpty()) return IsJuridicalPersonOfHotel(HotelId, Candidate);
  return IsJuridicalPersonOfPartner(PartnerId, Candidate);
}

bool IsJuridicalPersonOfOrg(const Variant& OrgId, TDataSet& Candidate) {
  TpulCustomClientDataSet& Orgs = VkcLookup("cdsOrgLookup");
  return MoveTo(Orgs, OrgId) && NestedHasJuridicalPerson(Orgs, "vkc_OrgJuridicalPerson", Candidate);
}

void GetSingleJuridicalPersonOfOrg(const Variant& OrgId, Variant& JuridicalPersonId) {
  JuridicalPersonId = Variant::Null();
  TpulCustomClientDataSet& Orgs = VkcLookup("cdsOrgLookup");
  if (!MoveTo(Orgs, OrgId)) return;
  TpulCustomClientDataSet* Persons = GetNestedDataSet(Orgs, "vkc_OrgJuridicalPerson");
  // Only a sole juridical person is proposed; with none or several the result stays Null. Record
  // numbers start at 1.
  if (Persons->RecordCount() == 1) JuridicalPersonId = Persons->GetRecordValues(1, BookField::JuridicalPersonId);
}

bool IsAccountOfJuridicalPersonCurrency(const Variant& JuridicalPersonId, const Variant& CurrencyId, TDataSet& Candidate) {
  return VarSameValues(Candidate.FieldByName(BookField::JuridicalPersonId)->Value(), JuridicalPersonId) &&
         VarSameValues(Candidate.FieldByName(BookField::CurrencyId)->Value(), CurrencyId);
}
