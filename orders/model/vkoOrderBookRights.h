// Small decisions shared by the order book editor, the item boxes and the document views: the
// guarded rights of the order book, the payment state of a customer invoice, and which juridical
// persons and bank accounts a document may choose (filters of the lookup editors).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;

// False when refused; else privilege 1 of the security object.
bool CheckManualSettlingTouristRight(bool Refuse);
bool CheckConfirmedStatusChangeRight(bool Refuse);
bool CheckStopSaleOrderRight(bool Refuse);
bool CheckChangeCostRight(bool Refuse);
// The flag field holds a value that was not True before, the second flag field is not True, and
// the user may confirm (never in the agency edition).
bool CanChangeConfirmedFlag(const TField* FlagField, const TField* SecondFlagField);

// Payment states: 2 not paid, 3 partly paid, 5 paid, 8 partly paid with a fixed payment, 9 paid
// with a fixed payment. State keeps what the caller passed for an annulled document (status 6).
void BuildPaymentDocumentsText(TDataSet& Document, TpulCustomClientDataSet& Payments, int32_t& State, Variant& Sum,
                               Variant& Date, Variant& Text);

// Filters of lookup editors: Candidate's current row is a juridical person (its Id) or a bank account.
bool IsJuridicalPersonOfPartner(const Variant& PartnerId, TDataSet& Candidate);
bool IsJuridicalPersonOfHotel(const Variant& HotelId, TDataSet& Candidate);
bool IsJuridicalPersonOfPartnerOrHotel(const Variant& PartnerId, const Variant& HotelId, TDataSet& Candidate);
bool IsJuridicalPersonOfOrg(const Variant& OrgId, TDataSet& Candidate);
void GetSingleJuridicalPersonOfOrg(const Variant& OrgId, Variant& JuridicalPersonId);
bool IsAccountOfJuridicalPersonCurrency(const Variant& JuridicalPersonId, const Variant& CurrencyId, TDataSet& Candidate);
