/*
 * Edits one service order of a book: its header, service lines, tourists and annulled services.
 * Choosing, adding or reloading an order ends in RefreshHeader, which derives what is shown and
 * enabled from the data. Services come from the board under a contract and from a typed form
 * outside one; new lines lead to a contract, a proposed number of tourists and then the booking.
 * What is already stored is mostly annulled with penalties rather than deleted. The services
 * engine keeps one current characteristic, so a computation for trial lines must be followed by
 * one for the order's own lines.
 */
#include "orders/services/ui/vkoServiceOrderEditBx.h"

#include "clientdata/pulFieldText.h"
#include "orders/services/ui/vkoDateGridServiceFrm.h"
#include "orders/services/ui/vkoNecessaryServiceDlg.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFlowLayout.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridReadOnlyColumn.h"
#include "controls/pulDialogs.h"
#include "controls/grid/garEditProperties.h"
#include "orders/boxes/vkoFrameProviderHelper.h"
#include "orders/boxes/vkoNonstandardServicePick.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoLinkedOrderCheckers.h"
#include "orders/services/vkoServiceOrderRules.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcPricePopups.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "orders/editor/vkoNonstandardServiceFrameIntf.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;

namespace LookupField = protVkcCommon::Field;

namespace {

// A question whether to go on anyway: a warning with Cancel (the default) and Ignore; only Ignore goes on.
bool ConfirmIgnore(const std::string& Text) {
  return MessageFormPosHelp(Text, mtWarning, MsgDlgButtons({mbCancel, mbIgnore}), 0, -1, -1, "", mbCancel) == mrIgnore;
}

using vko_fields::Editing;
using vko_fields::IsTrue;
using vko_fields::Put;
using vko_fields::ValueOf;

// Keeps "no value" apart from an Id of 0, which matters wherever the engine compares optional Ids,
// such as the linked stay.
TvkoOptInt OptInt(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return VarToIntOrZero(V);
}
// An absent value is written as Null, so putting it into a field clears what stood there.
Variant FromOpt(const TvkoOptInt& V) { return V ? Variant(*V) : Variant::Null(); }
Variant FromOpt(const TvkoOptDate& V) { return V ? Variant(TDateTime(*V)) : Variant::Null(); }

bool IsTrueValue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

// An empty Id gives an empty text. When the lookup itself is not found the Id is returned as text,
// so the user still sees something that identifies the row.
std::string LookupName(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}
std::string DateText(const Variant& V) {
  return VarIsEmptyValue(V) ? std::string() : FormatDateTime("dd.mm.yyyy", TDateTime(VarToFloatOrZero(V)));
}

// The present moment of a service set's time zone: the UTC clock converted to the zone (the
// workstation's own zone plays no part).
double ZoneNow(int32_t ServiceSetId) { return ServiceSetZoneTime(Variant(ServiceSetId), NowUTC()); }

}  // namespace

// Falls back to the UTC moment whenever the zone cannot be found: no lookup, no zone field, an
// empty or unknown set, a set without a zone, or a zone that fails to convert. Callers therefore
// get a usable moment in each of these cases, and the stop-sale comparisons then run against UTC.
double ServiceSetZoneTime(const Variant& ServiceSetId, double Utc, TpulCustomClientDataSet* TimeZones) {
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
  if (!Sets || !Sets->FindField(LookupField::TimeZone) || VarIsEmptyValue(ServiceSetId)) return Utc;
  TvkoClone C(*Sets);
  if (!C->Locate(BookField::Id, ServiceSetId, 0)) return Utc;
  const Variant Zone = FieldValueOrNull(*C, "TimeZone");
  if (VarIsEmptyValue(Zone)) return Utc;
  try {
    return UTCToZoneTime(StringToGUID(VarToStr(Zone)), TDateTime(Utc), TimeZones);
  } catch (const std::exception&) {
    return Utc;  // a zone the database does not define: the moment stays UTC
  }
}

// Builds the page from top to bottom: the header box, the three grids with their columns, then the
// signal handlers. No order data is bound here; the grids get their datasets in BindDetails. Many
// handlers capture this box, and some of them end up on objects the box does not own, which is why
// the destructor takes them off again.
TvkoOrderBookServiceOrderEditBox::TvkoOrderBookServiceOrderEditBox(QWidget* Owner) : TvkoOrderItemEditBox(104, Owner) {
  // This shared pointer owns nothing: it is built on an empty owner, so copies of it never delete
  // the box. The board wants a shared pointer to its data provider, while the box itself belongs
  // to its Qt parent. The box must therefore outlive each use of the pointer.
  FSelf = std::shared_ptr<IvkcDateGridResourceDataProvider>(std::shared_ptr<void>(),
                                                            static_cast<IvkcDateGridResourceDataProvider*>(this));
  FHiddenHost = new QWidget(this);
  FHiddenHost->hide();
  FHiddenFields = new QGridLayout(FHiddenHost);
  pcOrderDataDetail->setTabText(pcOrderDataDetail->indexOf(tsOrderDataDetail), "Дополнительные услуги");
  auto* Page = new QVBoxLayout();
  // A widget that already has a layout does not take a second one. The new page goes into a host
  // widget placed in the existing grid, across both columns, and gets the stretch. The cast relies
  // on the base box having given this tab a QGridLayout.
  if (QLayout* Old = tsOrderDataDetail->layout()) {
    auto* G = static_cast<QGridLayout*>(Old);
    auto* Host = new QWidget(tsOrderDataDetail);
    Host->setLayout(Page);
    G->addWidget(Host, 0, 0, 1, 2);
    G->setRowStretch(0, 1);
    G->setColumnStretch(1, 1);
  }
  FLineSource = std::make_unique<TDataSource>();
  FTouristSource = std::make_unique<TDataSource>();
  FVoidedSource = std::make_unique<TDataSource>();

  gbTop = new QGroupBox(tsOrderDataDetail);
  gbTop->setObjectName("gbTop");
  auto* G = new QGridLayout(gbTop);
  auto Label = [this](const char* Name, const char* Text) {
    auto* L = new QLabel(Text, gbTop);
    L->setObjectName(Name);
    return L;
  };
  auto Value = [this](const char* Name) {
    auto* L = new QLabel(gbTop);
    L->setObjectName(Name);
    L->setMinimumWidth(160);
    L->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return L;
  };
  eServiceSet = Value("eServiceSet");
  {
    // Named as the repository's contract item names a contract, here by the order's own contract
    // fields: "№<number> от <date>", its period as the hint.
    TvkcLookupComboBoxProperties Plain;
    TvkcCommonRepository* R = FindVkcRepository();
    TgarEditRepositoryItem* Item = R ? R->FindItem("erServiceContractLookup") : nullptr;
    // Without the repository item the editor is made from plain default properties. Either way the
    // code below needs a lookup combo box with TvkcLookupComboBoxProperties, so a repository item
    // of this name has to keep that kind.
    TgarCustomEdit* Made = (Item ? *Item->Properties() : static_cast<TgarEditProperties&>(Plain)).CreateEditor(gbTop);
    eGiveByContract = static_cast<TgarCustomLookupComboBox*>(Made);
    eGiveByContract->setObjectName("eGiveByContract");
    eGiveByContract->setMinimumWidth(160);
    auto* P = static_cast<TvkcLookupComboBoxProperties*>(eGiveByContract->Properties());
    P->SetKeyFieldNames("ContractId");
    P->SetListFieldNames("ContractDocNumber;ContractBeginDate;ContractEndDate");
    P->SetListAutoRefresh(false);
    P->SetReadOnly(true);
    if (!P->Buttons().empty()) P->ButtonsForUpdate()[0].Visible = false;
    // The text is taken from the order's own contract fields, not from the lookup list. Number 15
    // of 1 February 2024 reads "№15 от 01.02.2024"; without a number the contract's Id stands
    // after the sign. With no value or no order the text is left as it came.
    P->OnGetDisplayText = [this](const Variant& Value, std::string& Text) {
      TDataSet* D = Order();
      if (VarIsEmptyValue(Value) || !D) return;
      const Variant Number = ValueOf(D, BookField::ContractDocNumber);
      Text = VarIsEmptyValue(Number) ? "№" + VarToStr(Value) : "№" + VarToStr(Number) + " от " + DateText(ValueOf(D, BookField::ContractDocDate));
    };
    P->Changed();
  }
  eLinkedAbodeOrderInfo = Value("eLinkedAbodeOrderInfo");
  eTouristQuantity = new QSpinBox(gbTop);
  eTouristQuantity->setObjectName("eTouristQuantity");
  eTouristQuantity->setRange(0, 999);
  eTouristQuantity->setMinimumWidth(80);
  eVoucherNumber = Value("eVoucherNumber");
  // "(номер ваучера будет сформирован после сохранения заказа)" wraps rather than runs out of the box.
  eVoucherNumber->setWordWrap(true);
  cbOnContract = new QCheckBox("Не по договору", gbTop);
  cbOnContract->setObjectName("cbOnContract");
  cbOnContract->setEnabled(false);  // only a new order without lines may switch
  auto Partner = [this](const char* Name) {
    auto* C = new QComboBox(gbTop);
    C->setObjectName(Name);
    C->setMinimumWidth(280);
    C->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return C;
  };
  eSupplier = Partner("eSupplier");
  eOrg = Partner("eOrg");
  eLinkedAbodeOrderId = Partner("eLinkedAbodeOrderId");
  eOncyOnlySupplierId = Partner("eOncyOnlySupplierId");
  eOrderWishes_multilanguage = new TgarDBMultiLanguageEdit(gbTop);
  eOrderWishes_multilanguage->setObjectName("eOrderWishes_multilanguage");
  lSupplier = Label("lSupplier", "Поставщик:");
  lOrg = Label("lOrg", "Организация:");
  lVoucherNumber = Label("lVoucherNumber", "№ ваучера:");
  G->addWidget(Label("lServiceSet", "Набор услуг:"), 0, 0);
  G->addWidget(eServiceSet, 0, 1);
  G->addWidget(cbOnContract, 0, 2);
  G->addWidget(lSupplier, 1, 0);
  G->addWidget(eSupplier, 1, 1);
  lGiveByContract = Label("lGiveByContract", "Услуга по договору:");
  G->addWidget(lGiveByContract, 1, 2);
  G->addWidget(eGiveByContract, 1, 3);
  G->addWidget(lOrg, 2, 0);
  G->addWidget(eOrg, 2, 1);
  // Outside a contract the one-off supplier stands where the supplier and organisation stood.
  lOncyOnlySupplierId = Label("lOncyOnlySupplierId", "Разовый поставщик:");
  G->addWidget(lOncyOnlySupplierId, 1, 0);
  G->addWidget(eOncyOnlySupplierId, 1, 1);
  // Both pairs share the same grid cells, so they must not be visible together. RefreshHeader and
  // FillPartners decide by the contract mode which pair is shown, and in environment kind 1
  // neither is.
  lOncyOnlySupplierId->hide();
  eOncyOnlySupplierId->hide();
  G->addWidget(lVoucherNumber, 2, 2);
  G->addWidget(eVoucherNumber, 2, 3);
  G->addWidget(Label("lLinkedAbodeOrderId", "Заказ проживания:"), 3, 0);
  G->addWidget(eLinkedAbodeOrderId, 3, 1);
  lLinkedAbodeOrderInfo = Label("lLinkedAbodeOrderInfo", "Информация о заказе:");
  G->addWidget(lLinkedAbodeOrderInfo, 3, 2);
  G->addWidget(eLinkedAbodeOrderInfo, 3, 3);
  G->addWidget(Label("lTouristquantity", "Количество туристов:"), 4, 0);
  G->addWidget(eTouristQuantity, 4, 1);
  G->addWidget(Label("lOrderWishes", "Пожелания:"), 4, 2);
  G->addWidget(eOrderWishes_multilanguage, 4, 3);
  // The commands wrap onto more lines in a narrow box rather than cut their captions.
  auto* ButtonRow = new QWidget(gbTop);
  ButtonRow->setObjectName("pCommands");
  auto* Buttons = new TpulFlowLayout(ButtonRow);
  Buttons->setContentsMargins(0, 0, 0, 0);
  KeepWrappedRows(ButtonRow);
  bOrder = new QPushButton("Заказать", gbTop);
  bOrder->setObjectName("bOrder");
  bAddService = new QPushButton("Добавить услугу", gbTop);
  bAddService->setObjectName("bAddService");
  bAddTourist = new QPushButton("Добавить туриста", gbTop);
  bAddTourist->setObjectName("bAddTourist");
  bTouristNoPlace1 = new QPushButton("Турист БМ", gbTop);
  bTouristNoPlace1->setObjectName("bTouristNoPlace1");
  bDelTourist = new QPushButton("Удалить туриста", gbTop);
  bDelTourist->setObjectName("bDelTourist");
  bAvoidService = new QPushButton("Аннулировать услугу", gbTop);
  bAvoidService->setObjectName("bAvoidService");
  bAvoidPlace = new QPushButton("Аннулировать место", gbTop);
  bAvoidPlace->setObjectName("bAvoidPlace");
  bNecessary = new QPushButton("Обязательные услуги", gbTop);
  bNecessary->setObjectName("bNecessary");
  for (QPushButton* B : {bNecessary, bOrder, bAddService, bAddTourist, bTouristNoPlace1, bDelTourist, bAvoidService, bAvoidPlace}) Buttons->addWidget(B);
  lStatus = new QLabel(gbTop);
  lStatus->setObjectName("lStatus");
  Buttons->addWidget(lStatus);
  G->addWidget(ButtonRow, 5, 0, 1, 4);
  G->setColumnStretch(3, 1);
  Page->addWidget(gbTop);

  auto MakeView = [this](const char* Name) {
    auto* V = new TgarGridDBTableView(tsOrderDataDetail);
    V->setObjectName(Name);
    // The grids neither insert nor delete on their own and ask no question of their own. Rows come
    // and go through the box's methods, which decide from the order's state whether to delete,
    // annul or refuse, and word the question accordingly.
    V->OptionsData.Inserting = false;
    V->OptionsData.Deleting = false;
    V->OptionsData.DeletingConfirmation = false;
    return V;
  };
  gvServiceOrderService = MakeView("gvServiceOrderService");
  gvVko_serviceordertourist = MakeView("gvVko_serviceordertourist");
  gvVko_serviceordervoidedservice = MakeView("gvVko_serviceordervoidedservice");
  const auto Column = AddReadOnlyColumn;
  // The column keeps the raw Id as its value, and this handler only supplies the text. The field
  // is looked up by name on each call, so a dataset without it shows an empty cell. The lambda
  // keeps the Field pointer, so callers must pass a name that lives as long as the program, such
  // as a literal or a field constant.
  auto DisplayBy = [](TgarGridColumn* C, const char* Field, std::function<std::string(const Variant&)> Text) {
    C->EditKind = ekText;
    C->Alignment = Qt::AlignLeft | Qt::AlignVCenter;  // names of ids read as texts
    C->OnGetDisplayText = [Field, Text](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Field) : nullptr;
      return F ? Text(Ctl->GetFieldValue(R, F)) : std::string();
    };
  };
  auto YesNo = [](const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean() ? std::string("Да") : std::string(); };
  {
    // A standard line names its service of the set, a non-standard line the book's service.
    // A non-standard line's cell picks another of the book's services (UpdateServiceColumns lets
    // only such a line be edited); the choice is written once the cell's editor has closed.
    TgarGridColumn* C = Column(gvServiceOrderService, "", "Услуга", 280);
    C->Name = "gvServiceOrderServiceId";
    gvServiceOrderServiceId = C;
    C->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The cell's value is the non-standard service's Id even on a standard line, where it is
    // empty; the name shown comes from the display handler below, which looks at both Ids. That is
    // what lets the same column be a list for one kind of line and plain text for the other.
    C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::NonStandardServiceId) : nullptr;
      return F ? Ctl->GetFieldValue(R, F) : Variant::Null();
    };
    C->OnSetUnboundValue = [this](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
      // ChooseNonstandardService works on the dataset's current line, so the dataset must first
      // stand on the row whose cell was changed.
      Ctl->LocateRecord(R);
      // With this box as the context object Qt drops the queued call if the box is gone by then.
      // Exceptions are caught inside the lambda because they must not escape into Qt's event loop.
      // EAbort means a silent cancel and shows nothing; anything else is reported.
      QMetaObject::invokeMethod(this, [this, Value] {
        try {
          ChooseNonstandardService(Value);
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
          ReportError(E.what());
        }
      }, Qt::QueuedConnection);
    };
    // The frame is handed over as a function, not as a pointer, so it is fetched from the order
    // book at the moment of use and may be null then.
    FNonstandardPick = std::make_unique<TvkoNonstandardServicePick>(this, [this]() -> TpulCustomDataFrame* {
      auto A = Access();
      return A ? A->GetNonstandardServiceDataFrame() : nullptr;
    });
    C->Properties = FNonstandardPick->MakeProperties([this](const Variant& Service) {
      try {
        NonstandardServiceButton(Service);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
    });
    C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
      TDataSet* L = Ctl->DataSet();
      TField* S = L ? L->FindField(BookField::ServiceId) : nullptr;
      TField* N = L ? L->FindField(BookField::NonStandardServiceId) : nullptr;
      return LineServiceName(S ? Ctl->GetFieldValue(R, S) : Variant::Null(), N ? Ctl->GetFieldValue(R, N) : Variant::Null());
    };
  }
  {
    // "Страховая сумма": what the order's service set insures with the line's service (shown by
    // UpdateServiceColumns only where it insures something).
    TgarGridColumn* C = Column(gvServiceOrderService, "", "Страховая сумма", 150);
    C->Name = "gvServiceOrderServiceAmountAtRisk";
    gvServiceOrderServiceAmountAtRisk = C;
    C->Visible = false;
    C->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::ServiceId) : nullptr;
      return F ? Ctl->GetFieldValue(R, F) : Variant::Null();
    };
    C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::ServiceId) : nullptr;
      // AmountAtRisk returns a pair: element 0 is the sum and element 1 its currency. Null means
      // that the set insures nothing with this service, and the cell stays empty.
      const Variant Amount = F ? AmountAtRisk(Ctl->GetFieldValue(R, F)) : Variant::Null();
      return VarIsEmptyValue(Amount) ? std::string() : FormatMoneyText(Amount.GetElement(0), Amount.GetElement(1), true, false);
    };
  }
  // The period, amount, voucher flag and prices of a line: which of them the user may type is
  // decided per focused line (UpdateServiceColumns); typing edits the line through its frame.
  auto* Dates = new TgarDateEditProperties(this);
  Dates->OnValidate = [this](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    ValidateLineDate(Value, ErrorText, Error);
  };
  gvServiceOrderServiceBeginDate = Column(gvServiceOrderService, BookField::BeginDate, "Дата с", 100);
  gvServiceOrderServiceEndDate = Column(gvServiceOrderService, BookField::EndDate, "Дата по", 100);
  for (TgarGridColumn* C : {gvServiceOrderServiceBeginDate, gvServiceOrderServiceEndDate}) {
    C->Properties = Dates;
    C->SortOrder = C == gvServiceOrderServiceBeginDate ? soAscending : soNone;
  }
  FAmountProperties = new TgarSpinEditProperties(this);
  FAmountProperties->SetMinValue(1);
  // This is only the starting bound. UpdateServiceColumns narrows it for the focused line once
  // that line has both of its dates.
  FAmountProperties->SetMaxValue(INT32_MAX);
  gvServiceOrderServiceOrderAmount = Column(gvServiceOrderService, BookField::OrderAmount, "Величина заказа", 120);
  gvServiceOrderServiceOrderAmount->Properties = FAmountProperties;
  // The amount with its unit's word ("3 часа"), by the line's method.
  gvServiceOrderServiceOrderAmount->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
    TDataSet* L = Ctl->DataSet();
    TField *Amount = L ? L->FindField(BookField::OrderAmount) : nullptr, *Method = L ? L->FindField(BookField::ServiceMethod) : nullptr,
           *Service = L ? L->FindField("CurrentServiceId") : nullptr;
    if (!Amount || !Method || !Service) return std::string();
    const Variant A = Ctl->GetFieldValue(R, Amount), M = Ctl->GetFieldValue(R, Method), S = Ctl->GetFieldValue(R, Service);
    // Without a method or a current service there is no unit to name: the bare number is shown, or
    // nothing when the amount is empty too. Lines therefore need CurrentServiceId filled, which
    // the methods that write non-standard lines do themselves.
    if (VarIsEmptyValue(A) || VarIsEmptyValue(M) || VarIsEmptyValue(S)) return VarIsEmptyValue(A) ? std::string() : VarToStr(A);
    return FormatServiceMethodQuantity(VarToIntOrZero(A), VarToIntOrZero(M), true);
  };
  struct TPrice {
    TgarGridColumn** Column;
    const char *Field, *Caption;
    TvkcPriceBoxKind Kind;
  };
  // Each entry carries the address of the member that is to receive the new column, so one loop
  // fills four members. The three prices get the "(По тарифу)" text for an empty cell; the
  // commission does not.
  for (const TPrice& P : {TPrice{&gvServiceOrderServiceCostValue, "CostValue", "Стоимость", pbkPrice},
                          TPrice{&gvServiceOrderServiceInitialCostValue, "InitialCostValue", "Исходная стоимость", pbkPrice},
                          TPrice{&gvServiceOrderServiceNominalCostValue, "NominalCostValue", "Номинальная стоимость", pbkPrice},
                          TPrice{&gvServiceOrderServiceCommissionValue, "CommissionValue", "Комиссия", pbkCommission}}) {
    auto* Money = new TvkcPriceEditProperties(this);
    Money->SetKind(P.Kind);
    *P.Column = Column(gvServiceOrderService, P.Field, P.Caption, 140);
    (*P.Column)->Properties = Money;
    // A standard line without its own price is priced by the tariff.
    if (P.Kind == pbkPrice)
      (*P.Column)->OnGetDisplayText = [Money, Field = P.Field](const TgarGridDBDataController* Ctl, int R) {
        TDataSet* L = Ctl->DataSet();
        TField *Value = L ? L->FindField(Field) : nullptr, *Service = L ? L->FindField(BookField::ServiceId) : nullptr;
        if (!Value) return std::string();
        // The tariff text appears only when the money text is empty and the line has a standard
        // service. A non-standard line has no ServiceId, so its missing price stays an empty cell.
        const std::string Text = Money->GetDisplayText(Ctl->GetFieldValue(R, Value));
        return Text.empty() && Service && !VarIsEmptyValue(Ctl->GetFieldValue(R, Service)) ? std::string("(По тарифу)") : Text;
      };
  }
  gvServiceOrderServiceIncludeToVoucher = Column(gvServiceOrderService, BookField::IncludeToVoucher, "Включать в ваучер", 130);
  gvServiceOrderServiceIncludeToVoucher->EditKind = ekCheck;
  // The hints of a line's cells: a necessary line, or any line of an order that holds one, says
  // "Обязательная услуга"; a standard line's service first names the service of the set.
  {
    auto Necessary = [this](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::IsNecessary) : nullptr;
      return (F && IsTrueValue(Ctl->GetFieldValue(R, F))) || HasNecessaryService();
    };
    for (TgarGridColumn* C : {gvServiceOrderServiceBeginDate, gvServiceOrderServiceEndDate, gvServiceOrderServiceOrderAmount,
                              gvServiceOrderServiceCostValue, gvServiceOrderServiceInitialCostValue,
                              gvServiceOrderServiceNominalCostValue, gvServiceOrderServiceCommissionValue,
                              gvServiceOrderServiceIncludeToVoucher})
      C->OnGetHint = [Necessary](const TgarGridDBDataController* Ctl, int R) {
        return OrderGridCellHint(std::string(), false, std::string(), Necessary(Ctl, R), "Обязательная услуга");
      };
    gvServiceOrderServiceId->OnGetHint = [this, Necessary](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::ServiceId) : nullptr;
      const Variant Service = F ? Ctl->GetFieldValue(R, F) : Variant::Null();
      std::string Own;
      // A hint never raises: without the lookups it is only the row's text.
      try {
        if (!VarIsEmptyValue(Service)) GetServiceHint(Service, ValueOf(Order(), BookField::ServiceSetId), LanguageIdToCode(VkcCurrentLanguage()), Own);
      } catch (const std::exception&) {
        Own.clear();
      }
      return OrderGridCellHint(Own, false, std::string(), Necessary(Ctl, R), "Обязательная услуга");
    };
  }
  DisplayBy(Column(gvServiceOrderService, BookField::IsNecessary, "Обязательная", 110), BookField::IsNecessary, YesNo);
  DisplayBy(Column(gvServiceOrderService, BookField::IsAvoided, "Аннулирована", 110), BookField::IsAvoided, YesNo);
  gvVko_serviceordertouristTouristId = Column(gvVko_serviceordertourist, BookField::TouristId, "Турист", 260);
  DisplayBy(gvVko_serviceordertouristTouristId, BookField::TouristId, [this](const Variant& V) { return TouristFullName(V); });
  gvVko_serviceordertouristTouristTypeId = Column(gvVko_serviceordertourist, BookField::TouristTypeId, "Тип туриста", 190);
  DisplayBy(gvVko_serviceordertouristTouristTypeId, BookField::TouristTypeId,
            [](const Variant& V) { return LookupName("cdsTouristTypeLookup", V, LookupField::Name_MultiLanguage); });
  // A row's tourist and type are picked from lists narrowed as they open (the stay's tourists, the
  // types the order's services are sold to) where the row may still change; the choice is checked
  // against the tourist's age as it is written (HookTouristFields).
  for (auto [C, List, Cell] : {std::tuple{gvVko_serviceordertouristTouristId, &FTouristList, TvkoServiceTouristCell::Tourist},
                               {gvVko_serviceordertouristTouristTypeId, &FTypeList, TvkoServiceTouristCell::TouristType}}) {
    *List = std::make_unique<TpulClientDataSet>();
    (*List)->FieldDefs().Add(BookField::Id, ftInteger);
    (*List)->FieldDefs().Add("Name", ftString, 255);
    (*List)->CreateDataSet();
    C->Editing = true;
    C->EditKind = ekLookup;
    C->LookupDataSet = List->get();
    C->LookupKeyFieldNames = BookField::Id;
    C->LookupListFieldName = "Name";
    // Cell is a structured binding, which C++17 does not let a lambda capture by name; the
    // initialiser makes a plain copy. The copy also outlives the loop, as the handler needs.
    C->OnCanEditRecord = [this, Cell = Cell](const TgarGridDBDataController*, int R) { return TouristCellEditable(Cell, R); };
    C->OnLookupFilterRecord = [this, Cell = Cell](const TgarGridColumn*, TDataSet* L) {
      const Variant Id = L->FieldByName(BookField::Id)->Value();
      return Cell == TvkoServiceTouristCell::Tourist ? TouristOffered(Id) : TouristTypeOffered(Id);
    };
  }
  FTouristHelper = std::make_unique<TvkoFrameProviderHelper>(
      [this] { return dynamic_cast<TgarCustomDataFrame*>(TouristFrame()); }, nullptr, [this] { RefreshHeader(); });
  // Takes the helper from a function, so the destructor can cut the link by clearing that function
  // before the helper goes.
  gvVko_serviceordertourist->DataController()->ProviderHelperOf = [this]() { return FTouristHelper.get(); };
  {
    // "Подтверждено": a box for a place that needs its confirmation (none where none is needed),
    // changed only as ServiceTouristConfirmEditable allows; the hint says what an empty cell means.
    TgarGridColumn* C = gvVko_serviceordertourist->AddColumn("", "gvVko_serviceordertouristIsConfirmed");
    gvVko_serviceordertouristIsConfirmed = C;
    C->Caption = "Подтверждено";
    C->Width = 110;
    C->EditKind = ekCheck;
    UseInvisiblePropertiesForEmptyValue(C);
    auto Value = [](const TgarGridDBDataController* Ctl, int R, const char* Name) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Name) : nullptr;
      return F ? Ctl->GetFieldValue(R, F) : Variant::Null();
    };
    // The cell has three states. Null means that no confirmation is needed and the box is not
    // drawn, false draws an empty box for a place that still waits, and true draws a ticked one.
    // Turning Null into false here would make places look unconfirmed that need no confirmation at
    // all.
    C->OnGetUnboundValue = [Value](TgarGridDBDataController* Ctl, int R) {
      const Variant V = Value(Ctl, R, BookField::IsConfirmed);
      return VarIsEmptyValue(V) ? Variant::Null() : Variant(IsTrueValue(V));
    };
    C->OnGetHint = [Value](const TgarGridDBDataController* Ctl, int R) {
      std::string Own;
      GetConfirmNotRequiredText(Value(Ctl, R, BookField::IsConfirmed), Own);
      return OrderGridCellHint(Own, IsTrueValue(Value(Ctl, R, BookField::IsAvoided)), "Услуга аннулированна", false, std::string());
    };
    C->OnCanEditRecord = [this](const TgarGridDBDataController*, int R) { return ConfirmCellEditable(R); };
    C->OnSetUnboundValue = [this](TgarGridDBDataController* Ctl, int R, const Variant& V) {
      // ConfirmTourist changes the dataset's current row, so the clicked row has to become the
      // current one first.
      Ctl->LocateRecord(R);
      ConfirmTourist(IsTrueValue(V));
    };
  }
  DisplayBy(Column(gvVko_serviceordertourist, BookField::IsAvoided, "Аннулирован", 110), BookField::IsAvoided, YesNo);
  {
    // The row's place among the order's tourists, "(#n)"; none for an annulled row.
    TgarGridColumn* C = gvVko_serviceordertourist->AddColumn("", "gvVko_serviceordertouristDisplayOrder");
    C->Caption = "№";
    C->Width = 50;
    C->Editing = false;
    C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::IsAvoided) : nullptr;
      // R counts from 0, hence R + 1. The number follows the row's position in the grid and
      // annulled rows still take up a position: with the second of three rows annulled the cells
      // read 1, nothing, 3.
      const std::optional<std::string> Text = DisplayOrder(F && IsTrueValue(Ctl->GetFieldValue(R, F)), R + 1);
      return Text ? Variant(*Text) : Variant::Null();
    };
  }
  // The annulled services of the current tourist: what, when, and the penalties.
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::ServiceId, "Услуга", 200), BookField::ServiceId,
            [](const Variant& V) { return LookupName("cdsServiceLookup", V, LookupField::Name_MultiLanguage); });
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::BeginDate, "Дата с", 90), BookField::BeginDate, DateText);
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::EndDate, "Дата по", 90), BookField::EndDate, DateText);
  Column(gvVko_serviceordervoidedservice, BookField::OrderAmount, "Величина заказа", 120);
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::AvoidanceDateTime, "Дата аннуляции", 130), BookField::AvoidanceDateTime,
            [](const Variant& V) {
              return VarIsEmptyValue(V) ? std::string() : FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(VarToFloatOrZero(V)));
            });
  auto Money = [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatMoneyText(V, Variant::Null(), false, false); };
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::CustomerPenaltySum, "Сумма штрафа", 110), BookField::CustomerPenaltySum, Money);
  DisplayBy(Column(gvVko_serviceordervoidedservice, BookField::SupplierPenaltySum, "Сумма штрафа поставщику", 190), BookField::SupplierPenaltySum,
            Money);
  // Hands the line grid the box's own rules: a deletion goes to DeleteCurrentLine, which may annul
  // instead of deleting, and an applied line goes to LineApplied, which resets confirmations after
  // new dates and refreshes the header.
  FLineHelper = std::make_unique<TvkoFrameProviderHelper>(
      [this] { return dynamic_cast<TgarCustomDataFrame*>(LineFrame()); }, [this] { return DeleteCurrentLine(); },
      [this] { LineApplied(); });
  gvServiceOrderService->DataController()->ProviderHelperOf = [this]() { return FLineHelper.get(); };
  // Another tourist row: what may be done with it.
  FTouristSource->OnDataChange = [this](TDataSource*, TField* Field) {
    if (!Field) UpdateTouristButtons();
  };
  // A named field is an edit inside the current line and may lead to further values in that line.
  // A null field means another row or fresh data, and then only the columns' right to be edited
  // has to be worked out again.
  FLineSource->OnDataChange = [this](TDataSource*, TField* Field) {
    if (Field)
      LineValueChanged(Field);
    else
      UpdateServiceColumns();
  };
  auto* Split = new QSplitter(Qt::Vertical, tsOrderDataDetail);
  Split->setObjectName("spLines");
  Split->addWidget(gvServiceOrderService);
  Split->addWidget(gvVko_serviceordertourist);
  Split->addWidget(gvVko_serviceordervoidedservice);
  Page->addWidget(Split, 1);

  // A checkable button has already flipped by the time clicked arrives. RefreshHeader sets its
  // state again from the number of tourist rows, so a booking that was refused or cancelled lets
  // the button spring back.
  bOrder->setCheckable(true);
  connect(bOrder, &QPushButton::clicked, this, [this] { ReserveOrder(); });
  connect(eTouristQuantity, &QSpinBox::valueChanged, this, [this](int Value) {
    // Once tourist rows exist the quantity is counted, not typed, and changes made by code while
    // filling are ignored. With a limit of 4 and 6 typed, 4 < 6 warns and cuts the value to 4.
    if (FFilling || TouristCount() > 0 || !EnsureOrderEditing()) return;
    // A group service is ordered for at most its limit of tourists with a seat.
    if (const int32_t Limit = GetGroupTouristLimit(); Limit != 0 && Limit < Value - NoSeatTouristCount()) {
      const bool One = Services().Engine().Characteristic().CountGroupService == 1;
      ShowWarning(Format(One ? "Количество туристов для выбранной групповой услуги не может превышать %s"
                             : "Количество туристов для выбранных групповых услуг не может превышать %s",
                         {Variant(Limit)}));
      Value = Limit;
      // Without the blocker setValue would come back into this handler before the corrected value
      // has been written.
      const QSignalBlocker Quiet(eTouristQuantity);
      eTouristQuantity->setValue(Value);
    }
    Put(*Order(), "TouristQuantity", Value > 0 ? Variant(Value) : Variant::Null());
    RefreshHeader();
  });
  connect(bAddService, &QPushButton::clicked, this, [this] { AddServiceLine(); });
  connect(cbOnContract, &QCheckBox::clicked, this, [this](bool Checked) {
    // The box says "not under a contract", so it is the inverse of FByContract. It has already
    // flipped when clicked arrives; if the mode may not change it is set back to what really
    // holds.
    if (!SetContractMode(!Checked)) cbOnContract->setChecked(!FByContract);
  });
  connect(eOncyOnlySupplierId, &QComboBox::activated, this, [this](int Index) {
    if (FFilling) return;
    const QVariant Id = eOncyOnlySupplierId->itemData(Index);
    ChooseOnceOnlySupplier(Id.isValid() ? Variant(Id.toInt()) : Variant::Null());
  });
  connect(bNecessary, &QPushButton::clicked, this, [this] { OfferNecessaryServices(); });
  connect(bAddTourist, &QPushButton::clicked, this, [this] {
    std::string Error;
    // The last argument lets the user add a row even when nobody is free and pick the tourist by
    // hand. An empty Error after a refusal means that the user declined or the reason has already
    // been shown, so nothing more is reported.
    if (!AddServiceTourist(false, Error, true) && !Error.empty()) ReportError(Error);
  });
  connect(bTouristNoPlace1, &QPushButton::clicked, this, [this] {
    std::string Error;
    if (!AddServiceTourist(true, Error) && !Error.empty()) ShowWarning(Error);
  });
  connect(bDelTourist, &QPushButton::clicked, this, [this] { DeleteTouristRow(); });
  connect(bAvoidService, &QPushButton::clicked, this, [this] { AvoidCurrentService(); });
  connect(bAvoidPlace, &QPushButton::clicked, this, [this] { AvoidCurrentPlace(); });
  // One handler serves both combo boxes and differs only in which partner field the choice goes
  // to. The blank first entry has an invalid QVariant and is passed on as Null, which clears the
  // partner.
  for (auto [Combo, IsSupplier] : {std::pair{eSupplier, true}, {eOrg, false}})
    connect(Combo, &QComboBox::activated, this, [this, Combo = Combo, IsSupplier = IsSupplier](int Index) {
      if (FFilling) return;
      const QVariant Id = Combo->itemData(Index);
      ChoosePartner(Id.isValid() ? Variant(Id.toInt()) : Variant::Null(), IsSupplier);
    });
  connect(eLinkedAbodeOrderId, &QComboBox::activated, this, [this](int Index) {
    if (FFilling) return;
    SetLinkedAbodeOrder(eLinkedAbodeOrderId->itemData(Index).isValid() ? Variant(eLinkedAbodeOrderId->itemData(Index).toInt())
                                                                      : Variant::Null());
  });
}

// Takes off everything that could still call into this box: data sources, grid helpers and the
// validators on the tourist fields. Those fields belong to the order book's dataset, not to the
// box, and a validator left there would run with a dangling pointer at the next edit.
TvkoOrderBookServiceOrderEditBox::~TvkoOrderBookServiceOrderEditBox() {
  eOrderWishes_multilanguage->DataBinding()->SetDataSource(nullptr);
  FLineSource->OnDataChange = nullptr;
  FTouristSource->OnDataChange = nullptr;
  gvServiceOrderService->DataController()->ProviderHelperOf = nullptr;
  gvVko_serviceordertourist->DataController()->ProviderHelperOf = nullptr;
  if (TpulCustomDataFrame* F = TouristFrame(); F && F->GetDataSet())
    for (const char* Name : {BookField::TouristId, BookField::TouristTypeId})
      if (TField* Field = F->GetDataSet()->FindField(Name)) Field->OnValidate = nullptr;
  for (TgarGridDBTableView* V : {gvServiceOrderService, gvVko_serviceordertourist, gvVko_serviceordervoidedservice})
    V->DataController()->SetDataSource(nullptr);
}

TDataSet* TvkoOrderBookServiceOrderEditBox::Order() { return GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr; }
// Fetched through the order book at each call and not kept. The result is null when the book is
// not accessible, so callers test it before use; the tourist and annulled-service frames below
// follow the same rule.
TpulCustomDataFrame* TvkoOrderBookServiceOrderEditBox::LineFrame() {
  auto A = Access();
  return A ? A->GetServiceOrderServiceDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookServiceOrderEditBox::TouristFrame() {
  auto A = Access();
  return A ? A->GetServiceOrderTouristDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookServiceOrderEditBox::VoidedFrame() {
  auto A = Access();
  return A ? A->GetServiceOrderVoidedServiceDataFrame() : nullptr;
}
bool TvkoOrderBookServiceOrderEditBox::OrderEditing() { return Editing(Order()); }
// Opens the order for editing unless it is open already. The methods that write lines or tourists
// call it before their first write, and on false they have to leave without changing anything.
bool TvkoOrderBookServiceOrderEditBox::EnsureOrderEditing() {
  if (OrderEditing()) return true;
  TpulCustomDataFrame* F = GetDataFrame();
  return F && F->Edit();
}

// Created on first use, with its connection taken from the order book. Creating it loads nothing:
// LoadForBook does that and may throw. Code that must not start the services merely for display
// tests FServices itself instead of calling this.
TvkoTourServicesLoadData& TvkoOrderBookServiceOrderEditBox::Services() {
  if (!FServices) {
    auto A = Access();
    auto* Book = A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr;
    FServices = std::make_unique<TvkoTourServicesLoadData>(Book, ConnectLikeBook(Book));
  }
  return *FServices;
}

// Counts the rows as they stand, annulled lines included; a missing or closed frame gives 0.
int32_t TvkoOrderBookServiceOrderEditBox::LineCount() {
  TpulCustomDataFrame* F = LineFrame();
  return F && F->GetDataSet()->Active() ? F->GetDataSet()->RecordCount() : 0;
}
// Annulled places count here too, so an order whose places were all annulled still has tourists in
// this sense and remains "booked" for the header. Where only living places matter, TouristRows is
// filtered or RecountTourists is used.
int32_t TvkoOrderBookServiceOrderEditBox::TouristCount() {
  TpulCustomDataFrame* F = TouristFrame();
  return F && F->GetDataSet()->Active() ? F->GetDataSet()->RecordCount() : 0;
}

void TvkoOrderBookServiceOrderEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                                  std::function<Variant()> CurrentTourPoint,
                                                  std::function<void()> RebuildAllOrders) {
  TvkoOrderItemEditBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                   std::move(RebuildAllOrders));
  TDataSource* Source = DataSource();
  // The wishes editor is bound only if the order's dataset has the field; otherwise it is unbound
  // and disabled instead of failing on a missing field.
  const bool Wishes = Source && Source->DataSet() && Source->DataSet()->FindField(BookField::OrderWishes_multilanguage);
  eOrderWishes_multilanguage->DataBinding()->SetDataSource(Wishes ? Source : nullptr);
  if (Wishes) eOrderWishes_multilanguage->DataBinding()->SetDataField(BookField::OrderWishes_multilanguage);
  eOrderWishes_multilanguage->setEnabled(Wishes);
  BindDetails();
  // The mode must be known before the header is refreshed, because RefreshHeader shows either the
  // contract's controls or the one-off supplier's according to it.
  SyncContractMode();
  RefreshHeader();
}

// May be called repeatedly. Each call fetches the frames again and gives a grid no source when its
// frame is missing, so the grid is empty instead of keeping rows of a former dataset.
void TvkoOrderBookServiceOrderEditBox::BindDetails() {
  FLineSource->SetDataSet(LineFrame() ? LineFrame()->GetDataSet() : nullptr);
  FTouristSource->SetDataSet(TouristFrame() ? TouristFrame()->GetDataSet() : nullptr);
  gvServiceOrderService->DataController()->SetDataSource(LineFrame() ? FLineSource.get() : nullptr);
  gvVko_serviceordertourist->DataController()->SetDataSource(TouristFrame() ? FTouristSource.get() : nullptr);
  FVoidedSource->SetDataSet(VoidedFrame() ? VoidedFrame()->GetDataSet() : nullptr);
  gvVko_serviceordervoidedservice->DataController()->SetDataSource(VoidedFrame() ? FVoidedSource.get() : nullptr);
}

// Searches the nested points of each tour in the shared lookup and returns the set of the first
// match. If the lookup cannot be opened or does not hold the point, the loaded tour packet is
// asked, but only if the services were already created. Null means that neither knows the point;
// the order is then left without a service set.
Variant TvkoOrderBookServiceOrderEditBox::ServiceSetOfPoint(const Variant& TourPointId) {
  if (VarIsEmptyValue(TourPointId)) return Variant::Null();
  try {
    TpulCustomClientDataSet& Tours = VkcOpenLookup("cdsTourLookup");
    TvkoClone Clone(Tours);
    for (Clone->First(); !Clone->Eof(); Clone->Next()) {
      if (!Clone->FindField(LookupField::vkc_TourPoint)) break;
      TpulCustomClientDataSet* P = GetNestedDataSet(*Clone, "vkc_TourPoint");
      if (P && P->Locate(BookField::Id, TourPointId, 0) && P->FindField(BookField::ServiceSetId)) return P->FieldByName(BookField::ServiceSetId)->Value();
    }
  } catch (const std::exception&) {
  }
  // Without the tour lookup: the point's services in the tour's packet.
  if (FServices)
    for (const auto& S : FServices->Engine().Packet().Services)
      if (S.TourPointId == VarToIntOrZero(TourPointId)) return Variant(S.ServiceSetId);
  return Variant::Null();
}

void TvkoOrderBookServiceOrderEditBox::FillLinkedOrders() {
  // Tells the combo box's handler that the changes come from code, so filling the list is not
  // taken for the user choosing another stay, which would offer to delete the ordered services.
  FFilling = true;
  eLinkedAbodeOrderId->clear();
  eLinkedAbodeOrderId->addItem("", QVariant());
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetAbodeOrderDataFrame() : nullptr;
  auto* Orders = F ? FrameClientDataSet(F) : nullptr;
  const Variant Current = ValueOf(Order(), BookField::LinkedAbodeOrderId);
  const bool Stored = IsOrderStored();
  const Variant BookNumber = ValueOf(BookDataSet(), BookField::DocNumber);
  if (Orders && Orders->Active()) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant Id = FieldValueOrNull(*C, BookField::Id);
      // A stored order keeps its stay; a new one is offered the stays that are not annulled.
      if (Stored ? !VarSameValues(Id, Current) : IsTrue(FieldValueOrNull(*C, BookField::IsAvoided))) continue;
      const std::string Text = FormatOrderNumber(BookNumber, FieldValueOrNull(*C, BookField::OrderNumber), Variant());
      eLinkedAbodeOrderId->addItem(QString::fromStdString(Text), QVariant(VarToIntOrZero(Id)));
      if (VarSameValues(Id, Current)) eLinkedAbodeOrderId->setCurrentIndex(eLinkedAbodeOrderId->count() - 1);
    }
  }
  const bool HasField = Order() && Order()->FindField(BookField::LinkedAbodeOrderId);
  // A stored order cannot move to another stay: its list holds at most its own stay and the
  // control is off.
  eLinkedAbodeOrderId->setEnabled(HasField && !Stored);
  // The stay's hotel, its town and its dates; an annulled stay is shown inactive.
  std::string Info;
  bool Annulled = false;
  if (Orders && Orders->Active() && !VarIsEmptyValue(Current)) {
    TvkoClone C(*Orders);
    if (C->Locate(BookField::Id, Current, 0)) {
      const Variant Hotel = FieldValueOrNull(*C, BookField::HotelId);
      // Puts together a text such as "Hotel, Town, 01.07.2024-08.07.2024". The town is found
      // through the hotel's row, and each part that is missing is left out together with its
      // separator.
      Info = LookupName("cdsHotelLookup", Hotel, LookupField::Name_MultiLanguage);
      if (TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup"); Hotels && Hotels->Active() && Hotels->FindField(LookupField::TownId)) {
        const std::string Town = LookupName("cdsTownLookup", Hotels->Lookup(LookupField::Id, Hotel, LookupField::TownId), "Name_MultiLanguage");
        if (!Town.empty()) Info += ", " + Town;
      }
      if (!VarIsEmptyValue(FieldValueOrNull(*C, BookField::BeginDate))) Info += ", " + DateText(FieldValueOrNull(*C, BookField::BeginDate));
      if (!VarIsEmptyValue(FieldValueOrNull(*C, BookField::EndDate))) Info += "-" + DateText(FieldValueOrNull(*C, BookField::EndDate));
      Annulled = IsTrue(FieldValueOrNull(*C, BookField::IsAvoided));
    }
  }
  eLinkedAbodeOrderInfo->setText(QString::fromStdString(Info));
  eLinkedAbodeOrderId->setStyleSheet(Annulled ? "color: gray;" : QString());
  FFilling = false;
}

// Recomputes the header from the data, so it can follow any change. It is also called after
// refusals, to put back a button or combo box that the user has already moved. The sequence
// matters in places: the stay's text is filled before its visibility is decided, and the annulment
// actions are set before the necessary lines switch the tourist check off.
void TvkoOrderBookServiceOrderEditBox::RefreshHeader() {
  TDataSet* D = Order();
  const Variant Set = ValueOf(D, BookField::ServiceSetId);
  eServiceSet->setText(QString::fromStdString(LookupName("cdsServiceSetLookup", Set, LookupField::Name_MultiLanguage)));
  FillPartners();
  // The voucher number, for orders of services sold with one (the server gives it when the order is saved).
  const std::string Voucher = VoucherNumberText(ValueOf(D, BookField::VoucherNumberPrefix), ValueOf(D, BookField::VoucherNumber));
  lVoucherNumber->setVisible(!Voucher.empty());
  eVoucherNumber->setVisible(!Voucher.empty());
  eVoucherNumber->setText(QString::fromStdString(Voucher));
  eVoucherNumber->setToolTip(QString::fromStdString(Voucher));
  const Variant Contract = ValueOf(D, BookField::GiveByContractId);
  // Sets the contract's Id alone; the visible text is made by the editor's display handler from
  // the order's contract number and date.
  eGiveByContract->SetEditValue(Contract);
  std::string Period;
  if (!VarIsEmptyValue(Contract))
    FormatContractPeriodHint(ValueOf(D, BookField::ContractDocNumber), ValueOf(D, BookField::ContractBeginDate),
                             ValueOf(D, BookField::ContractEndDate), Period);
  eGiveByContract->setToolTip(QString::fromStdString(Period));
  // Counts the places that are not annulled; an empty IsAvoided counts as not annulled. With three
  // rows of which one is annulled the quantity shown is 2.
  const int32_t Active = [&] {
    int32_t N = 0;
    TpulCustomDataFrame* F = TouristFrame();
    auto* T = F ? FrameClientDataSet(F) : nullptr;
    if (T && T->Active()) {
      TvkoClone C(*T);
      for (C->First(); !C->Eof(); C->Next())
        if (FieldValueOrNull(*C, BookField::IsAvoided).IsNull() || !FieldValueOrNull(*C, BookField::IsAvoided).AsBoolean()) ++N;
    }
    return N;
  }();
  {
    // Booked, the order counts its tourists; before, the user types how many it is for.
    const QSignalBlocker Quiet(eTouristQuantity);
    eTouristQuantity->setValue(TouristCount() > 0 ? Active : VarToIntOrZero(ValueOf(D, BookField::TouristQuantity)));
  }
  FillLinkedOrders();
  const Variant Linked = ValueOf(D, BookField::LinkedAbodeOrderId);
  eLinkedAbodeOrderInfo->setVisible(!eLinkedAbodeOrderInfo->text().isEmpty());
  // Asks for visibility relative to the group box: isVisible would be false as long as the whole
  // page is not on screen, and the label would then be hidden for good on the first fill.
  lLinkedAbodeOrderInfo->setVisible(eLinkedAbodeOrderInfo->isVisibleTo(gbTop));
  (void)Linked;
  const bool HasOrder = D && D->Active() && !D->IsEmpty();
  FillOnceOnlySuppliers();
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  const Variant Avoided = ValueOf(D, BookField::IsAvoided);
  // An order is locked when there is none or when it is annulled. The controls that would change
  // it use this flag together with their own conditions.
  const bool Locked = !HasOrder || (!VarIsEmptyValue(Avoided) && Avoided.AsBoolean());
  for (QWidget* W : std::initializer_list<QWidget*>{lGiveByContract, eGiveByContract}) W->setVisible(ByContract() && !Agency);
  lOncyOnlySupplierId->setVisible(!ByContract() && !Agency);
  eOncyOnlySupplierId->setVisible(!ByContract() && !Agency);
  eOncyOnlySupplierId->setEnabled(!Locked);
  cbOnContract->setChecked(!ByContract());
  // The mode changes only for a new order without lines (the agency edition sells no one-off services).
  TpulCustomDataFrame* OrderFrame = GetDataFrame();
  cbOnContract->setEnabled(!Locked && !Agency && LineCount() == 0 && OrderFrame &&
                           IsRecordInserted(*FrameClientDataSet(OrderFrame)));
  // "Заказать" books the order for as many tourists as it is for, until it is first saved;
  // pressed ("Заказано") it takes the booking back.
  const bool Booked = TouristCount() > 0;
  // Booking needs at least one line and a quantity above zero, and it ends with the first save:
  // afterwards places leave the order through annulment, not by pressing the button again.
  bOrder->setEnabled(HasOrder && !Locked && LineCount() > 0 && eTouristQuantity->value() > 0 && !IsOrderStored());
  bOrder->setText(Booked ? "Заказано" : "Заказать");
  bOrder->setChecked(Booked);
  // The quantity is typed while the order has lines and no tourists yet.
  eTouristQuantity->setEnabled(HasOrder && !Locked && !Booked && LineCount() > 0);
  bAddService->setEnabled(HasOrder && !Locked && !HasNecessaryService() && !(Agency && !ByContract()));
  UpdateTouristButtons();
  bTouristNoPlace1->setEnabled(HasOrder && LineCount() > 0 && ByContract());
  UpdateNoSeatButtonHint();
  bAvoidService->setEnabled(HasOrder && LineCount() > 0 && IsOrderStored() && !HasNecessaryService());
  // Annulling a single place makes sense where a service is sold per tourist, so besides a stored
  // order without necessary lines an individual service is required.
  bAvoidPlace->setEnabled(HasOrder && TouristCount() > 0 && IsOrderStored() && !HasNecessaryService() &&
                          HasIndividualService());
  // The agreement with the stay's tourists is the user's only while no necessary line holds them.
  UpdateAvoidActions();
  // Comes after UpdateAvoidActions, which settles the button first; this line can only take the
  // permission away.
  if (bCheckLinkedTourists->isEnabled() && HasNecessaryService()) bCheckLinkedTourists->setEnabled(false);
  UpdateServiceColumns();
  // Repeated on each refresh because the hooks can be set only while the tourist dataset is open.
  // Assigning the same handlers again has no further effect.
  HookTouristFields();
  FillTouristLists();
}

// The button works both ways: it books an order without tourists, and for an unsaved order that
// has them it offers to cancel the booking. The questions about stop-sale and missing contract
// come before the first tourist is added, so a refusal leaves the order untouched. The header is
// refreshed in every case because the button has already changed its state.
bool TvkoOrderBookServiceOrderEditBox::ReserveOrder() {
  bool Done = false;
  if (TouristCount() == 0 || IsOrderStored()) {
    // Places of a stop-sale by request or outside a contract await the supplier's confirmation.
    const bool StopSale = ByContract() && IsPartnerAvailable();
    bool Go = true;
    if (!ByContract())
      Go = ConfirmWarning("Заказ дополнительной услуги не по договору, заказанные места будут требовать подтверждения. Продолжить?");
    else if (StopSale)
      Go = ConfirmIgnore("По данной услуге наступила остановка продажи, заказанные места будут требовать подтверждения. Продолжить?");
    // The flag makes the new places wait for a confirmation: FillOrderTourists then sets each
    // place to unconfirmed.
    if (Go) Done = FillOrderTourists(StopSale || !ByContract());
  } else if (ConfirmWarningFmt("Отменить заказ №%s?", {Variant(FormatOrderNumber(ValueOf(BookDataSet(), BookField::DocNumber),
                                                                                     ValueOf(Order(), BookField::OrderNumber), Variant()))})) {
    ClearTourists();
    Done = true;
  }
  RefreshHeader();
  return Done;
}

bool TvkoOrderBookServiceOrderEditBox::FillOrderTourists(bool Unconfirmed) {
  TDataSet* D = Order();
  if (!D || !EnsureOrderEditing()) return false;
  // Read before the loop because AddServiceTourist overwrites the quantity with the current count
  // after each tourist. Reading it inside the loop would compare against 1, then 2, and never
  // reach the number the user asked for.
  const int32_t Wanted = VarToIntOrZero(ValueOf(D, BookField::TouristQuantity));
  int32_t Added = 0;
  std::string Error;
  while (Added < Wanted && AddServiceTourist(false, Error)) ++Added;
  // The first refusal ends the booking: the order is for the tourists it found.
  if (Added == 0) {
    // A refusal is reported only if nobody could be added. If 3 were wanted and 2 were free, the
    // booking succeeds quietly with 2.
    if (!Error.empty()) ReportError(Error);
    return false;
  }
  if (!EnsureOrderEditing()) return false;
  Put(*D, BookField::TouristQuantity, Variant(Added));
  // Done after the tourists exist, since it walks their rows. It overrides the default
  // confirmation each of them got from the lines.
  if (Unconfirmed) ResetTouristConfirmations();
  Put(*D, BookField::OrderDateTime, Variant(TDateTime(NowUTC())));
  return true;
}

// Deletes the current row until none is left and stops at the first refused deletion, which would
// otherwise repeat forever. The booking moment and the quantity are emptied with the tourists, so
// the order looks as it did before the booking and a new quantity can be typed or proposed.
void TvkoOrderBookServiceOrderEditBox::ClearTourists() {
  TpulCustomDataFrame* F = TouristFrame();
  if (!F || !EnsureOrderEditing()) return;
  while (F->GetDataSet()->Active() && !F->GetDataSet()->IsEmpty())
    if (!F->Delete()) break;
  Put(*Order(), "OrderDateTime", Variant::Null());
  Put(*Order(), "TouristQuantity", Variant::Null());
  // Forgets the remembered confirmation default, so the next tourist takes it from the lines
  // again.
  FDefaultIsConfirmed.reset();
}

void TvkoOrderBookServiceOrderEditBox::ReportError(const std::string& Text) {
  lStatus->setText(QString::fromStdString(Text));
  ShowError(Text);
}

bool TvkoOrderBookServiceOrderEditBox::AddOrder() {
  if (!TvkoOrderItemEditBox::AddOrder()) return false;
  TDataSet* D = Order();
  // Without a tour point of its own (the editor lists the order kinds when it has no tour list)
  // the order takes the tour's first service point.
  if (VarIsEmptyValue(ValueOf(D, BookField::TourPointId))) try {
      // A failure to load is swallowed: the order is still created, only without a tour point, and
      // then without a service set as well.
      if (Services().LoadForBook(0, false) && !Services().Engine().Packet().Services.empty())
        Put(*D, BookField::TourPointId, Variant(Services().Engine().Packet().Services.front().TourPointId));
    } catch (const std::exception&) {
    }
  // Follows the choice of the point, because the service set is found through the point.
  Put(*D, BookField::ServiceSetId, ServiceSetOfPoint(ValueOf(D, BookField::TourPointId)));
  FByContract = true;  // every new order starts under a contract
  cbOnContract->setChecked(false);
  BindDetails();
  RefreshHeader();
  return true;
}

bool TvkoOrderBookServiceOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderItemEditBox::LocateOrder(OrderNumber);
  // The order has changed, and the contract mode is a property of the order shown, not of the box;
  // the header needs the new mode.
  SyncContractMode();
  RefreshHeader();
  return Found;
}

void TvkoOrderBookServiceOrderEditBox::RefreshOrderView() {
  // The remembered default confirmation belongs to the order as it was shown before and must not
  // pass to tourists added after a reload.
  FDefaultIsConfirmed.reset();
  TvkoOrderItemEditBox::RefreshOrderView();
  SyncContractMode();
  RefreshHeader();
}

// Stops at the first problem and describes it in Message. After the base's checks it asks for at
// least one tourist row, a one-off supplier outside a contract, and a tourist type on each row. A
// row without a named tourist is not refused by this method itself. With no order there is nothing
// to check and the result is true.
bool TvkoOrderBookServiceOrderEditBox::ValidateOrder(std::string& Message) {
  if (!TvkoOrderItemEditBox::ValidateOrder(Message)) return false;
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return true;
  if (TouristCount() == 0) {
    Message = "Для сохранения необходимо заказать услугу";
    return false;
  }
  // Outside a contract the one-off supplier is required.
  if (!ByContract() && VarIsEmptyValue(ValueOf(D, BookField::OnceOnlySupplierId))) {
    Message = "Поле не может быть пустым";
    return false;
  }
  TpulCustomDataFrame* F = TouristFrame();
  if (auto* T = F ? FrameClientDataSet(F) : nullptr) {
    TvkoClone C(*T);
    for (C->First(); !C->Eof(); C->Next())
      if (VarIsEmptyValue(FieldValueOrNull(*C, BookField::TouristTypeId))) {
        Message = "Поле не может быть пустым";
        return false;
      }
  }
  return true;
}

// Three outcomes are possible. A necessary service on the current line of a book past status 1 is
// given up through GiveUpNecessaryService. Otherwise the question depends on whether one of the
// order's lines is necessary, and a Cancel keeps the order. A missing status is read as 1 and so
// leads to plain deletion.
bool TvkoOrderBookServiceOrderEditBox::DeleteOrder() {
  // A necessary service of a book past its first status is given up, not deleted: its tourists are
  // annulled for it, in this order and in the orders that share it.
  if (TDataSet* L = LineFrame() ? LineFrame()->GetDataSet() : nullptr;
      L && L->Active() && !L->IsEmpty() && VarToBoolDef(ValueOf(L, BookField::IsNecessary), false) &&
      VarToIntDef(ValueOf(BookDataSet(), BookField::Status), 1) != 1)
    return GiveUpNecessaryService();
  bool Necessary = false;
  if (TpulCustomDataFrame* F = LineFrame(); F && F->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(F));
    for (C->First(); !C->Eof(); C->Next())
      if (!FieldValueOrNull(*C, BookField::IsNecessary).IsNull() && FieldValueOrNull(*C, BookField::IsNecessary).AsBoolean()) Necessary = true;
  }
  if (!ConfirmWarning(Necessary ? "Вы действительно хотите отказаться от заказа обязательных дополнительных услуг?"
                                : "Удалить заказ?"))
    return false;
  // The call goes to the class below TvkoOrderItemEditBox, so whatever that class adds to a
  // deletion does not run; the question has already been asked here.
  return TvkoOrderBookServiceLinkBox::DeleteOrder();
}

bool TvkoOrderBookServiceOrderEditBox::SetLinkedAbodeOrder(const Variant& AbodeOrderId) {
  TDataSet* D = Order();
  if (!D || !D->FindField(BookField::LinkedAbodeOrderId) || !EnsureOrderEditing()) return false;
  // The services follow the stay: those ordered for another stay go, with their tourists, once the user agrees.
  if (LineCount() > 0 || TouristCount() > 0) {
    if (!ConfirmWarning("Заказанные услуги будут удалены. Продолжить?")) {
      // The combo box already shows the stay the user picked. The refresh puts it back to the stay
      // the order really has.
      RefreshHeader();
      return false;
    }
    const bool Keep = InternalChange;
    // While the flag is set, LineValueChanged and DeleteCurrentLine stand aside, so emptying the
    // order raises no questions and no recalculation. The former value is put back at the end,
    // because the caller may have set the flag itself.
    InternalChange = true;
    for (TpulCustomDataFrame* F : {LineFrame(), TouristFrame()})
      while (F && F->GetDataSet()->Active() && !F->GetDataSet()->IsEmpty())
        if (!F->Delete()) break;
    InternalChange = Keep;
  }
  D->FieldByName(BookField::LinkedAbodeOrderId)->SetValue(VarIsEmptyValue(AbodeOrderId) ? Variant::Null() : AbodeOrderId);
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetAbodeOrderDataFrame() : nullptr;
  // The hotel is copied beside the stay's Id only when the order has such a field and the stays
  // are open; clearing the stay clears the hotel too.
  if (auto* Orders = F ? FrameClientDataSet(F) : nullptr; Orders && Orders->Active() && D->FindField("LinkedHotelId"))
    Put(*D, "LinkedHotelId", VarIsEmptyValue(AbodeOrderId) ? Variant::Null() : Orders->Lookup(BookField::Id, AbodeOrderId, BookField::HotelId));
  RefreshHeader();
  return true;
}

// ---- the service board ------------------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::OrderServicesOnBoard() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  // The board covers the trip's dates from the order book, not the dates of this order, which may
  // still be empty.
  const Variant Begin = ValueOf(Book, BookField::BeginDate), End = ValueOf(Book, BookField::EndDate);
  if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) {
    ReportError("Не заданы даты заявки");
    return false;
  }
  try {
    if (!Services().LoadForBook(0, false)) {
      ReportError("Услуги тура не загружены");
      return false;
    }
  } catch (const std::exception& E) {
    ReportError(E.what());
    return false;
  }
  // The bounds are cut to whole days because the board's columns are days: a trip from 10 July
  // 14:00 to 17 July 12:00 asks for the 10th to the 17th.
  TvkcAbodeLoadBoxParams Params(Variant(TDateTime(std::floor(VarToFloatOrZero(Begin)))), 1,
                                Variant(TDateTime(std::floor(VarToFloatOrZero(End)))));
  // A set handler answers in place of the dialog, so the group source below is not touched on that
  // path.
  if (OnOrderOnBoard) return OnOrderOnBoard(*this, Params);
  // The board's groups: those of the rows offered, named as the packet names them (there is no
  // common lookup of service set groups).
  TvkoDateGridServiceFrame::GroupSource() = [this](std::vector<std::pair<int32_t, std::string>>& Groups) {
    if (!FServices) return;
    const TvkoTourServices& E = FServices->Engine();
    for (const auto& S : E.Packet().Services)
      if (S.ServiceSetGroupId) Groups.emplace_back(*S.ServiceSetGroupId, E.GetServiceSetGroupName(S.ServiceSetGroupId, VkcCurrentLanguage()));
  };
  // The group source is shared by all boards and its lambda holds this box. The destructor clears
  // it on every way out, an exception included, so that no later board calls into a box that is
  // gone.
  struct TUnset {
    ~TUnset() { TvkoDateGridServiceFrame::GroupSource() = nullptr; }
  } Unset;
  // The dialog reaches this box through FSelf as its data provider: it has the rows and cells
  // filled, takes the runs to start with, and hands back the chosen ones for ApplyClusters.
  return ExecuteDateGridSelectionDialog(FrameClass<TvkoDateGridServiceFrame>(), FSelf, &Params);
}

void TvkoOrderBookServiceOrderEditBox::FillBoardData(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Lines,
                                                     TgarCustomClientDataSet& Cells) {
  CreateDataSets<TvkcAbodeServiceCellInfo>(&Lines, &Cells);
  // The shared structure has already been created, and further fields can be added only to a
  // closed dataset, which CreateDataSet then builds anew with the full set of fields.
  Lines.Close();
  Lines.FieldDefs().Add("Name", ftString, 80);
  // What the service board reads of a row besides the service.
  Lines.FieldDefs().Add("ServiceSetId", ftInteger);
  Lines.FieldDefs().Add("ServiceSetGroupId", ftInteger);
  Lines.FieldDefs().Add("VoucherNumberPrefix", ftString, 20);
  Lines.FieldDefs().Add("ContractMask", ftInteger);
  Lines.FieldDefs().Add("TimeCheckIn", ftDateTime);
  Lines.FieldDefs().Add("TimeCheckOut", ftDateTime);
  Lines.FieldDefs().Add("IsAdditionalDay", ftBoolean);
  Lines.FieldDefs().Add("Filtered", ftBoolean);
  Lines.FieldDefs().Add("ServiceNow", ftDateTime);
  Lines.FieldDefs().Add("ServiceStopSalePeriod", ftInteger);
  Lines.FieldDefs().Add("ByRequestAfterStopSale", ftBoolean);
  Lines.CreateDataSet();
  TDataSet* D = Order();
  const Variant Linked = ValueOf(D, BookField::LinkedAbodeOrderId);
  auto& S = Services();
  // The linked stay is passed on before the available services are computed, so the list can
  // depend on that stay.
  S.SetHotelContextFor(Linked);
  std::vector<TvkoSvcBoardService> Rows;
  std::vector<TvkoSvcBoardDate> Dates;
  const TvkoSvcBook Book = S.ReadBook();
  S.Engine().FillAvailableServices(Book, true, VarToIntOrZero(ValueOf(D, BookField::TourPointId)), OptInt(Linked), &ZoneNow,
                                   Rows, Dates);
  // Board rows and cells have dense ids, row by row; services offered but not to be chosen stay off.
  FBoardServiceIds.clear();
  std::map<int32_t, int32_t> RowOf;  // the engine's service row Id -> board row Id
  for (const auto& R : Rows) {
    if (R.Filtered) continue;
    FBoardServiceIds.push_back(R.ServiceId);
    const int32_t Id = static_cast<int32_t>(FBoardServiceIds.size());
    RowOf[R.Id] = Id;
    Lines.Append();
    Lines.FieldByName(BookField::Id)->SetAsInteger(Id);
    Lines.FieldByName(BookField::ServiceId)->SetAsInteger(R.ServiceId);
    Lines.FieldByName(BookField::ServiceMethod)->SetAsInteger(R.ServiceMethod);
    Lines.FieldByName(BookField::ServiceTypeId)->SetAsInteger(R.ServiceTypeId);
    Lines.FieldByName(BookField::Name)->SetAsString(LookupName("cdsServiceLookup", Variant(R.ServiceId), LookupField::Name_MultiLanguage));
    Lines.FieldByName(BookField::ServiceSetId)->SetAsInteger(R.ServiceSetId);
    if (R.ServiceSetGroupId) Lines.FieldByName("ServiceSetGroupId")->SetAsInteger(*R.ServiceSetGroupId);
    if (!R.VoucherNumberPrefix.empty()) Lines.FieldByName(BookField::VoucherNumberPrefix)->SetAsString(R.VoucherNumberPrefix);
    Lines.FieldByName("ContractMask")->SetAsInteger(int32_t(R.ContractMask));
    if (R.TimeCheckIn) Lines.FieldByName("TimeCheckIn")->SetAsDateTime(*R.TimeCheckIn);
    if (R.TimeCheckOut) Lines.FieldByName("TimeCheckOut")->SetAsDateTime(*R.TimeCheckOut);
    Lines.FieldByName("IsAdditionalDay")->SetAsBoolean(R.IsAdditionalDay);
    Lines.FieldByName("Filtered")->SetAsBoolean(false);
    if (R.ServiceNow) Lines.FieldByName("ServiceNow")->SetAsDateTime(*R.ServiceNow);
    if (R.ServiceStopSalePeriod) Lines.FieldByName("ServiceStopSalePeriod")->SetAsInteger(*R.ServiceStopSalePeriod);
    Lines.FieldByName(BookField::ByRequestAfterStopSale)->SetAsBoolean(R.ByRequestAfterStopSale);
    Lines.Post();
  }
  // A line whose service the set no longer offers keeps a row of its own: its run stays on the
  // board, and is not taken for removed (and annulled) when the board is closed.
  if (TpulCustomDataFrame* F = LineFrame(); F && F->GetDataSet()->Active()) {
    // Read once before the loop; its check times are used below for lines of method 3.
    const TvkoSvcStay Stay = LinkedStay();
    TvkoClone C(*FrameClientDataSet(F));
    for (C->First(); !C->Eof(); C->Next()) {
      const int32_t Service = VarToIntOrZero(FieldValueOrNull(*C, BookField::ServiceId));
      const Variant Avoided = FieldValueOrNull(*C, BookField::IsAvoided);
      if (Service == 0 || (!Avoided.IsNull() && Avoided.AsBoolean()) ||
          std::find(FBoardServiceIds.begin(), FBoardServiceIds.end(), Service) != FBoardServiceIds.end())
        continue;
      TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsServiceLookup");
      const int32_t Method = VarToIntDef(Lookup ? Lookup->Lookup(LookupField::Id, Variant(Service), LookupField::ServiceMethod) : Variant(), 1);
      // Entering the service here also serves the search above: a second line of the same service
      // finds it and gets no second row. Such a row has no cells of its own, since cells come from
      // the engine's dates.
      FBoardServiceIds.push_back(Service);
      Lines.Append();
      Lines.FieldByName(BookField::Id)->SetAsInteger(static_cast<int32_t>(FBoardServiceIds.size()));
      Lines.FieldByName(BookField::ServiceId)->SetAsInteger(Service);
      Lines.FieldByName(BookField::ServiceMethod)->SetAsInteger(Method);
      if (Lookup) Lines.FieldByName(BookField::ServiceTypeId)->SetValue(Lookup->Lookup(LookupField::Id, Variant(Service), LookupField::ServiceTypeId));
      Lines.FieldByName(BookField::Name)->SetAsString(LookupName("cdsServiceLookup", Variant(Service), LookupField::Name_MultiLanguage));
      Lines.FieldByName(BookField::ServiceSetId)->SetValue(ValueOf(D, BookField::ServiceSetId));
      // Only a service of method 3 with a linked stay gets check times, taken from that stay. A
      // BeginDay of 0 means that there is no stay, and the times then remain empty.
      if (Method == 3 && Stay.BeginDay != 0) {
        Lines.FieldByName("TimeCheckIn")->SetAsDateTime(Stay.CheckInTime);
        Lines.FieldByName("TimeCheckOut")->SetAsDateTime(Stay.CheckOutTime);
        Lines.FieldByName("IsAdditionalDay")->SetAsBoolean(Stay.IsAdditionalDay);
      }
      Lines.FieldByName("Filtered")->SetAsBoolean(false);
      Lines.Post();
    }
  }
  std::stable_sort(Dates.begin(), Dates.end(), [&](const TvkoSvcBoardDate& A, const TvkoSvcBoardDate& B) {
    return RowOf[A.MasterId] < RowOf[B.MasterId];
  });
  int32_t CellId = 0;
  for (const auto& X : Dates) {
    const auto Row = RowOf.find(X.MasterId);
    if (Row == RowOf.end()) continue;
    Cells.Append();
    Cells.FieldByName(BookField::Id)->SetAsInteger(++CellId);
    Cells.FieldByName("MasterId")->SetAsInteger(Row->second);
    Cells.FieldByName(BookField::BeginDate)->SetAsDateTime(X.BeginDate);
    Cells.FieldByName(BookField::EndDate)->SetAsDateTime(X.EndDate);
    // These four limits are optional. An absent one leaves its field empty, which is different
    // from a limit of 0.
    for (auto [Name, V] : {std::pair{"MinOrderPeriod", X.MinOrderPeriod}, {"MaxOrderPeriod", X.MaxOrderPeriod},
                           {"MinOrderAmount", X.MinOrderAmount}, {"OrderStep", X.OrderStep}})
      if (V) Cells.FieldByName(Name)->SetAsInteger(*V);
    Cells.FieldByName("IsNeedConfirm")->SetAsBoolean(X.IsNeedConfirm);
    Cells.FieldByName(BookField::IsNecessary)->SetAsBoolean(X.IsNecessary);
    Cells.FieldByName("OrderFixedDate")->SetAsBoolean(X.OrderFixedDate);
    Cells.Post();
  }
}

void TvkoOrderBookServiceOrderEditBox::PrepareBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Clusters) {
  // The order's lines are the runs the board starts with.
  TpulCustomDataFrame* F = LineFrame();
  if (!F || !F->GetDataSet()->Active()) return;
  TvkoClone C(*FrameClientDataSet(F));
  const TvkoSvcStay Stay = LinkedStay();
  int32_t Id = 0;
  for (C->First(); !C->Eof(); C->Next()) {
    // Annulled lines are not runs: put on the board they would come back as living services when
    // the board is applied.
    if (!FieldValueOrNull(*C, BookField::IsAvoided).IsNull() && FieldValueOrNull(*C, BookField::IsAvoided).AsBoolean()) continue;
    const int32_t Service = VarToIntOrZero(FieldValueOrNull(*C, BookField::ServiceId));
    const auto Row = std::find(FBoardServiceIds.begin(), FBoardServiceIds.end(), Service);
    // Lines without a board row are passed over, such as non-standard lines, whose ServiceId is
    // empty. ApplyClusters leaves non-standard lines alone in turn.
    if (Row == FBoardServiceIds.end()) continue;
    Clusters.Append();
    Put(Clusters, "Id", Variant(++Id));
    // The row's Id is its position in the list plus 1, as FillBoardData numbered it: the service
    // at index 0 belongs to row 1.
    Put(Clusters, "MasterId", Variant(int32_t(Row - FBoardServiceIds.begin()) + 1));
    Put(Clusters, "ServiceId", Variant(Service));
    // The line the run stands for: a run the user leaves as it was keeps its line.
    Put(Clusters, "ServiceLineId", FieldValueOrNull(*C, BookField::Id));
    // The board shows days: a line of a stay's twenty-four-hour service that runs into the stay's
    // additional day ends on the board the day before.
    const Variant B = FieldValueOrNull(*C, BookField::BeginDate), En = FieldValueOrNull(*C, BookField::EndDate);
    // The method decides about the shift of the end day below. For a stay with an additional day,
    // a line of method 3 that ends on 11 July at 12:00 is shown as ending on 10 July; with method
    // 2 the same end stays on the 11th. ApplyClusters converts the board's days back through
    // ServiceLinePeriodOfRun.
    const int32_t Method = VarToIntOrZero(FieldValueOrNull(*C, BookField::ServiceMethod));
    if (!VarIsEmptyValue(B)) Put(Clusters, "BeginDate", Variant(TDateTime(std::floor(VarToFloatOrZero(B)))));
    if (!VarIsEmptyValue(En))
      Put(Clusters, "EndDate",
          Variant(TDateTime(std::floor(VarToFloatOrZero(En)) - (Method == 3 && Stay.BeginDay != 0 && Stay.IsAdditionalDay ? 1 : 0))));
    Put(Clusters, "OrderAmount", FieldValueOrNull(*C, BookField::OrderAmount));
    Put(Clusters, "IsNecessary", FieldValueOrNull(*C, BookField::IsNecessary));
    Put(Clusters, "ClasterState", Variant(0));
    Clusters.Post();
  }
}

void TvkoOrderBookServiceOrderEditBox::ApplyBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Clusters) {
  std::string Error;
  // False with an empty text means that the user cancelled or nothing was left to write, so only a
  // real reason is shown.
  if (!ApplyClusters(Clusters, Error) && !Error.empty()) ReportError(Error);
}

// Works in two halves. First come the checks and questions: a common contract, tourists who may
// take the services, the group limit, confirmations, and the annulment of stored lines that left
// the board. Only then are the standard lines deleted and written again from the runs, followed by
// the voucher prefix, surplus tourists, the contract and the header. Steps of the second half read
// the lines just written, so they cannot be moved up.
bool TvkoOrderBookServiceOrderEditBox::ApplyClusters(TgarCustomClientDataSet& Clusters, std::string& Error) {
  TDataSet* D = Order();
  TpulCustomDataFrame* Lines = LineFrame();
  if (!D || !Lines || !EnsureOrderEditing()) return false;
  auto& E = Services().Engine();
  // The services chosen together must share a contract.
  uint32_t Mask = ~0u;
  std::vector<TvkoSvcLineRef> Refs;
  std::string Prefix;  // services sold with a voucher are ordered alone (the board sees to it)
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    const int32_t Service = VarToIntOrZero(FieldValueOrNull(Clusters, BookField::ServiceId));
    // A service may have several rows at this tour point, so their contract masks are joined with
    // OR, and the results of the runs are then combined with AND. Masks 011 and 110 leave 010, one
    // common contract; 011 and 100 leave 0 and the selection is refused. A service without a row
    // keeps 0 and is refused too.
    uint32_t RowMask = 0;
    for (const auto& R : E.DateList())
      if (R.ServiceId == Service && R.TourPointId == VarToIntOrZero(ValueOf(D, BookField::TourPointId))) {
        RowMask |= R.ContractMask;
        if (Prefix.empty()) Prefix = R.VoucherNumberPrefix;
      }
    Mask &= RowMask;
    Refs.push_back({Service, VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::BeginDate)),
                    VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::EndDate))});
  }
  if (Mask == 0) {
    Error = "Одновременно выбранные услуги не могут быть заказаны";
    return false;
  }
  if (!RunsFitTheTourists(Clusters, Error)) return false;
  // A group service takes at most its limit of tourists with a seat: the rest leave the order.
  int32_t Excess = 0;
  // The limit concerns seats only. With 6 tourists, one of them without a seat, and a limit of 4,
  // the excess is 6 - 1 - 4 = 1. A negative result means that there is still room and counts as no
  // excess.
  if (const int32_t Limit = GroupTouristLimitOf(Refs); Limit != 0) Excess = OrderTouristQuantity() - NoSeatTouristCount() - Limit;
  // Every question comes before the first line changes: a Cancel leaves the order as it was.
  if (!ConfirmNewRuns(Clusters) || (Excess > 0 && !ConfirmGroupExcess(Excess)) || !AnnulLinesLeftOffTheBoard(Clusters))
    return false;
  // The standard lines are rewritten from the runs; non-standard lines are not on the board and stay.
  TDataSet* L = Lines->GetDataSet();
  // Restarts the walk after each deletion instead of relying on where the cursor lands. The loop
  // ends after a full pass that finds no line with a ServiceId, and a refused deletion ends the
  // method.
  for (bool Deleted = true; Deleted && L->Active();) {
    Deleted = false;
    for (L->First(); !L->Eof(); L->Next())
      if (!VarIsEmptyValue(FieldValueOrNull(*L, BookField::ServiceId))) {
        if (!Lines->Delete()) return false;
        Deleted = true;
        break;
      }
  }
  const Variant Set = ValueOf(D, BookField::ServiceSetId);
  const TvkoSvcStay Stay = LinkedStay();
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    const Variant Service = FieldValueOrNull(Clusters, BookField::ServiceId);
    // The method comes from the service lookup, not from the run; without a lookup row the service
    // counts as method 1.
    const int32_t Method = VarToIntDef(
        FindVkcLookup("cdsServiceLookup") ? FindVkcLookup("cdsServiceLookup")->Lookup(BookField::Id, Service, BookField::ServiceMethod) : Variant(),
        1);
    double B = VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::BeginDate)), En = VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::EndDate));
    // The board's days are taken as whole days; the time of day is added again by
    // ServiceLinePeriodOfRun from the method and the stay.
    B = std::floor(B);
    En = std::floor(En);
    if (!Lines->New()) return false;
    Put(*L, BookField::ServiceOrderId, ValueOf(D, BookField::Id));
    Put(*L, BookField::ServiceId, Service);
    const TvkoServiceLinePeriod Period = ServiceLinePeriodOfRun(Method, B, En, Stay);
    Put(*L, BookField::BeginDate, Variant(TDateTime(Period.Begin)));
    Put(*L, BookField::EndDate, Variant(TDateTime(Period.End)));
    int32_t Amount = VarToIntDef(FieldValueOrNull(Clusters, BookField::OrderAmount), 0);
    // For methods 2 and 3 the amount is the number of days, both ends included: a run from the 3rd
    // to the 5th gives 5 - 3 + 1 = 3, whatever the run itself says. The other methods fall back to
    // that number only if the run has no positive amount.
    if (Method == 2 || Method == 3 || Amount <= 0) Amount = std::max<int32_t>(1, int32_t(En - B) + 1);
    Put(*L, BookField::OrderAmount, Variant(Amount));
    Put(*L, BookField::IsNecessary, Variant(false));
    Put(*L, BookField::IsAvoided, Variant(false));
    // The line is marked false when a confirmation is needed and Null when it is not.
    // GetDefaultIsConfirmed looks for a false mark when tourists are added, so writing false
    // without need would make all of them wait.
    const bool Confirm = !VarIsEmptyValue(Set) && E.IsNeedConfirmForPeriod(VarToIntOrZero(Set), VarToIntOrZero(Service), B, En);
    Put(*L, BookField::IsConfirmed, Confirm ? Variant(false) : Variant::Null());
    if (!Lines->Apply()) return false;
  }
  Put(*D, BookField::VoucherNumberPrefix, Prefix.empty() ? Variant::Null() : Variant(Prefix));
  // Tourists are removed only if the order has that many rows. Before the booking there are none,
  // and the limit is applied to the proposed quantity instead.
  if (Excess > 0 && TouristCount() >= Excess) RemoveTourists(Excess);
  // Reads the period from the lines just written and needs the order to be in editing still.
  PickContractForPeriod();
  // Every run removed from an order not yet saved: nothing is ordered for its tourists any more.
  if (LineCount() == 0) {
    // Clears the booking with the lines: tourists without any service would leave an order that
    // looks booked for nothing.
    if (TouristCount() > 0) ClearTourists();
    RefreshHeader();
    return true;
  }
  // The order is for as many tourists as may take its services (the group limit first); they join
  // when the user books it ("Заказать").
  AfterServiceLinesChanged();
  return true;
}

// Sets the engine's current state to this order's own lines; the characteristic, the current
// contracts and the current tourist types are then read from it. It belongs before such reads and
// after each computation for trial lines. Missing Ids and dates are passed as absent, not as 0.
// Without loaded services it does nothing and the engine's users must cope with that.
void TvkoOrderBookServiceOrderEditBox::ComputeCharacteristic() {
  TDataSet* D = Order();
  TpulCustomDataFrame* Lines = LineFrame();
  if (!D || !Lines || !FServices) return;
  std::vector<TvkoSvcLineRef> Refs;
  if (auto* L = FrameClientDataSet(Lines); L && L->Active()) {
    TvkoClone C(*L);
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant B = FieldValueOrNull(*C, BookField::BeginDate), En = FieldValueOrNull(*C, BookField::EndDate);
      Refs.push_back({OptInt(FieldValueOrNull(*C, BookField::ServiceId)), VarIsEmptyValue(B) ? TvkoOptDate() : VarToFloatOrZero(B),
                      VarIsEmptyValue(En) ? TvkoOptDate() : VarToFloatOrZero(En)});
    }
  }
  FServices->Engine().ComputeOrderCharacteristic(VarToIntOrZero(ValueOf(D, BookField::ServiceSetId)), Refs);
}

// Finds the contract for the span from the earliest begin to the latest end of the lines and
// writes it, with its partner, into the order. If no contract fits, the partner and the contract
// fields are emptied, so an order never keeps a contract chosen for former dates.
void TvkoOrderBookServiceOrderEditBox::PickContractForPeriod() {
  TDataSet* D = Order();
  TpulCustomDataFrame* Lines = LineFrame();
  if (!D || !Lines) return;
  auto& E = Services().Engine();
  ComputeCharacteristic();
  // The period: a twenty-four-hour service ending on the order's last day ends the day before.
  double First = 0, Last = 0;
  // Compared exactly, time of day included, with the ends of the lines. Only a line of method 3
  // that ends at the very end of the order sets the flag for the shortened period.
  const double OrderEnd = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  bool NightEnd = false;
  TvkoClone C(*FrameClientDataSet(Lines));
  for (C->First(); !C->Eof(); C->Next()) {
    const Variant B = FieldValueOrNull(*C, BookField::BeginDate), En = FieldValueOrNull(*C, BookField::EndDate);
    if (!VarIsEmptyValue(B) && (First == 0 || VarToFloatOrZero(B) < First)) First = VarToFloatOrZero(B);
    if (!VarIsEmptyValue(En) && VarToFloatOrZero(En) > Last) Last = VarToFloatOrZero(En);
    if (!VarIsEmptyValue(En) && VarToFloatOrZero(En) == OrderEnd && VarToIntOrZero(FieldValueOrNull(*C, BookField::ServiceMethod)) == 3)
      NightEnd = true;
  }
  // Example: the order and its method 3 line both end at day 10.5. Last becomes 9.5, and the
  // search below runs up to day 9, so a contract that ends on day 9 is still found.
  if (NightEnd && OrderEnd == Last) Last -= 1;
  if (!EnsureOrderEditing()) return;
  const auto Found = E.SelectSingleContract(std::floor(First), std::floor(Last), NowUTC());
  if (!Found) {
    // The partner goes first and the contract fields after it; without a partner no contract can
    // stand on the order.
    for (const char* F : {"SupplierId", "OrgId"}) Put(*D, F, Variant::Null());
    ApplyContractToOrder(nullptr);
    return;
  }
  const TvkoSvcContract& K = E.CurrentContracts()[*Found];
  // The partner has to be written before the contract: ApplyContractToOrder reads both partner
  // fields from the order and clears the contract if they are empty. A contract with a supplier
  // leaves the organisation empty, so only one of the two is ever set here.
  Put(*D, BookField::SupplierId, FromOpt(K.SupplierId));
  Put(*D, BookField::OrgId, K.SupplierId ? Variant::Null() : FromOpt(K.OrgId));
  ApplyContractToOrder(&K);
}

// Writes a contract's Id, tariffs, number and dates into the order, or removes them all. Removal
// happens for a missing contract, an order without a partner, and an order outside a contract. The
// order must already be in editing; otherwise nothing is written and nothing reported.
void TvkoOrderBookServiceOrderEditBox::ApplyContractToOrder(const TvkoSvcContract* K) {
  TDataSet* D = Order();
  if (!D || !Editing(D)) return;
  const bool Partner = !VarIsEmptyValue(ValueOf(D, BookField::SupplierId)) || !VarIsEmptyValue(ValueOf(D, BookField::OrgId));
  if (!K || !Partner || !ByContract()) {
    // No contract: nothing of one stays on the order (the sale tariff too without a contract mode).
    for (const char* F : {BookField::GiveByContractId, BookField::ContractDocNumber, BookField::ContractDocDate, BookField::ContractBeginDate, BookField::ContractEndDate,
                          BookField::InitialTariffId, BookField::NominalTariffId})
      Put(*D, F, Variant::Null());
    // Under a contract the sale tariff survives the loss of the contract; outside one it goes with
    // the rest.
    if (!ByContract()) Put(*D, BookField::SaleTariffId, Variant::Null());
    return;
  }
  Put(*D, BookField::GiveByContractId, FromOpt(K->ContractId));
  Put(*D, BookField::InitialTariffId, FromOpt(K->InitialTariffId));
  Put(*D, BookField::NominalTariffId, FromOpt(K->NominalTariffId));
  Put(*D, BookField::SaleTariffId, FromOpt(K->SaleTariffId));
  Put(*D, BookField::ContractDocNumber, K->ContractDocNumber.empty() ? Variant::Null() : Variant(K->ContractDocNumber));
  Put(*D, BookField::ContractDocDate, FromOpt(K->ContractDocDate));
  Put(*D, BookField::ContractBeginDate, FromOpt(K->ContractBeginDate));
  Put(*D, BookField::ContractEndDate, FromOpt(K->ContractEndDate));
}

// Looks for the contract of the partner already on the order, without changing that partner. If
// none is found the contract fields are emptied and the partner stays. It reads the engine's
// current contracts, so ComputeCharacteristic has to run first, as ChoosePartner does.
void TvkoOrderBookServiceOrderEditBox::LocatePartnerContract() {
  TDataSet* D = Order();
  if (!D || !FServices) return;
  const auto& Contracts = FServices->Engine().CurrentContracts();
  const Variant Supplier = ValueOf(D, BookField::SupplierId), Org = ValueOf(D, BookField::OrgId);
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  // The first match wins. An organisation's contract must have no supplier and is taken without a
  // date test. For a supplier a missing signing date counts as 0 and passes as long past, while a
  // missing end date also counts as 0 and fails for an order with a real end.
  const TvkoSvcContract* Found = nullptr;
  for (const auto& K : Contracts) {
    if (!VarIsEmptyValue(Org)) {
      if (K.OrgId == VarToIntOrZero(Org) && !K.SupplierId) Found = &K;
    } else if (!VarIsEmptyValue(Supplier)) {
      // A supplier's contract signed by the order's begin and running to its end.
      if (K.SupplierId == VarToIntOrZero(Supplier) && K.ContractDocDate.value_or(0) <= Begin &&
          K.ContractEndDate.value_or(0) >= std::floor(End))
        Found = &K;
    }
    if (Found) break;
  }
  ApplyContractToOrder(Found);
}

// Tells whether the partner still sells at this moment. The stop-sale period is in hours while
// dates are in days, hence the factor 24: with a period of 48 and a begin in 1.5 days, 36 > 48 is
// false and the partner is in stop-sale. A begin in the past is refused outright. Without loaded
// services or a begin date there is nothing to judge and the answer is true.
bool TvkoOrderBookServiceOrderEditBox::IsPartnerValid(int32_t PartnerId, bool IsSupplier) {
  TDataSet* D = Order();
  if (!D || !FServices) return true;
  const auto& E = FServices->Engine();
  const int32_t Period = IsSupplier ? E.GetSupplierStopSalePeriod(PartnerId) : E.GetOrgStopSalePeriod(PartnerId);
  const Variant Begin = ValueOf(D, BookField::BeginDate);
  if (VarIsEmptyValue(Begin)) return true;
  // The order's begin and the present moment, both in the service set's zone.
  const double Now = ZoneNow(VarToIntOrZero(ValueOf(D, BookField::ServiceSetId)));
  const double Moment = VarToFloatOrZero(Begin);
  if (Moment <= Now) return false;
  return (Moment - Now) * 24 > Period;
}

// True only for a service that is in stop-sale and may still be ordered by request. The boundary
// belongs to the stop-sale: with a period of 24 hours a begin exactly 24 hours away gives 24 <=
// 24. A service without stop-sale data gives false, just like one that is still sold normally, so
// false alone does not mean that the service may not be ordered.
bool TvkoOrderBookServiceOrderEditBox::IsStopSaleByRequest(const Variant& ServiceId, double Begin, double End) {
  TDataSet* D = Order();
  if (!D || !FServices) return false;
  const int32_t Set = VarToIntOrZero(ValueOf(D, BookField::ServiceSetId));
  const auto Stop = FServices->Engine().GetServiceStopSale(VarToIntOrZero(ServiceId), Set, Begin, End);
  if (!Stop) return false;
  const double Now = ZoneNow(Set);
  const bool InStopSale = Begin <= Now || (Begin - Now) * 24 <= Stop->ServiceStopSalePeriod;
  return InStopSale && Stop->ByRequestAfterStopSale;
}

// One line in stop-sale by request is enough. ReserveOrder then asks and marks the places as
// waiting, and ChoosePartner no longer stops at the partner's own stop-sale. Lines without both
// dates are skipped, since stop-sale is measured from the begin.
bool TvkoOrderBookServiceOrderEditBox::IsPartnerAvailable() {
  TpulCustomDataFrame* Lines = LineFrame();
  if (!Lines) return false;
  TvkoClone C(*FrameClientDataSet(Lines));
  for (C->First(); !C->Eof(); C->Next()) {
    const Variant B = FieldValueOrNull(*C, BookField::BeginDate), En = FieldValueOrNull(*C, BookField::EndDate);
    if (VarIsEmptyValue(B) || VarIsEmptyValue(En)) continue;
    if (IsStopSaleByRequest(FieldValueOrNull(*C, BookField::ServiceId), VarToFloatOrZero(B), VarToFloatOrZero(En))) return true;
  }
  return false;
}

// Asks about runs that are new on the board and returns false at the first refusal; ApplyClusters
// calls it before it touches a line. A service in stop-sale by request and a service that needs
// confirmation are separate cases, so a run raises at most one question.
bool TvkoOrderBookServiceOrderEditBox::ConfirmNewRuns(TgarCustomClientDataSet& Clusters) {
  TDataSet* D = Order();
  if (!D || !FServices) return true;
  const Variant Set = ValueOf(D, BookField::ServiceSetId);
  bool StopSaleAsked = false;
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    if (VarToIntOrZero(FieldValueOrNull(Clusters, "ServiceLineId")) > 0) continue;  // a stored line kept
    const Variant Service = FieldValueOrNull(Clusters, BookField::ServiceId);
    const double B = std::floor(VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::BeginDate))),
                 En = std::floor(VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::EndDate)));
    if (IsStopSaleByRequest(Service, B, En)) {
      // Asked once: every place booked now waits for the supplier's confirmation.
      if (TouristCount() > 0 && !StopSaleAsked) {
        // Asked only when tourists are already booked, and once for all runs together. An order
        // without tourists is asked later, by ReserveOrder, when the places are really taken.
        StopSaleAsked = true;
        if (!ConfirmIgnore("По данной услуге наступила остановка продажи, заказанные места будут требовать подтверждения. "
                           "Продолжить?"))
          return false;
      }
    } else if (!VarIsEmptyValue(Set) &&
               FServices->Engine().IsNeedConfirmForPeriod(VarToIntOrZero(Set), VarToIntOrZero(Service), B, En)) {
      // Unlike the stop-sale question this one names the service, so it is repeated for each new
      // run that needs a confirmation.
      const Variant Type = FindVkcLookup("cdsServiceLookup") ? FindVkcLookup("cdsServiceLookup")->Lookup(BookField::Id, Service, BookField::ServiceTypeId)
                                                           : Variant();
      if (!ConfirmWarning(Format("Заказ услуги %s: %s требует подтверждения. Продолжить?",
                                 {Variant(LookupName("cdsServiceTypeLookup", Type, LookupField::Name_MultiLanguage)),
                                  Variant(LookupName("cdsServiceLookup", Service, LookupField::Name_MultiLanguage))})))
        return false;
    }
  }
  return true;
}

// A user without the right, or in environment kind 1, only gets the warning and the answer is
// false. A handler's yes counts only together with the right, so a test cannot step over the rule.
bool TvkoOrderBookServiceOrderEditBox::ConfirmStopSale() {
  const std::string Text = "По договору данного поставщика/организации наступила остановка продажи. Продолжить?";
  const bool MayIgnore = GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookStopSalseOrder");
  if (OnStopSaleWarning) return OnStopSaleWarning(Text, MayIgnore) && MayIgnore;
  if (!MayIgnore) {
    ShowWarning(Text);
    return false;
  }
  return ConfirmIgnore(Text);
}

bool TvkoOrderBookServiceOrderEditBox::ChoosePartner(const Variant& PartnerId, bool IsSupplier) {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  // Each of the two is read-only while the other holds a value.
  if (!VarIsEmptyValue(ValueOf(D, IsSupplier ? "OrgId" : "SupplierId"))) {
    // The combo box already shows the user's pick although nothing was written. Filling it again
    // restores the order's value; the other refusals in this method do the same.
    FillPartners();
    return false;
  }
  // The conditions run from cheap to costly for the user: the stop-sale question is asked only if
  // a partner was chosen, it is past its period, and no line can be ordered by request. Clearing
  // the partner is never questioned.
  if (!VarIsEmptyValue(PartnerId) && !IsPartnerValid(VarToIntOrZero(PartnerId), IsSupplier) && !IsPartnerAvailable() &&
      !ConfirmStopSale()) {
    FillPartners();
    return false;
  }
  if (!EnsureOrderEditing()) {
    FillPartners();
    return false;
  }
  Put(*D, IsSupplier ? "SupplierId" : "OrgId", VarIsEmptyValue(PartnerId) ? Variant::Null() : PartnerId);
  Put(*D, IsSupplier ? "OrgId" : "SupplierId", Variant::Null());
  if (ByContract()) {
    // Brings the current contracts in line with the order's services before the partner's contract
    // is searched among them.
    ComputeCharacteristic();
    LocatePartnerContract();
  }
  RefreshHeader();
  return true;
}

void TvkoOrderBookServiceOrderEditBox::FillPartners() {
  TDataSet* D = Order();
  const Variant Supplier = ValueOf(D, BookField::SupplierId), Org = ValueOf(D, BookField::OrgId);
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  // The partners whose current contracts sell the order's services; a partner in stop-sale only
  // for a user who may order during stop-sale (or when a line may still be ordered by request).
  std::vector<int32_t> Suppliers, Orgs;
  // Contracts are offered only when the tour's services are loaded and the order has lines under a
  // contract. Otherwise both lists hold at most the partner already on the order.
  if (FServices && FServices->Engine().HasPacket() && LineCount() > 0 && ByContract()) {
    ComputeCharacteristic();
    const bool StopSaleRight = !Agency && HasRight("asoOrderBookStopSalseOrder");
    const bool ByRequest = IsPartnerAvailable();
    for (const auto& K : FServices->Engine().CurrentContracts()) {
      const bool IsSupplier = K.SupplierId.has_value();
      const int32_t Id = IsSupplier ? *K.SupplierId : K.OrgId.value_or(0);
      if (!IsSupplier && !K.OrgId) continue;
      auto& List = IsSupplier ? Suppliers : Orgs;
      if (std::find(List.begin(), List.end(), Id) != List.end()) continue;
      if (StopSaleRight || ByRequest || IsPartnerValid(Id, IsSupplier)) List.push_back(Id);
    }
  }
  FFilling = true;
  auto Fill = [](QComboBox* Combo, const std::vector<int32_t>& Ids, const Variant& Current, const char* Lookup) {
    Combo->clear();
    Combo->addItem("", QVariant());
    std::vector<int32_t> All = Ids;
    // The current partner is added even if its contract no longer qualifies, so the box shows what
    // the order holds instead of a blank.
    if (!VarIsEmptyValue(Current) && std::find(All.begin(), All.end(), VarToIntOrZero(Current)) == All.end())
      All.push_back(VarToIntOrZero(Current));
    for (int32_t Id : All) {
      Combo->addItem(QString::fromStdString(LookupName(Lookup, Variant(Id), "Name_MultiLanguage")), QVariant(Id));
      if (!VarIsEmptyValue(Current) && Id == VarToIntOrZero(Current)) Combo->setCurrentIndex(Combo->count() - 1);
    }
  };
  Fill(eSupplier, Suppliers, Supplier, "cdsPartnerLookup");
  Fill(eOrg, Orgs, Org, "cdsOrgLookup");
  const Variant Avoided = ValueOf(D, BookField::IsAvoided);
  const bool Locked = !D || !D->Active() || D->IsEmpty() || (!VarIsEmptyValue(Avoided) && Avoided.AsBoolean());
  // Each list starts with a blank entry, so more than one entry means that there is a real choice.
  // Either box is off while the other partner is set, which keeps the two exclusive.
  eSupplier->setEnabled(!Locked && VarIsEmptyValue(Org) && eSupplier->count() > 1);
  eOrg->setEnabled(!Locked && VarIsEmptyValue(Supplier) && eOrg->count() > 1);
  for (QWidget* W : std::initializer_list<QWidget*>{lSupplier, eSupplier, lOrg, eOrg}) W->setVisible(!Agency && ByContract());
  FFilling = false;
}

// ---- tourists ------------------------------------------------------------------------------------------

Variant TvkoOrderBookServiceOrderEditBox::FindFreeTourist(bool NoSeat) {
  // Returns the first tourist of the book, in the book's row order, who has no living place in
  // this order and fits the request, or Null. An annulled place does not count as taken, so its
  // tourist may join again.
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
  auto* Tourists = F ? FrameClientDataSet(F) : nullptr;
  if (!Tourists || !Tourists->Active()) return Variant::Null();
  std::vector<int32_t> Taken;
  if (TpulCustomDataFrame* T = TouristFrame(); T && T->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(T));
    for (C->First(); !C->Eof(); C->Next())
      if (FieldValueOrNull(*C, BookField::IsAvoided).IsNull() || !FieldValueOrNull(*C, BookField::IsAvoided).AsBoolean())
        Taken.push_back(VarToIntOrZero(FieldValueOrNull(*C, BookField::TouristId)));
  }
  // With a linked stay only the stay's tourists are candidates.
  std::vector<int32_t> StayTourists;
  // The candidates of a linked stay are gathered from its places, leaving out places of annulled
  // rooms. If the stay has no named tourists the list is empty and nobody is found, rather than
  // anyone from the book.
  const Variant Linked = ValueOf(Order(), BookField::LinkedAbodeOrderId);
  const bool ByStay = !VarIsEmptyValue(Linked);
  if (ByStay)
    for (const auto& H : Services().ReadBook().HotelOrders)
      if (H.Id == OptInt(Linked))
        for (const auto& P : H.Places)
          if (P.TouristId && !P.RoomIsAvoided.value_or(false)) StayTourists.push_back(*P.TouristId);
  TvkoClone C(*Tourists);
  const TvkoHotelSetTouristAgeInfo Ages = ServiceSetAges();
  const auto [Begin, End] = OrderPeriod();
  for (C->First(); !C->Eof(); C->Next()) {
    const int32_t Id = VarToIntOrZero(FieldValueOrNull(*C, BookField::Id));
    if (std::find(Taken.begin(), Taken.end(), Id) != Taken.end()) continue;
    if (ByStay && std::find(StayTourists.begin(), StayTourists.end(), Id) == StayTourists.end()) continue;
    const Variant Birth = FieldValueOrNull(*C, BookField::BirthDate);
    // Without a seat: the service set's no-seat ages at the order's dates.
    const bool NoSeatAge = IsTouristInNoPlaceAgeRange(Birth, Ages, Begin, End);
    // A request for a place without a seat accepts only the no-seat ages. An ordinary request
    // accepts them as well and checks the set's lowest age only for the others, and only under a
    // contract.
    if (NoSeat && !NoSeatAge) continue;
    // Under contract a tourist younger than the set admits does not fit (one of no-seat age does).
    if (!NoSeat && !NoSeatAge && ByContract() && IsYoungerThanInitialAge(Birth, Ages, Begin)) continue;
    return Variant(Id);
  }
  return Variant::Null();
}

// Adds one tourist row and returns whether it was written. With Ask false it never puts a question
// and gives its reason in Error, so loops can call it until it fails. With Ask true, the user's
// own command, a missing free tourist leads to a question and the group limit is checked. An empty
// Error after false means that there is nothing to report.
bool TvkoOrderBookServiceOrderEditBox::AddServiceTourist(bool NoSeat, std::string& Error, bool Ask) {
  TpulCustomDataFrame* F = TouristFrame();
  if (!F || !Order() || LineCount() == 0) return false;
  // A tourist without a seat sits with one who has a seat.
  if (NoSeat && OrderTouristQuantity() - NoSeatTouristCount() <= NoSeatTouristCount()) {
    // Those without a seat may not outnumber those with one. With 5 tourists, 2 of them without a
    // seat, 3 <= 2 is false and one more may come; with 4 tourists, 2 of them without a seat, 2 <=
    // 2 refuses.
    Error = "Число туристов без места не может превышать число туристов с местом!";
    return false;
  }
  const Variant Tourist = FindFreeTourist(NoSeat);
  if (VarIsEmptyValue(Tourist)) {
    if (NoSeat) {
      Error = "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!";
      return false;
    }
    const std::string Text = HasLinkedTourists() ? "Все возможные туристы заказа размещены, необходимо указать туриста самостоятельно."
                                                 : "Все туристы заявки размещены, необходимо указать туриста самостоятельно.";
    // The user asked for a row: it may still be added, its tourist then picked in the grid.
    if (!Ask) {
      Error = Text;
      return false;
    }
    // After a yes the row is added with an empty tourist, to be picked in the grid.
    if (!ConfirmWarning(Text + " Продолжить?")) return false;
  }
  // The user's own request for a seat: not past the group services' limit.
  if (!NoSeat && Ask && !CanAddTourist()) return false;
  // Editing starts only after the checks and questions, so a refusal does not leave the order open
  // for editing.
  if (!EnsureOrderEditing() || !F->New()) return false;
  TDataSet* T = F->GetDataSet();
  Put(*T, BookField::ServiceOrderId, ValueOf(Order(), BookField::Id));
  Put(*T, BookField::TouristId, Tourist);
  // The tourist type: 2 without a seat; by age for individual services, else 1.
  Variant Type = Variant(1);
  if (NoSeat) {
    Type = Variant(2);
  } else if (FServices && FServices->Engine().Characteristic().IsIncludeIndividualService) {
    // The first of the types that the order's services are sold to is taken. With no types known
    // the row keeps type 1.
    const auto& Types = FServices->Engine().CurrentTouristTypes();
    if (!Types.empty()) Type = Variant(Types.front());
  }
  Put(*T, BookField::TouristTypeId, Type);
  Put(*T, BookField::IsAvoided, Variant(false));
  // Tourists of lines that await confirmation await it too.
  Put(*T, BookField::IsConfirmed, GetDefaultIsConfirmed());
  if (!F->Apply()) return false;
  // The order counts the tourists it was booked with.
  const int32_t Active = RecountTourists();
  // Overwrites the quantity with the number of living places. A caller that adds several tourists
  // must therefore remember the number wanted beforehand.
  if (OrderEditing()) Put(*Order(), "TouristQuantity", Variant(Active));
  RefreshHeader();
  return true;
}

// The fields stay Null when the set or the lookup is unknown. IsYoungerThanInitialAge then answers
// false, so missing reference data keeps nobody out on account of the lowest age.
TvkoHotelSetTouristAgeInfo TvkoOrderBookServiceOrderEditBox::ServiceSetAges() {
  TvkoHotelSetTouristAgeInfo Ages;
  const Variant Set = ValueOf(Order(), BookField::ServiceSetId);
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
  if (VarIsEmptyValue(Set) || !Sets) return Ages;
  if (!Sets->Active()) Sets->Open();
  TvkoClone C(*Sets);
  if (!C->Locate(BookField::Id, Set, 0)) return Ages;
  auto Value = [&C](const char* Name) { return C->FindField(Name) ? FieldValueOrNull(*C, Name) : Variant::Null(); };
  Ages.InitialAge = Value(LookupField::InitialAge);
  Ages.NoSeatAge = Value(LookupField::NoSeatAge);
  Ages.TouristAgeMethod = GetTouristAgeMethod();
  return Ages;
}

// Tells by which rule ages are counted in the order's service set. With lines the set is the
// order's own. Without lines it is found from the latest annulled service of the order's tourists.
// Null means unknown, and the age calculations below then use method 1.
Variant TvkoOrderBookServiceOrderEditBox::GetTouristAgeMethod() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return Variant::Null();
  Variant Set = ValueOf(D, BookField::ServiceSetId);
  if (LineCount() == 0) {
    // Without lines the ages are counted as the set of the order's latest annulled service counts them.
    Set = Variant::Null();
    Variant Service;
    double Latest = 0;
    TpulCustomDataFrame* F = TouristFrame();
    auto* T = F ? FrameClientDataSet(F) : nullptr;
    if (T && T->Active()) {
      TvkoClone C(*T);
      for (C->First(); !C->Eof(); C->Next()) {
        // The nested field belongs to the dataset's structure: if one row lacks it all of them do,
        // and the walk can stop.
        if (!C->FindField(dfnServiceOrderVoidedService)) break;
        TpulCustomClientDataSet* Voided = GetNestedDataSet(*C, dfnServiceOrderVoidedService);
        if (!Voided) continue;
        if (!Voided->Active()) Voided->Open();
        for (Voided->First(); !Voided->Eof(); Voided->Next()) {
          const Variant S = FieldValueOrNull(*Voided, BookField::ServiceId), At = FieldValueOrNull(*Voided, BookField::AvoidanceDateTime);
          // Keeps the latest annulment. The first complete entry is always taken; after that only
          // a strictly later moment replaces it, so of two equal moments the first one stays.
          if (VarIsEmptyValue(S) || VarIsEmptyValue(At) || (!VarIsEmptyValue(Service) && VarToFloatOrZero(At) <= Latest)) continue;
          Service = S;
          Latest = VarToFloatOrZero(At);
        }
      }
    }
    if (VarIsEmptyValue(Service)) return Variant::Null();
    try {
      // The annulled service holds no service set, so the tour's packet is needed to find the set
      // that offers this service at the order's tour point.
      Services().LoadForBook(0, false);
    } catch (const std::exception&) {
      return Variant::Null();  // without the tour's services the set is not known
    }
    const int32_t Point = VarToIntOrZero(ValueOf(D, BookField::TourPointId));
    for (const TvkoSvcService& S : Services().Engine().Packet().Services)
      if (S.TourPointId == Point && S.ServiceId == VarToIntOrZero(Service)) {
        Set = Variant(S.ServiceSetId);
        break;
      }
  }
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
  if (VarIsEmptyValue(Set) || !Sets || !Sets->FindField("TouristAgeMethod")) return Variant::Null();
  TvkoClone C(*Sets);
  return C->Locate(BookField::Id, Set, 0) ? FieldValueOrNull(*C, "TouristAgeMethod") : Variant::Null();
}

// The two dates are taken as a pair: if either is missing in the order, both come from the book.
// Mixing them could give a period that neither of the two has.
std::pair<Variant, Variant> TvkoOrderBookServiceOrderEditBox::OrderPeriod() {
  TDataSet* O = Order();
  const Variant Begin = ValueOf(O, BookField::BeginDate), End = ValueOf(O, BookField::EndDate);
  if (!VarIsEmptyValue(Begin) && !VarIsEmptyValue(End)) return {Begin, End};
  TDataSet* Book = BookDataSet();
  return {ValueOf(Book, BookField::BeginDate), ValueOf(Book, BookField::EndDate)};
}

// The age is counted on the first day, hence Begin twice. With a lowest age of 4 a child of 3
// gives true and a child of 4 gives false. Missing data and a negative age count as "not younger",
// because an age that is not known is no reason to keep a tourist out.
bool TvkoOrderBookServiceOrderEditBox::IsYoungerThanInitialAge(const Variant& BirthDate,
                                                               const TvkoHotelSetTouristAgeInfo& Ages, const Variant& Begin) {
  if (VarIsEmptyValue(Ages.InitialAge) || VarIsEmptyValue(BirthDate) || VarIsEmptyValue(Begin)) return false;
  try {
    const int32_t Age = CalcTouristAge(Begin, Begin, VarToIntDef(Ages.TouristAgeMethod, 1), BirthDate);
    return Age >= 0 && Age < VarToIntOrZero(Ages.InitialAge);
  } catch (const std::exception&) {
    return false;  // a birth date after the order's begin: the age is not known
  }
}

// Counts the book's tourists of no-seat age, those already placed in this order included, so the
// number is not how many can still be added.
void TvkoOrderBookServiceOrderEditBox::UpdateNoSeatButtonHint() {
  const TvkoHotelSetTouristAgeInfo Ages = ServiceSetAges();
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
  auto* Tourists = F ? FrameClientDataSet(F) : nullptr;
  if (!Tourists || !Tourists->Active()) {
    bTouristNoPlace1->setToolTip(QString());
    return;
  }
  const auto [Begin, End] = OrderPeriod();
  int32_t Count = 0;
  TvkoClone C(*Tourists);
  for (C->First(); !C->Eof(); C->Next())
    if (IsTouristInNoPlaceAgeRange(FieldValueOrNull(*C, BookField::BirthDate), Ages, Begin, End)) ++Count;
  bTouristNoPlace1->setToolTip(QString::fromStdString(FormatNoPlaceBookingText(Ages.InitialAge, Ages.NoSeatAge, Variant(Count))));
}

// ---- annulment of a line ------------------------------------------------------------------------------

namespace {

// A flag held for a scope and given back.
struct THold {
  bool& Flag;
  bool Was;
  explicit THold(bool& F) : Flag(F), Was(F) { Flag = true; }
  // Puts the former value back rather than false, so a hold inside another one does not end the
  // outer one. As a destructor it also runs when an exception leaves the scope.
  ~THold() { Flag = Was; }
};

}  // namespace

// One necessary line is enough, and annulled lines are not left out. The answer closes much of the
// box: RefreshHeader switches off adding services and annulling services or places, and the rules
// for tourist rows take it into account.
bool TvkoOrderBookServiceOrderEditBox::HasNecessaryService() {
  TpulCustomDataFrame* F = LineFrame();
  auto* L = F ? FrameClientDataSet(F) : nullptr;
  if (!L || !L->Active()) return false;
  TvkoClone C(*L);
  for (C->First(); !C->Eof(); C->Next())
    if (IsTrueValue(FieldValueOrNull(*C, BookField::IsNecessary))) return true;
  return false;
}

bool TvkoOrderBookServiceOrderEditBox::HasIndividualService() {
  TpulCustomDataFrame* F = LineFrame();
  auto* L = F ? FrameClientDataSet(F) : nullptr;
  if (!L || !L->Active()) return false;
  TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
  TvkoClone C(*L);
  for (C->First(); !C->Eof(); C->Next()) {
    // The line's own flag is read first, since a non-standard line has no entry among the standard
    // services. Standard lines are then looked up by their ServiceId.
    if (IsTrueValue(FieldValueOrNull(*C, BookField::IsIndividual))) return true;
    if (Services && Services->FindField(BookField::IsIndividual)) {
      TvkoClone S(*Services);
      if (S->Locate(BookField::Id, FieldValueOrNull(*C, BookField::ServiceId), 0) && IsTrueValue(FieldValueOrNull(*S, BookField::IsIndividual))) return true;
    }
  }
  return false;
}

bool TvkoOrderBookServiceOrderEditBox::ByContract() { return FByContract; }

// Answers true when the customer cannot be determined, because there is no editor around the box
// or its data fails to load. Only a customer known to be missing blocks an annulment.
bool TvkoOrderBookServiceOrderEditBox::BookHasCustomer() {
  try {
    if (TvkoOrderBookEditFrame* E = OrderBookEditorOf(parent()))
      if (auto Common = GetOrderBookCommonData(E->BookInterface())) return !Common->IsCustomerEmpty();
  } catch (const std::exception&) {
  }
  return true;
}

// True means refused, and the user has already been told why; callers just leave. The two cases
// are a necessary service without the right to remove it, and an order outside a contract in
// environment kind 1.
bool TvkoOrderBookServiceOrderEditBox::AvoidRefused() {
  if (HasNecessaryService() && !HasRight("asoOrderBookDeleteNecessaryService")) {
    ShowError("Аннуляция обязательных услуг запрещена.");
    return true;
  }
  if (!ByContract() && GetApplicationEnvironmentKind() == 1) {
    ShowError("Аннуляция нестандартных услуг, заказов запрещена.\n\rДля получения более подробной информации обратитесь в "
              "компанию туроператор.");
    return true;
  }
  return false;
}

bool TvkoOrderBookServiceOrderEditBox::IsOrderAvoidable() {
  return TvkoOrderItemEditBox::IsOrderAvoidable() && !HasNecessaryService() && BookHasCustomer();
}

bool TvkoOrderBookServiceOrderEditBox::ExecuteOrderAvoidance() {
  if (AvoidRefused()) return false;
  auto A = Access();
  if (!A) return false;
  // The shared annulment works by order number, so an order without one cannot be annulled this
  // way.
  const Variant Number = ValueOf(Order(), BookField::OrderNumber);
  if (VarIsEmptyValue(Number)) return false;
  return ExecuteOrderBookAvoidance({VarToIntOrZero(Number)}, *A, GetApplicationEnvironmentKind() == 1,
                                   LanguageIdToCode(GetCurrentLanguage()));
}

// Annuls the current line of a stored order. The refusals come first, then the question about the
// whole order if this is its only line, and then the annulment lines are built, completed and
// priced. False covers refusals and cancels alike.
bool TvkoOrderBookServiceOrderEditBox::AvoidCurrentService() {
  TpulCustomDataFrame* Lines = LineFrame();
  if (!Lines || LineCount() == 0) return false;
  TDataSet* L = Lines->GetDataSet();
  if (IsTrueValue(FieldValueOrNull(*L, BookField::IsAvoided))) {
    ShowWarning("Услуга уже аннулирована");
    return false;
  }
  // The refusals come before the question (the box's button is off in their cases anyway).
  if (AvoidRefused()) return false;
  if (!IsOrderStored() || !CanAvoidOrderDetail(Lines)) return false;
  // The only line annulled takes the order with it: asked first, and the editor hears of it after.
  bool WholeOrder = false;
  if (LineCount() == 1) {
    if (!ConfirmWarning(Format("Заказ %s будет аннулирован. Продолжить?", {Variant(OrderDisplayNumber())}))) return false;
    WholeOrder = true;
  }
  // The Id is kept because opening the order for editing may move the line cursor. The line is
  // located again afterwards, and once more after the annulment lines have been built.
  const Variant LineId = FieldValueOrNull(*L, BookField::Id);
  // An annulment edits orders that are otherwise closed to edits (confirmed, in the agency edition).
  THold Hold(AvoidInProgress);
  if (!EnsureOrderEditing() || !L->Locate(BookField::Id, LineId, 0)) return false;
  // The services' annulment object makes the line's annulment lines (per tourist where the service
  // is individual); the shared line annulment has the server price them (the penalty), the user
  // confirms, and the line leaves the order as an annulled service of its tourists with the moment
  // and the penalties; the save sends them.
  TvkoServiceOrderAvoidObject Obj(static_cast<uint8_t>(GetOrderInvoiceState()));
  SetupAvoidObject(Obj, nullptr);
  Obj.BuildServiceAvoidLines(LineId);
  CompleteServiceAvoidLines(Obj, 0, nullptr);
  const auto BookAccess = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(BookAccess.get());
  bool Done = false;
  try {
    if (!Obj.Lines().IsEmpty() && L->Locate(BookField::Id, LineId, 0))
      Done = AvoidServiceOrderService(Lines, IsAgencyOwnSupplier(), Lookup, &Obj.Lines());
  } catch (...) {
    // Part of the annulment may already be in the data when an exception comes, so the box is
    // refreshed and the editor told before the exception goes on to the caller.
    RefreshHeader();
    if (WholeOrder && OnOrderAvoided) OnOrderAvoided();
    throw;
  }
  RefreshHeader();
  if (WholeOrder && OnOrderAvoided) OnOrderAvoided();
  return Done;
}

// Annuls the current tourist's place in a stored order. Which services lose the place is decided
// in AppendPlaceAvoidLines, the penalties are settled in AvoidServiceOrderPlaces, and the header
// is refreshed whatever the answer.
bool TvkoOrderBookServiceOrderEditBox::AvoidCurrentPlace() {
  TpulCustomDataFrame* Tourists = TouristFrame();
  TpulCustomDataFrame* LinesFrame = LineFrame();
  if (!Tourists || !LinesFrame || TouristCount() == 0 || !IsOrderStored()) return false;
  TDataSet* T = Tourists->GetDataSet();
  if (IsTrueValue(FieldValueOrNull(*T, BookField::IsAvoided))) {
    ShowWarning("Турист уже аннулирован");
    return false;
  }
  const Variant Confirmed = FieldValueOrNull(*T, BookField::IsConfirmed);
  // A place that still waits for confirmation is not annulled. Null, where no confirmation is
  // needed, and true both pass.
  if (!VarIsEmptyValue(Confirmed) && !Confirmed.AsBoolean()) return false;
  if (AvoidRefused()) return false;
  const Variant TouristRowId = FieldValueOrNull(*T, BookField::Id);
  THold Hold(AvoidInProgress);
  if (!EnsureOrderEditing() || !T->Locate(BookField::Id, TouristRowId, 0)) return false;
  // One annulment line per service line the tourist's place is taken from: a group service keeps
  // the place unless the tourist holds the order's last seat.
  auto A = Access();
  TvkoServiceOrderTouristsAvoidObject Obj(static_cast<uint8_t>(GetOrderInvoiceState()));
  AppendPlaceAvoidLines(Obj, false);
  // Happens for instance with group services only, while other tourists with a seat remain: no
  // service gives the place up, so there is nothing to annul.
  if (Obj.Lines().IsEmpty()) {
    ShowWarning("Нет услуг для аннуляции места");
    return false;
  }
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  const bool Done = AvoidServiceOrderPlaces(Tourists, IsAgencyOwnSupplier(), Lookup, &Obj.Lines());
  RefreshHeader();
  return Done;
}

// Fills in what the penalty calculation needs, the prices, tariffs and currency of the line, its
// order and the book, and drops lines that are not to be annulled. Before is the number of lines
// already completed by earlier calls. Keep, if given, decides per service whether its line stays.
void TvkoOrderBookServiceOrderEditBox::CompleteServiceAvoidLines(TvkoServiceOrderAvoidObject& Obj, int32_t Before,
                                                                 const std::function<bool(TDataSet& Service)>& Keep) {
  TpulCustomDataFrame* LinesFrame = LineFrame();
  if (!LinesFrame) return;
  auto A = Access();
  TDataSet* O = Order();
  TDataSet* B = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  auto First = [](const Variant& A1, const Variant& A2) { return VarIsEmptyValue(A1) ? A2 : A1; };
  TpulClientDataSet& List = Obj.Lines();
  TvkoClone Services(*FrameClientDataSet(LinesFrame));
  List.First();
  // Skips the lines that were completed for other tourists; they belong to other orders, and this
  // order's values must not overwrite them.
  List.MoveBy(Before);
  while (!List.Eof()) {
    // An annulled line has nothing left to annul, and one added in this edit was never booked.
    const bool Found = Services->Locate(BookField::Id, FieldValueOrNull(List, "ServiceLineId"), 0);
    if (!Found || IsTrueValue(FieldValueOrNull(*Services, BookField::IsAvoided)) || IsRecordInserted(*Services) ||
        (Keep && !Keep(*Services))) {
      // Deleting brings the next line under the cursor, so the loop goes on without Next; a step
      // here would leave one line unexamined.
      List.Delete();
      continue;
    }
    List.Edit();
    // This local helper passes over fields the list does not have, since service lines and place
    // lines need not share the same structure.
    auto Put = [&](const char* Name, const Variant& V) {
      if (TField* F = List.FindField(Name)) F->SetValue(V);
    };
    Put("AvoidNow", Variant(true));
    for (const char* N : {"ServiceTypeId", "InitialCostValue"}) Put(N, FieldValueOrNull(*Services, N));
    Put("DocumentId", FieldValueOrNull(*Services, BookField::Id));
    Put("DataFrameName", Variant(LinesFrame->Name()));
    Put("OrderNumber", ValueOf(O, BookField::OrderNumber));
    Put("OrderBeginDate", ValueOf(O, BookField::BeginDate));
    Put("OrderEndDate", ValueOf(O, BookField::EndDate));
    Put("SaleTariffId", ValueOf(O, BookField::SaleTariffId));
    Put("NominalTariffId", ValueOf(O, BookField::NominalTariffId));
    Put("InitialTariffId", ValueOf(O, BookField::InitialTariffId));
    // The order's special tariff goes before the book's general one; the commission tariff below
    // follows the same rule.
    Put("DiscountTariffId", First(ValueOf(O, BookField::SpecDiscountTariffId), ValueOf(B, BookField::DiscountTariffId)));
    Put("CommissionTariffId", First(ValueOf(O, BookField::SpecCommissionTariffId), ValueOf(B, BookField::CommissionTariffId)));
    Put("TourId", ValueOf(B, BookField::TourId));
    Put("ExchangeRuleId", ValueOf(B, BookField::ExchangeRuleId));
    Put("CurrencyId", ValueOf(B, BookField::CurrencyId));
    List.Post();
    List.Next();
  }
}

// Adds the annulment lines for the current tourist to the object, which may already hold lines of
// other tourists. With EveryLine true each living service gives the place up; this serves tourists
// whom nothing justifies any more. Otherwise the choice is made per service at the end.
void TvkoOrderBookServiceOrderEditBox::AppendPlaceAvoidLines(TvkoServiceOrderTouristsAvoidObject& Obj, bool EveryLine) {
  TpulCustomDataFrame* Tourists = TouristFrame();
  TpulCustomDataFrame* LinesFrame = LineFrame();
  if (!Tourists || !LinesFrame) return;
  TDataSet* T = Tourists->GetDataSet();
  TDataSet* O = Order();
  const int32_t Seats = VarToIntOrZero(ValueOf(O, BookField::TouristQuantity));
  int32_t NoSeat = 0, Alive = 0;
  {
    TvkoClone C(*FrameClientDataSet(Tourists));
    for (C->First(); !C->Eof(); C->Next()) {
      if (IsTrueValue(FieldValueOrNull(*C, BookField::IsAvoided))) continue;
      ++Alive;
      if (IsTrueValue(FieldValueOrNull(*C, "IsNoSeat"))) ++NoSeat;
    }
  }
  // The seats are the order's quantity, or the living rows if no quantity is stored, less the
  // tourists without a seat. With 3 tourists, 2 of them without a seat, 3 - 2 = 1: the last seat
  // goes, and the group services go with it.
  const bool LastSeat = (Seats > 0 ? Seats : Alive) - NoSeat == 1;
  TpulCustomClientDataSet* ServiceLookup = FindVkcLookup("cdsServiceLookup");
  auto Individual = [&](TDataSet& Line) {
    if (IsTrueValue(FieldValueOrNull(Line, BookField::IsIndividual))) return true;
    if (!ServiceLookup || !ServiceLookup->FindField(LookupField::IsIndividual)) return false;
    TvkoClone S(*ServiceLookup);
    return S->Locate(BookField::Id, FieldValueOrNull(Line, BookField::ServiceId), 0) && IsTrueValue(FieldValueOrNull(*S, BookField::IsIndividual));
  };
  // The object walks the order's services (the frame's rows under this order) for the tourist; the
  // lines it made before (other tourists of a load) stay.
  const int32_t Before = Obj.Lines().RecordCount();
  SetupAvoidObject(Obj, nullptr);
  Obj.BuildAvoidLines(FieldValueOrNull(*T, BookField::Id));
  // A group service keeps the place unless the tourist holds the order's last seat.
  CompleteServiceAvoidLines(Obj, Before, [&](TDataSet& Service) { return EveryLine || Individual(Service) || LastSeat; });
}

// Returns whether ApplyClusters may go on to rewrite the lines. For an order not yet stored that
// is always so, since its lines can simply be deleted. For a stored one, services that the board
// no longer holds are annulled first with their penalties, and a cancel stops everything.
bool TvkoOrderBookServiceOrderEditBox::AnnulLinesLeftOffTheBoard(TgarCustomClientDataSet& Clusters) {
  TpulCustomDataFrame* LinesFrame = LineFrame();
  TpulCustomDataFrame* Tourists = TouristFrame();
  TDataSet* O = Order();
  if (!LinesFrame || !Tourists || !O || !IsOrderStored()) return true;
  TvkoServiceOrderAvoidObject Obj(static_cast<uint8_t>(GetOrderInvoiceState()));
  // The board's runs are passed as the new rows, so the object can compare them with the order's
  // lines and find what is gone or changed.
  SetupAvoidObject(Obj, &Clusters);
  Obj.BuildChangedLines(BookField::ServiceId);
  CompleteServiceAvoidLines(Obj, 0, nullptr);
  // Nothing was taken off the board, so there is nothing to ask and the lines may be rewritten.
  if (Obj.Lines().IsEmpty()) return true;
  auto A = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  if (Clusters.IsEmpty()) {
    // No run left of a stored order: the whole order is annulled with its penalties, not emptied.
    if (!ConfirmWarning(Format("Заказ %s будет аннулирован. Продолжить?", {Variant(OrderDisplayNumber())}))) return false;
    bool Done = false;
    {
      THold Hold(AvoidInProgress);
      Done = AvoidServiceOrder(GetDataFrame(), IsAgencyOwnSupplier(), Lookup);
    }
    RefreshHeader();
    if (Done && OnOrderAvoided) OnOrderAvoided();
    return false;  // nothing of the board is left to write
  }
  THold Hold(AvoidInProgress);
  const bool Done = AvoidServiceOrderLines(LinesFrame, IsAgencyOwnSupplier(), Lookup, &Obj.Lines(), false);
  RefreshHeader();
  // The caller writes lines straight after this, so the order has to be in editing again after the
  // annulment.
  return Done && EnsureOrderEditing();
}

// Gives the object the order's lines, its tourists and its period. NewRows holds the board's runs
// when lines are compared with them, and is null when one line or one tourist is annulled.
void TvkoOrderBookServiceOrderEditBox::SetupAvoidObject(TvkoServiceOrderAvoidObject& Obj, TpulCustomClientDataSet* NewRows) {
  TDataSet* O = Order();
  Obj.Setup(FrameClientDataSet(LineFrame()), NewRows, FrameClientDataSet(TouristFrame()),
            TDateTime(VarToFloatOrZero(ValueOf(O, BookField::BeginDate))), TDateTime(VarToFloatOrZero(ValueOf(O, BookField::EndDate))));
}

std::string TvkoOrderBookServiceOrderEditBox::OrderDisplayNumber() {
  return FormatOrderNumber(ValueOf(BookDataSet(), BookField::DocNumber), ValueOf(Order(), BookField::OrderNumber), Variant(""));
}

// ---- necessary services ----------------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::OfferNecessaryServices() {
  // The work below edits and applies several orders through the same frame, which an unfinished
  // edit of the current one would get mixed up with.
  if (OrderEditing()) {
    ReportError("Сохраните или отмените изменения текущего заказа");
    return false;
  }
  auto& S = Services();
  TvkoSvcBook Book;
  try {
    if (!S.LoadForBook(1, true)) return false;
    Book = S.ReadBook();
  } catch (const std::exception& E) {
    ReportError(E.what());
    return false;
  }
  auto& E = S.Engine();
  // Computes the proposals for the book's whole period; what is already ordered is not proposed
  // again, so an empty result means that nothing is missing.
  E.SetTourPeriod(Book, Book.BeginDate.value_or(0), Book.EndDate.value_or(0), false, true);
  if (!E.HasPreliminaryOrders()) {
    ShowWarning("Обязательные услуги заявки уже заказаны");
    return false;
  }
  TvkoOrderBookServiceOrderNecessaryServiceDialog Dialog(this);
  auto A = Access();
  TDataSet* Root = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  const std::string DocNumber = VarToStr(ValueOf(Root, BookField::DocNumber));
  Dialog.Setup(
      E.PreliminaryOrders(),
      [&](const TvkoSvcPreliminaryOrder& O) {
        std::string Text = LookupName("cdsServiceLookup", Variant(O.ServiceId), LookupField::Name_MultiLanguage) + ", " +
                           DateText(Variant(TDateTime(O.BeginDate))) + " - " + DateText(Variant(TDateTime(O.EndDate))) +
                           ", " + std::to_string(O.OrderAmount);
        if (O.LinkedAbodeOrderId)
          for (const auto& H : Book.HotelOrders)
            if (H.Id == O.LinkedAbodeOrderId && H.OrderNumber)
              Text += ", проживание " + DocNumber + "/" + std::to_string(*H.OrderNumber);
        return Text;
      },
      [this](int32_t Id) { return TouristFullName(Variant(Id)); }, HasRight("asoOrderBookDeleteNecessaryService"));
  const bool Ok = OnNecessaryDialog ? OnNecessaryDialog(Dialog) : Dialog.exec() == QDialog::Accepted;
  if (!Ok) return false;
  // Copied before the choices are marked: the choices refer to orders by index, and marking may
  // change the engine's own list.
  const auto Orders = E.PreliminaryOrders();
  for (const auto& C : Dialog.Choices()) {
    const auto& O = Orders[C.Order];
    // Both answers are passed on, refusals as well as acceptances, so the engine knows which
    // tourists the user left out.
    E.MarkTouristServices(O.TourPointId, O.ServiceSetId, O.ServiceId, O.BeginDate, O.EndDate, O.LinkedAbodeOrderId,
                          C.TouristId, C.Accept);
  }
  // The engine changes this copy only. The order book's datasets are written later, by
  // WriteStoredOrders, from the difference between the two.
  TvkoSvcBook Stored = Book;
  bool StoreDone = false;
  if (Book.IsNew) {
    StoreDone = E.StoreOrders(Stored, NowUTC());
  } else {
    // A stored book: the necessary orders it holds are adjusted first, and tourists nothing
    // justifies any more leave them (annulled with their penalties where the user agrees).
    E.CanStoreOrders = [this](TvkoSvcBook& B) { return AnnulUnjustifiedTourists(B); };
    // The callback holds this box while the engine lives on, so it is taken off on every way out,
    // an exception included.
    struct TReset {
      TvkoTourServices& E;
      ~TReset() { E.CanStoreOrders = nullptr; }
    } Reset{E};
    try {
      StoreDone = E.CreateNecessaryServiceOrders(Stored, NowUTC());
    } catch (const EvkoSvcModeError& X) {
      ReportError(X.Message);
      return false;
    }
  }
  if (!StoreDone) {
    // Something may have been annulled or deleted on the way even though the store failed, so the
    // view is read again before the error is shown.
    RefreshOrderView();
    ReportError("Обязательные услуги не сохранены");
    return false;
  }
  // The book is read again for the comparison, because AnnulUnjustifiedTourists may have changed
  // it meanwhile. Compared with the snapshot taken at the start, those changes would look like the
  // engine's and be written a second time.
  const bool Written = WriteStoredOrders(S.ReadBook(), Stored);
  RefreshOrderView();
  return Written;
}

// Called by the engine before it stores. Tourists marked for deletion leave their orders one by
// one; the others are collected over all orders and annulled together, so the user answers once.
// False stops the store.
bool TvkoOrderBookServiceOrderEditBox::AnnulUnjustifiedTourists(TvkoSvcBook& Book) {
  auto& S = Services();
  const auto Found = S.Engine().UnjustifiedTourists(Book);
  if (Found.empty()) return true;
  TpulCustomDataFrame* F = GetDataFrame();
  TpulCustomDataFrame* Tourists = TouristFrame();
  if (!F || !Tourists) return false;
  TDataSet* D = F->GetDataSet();
  TDataSet* T = Tourists->GetDataSet();
  THold Hold(AvoidInProgress);
  // A tourist of a group service leaves an order that keeps other tourists.
  for (const auto& U : Found) {
    if (!U.Delete) continue;
    // Each order is opened, changed and applied by itself, because only one order of the frame can
    // be in editing at a time.
    if (!D->Locate(BookField::Id, Variant(U.OrderId), 0) || !F->Edit()) return false;
    if (T->Locate(BookField::Id, Variant(U.TouristRowId), 0) && !Tourists->Delete()) return false;
    if (!F->Apply()) return false;
  }
  // The others are annulled with their penalties, all in one annulment the user confirms: one
  // annulment object gathers the places of every order.
  TvkoServiceOrderTouristsAvoidObject Obj(static_cast<uint8_t>(GetOrderInvoiceState()));
  TpulClientDataSet* List = &Obj.Lines();
  for (const auto& U : Found) {
    // These rows were handled above. The dataset is now moved to each remaining tourist, since
    // AppendPlaceAvoidLines works on the current order and the current tourist row.
    if (U.Delete) continue;
    if (!D->Locate(BookField::Id, Variant(U.OrderId), 0) || !T->Locate(BookField::Id, Variant(U.TouristRowId), 0)) continue;
    AppendPlaceAvoidLines(Obj, true);
  }
  bool Done = true;
  if (!List->IsEmpty()) {
    auto A = Access();
    List->First();
    // The annulment walks every order of the book itself, editing what it annuls.
    if (D->Locate(BookField::Id, FieldValueOrNull(*List, BookField::OrderId), 0)) {
      auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
      Done = AvoidNecessaryServicePlaces(Tourists, IsAgencyOwnSupplier(), Lookup, List);
    } else {
      Done = false;
    }
    // The last order touched by the annulment may still be open; it is applied so that the book
    // read below includes it.
    if (Done && OrderEditing()) Done = F->Apply();
  }
  // The engine goes on with this object, so it has to see the book without the tourists who have
  // just left.
  Book = S.ReadBook();
  return Done;
}

// What the store changed goes into the book through the order, line, tourist and annulled-service
// frames: orders it added (ids the book does not know), lines and tourists it changed, added or
// removed in the book's orders, tourists it annulled with their annulled services, and orders it
// dropped.
bool TvkoOrderBookServiceOrderEditBox::WriteStoredOrders(const TvkoSvcBook& Base, const TvkoSvcBook& Book) {
  // Base is the book as the datasets hold it now and Book is the wanted result. Rows are matched
  // by Id: what is missing in Book is deleted, what differs is edited, and what is unknown to Base
  // is added. The first refused write ends the method with false, and the changes applied before
  // it stay.
  TpulCustomDataFrame* F = GetDataFrame();
  TpulCustomDataFrame* Lines = LineFrame();
  TpulCustomDataFrame* Tourists = TouristFrame();
  TpulCustomDataFrame* Voided = VoidedFrame();
  if (!F || !Lines || !Tourists) return false;
  TDataSet* D = F->GetDataSet();
  TDataSet* LD = Lines->GetDataSet();
  TDataSet* TD = Tourists->GetDataSet();
  // Returns a pointer into the list it was given, or null; it stays valid only as long as that
  // list is not changed.
  auto ById = [](const auto& List, int32_t Id) {
    auto It = std::find_if(List.begin(), List.end(), [Id](const auto& X) { return X.Id == Id; });
    return It == List.end() ? nullptr : &*It;
  };
  auto PutTourist = [&](const TvkoSvcOrderTourist& T) {
    Put(*TD, BookField::TouristId, FromOpt(T.TouristId));
    Put(*TD, BookField::TouristTypeId, FromOpt(T.TouristTypeId));
    Put(*TD, BookField::IsConfirmed, T.IsConfirmed ? Variant(*T.IsConfirmed) : Variant::Null());
    Put(*TD, BookField::IsAvoided, Variant(T.IsAvoided.value_or(false)));
  };
  // The annulled service is tied to the tourist row the dataset stands on. It must therefore be
  // called between New or Edit and Apply of that tourist, as both callers do.
  auto WriteVoided = [&](const TvkoSvcVoidedService& V) {
    if (!Voided || !Voided->New()) return false;
    TDataSet* X = Voided->GetDataSet();
    Put(*X, BookField::ServiceOrderTouristId, FieldValueOrNull(*TD, BookField::Id));
    Put(*X, BookField::ServiceId, Variant(V.ServiceId));
    Put(*X, BookField::IsNecessary, Variant(V.IsNecessary));
    Put(*X, BookField::BeginDate, FromOpt(V.BeginDate));
    Put(*X, BookField::EndDate, FromOpt(V.EndDate));
    Put(*X, BookField::IncludeToVoucher, Variant(V.IncludeToVoucher));
    Put(*X, BookField::OrderAmount, FromOpt(V.OrderAmount));
    Put(*X, BookField::AvoidanceDateTime, Variant(TDateTime(V.AvoidanceDateTime)));
    return Voided->Apply();
  };
  // The annulled services are written while the new tourist row is still open, and the tourist is
  // applied last, once its details are complete.
  auto WriteTourist = [&](const TvkoSvcOrderTourist& T) {
    if (!Tourists->New()) return false;
    Put(*TD, BookField::ServiceOrderId, ValueOf(D, BookField::Id));
    PutTourist(T);
    for (const auto& V : T.Voided)
      if (!WriteVoided(V)) return false;
    return Tourists->Apply();
  };
  auto PutLine = [&](const TvkoSvcOrderLine& L) {
    Put(*LD, BookField::BeginDate, FromOpt(L.BeginDate));
    Put(*LD, BookField::EndDate, FromOpt(L.EndDate));
    Put(*LD, BookField::OrderAmount, FromOpt(L.OrderAmount));
  };
  auto WriteLine = [&](const TvkoSvcOrderLine& L) {
    if (!Lines->New()) return false;
    Put(*LD, BookField::ServiceOrderId, ValueOf(D, BookField::Id));
    Put(*LD, BookField::ServiceId, Variant(L.ServiceId));
    PutLine(L);
    Put(*LD, BookField::IsNecessary, Variant(L.IsNecessary));
    Put(*LD, BookField::IncludeToVoucher, Variant(L.IncludeToVoucher));
    Put(*LD, BookField::ServiceTypeId, FromOpt(L.ServiceTypeId));
    Put(*LD, BookField::IsAvoided, Variant(false));
    // False makes the line wait for the supplier, and Null says that no confirmation is needed,
    // the same convention ApplyClusters uses.
    Put(*LD, BookField::IsConfirmed, L.IsNeedConfirm ? Variant(false) : Variant::Null());
    return Lines->Apply();
  };
  // Orders the store dropped (unsaved necessary orders of a new book it replaced).
  for (const auto& W : Base.Orders)
    if (!ById(Book.Orders, W.Id) && D->Locate(BookField::Id, Variant(W.Id), 0) && !F->Delete()) return false;
  for (const auto& O : Book.Orders) {
    if (const TvkoSvcOrder* W = ById(Base.Orders, O.Id)) {
      // An order of the book: only what changed is written.
      auto SameLine = [](const TvkoSvcOrderLine& A, const TvkoSvcOrderLine& B) {
        return A.BeginDate == B.BeginDate && A.EndDate == B.EndDate && A.OrderAmount == B.OrderAmount;
      };
      // For annulled services only their number is compared, as the store adds them but does not
      // rewrite existing ones.
      auto SameTourist = [](const TvkoSvcOrderTourist& A, const TvkoSvcOrderTourist& B) {
        return A.TouristId == B.TouristId && A.TouristTypeId == B.TouristTypeId && A.IsConfirmed == B.IsConfirmed &&
               A.IsAvoided.value_or(false) == B.IsAvoided.value_or(false) && A.Voided.size() == B.Voided.size();
      };
      bool Changed = O.TouristQuantity != W->TouristQuantity || O.Lines.size() != W->Lines.size() ||
                     O.Tourists.size() != W->Tourists.size();
      for (const auto& L : O.Lines)
        if (const auto* X = ById(W->Lines, L.Id); !X || !SameLine(*X, L)) Changed = true;
      for (const auto& T : O.Tourists)
        if (const auto* X = ById(W->Tourists, T.Id); !X || !SameTourist(*X, T)) Changed = true;
      // An unchanged order is not even opened, so it does not turn up among the edited records.
      if (!Changed) continue;
      if (!D->Locate(BookField::Id, Variant(O.Id), 0) || !F->Edit()) return false;
      for (const auto& WL : W->Lines) {
        const auto* L = ById(O.Lines, WL.Id);
        // A row that the frame does not show is passed over, not treated as an error.
        if (!LD->Locate(BookField::Id, Variant(WL.Id), 0)) continue;
        if (!L) {
          if (!Lines->Delete()) return false;
        } else if (!SameLine(WL, *L)) {
          if (!Lines->Edit()) return false;
          PutLine(*L);
          if (!Lines->Apply()) return false;
        }
      }
      for (const auto& L : O.Lines)
        if (!ById(W->Lines, L.Id) && !WriteLine(L)) return false;
      for (const auto& WT : W->Tourists) {
        const auto* T = ById(O.Tourists, WT.Id);
        if (!TD->Locate(BookField::Id, Variant(WT.Id), 0)) continue;
        if (!T) {
          if (!Tourists->Delete()) return false;
        } else if (!SameTourist(WT, *T)) {
          if (!Tourists->Edit()) return false;
          PutTourist(*T);
          // New annulled services stand at the end of the list, so writing starts at the old
          // count: with 1 before and 3 now, the entries at index 1 and 2 are written.
          for (size_t i = WT.Voided.size(); i < T->Voided.size(); ++i)
            if (!WriteVoided(T->Voided[i])) return false;
          if (!Tourists->Apply()) return false;
        }
      }
      for (const auto& T : O.Tourists)
        if (!ById(W->Tourists, T.Id) && !WriteTourist(T)) return false;
      Put(*D, BookField::TouristQuantity, Variant(O.TouristQuantity));
      if (!F->Apply()) return false;
      continue;
    }
    // An order unknown to the book is written whole: first its header with the contract the engine
    // chose, then its lines and tourists as details, and Apply at the end takes them together.
    if (!F->New()) return false;
    Put(*D, BookField::OrderNumber, Variant(O.OrderNumber));
    Put(*D, BookField::TourPointId, Variant(O.TourPointId));
    Put(*D, BookField::ServiceSetId, Variant(O.ServiceSetId));
    Put(*D, BookField::LinkedAbodeOrderId, FromOpt(O.LinkedAbodeOrderId));
    Put(*D, BookField::OrderDateTime, Variant(TDateTime(O.OrderDateTime)));
    Put(*D, BookField::SentToSupplier, Variant(false));
    Put(*D, BookField::IsAvoided, Variant(false));
    Put(*D, BookField::SupplierId, FromOpt(O.Contract.SupplierId));
    Put(*D, BookField::OrgId, FromOpt(O.Contract.OrgId));
    Put(*D, BookField::GiveByContractId, FromOpt(O.Contract.GiveByContractId));
    Put(*D, BookField::InitialTariffId, FromOpt(O.Contract.InitialTariffId));
    Put(*D, BookField::NominalTariffId, FromOpt(O.Contract.NominalTariffId));
    Put(*D, BookField::SaleTariffId, FromOpt(O.Contract.SaleTariffId));
    Put(*D, BookField::ContractDocNumber,
             O.Contract.ContractDocNumber.empty() ? Variant::Null() : Variant(O.Contract.ContractDocNumber));
    Put(*D, BookField::ContractDocDate, FromOpt(O.Contract.ContractDocDate));
    Put(*D, BookField::ContractBeginDate, FromOpt(O.Contract.ContractBeginDate));
    Put(*D, BookField::ContractEndDate, FromOpt(O.Contract.ContractEndDate));
    Put(*D, BookField::TouristQuantity, Variant(O.TouristQuantity));
    Put(*D, BookField::VoucherNumberPrefix, O.VoucherNumberPrefix.empty() ? Variant::Null() : Variant(O.VoucherNumberPrefix));
    // The proposal's wishes are a text: the field keeps it in the user's language.
    if (TField* W = D->FindField(BookField::OrderWishes_multilanguage); W && !O.OrderWishes.empty()) W->SetAsString(O.OrderWishes);
    for (const auto& L : O.Lines)
      if (!WriteLine(L)) return false;
    for (const auto& T : O.Tourists)
      if (!WriteTourist(T)) return false;
    if (!F->Apply()) return false;
  }
  return true;
}

// Puts this box in front of the factory registered before. Orders of type 104 get it; other types
// go to the previous factory, or to the general box if there was none. The previous factory is
// copied into the lambda, since the shared one is being replaced.
void RegisterServiceOrderEditBox() {
  TvkoOrderBoxFactory Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    if (OrderType == 104) return new TvkoOrderBookServiceOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : new TvkoOrderItemEditBox(OrderType, Parent);
  };
}

// ---- outside a contract: one-off suppliers and non-standard services ----------------------------------

void TvkoOrderBookServiceOrderEditBox::SyncContractMode() {
  // The mode is not stored in a field of its own; it follows from the one-off supplier. An order
  // with such a card is outside a contract, and a stored one without it is under a contract. A new
  // order without a card keeps FByContract, because the user may have chosen the mode but not yet
  // the supplier. Without an order the mode is "under a contract".
  TpulCustomDataFrame* F = GetDataFrame();
  TDataSet* D = Order();
  if (!F || !D || !D->Active() || D->IsEmpty()) {
    FByContract = true;
    return;
  }
  // A new order keeps the mode chosen for it until it has a one-off supplier.
  const bool HasCard = !VarIsEmptyValue(ValueOf(D, BookField::OnceOnlySupplierId));
  if (HasCard || !IsRecordInserted(*FrameClientDataSet(F))) FByContract = !HasCard;
}

// Returns whether the mode is now the one asked for, so asking for the present mode succeeds
// without a change. Switching needs a new order without lines, and it is not possible in
// environment kind 1. On false the caller puts its check box back.
bool TvkoOrderBookServiceOrderEditBox::SetContractMode(bool Value) {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  if (Value == FByContract) return true;
  TpulCustomDataFrame* F = GetDataFrame();
  if (LineCount() > 0 || !F || !IsRecordInserted(*FrameClientDataSet(F)) || GetApplicationEnvironmentKind() == 1) return false;
  if (!EnsureOrderEditing()) return false;
  // Set before ApplyContractToOrder is called: that method asks ByContract and clears the sale
  // tariff only outside a contract.
  FByContract = Value;
  // Neither mode keeps the other's partner: the contract and its tariffs go, and so does a one-off supplier.
  for (const char* Name : {BookField::GiveByContractId, BookField::OrgId, BookField::SupplierId, BookField::HotelId, BookField::OnceOnlySupplierId})
    if (D->FindField(Name)) Put(*D, Name, Variant::Null());
  ApplyContractToOrder(nullptr);
  RefreshHeader();
  return true;
}

void TvkoOrderBookServiceOrderEditBox::FillOnceOnlySuppliers() {
  FFilling = true;
  eOncyOnlySupplierId->clear();
  eOncyOnlySupplierId->addItem("", QVariant());
  const Variant Current = ValueOf(Order(), BookField::OnceOnlySupplierId);
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardActiveLookup");
  // The list of active cards is preferred. With the full list as a fallback, the status test below
  // keeps cards out that are no longer in use.
  if (!Cards) Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  if (Cards && !ByContract()) {
    if (!Cards->Active()) try {
        Cards->Open();
      } catch (const std::exception&) {
      }
    // A private person's book may take every card, other customers not those paid in cash.
    int32_t Kind = 0;
    // Without an editor, or if its data fails to load, the kind remains 0 and is treated like any
    // customer other than kind 4, so the payment test applies.
    if (TvkoOrderBookEditFrame* E = OrderBookEditorOf(parent())) {
      try {
        if (auto I = GetOrderBookInterchange(E->BookInterface())) Kind = I->GetCustomerKind();
      } catch (const std::exception&) {
      }
    }
    if (Cards->Active()) {
      TvkoClone C(*Cards);
      for (C->First(); !C->Eof(); C->Next()) {
        const Variant Id = FieldValueOrNull(*C, BookField::Id);
        const bool IsCurrent = VarSameValues(Id, Current);
        // The card already on the order skips both tests; otherwise an old order would show an
        // empty supplier.
        if (!IsCurrent) {
          const Variant Status = FieldValueOrNull(*C, BookField::DocumentStatus);
          if (!VarIsEmptyValue(Status) && VarToIntOrZero(Status) > 2) continue;  // no longer in use
          if (Kind != 4 && VarToIntOrZero(FieldValueOrNull(*C, BookField::PaymentScheme)) == 2) continue;
        }
        eOncyOnlySupplierId->addItem(QString::fromStdString(VarToStr(FieldValueOrNull(*C, BookField::ShortName))),
                                     QVariant(VarToIntOrZero(Id)));
        if (IsCurrent) eOncyOnlySupplierId->setCurrentIndex(eOncyOnlySupplierId->count() - 1);
      }
    }
  }
  FFilling = false;
}

// Writes the card and takes over its partner. Supplier, hotel and organisation are tried in that
// sequence and only the first one found is kept, while the other two are emptied. Works only
// outside a contract.
bool TvkoOrderBookServiceOrderEditBox::ChooseOnceOnlySupplier(const Variant& CardId) {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty() || ByContract() || !EnsureOrderEditing()) return false;
  Put(*D, BookField::OnceOnlySupplierId, VarIsEmptyValue(CardId) ? Variant::Null() : CardId);
  // The card's supplier, else its hotel, else its organisation is the order's partner.
  Variant Supplier = Variant::Null(), Hotel = Variant::Null(), Org = Variant::Null();
  // The full list is used here, not the active one, so a card that has since gone out of use still
  // gives its partner.
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  if (!VarIsEmptyValue(CardId) && Cards && Cards->Active()) {
    TvkoClone C(*Cards);
    if (C->Locate(BookField::Id, CardId, 0)) {
      Supplier = FieldValueOrNull(*C, BookField::SupplierId);
      Hotel = FieldValueOrNull(*C, BookField::HotelId);
      Org = FieldValueOrNull(*C, BookField::OrgId);
    } else {
      RefreshHeader();
      return true;  // an unknown card changes no partner
    }
  }
  const bool HasSupplier = !VarIsEmptyValue(Supplier), HasHotel = !HasSupplier && !VarIsEmptyValue(Hotel);
  const bool HasOrg = !HasSupplier && !HasHotel && !VarIsEmptyValue(Org);
  // A card that names no partner leaves the order's partner as it is. An empty card does not stop
  // here: all three values are Null then, and the writes below clear the partner.
  if (!VarIsEmptyValue(CardId) && !HasSupplier && !HasHotel && !HasOrg) {
    RefreshHeader();
    return true;
  }
  Put(*D, BookField::SupplierId, HasSupplier ? Supplier : Variant::Null());
  if (D->FindField(BookField::HotelId)) Put(*D, BookField::HotelId, HasHotel ? Hotel : Variant::Null());
  Put(*D, BookField::OrgId, HasOrg ? Org : Variant::Null());
  RefreshHeader();
  return true;
}

// A supplier, a contract or a one-off card is each enough. Without an order the answer is false,
// so there is no complaint about an order that does not exist.
bool TvkoOrderBookServiceOrderEditBox::IsSupplierMissing() {
  TDataSet* D = Order();
  return D && VarIsEmptyValue(ValueOf(D, BookField::SupplierId)) && VarIsEmptyValue(ValueOf(D, BookField::GiveByContractId)) &&
         VarIsEmptyValue(ValueOf(D, BookField::OnceOnlySupplierId));
}

// A standard service takes its name from the shared lookup, a non-standard one from the book's own
// services; the standard Id goes first if both are set.
std::string TvkoOrderBookServiceOrderEditBox::LineServiceName(const Variant& ServiceId, const Variant& NonStandardServiceId) {
  if (!VarIsEmptyValue(ServiceId)) return LookupName("cdsServiceLookup", ServiceId, LookupField::Name_MultiLanguage);
  auto A = Access();
  return NonstandardServiceName(A ? A->GetNonstandardServiceDataFrame() : nullptr, NonStandardServiceId);
}

// Under a contract this opens the board. Outside one the service is typed in, either in the
// registered sub-document or in the plain dialog. Returns whether a line was added, so a cancel
// gives false without a message.
bool TvkoOrderBookServiceOrderEditBox::AddServiceLine() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  if (ByContract()) return OrderServicesOnBoard();
  if (GetApplicationEnvironmentKind() == 1 || HasNecessaryService()) return false;
  // The line's days lie within the order's (the order book's when the order has none yet).
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  Variant Begin = ValueOf(D, BookField::BeginDate), End = ValueOf(D, BookField::EndDate);
  // As in OrderPeriod both dates are replaced together, so the period is either the order's or the
  // book's, not a mixture.
  if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) {
    Begin = ValueOf(Book, BookField::BeginDate);
    End = ValueOf(Book, BookField::EndDate);
  }
  if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) {
    ReportError("Не заданы даты заявки");
    return false;
  }
  // The book's sub-document of a non-standard service defines it and adds its line; the plain
  // dialog serves where no such frame is registered.
  if (IsClassRegistered(vkoServiceNonstandardServiceDocument.FrameClass)) return AddNonstandardServiceInFrame(Begin, End);
  std::vector<std::pair<int32_t, std::string>> Types;
  if (TpulCustomClientDataSet* T = FindVkcLookup("cdsServiceTypeLookup")) {
    if (!T->Active()) try {
        T->Open();
      } catch (const std::exception&) {
      }
    if (T->Active()) {
      TvkoClone C(*T);
      for (C->First(); !C->Eof(); C->Next()) {
        TField* Name = C->FindField(LookupField::Name_MultiLanguage);
        Types.emplace_back(VarToIntOrZero(FieldValueOrNull(*C, BookField::Id)),
                           Name ? GetFieldTextIn(Name, VkcCurrentLanguage()) : VarToStr(FieldValueOrNull(*C, BookField::ShortName)));
      }
    }
  }
  TvkoServiceNonstandardServiceDialog Dialog(this);
  Dialog.Setup(VarToFloatOrZero(Begin), VarToFloatOrZero(End), Types);
  const bool Accepted = OnNonstandardDialog ? OnNonstandardDialog(Dialog) : Dialog.exec() == QDialog::Accepted;
  if (!Accepted) return false;
  // Checked once more, because a handler that answers for the dialog does not pass through its OK
  // button, where the check normally runs.
  std::string Error = Dialog.Refusal();
  if (Error.empty() && AddNonstandardLine(Dialog.Values(), Error)) return true;
  if (!Error.empty()) ReportError(Error);
  return false;
}

bool TvkoOrderBookServiceOrderEditBox::AddNonstandardServiceInFrame(const Variant& Begin, const Variant& End) {
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  TpulCustomDataFrame* Lines = LineFrame();
  if (!Services || !Lines || !Lines->GetDataSet() || !EnsureOrderEditing()) return false;
  // The sub-document writes the line itself. Comparing the number of lines before and after shows
  // whether one was really added, since the document may be opened and closed again without a
  // result.
  const int Before = LineCount();
  const bool Opened = OpenNonstandardServiceDocument(
      this, vkoServiceNonstandardServiceDocument, [&](IvkoNonstandardServiceFrame& F) {
        F.LinkServiceFrame(Services);
        F.SetIndividualService(true);
        F.LoadValues(Variant(TDateTime(std::floor(VarToFloatOrZero(Begin)))), Variant(TDateTime(std::floor(VarToFloatOrZero(End)))),
                     true, true, Variant(true), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant(1));
        F.Init(GetDataFrame(), A->GetAbodeOrderDataFrame(), Lines->GetDataSet(), true, nullptr, nullptr);
      });
  if (!Opened || LineCount() == Before) return false;
  NonstandardLineAdded();
  return true;
}

// Changes the service of the current non-standard line and returns whether it was written. A
// standard or annulled line is left alone, and picking the same service again writes nothing.
bool TvkoOrderBookServiceOrderEditBox::ChooseNonstandardService(const Variant& ServiceId) {
  TpulCustomDataFrame* F = LineFrame();
  TDataSet* L = F ? F->GetDataSet() : nullptr;
  if (!L || !L->Active() || L->IsEmpty() || !VarIsEmptyValue(ValueOf(L, BookField::ServiceId)) ||
      IsTrueValue(ValueOf(L, BookField::IsAvoided)))
    return false;
  // A stored line keeps a service.
  if (VarIsEmptyValue(ServiceId) && !IsRecordInserted(*FrameClientDataSet(F))) return false;
  if (VarSameValues(ValueOf(L, BookField::NonStandardServiceId), ServiceId)) return false;
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  if (!Services || !EnsureOrderEditing() || !(F->IsEditing() || F->Edit())) return false;
  Put(*L, BookField::NonStandardServiceId, ServiceId);
  // CurrentServiceId follows the choice, since the amount column needs it to show the unit's word.
  Put(*L, "CurrentServiceId", ServiceId);
  if (!VarIsEmptyValue(ServiceId)) {
    TvkoClone C(*FrameClientDataSet(Services));
    // The line keeps its own copies of type, method and the per-tourist flag. Without this step
    // the amount, the editable cells and the tourist rules would go on following the former
    // service.
    if (C->Locate(BookField::Id, ServiceId, 0))
      for (const char* Name : {BookField::ServiceTypeId, BookField::ServiceMethod, BookField::IsIndividual})
        Put(*L, Name, FieldValueOrNull(*C, Name));
  }
  if (!F->Apply()) return false;
  AfterServiceLinesChanged();
  return true;
}

// The button of the service cell. With no service in the cell it adds a new one; otherwise it
// opens the book's service for editing and reads the line again afterwards, because the line holds
// copies of the service's values.
bool TvkoOrderBookServiceOrderEditBox::NonstandardServiceButton(const Variant& ServiceId) {
  if (VarIsEmptyValue(ServiceId)) return AddServiceLine();
  TpulCustomDataFrame* F = LineFrame();
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  TDataSet* Rows = Services ? Services->GetDataSet() : nullptr;
  // The frame edits the book's row where its frame stands.
  if (!F || !Rows || !Rows->Active() || !Rows->Locate(BookField::Id, ServiceId, 0) || !EnsureOrderEditing()) return false;
  const int32_t Invoice = GetOrderInvoiceState();
  const bool Saved = OpenNonstandardServiceDocument(this, vkoServiceNonstandardServiceDocument, ServiceId,
                                                    [&](IvkoNonstandardServiceFrame& Frame) {
    Frame.LinkServiceFrame(Services);
    Frame.SetIndividualService(true);
    // In invoice states 3 to 8 the service's main data can be looked at but not changed.
    Frame.SetMainReadOnly(Invoice >= 3 && Invoice <= 8);
    // The service alone: the order's lines stand as they are.
    Frame.Init(GetDataFrame(), A->GetAbodeOrderDataFrame(), F->GetDataSet(), false, nullptr, nullptr);
  });
  if (!Saved || !TvkoNonstandardServicePick::RereadLine(F)) return false;
  AfterServiceLinesChanged();
  return true;
}

void TvkoOrderBookServiceOrderEditBox::NonstandardLineAdded() {
  // An order without tourists takes the book's free tourists.
  if (TouristCount() == 0) {
    std::string Ignored;
    // Each successful call gives a place to another free tourist, so the loop ends when nobody is
    // left. Ask is false here, so no question appears, and the final refusal is expected and not
    // shown.
    while (AddServiceTourist(false, Ignored)) {
    }
  }
  AfterServiceLinesChanged();
}

// Writes two records: the service into the book's own list, then the order's line that refers to
// it. The checks repeat the dialog's, because the values may come from elsewhere. They run before
// editing starts, so a refusal changes nothing.
bool TvkoOrderBookServiceOrderEditBox::AddNonstandardLine(const TvkoServiceNonstandardServiceDialog::TValues& V,
                                                          std::string& Error) {
  TDataSet* D = Order();
  TpulCustomDataFrame* Lines = LineFrame();
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  if (!D || !Lines || !Services || ByContract()) return false;
  if (V.Name.empty() || V.ServiceTypeId == 0) {
    Error = "Поле не может быть пустым";
    return false;
  }
  if (V.BeginDate > V.EndDate) {
    Error = "Дата начала периода должна быть меньше даты завершения";
    return false;
  }
  if (!EnsureOrderEditing()) return false;
  // The service belongs to the book: other orders of the book may name it too.
  if (!Services->New()) return false;
  TDataSet* S = Services->GetDataSet();
  TDataSet* Book = A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  Put(*S, BookField::OrderBookId, ValueOf(Book, BookField::Id));
  if (TField* Name = S->FindField(BookField::Name_multilanguage)) Name->SetAsString(V.Name);
  Put(*S, BookField::ServiceTypeId, Variant(V.ServiceTypeId));
  Put(*S, BookField::ServiceMethod, Variant(V.ServiceMethod));
  Put(*S, BookField::IsIndividual, Variant(V.IsIndividual));
  if (!Services->Apply()) return false;
  // Read after Apply and before the line is made, as the line refers to the service by this Id.
  const Variant ServiceId = ValueOf(S, BookField::Id);
  if (!Lines->New()) return false;
  TDataSet* L = Lines->GetDataSet();
  Put(*L, BookField::ServiceOrderId, ValueOf(D, BookField::Id));
  // An empty ServiceId is what marks the line as non-standard for the rest of the box; the Id of
  // the book's service goes into the other two fields.
  Put(*L, BookField::ServiceId, Variant::Null());
  Put(*L, BookField::NonStandardServiceId, ServiceId);
  Put(*L, "CurrentServiceId", ServiceId);
  Put(*L, "IsNonStandard", Variant(true));
  Put(*L, BookField::ServiceTypeId, Variant(V.ServiceTypeId));
  Put(*L, BookField::ServiceMethod, Variant(V.ServiceMethod));
  Put(*L, BookField::IsIndividual, Variant(V.IsIndividual));
  Put(*L, BookField::BeginDate, Variant(TDateTime(V.BeginDate)));
  Put(*L, BookField::EndDate, Variant(TDateTime(V.EndDate)));
  Put(*L, BookField::OrderAmount, Variant(V.OrderAmount));
  Put(*L, BookField::IncludeToVoucher, Variant(true));
  Put(*L, BookField::IsNecessary, Variant(false));
  Put(*L, BookField::IsAvoided, Variant(false));
  Put(*L, BookField::IsConfirmed, Variant::Null());
  if (!Lines->Apply()) return false;
  NonstandardLineAdded();
  return true;
}

// Makes each tourist row wait for confirmation, including rows that needed none before. The
// remembered default is dropped first, even if there are no rows, so later tourists take theirs
// from the lines. A refused edit ends the walk, and the remaining rows keep their marks.
void TvkoOrderBookServiceOrderEditBox::ResetTouristConfirmations() {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  FDefaultIsConfirmed.reset();
  if (!T || !T->Active()) return;
  for (T->First(); !T->Eof(); T->Next()) {
    if (!F->Edit()) break;
    Put(*T, BookField::IsConfirmed, Variant(false));
    if (!F->Apply()) break;
  }
}

// ---- the lines' cells -------------------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::CanChangeCost() {
  return GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookChangeCost");
}

// The right to edit is a property of the whole column, while it depends on the line. It is
// therefore worked out again for the focused line after each move, each edited value and each
// header refresh. Without a line no cell can be edited.
void TvkoOrderBookServiceOrderEditBox::UpdateServiceColumns() {
  TpulCustomDataFrame* F = LineFrame();
  TDataSet* L = F ? F->GetDataSet() : nullptr;
  const bool HasLine = L && L->Active() && !L->IsEmpty();
  TvkoServiceLineFacts Line;
  Line.AgentClient = GetApplicationEnvironmentKind() == 1;
  Line.CanChangeCost = CanChangeCost();
  if (HasLine) {
    // An empty ServiceId means a non-standard line, which has other editable cells than one sold
    // by the set.
    Line.NonStandard = VarIsEmptyValue(ValueOf(L, BookField::ServiceId));
    Line.Method = VarToIntOrZero(ValueOf(L, BookField::ServiceMethod));
    Line.HasBegin = !VarIsEmptyValue(ValueOf(L, BookField::BeginDate));
    Line.HasEnd = !VarIsEmptyValue(ValueOf(L, BookField::EndDate));
  }
  // "Страховая сумма" where the set insures the line's service.
  const bool Insured = HasLine && !VarIsEmptyValue(AmountAtRisk(ValueOf(L, BookField::ServiceId)));
  if (gvServiceOrderServiceAmountAtRisk->Visible != Insured) gvServiceOrderService->SetColumnVisible(gvServiceOrderServiceAmountAtRisk, Insured);
  // A non-standard line's service is picked among the book's non-standard services.
  gvServiceOrderServiceId->Editing = HasLine && Line.NonStandard && !IsTrueValue(ValueOf(L, BookField::IsAvoided));
  // The list is brought up to date only when it can be opened, that is for a non-standard line
  // that is not annulled.
  if (gvServiceOrderServiceId->Editing) FNonstandardPick->Refresh();
  for (TgarGridColumn* C : {gvServiceOrderServiceBeginDate, gvServiceOrderServiceEndDate, gvServiceOrderServiceOrderAmount,
                            gvServiceOrderServiceCostValue, gvServiceOrderServiceInitialCostValue,
                            gvServiceOrderServiceNominalCostValue, gvServiceOrderServiceCommissionValue,
                            gvServiceOrderServiceIncludeToVoucher})
    C->Editing = HasLine && !IsTrueValue(ValueOf(L, BookField::IsAvoided)) && ServiceLineCellEditable(C->FieldName, Line);
  // An hourly or minute line holds at most the hours or minutes of its days within the order's.
  TDataSet* D = Order();
  if (HasLine && Line.HasBegin && Line.HasEnd && D && D->Active() && !D->IsEmpty())
    FAmountProperties->SetMaxValue(ServiceLineAmountMaximum(
        Line.Method, VarToFloatOrZero(ValueOf(L, BookField::BeginDate)), VarToFloatOrZero(ValueOf(L, BookField::EndDate)),
        VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), VarToFloatOrZero(ValueOf(D, BookField::EndDate))));
  // Shown or hidden only on a change: the view reads its rows again.
  const bool Commission = VarToBoolDef(ValueOf(D, "CommissionContract"), false);
  // The initial cost needs the right to change prices and either a contract with an initial tariff
  // or a commission contract; the nominal cost below does without the tariff. ValueOf is also
  // asked when there is no order, and the conditions are then expected to fail.
  const bool Initial = Line.CanChangeCost && ((!VarIsEmptyValue(ValueOf(D, BookField::GiveByContractId)) &&
                                                !VarIsEmptyValue(ValueOf(D, BookField::InitialTariffId))) ||
                                               Commission);
  const bool Nominal = Line.CanChangeCost && (!VarIsEmptyValue(ValueOf(D, BookField::GiveByContractId)) || Commission);
  const bool AgencyCustomer = !VarIsEmptyValue(ValueOf(BookDataSet(), BookField::TouragencyId));
  for (auto [C, Visible] : {std::pair{gvServiceOrderServiceInitialCostValue, Initial},
                            {gvServiceOrderServiceNominalCostValue, Nominal},
                            {gvServiceOrderServiceCommissionValue, Line.CanChangeCost && AgencyCustomer}})
    if (C->Visible != Visible) gvServiceOrderService->SetColumnVisible(C, Visible);
  // The cost goes without the right; it comes back only where this rule took it (the user's own
  // choice of columns stays).
  if (!Line.CanChangeCost && gvServiceOrderServiceCostValue->Visible) {
    gvServiceOrderService->SetColumnVisible(gvServiceOrderServiceCostValue, false);
    // Remembers that the rule hid the column, so a column the user hid is not brought back when
    // the right returns.
    FCostHiddenByRight = true;
  } else if (Line.CanChangeCost && FCostHiddenByRight) {
    gvServiceOrderService->SetColumnVisible(gvServiceOrderServiceCostValue, true);
    FCostHiddenByRight = false;
  }
}

// The bounds are the order book's dates, not the order's. With no open book there is nothing to
// compare with and the date passes.
void TvkoOrderBookServiceOrderEditBox::ValidateLineDate(Variant& Value, std::string& ErrorText, bool& Error) {
  TDataSet* Book = BookDataSet();
  if (!Book || !Book->Active()) return;
  const bool Empty = VarIsEmptyValue(Value);
  if (ServiceLineDateAllowed(Empty ? 0.0 : VarToFloatOrZero(Value), Empty, VarToFloatOrZero(ValueOf(Book, BookField::BeginDate)),
                             VarToFloatOrZero(ValueOf(Book, BookField::EndDate))))
    return;
  Error = true;
  ErrorText = "Дата должна быть в пределах периода заявки";
}

void TvkoOrderBookServiceOrderEditBox::LineValueChanged(TField* Field) {
  TpulCustomDataFrame* F = LineFrame();
  TDataSet* L = F ? F->GetDataSet() : nullptr;
  // Writing a value from here raises the same event again; FLineCascade stops that second round.
  // InternalChange keeps the rule out of changes the box makes itself, such as deleting lines or
  // tourists.
  if (!L || !Editing(L) || FLineCascade || InternalChange) return;
  const std::string Name = Field->FieldName();
  {
    const TpulRestoreValue LineCascade(FLineCascade, true);
    if (Name == "CostValue" || Name == "InitialCostValue" || Name == "NominalCostValue" || Name == "CommissionValue") {
      UnpackCostValueFields(*L);
    } else if (Name == BookField::BeginDate || Name == BookField::EndDate) {
      // Only noted here: the confirmations start over when the line is applied, so an edit that is
      // cancelled does not cost the tourists theirs.
      FLineDatesChanged = true;
      // A daily line counts its days.
      const int32_t Method = VarToIntOrZero(ValueOf(L, BookField::ServiceMethod));
      const Variant Begin = ValueOf(L, BookField::BeginDate), End = ValueOf(L, BookField::EndDate);
      if ((Method == 2 || Method == 3) && !VarIsEmptyValue(Begin) && !VarIsEmptyValue(End))
        Put(*L, BookField::OrderAmount,
            Variant(ServiceLineDayCount(VarToFloatOrZero(Begin), true, VarToFloatOrZero(End), true, false)));
    }
  }
  // Outside the block above, so the cascade flag is already back and the columns are judged by the
  // new method, dates and amount.
  UpdateServiceColumns();
}

void TvkoOrderBookServiceOrderEditBox::LineApplied() {
  // New dates ask the supplier again: the tourists' confirmations start over.
  if (FLineDatesChanged && TouristCount() > 0) ResetTouristConfirmations();
  FLineDatesChanged = false;
  AfterServiceLinesChanged();
}

// Returns true only if the row was really deleted through the frame or with its order; an
// annulment gives false, because the row must not be removed by the caller as well. While
// InternalChange is set it refuses.
bool TvkoOrderBookServiceOrderEditBox::DeleteCurrentLine() {
  TpulCustomDataFrame* F = LineFrame();
  TDataSet* L = F ? F->GetDataSet() : nullptr;
  if (!L || !L->Active() || L->IsEmpty() || InternalChange) return false;
  // A line counts as new if it was inserted in this edit or if its ClasterState is 1; such a line
  // was never ordered and may go without a penalty.
  const bool New = IsRecordInserted(*FrameClientDataSet(F)) || VarToIntOrZero(ValueOf(L, "ClasterState")) == 1;
  // A stored line stays in the order's history: it is annulled with its penalty instead.
  if (!New) {
    if (ConfirmWarning("Данную услугу можно только аннулировать. Продолжить?")) AvoidCurrentService();
    return false;
  }
  if (LineCount() == 1) {
    if (!ConfirmWarning(Format("Заказ %s также будет удален. Продолжить?", {Variant(OrderDisplayNumber())}))) return false;
    // An order does not stay behind without lines: its last line takes it along, after a question
    // that says so.
    return TvkoOrderBookServiceLinkBox::DeleteOrder();
  }
  const bool Deleted = F->Delete();
  AfterServiceLinesChanged();
  return Deleted;
}

// ---- a tourist's row deleted ---------------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::CanDeleteTouristOutright() {
  // Gathers the facts about the current row, the order and its services, and leaves the decision
  // to CanDeleteServiceTouristOutright. Without a current row the answer is false.
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  if (!T || !T->Active() || T->IsEmpty()) return false;
  TvkoServiceTouristDeleteFacts Row;
  Row.Avoided = IsTrueValue(ValueOf(T, BookField::IsAvoided));
  Row.HasCustomerPenalty = !VarIsEmptyValue(ValueOf(T, "CustomerPenaltyValue"));
  Row.Stored = IsOrderStored();
  Row.IndividualService = HasIndividualService();
  Row.InvoiceState = GetOrderInvoiceState();
  const Variant Confirmed = ValueOf(T, BookField::IsConfirmed);
  // IsConfirmed stays unset for a place that needs no confirmation, so the rule can tell it from
  // one that still waits.
  if (!VarIsEmptyValue(Confirmed)) Row.IsConfirmed = Confirmed.AsBoolean();
  bool Individual = false, GroupOrPriced = false;
  if (FServices) {
    ComputeCharacteristic();
    Individual = FServices->Engine().Characteristic().IsIncludeIndividualService;
    // A line with a cost of its own counts like a group service in the composition; the walk over
    // the lines below adds that case.
    GroupOrPriced = FServices->Engine().Characteristic().CountGroupService > 0;
  }
  if (TpulCustomDataFrame* L = LineFrame(); L && L->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(L));
    for (C->First(); !C->Eof(); C->Next())
      if (!VarIsEmptyValue(FieldValueOrNull(*C, "Cost")) || !VarIsEmptyValue(FieldValueOrNull(*C, "NominalCost"))) GroupOrPriced = true;
  }
  Row.Composition = ServiceComposition(Individual, GroupOrPriced, LineCount());
  Row.LastSeat = OrderTouristQuantity() - NoSeatTouristCount() == 1;
  return CanDeleteServiceTouristOutright(Row);
}

// The tests run from general to particular: what the user may do at all, annulled places,
// necessary services on an invoice, stored places that can only be annulled, and the last tourist.
// Returns true only if the row was deleted; the two annulment paths give false.
bool TvkoOrderBookServiceOrderEditBox::DeleteTouristRow() {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  if (!T || !T->Active() || T->IsEmpty()) return false;
  // The same rule switches the button, but it is asked again since this method can also be called
  // without it.
  if (!(TouristActions() & ActionBit(TpulDataFrameAction::daDelete))) return false;
  // An annulled place with its penalties, or any annulled place in the agency edition, stays as it is.
  if (!CanChangeAvoidedDetail(F)) {
    ShowError("Удаление невозможно");
    return false;
  }
  // A tourist of an invoiced order's necessary service sold per tourist is annulled instead.
  const int32_t Invoice = GetOrderInvoiceState();
  if (Invoice >= 3 && Invoice <= 8 && HasNecessaryService() && IsCurrentLineIndividual()) {
    AnnulNecessaryTourist();
    return false;  // annulled, not deleted
  }
  // A row added in this edit was never booked, so it is neither annulled nor held back as the last
  // tourist.
  const bool Inserted = IsRecordInserted(*FrameClientDataSet(F));
  // A stored place that cannot simply go is annulled, with its penalty, when the user agrees.
  if (!CanDeleteTouristOutright() && !HasNecessaryService() && IsOrderStored() && CanAvoidOrderDetail(F) && BookHasCustomer() &&
      !Inserted) {
    if (ConfirmWarning("Данное место можно только аннулировать. Продолжить?")) AvoidCurrentPlace();
    return false;
  }
  // An annulled row may go even as the only one, and so may one added in this edit. A stored
  // living one may not, because the order would keep lines without anybody to use them.
  if (TouristCount() == 1 && !IsTrueValue(ValueOf(T, BookField::IsAvoided)) && LineCount() > 0 && !Inserted) {
    ShowWarning("Удаление последнего туриста в заказе запрещено. Удалите или аннулируйте заказ");
    return false;
  }
  const bool Deleted = F->Delete();
  RefreshHeader();
  return Deleted;
}

// Unlike HasIndividualService this looks at the current line only: the flag on the line first,
// then the one in the service lookup.
bool TvkoOrderBookServiceOrderEditBox::IsCurrentLineIndividual() {
  TpulCustomDataFrame* Lines = LineFrame();
  TDataSet* L = Lines ? Lines->GetDataSet() : nullptr;
  if (!L || !L->Active() || L->IsEmpty()) return false;
  if (IsTrueValue(FieldValueOrNull(*L, BookField::IsIndividual))) return true;
  TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
  if (!Services || !Services->FindField(BookField::IsIndividual)) return false;
  TvkoClone S(*Services);
  return S->Locate(BookField::Id, FieldValueOrNull(*L, BookField::ServiceId), 0) && IsTrueValue(FieldValueOrNull(*S, BookField::IsIndividual));
}

// Marks the current tourist as annulled and records the line's service as annulled for him,
// without asking for a penalty. The line itself goes only if he is the order's only tourist.
// Returns false at the first refused write.
bool TvkoOrderBookServiceOrderEditBox::AnnulNecessaryTourist() {
  TpulCustomDataFrame *Lines = LineFrame(), *Tourists = TouristFrame(), *Voided = VoidedFrame();
  if (!Lines || !Tourists || !Voided || !EnsureOrderEditing()) return false;
  TDataSet *LD = Lines->GetDataSet(), *TD = Tourists->GetDataSet();
  const Variant Row = ValueOf(TD, BookField::Id);
  // The annulled service keeps what the line ordered.
  const char* Kept[] = {BookField::ServiceId, BookField::NonStandardServiceId, BookField::IncludeToVoucher,
                        BookField::BeginDate, BookField::EndDate, BookField::OrderAmount};
  std::vector<Variant> Values;
  // Copied before the line may be deleted just below; afterwards its values can no longer be read.
  for (const char* K : Kept) Values.push_back(ValueOf(LD, K));
  THold Quiet(InternalChange);
  // The order's only tourist takes the line with him.
  if (OrderTouristQuantity() == 1 && !Lines->Delete()) return false;
  // Deleting the line may move the tourist cursor, so the row is found again by its Id.
  if (!TD->Locate(BookField::Id, Row, 0) || !Tourists->Edit()) return false;
  Put(*TD, BookField::IsAvoided, Variant(true));
  // The annulled service is a detail of the tourist row, so it is written while that row is open
  // and applied before it.
  if (!Voided->New()) return false;
  TDataSet* X = Voided->GetDataSet();
  for (size_t I = 0; I < Values.size(); ++I) Put(*X, Kept[I], Values[I]);
  Put(*X, BookField::ServiceOrderTouristId, Row);
  Put(*X, BookField::AvoidanceDateTime, Variant(TDateTime(NowUTC())));
  Put(*X, BookField::IsNecessary, Variant(true));
  if (!Voided->Apply() || !Tourists->Apply()) return false;
  // The order counts the tourists it still serves.
  int32_t Active = 0;
  for (const TvkoServiceTouristRow& R : TouristRows()) Active += R.IsAvoided ? 0 : 1;
  // Counts again from the rows, because the row just annulled no longer needs a place; with nobody
  // left the quantity is emptied, not set to 0.
  if (OrderEditing()) Put(*Order(), BookField::TouristQuantity, Active > 0 ? Variant(Active) : Variant::Null());
  RefreshHeader();
  return true;
}

// ---- a necessary service given up ---------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::GiveUpNecessaryService() {
  // Withdraws a necessary service from this order and possibly from the others of the same stay:
  // the line is deleted, and each tourist is marked annulled and gets an annulled service holding
  // the line's values. One question covers all the orders, and the changes start only after the
  // answer.
  TpulCustomDataFrame *F = GetDataFrame(), *Lines = LineFrame(), *Tourists = TouristFrame(), *Voided = VoidedFrame();
  if (!F || !Lines || !Tourists || !Voided) return false;
  TDataSet *D = F->GetDataSet(), *LD = Lines->GetDataSet(), *TD = Tourists->GetDataSet();
  // Read before the walks below, which move the order and line cursors.
  const Variant Own = ValueOf(D, BookField::Id), Service = ValueOf(LD, BookField::ServiceId);
  const Variant Point = ValueOf(D, BookField::TourPointId), Set = ValueOf(D, BookField::ServiceSetId),
                Stay = ValueOf(D, BookField::LinkedAbodeOrderId);
  const std::string DocNumber = VarToStr(ValueOf(BookDataSet(), BookField::DocNumber));
  // The stay's days, or the book's.
  double FirstDay = std::floor(VarToFloatOrZero(ValueOf(BookDataSet(), BookField::BeginDate))),
         LastDay = std::floor(VarToFloatOrZero(ValueOf(BookDataSet(), BookField::EndDate)));
  // For an order with a linked stay the stay's days take the place of the trip's days in the
  // comparison that follows.
  if (!VarIsEmptyValue(Stay)) {
    const TvkoSvcStay S = LinkedStay();
    FirstDay = S.BeginDay;
    LastDay = S.EndDay;
  }
  std::vector<Variant> Ids{Own};
  std::string Numbers;
  // A service that neither begins with the stay nor ends with it is given up in every order of it.
  if (VarToFloatOrZero(ValueOf(LD, BookField::BeginDate)) != FirstDay && VarToFloatOrZero(ValueOf(LD, BookField::EndDate)) != LastDay) {
    TvkoClone C(*FrameClientDataSet(F));
    for (C->First(); !C->Eof(); C->Next()) {
      const bool Mine = VarSameValues(FieldValueOrNull(*C, BookField::Id), Own);
      // Orders belong together when tour point, service set and stay all agree; of those only the
      // ones with a necessary line of the same service are included.
      if (!Mine && !(VarSameValues(FieldValueOrNull(*C, BookField::TourPointId), Point) &&
                     VarSameValues(FieldValueOrNull(*C, BookField::ServiceSetId), Set) &&
                     VarSameValues(FieldValueOrNull(*C, BookField::LinkedAbodeOrderId), Stay)))
        continue;
      bool Shares = Mine;
      if (!Mine)
        if (TpulCustomClientDataSet* Rows = C->FindField(dfnServiceOrderService) ? GetNestedDataSet(*C, dfnServiceOrderService) : nullptr) {
          if (!Rows->Active()) Rows->Open();
          for (Rows->First(); !Rows->Eof() && !Shares; Rows->Next())
            Shares = IsTrueValue(FieldValueOrNull(*Rows, BookField::IsNecessary)) &&
                     VarSameValues(FieldValueOrNull(*Rows, BookField::ServiceId), Service);
        }
      if (!Shares) continue;
      // Inserting before the last element keeps this order at the end: with own order 7 and
      // sharers 3 and 5 the list is 3, 5, 7.
      if (!Mine) Ids.insert(Ids.end() - 1, FieldValueOrNull(*C, BookField::Id));
      Numbers += (Numbers.empty() ? "" : ", ") + DocNumber + "/" +
                 VarToStr(Mine ? ValueOf(D, BookField::OrderNumber) : FieldValueOrNull(*C, BookField::OrderNumber));
    }
  }
  const std::string Name = LookupName("cdsServiceTypeLookup", ValueOf(LD, BookField::ServiceTypeId), LookupField::Name_MultiLanguage) +
                           ": " + LookupName("cdsServiceLookup", Service, LookupField::Name_MultiLanguage);
  if (!ConfirmWarning(Ids.size() == 1 ? std::string("Вы действительно хотите отказаться от заказа обязательных дополнительных услуг?")
                                      : Format("Услуга %s будет удалена из заказов: № %s. Продолжить?", {Variant(Name), Variant(Numbers)})))
    return false;
  // Taken once, so all annulled services of this action carry the same moment.
  const Variant Moment = Variant(TDateTime(NowUTC()));
  THold Quiet(InternalChange);
  // The orders that share it first, this one last: the box ends on its own order.
  for (const Variant& Id : Ids) {
    // Before moving to another order the one still open is applied, since moving on must not lose
    // its changes. The order handled last is applied after the loop.
    if (!VarSameValues(ValueOf(D, BookField::Id), Id) && F->IsEditing() && !F->Apply()) return false;
    if (!D->Locate(BookField::Id, Id, 0) || !(F->IsEditing() || F->Edit())) return false;
    Put(*D, BookField::TouristQuantity, Variant::Null());
    // The order's necessary line of the service goes, its values kept for the annulled services.
    bool Found = false;
    for (LD->First(); !LD->Eof(); LD->Next())
      if (IsTrueValue(ValueOf(LD, BookField::IsNecessary)) && VarSameValues(ValueOf(LD, BookField::ServiceId), Service)) {
        Found = true;
        break;
      }
    if (!Found) continue;
    const char* Kept[] = {BookField::ServiceId, BookField::NonStandardServiceId, BookField::BeginDate, BookField::EndDate,
                          BookField::OrderAmount, BookField::IncludeToVoucher};
    std::vector<Variant> Values;
    for (const char* K : Kept) Values.push_back(ValueOf(LD, K));
    if (!Lines->Delete()) return false;
    // The Ids are collected before the rows are changed: editing and applying while walking the
    // same dataset could move the cursor and skip or repeat a row.
    std::vector<Variant> Rows;
    for (TD->First(); !TD->Eof(); TD->Next()) Rows.push_back(ValueOf(TD, BookField::Id));
    for (const Variant& Row : Rows) {
      if (!TD->Locate(BookField::Id, Row, 0) || !Tourists->Edit()) return false;
      Put(*TD, BookField::IsAvoided, Variant(true));
      if (!Voided->New()) return false;
      TDataSet* X = Voided->GetDataSet();
      for (size_t I = 0; I < Values.size(); ++I) Put(*X, Kept[I], Values[I]);
      Put(*X, BookField::ServiceOrderTouristId, Row);
      Put(*X, BookField::AvoidanceDateTime, Moment);
      Put(*X, BookField::IsNecessary, Variant(true));
      if (!Voided->Apply() || !Tourists->Apply()) return false;
    }
  }
  const bool Applied = F->Apply();
  RefreshHeader();
  return Applied;
}

// ---- the tourists' cells -----------------------------------------------------------------------------

Variant TvkoOrderBookServiceOrderEditBox::TouristBirthDateOf(const Variant& TouristId) {
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
  auto* T = F ? FrameClientDataSet(F) : nullptr;
  // Null also stands for a tourist who is not in the book. The age tests that follow treat it as
  // an unknown age.
  if (!T || !T->Active() || VarIsEmptyValue(TouristId)) return Variant::Null();
  TvkoClone C(*T);
  return C->Locate(BookField::Id, TouristId, 0) ? FieldValueOrNull(*C, BookField::BirthDate) : Variant::Null();
}

// Returns the tourist type that fits the age among those the order's services are sold to, or Null
// if none fits. Without loaded services the answer is type 1, and the same holds for an order with
// group services only.
Variant TvkoOrderBookServiceOrderEditBox::GetTouristTypeByBirthDate(const Variant& BirthDate) {
  if (!FServices) return Variant(1);
  ComputeCharacteristic();
  auto& E = FServices->Engine();
  // A group service seats every tourist alike; individual ones sell by the tourist's age.
  if (!E.Characteristic().IsIncludeIndividualService && E.Characteristic().CountGroupService > 0) return Variant(1);
  // The age search expects the permitted types as a dataset, so the engine's list is copied into a
  // small one in memory.
  TpulClientDataSet Allowed;
  Allowed.FieldDefs().Add("TouristTypeId", ftInteger);
  Allowed.CreateDataSet();
  for (int32_t T : E.CurrentTouristTypes()) {
    Allowed.Append();
    Allowed.FieldByName(LookupField::TouristTypeId)->SetAsInteger(T);
    Allowed.Post();
  }
  const auto [Begin, End] = OrderPeriod();
  Variant Type;
  try {
    FindTouristTypeByAge(Begin, End, VarToIntDef(GetTouristAgeMethod(), 1), BirthDate, &Allowed, "TouristTypeId", Type);
  } catch (const std::exception&) {
    return Variant::Null();  // a birth date after the order's dates: no type fits
  }
  return Type;
}

// Tells whether a tourist does not fit by age; outside a contract everybody fits. An empty birth
// date is looked up by the tourist's Id. Without a type the one that fits the age is determined,
// and finding none, or only type 2, counts as a mismatch. Without the lookup of types the answer
// is a mismatch too, since nothing can be verified.
bool TvkoOrderBookServiceOrderEditBox::IsTouristMismatch(const Variant& TouristId, const Variant& BirthDate,
                                                         const Variant& TouristTypeId) {
  if (!ByContract()) return false;
  const Variant Birth = VarIsEmptyValue(BirthDate) ? TouristBirthDateOf(TouristId) : BirthDate;
  const TvkoHotelSetTouristAgeInfo Ages = ServiceSetAges();
  const auto [Begin, End] = OrderPeriod();
  bool Mismatch = false;
  if (IsTouristInNoPlaceAgeRange(Birth, Ages, Begin, End)) {
    Mismatch = false;  // of the no-seat ages: a tourist without a seat
  } else if (VarIsEmptyValue(TouristTypeId)) {
    const Variant Type = GetTouristTypeByBirthDate(Birth);
    Mismatch = VarIsEmptyValue(Type) || VarToIntOrZero(Type) == 2;
  } else {
    TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
    try {
      Mismatch = !Types || !IsTouristTypeValidForAge(Birth, TouristTypeId, Begin, Begin, VarToIntDef(Ages.TouristAgeMethod, 1), *Types);
    } catch (const std::exception&) {
      Mismatch = true;  // an age that cannot be known fits no type
    }
  }
  // Under its service set nobody younger than the set admits.
  if (!Mismatch && !VarIsEmptyValue(ValueOf(Order(), BookField::ServiceSetId)) && IsYoungerThanInitialAge(Birth, Ages, Begin))
    Mismatch = true;
  return Mismatch;
}

// Asks for the record the grid is drawing, which need not be the current one, so its values are
// read through the controller. Order-wide facts come from the order itself. Without an order, or
// with an annulled one, no cell can be edited.
bool TvkoOrderBookServiceOrderEditBox::TouristCellEditable(TvkoServiceTouristCell Cell, int Record) {
  TgarGridDBDataController* Ctl = gvVko_serviceordertourist->DataController();
  TDataSet* T = Ctl->DataSet();
  TDataSet* D = Order();
  if (!T || !T->Active() || T->IsEmpty() || Record < 0 || !D || !D->Active() || D->IsEmpty() ||
      IsTrueValue(ValueOf(D, BookField::IsAvoided)))
    return false;
  TField* Avoided = T->FindField(BookField::IsAvoided);
  TField* Tourist = T->FindField(BookField::TouristId);
  if (!Tourist) return false;
  TvkoServiceTouristCellFacts Row;
  Row.Avoided = Avoided && IsTrueValue(Ctl->GetFieldValue(Record, Avoided));
  Row.NecessaryLine = HasNecessaryService();
  Row.Stored = IsOrderStored();
  Row.InvoiceState = GetOrderInvoiceState();
  Row.SentToSupplier = IsTrueValue(ValueOf(D, BookField::SentToSupplier));
  // Clamped before the cast: a state of -1 would otherwise wrap to 255 in the narrow type; here it
  // becomes 0.
  Row.TypeEditableInState = CanEditTouristTypeInState(static_cast<uint8_t>(std::clamp(Row.InvoiceState, 0, 255)));
  Row.AgentClient = GetApplicationEnvironmentKind() == 1;
  Row.ByContract = ByContract();
  // The stored value is at hand for the row the dataset stands on; another row's shows as it is.
  Row.HadTourist = !VarIsEmptyValue(Record == Ctl->CurrentRecordIndex() ? Tourist->OldValue() : Ctl->GetFieldValue(Record, Tourist));
  return ServiceTouristCellEditable(Cell, Row);
}

// Finds the service in the nested list of the order's set and returns sum and currency together.
// Null stands for every reason not to show a sum: no set, no service, no such list, or no sum
// entered. The column is hidden then.
Variant TvkoOrderBookServiceOrderEditBox::AmountAtRisk(const Variant& ServiceId) {
  const Variant Set = ValueOf(Order(), BookField::ServiceSetId);
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
  if (VarIsEmptyValue(Set) || VarIsEmptyValue(ServiceId) || !Sets || !Sets->Active() || !Sets->FindField("vkc_SSServiceList"))
    return Variant::Null();
  TvkoClone C(*Sets);
  if (!C->Locate(BookField::Id, Set, 0)) return Variant::Null();
  TpulCustomClientDataSet* List = GetNestedDataSet(*C, "vkc_SSServiceList");
  if (!List || !List->FindField("AmountAtRisk")) return Variant::Null();
  if (!List->Active()) List->Open();
  Variant Row;
  // Two field names are asked for at once, so the result is an array: element 0 the sum, element 1
  // the currency. Only the sum has to be present.
  if (!List->LookupValues(BookField::ServiceId, ServiceId, "AmountAtRisk;AmountAtRiskCurrencyId", 0, Row) ||
      VarIsEmptyValue(Row.GetElement(0)))
    return Variant::Null();
  return Row;
}

// Runs at each change of the tourist row, because deletion depends on the current row. Without an
// order no action is permitted, so the mask is 0.
void TvkoOrderBookServiceOrderEditBox::UpdateTouristButtons() {
  TDataSet* D = Order();
  const bool HasOrder = D && D->Active() && !D->IsEmpty();
  const uint8_t Allowed = HasOrder ? TouristActions() : 0;
  bAddTourist->setEnabled(HasOrder && CanAddTourist());
  bDelTourist->setEnabled(HasOrder && TouristCount() > 0 && (Allowed & ActionBit(TpulDataFrameAction::daDelete)));
}

// Starts from what the frame permits and has the shared rule narrow it by the state of the order,
// the rights and the current row. The result is a bit mask, tested with ActionBit by the buttons,
// DeleteTouristRow and CanAddTourist.
uint8_t TvkoOrderBookServiceOrderEditBox::TouristActions() {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  TvkoServiceTouristActionFacts Facts;
  // An open cell editor means that the user is just choosing a value in the tourist grid.
  Facts.PickingTourist = gvVko_serviceordertourist->CellEditor() != nullptr;
  Facts.ByContract = ByContract();
  Facts.AgentClient = GetApplicationEnvironmentKind() == 1;
  // With nobody free the user is still asked whether to add a row and pick its tourist by hand
  // (one the age keeps out, for a user who may settle tourists by hand): adding stays offered.
  Facts.FreeTourist = true;
  Facts.Booked = bOrder->isChecked();
  Facts.GroupLimit = Facts.Booked ? GetGroupTouristLimit() : 0;  // the limit counts only for a booked order
  Facts.SeatTourists = OrderTouristQuantity() - NoSeatTouristCount();
  Facts.NecessaryLine = HasNecessaryService();
  Facts.DeleteNecessaryRight = HasRight("asoOrderBookDeleteNecessaryService");
  Facts.RowAvoided = T && T->Active() && !T->IsEmpty() && IsTrueValue(ValueOf(T, BookField::IsAvoided));
  return ServiceTouristAllowedActions(F ? F->AllowedActions() : DefaultAllowedActions, Facts);
}

// Collects the facts for the record being drawn and leaves the decision to the shared rule.
// Confirming and withdrawing a confirmation depend on different rights, and the right to confirm
// is not given in environment kind 1.
bool TvkoOrderBookServiceOrderEditBox::ConfirmCellEditable(int Record) {
  TgarGridDBDataController* Ctl = gvVko_serviceordertourist->DataController();
  TDataSet* T = Ctl->DataSet();
  if (!T || !T->Active() || T->IsEmpty() || Record < 0) return false;
  TField* Confirmed = T->FindField(BookField::IsConfirmed);
  TField* Avoided = T->FindField(BookField::IsAvoided);
  if (!Confirmed) return false;
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  TvkoServiceConfirmFacts Row;
  const Variant V = Ctl->GetFieldValue(Record, Confirmed);
  Row.HasValue = !VarIsEmptyValue(V);
  Row.Confirmed = IsTrueValue(V);
  // The stored value is at hand for the row the dataset stands on; another row's shows as it is.
  Row.WasConfirmed = Record == Ctl->CurrentRecordIndex() ? IsTrueValue(Confirmed->OldValue()) : Row.Confirmed;
  Row.Avoided = Avoided && IsTrueValue(Ctl->GetFieldValue(Record, Avoided));
  Row.ByContract = ByContract();
  Row.CancelRight = HasRight("asoOrderBookCancelConfirmedStatusChange");
  Row.ConfirmRight = !Agency && HasRight("asoOrderBookAllowConfirmedStatusChange");
  return ServiceTouristConfirmEditable(Row);
}

// Sets or removes the confirmation of the current place, together with its moment: the present UTC
// time when confirmed, Null when withdrawn, so no old moment stays behind.
bool TvkoOrderBookServiceOrderEditBox::ConfirmTourist(bool Checked) {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  // A place the user may not change keeps its mark.
  if (!T || !T->Active() || T->IsEmpty() || !ConfirmCellEditable(gvVko_serviceordertourist->DataController()->CurrentRecordIndex()) ||
      !EnsureOrderEditing() || !(F->IsEditing() || F->Edit())) {
    // Nothing was written, so the grid is repainted to show the stored mark again.
    gvVko_serviceordertourist->viewport()->update();
    return false;
  }
  Put(*T, BookField::IsConfirmed, Variant(Checked));
  Put(*T, BookField::ConfirmationDateTime, Checked ? Variant(TDateTime(NowUTC())) : Variant::Null());
  const bool Applied = F->Apply();
  RefreshHeader();
  return Applied;
}

bool TvkoOrderBookServiceOrderEditBox::TouristOffered(const Variant& TouristId) {
  // With a linked stay, its tourists.
  if (HasLinkedTourists()) {
    std::vector<std::string> Linked;
    GetLinkedOrderTouristIds(Linked);
    // The linked tourists come as texts, so the Id is compared as text too.
    if (std::find(Linked.begin(), Linked.end(), VarToStr(TouristId)) == Linked.end()) return false;
  }
  // The agency edition offers only tourists who fit the row's type.
  if (GetApplicationEnvironmentKind() != 1) return true;
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  // Without a type on the row IsTouristMismatch judges the tourist by the type his age gives.
  return !IsTouristMismatch(TouristId, Variant::Null(), T && T->Active() ? ValueOf(T, BookField::TouristTypeId) : Variant::Null());
}

bool TvkoOrderBookServiceOrderEditBox::TouristTypeOffered(const Variant& TypeId) {
  if (!ByContract()) return true;
  // Under a contract: the types the order's services are sold to, never "without a seat" (that one is
  // "Турист БМ"'s).
  if (VarToIntOrZero(TypeId) == 2 || !FServices) return false;
  // The permitted types depend on the order's present lines, so they are computed right before
  // being read.
  ComputeCharacteristic();
  const std::vector<int32_t>& Types = FServices->Engine().CurrentTouristTypes();
  return std::find(Types.begin(), Types.end(), VarToIntOrZero(TypeId)) != Types.end();
}

// Refills both pick lists from the book's tourists and the lookup of types. They hold every entry;
// the narrowing to what may be chosen happens when a cell opens its list. Each header refresh
// calls this, so new or renamed tourists turn up.
void TvkoOrderBookServiceOrderEditBox::FillTouristLists() {
  for (TpulClientDataSet* L : {FTouristList.get(), FTypeList.get()}) L->EmptyDataSet();
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
  if (auto* T = F ? FrameClientDataSet(F) : nullptr; T && T->Active()) {
    TvkoClone C(*T);
    for (C->First(); !C->Eof(); C->Next()) {
      FTouristList->Append();
      FTouristList->FieldByName(BookField::Id)->SetValue(FieldValueOrNull(*C, BookField::Id));
      FTouristList->FieldByName(LookupField::Name)->SetAsString(TouristFullName(FieldValueOrNull(*C, BookField::Id)));
      FTouristList->Post();
    }
  }
  if (TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup"); Types && Types->Active()) {
    TvkoClone C(*Types);
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant Id = FieldValueOrNull(*C, BookField::Id);
      FTypeList->Append();
      FTypeList->FieldByName(BookField::Id)->SetValue(Id);
      FTypeList->FieldByName(LookupField::Name)->SetAsString(LookupName("cdsTouristTypeLookup", Id, LookupField::Name_MultiLanguage));
      FTypeList->Post();
    }
  }
}

// Installs the checks on the dataset's fields, where a value is refused before it is stored. A
// refused choice raises EAbort, which cancels the change without an error message. An open cell
// editor is the sign that the user is choosing; values written by AddServiceTourist and similar
// code pass unchecked.
void TvkoOrderBookServiceOrderEditBox::HookTouristFields() {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  if (!T || !T->Active()) return;
  // Only what the user picks in the grid is asked about; the box's own writes pass.
  auto Picked = [this] { return !FTouristCascade && gvVko_serviceordertourist->CellEditor(); };
  if (TField* Tourist = T->FindField(BookField::TouristId))
    Tourist->OnValidate = [this, Picked](TField* Field) {
      if (Picked() && !CheckChosenTourist(Field->Value())) Abort();
    };
  if (TField* Type = T->FindField(BookField::TouristTypeId))
    Type->OnValidate = [this, Picked](TField* Field) {
      if (Picked()) TouristTypeChosen(*Field->DataSet());
    };
}

bool TvkoOrderBookServiceOrderEditBox::CheckChosenTourist(const Variant& TouristId) {
  TpulCustomDataFrame* F = TouristFrame();
  TDataSet* T = F ? F->GetDataSet() : nullptr;
  const Variant Type = T && T->Active() ? ValueOf(T, BookField::TouristTypeId) : Variant::Null();
  // With the type or the tourist still empty there is nothing to compare yet.
  if (VarIsEmptyValue(Type) || VarIsEmptyValue(TouristId)) return true;
  if (!IsTouristMismatch(TouristId, TouristBirthDateOf(TouristId), Type)) return true;
  // A user who may settle tourists by hand is asked; the others are refused.
  return ConfirmTouristAgePlace();
}

void TvkoOrderBookServiceOrderEditBox::TouristTypeChosen(TDataSet& Row) {
  if (!ByContract()) return;
  const Variant Tourist = ValueOf(&Row, BookField::TouristId);
  if (VarIsEmptyValue(Tourist)) return;
  // Another type leaves the row for a tourist of that type: the one named goes, when the user agrees.
  if (!ConfirmIgnore(Format("Будет удален Турист \"%s\". Продолжить?", {Variant(TouristFullName(Tourist))}))) Abort();
  // Clearing the tourist from inside the type's check would otherwise set off the tourist's own
  // check; the flag makes it stand aside.
  THold Quiet(FTouristCascade);
  Row.FieldByName(BookField::TouristId)->SetValue(Variant::Null());
}

// Proposes a quantity for an order that has lines but no tourists yet: the tourists of the linked
// stay, or all of the book's, cut to the group limit. With 5 tourists and a limit of 4 it proposes
// 4. With no candidates the field is emptied. A quantity typed before is replaced.
void TvkoOrderBookServiceOrderEditBox::UpdateTouristQuantity() {
  // Booked (tourist rows) or without lines, the quantity is not the user's to type.
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty() || TouristCount() > 0 || LineCount() == 0 || !EnsureOrderEditing()) return;
  int32_t Candidates = 0;
  if (HasLinkedTourists()) {
    std::vector<std::string> Linked;
    GetLinkedOrderTouristIds(Linked);
    Candidates = static_cast<int32_t>(Linked.size());
  } else {
    auto A = Access();
    TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
    TDataSet* Tourists = F ? F->GetDataSet() : nullptr;
    Candidates = Tourists && Tourists->Active() ? Tourists->RecordCount() : 0;
  }
  if (const int32_t Limit = GetGroupTouristLimit(); Limit != 0) Candidates = std::min(Candidates, Limit);
  Put(*D, BookField::TouristQuantity, Candidates > 0 ? Variant(Candidates) : Variant::Null());
}

void TvkoOrderBookServiceOrderEditBox::AfterServiceLinesChanged() {
  // The quantity goes first: the refresh shows it and switches the booking button on only for a
  // quantity above zero.
  UpdateTouristQuantity();
  RefreshHeader();
}

// ---- the group limit ---------------------------------------------------------------------------------

int32_t TvkoOrderBookServiceOrderEditBox::GetGroupTouristLimit() {
  // 0 means no limit, which is also the answer outside a contract and without loaded services.
  // Callers must test for 0 before they compare; taken literally it would forbid every tourist.
  if (!ByContract() || !FServices) return 0;
  ComputeCharacteristic();
  const auto& C = FServices->Engine().Characteristic();
  return C.MaxTouristCount ? *C.MaxTouristCount : 0;
}

// Answers for lines that are not in the order yet, the runs chosen on the board. It uses the
// engine's one current state for the trial, so that state has to be restored before returning;
// otherwise contracts and tourist types would go on describing the trial lines.
int32_t TvkoOrderBookServiceOrderEditBox::GroupTouristLimitOf(const std::vector<TvkoSvcLineRef>& Refs) {
  if (!ByContract() || !FServices) return 0;
  auto& E = FServices->Engine();
  E.ComputeOrderCharacteristic(VarToIntOrZero(ValueOf(Order(), BookField::ServiceSetId)), Refs);
  const int32_t Limit = E.Characteristic().MaxTouristCount ? *E.Characteristic().MaxTouristCount : 0;
  ComputeCharacteristic();  // the order's own lines again
  return Limit;
}

// Annulled rows are included and the sequence is that of the dataset. RemoveTourists uses
// positions in this list as row positions in the dataset, so filtering here would make it delete
// the wrong tourists.
std::vector<TvkoServiceTouristRow> TvkoOrderBookServiceOrderEditBox::TouristRows() {
  std::vector<TvkoServiceTouristRow> Rows;
  TpulCustomDataFrame* F = TouristFrame();
  auto* T = F ? FrameClientDataSet(F) : nullptr;
  if (!T || !T->Active()) return Rows;
  TvkoClone C(*T);
  for (C->First(); !C->Eof(); C->Next()) {
    TvkoServiceTouristRow R;
    R.IsAvoided = IsTrueValue(FieldValueOrNull(*C, BookField::IsAvoided));
    // A row without a type counts as type 1, a tourist with a seat.
    R.TouristTypeId = VarToIntDef(FieldValueOrNull(*C, BookField::TouristTypeId), 1);
    Rows.push_back(R);
  }
  return Rows;
}

// Type 2 stands for a tourist without a seat; annulled places are left out.
int32_t TvkoOrderBookServiceOrderEditBox::NoSeatTouristCount() {
  int32_t N = 0;
  for (const TvkoServiceTouristRow& R : TouristRows()) N += !R.IsAvoided && R.TouristTypeId == 2 ? 1 : 0;
  return N;
}

// Returns the number of living places and leaves the detailed counts in FTouristCounts, which
// CanAddTourist reads afterwards.
int32_t TvkoOrderBookServiceOrderEditBox::RecountTourists() {
  return ::RecountTourists(TouristRows(), FTouristCounts);
}

// Answers whether one more tourist with a seat may join. Without a line the answer is no at once.
// The group limit enters only under a contract with loaded services; otherwise the facts keep
// their defaults. The final decision is made by the free function of the same name.
bool TvkoOrderBookServiceOrderEditBox::CanAddTourist() {
  TvkoServiceAddTouristFacts Facts;
  Facts.HasLine = LineCount() > 0;
  if (!Facts.HasLine) return false;
  if (FServices && ByContract()) {
    ComputeCharacteristic();
    const auto& C = FServices->Engine().Characteristic();
    Facts.HasGroupServices = C.CountGroupService > 0;
    Facts.MaxTouristCount = C.MaxTouristCount;
  }
  Facts.TouristQuantity = VarToIntOrZero(ValueOf(Order(), BookField::TouristQuantity));
  // Brings FTouristCounts up to date; the next line would otherwise use the counts of an earlier
  // call.
  RecountTourists();
  Facts.NoSeatTouristCount = FTouristCounts.NoSeatTouristCount;
  Facts.FrameAllowsNew = (TouristActions() & ActionBit(TpulDataFrameAction::daNew)) != 0;
  return ::CanAddTourist(Facts);
}

// Gives the confirmation mark for a new tourist: false if one of the lines awaits confirmation,
// otherwise whatever the shared rule answers. A remembered answer spares the walk over the lines,
// so it has to be reset whenever the lines' confirmations or the order change.
Variant TvkoOrderBookServiceOrderEditBox::GetDefaultIsConfirmed() {
  bool Awaits = false;
  if (TpulCustomDataFrame* Lines = FDefaultIsConfirmed ? nullptr : LineFrame()) {
    TvkoClone C(*FrameClientDataSet(Lines));
    for (C->First(); !C->Eof() && !Awaits; C->Next()) {
      const Variant V = FieldValueOrNull(*C, BookField::IsConfirmed);
      Awaits = !V.IsNull() && !V.AsBoolean();
    }
  }
  const std::optional<bool> Answer = ::GetDefaultIsConfirmed(FDefaultIsConfirmed, Awaits);
  return Answer ? Variant(*Answer) : Variant::Null();
}

// The stored quantity wins even over a different number of rows; only if it is empty are the
// living places counted.
int32_t TvkoOrderBookServiceOrderEditBox::OrderTouristQuantity() {
  const Variant Quantity = ValueOf(Order(), BookField::TouristQuantity);
  if (!VarIsEmptyValue(Quantity)) return VarToIntOrZero(Quantity);
  int32_t N = 0;
  for (const TvkoServiceTouristRow& R : TouristRows()) N += R.IsAvoided ? 0 : 1;
  return N;
}

bool TvkoOrderBookServiceOrderEditBox::ConfirmGroupExcess(int32_t Excess) {
  // Works back from the excess to the limit for the message: 6 tourists, 1 without a seat and an
  // excess of 1 give 6 - 1 - 1 = 4.
  const int32_t Limit = OrderTouristQuantity() - NoSeatTouristCount() - Excess;
  return ConfirmIgnore(
      Format("Количество туристов для выбранной групповой услуги не может превышать %s. Продолжить?", {Variant(Limit)}));
}

// Which tourists go is decided by RemoveTouristsPlan; this method only deletes them and corrects
// the quantity. Returns how many were really removed, which is less than asked if a deletion is
// refused.
int32_t TvkoOrderBookServiceOrderEditBox::RemoveTourists(int32_t Count) {
  TpulCustomDataFrame* F = TouristFrame();
  if (!F) return 0;
  const std::vector<size_t> Plan =
      RemoveTouristsPlan(TouristRows(), Count, OrderTouristQuantity(), NoSeatTouristCount());
  std::vector<size_t> Rows(Plan);
  // With rows 1 and 3 to delete, 3 goes first and row 1 is still row 1; the other way round row 3
  // would have become row 2.
  std::sort(Rows.rbegin(), Rows.rend());  // the last first: the earlier rows keep their places
  TDataSet* T = F->GetDataSet();
  int32_t Removed = 0;
  const bool Keep = InternalChange;
  // Keeps the box's rules for edits by the user out of these deletions; the former value is
  // restored after the loop.
  InternalChange = true;
  for (size_t Row : Rows) {
    T->First();
    T->MoveBy(static_cast<int32_t>(Row));
    if (!F->Delete()) break;
    ++Removed;
  }
  InternalChange = Keep;
  if (Removed > 0 && EnsureOrderEditing())
    Put(*Order(), BookField::TouristQuantity, Variant(std::max<int32_t>(0, OrderTouristQuantity() - Removed)));
  RefreshHeader();
  return Removed;
}

// ---- linked orders -----------------------------------------------------------------------------------

bool TvkoOrderBookServiceOrderEditBox::HasLinkedTourists() {
  TDataSet* D = Order();
  return D && D->Active() && !D->IsEmpty() && HasLinkedAbodeOrder(*D);
}

// The list is emptied first, so it is also empty when there is no order, no stay or no access to
// the book. The Ids are handed over as texts.
void TvkoOrderBookServiceOrderEditBox::GetLinkedOrderTouristIds(std::vector<std::string>& List) {
  List.clear();
  auto A = Access();
  TDataSet* D = Order();
  if (!A || !D || !D->Active() || D->IsEmpty()) return;
  const Variant Stay = GetServiceOrderStayId(*D);
  if (VarIsEmptyValue(Stay)) return;
  TvkoTouristIdSet Ids;
  CollectLinkedOrdersTouristIds(Stay, A->GetAbodeOrderDataFrame(), Ids);
  for (int32_t Id : Ids) List.push_back(std::to_string(Id));
}

// Looks for another order of the book with the same stay. The own order is recognised by its
// number. One match is enough, and Keys is set only in that case.
bool TvkoOrderBookServiceOrderEditBox::FindLinkedOrders(Variant& Keys) {
  TDataSet* D = Order();
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F || !HasLinkedTourists()) return false;
  const Variant Stay = GetServiceOrderStayId(*D), Number = ValueOf(D, BookField::OrderNumber);
  TvkoClone C(*FrameClientDataSet(F));
  for (C->First(); !C->Eof(); C->Next())
    if (VarSameValues(GetServiceOrderStayId(*C), Stay) && !VarSameValues(FieldValueOrNull(*C, BookField::OrderNumber), Number)) {
      Keys = Stay;
      return true;
    }
  return false;
}

// Checks whether the tourists of this order agree with those of the linked stay. If other orders
// share the stay they are checked along as a group. Code stays -1 and Group false if there is
// nothing to check, so callers can tell that from a real result.
bool TvkoOrderBookServiceOrderEditBox::CheckLinkedOrderData(int32_t& Code, bool& Group) {
  Code = -1;
  Group = false;
  auto A = Access();
  TpulCustomDataFrame* F = GetDataFrame();
  if (!A || !F || !HasLinkedTourists()) return false;
  TvkoLinkedServiceOrderDataChecker Checker(A, nullptr);
  auto Record = [](TDataSet& Row) {
    return TvkoLinkedOrder{FieldValueOrNull(Row, BookField::Id), FieldValueOrNull(Row, BookField::OrderNumber),
                           GetServiceOrderStayId(Row), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
  };
  TvkoLinkedOrderList Orders;
  Variant Keys;
  Group = FindLinkedOrders(Keys);
  if (Group) {
    // The order as it is being edited (a clone reads the rows as they were posted), then the others.
    Orders.push_back(Record(*Order()));
    // The own order is already in the list as it is being edited; its posted version is skipped so
    // that it is not checked twice with different values.
    const Variant Own = ValueOf(Order(), BookField::Id);
    TvkoClone C(*FrameClientDataSet(F));
    for (C->First(); !C->Eof(); C->Next())
      if (!VarSameValues(FieldValueOrNull(*C, BookField::Id), Own) && HasLinkedAbodeOrder(*C)) Orders.push_back(Record(*C));
  } else {
    Orders.push_back(Record(*Order()));
    Keys = Orders.back().LinkedDepartureAbodeOrderId;
  }
  return Checker.Check(Orders, TvkoMainOrderId{Keys, Variant::Null()}, Code);
}

void TvkoOrderBookServiceOrderEditBox::ShowLinkedOrderCheckResult(int32_t Code) {
  // Codes 0 and 1 speak of tourists who do not agree; any other code tells the user that the
  // orders must be put right by hand.
  ShowInformation(Code == 0 || Code == 1 ? "Туристы заказа дополнительных услуг не согласованы с туристами связанных заказов"
                                         : "В заказе есть несогласованность со связанными заказами. Невозможно "
                                           "автоматически решить проблему. Требуется ручное вмешательство");
}

// Without a linked stay the result is a default one whose BeginDay is 0, and callers test that
// before they use the check times. The book is read anew on each call, so loops fetch the stay
// once beforehand.
TvkoSvcStay TvkoOrderBookServiceOrderEditBox::LinkedStay() {
  TvkoSvcStay Stay;
  const Variant Linked = ValueOf(Order(), BookField::LinkedAbodeOrderId);
  if (VarIsEmptyValue(Linked)) return Stay;
  TvkoTourServices::GetLinkedHotelOrderInfo(Services().ReadBook(), OptInt(Linked), Stay);
  return Stay;
}

// Checks that the individual services chosen on the board are sold together, and to the types of
// tourists already in the order. Group services are not examined. Without the service lookup or
// loaded services the check is skipped and passes. On failure Error holds the text, which names
// the services if there are tourists.
bool TvkoOrderBookServiceOrderEditBox::RunsFitTheTourists(TgarCustomClientDataSet& Clusters, std::string& Error) {
  TDataSet* D = Order();
  TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsServiceLookup");
  if (!D || !Lookup || !FServices) return true;
  auto& E = FServices->Engine();
  const int32_t Point = VarToIntOrZero(ValueOf(D, BookField::TourPointId));
  const bool HasTourists = TouristCount() > 0;
  // An individual service already ordered for these days keeps its tourists.
  auto Ordered = [this](int32_t Service, double B, double En) {
    TpulCustomDataFrame* F = LineFrame();
    if (!F || !F->GetDataSet()->Active()) return false;
    TvkoClone C(*FrameClientDataSet(F));
    for (C->First(); !C->Eof(); C->Next())
      if (VarToIntOrZero(FieldValueOrNull(*C, BookField::ServiceId)) == Service &&
          std::floor(VarToFloatOrZero(FieldValueOrNull(*C, BookField::BeginDate))) == B &&
          std::floor(VarToFloatOrZero(FieldValueOrNull(*C, BookField::EndDate))) == En)
        return true;
    return false;
  };
  std::vector<TvkoSvcLineRef> Refs;
  std::string Names;
  int32_t Set = VarToIntOrZero(ValueOf(D, BookField::ServiceSetId));
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    const Variant Service = FieldValueOrNull(Clusters, BookField::ServiceId);
    if (!IsTrueValue(Lookup->Lookup(BookField::Id, Service, BookField::IsIndividual))) continue;
    const double B = std::floor(VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::BeginDate)));
    const double En = std::floor(VarToFloatOrZero(FieldValueOrNull(Clusters, BookField::EndDate)));
    // Compared by service and whole days, so an unchanged run is not held against tourists who
    // already have it. Without tourists each individual run is examined.
    if (HasTourists && Ordered(VarToIntOrZero(Service), B, En)) continue;
    Refs.push_back({VarToIntOrZero(Service), B, En});
    for (const auto& R : E.DateList())
      if (R.ServiceId == VarToIntOrZero(Service) && R.TourPointId == Point) {
        Set = R.ServiceSetId;
        break;
      }
    const Variant Type = Lookup->Lookup(BookField::Id, Service, BookField::ServiceTypeId);
    Names += (Names.empty() ? "" : ", ") + LookupName("cdsServiceTypeLookup", Type, LookupField::Name_MultiLanguage) + ": " +
             LookupName("cdsServiceLookup", Service, LookupField::Name_MultiLanguage);
  }
  if (Refs.empty()) return true;
  E.ComputeOrderCharacteristic(Set, Refs);
  bool Fits = E.HasCurrentTouristTypes();
  // A copy, because the engine's list is replaced when the order's own characteristic is computed
  // again below.
  const std::vector<int32_t> Types = E.CurrentTouristTypes();
  if (TpulCustomDataFrame* F = TouristFrame(); Fits && F && F->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(F));
    // One tourist whose type is not among the permitted ones is enough to refuse; a row without a
    // type counts as type 1. Annulled rows are examined as well.
    for (C->First(); !C->Eof(); C->Next())
      if (std::find(Types.begin(), Types.end(), VarToIntDef(FieldValueOrNull(*C, BookField::TouristTypeId), 1)) == Types.end())
        Fits = false;
  }
  ComputeCharacteristic();  // the order's own lines again
  if (Fits) return true;
  Error = HasTourists ? Format("Услуга %s не может быть заказана выбранным туристам", {Variant(Names)})
                      : std::string("Одновременно выбранные услуги не могут быть заказаны");
  return false;
}
