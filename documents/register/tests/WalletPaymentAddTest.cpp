// What the wallet payment dialog proposes and accepts, with the exact vectors of its rules.
#include <gtest/gtest.h>

#include <string>

#include "documents/register/vkoWalletPaymentAddDlg.h"
#include "runtime/pulFormat.h"

namespace {

Currency Money(int64_t Amount) { return Currency::FromInt(Amount); }

}  // namespace

// Without consent the proposal is the smaller of what is left and what is due; with consent the
// credit is added to what is left, a negative rest counting as zero. So 300 left with 100 of
// credit propose 400 of the 900 due.
TEST(WalletPaymentAdd, TheProposalIsWhatTheWalletMayPayOfWhatIsDue) {
  struct Case {
    bool Consent;
    int64_t Left, Credit, Wanted, Proposed;
  };
  const Case Cases[] = {
      {false, -200, 1000, 900, 0},  // nothing left, no consent: nothing
      {true, -200, 1000, 900, 900}, // the negative rest is not subtracted from the credit
      {false, 300, 1000, 900, 300},
      {true, 300, 1000, 900, 900},
      {true, 300, 100, 900, 400},
      {false, 2000, 0, 400, 400},
      {true, 0, 0, 400, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TvkoWalletPaymentAddDialog::ProposeAmount(C.Consent, Money(C.Left), Money(C.Credit), Money(C.Wanted)), Money(C.Proposed))
        << C.Consent << " " << C.Left << " " << C.Credit << " " << C.Wanted;
}

// The cap is the proposal for the same figures: min(300, 900) = 300 without consent, so 300.01 is
// refused, and min(300 + 1000, 900) = 900 with it. Point and comma both work as the decimal mark;
// 12.345 becomes 12.35, raw 123500.
TEST(WalletPaymentAdd, ATypedAmountIsRoundedToCentsAndCheckedAgainstTheProposal) {
  const std::string NotEnough =
      "В кошельке нет достаточной суммы.\r\nБудут списаны доступные средства из кошелька. Убедитесь, что внесенных средств "
      "достаточно для отмены автоаннуляции.";
  struct Case {
    const char* Text;
    bool Consent;
    bool Valid;
    int64_t RawAmount;  // ten-thousandths
    std::string Error;
  };
  // The sixteen-digit text expects the size error, not the shortage one: in ten-thousandths it is
  // about 1.23e19, more than int64_t holds (about 9.22e18).
  const Case Cases[] = {
      {"12.345", false, true, 123500, ""},
      {"12,344", false, true, 123400, ""},
      {"300", false, true, 3000000, ""},
      {"300.01", false, false, 0, NotEnough},
      {"900", true, true, 9000000, ""},
      {"", false, false, 0, "Значение должно быть больше нуля"},
      {"abc", false, false, 0, "Значение должно быть больше нуля"},
      {"0", false, false, 0, "Значение должно быть больше нуля"},
      {"-5", false, false, 0, "Значение должно быть больше нуля"},
      {"1234567890123456", true, false, 0, "Слишком большое значение"},
  };
  for (const Case& C : Cases) {
    // The wallet holds 300 with a credit balance of 1 000; 900 is due.
    const TvkoWalletAmountCheck R = TvkoWalletPaymentAddDialog::CheckAmount(C.Text, C.Consent, Money(300), Money(1000), Money(900));
    EXPECT_EQ(R.Valid, C.Valid) << C.Text;
    EXPECT_EQ(R.Error, C.Error) << C.Text;
    // The zero amounts in the refused rows are fillers and are not compared.
    if (C.Valid) {
      EXPECT_EQ(R.Amount, Currency::FromRaw(C.RawAmount)) << C.Text;
    }
  }
}
