/*
 * Builds a modal list of dates and penalty sums and fills it from one server call. The constructor
 * makes an in-memory dataset, a grid bound to it through FSource, and two display callbacks that
 * turn raw values into text. LoadConditions sends the request, parses the reply into rows and sets
 * the caption; the sum column's callback reads the currency it stores. ShowAvoidConditions runs
 * the whole sequence: construct, load, then exec.
 */
#include "orders/transport/vkoAvoidConditionsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/transport/vkoTranspBookingTexts.h"
#include "protocol/protTransport.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

// Both fields must be defined before CreateDataSet, and the dataset must exist before the grid is
// bound to it at the end. Widgets get this dialog as parent, so Qt deletes them; FSource has no
// such owner and is deleted in the destructor.
TvkoAvoidConditionsDialog::TvkoAvoidConditionsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoAvoidConditionsDialog");
  setWindowTitle("Условия аннуляции");
  setMinimumSize(440, 310);
  resize(460, 320);
  cdsAvoidConditions.FieldDefs().Add("AvoidanceDate", ftDateTime);
  cdsAvoidConditions.FieldDefs().Add("PenaltySum", ftCurrency);
  cdsAvoidConditions.CreateDataSet();
  cdsAvoidConditions.SetLogChanges(false);
  FSource = new TDataSource;
  FSource->SetDataSet(&cdsAvoidConditions);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  auto* Icon = new QLabel(this);
  Icon->setObjectName("iIcon");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lCaption = new QLabel(this);
  lCaption->setObjectName("lCaption");
  lCaption->setWordWrap(true);
  Top->addWidget(Icon, 0, Qt::AlignTop);
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  dgAvoidConditions = new TgarGridDBTableView(this);
  dgAvoidConditions->setObjectName("dgAvoidConditions");
  dgAvoidConditions->OptionsData.Editing = false;
  dgAvoidConditions->OptionsData.Inserting = false;
  dgAvoidConditions->OptionsData.Deleting = false;
  TgarGridColumn* Date = dgAvoidConditions->AddColumn("AvoidanceDate", "dgAvoidConditionsAvoidanceDate");
  Date->Caption = "Дата аннуляции";
  Date->Width = 170;
  // A missing dataset, missing field or empty value gives an empty cell. The date is a day count
  // whose fraction is the time, so a value ending in .75 shows 18:00; seconds are dropped.
  Date->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField("AvoidanceDate") : nullptr;
    const Variant V = F ? C->GetFieldValue(R, F) : Variant::Null();
    if (VarIsEmptyValue(V)) return std::string();
    int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
    DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
    DecodeTime(TDateTime(V.AsDouble()), H, N, S, Ms);
    char B[32];
    std::snprintf(B, sizeof B, "%02d.%02d.%04d %02d:%02d", D, M, Y, H, N);
    return std::string(B);
  };
  TgarGridColumn* Sum = dgAvoidConditions->AddColumn("PenaltySum", "dgAvoidConditionsPenaltySum");
  Sum->Caption = "Сумма";
  Sum->Width = 200;
  // Captures the dialog so that the currency is read at painting time, not when the column is
  // made.
  Sum->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField("PenaltySum") : nullptr;
    const Variant V = F ? C->GetFieldValue(R, F) : Variant::Null();
    if (VarIsEmptyValue(V)) return std::string();
    try {
      return FormatMoneyText(V, FCurrencyId, true, false);
    } catch (const std::exception&) {
      // The currency lookup is not at hand: the amount in plain digits.
      const Currency Sum = VarToCurrOrZero(V);
      // The amount is a scaled integer. With a scale of 10000, 12.3456 is held as 123456: the
      // division gives 12, the remainder 3456 over 100 gives 34, and the text is "12.34", cut and
      // not rounded.
      char B[48];
      std::snprintf(B, sizeof B, "%lld.%02lld", static_cast<long long>(Sum.Value / Currency::Scale),
                    static_cast<long long>((Sum.Value % Currency::Scale) / 100));
      return std::string(B);
    }
  };
  dgAvoidConditions->DataController()->SetDataSource(FSource);
  L->addWidget(dgAvoidConditions, 1);
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("Закрыть", this);
  bOK->setObjectName("bOK");
  B->addStretch(1);
  B->addWidget(bOK);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

TvkoAvoidConditionsDialog::~TvkoAvoidConditionsDialog() {
  // The grid is a child widget and outlives this body and the dataset member, so it must let go of
  // the source before both disappear.
  dgAvoidConditions->DataController()->SetDataSource(nullptr);
  delete FSource;
}

// The old rows go before the call, so a call that throws leaves an empty list and the previous
// caption.
void TvkoAvoidConditionsDialog::LoadConditions(const TvkoAvoidConditionsParams& P) {
  FCurrencyId = P.CurrencyId;
  cdsAvoidConditions.EmptyDataSet();
  const Variant Text = Variant(Utf8ToWide(P.RequestText));
  std::vector<Variant> Args;
  if (P.SecondCall) {
    // Arguments go by position: ten here, fourteen in the other branch. In both, the request text
    // is next to last and the empty last slot is read back as the reply.
    Args = {Variant(), P.EmployeeId, P.CorporativeClientContractId, P.PersonalCardId, P.PhysicalPersonId, P.TouragencyContractId,
            P.SubagencyCardId, P.CustomerType, Text, Variant()};
    CallOrderBookModule(protTransport::AvoidConditionsOfEmployee, Args);
  } else {
    Args = {Variant(), P.OrgId, P.CorporativeClientContractId, P.PersonalCardId, P.PhysicalPersonId, P.TouragencyContractId,
            P.SubagencyCardId, P.CustomerType, P.FifthValue, P.PriceListId, P.CurrencyId, P.ExchangeRuleId, Text, Variant()};
    CallOrderBookModule(protTransport::AvoidConditions, Args);
  }
  const TvkoAvoidConditions Conditions = ParseAvoidConditions(VarToTextDef(Args.back(), ""));
  for (const auto& Row : Conditions.Rows) {
    cdsAvoidConditions.Append();
    // A row without a date leaves the field unset, which the date column shows as blank.
    if (!Row.AvoidanceDate.IsNull()) cdsAvoidConditions.FieldByName("AvoidanceDate")->SetValue(Row.AvoidanceDate);
    cdsAvoidConditions.FieldByName("PenaltySum")->SetValue(Variant(Row.PenaltySum));
    cdsAvoidConditions.Post();
  }
  cdsAvoidConditions.First();
  lCaption->setText(QString::fromStdString(AvoidConditionsCaption(P.OnlyAddedOrder, Conditions, P.Preliminary)));
  dgAvoidConditions->viewport()->update();
}

// An exception from LoadConditions leaves before exec, so the window does not appear. Escape or
// the window's close button gives false.
bool ShowAvoidConditions(const TvkoAvoidConditionsParams& Params, QWidget* Parent) {
  TvkoAvoidConditionsDialog D(Parent);
  D.LoadConditions(Params);
  return D.exec() == QDialog::Accepted;
}
