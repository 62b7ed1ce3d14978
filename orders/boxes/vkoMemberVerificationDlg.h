// The member check of a promo action: the user states the participant's identifier and, for
// actions that ask for it, the confirmation code the participant was given. The expected code
// never reaches the client: the server is asked whether the typed one matches (call 329).
#pragma once

#include <QDialog>

#include "runtime/Variant.h"
#include "orders/boxes/vkcPromoActionBx.h"

class QLabel;
class QPushButton;
class TgarTextEdit;

class TvkoMemberVerificationDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoMemberVerificationDialog(QWidget* Parent = nullptr);
  void Prepare(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context);
  // The editors' values (after OK).
  TvkcPromoActionMemberVerificationInfo Result() const;
  // "Получить код": the member is looked up (and the code issued to him).
  void GetVerificationCodeClick();
  // OK: closes only when the action needs no code or the server accepts the typed one.
  void OKClick();

  QLabel* cbPromoAction = nullptr;
  TgarTextEdit *ePromoCode = nullptr, *eMemberID = nullptr, *eVerificationCode = nullptr;
  QLabel *lMemmberID = nullptr, *lVerificationCode = nullptr;
  QPushButton *bGetVerificationCode = nullptr, *bOK = nullptr, *bCancel = nullptr;

private:
  int32_t AskServer(const std::u16string& TypedCode);
  TvkcPromoActionMemberVerificationInfo FInfo;
  Variant FContext, FMethod;
  std::u16string FVerified;
};

// Runs the dialog; true (and Result filled) when closed with OK, else Result is cleared.
bool ShowMemberVerificationDialog(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context,
                                  TvkcPromoActionMemberVerificationInfo& Result, QWidget* Parent = nullptr);
