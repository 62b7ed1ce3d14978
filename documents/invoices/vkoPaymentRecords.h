// What every money screen writes into a payment record: a new payment's values, who made or
// cancelled it, the fields it must have before it is applied, and its payment system's text.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/Variant.h"

class TDataSet;

// A new payment: its payment system, now as the pay date (the user's local time) and as the
// creation moment (UTC), made by the user, neither fixed nor locked (where the record has marks).
void InitNewPayment(TDataSet& Payment, const char* PaymentSystemGuid);
// Who made (or cancelled) the payment: the user's employee and GUID.
void FillPaymentAuthor(TDataSet& Payment, bool Avoider);
// The payment is cancelled now (UTC) by the user.
void MarkPaymentCancelled(TDataSet& Payment);
// Money given back to the wallet: a wallet payment of the negative amount, moved from the invoice.
void FillWalletReturn(TDataSet& Payment, Currency Amount, const Variant& WalletId);
// Each field (name, caption) must hold a value: "Поле "<caption>" должно быть заполнено" otherwise.
void CheckPaymentFilled(TDataSet& Payment, std::initializer_list<std::pair<const char*, const char*>> Fields);
// "Кошелек", "Ручной ввод", else the system's own text.
std::string PaymentSystemText(const Variant& PaymentSystemGuid);
