/*
 * Shows by when which share of a reservation's price has to be paid. LoadPaymentSchedule keeps the
 * parameters, takes the schedule's packet from the hook or else from the server, and opens it in
 * cdsPaymentSchedule, which feeds the grid. Dates and percentages come from the packet, while the
 * amounts are computed per row from the percentage and the one price in FParams. The caption and
 * the dialog's width are settled last, as they depend on the loaded rows.
 */
#include "orders/boxes/vkoPaymentScheduleDlg.h"

#include <QHBoxLayout>
#include <QMargins>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/garDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderKinds.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "protocol/protVkoReference.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// One hook for the whole process, created on the first call and returned by reference so that it
// can be assigned. While it is empty the schedule comes from the server.
TvkoPaymentScheduleHook& PaymentScheduleHook() {
  static TvkoPaymentScheduleHook Hook;
  return Hook;
}

// Only the fields of the buyer's own kind are written; the others keep what P held, so P should
// come in with them empty.
void SetBuyerWorkRule(TvkoPaymentScheduleParams& P, IvkoEnvironment* Env) {
  if (!Env) return;
  // An environment's customer type is numbered as the customer kinds are (1 touragency, 2 subagency, 3 corporate
  // client, 4 private person), not as a book stores its customer type.
  switch (Env->GetCustomerType()) {
    case ckTouragency:
    case ckSubagency:
      P.TouragencyWorkRuleId = Env->GetWorkRuleId();
      P.TouragencyContractId = Env->GetTouragencyContractId();
      break;
    case ckCorporativeClient: P.CorporativeClientWorkRuleId = Env->GetWorkRuleId(); break;
    case ckPrivatePerson:
      // The cast decides by the interface the environment offers, not by whether the card's value
      // is empty.
      if (auto* Card = dynamic_cast<IvkoPersonalCardEnvironment*>(Env)) P.PersonWorkRuleId = Card->GetPersonWorkRuleId();
      else P.PersonWorkRuleId = Env->GetWorkRuleId();
      break;
    default: break;
  }
}

// Missing rows are tested before a missing price: with neither, the text says that automatic
// annulment does not apply. The note on the added order goes in front of whichever text is chosen.
std::string PaymentScheduleCaption(bool OnlyAddedOrder, bool HasRows, bool HasSum) {
  std::string Text = OnlyAddedOrder ? "График платежей рассчитан только для добавляемого заказа.\r\n" : "";
  if (!HasRows)
    Text += "На выбранные услуги не распространяется автоматическая аннуляция.";
  else if (!HasSum)
    Text += "Невозможно рассчитать график платежей. Не найдена цена по выбранным по услугам.";
  else
    Text += "Минимальный процент предоплаты должен быть внесен до даты платежа во избежание аннуляции заявки.";
  return Text;
}

std::string PaymentScheduleSumText(const Variant& Percent, const Variant& Sum, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Percent) || VarIsEmptyValue(Sum)) return "Цена не найдена";
  // The percentage is a whole-number share, not a fraction: a price of 12500 at 30 percent gives
  // 3750.
  const double Amount = Sum.AsDouble() * Percent.AsDouble() / 100.0;
  try {
    return FormatMoneyText(Variant(Currency::FromDouble(Amount)), CurrencyId, true, false);
  } catch (const std::exception&) {
    // When the currency formatting throws, the amount is still shown, as a bare number with two
    // decimals: 3750.00.
    char B[64];
    std::snprintf(B, sizeof B, "%.2f", Amount);
    return B;
  }
}

TvkoPaymentScheduleDialog::TvkoPaymentScheduleDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoPaymentScheduleDialog");
  setWindowTitle("График платежей");
  setMinimumSize(500, 260);
  resize(512, 281);
  FSource = new TDataSource;
  FSource->SetDataSet(&cdsPaymentSchedule);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  auto* Icon = new QLabel(this);
  Icon->setObjectName("iIcon");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lCaption = new QLabel(this);
  lCaption->setObjectName("lCaption");
  lCaption->setWordWrap(true);
  Top->addWidget(Icon);
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  gvPaymentSchedule = new TgarGridDBTableView(this);
  gvPaymentSchedule->setObjectName("gvPaymentSchedule");
  gvPaymentSchedule->OptionsData.Editing = false;
  gvPaymentSchedule->OptionsData.Inserting = false;
  gvPaymentSchedule->OptionsData.Deleting = false;
  TgarGridColumn* Date = gvPaymentSchedule->AddColumn("PaymentScheduleDate", "gvPaymentScheduleDate");
  Date->Caption = "Дата и время платежа";
  Date->Width = 143;
  Date->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(protVkoReference::Field::PaymentScheduleDate) : nullptr;
    const Variant V = F ? C->GetFieldValue(R, F) : Variant::Null();
    if (VarIsEmptyValue(V)) return std::string();
    // The value counts days, with the time of day as the fraction: 45000.5 shows as 15.03.2023
    // 12:00. Seconds are dropped, not rounded, so 12:30:59 shows as 12:30.
    int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
    DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
    DecodeTime(TDateTime(V.AsDouble()), H, N, S, Ms);
    char B[32];
    std::snprintf(B, sizeof B, "%02d.%02d.%04d %02d:%02d", D, M, Y, H, N);
    return std::string(B);
  };
  TgarGridColumn* Percent = gvPaymentSchedule->AddColumn("PaymentSchedulePrepayPercent", "gvPaymentSchedulePrepayPercent");
  Percent->Caption = "Минимальный процент предоплаты ";
  Percent->Width = 205;
  Percent->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(protVkoReference::Field::PaymentSchedulePrepayPercent) : nullptr;
    const Variant V = F ? C->GetFieldValue(R, F) : Variant::Null();
    if (VarIsEmptyValue(V)) return std::string();
    char B[32];
    // %g leaves out trailing zeros: 30.0 shows as 30 % and 12.5 as 12.5 %.
    std::snprintf(B, sizeof B, "%g %%", V.AsDouble());
    return std::string(B);
  };
  TgarGridColumn* Sum = gvPaymentSchedule->AddColumn("", "gvPaymentScheduleSumToPay");
  Sum->Caption = "Необходимо оплатить";
  Sum->Width = 144;
  // The column has no field of its own; its value is worked out from the row's percentage and the
  // price shared by all rows.
  Sum->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(protVkoReference::Field::PaymentSchedulePrepayPercent) : nullptr;
    return Variant(PaymentScheduleSumText(F ? C->GetFieldValue(R, F) : Variant::Null(), FParams.Sum, FParams.CurrencyId));
  };
  Sum->OnGetContentStyle = [this](const TgarGridDBDataController*, int, const TgarGridColumn*) -> const TgarContentStyle* {
    static const TgarContentStyle Wrong{0xFFB00000, 0xFFFFD8D8};
    // The test looks at the common price and not at the row, so the column is marked in all rows
    // or in none.
    return VarIsEmptyValue(FParams.Sum) ? &Wrong : nullptr;
  };
  gvPaymentSchedule->DataController()->SetDataSource(FSource);
  L->addWidget(gvPaymentSchedule, 1);
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("Закрыть", this);
  bOK->setObjectName("bOK");
  B->addStretch(1);
  B->addWidget(bOK);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

TvkoPaymentScheduleDialog::~TvkoPaymentScheduleDialog() {
  // The grid outlives this body as a child widget, and cdsPaymentSchedule outlives it as a member,
  // so only the source between them has to be unhooked and deleted here.
  gvPaymentSchedule->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoPaymentScheduleDialog::LoadPaymentSchedule(const TvkoPaymentScheduleParams& P) {
  // Stored before the data arrives, because the amount column reads FParams as soon as rows are
  // shown.
  FParams = P;
  cdsPaymentSchedule.Close();
  if (PaymentScheduleHook()) {
    cdsPaymentSchedule.SetData(PaymentScheduleHook()(P));
  } else {
    // The provider, connection and parameters stay with this local dataset; the dialog's own one
    // receives just the packet, as it does from the hook.
    TgarClientDataSet Schedule;
    Schedule.SetProviderName(protVkoReference::vko_Reservation_GetPaymentSchedule.Name);
    Schedule.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
    Schedule.Params().CreateParam(ftWideString, "ReservationDataXML", ptInput).SetValue(Variant(P.ReservationDataXML));
    // All four parameters are created whatever the buyer's kind, and an empty value goes out as
    // Null.
    for (auto [Name, Value] : {std::pair{"TouragencyWorkRuleId", P.TouragencyWorkRuleId},
                               {"CorporativeClientWorkRuleId", P.CorporativeClientWorkRuleId},
                               {BookField::PersonWorkRuleId, P.PersonWorkRuleId}, {BookField::TouragencyContractId, P.TouragencyContractId}})
      Schedule.Params().CreateParam(ftInteger, Name, ptInput).SetValue(VarIsEmptyValue(Value) ? Variant::Null() : Value);
    Schedule.Params().CreateParam(ftInteger, "DebugInfo", ptInput);
    Schedule.Open();
    cdsPaymentSchedule.SetData(Schedule.Data());
  }
  cdsPaymentSchedule.Open();
  // A dataset that is not active counts as having no rows, and IsEmpty is not asked of it.
  lCaption->setText(QString::fromStdString(
      PaymentScheduleCaption(P.OnlyAddedOrder, cdsPaymentSchedule.Active() && !cdsPaymentSchedule.IsEmpty(), !VarIsEmptyValue(P.Sum))));
  // The captions are long ("Минимальный процент предоплаты"): every column takes its caption's and
  // its texts' width, and the dialog widens to show the columns whole.
  gvPaymentSchedule->FitColumnsToTexts();
  int Columns = 0;
  TgarGridDBDataController* C = gvPaymentSchedule->DataController();
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I)->Visible) Columns += C->Column(I)->Width;
  // The grid's frame and scroll bar and the dialog's margins around it.
  const QMargins Margins = layout()->contentsMargins();
  // With columns of 143, 205 and 144, a frame of 1, a scroll bar of 16 and margins of 9 each, this
  // is 492 + 2 + 16 + 18 = 528, so a dialog 512 wide grows by 16.
  const int Needed = Columns + 2 * gvPaymentSchedule->frameWidth() + gvPaymentSchedule->verticalScrollBar()->sizeHint().width() +
                     Margins.left() + Margins.right();
  // The dialog is only ever widened here; one that is already wide enough keeps its size.
  if (Needed > width()) resize(Needed, height());
  gvPaymentSchedule->viewport()->update();
}

bool ShowPaymentScheduleDialog(const TvkoPaymentScheduleParams& Params, QWidget* Parent) {
  TvkoPaymentScheduleDialog D(Parent);
  // An error while loading leaves the function before anything is shown. Closing the dialog by Esc
  // or its title bar rejects it and gives false.
  D.LoadPaymentSchedule(Params);
  return D.exec() == QDialog::Accepted;
}
