/*
 * Collects a member id and, for some promo actions, a confirmation code, and lets OK close only
 * when that action's rules are met. Prepare must run before the dialog is shown: it stores the
 * method and context the later steps read, and hides the rows the method does not need. Both
 * buttons ask the server through AskServer, the first with an empty code and OK with the typed
 * one. An accepted code is kept in FVerified, and Result takes it from there, not from the editor.
 */
#include "orders/boxes/vkoMemberVerificationDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulCodePage.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoOrderBoxServer.h"

namespace {

// An empty value reads as an empty text. Blanks are not trimmed, so a single space counts as
// filled in.
std::u16string TextOf(TgarTextEdit* E) {
  const Variant V = E->EditValue();
  return VarIsEmptyValue(V) ? std::u16string() : Utf8ToWide(VarToStr(V));
}

}  // namespace

TvkoMemberVerificationDialog::TvkoMemberVerificationDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoMemberVerificationDialog");
  setWindowTitle("Проверка участника");
  setMinimumWidth(260);
  auto* L = new QVBoxLayout(this);
  // Hands back the caption's label so that Prepare can hide it together with its editor.
  auto Add = [this, L](const char* Caption, QWidget* W) {
    auto* Label = new QLabel(Caption, this);
    L->addWidget(Label);
    L->addWidget(W);
    return Label;
  };
  cbPromoAction = new QLabel(this);
  cbPromoAction->setObjectName("cbPromoAction");
  cbPromoAction->setFrameShape(QFrame::StyledPanel);
  Add("Промоакция: ", cbPromoAction);
  ePromoCode = new TgarTextEdit(this);
  ePromoCode->setObjectName("ePromoCode");
  ePromoCode->Properties()->SetReadOnly(true);
  Add("Промокод: ", ePromoCode);
  eMemberID = new TgarTextEdit(this);
  eMemberID->setObjectName("eMemberID");
  lMemmberID = Add("Идентификатор участника: ", eMemberID);
  bGetVerificationCode = new QPushButton("Получить код", this);
  bGetVerificationCode->setObjectName("bGetVerificationCode");
  L->addWidget(bGetVerificationCode);
  eVerificationCode = new TgarTextEdit(this);
  eVerificationCode->setObjectName("eVerificationCode");
  // The code is typed, never shown.
  for (QLineEdit* E : eVerificationCode->findChildren<QLineEdit*>()) E->setEchoMode(QLineEdit::Password);
  lVerificationCode = Add("Код подтверждения:", eVerificationCode);
  L->addStretch(1);
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  // An exception must not leave a slot, as Qt's event loop does not support it. EAbort ends the
  // click silently and is caught first, so that the wider handler cannot turn it into a message.
  connect(bGetVerificationCode, &QPushButton::clicked, this, [this] {
    try {
      GetVerificationCodeClick();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bOK, &QPushButton::clicked, this, [this] {
    try {
      OKClick();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TvkoMemberVerificationDialog::Prepare(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context) {
  FInfo = Info;
  FContext = Context;
  // At least two values are expected here: the method first, then the promo code.
  const std::vector<Variant> Values = TvkcPromoActionBox::PromoActionValues(Variant(Info.PromoActionId));
  FMethod = Values[0];
  const std::string Code = VarIsEmptyValue(Values[1]) ? std::string() : VarToStr(Values[1]);
  cbPromoAction->setText(QString::number(Info.PromoActionId));
  ePromoCode->SetEditValue(Code.empty() ? Variant::Null() : Variant(Code));
  eMemberID->SetEditValue(Info.MemberId.empty() ? Variant::Null() : Variant(WideToUtf8(Info.MemberId)));
  eVerificationCode->SetEditValue(Info.VerificationCode.empty() ? Variant::Null() : Variant(WideToUtf8(Info.VerificationCode)));
  const bool NeedsCode = PromoActionNeedsCode(FMethod);
  for (QWidget* W : std::initializer_list<QWidget*>{bGetVerificationCode, lVerificationCode, eVerificationCode})
    W->setVisible(NeedsCode);
  // An unknown method counts as needing a member: Null or 2 shows the id row, 1 hides it.
  const bool NeedsMember = VarIsEmptyValue(FMethod) || FMethod.AsInteger() != 1;
  lMemmberID->setVisible(NeedsMember);
  eMemberID->setVisible(NeedsMember);
  // The size is fitted last, once the hidden rows no longer take up room.
  adjustSize();
}

// The last argument goes out as 0 and is read back as the answer, so the positions in Args matter.
// An empty answer becomes -1, which matches neither the 0 nor the 1 the callers test for.
int32_t TvkoMemberVerificationDialog::AskServer(const std::u16string& TypedCode) {
  std::vector<Variant> Args = {Variant(), FContext, Variant(Utf8ToWide(VarToStr(ePromoCode->EditValue()))),
                               Variant(TextOf(eMemberID)), Variant(TypedCode), Variant(int32_t(0))};
  CallOrderBookModule(protOrderBook::PromoMemberCode, Args);
  return VarIsEmptyValue(Args[5]) ? -1 : Args[5].AsInteger();
}

// An empty id throws before the server is asked. The button's handler shows the message; a direct
// caller has to catch it itself.
void TvkoMemberVerificationDialog::GetVerificationCodeClick() {
  if (TextOf(eMemberID).empty()) {
    eMemberID->setFocus();
    throw Exception("Поле не может быть пустым");
  }
  if (AskServer(std::u16string()) == 0) ShowError("Участники промоакции с данным идентификатором не найдены");
}

// The conditions run left to right, so the server is asked only when both fields are filled, and
// only the answer 1 closes the dialog. Otherwise the message appears and the user can try again.
void TvkoMemberVerificationDialog::OKClick() {
  if (!PromoActionNeedsCode(FMethod)) {
    accept();
    return;
  }
  const std::u16string Typed = TextOf(eVerificationCode);
  if (!Typed.empty() && !TextOf(eMemberID).empty() && AskServer(Typed) == 1) {
    FVerified = Typed;
    accept();
    return;
  }
  ShowError("Введен неверный код подтверждения");
}

// The member id is read even when its row is hidden; it is then the one Prepare put there.
TvkcPromoActionMemberVerificationInfo TvkoMemberVerificationDialog::Result() const {
  TvkcPromoActionMemberVerificationInfo R;
  R.PromoActionId = FInfo.PromoActionId;
  R.PromoCode = Utf8ToWide(VarIsEmptyValue(ePromoCode->EditValue()) ? std::string() : VarToStr(ePromoCode->EditValue()));
  R.MemberId = TextOf(eMemberID);
  // A code counts only once the server accepted it; an action without codes keeps the handed-in one.
  R.VerificationCode = PromoActionNeedsCode(FMethod) ? FVerified : FInfo.VerificationCode;
  return R;
}

// Prepare copies Info and nothing reads it afterwards, so one structure can serve as both Info and
// Result.
bool ShowMemberVerificationDialog(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context,
                                  TvkcPromoActionMemberVerificationInfo& Result, QWidget* Parent) {
  TvkoMemberVerificationDialog D(Parent);
  D.Prepare(Info, Context);
  if (D.exec() == QDialog::Accepted) {
    Result = D.Result();
    return true;
  }
  ClearPromoActionMemberVerificationInfo(Result);
  return false;
}
