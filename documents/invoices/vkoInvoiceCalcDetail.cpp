/*
 * Fetches and shows how an invoice's cost and its annulment penalties were calculated.
 * ShowCalcDetails calls the book module and gives the answer to a data object, which opens three
 * datasets, decides once which service cost rows stay visible and then belongs to the dialog that
 * reads it. The penalty dialogs load through OpenReferenceProvider first and attach the grids
 * afterwards, and the grids ask back for the text of their cells. The list of conditions keeps the
 * arguments of its Setup so that it can open the details of the focused row. The functions that
 * open a dialog catch loading errors and show a message instead.
 */
#include "documents/invoices/vkoInvoiceCalcDetail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <map>
#include <tuple>

#include "clientdata/pulDB.h"
#include "controls/grid/garDataGrid.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace DocField = protDocuments::Field;

namespace {

using vko_invoice_grids::AddGrid;
using vko_invoice_grids::Cell;
using vko_invoice_grids::Col;

// An empty amount reads blank, not zero. The grids call this for single cells, so an exception
// from the formatter must not escape; the plain amount without its currency is shown instead.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, true, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

// Replaces the marks from left to right, one value each. At moves past the inserted text, so a
// "%s" inside a value is not taken for a mark: "№ %s на %s" with "7%s" and "X" gives "№ 7%s на X".
// Surplus values are dropped and surplus marks stay in the text.
std::string Fill(std::string Format, const std::vector<std::string>& Values) {
  size_t At = 0;
  for (const std::string& V : Values) {
    At = Format.find("%s", At);
    if (At == std::string::npos) break;
    Format.replace(At, 2, V);
    At += V.size();
  }
  return Format;
}

// A field the dataset lacks reads as Null and raises nothing, so the callers work with answers
// that do not carry every column.
Variant FieldValue(const TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// A calculation row by the values the service cost rule compares.
std::string CalcRowKey(const TDataSet& D) {
  std::string Key;
  for (const char* F : {"NumberLine", "TariffId", "TariffKind", DocField::DateDay, DocField::CurrencyId}) Key += VarToStr(FieldValue(D, F)) + "|";
  return Key;
}

}  // namespace

// Both penalty dialogs load through this function. SetParams runs after the clearing, so it always
// fills an empty list. Exceptions from Open pass to the caller.
void OpenReferenceProvider(TgarClientDataSet& Target, const std::string& Provider, const std::shared_ptr<IAppServer>& Fallback,
                           const std::function<void(TParams&)>& SetParams) {
  Target.Close();
  Target.SetProviderName(Provider);
  Target.Params().Clear();
  SetParams(Target.Params());
  // The desktop's connection reaches every module's providers; a book read in process has only
  // its own connection.
  TgarConnectionBroker* Broker = DesktopConnectionBrokerHook() ? DesktopConnectionBrokerHook()() : nullptr;
  // Fallback is used when no hook is installed and also when the hook returns no broker.
  if (Broker)
    Target.SetConnectionBroker(Broker);
  else
    Target.SetAppServer(Fallback);
  Target.Open();
}

namespace {

// The money texts of a calculation in the month view: with the discount and with the commission.
void FillMonthValues(TpulClientDataSet& Months) {
  TField* Sale = Months.FindField("SaleTariffValue");
  TField* Discount = Months.FindField("DiscountTariffValue");
  TField* Commission = Months.FindField("CommissionTariffValue");
  TField* DiscountValue = Months.FindField("DiscountValue");
  TField* CommissionValue = Months.FindField("CommissionValue");
  // All five fields are checked before the loop, so the rows are either all computed or all left
  // as the server sent them.
  if (!Sale || !Discount || !Commission || !DiscountValue || !CommissionValue) return;
  for (Months.First(); !Months.Eof(); Months.Next()) {
    // Both results are subtracted from the sale value: a sale of 100 with a discount of 10 and a
    // commission of 15 gives 90 and 85. An empty discount or commission counts as 0 and leaves the
    // sale value.
    const Currency S = VarToCurrOrZero(Sale->Value());
    Months.Edit();
    DiscountValue->SetValue(Variant(S - VarToCurrOrZero(Discount->Value())));
    CommissionValue->SetValue(Variant(S - VarToCurrOrZero(Commission->Value())));
    Months.Post();
  }
  // Edits to a client dataset are kept in its change log. Merging them makes the computed texts
  // part of the data, so they do not count as pending changes.
  Months.MergeChangeLog();
  Months.First();
}

}  // namespace

// The kind selects the invoice: 1 customer, 2 sub-agency, 3 supplier. Any other kind has an empty
// caption; ShowCalcDetails turns such kinds away before it gets here.
std::string InvoiceCalcDetailCaption(int32_t Kind, const std::string& InvoiceNumber) {
  switch (Kind) {
    case 1: return Fill("Детали расчета стоимости счета покупателю № %s", {InvoiceNumber});
    case 2: return Fill("Детали расчета стоимости счета субагентству № %s", {InvoiceNumber});
    case 3: return Fill("Детали расчета стоимости счета поставщику № %s", {InvoiceNumber});
    default: return {};
  }
}

std::vector<bool> DetailSrvCostRowsShown(const std::vector<TvkoCalcDetailRow>& Rows) {
  // An empty value equals nothing and differs from nothing.
  auto Equal = [](const Variant& A, const Variant& B) { return !VarIsEmptyValue(A) && !VarIsEmptyValue(B) && VarSameValues(A, B); };
  auto Differ = [](const Variant& A, const Variant& B) { return !VarIsEmptyValue(A) && !VarIsEmptyValue(B) && !VarSameValues(A, B); };
  std::vector<bool> Shown(Rows.size(), true);
  // Each row is compared with all rows, itself included, which does no harm because a row never
  // differs from itself. The inner loop ends at the first match.
  for (size_t I = 0; I < Rows.size(); ++I)
    for (size_t J = 0; J < Rows.size() && Shown[I]; ++J) {
      const TvkoCalcDetailRow &A = Rows[I], &B = Rows[J];
      if (Equal(B.NumberLine, A.NumberLine) && Equal(B.TariffId, A.TariffId) && Equal(B.TariffKind, A.TariffKind) &&
          (Differ(B.DateDay, A.DateDay) || Differ(B.CurrencyId, A.CurrencyId)))
        Shown[I] = false;
    }
  return Shown;
}

std::string SupplierPenaltyNote(bool AnyPenalty) {
  return AnyPenalty ? "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора."
                    : "Аннуляция услуг по счету не влечет за собой возмещения фактических затрат туроператора.";
}

// For service types 1 and 100 the amount is a number of days, where 1 takes "сутки" and 5 takes
// "суток", and an empty amount means the whole order. For other types the value is shown as it is,
// and an empty one reads blank.
std::string PenaltyOrderAmountText(const Variant& ServiceTypeId, const Variant& OrderAmount) {
  const int32_t Type = VarToIntOrZero(ServiceTypeId);
  if (Type != 1 && Type != 100) return VarIsEmptyValue(OrderAmount) ? std::string() : VarToStr(OrderAmount);
  if (VarIsEmptyValue(OrderAmount)) return "(Весь заказ)";
  return SelectPluralForm(VarToIntOrZero(OrderAmount), "сутки|суток|суток", true);
}

// ---- the cost details ------------------------------------------------------------------------------------------

TvkoInvoiceCalcDetailData::TvkoInvoiceCalcDetailData(QObject* Owner) : QObject(Owner) {
  dsExtCost.SetName("dsExtCost");
  dsDetailSrvCost.SetName("dsDetailSrvCost");
  dsMonthCost.SetName("dsMonthCost");
}

void TvkoInvoiceCalcDetailData::Load(const Variant& Answer) {
  // The answer must be an array of at least two elements. Bounds 0 to 1 differ by 1 and pass;
  // bounds 0 to 0 differ by 0 and raise the exception before any dataset is touched.
  if (!VarIsArray(Answer) || VarArrayHighBound(Answer, 1) - VarArrayLowBound(Answer, 1) < 1)
    throw Exception("Сервер не вернул расчет стоимости счета");
  const int32_t Low = VarArrayLowBound(Answer, 1);
  // The first element feeds two datasets on purpose: each has its own cursor, so the two views of
  // the same calculation can move and filter independently. The second element holds the month
  // rows.
  dsExtCost.SetData(VarArrayGet(Answer, {Low}));
  dsDetailSrvCost.SetData(VarArrayGet(Answer, {Low}));
  dsMonthCost.SetData(VarArrayGet(Answer, {Low + 1}));
  dsExtCost.Open();
  dsDetailSrvCost.Open();
  dsMonthCost.Open();
  // The month texts are written into the rows, so the dataset has to be open by now.
  FillMonthValues(dsMonthCost);
  // The rows the service cost view keeps, by their values.
  std::vector<TvkoCalcDetailRow> Rows;
  std::vector<std::string> Keys;
  // Rows and Keys grow together, so one index means the same calculation row in Rows, Keys and
  // Shown.
  for (dsDetailSrvCost.First(); !dsDetailSrvCost.Eof(); dsDetailSrvCost.Next()) {
    auto V = [this](const char* F) { return FieldValue(dsDetailSrvCost, F); };
    Rows.push_back({V("NumberLine"), V("TariffId"), V("TariffKind"), V(DocField::DateDay), V(DocField::CurrencyId)});
    Keys.push_back(CalcRowKey(dsDetailSrvCost));
  }
  dsDetailSrvCost.First();
  const std::vector<bool> Shown = DetailSrvCostRowsShown(Rows);
  FShownRows.clear();
  // Rows with equal keys overwrite each other with the same answer, because the verdict depends
  // only on the values that make up the key.
  for (size_t I = 0; I < Keys.size(); ++I) FShownRows[Keys[I]] = Shown[I];
}

// The row is recognised by its values and not by its position, so the test works for whichever
// dataset with these fields the dialog's filter passes in. A key that Load did not record counts
// as shown.
bool TvkoInvoiceCalcDetailData::Shown(const TDataSet& Row) const {
  auto It = FShownRows.find(CalcRowKey(Row));
  return It == FShownRows.end() || It->second;
}

TvkoInvoiceCalcDetailLinkBox::TvkoInvoiceCalcDetailLinkBox(QWidget* Owner) : QWidget(Owner) {
  setObjectName("vkoInvoiceCalcDetailLinkBox");
  setVisible(false);
}

TvkoInvoiceCalcDetailLinkBox::~TvkoInvoiceCalcDetailLinkBox() {
  // A dialog owns its rows; the open one goes with the box.
  delete FDialog.data();
}

// Returns true when a dialog was shown, whether new or reused. A missing lookup and a failed call
// show a message and return false.
bool TvkoInvoiceCalcDetailLinkBox::ShowCalcDetails(int32_t Kind, const Variant& InvoiceId, const std::string& InvoiceNumber,
                                                   const Variant& OrderId, const Variant& OrderType,
                                                   const std::shared_ptr<IvkoCDSLookup>& Lookup) {
  // The same kind and invoice reuse the existing dialog with the rows it already has, without a
  // call to the server. The kind is compared too, since the id alone does not tell which of the
  // three calculations is open.
  if (FDialog && Kind == FKind && VarSameValues(InvoiceId, FInvoiceId)) {
    FDialog->ShowDialog();
    return true;
  }
  // The details read the editor's lookups: outside an order book editor there are none.
  if (!Lookup) {
    ShowError("Детали расчета стоимости счета открываются только из редактора заявки.");
    return false;
  }
  // An unknown kind or an empty id returns false without a message.
  if (Kind < 1 || Kind > 3 || VarIsEmptyValue(InvoiceId)) return false;
  // The unique_ptr owns the data until the dialog takes it over. When the call or Load fails, the
  // data is freed, and the previous dialog, FKind and FInvoiceId stay as they were.
  auto Data = std::make_unique<TvkoInvoiceCalcDetailData>();
  try {
    std::vector<Variant> Args;
    if (Kind == 3) {
      // Element 1 lists the parameter names separated by semicolons and element 2 holds their
      // values in the same order: an array for three names here, the bare value for the single
      // name below. The answer is read from element 3.
      Args = {Variant(), Variant(std::string("@InvoiceId;@OrderId;@OrderType")), VarArrayOf({InvoiceId, OrderId, OrderType}), Variant()};
      CallOrderBookModule(protDocuments::SupplierInvoiceCalcDetail, Args);
    } else {
      Args = {Variant(), Variant(std::string("@InvoiceId")), InvoiceId, Variant()};
      CallOrderBookModule(protDocuments::InvoiceCalcDetail, Args);
    }
    // Load belongs inside the try block, because it raises an exception for an answer without the
    // two expected parts.
    Data->Load(Args[3]);
  } catch (const std::exception& E) {
    ShowError(std::string("Не удалось получить детали расчета стоимости счета.\n") + E.what());
    return false;
  }
  // The dialog of another invoice stays open beside the new one with its own rows; it goes
  // when the user closes it.
  if (FDialog) {
    FDialog->setParent(nullptr);
    FDialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  FKind = Kind;
  FInvoiceId = InvoiceId;
  // Environment kind 1 is the agent's. It is passed to the dialog and also rules out the nominal
  // cost below, whatever the privilege says.
  const bool Agent = GetApplicationEnvironmentKind() == 1;
  FDialog = new TvkoOrderCalcPriceDialog(this);
  FDialog->setWindowFlag(Qt::Window);
  // From here on the dialog owns the data as its QObject parent, so the dataset pointers handed to
  // Setup remain valid for as long as the dialog exists.
  FData = Data.release();
  FData->setParent(FDialog);
  // The filter captures the pointer to this dialog's own data. Reading FData at call time would
  // give a dialog left open for another invoice the rows of the newest one.
  FDialog->ExtraCalcRowFilter = [Rows = FData.data()](TDataSet* D) { return Rows->Shown(*D); };
  FDialog->Setup(Kind, nullptr, Lookup, OrderType, InvoiceCalcDetailCaption(Kind, InvoiceNumber), "", &FData->dsDetailSrvCost,
                 &FData->dsExtCost, &FData->dsMonthCost, Variant::Null(), !Agent && HasVkoReferenceBookPrivilege("asoOrderNominalCost", 1),
                 Agent);
  FDialog->ShowDialog();
  return true;
}

// ---- the penalty details ----------------------------------------------------------------------------------------

TvkoPenaltyConditionCalcDetailDialog::TvkoPenaltyConditionCalcDetailDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner), FPenaltySource(std::make_unique<TDataSource>()), FItemSource(std::make_unique<TDataSource>()) {
  setObjectName("vkoPenaltyConditionCalcDetailDialog");
  resize(1100, 560);
  // The dialog only displays data, so OK is hidden and the cancel button serves to close it.
  bOK->setVisible(false);
  bCancel->setText("Закрыть");
  auto* L = new QVBoxLayout(ClientArea());
  auto* Split = new QSplitter(Qt::Vertical, ClientArea());
  L->addWidget(Split);
  gvPenaltyConditionCalcDetail =
      AddGrid(Split, "gPenaltyConditionCalcDetail", "gvPenaltyConditionCalcDetail", gPenaltyConditionCalcDetail);
  gvPCCDetailItem = AddGrid(Split, "gPCCDetailItem", "gvPCCDetailItem", gPCCDetailItem);
  Split->addWidget(gPenaltyConditionCalcDetail);
  Split->addWidget(gPCCDetailItem);
  // Each column's handler keeps its own copy of the field name, which lets one method,
  // ConditionText, produce the text of every column in the upper grid.
  auto Text = [this](const char* Field) {
    const std::string F = Field;
    return [this, F](const TgarGridDBDataController*, int R) { return ConditionText(R, F); };
  };
  for (const auto& [Field, Caption, Width] :
       std::vector<std::tuple<const char*, const char*, int>>{{DocField::OrderNumber, "Заказ №", 110},
                                                              {DocField::AvoidanceDateTime, "Дата аннуляции", 130},
                                                              {DocField::PenaltySum, "Штраф", 120},
                                                              {DocField::InvoiceValue, "В валюте счета", 130},
                                                              {DocField::Rate, "Курс валюты", 100},
                                                              {DocField::BeforeVisitPeriod, "До начала заезда", 130},
                                                              {DocField::AfterOrderPeriod, "Срок без штрафа", 130},
                                                              {DocField::OrderAmount, "Величина заказа", 130},
                                                              {DocField::Refundable, "Тариф", 120},
                                                              {DocField::PercentValue, "% от стоимости", 120},
                                                              {DocField::AbsoluteValue, "Абсолютное значение", 150}}) {
    TgarGridColumn* C = Col(gvPenaltyConditionCalcDetail, Field, Caption, Width);
    C->OnGetDisplayText = Text(Field);
  }
  auto ItemTextOf = [this](const char* Field) {
    const std::string F = Field;
    return [this, F](const TgarGridDBDataController*, int R) { return ItemText(R, F); };
  };
  for (const auto& [Field, Caption, Width] : std::vector<std::tuple<const char*, const char*, int>>{{DocField::NumberPosition, "Услуга", 300},
                                                                                                 {DocField::DateDay, "Дата", 130},
                                                                                                 {"PriceKind", "Цена", 130},
                                                                                                 {DocField::Value, "Штраф", 120},
                                                                                                 {DocField::InvoiceValue, "В валюте счета", 130},
                                                                                                 {DocField::Rate, "Курс валюты", 100}}) {
    // "PriceKind" is not bound to a field: the column gets an empty field name and its text comes
    // from ItemText alone.
    TgarGridColumn* C = Col(gvPCCDetailItem, std::string(Field) == "PriceKind" ? "" : Field, Caption, Width);
    C->OnGetDisplayText = ItemTextOf(Field);
    if (std::string(Field) == DocField::NumberPosition) {
      // The hint repeats the description of the invoice line, which may be longer than the column
      // is wide.
      C->OnGetHint = ItemTextOf(Field);
      C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
}

// The grids must let go of their sources here. They are child widgets, deleted by the base class
// destructor, and by then the sources and datasets held as members are already gone. The nested
// dsItems is closed before it is cut off from its field in dsPenalty.
TvkoPenaltyConditionCalcDetailDialog::~TvkoPenaltyConditionCalcDetailDialog() {
  gvPenaltyConditionCalcDetail->DataController()->SetDataSource(nullptr);
  gvPCCDetailItem->DataController()->SetDataSource(nullptr);
  dsItems.Close();
  dsItems.SetDataSetField(nullptr);
}

void TvkoPenaltyConditionCalcDetailDialog::Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& CustomerInvoiceId,
                                                 const Variant& SupplierInvoiceId, const Variant& AvoidanceDateTime,
                                                 const Variant& OrderBookNumber, const std::string& InvoiceNumber, TDataSet* Lines) {
  FOrderBookNumber = OrderBookNumber;
  // With no customer invoice, the dialog describes a supplier invoice. This choice selects the
  // window title and the text of the price column.
  FSupplier = VarIsEmptyValue(CustomerInvoiceId);
  // The lines' descriptions by position, read once through a cursor of their own (the caller's
  // grids stay where they are).
  FLineTexts.clear();
  // When the lines are not an open client dataset with a position field, the map stays empty and
  // LineDescription falls back to the position itself.
  if (auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Lines); Source && Source->Active() && Source->FindField(DocField::NumberPosition)) {
    TvkoClone Walk(*Source);
    TField* Data = Walk->FindField(DocField::OrderData);
    TField* Number = Walk->FindField(DocField::OrderNumber);
    // emplace keeps the first description when a position occurs more than once. The text fields
    // are optional, and InvoiceLineDescription receives Null for a missing one.
    for (Walk->First(); !Walk->Eof(); Walk->Next())
      FLineTexts.emplace(VarToStr(Walk->FieldByName(DocField::NumberPosition)->Value()),
                         InvoiceLineDescription(Data ? Data->Value() : Variant::Null(), Number ? Number->Value() : Variant::Null()));
  }
  OpenReferenceProvider(dsPenalty, protDocuments::vko_PenaltyCondition_GetDetail.Name, Connection, [&](TParams& P) {
    // All three parameters are created in any case, and an empty value is sent as Null, so the
    // provider gets the same set for customer and supplier invoices.
    P.CreateParam(ftInteger, DocField::CustomerInvoice, ptInput).SetValue(VarIsEmptyValue(CustomerInvoiceId) ? Variant::Null() : CustomerInvoiceId);
    P.CreateParam(ftInteger, DocField::SupplierInvoice, ptInput).SetValue(VarIsEmptyValue(SupplierInvoiceId) ? Variant::Null() : SupplierInvoiceId);
    P.CreateParam(ftDateTime, DocField::AvoidanceDateTime, ptInput).SetValue(VarIsEmptyValue(AvoidanceDateTime) ? Variant::Null() : AvoidanceDateTime);
  });
  // The items are a dataset nested in dsPenalty, so its field can be found only after dsPenalty
  // has been opened. dsItems then shows the items of the current condition.
  dsItems.SetDataSetField(dynamic_cast<TDataSetField*>(dsPenalty.FindField(DocField::vko_PenaltyCalcDetail)));
  dsItems.Open();
  // "Тариф" only where a hotel's conditions tell refundable tariffs from the others (read before
  // the grids follow the rows).
  bool Hotel = false;
  for (dsPenalty.First(); !dsPenalty.Eof(); dsPenalty.Next()) Hotel = Hotel || VarToIntOrZero(dsPenalty.FieldByName(DocField::ServiceTypeId)->Value()) == 2;
  // The loop has left the cursor at the end. It goes back to the first condition, since dsItems
  // and the currencies in ItemText depend on the current row of dsPenalty.
  dsPenalty.First();
  FPenaltySource->SetDataSet(&dsPenalty);
  FItemSource->SetDataSet(&dsItems);
  gvPenaltyConditionCalcDetail->DataController()->SetDataSource(FPenaltySource.get());
  gvPCCDetailItem->DataController()->SetDataSource(FItemSource.get());
  if (TgarGridColumn* C = gvPenaltyConditionCalcDetail->DataController()->ColumnByFieldName(DocField::Refundable))
    gvPenaltyConditionCalcDetail->SetColumnVisible(C, Hotel);
  setWindowTitle(QString::fromStdString(
      Fill(FSupplier ? "Детали расчета условий аннуляции в счете поставщика № %s на дату %s."
                     : "Детали расчета условий аннуляции в счете покупателю № %s на дату %s.",
           {InvoiceNumber, FormatVariantDateTimeText(AvoidanceDateTime, false)})));
  // The nested rows change with the focused condition, so the lower grid is given its source again
  // on every move.
  connect(gvPenaltyConditionCalcDetail, &TgarGridDBTableView::FocusedRecordChanged, this,
          [this](int) { gvPCCDetailItem->DataController()->SetDataSource(FItemSource.get()); });
}

// The currency depends on the column: the penalty and the absolute value use the condition's own
// currency, the invoice value uses the invoice's. Fields without a rule of their own, such as the
// rate, fall through to the plain text at the end.
std::string TvkoPenaltyConditionCalcDetailDialog::ConditionText(int R, const std::string& Field) const {
  const TgarGridDBDataController* C = gvPenaltyConditionCalcDetail->DataController();
  const Variant V = Cell(C, R, Field.c_str());
  if (Field == DocField::PenaltySum) return MoneyText(V, Cell(C, R, DocField::CurrencyId));
  if (Field == DocField::InvoiceValue) return MoneyText(V, Cell(C, R, DocField::InvoiceCurrencyId));
  if (Field == DocField::AbsoluteValue) return MoneyText(V, Cell(C, R, DocField::CurrencyId));
  if (Field == DocField::AvoidanceDateTime) return FormatVariantDateTimeText(V, false);
  if (Field == DocField::BeforeVisitPeriod) return VarIsEmptyValue(V) ? std::string() : SelectPluralForm(VarToIntOrZero(V), "день|дня|дней", true);
  if (Field == DocField::AfterOrderPeriod) return VarIsEmptyValue(V) ? std::string() : SelectPluralForm(VarToIntOrZero(V), "час|часа|часов", true);
  if (Field == DocField::OrderAmount) return PenaltyOrderAmountText(Cell(C, R, DocField::ServiceTypeId), V);
  if (Field == DocField::PercentValue) return VarIsEmptyValue(V) ? std::string() : FloatToStr(V.AsDouble()) + " %";
  // A condition of no particular tariff reads blank.
  if (Field == DocField::Refundable) return VarIsEmptyValue(V) ? std::string() : (VarToBoolOrFalse(V) ? "Возвратный" : "Невозвратный");
  // The row holds only the order's number; the book's number, which the displayed text also needs,
  // is the one Setup stored.
  if (Field == DocField::OrderNumber) return VarIsEmptyValue(V) ? std::string() : FormatOrderNumber(FOrderBookNumber, V, Variant::Null());
  return VarIsEmptyValue(V) ? std::string() : VarToStr(V);
}

// The key is the text of the position, formed by the same VarToStr as in Setup, so the two must
// change together.
std::string TvkoPenaltyConditionCalcDetailDialog::LineDescription(const Variant& NumberPosition) const {
  auto It = FLineTexts.find(VarToStr(NumberPosition));
  return It == FLineTexts.end() ? VarToStr(NumberPosition) : It->second;
}

// R is a row of the lower grid, whereas both currencies come from the current row of dsPenalty,
// the condition these items are nested in.
std::string TvkoPenaltyConditionCalcDetailDialog::ItemText(int R, const std::string& Field) const {
  const TgarGridDBDataController* C = gvPCCDetailItem->DataController();
  // The money of the day items is in the currencies of their condition.
  const Variant Currency = dsPenalty.Active() ? dsPenalty.FieldByName(DocField::CurrencyId)->Value() : Variant::Null();
  const Variant InvoiceCurrency = dsPenalty.Active() ? dsPenalty.FieldByName(DocField::InvoiceCurrencyId)->Value() : Variant::Null();
  // This is answered before Cell is called, because the column has no field to read.
  if (Field == "PriceKind") return FSupplier ? "(Номинальная)" : "(Продажная)";
  const Variant V = Cell(C, R, Field.c_str());
  if (Field == DocField::Value) return MoneyText(V, Currency);
  if (Field == DocField::InvoiceValue) return MoneyText(V, InvoiceCurrency);
  if (Field == DocField::DateDay) return FormatVariantDateTimeText(V, false);
  if (Field == DocField::NumberPosition) return LineDescription(V);
  return VarIsEmptyValue(V) ? std::string() : VarToStr(V);
}

// ---- a supplier invoice's conditions --------------------------------------------------------------------------

TvkoPenaltyConditionDialog::TvkoPenaltyConditionDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkoPenaltyConditionDialog");
  setWindowTitle("Условия аннуляции");
  resize(620, 420);
  bOK->setVisible(false);
  bCancel->setText("Закрыть");
  auto* L = new QVBoxLayout(ClientArea());
  gvPenaltyConditionCalcDetail = AddGrid(ClientArea(), "gPenaltyCondition", "gvPenaltyConditionCalcDetail", gPenaltyCondition);
  L->addWidget(gPenaltyCondition, 1);
  TgarGridColumn* Date = Col(gvPenaltyConditionCalcDetail, DocField::AvoidanceDateTime, "Дата аннуляции", 200);
  // The conditions are listed by date, earliest first, in keeping with the note below the grid,
  // which speaks of annulment from the given dates on.
  Date->SortOrder = soAscending;
  Date->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return FormatVariantDateTimeText(Cell(C, R, DocField::AvoidanceDateTime), false);
  };
  Col(gvPenaltyConditionCalcDetail, DocField::PenaltySum, "Штраф", 200)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return MoneyText(Cell(C, R, DocField::PenaltySum), Cell(C, R, DocField::CurrencyId));
  };
  // Only conditions with a sum above zero are listed; zero and empty sums stay in dsPenalty but
  // are not shown. Setup uses the same test to choose the note, so an empty list goes with the
  // text that annulment costs nothing. Change both tests together.
  gvPenaltyConditionCalcDetail->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    return VarToCurrOrZero(Cell(C, R, DocField::PenaltySum)) > Currency();
  };
  auto* Panel = new QWidget(ClientArea());
  Panel->setObjectName("pImportantNote");
  auto* P = new QHBoxLayout(Panel);
  auto* Icon = new QLabel(Panel);
  Icon->setObjectName("iWarning");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lImportantNote = new QLabel(Panel);
  lImportantNote->setObjectName("lImportantNote");
  lImportantNote->setWordWrap(true);
  P->addWidget(Icon, 0, Qt::AlignTop);
  P->addWidget(lImportantNote, 1);
  L->addWidget(Panel);
  aShowDetail = new TpulAction(this);
  aShowDetail->setObjectName("aShowDetail");
  aShowDetail->setText("Детали расчета условий аннуляции");
  aShowDetail->OnExecute = [this](QObject*) { ShowDetail(); };
  // With this policy Qt builds the context menu from the widget's own actions, which is why the
  // action is added to the grid itself.
  gvPenaltyConditionCalcDetail->setContextMenuPolicy(Qt::ActionsContextMenu);
  gvPenaltyConditionCalcDetail->addAction(aShowDetail);
  connect(gvPenaltyConditionCalcDetail, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { ShowDetail(); });
}

// The grid outlives the members, as in the details dialog, so it is detached from FSource before
// that is destroyed.
TvkoPenaltyConditionDialog::~TvkoPenaltyConditionDialog() { gvPenaltyConditionCalcDetail->DataController()->SetDataSource(nullptr); }

void TvkoPenaltyConditionDialog::Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId,
                                       const Variant& OrderBookNumber, const std::string& InvoiceNumber, TDataSet* Lines) {
  // These values are kept for ShowDetail, which passes them on to the details dialog.
  FConnection = Connection;
  FSupplierInvoiceId = SupplierInvoiceId;
  FOrderBookNumber = OrderBookNumber;
  FInvoiceNumber = InvoiceNumber;
  // The pointer is borrowed: the caller's dataset has to stay alive until this dialog is closed.
  FLines = Lines;
  OpenReferenceProvider(dsPenalty, protDocuments::vko_PenaltyCondition_GetDetail.Name, Connection, [&](TParams& P) {
    // The customer invoice and the date are Null, so the request names only the supplier invoice.
    // ShowDetail asks the same provider again with the date of one row.
    P.CreateParam(ftInteger, DocField::CustomerInvoice, ptInput).SetValue(Variant::Null());
    P.CreateParam(ftInteger, DocField::SupplierInvoice, ptInput).SetValue(SupplierInvoiceId);
    P.CreateParam(ftDateTime, DocField::AvoidanceDateTime, ptInput).SetValue(Variant::Null());
  });
  bool Any = false;
  // The sums are checked over all loaded rows before the grid is attached, so the walk does not
  // move the grid's focus.
  for (dsPenalty.First(); !dsPenalty.Eof(); dsPenalty.Next()) Any = Any || VarToCurrOrZero(dsPenalty.FieldByName(DocField::PenaltySum)->Value()) > Currency();
  dsPenalty.First();
  lImportantNote->setText(QString::fromStdString(SupplierPenaltyNote(Any)));
  FSource->SetDataSet(&dsPenalty);
  gvPenaltyConditionCalcDetail->DataController()->SetDataSource(FSource.get());
}

void TvkoPenaltyConditionDialog::ShowDetail() {
  TgarGridDBDataController* C = gvPenaltyConditionCalcDetail->DataController();
  const int R = gvPenaltyConditionCalcDetail->FocusedRecordIndex();
  // Without a focused row, for instance when the filter has left the list empty, there is nothing
  // to open.
  if (R < 0 || R >= C->RecordCount()) return;
  // The Null customer invoice puts the details dialog into its supplier form, and the date of the
  // focused row selects the conditions to explain.
  ShowPenaltyConditionCalcDetail(FConnection, Variant::Null(), FSupplierInvoiceId, Cell(C, R, DocField::AvoidanceDateTime), FOrderBookNumber,
                                 FInvoiceNumber, FLines);
}

void ShowPenaltyConditionCalcDetail(const std::shared_ptr<IAppServer>& Connection, const Variant& CustomerInvoiceId,
                                    const Variant& SupplierInvoiceId, const Variant& AvoidanceDateTime, const Variant& OrderBookNumber,
                                    const std::string& InvoiceNumber, TDataSet* Lines) {
  TvkoPenaltyConditionCalcDetailDialog Dialog;
  try {
    // Setup does all the loading before the window appears. If it raises an exception, the user
    // sees the message only, and the dialog on the stack is destroyed on return.
    Dialog.Setup(Connection, CustomerInvoiceId, SupplierInvoiceId, AvoidanceDateTime, OrderBookNumber, InvoiceNumber, Lines);
  } catch (const std::exception& E) {
    ShowError(std::string("Не удалось получить детали расчета условий аннуляции.\n") + E.what());
    return;
  }
  Dialog.ShowModal();
}

void ShowSupplierPenaltyConditions(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId,
                                   const Variant& OrderBookNumber, const std::string& InvoiceNumber, TDataSet* Lines) {
  TvkoPenaltyConditionDialog Dialog;
  try {
    // Follows the same order as ShowPenaltyConditionCalcDetail: load first, show afterwards.
    // ShowModal returns when the user closes the window, so Lines is needed only for the duration
    // of this call.
    Dialog.Setup(Connection, SupplierInvoiceId, OrderBookNumber, InvoiceNumber, Lines);
  } catch (const std::exception& E) {
    ShowError(std::string("Не удалось получить условия аннуляции.\n") + E.what());
    return;
  }
  Dialog.ShowModal();
}
