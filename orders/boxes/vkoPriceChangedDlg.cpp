/*
 * Warns the user that prices of orders have changed. Execute builds the dialog, and Fill takes
 * over the list and copies it, sorted by service type, into the in-memory dataset dsOrders, from
 * which the banded grid reads. Each price column is bound to its price field but draws two lines,
 * the price and its date, and the delegate makes the rows high enough for both. The rows are
 * grouped by the service type column once they are loaded.
 */
#include "orders/boxes/vkoPriceChangedDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// One hook for the whole process, returned by reference so that it can be assigned. While it is
// empty, Execute shows the dialog itself.
TvkoPriceChangedHook& PriceChangedDialogHook() {
  static TvkoPriceChangedHook Hook;
  return Hook;
}

// Both dates come before the currency and both prices after it. All five are Variants, so the
// compiler does not notice swapped arguments.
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
    // When the currency formatting throws, the price is still shown, as a bare number: 1234.5
    // gives 1234.50.
    char B[64];
    std::snprintf(B, sizeof B, "%.2f", Price.AsDouble());
    return B;
  }
}

namespace {

std::string DateTimeText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  const double X = V.AsDouble();
  // The negated form also turns away NaN, for which both comparisons are false. The upper bound
  // leaves room for the time of the last day: 2958465.75 is 31.12.9999 18:00 and passes, while
  // 2958466 gives an empty text.
  if (!(X > -657434.0 && X < 2958466.0)) return {};  // outside the years 100 to 9999
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
  DecodeTime(TDateTime(V.AsDouble()), H, N, S, Ms);
  char B[32];
  std::snprintf(B, sizeof B, "%02d.%02d.%04d %02d:%02d", D, M, Y, H, N);
  return B;
}


// The price cells hold two lines: the price above its date.
class TTwoLineCells : public TgarGridCellDelegate {
public:
  explicit TTwoLineCells(TgarGridDBTableView* View) : TgarGridCellDelegate(View) {}
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize Size = TgarGridCellDelegate::sizeHint(Option, Index);
    // Only the height is raised, and never lowered: with a font height of 16 the row gets at least
    // 2 * 16 + 8 = 40.
    Size.setHeight(std::max(Size.height(), 2 * Option.fontMetrics.height() + 8));
    return Size;
  }
};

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
  // The field definitions must be complete before this call, which creates the empty dataset from
  // them.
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
  // Bands: the description, then the old and the new price, each its price above its date.
  gvOffer = new TgarGridDBBandedTableView(this);
  gvOffer->setObjectName("gvOffer");
  gvOffer->OptionsData.Editing = false;
  gvOffer->OptionsData.Inserting = false;
  gvOffer->OptionsData.Deleting = false;
  gvOffer->setItemDelegate(new TTwoLineCells(gvOffer));
  const int DescriptionBand = gvOffer->AddBand("Описание заказа");
  const int OldBand = gvOffer->AddBand("Старая цена");
  const int NewBand = gvOffer->AddBand("Новая цена");
  // The description first: a group row's text stands in the first column.
  TgarGridColumn* Description = gvOffer->AddColumn("OrderDescription", "gvOrdersOrderDescription");
  Description->Caption = "Заказ";
  Description->Width = 346;
  gvOffer->SetColumnBand(Description, DescriptionBand);
  gvOrdersOrderTypeId = gvOffer->AddColumn("OrderTypeId", "gvOrdersOrderTypeId");
  gvOrdersOrderTypeId->Caption = "Тип заказа";
  gvOrdersOrderTypeId->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    // A type that cannot be read as a number becomes 0, which falls to the general caption.
    return std::string(KindCaption(VarToIntDef(GridFieldValue(C, R, "OrderTypeId"), 0)));
  };
  gvOffer->SetColumnBand(gvOrdersOrderTypeId, DescriptionBand);
  // Static, so that one style serves every dialog, its address stays valid after the constructor,
  // and the old price's style callback can return it without a capture.
  static const TgarContentStyle StrikeOut = [] {
    TgarContentStyle S;
    S.TextColor = 0xFF808080;
    S.StrikeOut = true;
    return S;
  }();
  struct TCol {
    const char* Price;
    const char* Date;
    const char* Name;
    int Band;
  };
  for (const TCol& C : {TCol{"OldPrice", "OldPriceDate", "gvOrdersOldPrice", OldBand},
                        TCol{"NewPrice", "NewPriceDate", "gvOrdersNewPrice", NewBand}}) {
    TgarGridColumn* Col = gvOffer->AddColumn(C.Price, C.Name);
    Col->Caption = "Цена и дата";
    Col->Width = 119;
    Col->Moving = false;
    // The callback runs long after this loop, when the list that C refers to is gone, so it takes
    // its own copies of the field names and not C.
    const std::string Price = C.Price, Date = C.Date;
    Col->OnGetDisplayText = [Price, Date](const TgarGridDBDataController* Ctl, int R) {
      std::string Text = PriceChangedCellText(GridFieldValue(Ctl, R, Price.c_str()), GridFieldValue(Ctl, R, BookField::CurrencyId));
      // The line break is added even when the date is empty, so the price stays on the first of
      // two lines.
      Text += '\n';
      Text += DateTimeText(GridFieldValue(Ctl, R, Date.c_str()));
      return Text;
    };
    if (C.Band == OldBand)
      Col->OnGetContentStyle = [](const TgarGridDBDataController*, int, const TgarGridColumn*) { return &StrikeOut; };
    gvOffer->SetColumnBand(Col, C.Band);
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
  // As a child widget the grid is destroyed after this body and after the member dsOrders, so it
  // must not keep the source that links them.
  gvOffer->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoPriceChangedDialog::Fill(std::unique_ptr<TvkoPriceChangedOrderList> List) {
  // The dialog owns the list from here on. A null list ends the call with no rows added and no
  // grouping.
  FList = std::move(List);
  if (!FList) return;
  // Grouped by kind in ascending order, each kind in the list's order.
  std::vector<int32_t> Order(size_t(FList->Count()));
  for (int32_t I = 0; I < FList->Count(); ++I) Order[size_t(I)] = I;
  // Only the positions are sorted, not the list. The stable sort keeps orders of one type in their
  // sequence: types 3, 1, 1 give the positions 1, 2, 0.
  std::stable_sort(Order.begin(), Order.end(), [this](int32_t A, int32_t B) {
    return FList->Item(A)->GetServiceTypeId() < FList->Item(B)->GetServiceTypeId();
  });
  // Keeps the grid from following each appended record; EnableControls below lets it show the
  // finished rows at once.
  dsOrders.DisableControls();
  for (int32_t I : Order) {
    const TvkoCustomOrderPriceChangedItem* It = FList->Item(I);
    dsOrders.Append();
    // Id is the order's place in the list, counted from 1, and not its row in the grid: with types
    // 3, 1, 1 the first row has Id 2.
    dsOrders.FieldByName(BookField::Id)->SetValue(Variant(I + 1));
    dsOrders.FieldByName("OrderTypeId")->SetValue(Variant(It->GetServiceTypeId()));
    dsOrders.FieldByName("OrderDescription")->SetAsString(It->GetDescription());
    // AsCurrency is called only on a value that is there. An empty price is stored as Null, which
    // the cell later shows as a price not found.
    dsOrders.FieldByName("OldPrice")->SetValue(VarIsEmptyValue(It->OldPrice) ? Variant::Null() : Variant(It->OldPrice.AsCurrency()));
    dsOrders.FieldByName("OldPriceDate")->SetValue(It->OldPriceDate);
    dsOrders.FieldByName("NewPrice")->SetValue(VarIsEmptyValue(It->NewPrice) ? Variant::Null() : Variant(It->NewPrice.AsCurrency()));
    dsOrders.FieldByName("NewPriceDate")->SetValue(It->NewPriceDate);
    dsOrders.FieldByName(BookField::CurrencyId)->SetValue(It->CurrencyId);
    dsOrders.Post();
  }
  dsOrders.First();
  dsOrders.EnableControls();
  // One group per kind, in ascending kind order.
  if (gvOrdersOrderTypeId->GroupIndex < 0) gvOffer->DataController()->GroupBy(gvOrdersOrderTypeId, 0);
  // Comes after the grouping, because there are no group rows to open before it.
  gvOffer->expandAll();
}

bool TvkoPriceChangedOrderList::Execute(std::unique_ptr<TvkoPriceChangedOrderList> List, QWidget* Parent) {
  TvkoPriceChangedDialog D(Parent);
  D.Fill(std::move(List));
  // The hook gets the dialog already filled, and its answer stands in for the user's. The list is
  // freed with the dialog on return.
  if (PriceChangedDialogHook()) return PriceChangedDialogHook()(D);
  return D.exec() == QDialog::Accepted;
}
