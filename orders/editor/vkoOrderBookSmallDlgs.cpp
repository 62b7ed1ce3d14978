#include "orders/editor/vkoOrderBookSmallDlgs.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <string>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

bool IsRateDateAllowed(TDateTime Date, TDateTime Today) { return std::floor(Date) <= std::floor(Today); }

TvkoSelectDateDialog::TvkoSelectDateDialog(QWidget* Owner) : TgarApplicationDialog(Owner) {
  setObjectName("vkoSelectDateDialog");
  setWindowTitle("Выбор даты курса");
  auto* L = new QGridLayout(ClientArea());
  lDate = new QLabel("Дата курса: ", ClientArea());
  lDate->setObjectName("lDate");
  eDate = new TgarDateEdit(ClientArea());
  eDate->setObjectName("eDate");
  eDate->setMinimumWidth(140);
  lDate->setBuddy(eDate);
  L->addWidget(lDate, 0, 0);
  L->addWidget(eDate, 0, 1);
  L->setColumnStretch(1, 1);
  // The rate of a day to come is not known yet.
  eDate->Properties()->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    if (Error || VarIsEmptyValue(Value)) return;
    if (!IsRateDateAllowed(VarToDateOrNoDate(Value), std::floor(UTCTimeToLocalTime(NowUTC())))) {
      Error = true;
      ErrorText = "Дата курса не может быть позже текущей даты";
    }
  };
  bOK->SetModalResult(mrNone);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  resize(300, 110);
}

void TvkoSelectDateDialog::bOKClick() {
  try {
    GetRequiredEditValue(eDate);
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  SetModalResult(mrOk);
}

Variant ChooseRateDate() {
  Variant Date = Variant::Null();
  auto* D = TpulForm::Create<TvkoSelectDateDialog>();
  try {
    if (D->ShowModal() == mrOk) Date = D->eDate->EditValue();
  } catch (...) {
    D->Free();
    throw;
  }
  D->Free();
  return Date;
}
