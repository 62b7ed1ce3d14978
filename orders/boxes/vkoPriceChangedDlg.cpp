#include "orders/boxes/vkoPriceChangedDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

TvkoPriceChangedHook& PriceChangedDialogHook() {
  static TvkoPriceChangedHook Hook;
  return Hook;
}

TvkoCustomOrderPriceChangedItem::TvkoCustomOrderPriceChangedItem(const Variant& OldDate, const Variant& NewDate,
                                                                 const Variant& Currency, const Variant& Old,
                                                                 const Variant& New, const std::string& Description)
    : CurrencyId(Currency), OldPriceDate(OldDate), OldPrice(Old), NewPriceDate(NewDate), NewPrice(New),
      FDescription(Description) {}

std::string PriceChangedCellText(const Variant& Price, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Price)) return "Цена не найдена";
  try {
    return FormatMoneyText(Price, CurrencyId, true, true);
  } catch (const std::exception&) {
    char B[64];
    std::snprintf(B, sizeof B, "%.2f", Price.AsDouble());
    return B;
  }
}

namespace {

std::string DateTimeText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  const double X = V.AsDouble();
  if (!(X > -657434.0 && X < 2958466.0)) return {};  // outside the years 100 to 9999
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
  DecodeTime(TDateTime(V.AsDouble()), H, N, S, Ms);
  char B[32];
  std::snprintf(B, sizeof B, "%02d.%02d.%04d %02d:%02d", D, M, Y, H, N);
  return B;
}


const char* KindCaption(int32_t ServiceType) {
  switch (ServiceType) {
    case 1: return "Проживание";
    case 2: return "Перевозка";
    case 3: return "Трансфер";
    case 100: return "Дополнительные услуги";
    default: return "Заказы";
  }
}

}  // namespace

TvkoPriceChangedDialog::TvkoPriceChangedDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoPriceChangedDialog");
  setWindowTitle("Изменение цены");
  setMinimumSize(400, 300);
  resize(667, 459);
  dsOrders.FieldDefs().Add("Id", ftInteger);
  dsOrders.FieldDefs().Add("OrderTypeId", ftInteger);
  dsOrders.FieldDefs().Add("OrderDescription", ftString, 1000);
  dsOrders.FieldDefs().Add("OldPriceDate", ftDateTime);
  dsOrders.FieldDefs().Add("OldPrice", ftCurrency);
  dsOrders.FieldDefs().Add("NewPriceDate", ftDateTime);
  dsOrders.FieldDefs().Add("NewPrice", ftCurrency);
  dsOrders.FieldDefs().Add("CurrencyId", ftInteger);
  dsOrders.CreateDataSet();
  FSource = new TDataSource;
  FSource->SetDataSet(&dsOrders);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  auto* Icon = new QLabel(this);
  Icon->setObjectName("iIcon");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lCaption = new QLabel("Обратите внимание! Произошло изменение цены:", this);
  lCaption->setObjectName("lCaption");
  Top->addWidget(Icon);
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  gvOffer = new TgarGridDBTableView(this);
  gvOffer->setObjectName("gvOffer");
  gvOffer->OptionsData.Editing = false;
  gvOffer->OptionsData.Inserting = false;
  gvOffer->OptionsData.Deleting = false;
  TgarGridColumn* Kind = gvOffer->AddColumn("", "gvOrdersOrderTypeId");
  Kind->Caption = "Тип заказа";
  Kind->Width = 140;
  Kind->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    return Variant(std::string(KindCaption(VarToIntDef(GridFieldValue(C, R, "OrderTypeId"), 0))));
  };
  TgarGridColumn* Description = gvOffer->AddColumn("OrderDescription", "gvOrdersOrderDescription");
  Description->Caption = "Описание заказа";
  Description->Width = 260;
  static const TgarContentStyle StrikeOut = [] {
    TgarContentStyle S;
    S.TextColor = 0xFF808080;
    S.StrikeOut = true;
    return S;
  }();
  struct TCol {
    const char* Field;
    const char* Name;
    const char* Caption;
    bool Old, Price;
  };
  for (const TCol& C : {TCol{"OldPrice", "gvOrdersOldPrice", "Старая цена", true, true},
                        TCol{"OldPriceDate", "gvOrdersOldPriceDate", "Дата старой цены ", true, false},
                        TCol{"NewPrice", "gvOrdersNewPrice", "Новая цена", false, true},
                        TCol{"NewPriceDate", "gvOrdersNewPriceDate", "Дата новой цены", false, false}}) {
    TgarGridColumn* Col = gvOffer->AddColumn(C.Field, C.Name);
    Col->Caption = C.Caption;
    Col->Width = 119;
    Col->Moving = false;
    const std::string Field = C.Field;
    const bool Price = C.Price;
    Col->OnGetDisplayText = [Field, Price](const TgarGridDBDataController* Ctl, int R) {
      const Variant V = GridFieldValue(Ctl, R, Field.c_str());
      return Price ? PriceChangedCellText(V, GridFieldValue(Ctl, R, BookField::CurrencyId)) : DateTimeText(V);
    };
    if (C.Old) Col->OnGetContentStyle = [](const TgarGridDBDataController*, int, const TgarGridColumn*) { return &StrikeOut; };
  }
  gvOffer->DataController()->SetDataSource(FSource);
  L->addWidget(gvOffer, 1);
  auto* Note = new QLabel("Если вы не согласны с изменением цены не сохраняйте заказ", this);
  Note->setObjectName("lNote");
  L->addWidget(Note);
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  B->addStretch(1);
  B->addWidget(bOK);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

TvkoPriceChangedDialog::~TvkoPriceChangedDialog() {
  gvOffer->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoPriceChangedDialog::Fill(std::unique_ptr<TvkoPriceChangedOrderList> List) {
  FList = std::move(List);
  if (!FList) return;
  // Grouped by kind in ascending order, each kind in the list's order.
  std::vector<int32_t> Order(size_t(FList->Count()));
  for (int32_t I = 0; I < FList->Count(); ++I) Order[size_t(I)] = I;
  std::stable_sort(Order.begin(), Order.end(), [this](int32_t A, int32_t B) {
    return FList->Item(A)->GetServiceTypeId() < FList->Item(B)->GetServiceTypeId();
  });
  dsOrders.DisableControls();
  for (int32_t I : Order) {
    const TvkoCustomOrderPriceChangedItem* It = FList->Item(I);
    dsOrders.Append();
    dsOrders.FieldByName(BookField::Id)->SetValue(Variant(I + 1));
    dsOrders.FieldByName("OrderTypeId")->SetValue(Variant(It->GetServiceTypeId()));
    dsOrders.FieldByName("OrderDescription")->SetAsString(It->GetDescription());
    dsOrders.FieldByName("OldPrice")->SetValue(VarIsEmptyValue(It->OldPrice) ? Variant::Null() : Variant(It->OldPrice.AsCurrency()));
    dsOrders.FieldByName("OldPriceDate")->SetValue(It->OldPriceDate);
    dsOrders.FieldByName("NewPrice")->SetValue(VarIsEmptyValue(It->NewPrice) ? Variant::Null() : Variant(It->NewPrice.AsCurrency()));
    dsOrders.FieldByName("NewPriceDate")->SetValue(It->NewPriceDate);
    dsOrders.FieldByName(BookField::CurrencyId)->SetValue(It->CurrencyId);
    dsOrders.Post();
  }
  dsOrders.First();
  dsOrders.EnableControls();
  gvOffer->FitColumnsToTexts();
}

bool TvkoPriceChangedOrderList::Execute(std::unique_ptr<TvkoPriceChangedOrderList> List, QWidget* Parent) {
  TvkoPriceChangedDialog D(Parent);
  D.Fill(std::move(List));
  if (PriceChangedDialogHook()) return PriceChangedDialogHook()(D);
  return D.exec() == QDialog::Accepted;
}
