/*
 * Fills the money fields of payment records that other screens then apply. The writers set fields
 * on the record they are handed and neither open nor post it, so the caller must have it ready for
 * editing. Two of them share one routine for the author fields, which picks the creator's or the
 * canceller's pair by a flag.
 */
#include "documents/invoices/vkoPaymentRecords.h"

#include "clientdata/DB.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "protocol/protDocuments.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcEnvironment.h"

namespace DocField = protDocuments::Field;

// NowUTC is converted for PayDate but stored unconverted in CreationTime, so the two fields differ
// by the user's offset. The marks are looked up with FindField and skipped where absent; the other
// fields are used unchecked and must exist.
void InitNewPayment(TDataSet& Payment, const char* PaymentSystemGuid) {
  Payment.FieldByName(DocField::PaymentSystemGuid)->SetValue(Variant(std::string(PaymentSystemGuid)));
  Payment.FieldByName(DocField::PayDate)->SetValue(Variant(UTCTimeToLocalTime(NowUTC()).Value));
  Payment.FieldByName(DocField::CreationTime)->SetValue(Variant(NowUTC().Value));
  for (const char* Mark : {DocField::Fixed, DocField::Locked})
    if (TField* F = Payment.FindField(Mark)) F->SetValue(Variant(false));
  FillPaymentAuthor(Payment, false);
}

// Without an environment both fields are set to Null, so no earlier author stays in the record.
void FillPaymentAuthor(TDataSet& Payment, bool Avoider) {
  TvkcEnvironment* Env = VkcEnvironment();
  Payment.FieldByName(Avoider ? DocField::AvoiderEmployeeId : DocField::CreatorEmployeeId)->SetValue(Env ? Env->GetEmployeeId() : Variant::Null());
  Payment.FieldByName(Avoider ? DocField::AvoiderGuid : DocField::CreatorGuid)->SetValue(Env ? Variant(GUIDToString(Env->GetUserGUID())) : Variant::Null());
}

void MarkPaymentCancelled(TDataSet& Payment) {
  Payment.FieldByName(DocField::AvoidanceDateTime)->SetValue(Variant(NowUTC().Value));
  FillPaymentAuthor(Payment, true);
}

// The sign is turned here, so callers pass a positive amount: 150 is stored as -150.
void FillWalletReturn(TDataSet& Payment, Currency Amount, const Variant& WalletId) {
  Payment.FieldByName(DocField::PaymentSystemGuid)->SetValue(Variant(std::string(protDocuments::WalletPaymentSystemGuid)));
  Payment.FieldByName(DocField::PayAmount)->SetValue(Variant(-Amount));
  for (const char* Mark : {DocField::Fixed, DocField::Locked})
    if (TField* F = Payment.FindField(Mark)) F->SetValue(Variant(false));
  Payment.FieldByName(DocField::IsTransferred)->SetValue(Variant(true));
  Payment.FieldByName(DocField::IsTransfer)->SetValue(Variant(false));
  Payment.FieldByName(DocField::WalletId)->SetValue(WalletId);
}

// Stops at the first Null field in the order given. Only Null counts as missing, so an amount of 0
// passes.
void CheckPaymentFilled(TDataSet& Payment, std::initializer_list<std::pair<const char*, const char*>> Fields) {
  for (const auto& [Field, Caption] : Fields)
    if (Payment.FieldByName(Field)->IsNull()) throw Exception(std::string("Поле \"") + Caption + "\" должно быть заполнено");
}

std::string PaymentSystemText(const Variant& PaymentSystemGuid) {
  if (IsWalletPaymentSystem(PaymentSystemGuid)) return "Кошелек";
  if (IsManualPaymentSystem(PaymentSystemGuid)) return "Ручной ввод";
  return VarIsEmptyValue(PaymentSystemGuid) ? std::string() : VarToStr(PaymentSystemGuid);
}
