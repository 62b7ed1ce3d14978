/*
 * Shows the penalties of a cancellation in a grid grouped by order and service, lets the user zero
 * or enter some of them, and gives the outcome back on OK. It works in two modes: SetupOrderBook
 * copies server rows into the dialog's own dsPenalty, while SetupLines shows and edits the
 * caller's rows in place. Either way FRows points at the rows on show, and the "Real…" fields hold
 * the penalties that will apply, beside the computed ones in "SupplierValue" and "CustomerValue".
 * A setup must set the moment, currency and rule before LoadRates, and load the rates before the
 * rows are shown, because the footers convert with them. OK goes through ValidatePenalties, and
 * the caller reads the result before it frees the dialog.
 */
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <set>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulDialogs.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoAvoidancePenaltyInfo.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCustomOrder.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// The DataFrameName of place rows. The grid filter and the footer sum leave them out, and so does
// the check on OK when the caller's own lines are shown.
const char* const PlaceFrame = "dfVko_abodeorderplace";


// A field the data set lacks reads as Null rather than raising, so the same code can serve server
// rows and the caller's lines, whose fields may differ.
Variant FieldOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// Null counts as false: a row without a no-penalty flag is treated as one that can carry a
// penalty.
bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolOrFalse(V); }

// The grid of the penalties: a penalty cell opens its editor only where the user may enter the
// penalty (the calculation gave none); its close posts the value.
class TvkoAvoidancePenaltyView : public TgarGridDBTableView {
public:
  TvkoAvoidancePenaltyView(TvkoOrderBookAvoidanceDialog* Dialog, QWidget* Parent)
      : TgarGridDBTableView(Parent), FDialog(Dialog) {}

protected:
  // Remembers which of the two penalties is being edited, because closeEditor is not told the
  // column. The test for EditingState keeps a call made while an editor is open from changing that
  // memory. A refused cell returns false before the base class is asked, so no editor appears.
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override {
    if (state() != EditingState && Index.isValid() && DataController()->RowKind(Index) == rkData) {
      const TgarGridColumn* Column = DataController()->Column(Index.column());
      const bool Customer = Column == FDialog->gvObjectRealCustomerValue;
      if (Customer || Column == FDialog->gvObjectRealSupplierValue) {
        if (!FDialog->CanEditPenalty(DataController()->RecordIndexOf(Index), Customer)) return false;
        FEditingCustomer = Customer;
      }
    }
    return TgarGridDBTableView::edit(Index, Trigger, Event);
  }
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override {
    // The base closes the editor first; PenaltyEditDone then checks and posts whatever edit is
    // still pending on the row.
    TgarGridDBTableView::closeEditor(Editor, Hint);
    FDialog->PenaltyEditDone(FEditingCustomer);
  }

private:
  TvkoOrderBookAvoidanceDialog* FDialog;
  bool FEditingCustomer = false;
};

// Gives an empty text for a missing packet or amount. If the formatting throws, the bare amount is
// shown, so a currency that cannot be formatted does not break the painting of the grid.
std::string MoneyText(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return {};
  Variant Amount, CurrencyId;
  GetMoneyValueAbsolute(Packet, Amount, CurrencyId);
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, true, false);
  } catch (const std::exception&) {
    return VarToStr(Amount);
  }
}

// Null means there is no packet at all; callers must also be ready for an empty currency inside a
// packet.
Variant PacketCurrency(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return Variant::Null();
  Variant Amount, CurrencyId;
  GetMoneyValueAbsolute(Packet, Amount, CurrencyId);
  return CurrencyId;
}

// The money value of a sum and its currency (Null without a sum).
Variant SumPacket(TDataSet& D, const char* Sum, const char* CurrencyField) {
  const Variant Amount = FieldOf(D, Sum);
  // No sum gives Null and not a zero packet. The difference matters later: CanEditPenalty opens a
  // cell where the computed value is empty, and ValidatePenalties demands a value there.
  if (VarIsEmptyValue(Amount)) return Variant::Null();
  return BuildAbsoluteMoneyValuePacket(Amount, FieldOf(D, CurrencyField));
}

}  // namespace

TvkoOrderBookAvoidanceDialog::TvkoOrderBookAvoidanceDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookAvoidanceDialog");
  resize(654, 500);
  setMinimumSize(640, 480);
  FSource = std::make_unique<TDataSource>();
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(8, 8, 8, 4);
  lCaption = new QLabel(ClientArea());
  lCaption->setObjectName("lCaption");
  lCaption->setVisible(false);
  L->addWidget(lCaption);
  auto* DateRow = new QHBoxLayout;
  lDate = new QLabel("Дата аннуляции:", ClientArea());
  lDate->setObjectName("lDate");
  eDate = new QLineEdit(ClientArea());
  eDate->setObjectName("eDate");
  eDate->setReadOnly(true);
  eDate->setMinimumWidth(160);
  DateRow->addWidget(lDate);
  DateRow->addWidget(eDate);
  DateRow->addStretch(1);
  L->addLayout(DateRow);
  gObject = new QWidget(ClientArea());
  gObject->setObjectName("gObject");
  auto* G = new QVBoxLayout(gObject);
  G->setContentsMargins(0, 0, 0, 0);
  gvObject = new TvkoAvoidancePenaltyView(this, gObject);
  gvObject->setObjectName("gvObject");
  // Only the penalty columns are ever edited, and only where no penalty was computed.
  gvObject->OptionsData.Editing = true;
  gvObject->OptionsData.Inserting = false;
  gvObject->OptionsData.Deleting = false;
  gvObject->OptionsView.Footer = true;
  // Columns fill the grid's width.
  gvObject->header()->setStretchLastSection(true);
  G->addWidget(gvObject);
  L->addWidget(gObject, 1);
  auto* Boxes = new QHBoxLayout;
  cbNullAllSupplierPenalty = new QCheckBox("Обнулить все штрафы поставщика", ClientArea());
  cbNullAllSupplierPenalty->setObjectName("cbNullAllSupplierPenalty");
  cbNullAllCustomerPenalty = new QCheckBox("Обнулить все штрафы покупателя", ClientArea());
  cbNullAllCustomerPenalty->setObjectName("cbNullAllCustomerPenalty");
  Boxes->addWidget(cbNullAllSupplierPenalty);
  Boxes->addWidget(cbNullAllCustomerPenalty);
  Boxes->addStretch(1);
  L->addLayout(Boxes);
  pWarning = new QFrame(ClientArea());
  pWarning->setObjectName("pWarning");
  pWarning->setFrameShape(QFrame::StyledPanel);
  auto* W = new QHBoxLayout(pWarning);
  iIcon = new QLabel(pWarning);
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lImportantNote = new QLabel(pWarning);
  lImportantNote->setObjectName("lImportantNote");
  lImportantNote->setWordWrap(true);
  W->addWidget(iIcon, 0, Qt::AlignTop);
  W->addWidget(lImportantNote, 1);
  pWarning->setVisible(false);
  L->addWidget(pWarning);

  // Columns start read-only although the view allows editing; the penalty columns are switched
  // back on further down when a money editor is available.
  auto Col = [this](const char* Field, const char* Name, const char* Caption, int Width) {
    TgarGridColumn* C = gvObject->AddColumn(Field, Name);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = false;
    return C;
  };
  gvObjectBeforeVisitPeriod = Col("BeforeVisitPeriod", "gvObjectBeforeVisitPeriod", "Срок до начала заезда", 150);
  gvObjectBeforeVisitPeriod->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = GridFieldValue(C, R, "BeforeVisitPeriod");
    return VarIsEmptyValue(V) ? std::string() : SelectPluralForm(VarToIntOrZero(V), "день|дня|дней", true);
  };
  // "Срок заказа" in Cyrillic letters (a Latin C once began it).
  gvObjectAfterOrderPeriod = Col("AfterOrderPeriod", "gvObjectAfterOrderPeriod", "Срок заказа", 120);
  gvObjectAfterOrderPeriod->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = GridFieldValue(C, R, "AfterOrderPeriod");
    return VarIsEmptyValue(V) ? std::string() : SelectPluralForm(VarToIntOrZero(V), "час|часа|часов", true);
  };
  gvObjectRefundable = Col("Refundable", "gvObjectRefundable", "Возвратный", 90);
  gvObjectRefundable->Visible = false;
  gvObjectRefundable->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = GridFieldValue(C, R, BookField::Refundable);
    return VarIsEmptyValue(V) ? std::string() : (VarToBoolOrFalse(V) ? "Да" : "Нет");
  };
  // Builds a penalty column with its cell and footer texts. The cell shows the "Real…" field, but
  // the footer gets the name of the computed field, since GetPenaltySummaryText adds the "Real"
  // prefix itself and needs both. The names are copied into strings that the callbacks own.
  auto Penalty = [&](const char* Field, const char* Name, const char* Caption, const char* NoPenalty, const char* ValueField) {
    TgarGridColumn* C = Col(Field, Name, Caption, 150);
    const std::string F = Field, N = NoPenalty, V = ValueField;
    C->OnGetDisplayText = [F, N](const TgarGridDBDataController* Ctl, int R) {
      // The no-penalty flag wins over any amount in the row.
      if (IsTrue(GridFieldValue(Ctl, R, N.c_str()))) return std::string("(Без штрафа)");
      return MoneyText(GridFieldValue(Ctl, R, F.c_str()));
    };
    C->OnGetFooterText = [this, V](const TgarGridColumn*) { return GetPenaltySummaryText(V.c_str()); };
    return C;
  };
  gvObjectRealSupplierValue =
      Penalty("RealSupplierValue", "gvObjectRealSupplierValue", "Штраф поставщика", "SupplierNoPenalty", "SupplierValue");
  gvObjectRealCustomerValue =
      Penalty("RealCustomerValue", "gvObjectRealCustomerValue", "Штраф покупателя", "CustomerNoPenalty", "CustomerValue");
  // The editor comes from a hook, and one properties object serves both columns. If the hook is
  // unset or returns null, the columns stay read-only in the grid, while EnterPenalty still works
  // from code.
  if (AvoidancePenaltyEditPropertiesHook())
    if (TgarEditProperties* Money = AvoidancePenaltyEditPropertiesHook()(this)) {
      for (TgarGridColumn* C : {gvObjectRealSupplierValue, gvObjectRealCustomerValue}) {
        C->Properties = Money;
        C->Editing = true;
      }
    }
  // The grouping columns after the shown ones: a group row spans from the first column, which
  // must be a shown one to carry its text.
  gvObjectOrderDescription = Col("OrderDescription", "gvObjectOrderDescription", "Заказ", 200);
  gvObjectId = Col("Id", "gvObjectId", "Услуга", 200);
  // The service's group row reads the service's text.
  gvObjectId->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarToStr(GridFieldValue(C, R, "DescriptionText"));
  };
  gvObjectId->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToStr(GridFieldValue(C, R, "DescriptionTextHint"));
  };
  gvObjectTouristId = Col("TouristId", "gvObjectTouristId", "Турист", 140);
  gvObjectTouristId->Visible = false;
  // The tourist column is hidden but still sorts the rows within a service.
  gvObjectTouristId->SortOrder = soAscending;
  // Place rows of a room carry their room's share; the room's row stands for them.
  gvObject->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    return VarToStr(GridFieldValue(C, R, "DataFrameName")) != PlaceFrame;
  };

  connect(cbNullAllSupplierPenalty, &QCheckBox::toggled, this,
          [this](bool On) { ApplyNullAll(On, "SupplierValue", "RealSupplierValue", "SupplierNoPenalty"); });
  connect(cbNullAllCustomerPenalty, &QCheckBox::toggled, this,
          [this](bool On) { ApplyNullAll(On, "CustomerValue", "RealCustomerValue", "CustomerNoPenalty"); });
  // OK closes only when the checks pass.
  bOK->SetModalResult(mrNone);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
}

// The grid is a child widget, so it is destroyed by the base class after this class's members.
// Detaching it here keeps it from reaching FSource or dsPenalty once they are gone.
TvkoOrderBookAvoidanceDialog::~TvkoOrderBookAvoidanceDialog() { gvObject->DataController()->SetDataSource(nullptr); }

bool TvkoOrderBookAvoidanceDialog::IsAgency() const { return GetApplicationEnvironmentKind() == 1; }

// Sets what the user may see by environment and rights. An agency gets neither the supplier column
// nor the two check boxes; elsewhere each box needs its own right.
void TvkoOrderBookAvoidanceDialog::DoCreate() {
  TgarApplicationSizeableDialog::DoCreate();
  const bool Agency = IsAgency();
  // Other methods read this visibility as a rule: CanEditPenalty refuses a supplier penalty while
  // the column is hidden, and ValidatePenalties chooses its message by it.
  gvObjectRealSupplierValue->Visible = !Agency;
  cbNullAllSupplierPenalty->setVisible(!Agency && HasOrderBookRight("asoOrderBookSupplierPenalty"));
  cbNullAllCustomerPenalty->setVisible(!Agency && HasOrderBookRight("asoOrderBookCustomerPenalty"));
  gvObject->SyncHeader();
}

// Connects either mode's rows to the grid. FRows is a borrowed pointer, so the data set must
// outlive its use by the dialog. FMoment must be set before the call, as the date box is filled
// from it here.
void TvkoOrderBookAvoidanceDialog::ShowRows(TDataSet* DataSet) {
  FRows = DataSet;
  FSource->SetDataSet(DataSet);
  auto* C = gvObject->DataController();
  C->SetDataSource(FSource.get());
  // Grouping is applied once: a GroupIndex of 0 or more means an earlier call has already done it.
  // Orders form the outer level 0 and services the inner level 1.
  if (gvObjectOrderDescription->GroupIndex < 0) C->GroupBy(gvObjectOrderDescription, 0);
  if (gvObjectId->GroupIndex < 0) C->GroupBy(gvObjectId, 1);
  if (DataSet && DataSet->Active()) DataSet->First();
  RefreshView();
  // A UTC moment shown in the user's local time.
  const TDateTime Local = UserLocalTimeHook() ? UserLocalTimeHook()(FMoment) : UTCTimeToLocalTime(FMoment);
  eDate->setText(QString::fromStdString(FormatDateTimeText(Variant(Local), true)));
}

// Used after changes to many rows or to the row set. Expansion follows the rebuild so that it
// applies to the rebuilt groups. PenaltyEditDone avoids this method and just repaints.
void TvkoOrderBookAvoidanceDialog::RefreshView() {
  gvObject->DataController()->Rebuild();
  gvObject->SyncHeader();
  gvObject->ExpandAllRows();
  gvObject->viewport()->update();
  if (QWidget* F = reinterpret_cast<QWidget*>(gvObject->Footer())) F->update();
}

// Reads FMoment, FCurrencyId and FExchangeRuleId, so both setups assign them first. Reloading also
// clears FRateErrorShown, which lets a missing rate be reported once more.
void TvkoOrderBookAvoidanceDialog::LoadRates() {
  dsRate.Close();
  FRateErrorShown = false;
  try {
    // Rates are asked for by whole day: the floor drops the time, so a moment of 45000.75 loads
    // the rates of 45000.
    const TDateTime Day(std::floor(FMoment.Value));
    LoadCurrencyRates(FCurrencyId, FExchangeRuleId, dsRate, Day);
  } catch (const std::exception&) {
    // Without rates the footers show nothing and an entered penalty is taken as it is.
    dsRate.Close();
  }
}

// Prepares the order book mode: collects the free names, copies the server's rows into dsPenalty
// with added fields, describes each row, then shows them and fills in the penalties that apply.
// Access may be null, in which case the book's currency and rule are Null and the non-standard
// services are left out.
void TvkoOrderBookAvoidanceDialog::SetupOrderBook(const Variant& PenaltyData, const Variant& TextData, TDateTime Moment,
                                                  IvkoOrderBookDataFrameAccess* Access, const std::string& Language) {
  FOrderBookMode = true;
  FMoment = Moment;
  FAccess = Access;
  FLanguage = Language;
  TDataSet* Book = Access && Access->GetOrderBookDataFrame() ? Access->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  FCurrencyId = Book ? FieldOf(*Book, BookField::CurrencyId) : Variant::Null();
  FExchangeRuleId = Book ? FieldOf(*Book, BookField::ExchangeRuleId) : Variant::Null();
  TpulCustomClientDataSet* NonStandard = nullptr;
  if (Access && Access->GetNonstandardServiceDataFrame())
    NonStandard = dynamic_cast<TpulCustomClientDataSet*>(Access->GetNonstandardServiceDataFrame()->GetDataSet());
  // The free names the rows refer to (a placing, a hotel typed by hand): "lang;text" rows by TextId.
  std::map<int32_t, Variant> Names;
  if (!VarIsEmptyValue(TextData)) {
    TpulClientDataSet Texts;
    Texts.SetData(TextData);
    Texts.Open();
    for (Texts.First(); !Texts.Eof(); Texts.Next()) {
      const Variant Id = FieldOf(Texts, "TextId"), Lang = FieldOf(Texts, "lang");
      // A row without an id or a language cannot be placed in the map and is skipped.
      if (VarIsEmptyValue(Id) || VarIsEmptyValue(Lang)) continue;
      // Rows with the same TextId add their languages to one value. For example, an "ru" row and
      // an "en" row with id 7 both end up in Names[7].
      SetMLText(Names[VarToIntOrZero(Id)], LanguageCodeToId(VarToStr(Lang)), Utf8ToWide(VarToStr(FieldOf(Texts, "text"))));
    }
  }
  // A missing id and an id without a text both give Null, so the description code receives no
  // name.
  auto NameOf = [&](TDataSet& Row, const char* Field) {
    const Variant Id = FieldOf(Row, Field);
    if (VarIsEmptyValue(Id)) return Variant::Null();
    auto It = Names.find(VarToIntOrZero(Id));
    return It == Names.end() ? Variant::Null() : It->second;
  };
  // The server's rows, with the values the dialog computes for each of them.
  TpulClientDataSet Source;
  Source.SetData(PenaltyData);
  Source.Open();
  dsPenalty.Close();
  dsPenalty.FieldDefs().Clear();
  // The structure is taken from the server's fields, then widened. The added fields are created
  // only where the server did not send them, as a second field of the same name must not be
  // defined.
  for (int I = 0; I < Source.Fields().Count(); ++I) {
    TField* F = Source.Fields()[I];
    dsPenalty.FieldDefs().Add(F->FieldName(), F->DataType(), F->Size());
  }
  for (const char* N : {"OrderDescription", "DescriptionText", "DescriptionTextHint", "DataFrameName"})
    if (!Source.FindField(N)) dsPenalty.FieldDefs().Add(N, ftString, 256);
  // Money packets, amount and currency together, are stored in blob fields.
  for (const char* N : {"SupplierPenaltyValue", "SupplierValue", "RealSupplierValue", "CustomerPenaltyValue", "CustomerValue",
                        "RealCustomerValue"})
    if (!Source.FindField(N)) dsPenalty.FieldDefs().Add(N, ftBlob, 0);
  if (!Source.FindField("RoomId")) dsPenalty.FieldDefs().Add("RoomId", ftInteger, 0);
  dsPenalty.CreateDataSet();
  bool Transport = false;
  const TpulLanguageId LanguageId = LanguageCodeToId(Language);
  for (Source.First(); !Source.Eof(); Source.Next()) {
    dsPenalty.Append();
    for (int I = 0; I < Source.Fields().Count(); ++I) {
      TField* F = Source.Fields()[I];
      dsPenalty.FieldByName(F->FieldName())->SetValue(F->Value());
    }
    // The server sends a sum and a currency in separate fields; here they become one packet. The
    // same packet goes into the "…PenaltyValue" and "…Value" fields, and the "Real…" fields are
    // filled after the loop by ApplyNullAll.
    const Variant Supplier = SumPacket(Source, BookField::SupplierPenaltySum, "SupplierPenaltyCurrencyId");
    const Variant Customer = SumPacket(Source, BookField::CustomerPenaltySum, "CustomerPenaltyCurrencyId");
    dsPenalty.FieldByName("SupplierPenaltyValue")->SetValue(Supplier);
    dsPenalty.FieldByName("SupplierValue")->SetValue(Supplier);
    dsPenalty.FieldByName("CustomerPenaltyValue")->SetValue(Customer);
    dsPenalty.FieldByName("CustomerValue")->SetValue(Customer);
    const int32_t OrderType = VarToIntOrZero(FieldOf(Source, BookField::OrderType));
    // One row of type 102 is enough to show the Refundable column for the whole grid.
    Transport = Transport || OrderType == 102;
    dsPenalty.FieldByName("OrderDescription")
        ->SetValue(Variant(Format("%s №%s", {Variant(GetServiceTypeName(OrderTypeToServiceType(OrderType))),
                                             Variant(FormatOrderNumber(FieldOf(Source, "OrderbookNumber"),
                                                                       FieldOf(Source, BookField::OrderNumber), Variant("")))})));
    TvkoOrderDetailDescriptionParams P;
    P.Language = LanguageId;
    P.NonstandardServices = NonStandard;
    P.ArrivalHotelId = FieldOf(Source, BookField::ArrivalHotelId);
    P.DepartureHotelId = FieldOf(Source, BookField::DepartureHotelId);
    P.ArrivalPortId = FieldOf(Source, BookField::ArrivalPortId);
    P.DeparturePortId = FieldOf(Source, BookField::DeparturePortId);
    P.ReturnTripId = FieldOf(Source, BookField::BackTripId);
    P.OrderEndDate = FieldOf(Source, "BackDepartureDate");
    P.RoomName = FieldOf(Source, "RoomName");
    P.RoomPlacingName = NameOf(Source, "RoomPlacingNameId");
    P.DepartureHotelName = NameOf(Source, "DepartureHotelNameId");
    P.ArrivalHotelName = NameOf(Source, "ArrivalHotelNameId");
    DescribeCustomOrderRow(Source, "CustomOrderServiceTypeId", P);
    // The same parameters serve two texts: a single line for the group row, then the full names
    // without truncation for its hint. The order matters because P is changed between the calls.
    // If the second call throws, Short is kept and also becomes the hint.
    std::string Short, Long;
    try {
      P.SingleLine = true;
      Short = GetOrderDetailDescription(Source, P);
      P.SingleLine = false;
      P.FullNames = true;
      P.NoTruncation = true;
      Long = GetOrderDetailDescription(Source, P);
    } catch (const std::exception&) {
      // A row the lookups cannot describe keeps its order's text.
    }
    if (Short.empty()) Short = VarToStr(dsPenalty.FieldByName("OrderDescription")->Value());
    dsPenalty.FieldByName("DescriptionText")->SetValue(Variant(Short));
    dsPenalty.FieldByName("DescriptionTextHint")->SetValue(Variant(Long.empty() ? Short : Long));
    dsPenalty.Post();
  }
  gvObjectRefundable->Visible = Transport;
  LoadRates();
  ShowRows(&dsPenalty);
  // With false, this copies the computed penalties into the "Real…" fields. Without it the cells
  // would start blank, or with what the server sent, and ValidatePenalties could reject rows whose
  // penalty is known.
  ApplyNullAll(false, "SupplierValue", "RealSupplierValue", "SupplierNoPenalty");
  ApplyNullAll(false, "CustomerValue", "RealCustomerValue", "CustomerNoPenalty");
  UpdateWarning(true);
}

// Prepares the mode for the caller's lines. The rows are neither copied nor recalculated, so the
// "Real…" values they arrive with are the ones shown and checked. The warning panel stays hidden.
void TvkoOrderBookAvoidanceDialog::SetupLines(TDataSet* Lines, const std::string& Caption, const Variant& CurrencyId,
                                              const Variant& ExchangeRuleId, TDateTime Moment) {
  FOrderBookMode = false;
  FMoment = Moment;
  setWindowTitle(QString::fromStdString(Caption));
  FCurrencyId = CurrencyId;
  FExchangeRuleId = ExchangeRuleId;
  gvObjectRefundable->Visible = false;
  LoadRates();
  ShowRows(Lines);
  UpdateWarning(false);
}

std::string TvkoOrderBookAvoidanceDialog::GetPenaltyInfo() {
  // A closed data set cannot be walked through a clone, so it is passed on as it is.
  if (!dsPenalty.Active()) return BuildAvoidancePenaltyInfo(dsPenalty);
  // An edit still pending is posted first so that the clone can see it.
  if (dsPenalty.State() == dsEdit || dsPenalty.State() == dsInsert) dsPenalty.Post();
  // On a cursor of its own: the grid keeps its row.
  TvkoClone C(dsPenalty);
  return BuildAvoidancePenaltyInfo(*C);
}

// Rewrites one "Real…" field in the rows on show, and in SourceLines when set. With NullAll the
// penalties become zero; without it they return to the computed value, which is Null where none
// was computed, so an amount typed there is dropped.
void TvkoOrderBookAvoidanceDialog::ApplyNullAll(bool NullAll, const char* ValueField, const char* RealField,
                                                const char* NoPenaltyField) {
  TDataSet* D = FRows;
  if (!D || !D->Active()) return;
  TDataSet* S = SourceLines;
  // The two sets are walked side by side by position, with no key compared. Equal counts are
  // checked here; the same row order is the caller's duty.
  if (S && S->RecordCount() != D->RecordCount()) throw Exception(SvkoAvoidSourcesOutOfStep);
  const int Current = D->RecNo();
  // The grid is cut off from the cursor during the walk. Both the normal and the exception path
  // must enable the controls again, or the grid would stay frozen.
  D->DisableControls();
  try {
    D->First();
    if (S) S->First();
    while (!D->Eof()) {
      Variant NewValue;
      if (!NullAll) {
        NewValue = FieldOf(*D, ValueField);
      } else if (IsTrue(FieldOf(*D, NoPenaltyField))) {
        NewValue = Variant::Null();
      } else {
        // A zeroed penalty keeps its currency: 100 in currency 3 becomes 0 in currency 3. Without
        // a usable currency, and id 0 counts as none, FCurrencyId is taken. If that is empty too,
        // the result is Null. Rows flagged as no-penalty also get Null, not zero.
        Variant Currency = PacketCurrency(FieldOf(*D, ValueField));
        if (VarIsEmptyValue(Currency) || VarToIntOrZero(Currency) == 0) Currency = FCurrencyId;
        NewValue = VarIsEmptyValue(Currency) ? Variant::Null() : BuildAbsoluteMoneyValuePacket(Variant(::Currency()), Currency);
      }
      for (TDataSet* T : {D, S}) {
        if (!T) continue;
        T->Edit();
        T->FieldByName(RealField)->SetValue(VarIsEmptyValue(NewValue) ? Variant::Null() : NewValue);
        T->Post();
      }
      D->Next();
      if (S) S->Next();
    }
  } catch (...) {
    D->EnableControls();
    throw;
  }
  // Returns to the row the user was on; an empty set has no record number above 0 to go back to.
  if (Current > 0) D->SetRecNo(Current);
  D->EnableControls();
  RefreshView();
}

// Throws at the first row that lacks a required penalty, testing the customer's before the
// supplier's. A flagged no-penalty row passes without a value. Closed or empty rows pass as well.
void TvkoOrderBookAvoidanceDialog::ValidatePenalties() {
  TDataSet* D = FOrderBookMode ? static_cast<TDataSet*>(&dsPenalty) : FRows;
  if (!D || !D->Active() || D->IsEmpty()) return;
  // Posts a pending edit first, since the check below may run on a clone and must see the latest
  // value.
  if (D->State() == dsEdit || D->State() == dsInsert) D->Post();
  TpulClientDataSet* C = dynamic_cast<TpulClientDataSet*>(D);
  auto Check = [&](TDataSet& R) {
    // Place rows are exempt in the lines mode but not in the order book mode, where they are
    // checked like the others.
    if (!FOrderBookMode && VarToStr(FieldOf(R, "DataFrameName")) == PlaceFrame) return;
    if (!IsTrue(FieldOf(R, "CustomerNoPenalty")) && VarIsEmptyValue(FieldOf(R, "RealCustomerValue")))
      throw Exception(std::string(SvkoAvoidPenaltyFieldRequired) + ": «Штраф покупателя»");
    if (!IsTrue(FieldOf(R, "SupplierNoPenalty")) && VarIsEmptyValue(FieldOf(R, "RealSupplierValue"))) {
      // With the supplier column hidden the user has no way to enter the value, so the message
      // differs from the one that asks for the field to be filled.
      if (!gvObjectRealSupplierValue->Visible) throw Exception(SvkoAvoidOnlyByOperator);
      throw Exception(std::string(SvkoAvoidPenaltyFieldRequired) + ": «Штраф поставщика»");
    }
  };
  // A clone leaves the grid's current row alone. A data set of another class is walked directly,
  // which moves its cursor.
  if (C) {
    TvkoClone Clone(*C);
    for (Clone->First(); !Clone->Eof(); Clone->Next()) Check(*Clone);
  } else {
    for (D->First(); !D->Eof(); D->Next()) Check(*D);
  }
}

// Chooses the single note under the grid, or hides it. The rows are read first for missing sums,
// then the book's orders for their invoice states.
void TvkoOrderBookAvoidanceDialog::UpdateWarning(bool OrderBookMode) {
  if (!OrderBookMode || IsAgency()) {
    pWarning->setVisible(false);
    return;
  }
  TpulClientDataSet& P = dsPenalty;
  if (!P.Active()) {
    pWarning->setVisible(false);
    return;
  }
  bool AnyCanPay = false, SameOrder = true, SupplierNoScheme = false, CustomerNoScheme = false;
  Variant Number;
  {
    TvkoClone C(P);
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant N = FieldOf(*C, BookField::OrderNumber);
      if (Number.IsEmpty()) Number = N;
      // SameOrder stays true while the rows share the first row's number. Rows of orders 15 and 15
      // keep it true; 15 and 16 make it false, and then the invoice states of all the book's
      // orders count.
      SameOrder = SameOrder && VarSameValues(N, Number);
      const bool SupplierNone = IsTrue(FieldOf(*C, "SupplierNoPenalty")), CustomerNone = IsTrue(FieldOf(*C, "CustomerNoPenalty"));
      AnyCanPay = AnyCanPay || !SupplierNone || !CustomerNone;
      // A side without the no-penalty flag and without a sum from the server marks a penalty that
      // could not be computed.
      SupplierNoScheme = SupplierNoScheme || (!SupplierNone && VarIsEmptyValue(FieldOf(*C, BookField::SupplierPenaltySum)));
      CustomerNoScheme = CustomerNoScheme || (!CustomerNone && VarIsEmptyValue(FieldOf(*C, BookField::CustomerPenaltySum)));
    }
  }
  // When both sides of all rows are flagged as no-penalty there is nothing to warn about. An empty
  // row set does not take this exit, as it proves nothing about penalties.
  if (!P.IsEmpty() && !AnyCanPay) {
    pWarning->setVisible(false);
    return;
  }
  // The invoice states of the orders concerned (all of the book's when the rows name several).
  bool NoSupplierInvoice = false, NoCustomerInvoice = false;
  TpulCustomDataFrame* AllOrders = FAccess ? FAccess->GetAllOrderDataFrame() : nullptr;
  if (auto* A = AllOrders ? dynamic_cast<TpulCustomClientDataSet*>(AllOrders->GetDataSet()) : nullptr; A && A->Active()) {
    TvkoClone C(*A);
    for (C->First(); !C->Eof(); C->Next()) {
      if (SameOrder && !Number.IsEmpty() && !VarSameValues(FieldOf(*C, BookField::OrderNumber), Number)) continue;
      NoSupplierInvoice = NoSupplierInvoice || VarToIntOrZero(FieldOf(*C, BookField::SupplierInvoiceStatus)) == 2;
      NoCustomerInvoice = NoCustomerInvoice || VarToIntOrZero(FieldOf(*C, BookField::CustomerInvoiceStatus)) == 2;
    }
  }
  std::string Text;
  // One text at most is shown, in this priority: the supplier's invoice, the customer's invoice,
  // the supplier's missing sum, the customer's missing sum.
  if (NoSupplierInvoice) Text = SvkoAvoidNoSupplierInvoice;
  else if (NoCustomerInvoice) Text = SvkoAvoidNoCustomerInvoice;
  else if (SupplierNoScheme) Text = SvkoAvoidNoSupplierScheme;
  else if (CustomerNoScheme) Text = SvkoAvoidNoCustomerScheme;
  lImportantNote->setText(QString::fromStdString(Text));
  pWarning->setVisible(!Text.empty());
}

// Sums a penalty column for its footer. It returns an empty text without rates, a book currency or
// rows. The walk uses a clone because footers are drawn while the grid holds its own current row.
std::string TvkoOrderBookAvoidanceDialog::GetPenaltySummaryText(const char* ValueField) {
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(FRows);
  if (!dsRate.Active() || VarIsEmptyValue(FCurrencyId) || !C || !C->Active() || C->IsEmpty()) return {};
  TvkoClone Clone(*C);
  Clone->First();
  // Both footers are given in the customer currency of the first row, so the supplier and customer
  // totals can be compared.
  const Variant Target = FieldOf(*Clone, "CustomerCurrencyId");
  if (VarIsEmptyValue(Target)) return {};
  // "SupplierValue" becomes "RealSupplierValue". That field is preferred, and the computed one
  // stands in for it where it is empty.
  const std::string Real = std::string("Real") + ValueField;
  Currency Sum;
  for (; !Clone->Eof(); Clone->Next()) {
    if (VarToStr(FieldOf(*Clone, "DataFrameName")) == PlaceFrame) continue;
    Variant V = FieldOf(*Clone, Real.c_str());
    if (VarIsEmptyValue(V)) V = FieldOf(*Clone, ValueField);
    if (VarIsEmptyValue(V)) continue;
    Variant Amount, CurrencyId;
    GetMoneyValueAbsolute(V, Amount, CurrencyId);
    if (VarIsEmptyValue(Amount) || VarToIntOrZero(CurrencyId) == 0) continue;
    double Rate = 1;
    if (!VarSameValues(CurrencyId, Target)) {
      Variant Found;
      // Rates are looked up from the value's currency to the target: 100 at a rate of 0.5 adds 50.
      // Values already in the target currency need no lookup and count at 1.
      if (!dsRate.LookupValues("SrcCurrencyId;DstCurrencyId", VarArrayOf({CurrencyId, Target}), "Rate", 0, Found) ||
          VarIsEmptyValue(Found)) {
        // Footers are asked for their text again on repaint, so the flag holds the message back
        // until LoadRates resets it.
        if (!FRateErrorShown) {
          FRateErrorShown = true;
          ShowError(Format("Не найден курс валюты %s в %s по правилу конвертации %s",
                           {Variant(VarToStr(CurrencyId)), Variant(VarToStr(Target)), Variant(VarToStr(FExchangeRuleId))}));
        }
        break;
      }
      Rate = Found.AsDouble();
    }
    // The product is turned into Currency before it is added, so the total is kept as money and
    // not as a floating-point sum.
    Sum = Sum + Currency::FromDouble(Amount.AsDouble() * Rate);
  }
  try {
    return FormatMoneyText(Variant(Sum), Target, true, false);
  } catch (const std::exception&) {
    return VarToStr(Variant(Sum));
  }
}

// Decides whether the user may enter a penalty, for the grid's editor and for EnterPenalty alike.
// It looks at the computed value, not the "Real…" one, so a penalty typed earlier can be changed
// again. A customer penalty also needs CustomerExists; a supplier penalty needs the visible
// column.
bool TvkoOrderBookAvoidanceDialog::CanEditPenalty(int32_t RecordIndex, bool Customer) {
  if (IsAgency() && Customer) return false;
  auto* C = gvObject->DataController();
  // The index counts records of the grid's controller; anything outside 0 to RecordCount - 1 is
  // refused.
  if (RecordIndex < 0 || RecordIndex >= C->RecordCount()) return false;
  if (Customer)
    return IsTrue(GridFieldValue(C, RecordIndex, "CustomerExists")) && VarIsEmptyValue(GridFieldValue(C, RecordIndex, "CustomerValue")) &&
           !IsTrue(GridFieldValue(C, RecordIndex, "CustomerNoPenalty")) && HasOrderBookRight("asoOrderBookCustomerPenalty");
  return gvObjectRealSupplierValue->Visible && VarIsEmptyValue(GridFieldValue(C, RecordIndex, "SupplierValue")) &&
         !IsTrue(GridFieldValue(C, RecordIndex, "SupplierNoPenalty")) && HasOrderBookRight("asoOrderBookSupplierPenalty");
}

// Enters a penalty from code under the same rules as the grid. False means the entry was refused
// and nothing changed. True means a value was posted, though possibly a zero if the currency had
// no rate.
bool TvkoOrderBookAvoidanceDialog::EnterPenalty(int32_t RecordIndex, bool Customer, Currency Amount, const Variant& CurrencyId) {
  if (!CanEditPenalty(RecordIndex, Customer)) return false;
  auto* C = gvObject->DataController();
  // FRows edits its current record, so the cursor must be moved to the wanted one before Edit.
  C->LocateRecord(RecordIndex);
  const char* RealField = Customer ? "RealCustomerValue" : "RealSupplierValue";
  FRows->Edit();
  FRows->FieldByName(RealField)->SetValue(BuildAbsoluteMoneyValuePacket(Variant(Amount), CurrencyId));
  // Runs before Post so that a value replaced for want of a rate is saved in the same edit.
  CheckPenaltyCurrencyRate(RealField);
  FRows->Post();
  RefreshView();
  return true;
}

// Accepts an entered currency if it equals FCurrencyId or has a rate to it; otherwise reports the
// problem and puts zero in its place. With no rates loaded, nothing is checked. The caller must
// post the row.
void TvkoOrderBookAvoidanceDialog::CheckPenaltyCurrencyRate(const char* RealField) {
  if (!FRows || !dsRate.Active()) return;
  const Variant CurrencyId = PacketCurrency(FieldOf(*FRows, RealField));
  if (VarIsEmptyValue(CurrencyId) || VarSameValues(CurrencyId, FCurrencyId)) return;
  Variant Found;
  if (dsRate.LookupValues("SrcCurrencyId;DstCurrencyId", VarArrayOf({CurrencyId, FCurrencyId}), "Rate", 0, Found) &&
      !VarIsEmptyValue(Found))
    return;
  ShowError(SvkoAvoidRateNotFound);
  // The state is tested after the message, and the row is put back into edit if needed, because a
  // field can be set only while its row is being edited.
  if (FRows->State() != dsEdit && FRows->State() != dsInsert) FRows->Edit();
  // For example, 50 in a currency without a rate becomes 0 in FCurrencyId, so the row still holds
  // a value and passes ValidatePenalties.
  FRows->FieldByName(RealField)->SetValue(BuildAbsoluteMoneyValuePacket(Variant(::Currency()), FCurrencyId));
}

// Called by the grid after an editor closes. If no edit is pending, for instance because the value
// was already posted, it just repaints.
void TvkoOrderBookAvoidanceDialog::PenaltyEditDone(bool Customer) {
  if (!FRows || !FRows->Active()) return;
  if (FRows->State() == dsEdit || FRows->State() == dsInsert) {
    CheckPenaltyCurrencyRate(Customer ? "RealCustomerValue" : "RealSupplierValue");
    FRows->Post();
  }
  // The footers sum the new value; the rows keep their grouping and place.
  gvObject->viewport()->update();
  if (QWidget* F = reinterpret_cast<QWidget*>(gvObject->Footer())) F->update();
}

void TvkoOrderBookAvoidanceDialog::bOKClick() {
  try {
    ValidatePenalties();
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  // The button itself has no modal result, so this assignment is what closes the dialog, and it is
  // reached only when the checks passed.
  SetModalResult(mrOk);
}

// Returns true on OK with the penalties in PenaltyInfo; on any other answer PenaltyInfo is left
// empty. An exception is passed on after the dialog has been freed.
bool ShowOrderBookAvoidanceDialog(const TvkoOrderBookAvoidanceData& Data, std::string& PenaltyInfo) {
  PenaltyInfo.clear();
  auto* Dialog = TpulForm::Create<TvkoOrderBookAvoidanceDialog>();
  bool Result = false;
  try {
    Dialog->setWindowTitle(QString::fromStdString(Data.Caption));
    Dialog->SetupOrderBook(Data.PenaltyData, Data.TextData, Data.Moment, Data.Access, Data.Language);
    if (Dialog->ShowModal() == mrOk) {
      // Must be read before Free, because the rows belong to the dialog.
      PenaltyInfo = Dialog->GetPenaltyInfo();
      Result = true;
    }
  } catch (...) {
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  return Result;
}

// Runs the overload that takes the dialog as a function, passing the real dialog; another function
// with the same signature can take its place there.
bool ExecuteOrderBookAvoidance(const std::vector<int32_t>& OrderNumbers, IvkoOrderBookDataFrameAccess& Access,
                               bool IsAgentClient, const std::string& Language) {
  return ExecuteOrderBookAvoidance(OrderNumbers, Access, IsAgentClient, Language, &ShowOrderBookAvoidanceDialog);
}

// Asks the user to confirm the caller's lines. Changes are written straight into Lines, and the
// "null all" boxes also write to SourceLines, so edits made before a cancel remain there when
// false is returned.
bool ConfirmAvoidLinesWithDialog(TpulClientDataSet& Lines, const std::string& Caption, const Variant& CurrencyId,
                                 const Variant& ExchangeRuleId, TDateTime Moment, TpulCustomClientDataSet* SourceLines) {
  auto* Dialog = TpulForm::Create<TvkoOrderBookAvoidanceDialog>();
  bool Result = false;
  try {
    // Set before the rows are shown, so that SourceLines is in place for any later ApplyNullAll.
    // It may be null, and then Lines alone is changed.
    Dialog->SourceLines = SourceLines;
    Dialog->SetupLines(&Lines, Caption, CurrencyId, ExchangeRuleId, Moment);
    Result = Dialog->ShowModal() == mrOk;
  } catch (...) {
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  return Result;
}

// Returns the stored function by reference, so the same call serves to read and to assign it. The
// dialog's constructor reads it, so an assignment affects dialogs created afterwards and not those
// already open.
std::function<TgarEditProperties*(QObject* Owner)>& AvoidancePenaltyEditPropertiesHook() {
  static std::function<TgarEditProperties*(QObject*)> Hook;
  return Hook;
}

// Plugs the dialog and the error message into hooks, so the code that calls these hooks needs no
// direct tie to the user interface.
void InitializeOrderBookAvoidanceDialogs() {
  AvoidConfirmDialogHook() = &ConfirmAvoidLinesWithDialog;
  AvoidErrorHook() = [](const std::string& Text) { ShowError(Text); };
}

// Clears both hooks, so that nothing can open a dialog through them after shutdown.
void FinalizeOrderBookAvoidanceDialogs() {
  AvoidConfirmDialogHook() = nullptr;
  AvoidErrorHook() = nullptr;
}
