/*
 * Builds the read-only grids of invoices, their lines, payments and line extras, and turns raw
 * field values into the texts these grids show. AddGrid makes the view, the column functions fill
 * it through Col, and most display callbacks read their row through Cell when a text is asked for,
 * so the datasets keep the raw values. InvoiceLineTexts walks the invoices and their nested lines
 * and gets each text from InvoiceLineText; WidthForTexts can then size a column for such a map.
 * The remaining helpers prepare frames, parameters and connections for the datasets behind the
 * grids.
 */
#include "documents/invoices/vkoInvoiceGrids.h"

#include <QFontMetrics>

#include <QString>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "clientdata/DB.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridReadOnlyColumn.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garLanguageManager.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoPaymentRecords.h"
#include "runtime/pulVariants.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/cards/vkcAuthorBx.h"
#include "tourism/cards/vkcGridColumnItems.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

namespace vko_invoice_grids {

// The cast is checked at run time: a null frame or one of another class gives nullptr, so test the
// result before using it.
TgarCustomDataFrame* GarFrame(TpulCustomDataFrame* F) { return dynamic_cast<TgarCustomDataFrame*>(F); }

// Gives Null for a null controller, a controller with no dataset, a field the dataset lacks or a
// record outside 0 to RecordCount - 1. The display callbacks rely on this and need no checks of
// their own before formatting.
Variant Cell(const TgarGridDBDataController* C, int Record, const char* Field) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F && Record >= 0 && Record < C->RecordCount() ? C->GetFieldValue(Record, F) : Variant::Null();
}

// Grid is an output: whatever pointer it held is overwritten with the new grid, which is parented
// to Owner. The view comes back without columns, and inserting, deleting and editing are off.
TgarGridDBTableView* AddGrid(QWidget* Owner, const char* Name, const char* ViewName, TgarDataGrid*& Grid) {
  Grid = new TgarDataGrid(Owner);
  Grid->setObjectName(Name);
  auto* View = new TgarGridDBTableView;
  View->setObjectName(ViewName);
  View->OptionsData.Inserting = false;
  View->OptionsData.Deleting = false;
  View->OptionsData.Editing = false;
  Grid->AddLevel()->SetView(View);
  return View;
}

// Without a positive Width the caption decides: 8 pixels a character plus 16, at least 90. "Номер
// заказа" has 12 characters and gets 112; "Цена" has 4, which makes 48, so it gets 90. The caption
// is converted to QString before counting because a Cyrillic letter takes two bytes in UTF-8 and
// would count double.
TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width) {
  return AddReadOnlyColumn(V, Field, Caption, Width > 0 ? Width : std::max(90, int(QString::fromUtf8(Caption).size()) * 8 + 16));
}

// Clearing first makes a repeated call replace the columns instead of adding them twice.
void DefineColumns(TgarGridDBTableView* V, std::initializer_list<TColumnDef> Columns) {
  V->DataController()->ClearColumns();
  for (const TColumnDef& D : Columns) Col(V, D.Field, D.Caption);
}

// The two sort key columns, when wanted, come straight after the order number; the rest of the set
// is the same in both cases.
void DefineLineColumns(TgarGridDBTableView* V, bool WithSortKeys) {
  V->DataController()->ClearColumns();
  Col(V, DocField::OrderNumber, "Номер заказа");
  if (WithSortKeys) {
    Col(V, DocField::OrderType, "Тип заказа");
    Col(V, DocField::NumberPosition, "Порядок сортировки");
  }
  for (const TColumnDef& D : {TColumnDef{DocField::OrderData, "Описание"},
                              {DocField::TransactionScheme, "Схема проводки"},
                              {DocField::TaxSchemeId, "Схема налогообложения"},
                              {DocField::Quantity, "Количество"},
                              {DocField::Cost, "Цена"},
                              {DocField::Worth, "Сумма"},
                              {DocField::Discount, "Скидка"},
                              {DocField::Commission, "Комиссионное вознаграждение"},
                              {DocField::TaxSum, "Налог"},
                              {DocField::Total, "К оплате"},
                              {DocField::OnArrivalPayment, "К оплате на месте"},
                              {DocField::BackPaySum, "Возврат вознаграждения"},
                              {DocField::IsPenalty, "Штраф"}})
    Col(V, D.Field, D.Caption);
  // The callbacks can be attached only now, since the columns are looked up by field name and used
  // without a null check. OrderData and IsPenalty therefore have to stay in the list above.
  TgarGridDBDataController* C = V->DataController();
  C->ColumnByFieldName(DocField::OrderData)->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
    return InvoiceLineDescription(Cell(Ctl, R, DocField::OrderData), Cell(Ctl, R, DocField::OrderNumber));
  };
  TgarGridColumn* Penalty = C->ColumnByFieldName(DocField::IsPenalty);
  // Only a true value gives a text; false and empty both leave the cell blank, so penalties stand
  // out.
  Penalty->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
    return VarToBoolOrFalse(Cell(Ctl, R, DocField::IsPenalty)) ? std::string("Да") : std::string();
  };
  // Set after creation to go below the 90 pixels that Col would give this short caption.
  Penalty->Width = 70;
}

// Takes the widest text in the view's own font plus 16 pixels, then applies the limits. With
// limits 100 and 400, a widest text of 250 gives 266 and one of 500 gives 400. MaxWidth is applied
// last, so it wins over MinWidth too; an empty map gives MinWidth under that same cap.
int WidthForTexts(const QWidget* View, const std::map<int32_t, std::string>& Texts, int MinWidth, int MaxWidth) {
  const QFontMetrics Metrics(View->font());
  int Width = MinWidth;
  for (const auto& [Id, Text] : Texts) Width = std::max(Width, Metrics.horizontalAdvance(QString::fromStdString(Text)) + 16);
  return std::min(Width, MaxWidth);
}

// Describes the record Line stands on and doesn't move it. OwnServices and OrderBookNumber must
// belong to the same invoice as the line.
std::string InvoiceLineText(TDataSet& Line, TpulCustomClientDataSet* OwnServices, const Variant& OrderBookNumber) {
  namespace BookField = protOrderBook::Field;
  // A field the dataset lacks reads as Null, so group rows and item rows with different field sets
  // can share this code.
  auto Value = [&Line](const char* Name) {
    TField* F = Line.FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  // A line that names no base document item gets the short caption built from its order type,
  // number and penalty mark; the detailed description below is for lines that do name one.
  if (VarIsEmptyValue(Value(DocField::BaseDocumentItemId)))
    return GetOrderLineCaption(Value(DocField::OrderType), Value(DocField::OrderNumber), OrderBookNumber, Value(DocField::IsPenalty));
  TvkoOrderDetailDescriptionParams P;
  P.FullNames = P.NoTruncation = P.SingleLine = true;
  P.Language = GetCurrentLanguage();
  P.NonstandardServices = OwnServices;
  P.RoomPlacingName = Value(BookField::RoomPlacingName_multilanguage);
  P.ReturnTripId = Value(BookField::BackTripId);
  P.OrderEndDate = Value(BookField::OrderEndDate);
  P.DeparturePortId = Value(BookField::DeparturePortId);
  P.ArrivalPortId = Value(BookField::ArrivalPortId);
  P.DepartureHotelId = Value(BookField::DepartureHotelId);
  P.ArrivalHotelId = Value(BookField::ArrivalHotelId);
  P.DepartureHotelName = Value(BookField::DepartHotelName_multilanguage);
  P.ArrivalHotelName = Value(BookField::ArrivalHotelName_multilanguage);
  // Has to run before the check that follows, which takes the line's own text and service type
  // only where P still has none.
  DescribeCustomOrderRow(Line, BookField::ServiceTypeId, P);
  if (VarToIntOrZero(Value(DocField::OrderType)) == otCustom) {
    // A custom order of no class this program knows: its own text and service type.
    if (VarIsEmptyValue(P.CustomOrderDataText)) P.CustomOrderDataText = Value(DocField::OrderData);
    if (VarIsEmptyValue(P.CustomServiceTypeId)) P.CustomServiceTypeId = Value(BookField::ServiceTypeId);
  }
  // A description that fails leaves this one line with an empty text, so a caller walking many
  // lines goes on to the next.
  try {
    return GetOrderDetailDescription(Line, P);
  } catch (const std::exception&) {
    return {};
  }
}

// Visits a level before its children, depth first. The children are read after Do returns, so
// child levels that Do adds are visited as well.
void ForEachLevel(const std::vector<TgarDataGridLevel*>& Levels, const std::function<void(TgarDataGridLevel*)>& Do) {
  for (TgarDataGridLevel* L : Levels) {
    Do(L);
    ForEachLevel(L->ChildLevels(), Do);
  }
}

// Adds to what Params already holds, without clearing it. String parameters get a size of 255; the
// other types keep their default size.
void CreateViewParams(TParams& Params, std::initializer_list<TViewParamDef> Defs) {
  for (const TViewParamDef& D : Defs) {
    TParam& P = Params.CreateParam(D.Type, D.Name, ptInput);
    if (D.Type == ftString) P.SetSize(255);
  }
}

// A dataset that already has a server keeps it. Nothing happens either for a null dataset, when no
// hook is installed, or when the hook returns no broker.
void UseDesktopConnection(TgarCustomClientDataSet* DataSet) {
  if (!DataSet || DataSet->AppServer() || !DesktopConnectionBrokerHook()) return;
  if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) DataSet->SetConnectionBroker(B);
}

// Master takes ownership of the new frame; the returned pointer is for use only and must not be
// deleted by the caller. Field does double duty, as the name of the detail dataset and as the
// master's field that holds the nested rows.
TgarChildClientDataFrame* AddDetailFrame(TgarCustomDataFrame* Master, const char* FrameName, const char* Field, const char* Caption) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName(FrameName);
  Child->SetDataSetFieldName(Field);
  Child->SetCaption(Caption);
  // The name, field and caption are set before this move, since Child is empty after it. The
  // unchecked cast holds because the frame handed over is of this class.
  auto* Frame = static_cast<TgarChildClientDataFrame*>(Master->AddDetailFrame(std::move(Child)));
  Frame->FrameDataSet()->SetName(Field);
  // This cast isn't checked either: the master's dataset must be a TpulCustomClientDataSet.
  Frame->FrameDataSet()->SetDataSetDataSet(static_cast<TpulCustomClientDataSet*>(Master->GetDataSet()));
  Frame->FrameDataSet()->SetDataSetFieldName(Field);
  return Frame;
}

// An amount without a currency gives no text at all, not a bare number.
std::string AmountWithCurrencyName(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(CurrencyId)) return {};
  return MoneyText(Amount, CurrencyId, false) + " " + ReferenceNameOf("cdsCurrencyLookup", CurrencyId);
}

// Adds up the rows that pass the view's filter, so the totals match what the user sees. Two totals
// are joined with "; ", a single one has no separator, and no rows give an empty text. Unlike in
// Cell, C must not be null here.
std::string CurrencyTotalsText(const TgarGridDBDataController* C, const char* AmountField, const char* CurrencyField) {
  std::vector<TvkoCurrencyTotal> Totals;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(const_cast<TgarGridDBDataController*>(C), R))
      AddCurrencyTotal(Totals, Cell(C, R, CurrencyField), Cell(C, R, AmountField));
  std::string Text;
  for (const TvkoCurrencyTotal& T : Totals) Text += (Text.empty() ? "" : "; ") + AmountWithCurrencyName(Variant(T.Amount), T.CurrencyId);
  return Text;
}

// Appends to the columns already in the view, so clear them first if the view is reused. Payment
// amounts take their currency from CurrencyOf, which is called each time a text is made and so
// follows a currency that changes later; without the function the currency is Null.
void AddPaymentColumns(TgarGridDBTableView* V, std::function<Variant()> CurrencyOf) {
  // A payment moved in from another invoice is marked by the session's item (its picture, hinted);
  // without it by an arrow.
  TgarGridColumn* Transferred = Col(V, DocField::IsTransferred, " ", 40);
  if (!UseSharedImageComboItem(Transferred, "erPaymentTransferImageComboBox", V))
    Transferred->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      return VarToBoolOrFalse(Cell(C, R, DocField::IsTransferred)) ? std::string("⇄") : std::string();
    };
  Col(V, DocField::PaymentSystemGuid, "Платежная система", 150)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return PaymentSystemText(Cell(C, R, DocField::PaymentSystemGuid));
  };
  Col(V, DocField::PayDocument, "Платежный документ", 170);
  TgarGridColumn* Date = Col(V, DocField::PayDate, "Дата платежа", 140);
  // Index 0 makes the payment date the first sort key, oldest payment on top.
  Date->SortOrder = soAscending;
  Date->SortIndex = 0;
  Date->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = Cell(C, R, DocField::PayDate);
    if (VarIsEmptyValue(V)) return std::string();
    // The whole part of the value is the day and the fraction the time: 45000.5 is noon and shows
    // its time, while 45000.0 shows the date alone, as does a payment made exactly at midnight.
    const double D = V.AsDouble();
    // With a time of day the time shows to the second.
    return D != std::floor(D) ? FormatDateTime("dd.mm.yyyy hh:nn:ss", TDateTime(D)) : FormatDateText(TDateTime(D));
  };
  // F copies the field pointer into each callback, because the loop's Field is gone by the time a
  // cell is drawn.
  for (const auto& [Field, Caption] : {std::pair{DocField::PayAmount, "Сумма платежа"}, {DocField::CommissionSum, "Комиссия за платёж"}})
    Col(V, Field, Caption, 140)->OnGetDisplayText = [CurrencyOf, F = Field](const TgarGridDBDataController* C, int R) {
      return MoneyText(Cell(C, R, F), CurrencyOf ? CurrencyOf() : Variant::Null(), false);
    };
  // The callbacks keep the Field pointer, not a copy of the name, so pass only constants that
  // outlive the grid.
  auto Moment = [V](const char* Field, const char* Caption) {
    Col(V, Field, Caption, 150)->OnGetDisplayText = [Field](const TgarGridDBDataController* C, int R) {
      return FormatVariantDateTimeText(Cell(C, R, Field), false);
    };
  };
  Moment(DocField::CreationTime, "Дата создания");
  // Who made and who cancelled the payment: an employee by name, else the user by the name and
  // description the payment keeps.
  auto* Authors = new TvkcAuthorBox(V);
  Authors->setObjectName("vkcPaymentAuthorBox");
  Authors->hide();
  Authors->AddAuthorColumn(V->DataController(), Col(V, DocField::CreatorGuid, "Создатель", 150), DocField::CreatorGuid,
                           DocField::cgName_multilanguage, DocField::cgDescription_multilanguage, DocField::CreatorEmployeeId, "", "", "");
  Authors->AddAuthorColumn(V->DataController(), Col(V, DocField::AvoiderGuid, "Отменил сотрудник", 150), DocField::AvoiderGuid,
                           DocField::agName_multilanguage, DocField::agDescription_multilanguage, DocField::AvoiderEmployeeId, "", "", "");
  Moment(DocField::AvoidanceDateTime, "Дата отмены");
  Col(V, DocField::Fixed, "Фиксированный платеж", 170);
  Col(V, DocField::Locked, "Заблокированный платеж", 180);
  Col(V, DocField::Comment_multilanguage, "Примечание", 200);
  // Cancelled payments are drawn inactive.
  for (int I = 0; I < V->DataController()->ColumnCount(); ++I)
    V->DataController()->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* C, int R,
                                                           const TgarGridColumn*) -> const TgarContentStyle* {
      // Returning nullptr leaves the cell its normal look. The style's address may be handed out
      // because InactiveStyle returns one static object that lives as long as the program.
      return VarIsEmptyValue(Cell(C, R, DocField::AvoidanceDateTime)) ? nullptr : &InactiveStyle();
    };
}

// Replaces the view's columns, unlike AddPaymentColumns, which adds to them.
void AddItemExtColumns(TgarGridDBTableView* V) {
  V->DataController()->ClearColumns();
  // Shows a name in place of a stored key: through the given lookup, or as an extension type text
  // when Lookup is null.
  auto Named = [V](const char* Field, const char* Caption, const char* Lookup) {
    TgarGridColumn* Column = Col(V, Field, Caption);
    Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    Column->OnGetDisplayText = [Field, Lookup](const TgarGridDBDataController* C, int R) {
      return Lookup ? ReferenceNameOf(Lookup, Cell(C, R, Field)) : BaseDocumentItemExtTypeText(Cell(C, R, Field));
    };
  };
  Named(DocField::ExtType, "Тип", nullptr);
  Named(DocField::TaxId, "Налог", "cdsTaxLookup");
  // A value of 20 shows as "20 %"; an empty one leaves the cell blank instead of showing a lone
  // percent sign.
  Col(V, DocField::PercentValue, "Процент")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant P = Cell(C, R, DocField::PercentValue);
    return VarIsEmptyValue(P) ? std::string() : FloatToStr(P.AsDouble()) + " %";
  };
  for (const auto& [Field, Caption] : {std::pair{DocField::Value, "Значение"}, {DocField::Worth, "Сумма"}})
    Col(V, Field, Caption)->OnGetDisplayText = [F = Field](const TgarGridDBDataController* C, int R) {
      // The currency comes from the same row, so rows in different currencies can stand side by
      // side.
      return MoneyText(Cell(C, R, F), Cell(C, R, DocField::CurrencyId), false);
    };
  Named(DocField::CurrencyId, "Валюта", "cdsCurrencyLookup");
}

// An empty amount gives an empty text. When formatting with the currency fails, the plain number
// is shown, without a currency even if ShowCurrency asked for one.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, ShowCurrency, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

const TgarContentStyle& InactiveStyle() {
  static const TgarContentStyle S{0xFF808080u, 0, false, false, false, false};
  return S;
}

// Maps line Ids to texts. Grouped tells where the items are nested: inside the invoice's groups,
// or directly in the invoice. Groups and items share the one map, so a later row with the same Id
// replaces the earlier text, and rows with an empty Id all fall on key 0.
std::map<int32_t, std::string> InvoiceLineTexts(TpulCustomClientDataSet& Invoices, const char* BookNumberField,
                                                bool Grouped) {
  std::map<int32_t, std::string> Texts;
  // The walk runs on a clone so that the caller's current invoice stays where it is.
  TvkoClone Walk(Invoices);
  for (Walk->First(); !Walk->Eof(); Walk->Next()) {
    const Variant BookNumber = Walk->FieldByName(BookNumberField)->Value();
    // Fetched anew for each invoice, as the nested rows belong to the record Walk stands on.
    TpulCustomClientDataSet* Own = GetNestedDataSet(*Walk, protOrderBook::Field::vko_NonstandardService);
    const auto Describe = [&](TpulCustomClientDataSet& Lines) {
      for (Lines.First(); !Lines.Eof(); Lines.Next())
        Texts[VarToIntOrZero(Lines.FieldByName(DocField::Id)->Value())] = InvoiceLineText(Lines, Own, BookNumber);
    };
    if (!Grouped) {
      Describe(*GetNestedDataSet(*Walk, DocField::vko_BaseDocumentItem));
      continue;
    }
    TpulCustomClientDataSet* Groups = GetNestedDataSet(*Walk, DocField::vko_BaseDocumentItemGroup);
    for (Groups->First(); !Groups->Eof(); Groups->Next()) {
      Texts[VarToIntOrZero(Groups->FieldByName(DocField::Id)->Value())] = InvoiceLineText(*Groups, Own, BookNumber);
      // Must run inside the loop: the items reached through Groups are those of its current group.
      Describe(*GetNestedDataSet(*Groups, DocField::vko_BaseDocumentItem));
    }
  }
  return Texts;
}

}  // namespace vko_invoice_grids
