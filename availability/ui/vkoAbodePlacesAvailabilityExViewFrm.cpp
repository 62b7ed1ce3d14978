#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QScrollBar>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QCursor>
#include <QLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoHotelActionMarks.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoOrderBookPeriodBx.h"
#include "availability/ui/vkoSelectTourDlg.h"
#include "availability/ui/vkoReservationBoardForm.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/zepAvailabilityRequestFrames.h"
#include "availability/vkcTouristTypes.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "availability/vkoAvailabilityRequestOffers.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "controls/pulGraphics.h"
#include "controls/pulCommImgs.h"
#include "framework/select/garOleCtrls.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garForms.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoReservationVariants.h"
#include "orders/model/vkoCommonClasses.h"
#include "protocol/protAvailability.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/cards/vkcCommonImages.h"
#include "controls/pulImageList.h"
#include "tourism/ui/vkoReservationVariantsViews.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcPeriodValidation.h"

namespace AvailField = protAvailability::Field;
namespace AvailOffer = protAvailability::Offer;

namespace {

constexpr char OnArrivalPaymentHint[] = "Оплата на месте";
// The common check picture the on-arrival flags show.
constexpr int OnArrivalPaymentImage = 73;

// A packed id list of the params as the load box keeps it (empty: no restriction).
std::string PackedParam(TDataSet& P, const char* Field) { return TouristAgeBytes(UnpackIds(P.FieldByName(Field)->Value())); }

Variant RowValue(const TgarGridDBDataController* C, int R, const char* Name) {
  TField* F = C->DataSet() ? C->DataSet()->FindField(Name) : nullptr;
  return F ? C->GetFieldValue(R, F) : Variant::Null();
}

std::string WithCount(const char* Pattern, int32_t Count) {
  std::string Text = Pattern;
  if (const size_t At = Text.find("%s"); At != std::string::npos) Text.replace(At, 2, std::to_string(Count));
  return Text;
}

// A cursor of its own over the room category lookup (closed when the session has none).
void OpenCategoryCursor(TpulClientDataSet& Categories) {
  if (TpulCustomClientDataSet* L = FindVkcLookup("cdsHotelRoomCategoryLookup"); L && L->Active()) Categories.CloneCursor(L, true);
}
Variant CategoryField(TpulClientDataSet& Categories, int32_t Id, const char* Name) {
  if (!Categories.Active() || !Categories.FindField(Name) || !Categories.Locate("Id", Variant(Id), {})) return Variant::Null();
  return Categories.FieldByName(Name)->Value();
}

// The offer's status as the common offers view tells them: 1 priced, 11 to be confirmed, 2 no
// price, 5 no exchange rate.
int32_t OfferStatus(int32_t PriceStatus) {
  if (PriceStatus == 0) return 1;
  return PriceStatus > 10 ? 11 : PriceStatus;
}

struct TOffersColumn {
  const char* Field;
  const char* Name;
  const char* Caption;
  int Width;
  bool Visible;
};

// Hands a widget's events to a function (true: the event is taken).
class TEventWatcher : public QObject {
public:
  TEventWatcher(QObject* Parent, std::function<bool(QEvent*)> OnEvent) : QObject(Parent), FOnEvent(std::move(OnEvent)) {}
  bool eventFilter(QObject*, QEvent* Event) override { return FOnEvent(Event); }

private:
  std::function<bool(QEvent*)> FOnEvent;
};

// Widens the shown columns in proportion until they fill the view (never narrower than set).
void FitColumnsToWidth(TgarGridDBTableView* View) {
  TgarGridDBDataController* C = View->DataController();
  QHeaderView* H = View->header();
  int Sum = 0;
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (!H->isSectionHidden(I)) Sum += C->Column(I)->Width;
  const int Room = View->viewport()->width();
  if (Sum <= 0 || Room <= Sum) return;
  int Used = 0, Last = -1;
  for (int I = 0; I < C->ColumnCount(); ++I) {
    if (H->isSectionHidden(I)) continue;
    const int Width = int(int64_t(C->Column(I)->Width) * Room / Sum);
    H->resizeSection(I, Width);
    Used += Width;
    Last = I;
  }
  if (Last >= 0) H->resizeSection(Last, H->sectionSize(Last) + Room - Used);
}

// The footer of an offer's places: the sum of their nightly prices, in the offer's currency.
TvkoReservationSummaryText NightlyTotalText(TgarGridDBTableView* Places) {
  return [C = QPointer<TgarGridDBDataController>(Places->DataController())](const TgarGridColumn* Column) {
    if (!C || !Column || !Column->OnGetUnboundValue) return std::string();
    double Sum = 0;
    bool Any = false;
    Variant CurrencyId;
    for (int Row = 0; Row < C->rowCount(); ++Row) {
      const int Record = C->index(Row, 0).data(TgarGridDBDataController::RecordIndexRole).toInt();
      const Variant V = Column->OnGetUnboundValue(C, Record);
      if (VarIsEmptyValue(V)) continue;
      Sum += VarToFloatOrZero(V), Any = true;
      CurrencyId = GridFieldValue(C, Record, "CurrencyId");
    }
    return Any ? FormatMoneyText(Variant(Currency::FromDouble(Sum)), CurrencyId, true, false) : std::string();
  };
}

// The offers' columns fitted into the list's width: the stay, its price and the rooms to book keep
// their widths; the others give way in turn down to a least width (the search's own tour first),
// then share what is left (their texts elided when the list is narrow); a wide list widens them all.
void FitColumnsIntoWidth(TgarGridDBTableView* View) {
  static const std::pair<const char*, int> GiveWay[] = {{"gvMasterTourId", 60},       {"gvMasterPackets", 40},
                                                        {"gvMasterServices", 40},     {"gvMasterOldPrices", 80},
                                                        {"gvMasterHotelQuotaName", 50}, {"gvMasterAvailQuantity", 90},
                                                        {"gvMasterRoomPlacingId", 110}};
  TgarGridDBDataController* C = View->DataController();
  QHeaderView* H = View->header();
  const int Room = View->viewport()->width();
  std::vector<int> Widths(size_t(C->ColumnCount()), 0);
  int Sum = 0;
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (!H->isSectionHidden(I)) Sum += Widths[size_t(I)] = C->Column(I)->Width;
  if (Room <= 0 || Sum <= 0) return;
  if (Sum <= Room) return FitColumnsToWidth(View);
  for (const auto& [Name, Least] : GiveWay) {
    TgarGridColumn* Column = C->ColumnByName(Name);
    const int I = Column ? C->IndexOfColumn(Column) : -1;
    if (I < 0 || H->isSectionHidden(I) || Widths[size_t(I)] <= Least) continue;
    const int Less = std::min(Widths[size_t(I)] - Least, Sum - Room);
    Widths[size_t(I)] -= Less;
    Sum -= Less;
    if (Sum <= Room) break;
  }
  if (Sum > Room) {
    // Still too wide: the yielding columns share what the others leave.
    int Yielding = 0;
    for (const auto& [Name, Least] : GiveWay)
      if (TgarGridColumn* Column = C->ColumnByName(Name); Column && !H->isSectionHidden(C->IndexOfColumn(Column)))
        Yielding += Widths[size_t(C->IndexOfColumn(Column))];
    const int Left = Room - (Sum - Yielding);
    for (const auto& [Name, Least] : GiveWay)
      if (TgarGridColumn* Column = C->ColumnByName(Name); Column && Yielding > 0 && !H->isSectionHidden(C->IndexOfColumn(Column))) {
        int& W = Widths[size_t(C->IndexOfColumn(Column))];
        W = std::max(24, int(int64_t(W) * std::max(0, Left) / Yielding));
      }
  }
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (!H->isSectionHidden(I)) H->resizeSection(I, Widths[size_t(I)]);
}

TgarGridColumn* AddOffersColumn(TgarGridDBTableView* View, const TOffersColumn& C) {
  TgarGridColumn* Column = View->AddColumn(C.Field, C.Name);
  if (*C.Caption) Column->Caption = C.Caption;
  else SetNoColumnCaption(*Column);
  Column->Width = C.Width;
  Column->Visible = C.Visible;
  Column->Editing = false;
  return Column;
}

}  // namespace

TvkoAbodeTableViewDetailsHintWindow::TvkoAbodeTableViewDetailsHintWindow(TvkoAbodePlacesAvailabilityExViewFrame& View)
    : TvkoCustomDetailsHintWindow(&View), FView(View) {}

TvkoAbodeTableViewDetailsHintWindow::~TvkoAbodeTableViewDetailsHintWindow() { unsetCursor(); }

void TvkoAbodeTableViewDetailsHintWindow::HoverChanged(bool Over) { FView.PriceLinkHot = Over; }

void TvkoAbodeTableViewDetailsHintWindow::LinkClicked() {
  QPointer<TvkoAbodePlacesAvailabilityExViewFrame> V(&FView);
  QTimer::singleShot(0, &FView, [V] {
    if (!V) return;
    try {
      V->ShowPriceChanges();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
}

const char* AvailabilityLevelText(const Variant& QuantityValue) {
  if (VarIsEmptyValue(QuantityValue)) return "";
  switch (VarToIntOrZero(QuantityValue)) {
    case 0: return "Нет свободных";
    case 1: return "Только по запросу";
    case 2: return "Мало";
    case 3: return "Много";
    default: return "";
  }
}

uint32_t AvailabilityLevelColor(const Variant& QuantityValue) {
  constexpr uint32_t Red = 0xFFFF0000, Silver = 0xFFC0C0C0, Yellow = 0xFFFFFF00, Green = 0xFF008000;
  if (VarIsEmptyValue(QuantityValue)) return Red;
  switch (VarToIntOrZero(QuantityValue)) {
    case 1: return Silver;
    case 2: return Yellow;
    case 3: return Green;
    default: return Red;
  }
}

std::string MinPriceText(const Variant& MinPrice, int32_t PriceStatus, const Variant& CurrencyId) {
  if (!VarIsEmptyValue(MinPrice)) return FormatMoneyText(MinPrice, CurrencyId, true, false);
  if (PriceStatus == 5) return "Не найден курс валюты";
  if (PriceStatus == 2) return "Цена не найдена";
  return "";
}

bool IsHotelSearchPromoAction(const Variant& PromoActionId) {
  TpulCustomClientDataSet* Actions = FindVkcLookup("cdsPromoActionLookup");
  if (!Actions) return true;
  if (!Actions->Active()) Actions->Open();
  // On a cursor of its own: the common lookup stays where it is.
  TpulClientDataSet Own;
  Own.CloneCursor(Actions, true);
  if (!Own.Locate("Id", PromoActionId, 0)) return true;
  TField* Method = Own.FindField("VerificationMethod");
  TField* PriceList = Own.FindField("PricelistId");
  return Method && !Method->IsNull() && Method->AsInteger() == 6 && PriceList && !PriceList->IsNull();
}

std::string MinPriceHint(int32_t PriceStatus) { return PriceStatus > 10 ? "Цена требует уточнения" : ""; }

TvkoAbodePlacesAvailabilityExViewFrame::TvkoAbodePlacesAvailabilityExViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityViewFrame(Owner) {
  setObjectName("vkoAbodePlacesAvailabilityExViewFrame");
  AddParams({{"HotelGroupIds", ftBlob}, {"HotelTypeIds", ftBlob}, {"RoomTypeIds", ftBlob}, {"BaseSeatQuantity", ftInteger},
             {"ExtSeatQuantity", ftInteger}, {"MinPrice", ftFloat}, {"MaxPrice", ftFloat}, {"CurrencyId", ftInteger},
             {"PriceListId", ftInteger}, {"ExchangeRuleId", ftInteger}, {"SalesChannelIds", ftBlob},
             {"PromoActionId", ftInteger}});
  vkcGetHotelListFrame = new TvkcGetHotelListFrame(pParams);
  vkcGetHotelListFrame->Bind(DataFrameParamsDataSource, "HotelId", "HotelGroupIds", "HotelTypeIds");
  vkcGetRoomTypeListFrame = new TvkcGetRoomTypeListFrame(pParams);
  vkcGetRoomTypeListFrame->Bind(DataFrameParamsDataSource);
  vkcPriceRangeEditBox = new TvkcPriceRangeEditBox(pParams);
  vkcPriceRangeEditBox->gfPriceRange->setTitle("Диапазон цен:");
  vkcPriceRangeEditBox->Bind(DataFrameParamsDataSource);
  lSalesChannels = new QLabel("Каналы продаж:", pParams);
  lSalesChannels->setObjectName("lSalesChannels");
  ccbSalesChannels = new TgarDBCheckComboBox(pParams);
  ccbSalesChannels->setObjectName("ccbSalesChannels");
  {
    TgarCheckComboBoxProperties* P = ccbSalesChannels->GetProperties();
    P->SetEmptySelectionText("(Все)");
    SetIdSetHandlers(P);
    P->Items() = {{"(Все)", 0}};
    try {
      FillCheckComboBoxItems(P, VkcOpenLookup("cdsSalesChannelLookup"), false, "", "", VkcCurrentLanguage());
    } catch (const std::exception&) {
      // Without the session's lookups only "(Все)" is offered.
    }
  }
  ccbSalesChannels->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
  ccbSalesChannels->GetDataBinding()->SetDataField("SalesChannelIds");
  ccbSalesChannels->OnEditValueChanged = [this](TgarCustomEdit*) { vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged(); };
  vkcPromoActionBox = new TvkcPromoActionBox(pParams);
  vkcPromoActionBox->SetDataSource(DataFrameParamsDataSource, "PromoActionId");
  // The agency edition reaches its actions by their codes.
  vkcPromoActionBox->Setup(GetApplicationEnvironmentKind() == 1 ? 2 : 0,
                           [this](TvkcPromoActionFilter& F) { GetPromoActionFilter(F); });
  vkcPromoActionBox->OnFilterPromoAction = [](const Variant& Id, bool& Accept) { Accept = IsHotelSearchPromoAction(Id); };
  vkcPromoActionBox->OnPromoActionChanged = [this](TvkcPromoActionBox*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  vkcGetHotelListFrame->OnListFilterChanged = [this](TvkcGetHotelListFrame*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  vkcGetRoomTypeListFrame->ccbHotelTypeIds->OnEditValueChanged = [this](TgarCustomEdit*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  // The hotel comes from the hotel list frame.
  for (QWidget* W : std::initializer_list<QWidget*>{lHotelid, epHotelid, bAbodeAvail}) W->hide();
  LayoutFilters();
  ReserveManager = new TvkoAbodeReserveManager(this);
  VariantsData = std::make_unique<TvkoReservationVariantsData>(VkcCurrentLanguage());
  // The picked rooms and the greyed offers show at once; offers picked, the board's picked cell goes
  // (one booking at a time: offers or a stay of the board).
  ReserveManager->OnChange = [this](QObject*) {
    for (TgarGridDBTableView* V : MasterGridView->DetailViews()) V->viewport()->update();
    if (ReserveManager->Count() > 0 && TvkoAbodePlacesAvailabilityViewFrame::HasSelectedCell())
      Board->HotelGrid()->GetItemStorage()->ClearSelection();
  };
  ActionMarks = std::make_unique<TvkoHotelActionMarks>();
  BoardActionMarks = std::make_unique<TvkoHotelActionMarks>();
  CreateOffersGrid();
  SetupMasterDetailGrid();
  // A hotel with a site: its name is a link that opens the site (after the grid's own looks).
  HotelLinkManager = new TvkcGridHyperLinkManager(
      MasterGridView,
      [](TgarGridDBTableView* V, int R, const TgarGridColumn* C) {
        return C && C->Name == "MasterGridViewHotelId" && HasHotelWebLink(RowValue(V->DataController(), R, "HotelId"));
      },
      [](TgarGridDBTableView* V, int R, const TgarGridColumn*) { OpenRecordWebLink(RowValue(V->DataController(), R, "HotelId")); });
  SetupViewBoard();
  HookBoardCellPick();
  // The params start with the customer's pricing.
  OnOpen = [this, Previous = OnOpen](QObject* Sender) {
    if (Previous) Previous(Sender);
    WriteCustomerPricing();
    ResetSalesChannels();
    vkcGetHotelListFramecbHotelIdPropertiesEditValueChanged();
  };
  TgarEditProperties* EndDate = vkoOrderBookPeriodBox->deEndDate->Properties();
  EndDate->OnValidate = [this, Own = EndDate->OnValidate](QObject* Sender, Variant& Value, std::string& Text, bool& Error) {
    if (Own) Own(Sender, Value, Text, Error);
    if (!Error) vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(Value, Text, Error);
  };
  vkoHotelReservationBoardLoadBox->OnOffersProgress = [this](int32_t Pending, bool Finished, bool Overloaded) {
    OffersProgress(Pending, Finished, Overloaded);
  };
  OpenAvailabilityRequest = [this](const Variant& Key) {
    OpenNewAvailabilityRequest(Key, this);
  };
  vkcGetHotelListFrame->cbHotelId->OnEditValueChanged = [this, Own = vkcGetHotelListFrame->cbHotelId->OnEditValueChanged](
                                                            TgarCustomEdit* Sender) {
    if (Own) Own(Sender);
    vkcGetHotelListFramecbHotelIdPropertiesEditValueChanged();
  };
  connect(pcParamView, &QTabWidget::currentChanged, this, [this] {
    if (ViewPageActive()) ApplyMainPromoAction();
  });
}

TvkoAbodePlacesAvailabilityExViewFrame::~TvkoAbodePlacesAvailabilityExViewFrame() {
  HideActionHint();
  HidePriceHint();
  vkoHotelReservationBoardLoadBox->OnOffersProgress = nullptr;
  // The params close as the bases go: the editors bound to them no longer reach this view.
  ccbSalesChannels->OnEditValueChanged = nullptr;
  vkcPromoActionBox->OnPromoActionChanged = nullptr;
  // The grid goes before the lists it shows.
  delete pOffers;
  // The frames leave the params before the view takes them down.
  delete vkcGetHotelListFrame;
  delete vkcGetRoomTypeListFrame;
  delete vkcPriceRangeEditBox;
}

void TvkoAbodePlacesAvailabilityExViewFrame::LayoutFilters() {
  // The rows under the hidden hotel row move up into its place (the period switch moves them on).
  const int Dy = cbNoZeroMode->y() - epHotelid->y();
  for (QWidget* W : std::initializer_list<QWidget*>{cbNoZeroMode, cbWithByRequestMode, vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    W->move(W->x(), W->y() - Dy);
  // The filters: a column right of the tour, the dates and the customer.
  int Right = 0;
  for (QWidget* W : std::initializer_list<QWidget*>{vkcTourSelectBox, gfPeriod, vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    Right = std::max(Right, W->geometry().right());
  const int Left = Right + 16, Width = 340;
  vkcGetHotelListFrame->setGeometry(Left, 8, Width, vkcGetHotelListFrame->height());
  vkcGetHotelListFrame->ArrangeControls();
  vkcGetRoomTypeListFrame->setGeometry(Left, vkcGetHotelListFrame->geometry().bottom() + 6, Width, vkcGetRoomTypeListFrame->height());
  vkcGetRoomTypeListFrame->ArrangeControls(3, 0, 16);
  vkcPriceRangeEditBox->setGeometry(Left, vkcGetRoomTypeListFrame->geometry().bottom() + 6, Width,
                                    vkcPriceRangeEditBox->sizeHint().height());
  const int ChannelsTop = vkcPriceRangeEditBox->geometry().bottom() + 8;
  const int LabelWidth = lSalesChannels->sizeHint().width();
  lSalesChannels->setGeometry(Left, ChannelsTop + 3, LabelWidth, 20);
  ccbSalesChannels->setGeometry(Left + LabelWidth + 6, ChannelsTop, Width - LabelWidth - 6, 24);
  vkcPromoActionBox->setGeometry(Left, ccbSalesChannels->geometry().bottom() + 8, Width, 24);
  const QSize Was = pParams->minimumSize();
  pParams->setMinimumSize(std::max(Was.width(), Left + Width + 8),
                          std::max(Was.height() - Dy, vkcPromoActionBox->geometry().bottom() + 8));
  pParams->resize(pParams->minimumSize());
}

void TvkoAbodePlacesAvailabilityExViewFrame::vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged() {
  if (TvkoReservationBoardLoadBox* Box = GetBoardLoadBox(); Box && Box->Params) Box->Params->Clear();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ValidateParams() {
  TvkoAbodePlacesAvailabilityViewFrame::ValidateParams();
  TDataSet* P = DataFrameParams();
  if (P->FieldByName("HotelId")->IsNull() && P->FieldByName("HotelGroupIds")->IsNull()) GetRequiredEditValue(vkcTourSelectBox->eTourId);
}

void TvkoAbodePlacesAvailabilityExViewFrame::RevalidateDates() {
  TvkoAbodePlacesAvailabilityViewFrame::RevalidateDates();
  SetEditValueAsUser(vkcGetHotelListFrame->cbGeography, Variant::Null());
  if (!OffersMode()) {
    vkcPromoActionBox->ValidatePromoAction();
    return;
  }
  // The range again under the new tour: a first start date that fails is cleared, the last one too.
  TvkoOrderBookPeriodBox* B = vkoOrderBookPeriodBox;
  std::string Text;
  if (const Variant Begin = B->BeginDate(); !VarIsEmptyValue(Begin) && !ValidateStartDate(Begin, Text))
    B->deBeginDate->SetEditValue(Variant::Null());
  Variant End = B->EndDate();
  bool Error = false;
  if (!VarIsEmptyValue(End)) vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(End, Text, Error);
  if (Error) B->deEndDate->SetEditValue(Variant::Null());
  vkcPromoActionBox->ValidatePromoAction();
}

void TvkoAbodePlacesAvailabilityExViewFrame::vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(Variant& Value,
                                                                                                 std::string& ErrorText,
                                                                                                 bool& Error) {
  TDataSet* P = DataFrameParams();
  const Variant Tour = P && P->Active() ? P->FieldByName("TourId")->Value() : Variant::Null();
  if (VarIsEmptyValue(Tour)) return;
  const double Date = VarToDateOrNoDate(Value).Value;
  if (Date == NoDate.Value) return;
  TvkoTripDateCheck C;
  C.TourChosen = true;
  // A tour the lookup does not hold has no validity: every date fails.
  if (!VarIsEmptyValue(LookupValueOf("cdsTourLookup", Tour, "Id"))) {
    std::vector<Variant> Dates;
    for (const char* F : {"BeginDate", "EndDate", "EventId", "SeasonId"}) Dates.push_back(LookupValueOf("cdsTourLookup", Tour, F));
    C.TourDates = VarArrayOf(Dates);
  }
  C.IsBegin = false;
  C.Begin = vkoOrderBookPeriodBox->BeginDate();
  bool Valid = true;
  Variant PutBack = Variant::Null();
  CheckTripDate(C, Date, Valid, ErrorText, PutBack);
  if (Valid) return;
  Error = true;
  ErrorText = TourDateText;
  if (VarIsEmptyValue(PutBack) && VarIsArray(C.TourDates)) PutBack = C.TourDates.GetElement(0);
  if (!VarIsEmptyValue(PutBack)) Value = PutBack;
}

void TvkoAbodePlacesAvailabilityExViewFrame::WriteCustomerPricing() {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return;
  std::shared_ptr<IvkoEnvironment> Env;
  try {
    Env = GetCustomerEnvironment();
  } catch (const std::exception&) {
    // Without an environment the search refuses with its pricing message.
    return;
  }
  if (!Env) return;
  if (!IsParamsEditing()) P->Edit();
  P->FieldByName("PriceListId")->SetValue(Env->GetPriceListId());
  P->FieldByName("CurrencyId")->SetValue(Env->GetCurrencyId());
  P->FieldByName("ExchangeRuleId")->SetValue(Env->GetExchangeRuleId());
}

void TvkoAbodePlacesAvailabilityExViewFrame::ResetSalesChannels() {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return;
  if (!IsParamsEditing()) P->Edit();
  // "(Все)": the list of the one id 0.
  const std::string AllChannels(4, '\0');
  P->FieldByName("SalesChannelIds")->SetValue(VarArrayOfBytes(AllChannels.data(), AllChannels.size()));
}

void TvkoAbodePlacesAvailabilityExViewFrame::TourCheckedForCustomer() {
  if (!IsParamsEditing()) return;
  WriteCustomerPricing();
  vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  vkcPromoActionBox->ValidatePromoAction();
}

void TvkoAbodePlacesAvailabilityExViewFrame::vkcGetHotelListFramecbHotelIdPropertiesEditValueChanged() {
  const Variant Hotel = vkcGetHotelListFrame->cbHotelId->EditValue();
  vkcPromoActionBox->SetPromoActionFilter(Hotel, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null());
  vkcPromoActionBox->ValidatePromoAction();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ApplyMainPromoAction() {
  const Variant Main = vkcPromoActionBox->GetPromoActionId();
  for (TvkcPromoActionPrecisePriceBox* B : PrecisePriceBoxes)
    if (B->pEditors->isVisibleTo(B) && !VarSameValues(B->GetPromoActionId(), Main)) B->SetPromoActionId(Main);
}

void TvkoAbodePlacesAvailabilityExViewFrame::ClearParams() {
  TvkoAbodePlacesAvailabilityViewFrame::ClearParams();
  WriteCustomerPricing();
  ResetSalesChannels();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::AreUserParamsEmpty(std::vector<std::string> Names) {
  for (const char* Own : {"PriceListId", "CurrencyId", "ExchangeRuleId", "SalesChannelIds"}) Names.emplace_back(Own);
  return AreOtherParamsEmpty(Names);
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkoAbodePlacesAvailabilityExViewFrame::GetLoadBoxParams() {
  std::unique_ptr<TvkcResourceLoadBoxParams> Base = TvkoAbodePlacesAvailabilityViewFrame::GetLoadBoxParams();
  auto* R = dynamic_cast<TvkoAbodeReservationLoadBoxParams*>(Base.get());
  if (!R) return Base;
  TDataSet& P = *DataFrameParams();
  R->SalesChannelIdList = PackedParam(P, "SalesChannelIds");
  TvkcGeographyInfo Place;
  vkcGetHotelListFrame->GetGeographyInfo(Place);
  R->CountryId = Place.Country, R->RegionId = Place.Region, R->AreaId = Place.Area, R->TownId = Place.Town;
  R->HotelTypeIdList = PackedParam(P, "HotelTypeIds");
  R->GroupHotelIdList = PackedParam(P, "HotelGroupIds");
  R->RoomTypeIdList = PackedParam(P, "RoomTypeIds");
  R->PromoActionId = P.FieldByName("PromoActionId")->Value();
  R->BaseSeatQuantity = P.FieldByName("BaseSeatQuantity")->Value();
  R->ExtSeatQuantity = P.FieldByName("ExtSeatQuantity")->Value();
  R->PriceFrom = P.FieldByName("MinPrice")->Value();
  R->PriceTill = P.FieldByName("MaxPrice")->Value();
  R->CustomerKind = GetCustomerKindCode();
  // Prices in the terms of the params (the customer's unless the user chose a currency), else the customer's.
  for (const auto& [Name, Target] : {std::pair{"CurrencyId", &R->CurrencyId}, std::pair{"PriceListId", &R->PriceListId},
                                     std::pair{"ExchangeRuleId", &R->ExchangeRuleId}})
    if (!P.FieldByName(Name)->IsNull()) *Target = P.FieldByName(Name)->Value();
  try {
    const std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
    if (Env) {
      R->SubagencyId = Env->GetSubagencyId(), R->CorporativeClientId = Env->GetCorporativeClientId();
      if (!VarIsEmptyValue(Env->GetTouragencyId())) R->WithNetworkBlocks = VarToBoolOrFalse(Env->GetCanAccessNetworkBlocks());
      if (!VarIsEmptyValue(Env->GetSubagencyId())) {
        R->WithNetworkBlocks = false;
        if (!VarToBoolOrFalse(Env->GetSubagencyAllowReserveInOwnerBlocks())) R->TouragencyId = Variant::Null();
      }
    }
  } catch (const std::exception&) {
    // Without the customer's environment the search is the operator's own.
  }
  return Base;
}

int32_t TvkoAbodePlacesAvailabilityExViewFrame::GetCustomerKindCode() const {
  return CustomerKindToCustomerType(GetCustomerInfo().Kind);
}

Variant TvkoAbodePlacesAvailabilityExViewFrame::GetSearchTouragencyId() {
  const TvkoCustomerInfo Info = GetCustomerInfo();
  if (Info.Kind != ckNone) return Info.TouragencyId;
  try {
    const std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
    return Env ? Env->GetTouragencyId() : Variant::Null();
  } catch (const std::exception&) {
    return Variant::Null();
  }
}

void TvkoAbodePlacesAvailabilityExViewFrame::GetPromoActionFilter(TvkcPromoActionFilter& F) {
  TDataSet* P = DataFrameParams();
  auto Param = [P](const char* Name) { return P && P->Active() ? P->FieldByName(Name)->Value() : Variant::Null(); };
  F.OrgId = GetCustomerOrgId();
  CustomerKindToClientType(GetCustomerInfo().Kind, F.ClientType);
  F.TourId = Param("TourId");
  F.ServiceTypeIds = IntegerArrayToVarByteArray({1});
  // The hotel is the box's own filter value (the hotel list's for the main box, the offer's for a
  // category's box).
  // The board's search period; over a range of starts the last stay ends the longest stay after
  // the last start. Before the first search, the parameters' period (the same, as they are checked).
  const TvkoAbodeReservationLoadBoxParams& B = GetBoardLoadBox()->BoardParams();
  if (!VarIsEmptyValue(B.BeginDate) && !VarIsEmptyValue(B.EndDate)) {
    F.BeginDate = B.BeginDate;
    F.EndDate = VarIsEmptyValue(B.MaxDuration) ? B.EndDate
                                               : Variant(TDateTime(VarToDateOrNoDate(B.EndDate).Value + VarToIntOrZero(B.MaxDuration)));
  } else {
    F.BeginDate = Param("BeginDate");
    F.EndDate = Param("EndDate");
  }
  F.IsRemoteOrder = Variant(false);
  F.Today = Variant(TDateTime(std::floor(Today())));
}

bool TvkoAbodePlacesAvailabilityExViewFrame::IsGeographyAllowed(const Variant& Id, int32_t Level) {
  if (Level < 1 || Level > 4) return true;
  // The place holds one of the hotels the tour offers (all hotels pass while the list cannot be read).
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  VarArrayPut(Path, Id, {Level - 1});
  TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup");
  if (!Hotels || !Hotels->Active()) return true;
  TpulClientDataSet Clone;
  Clone.CloneCursor(Hotels, true);
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    const Variant Town = Clone.FieldByName("TownId")->Value();
    if (VarIsEmptyValue(Town)) continue;
    if (!IsGeographyPathMatch(VarArrayElement(Path, 0), VarArrayElement(Path, 1), VarArrayElement(Path, 2),
                              VarArrayElement(Path, 3), Town, 4))
      continue;
    if (IsHotelAllowedForTourPoint(Clone.FieldByName("Id")->Value())) return true;
  }
  return false;
}

// ---- the offers of the start-date mode ----------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::CreateOffersGrid() {
  dsMaster = std::make_unique<TpulClientDataSet>();
  for (const char* Name :
       {"RoomCategoryId", "HotelId", "RoomTypeId", "BaseSeatQuantity", "ExtSeatQuantity", "QuantityValue", "PriceStatus"})
    dsMaster->FieldDefs().Add(Name, ftInteger);
  for (const char* Name : {"SaleTariffId", "InitialTariffId", "TariffId", "PriceIdentity"}) dsMaster->FieldDefs().Add(Name, ftInteger);
  dsMaster->FieldDefs().Add("MinPrice", ftCurrency);
  dsMaster->FieldDefs().Add("MaxPrice", ftCurrency);
  dsMaster->FieldDefs().Add("OnArrivalPayment", ftBoolean);
  dsMaster->FieldDefs().Add("Loaded", ftBoolean);
  dsMaster->CreateDataSet();
  dsMasterSource = std::make_unique<TDataSource>();
  dsMasterSource->SetDataSet(dsMaster.get());
  // The offers with the fields the common offers view reads.
  dsOffers = std::make_unique<TpulClientDataSet>();
  for (const char* Name : {"Id", "CacheTableId", "TourId", "TourPointId", "RoomCategoryId", "RoomTypeId", "RoomPlacingId", "HotelId",
                           "HotelContractId", "HotelQuotaId", "BlockId", "OrderAmount", "Quantity", "CurrencyId", "Status",
                           "WithinPromoAction"})
    dsOffers->FieldDefs().Add(Name, ftInteger);
  for (const char* Name : {"BeginDate", "EndDate", "BeginDateExact", "EndDateExact"}) dsOffers->FieldDefs().Add(Name, ftDateTime);
  dsOffers->FieldDefs().Add("Cost", ftCurrency);
  for (const char* Name : {"OnArrivalPayment", "StopSaleConfirm", "Loaded"}) dsOffers->FieldDefs().Add(Name, ftBoolean);
  dsOffers->FieldDefs().Add("HotelQuotaShortName", ftString, 40);
  dsOffers->FieldDefs().Add("BlockGroupShortName", ftString, 20);
  // Each offer's places with the services their tourists take (the variants model reads them).
  {
    TFieldDef& Places = dsOffers->FieldDefs().Add("vkc_ACTOfferPlace", ftDataSet);
    Places.ChildDefs().Add("Id", ftLargeint);
    Places.ChildDefs().Add("TouristTypeId", ftInteger);
    Places.ChildDefs().Add("Quantity", ftInteger);
    Places.ChildDefs().Add("PricePerRoom", ftBoolean);
    TFieldDef& Packets = Places.ChildDefs().Add("vkc_ACTOfferPacket", ftDataSet);
    Packets.ChildDefs().Add("Id", ftLargeint);
    Packets.ChildDefs().Add("AbodePacketId", ftInteger);
    for (const char* Name : {"BeginDate", "EndDate"}) Packets.ChildDefs().Add(Name, ftDateTime);
    for (const char* Name : {"BeginDateInt", "OrderAmount"}) Packets.ChildDefs().Add(Name, ftInteger);
    TFieldDef& Services = Places.ChildDefs().Add("vkc_ACTOfferTouristService", ftDataSet);
    Services.ChildDefs().Add("Id", ftLargeint);
    Services.ChildDefs().Add("ServiceId", ftInteger);
    for (const char* Name : {"BeginDate", "EndDate"}) Services.ChildDefs().Add(Name, ftDateTime);
    Services.ChildDefs().Add("OrderAmount", ftInteger);
    Services.ChildDefs().Add("Cost", ftCurrency);
    Services.ChildDefs().Add("IsAdditionalService", ftBoolean);
  }
  dsOffers->CreateDataSet();
  dsOffersSource = std::make_unique<TDataSource>();
  dsOffersSource->SetDataSet(dsOffers.get());
  // The offers' places, each row of its offer (tOfferId).
  dsPlaces = std::make_unique<TpulClientDataSet>();
  for (const char* Name : {"Id", "tOfferId"}) dsPlaces->FieldDefs().Add(Name, ftLargeint);
  for (const char* Name : {"TouristTypeId", "Quantity", "CurrencyId"}) dsPlaces->FieldDefs().Add(Name, ftInteger);
  for (const char* Name : {"IsAdditional", "PricePerRoom", "ExactPrice"}) dsPlaces->FieldDefs().Add(Name, ftBoolean);
  dsPlaces->FieldDefs().Add("AverageCost", ftCurrency);
  dsPlaces->CreateDataSet();
  dsPlacesSource = std::make_unique<TDataSource>();
  dsPlacesSource->SetDataSet(dsPlaces.get());

  pOffers = new QWidget(tsView);
  pOffers->setObjectName("pOffers");
  auto* Page = new QVBoxLayout(pOffers);
  Page->setContentsMargins(0, 0, 0, 0);
  Grid = new TgarDataGrid(pOffers);
  Grid->setObjectName("Grid");
  Page->addWidget(Grid, 1);
  auto* Status = new QHBoxLayout;
  Status->setContentsMargins(8, 4, 8, 8);
  lNewDataAvail = new QLabel(pOffers);
  lNewDataAvail->setObjectName("lNewDataAvail");
  lOffersShow = new QLabel("<a href=\"show\" style=\"color:#0000ff\">Показать...</a>", pOffers);
  lOffersShow->setObjectName("lOffersShow");
  lOffersShow->setCursor(Qt::PointingHandCursor);
  connect(lOffersShow, &QLabel::linkActivated, this, [this] {
    try {
      lOffersShowClick();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
  lOverloaded = new QLabel(ServerOverloadedText, pOffers);
  lOverloaded->setObjectName("lOverloaded");
  // While offers still come in: the common animation, played through; an overloaded server shows
  // its picture beside its notice.
  aniWait = new QLabel(pOffers);
  aniWait->setObjectName("aniWait");
  imgOverloaded = new QLabel(pOffers);
  imgOverloaded->setObjectName("imgOverloaded");
  imgOverloaded->setPixmap(LoadSystemIconSized(TpulSystemIcon::Exclamation, 16));
  auto* Frames = new QTimer(aniWait);
  Frames->setInterval(100);
  connect(Frames, &QTimer::timeout, aniWait, [this] {
    FWaitFrame = (FWaitFrame + 1) % TpulCommonImages::AnimationFrameCount;
    aniWait->setPixmap(TpulCommonImages::AnimationFrame(1005, FWaitFrame));
  });
  aniWait->setPixmap(TpulCommonImages::AnimationFrame(1005, 0));
  FWaitTimer = Frames;
  // The animation, right of it the loading text with "Показать...", the overload notice under them.
  auto* Texts = new QVBoxLayout;
  auto* Loading = new QHBoxLayout;
  Loading->addWidget(lNewDataAvail);
  Loading->addSpacing(8);
  Loading->addWidget(lOffersShow);
  Loading->addStretch(1);
  auto* Overload = new QHBoxLayout;
  Overload->addWidget(imgOverloaded);
  Overload->addSpacing(4);
  Overload->addWidget(lOverloaded);
  Overload->addStretch(1);
  Texts->addLayout(Loading);
  Texts->addLayout(Overload);
  Status->addWidget(aniWait);
  Status->addSpacing(8);
  Status->addLayout(Texts, 1);
  bOffersReservationDlg = new QPushButton("Просмотр стоимости и оформление заказа", pOffers);
  bOffersReservationDlg->setObjectName("bOffersReservationDlg");
  connect(bOffersReservationDlg, &QPushButton::clicked, this, [this] {
    try {
      OrderPrice();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
  Status->addWidget(bOffersReservationDlg);
  Page->addLayout(Status);
  for (QWidget* W : std::initializer_list<QWidget*>{lNewDataAvail, lOffersShow, lOverloaded, aniWait, imgOverloaded}) W->hide();
  tsView->layout()->addWidget(pOffers);
  pOffers->hide();

  GridLevel = Grid->AddLevel();
  MasterGridView = new TgarGridDBTableView(Grid);
  MasterGridView->setObjectName("MasterGridView");
  GridLevel->SetView(MasterGridView);
  DetailGridLevel = GridLevel->AddChildLevel();
  DetailGridLevel->SetCaption("Подробно");
  DetailGridLevel->setObjectName("DetailGridLevel");
  DetailTableViewLevel = GridLevel->AddChildLevel();
  DetailTableViewLevel->SetCaption("Заезды");
  gvTableView = new TgarGridDBTableView(Grid);
  gvTableView->setObjectName("gvTableView");
  DetailTableViewLevel->SetView(gvTableView);
  for (TgarGridDBTableView* V : {MasterGridView, gvTableView}) {
    V->OptionsData.Editing = V->OptionsData.Inserting = V->OptionsData.Deleting = false;
  }
  MasterGridView->OptionsBehavior.ExpandMasterRowOnDblClick = true;

  // The room categories: hotel, room type and category by name, their availability and cheapest price.
  TgarGridDBDataController* M = MasterGridView->DataController();
  M->SetKeyFieldNames("RoomCategoryId");
  for (const TOffersColumn& C : {TOffersColumn{"RoomCategoryId", "MasterGridViewHotelActions", "", 80, true},
                                 TOffersColumn{"OnArrivalPayment", "MasterGridViewOnArrivalPayment", "", 28, true},
                                 TOffersColumn{"HotelId", "MasterGridViewHotelId", "Объект размещения", 190, true},
                                 TOffersColumn{"RoomTypeId", "MasterGridViewRoomTypeId", "Тип номера", 130, true},
                                 TOffersColumn{"RoomCategoryId", "MasterGridViewRoomCategoryId", "Категория номера", 190, true},
                                 TOffersColumn{"BaseSeatQuantity", "MasterGridViewBaseSeatQuantity", "Осн.", 45, true},
                                 TOffersColumn{"ExtSeatQuantity", "MasterGridViewExtSeatQuantity", "Доп.", 45, true},
                                 TOffersColumn{"QuantityValue", "MasterGridViewAvail", "Доступность", 130, true},
                                 TOffersColumn{"QuantityValue", "MasterGridViewAvailId", "", 40, false},
                                 TOffersColumn{"MinPrice", "MasterGridViewMinPrice", "Цена от", 110, true},
                                 TOffersColumn{"MaxPrice", "MasterGridViewMaxPrice", "Макс. цена за сутки", 110, false},
                                 TOffersColumn{"PriceStatus", "MasterGridViewPriceStatus", "", 40, false},
                                 TOffersColumn{"SaleTariffId", "MasterGridViewSaleTariffId", "", 40, false},
                                 TOffersColumn{"InitialTariffId", "MasterGridViewInitialTariffId", "", 40, false},
                                 TOffersColumn{"TariffId", "MasterGridViewNominalTariffId", "", 40, false},
                                 TOffersColumn{"PriceIdentity", "MasterGridViewPriceIdentity", "", 40, false}})
    AddOffersColumn(MasterGridView, C);
  auto Named = [](const char* Lookup, const char* Field) {
    return [Lookup, Field](const TgarGridDBDataController* C, int R) { return ReferenceNameOf(Lookup, RowValue(C, R, Field)); };
  };
  int SortIndex = 0;
  for (const auto& [Name, Lookup, Field] : {std::tuple{"MasterGridViewHotelId", "cdsHotelLookup", "HotelId"},
                                           std::tuple{"MasterGridViewRoomTypeId", "cdsRoomTypeLookup", "RoomTypeId"},
                                           std::tuple{"MasterGridViewRoomCategoryId", "cdsHotelRoomCategoryLookup", "RoomCategoryId"}}) {
    TgarGridColumn* Column = M->ColumnByName(Name);
    Column->OnGetDisplayText = Named(Lookup, Field);
    Column->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Column->SortOrder = soAscending;
    Column->SortIndex = SortIndex++;
  }
  // The icons of the category's special conditions, no text.
  TgarGridColumn* Actions = M->ColumnByName("MasterGridViewHotelActions");
  Actions->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string(); };
  ActionHint = new TvkoActionHintWindow(this);
  ActionHint->hide();
  ActionHint->OnDetails = [this] {
    try {
      ShowActionDetails();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  };
  MasterGridView->viewport()->setMouseTracking(true);
  MasterGridView->installEventFilter(new TEventWatcher(MasterGridView, [this](QEvent* E) {
    if (E->type() != QEvent::KeyPress) return false;
    const auto* Key = static_cast<QKeyEvent*>(E);
    return MasterGridViewKeyDown(Key->key(), Key->modifiers());
  }));
  MasterGridView->viewport()->installEventFilter(new TEventWatcher(MasterGridView, [this](QEvent* E) {
    if (E->type() == QEvent::MouseMove) MasterMouseMoved(static_cast<QMouseEvent*>(E)->position().toPoint());
    if (E->type() == QEvent::Resize) FitColumnsToWidth(MasterGridView);
    // Leaving the grid closes the hint unless the mouse went into it.
    if (E->type() == QEvent::Leave && !ActionHint->geometry().contains(QCursor::pos())) HideActionHint();
    return false;
  }));
  auto* Icons = new TvkoActionIconDelegate(MasterGridView);
  Icons->TypesOf = [this](const QModelIndex& Index) {
    // The row that holds a category's details draws no icons of its own.
    if (Index.data(TgarGridDBDataController::RowKindRole).toInt() != rkData) return std::vector<int32_t>();
    return RoomCategoryActionTypes(MasterGridView->DataController(), Index.data(TgarGridDBDataController::RecordIndexRole).toInt());
  };
  MasterGridView->setItemDelegateForColumn(M->IndexOfColumn(Actions), Icons);
  // The check picture on a category paid at the hotel, nothing on others.
  TgarGridColumn* Arrival = M->ColumnByName("MasterGridViewOnArrivalPayment");
  DrawBooleanImageCell(Arrival);
  Arrival->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolOrFalse(RowValue(C, R, "OnArrivalPayment")) ? std::string(OnArrivalPaymentHint) : std::string();
  };
  TgarGridColumn* Avail = M->ColumnByName("MasterGridViewAvail");
  Avail->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return std::string(AvailabilityLevelText(RowValue(C, R, "QuantityValue")));
  };
  Avail->OnGetHint = Avail->OnGetDisplayText;
  Avail->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Avail->OnGetContentStyle = [Styles = std::make_shared<std::map<uint32_t, TgarContentStyle>>()](
                                 const TgarGridDBDataController* C, int R, const TgarGridColumn*) -> const TgarContentStyle* {
    const uint32_t Color = AvailabilityLevelColor(RowValue(C, R, "QuantityValue"));
    TgarContentStyle& S = (*Styles)[Color];
    S.Color = Color;
    return &S;
  };
  TgarGridColumn* Price = M->ColumnByName("MasterGridViewMinPrice");
  Price->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return MinPriceText(RowValue(C, R, "MinPrice"), VarToIntOrZero(RowValue(C, R, "PriceStatus")),
                        GetBoardLoadBox()->BoardParams().CurrencyId);
  };
  Price->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return MinPriceHint(VarToIntOrZero(RowValue(C, R, "PriceStatus")));
  };
  TgarGridColumn* MaxPrice = M->ColumnByName("MasterGridViewMaxPrice");
  MaxPrice->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    const Variant V = RowValue(C, R, "MaxPrice");
    return VarIsEmptyValue(V) ? std::string() : FormatMoneyText(V, GetBoardLoadBox()->BoardParams().CurrencyId, true, false);
  };
  MaxPrice->OnGetHint = Price->OnGetHint;
  M->SetDataSource(dsMasterSource.get());
  // A rebuild sets the columns' own widths again.
  connect(M, &TgarGridDBDataController::RowsRebuilt, this, [this] { FitColumnsToWidth(MasterGridView); });

  // "Заезды": the offers of the row's room category, in the common offers view.
  TgarGridDBDataController* O = gvTableView->DataController();
  // A copy under a room category shows that category's offers (the common view asks this first).
  O->RecordFilter = [](TgarGridDBDataController* C, int R) {
    TgarGridDBDataController* Master = C->MasterController();
    if (!Master) return true;
    return VarSameValues(RowValue(Master, C->MasterRecordIndex(), "RoomCategoryId"), RowValue(C, R, "RoomCategoryId"));
  };
  SetupReservationVariantsView(gvTableView);
  // The master row names the hotel, room type and category: not grouped, not shown.
  for (const char* Name : {"gvMasterHotelId", "gvMasterRoomTypeId", "gvMasterRoomCategoryId"}) {
    TgarGridColumn* Column = O->ColumnByName(Name);
    Column->GroupIndex = -1;
    Column->Visible = false;
  }
  // The actions' icons, shown.
  TgarGridColumn* OfferActions = O->ColumnByName("gvMasterActions");
  OfferActions->GroupIndex = -1;
  OfferActions->Visible = true;
  OfferActions->Width = 80;
  O->ColumnByName("gvMasterRoomNumberList")->Visible = false;
  // A category's list as it opens: its icons, widths and promo box.
  connect(MasterGridView, &QTreeView::expanded, this, [this](const QModelIndex& Index) {
    const int Record = Index.data(TgarGridDBDataController::RecordIndexRole).toInt();
    if (TgarGridDBTableView* V = OffersViewOfRecord(Record)) PrepareOffersView(Record, V);
  });
  // The grid makes an open row's lists anew at times (a rooms' number posted rebuilds them): the
  // new ones are prepared as well, once they stand.
  MasterGridView->viewport()->installEventFilter(new TEventWatcher(MasterGridView, [this](QEvent* E) {
    if (E->type() == QEvent::ChildPolished && !FOffersScanQueued) {
      FOffersScanQueued = true;
      QTimer::singleShot(0, this, [this] {
        FOffersScanQueued = false;
        TgarGridDBDataController* M = MasterGridView->DataController();
        for (int R = 0; R < M->RecordCount(); ++R)
          if (MasterGridView->IsMasterRecordExpanded(R))
            if (TgarGridDBTableView* V = OffersViewOfRecord(R);
                V && !V->property("OffersPrepared").toBool())
              PrepareOffersView(R, V);
      });
    }
    return false;
  }));
  // The rooms to book of an offer: kept by the reserve manager, whose picks of one stay drop the
  // others at once.
  TgarGridColumn* Rooms = O->ColumnByName("gvMasterRoomQuantity");
  Rooms->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) { return OfferRooms(C, R); };
  Rooms->OnSetUnboundValue = [this](TgarGridDBDataController* C, int R, const Variant& V) { SetOfferRooms(C, R, V); };
  Rooms->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    const Variant V = OfferRooms(C, R);
    return VarIsEmptyValue(V) || VarToIntOrZero(V) == 0 ? std::string() : VarToStr(V);
  };
  // The price the offer had before its category was priced again (the column behind the price).
  TgarGridColumn* OldPrices = O->ColumnByName("gvMasterOldPrices");
  OldPrices->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) { return SearchTimeCost(C, R); };
  OldPrices->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    const Variant Cost = SearchTimeCost(C, R);
    return VarIsEmptyValue(Cost) ? std::string() : FormatMoneyText(Cost, RowValue(C, R, "CurrencyId"), true, false);
  };
  // Rows that "Показать..." added stand out; offers that cannot join the picked ones are greyed.
  auto Loaded = std::make_shared<TgarContentStyle>();
  Loaded->Color = 0xFFFFFFE1;  // the hint window's colour
  auto NotAvail = std::make_shared<TgarContentStyle>();
  NotAvail->Color = 0xFFF0F0F0;  // the button face
  // A price the exchange rate is missing for is wrong: red.
  auto Wrong = std::make_shared<TgarContentStyle>();
  Wrong->TextColor = 0xFFFF0000;
  // An offer whose price changed when its category was priced again.
  auto Changed = std::make_shared<TgarContentStyle>();
  Changed->Color = 0xFFDDEEFF;
  for (TgarGridDBDataController* C : {M, O})
    for (int I = 0; I < C->ColumnCount(); ++I) {
      TgarGridColumn* Column = C->Column(I);
      if (Column == Avail) continue;
      const bool Offers = C == O, IsPrice = Column == Price;
      // The common offers view's own looks (a failed offer, the price by its status) come after
      // the search's.
      Column->OnGetContentStyle = [this, Loaded, NotAvail, Wrong, Changed, Offers, IsPrice, Own = Column->OnGetContentStyle](
                                      const TgarGridDBDataController* D, int R,
                                      const TgarGridColumn* Self) -> const TgarContentStyle* {
        if (Offers && IsOfferNotAvailable(D, R)) return NotAvail.get();
        if (Offers) {
          const Variant Before = SearchTimeCost(D, R), Now = RowValue(D, R, "Cost");
          if (!VarIsEmptyValue(Before) && !VarIsEmptyValue(Now) && !VarSameValues(Before, Now)) return Changed.get();
          if (Own)
            if (const TgarContentStyle* S = Own(D, R, Self)) return S;
        }
        if (IsPrice && VarToIntOrZero(RowValue(D, R, "PriceStatus")) == 5) return Wrong.get();
        return VarToBoolOrFalse(RowValue(D, R, "Loaded")) ? Loaded.get() : nullptr;
      };
    }
  // The tab hints: the offers loaded, and the offers of a category.
  GridLevel->OnDataHint = [this](QObject*, std::string& Hint) {
    Hint = OffersMode() && OffersLoaded ? "Загруженных предложений - " + std::to_string(GetBoardLoadBox()->Offers.size())
                                        : std::string();
  };
  // A tab's hint counts the offers of its own row.
  DetailTableViewLevel->OnDataHint = [this](QObject* Sender, std::string& Hint) {
    auto* Tab = qobject_cast<TgarGridDBTableView*>(Sender);
    Hint = DetailTableViewLevel->Caption() + " - " +
           std::to_string(Tab ? Tab->DataController()->FilteredRecordCount() : DetailTableViewLevel->GetRecordCount());
  };
  O->SetDataSource(dsOffersSource.get());

  // An offer's places: the common places view; every place of the offer shows, priced or not.
  glPlaces = DetailTableViewLevel->AddChildLevel();
  gvPlaces = new TgarGridDBTableView(Grid);
  gvPlaces->setObjectName("gvPlaces");
  glPlaces->SetView(gvPlaces);
  SetupReservationVariantsPlaceView(gvPlaces);
  TgarGridDBDataController* P = gvPlaces->DataController();
  P->RecordFilter = [](TgarGridDBDataController* C, int R) {
    TgarGridDBDataController* Offer = C->MasterController();
    return !Offer || VarSameValues(RowValue(C, R, "tOfferId"), RowValue(Offer, C->MasterRecordIndex(), "Id"));
  };
  P->SetDataSource(dsPlacesSource.get());
  // The second places level: the common places view with its own filter (the places of a priced
  // offer), which shows their nightly prices once the category is priced again. An offer whose
  // places pass it opens this level, any other the first.
  glPlacesExt = DetailTableViewLevel->AddChildLevel();
  gvPlacesExt = new TgarGridDBTableView(Grid);
  gvPlacesExt->setObjectName("gvPlacesExt");
  glPlacesExt->SetView(gvPlacesExt);
  SetupReservationVariantsPlaceView(gvPlacesExt);
  gvPlacesExt->DataController()->SetDataSource(dsPlacesSource.get());
  SetDetailLevelChoice(DetailTableViewLevel, [this](const TgarGridDBDataController* C, int R) {
    return HasPricedPlaces(C, R) ? glPlacesExt : glPlaces;
  });
}

bool TvkoAbodePlacesAvailabilityExViewFrame::HasPricedPlaces(const TgarGridDBDataController* C, int RecordIndex) const {
  if (VarIsEmptyValue(RowValue(C, RecordIndex, "Cost"))) return false;
  const TvkoOfferRow* O = OfferOfId(VarToIntOrZero(RowValue(C, RecordIndex, "Id")));
  return O && !O->Places.empty();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowLevelsOfMode() {
  const bool Offers = OffersMode();
  SetLevelVisible(DetailTableViewLevel, Offers);
  SetDetailTabsPosition(GridLevel, Offers ? dtpTop : dtpNone);
  SetDefaultDetailLevel(GridLevel, Offers ? DetailTableViewLevel : DetailGridLevel);
}

void TvkoAbodePlacesAvailabilityExViewFrame::SetOffersRange() {
  const TvkoAbodeReservationLoadBoxParams& P = GetBoardLoadBox()->BoardParams();
  if (VarIsEmptyValue(P.BeginDate) || VarIsEmptyValue(P.EndDate)) return;
  // The grid spans from the first start to the last start's longest stay.
  const TgarDate Begin = std::floor(VarToDateOrNoDate(P.BeginDate).Value);
  const TgarDate End = std::floor(VarToDateOrNoDate(P.EndDate).Value) + VarToIntOrZero(P.MaxDuration);
  if (End < Begin) return;
  auto* G = Board->HotelGrid();
  G->ResetBoard(false);
  G->BoardParams->BeginDate = Begin, G->BoardParams->EndDate = End;
  G->BuildColumns(false, Begin, End);
  OffersRangeSet = true;
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowPageOfMode() {
  const bool Offers = OffersMode();
  ShowLevelsOfMode();
  // Both modes show the room categories; the trip-period mode keeps the board's period, scale and
  // booking controls under them (its rows are the categories' boards).
  Board->setVisible(!Offers);
  pOffers->setVisible(true);
  bOffersReservationDlg->setVisible(Offers);
  if (auto* Page = qobject_cast<QBoxLayout*>(tsView->layout())) {
    Page->setStretchFactor(pOffers, 1);
    Page->setStretchFactor(Board, 0);
  }
}

// ---- the trip-period mode: the room categories and their boards ---------------------------------

namespace {

// A room category's board under its row: a view of the search's board showing the category's lines,
// as tall as its rows (up to fifteen, then it scrolls).
class TCategoryBoardView final : public TgarBoardView {
public:
  using TgarBoardView::TgarBoardView;
  QSize sizeHint() const override {
    const int Rows = std::clamp(TotalRowsHeight(), DataRowHeight, DataRowHeight * 15);
    // The dates' scroll bar takes room only while the dates run past the view (else an empty strip
    // stood under the rows).
    const QScrollBar* Dates = horizontalScrollBar();
    const int Bar = Dates->maximum() > Dates->minimum() ? Dates->sizeHint().height() : 0;
    return {400, HeaderHeight() + Rows + Bar + 2 * frameWidth() + 2};
  }
  // The hint of a leading cell (empty: the board's own hints).
  std::function<std::string(const QPoint& At)> CellHint;

protected:
  bool viewportEvent(QEvent* E) override {
    if (E->type() == QEvent::ToolTip && CellHint) {
      auto* Help = static_cast<QHelpEvent*>(E);
      if (const std::string Hint = CellHint(Help->pos()); !Hint.empty()) {
        QToolTip::showText(Help->globalPos(), QString::fromStdString(Hint), viewport());
        return true;
      }
    }
    return TgarBoardView::viewportEvent(E);
  }
};

std::vector<TgarFixedColumn> ShownColumns(const std::vector<TvkoAbodePlacesAvailabilityExViewFrame::TCategoryBoardColumn>& All) {
  std::vector<TgarFixedColumn> Shown;
  for (const auto& C : All)
    if (C.Visible) Shown.push_back(TgarFixedColumn{C.FieldName, C.Caption, C.Width});
  return Shown;
}

bool SameColumns(const std::vector<TgarFixedColumn>& A, const std::vector<TgarFixedColumn>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TgarFixedColumn& X, const TgarFixedColumn& Y) {
    return X.FieldName == Y.FieldName && X.Caption == Y.Caption && X.Width == Y.Width;
  });
}

}  // namespace

void TvkoAbodePlacesAvailabilityExViewFrame::SetupViewBoard() {
  // The board's leading column: the icons of each row's actions.
  auto& Fixed = Board->ResourceGridView->FixedColumns;
  Fixed.insert(Fixed.begin(), TgarFixedColumn{"", "", 80});
  auto* G = static_cast<TvkoHotelReservationGrid*>(Board->HotelGrid());
  // The icons lead every board view; a category's board also marks the lines paid at the hotel.
  G->IsPictureColumn = [](const TgarBoardView* V, int32_t Column) {
    return Column == BoardActionsColumn ||
           (Column < int32_t(V->FixedColumns.size()) && V->FixedColumns[size_t(Column)].FieldName == AvailOffer::OnArrivalPayment);
  };
  G->DrawPictureCell = [this](QPainter& P, const QRect& R, const TgarBoardView*, int32_t Column, int32_t Line) {
    if (Column == BoardActionsColumn) return PaintActionIcons(P, R, BoardLineActionTypes(Line), Board->ResourceGridView->font());
    // The category rows' check picture, on the lines paid at the hotel.
    if (!VarToBoolOrFalse(GetBoardLoadBox()->LineValue(Line, AvailOffer::OnArrivalPayment))) return;
    const QPixmap Check = VkcCommonImages().ilImages16x16->GetPixmap(OnArrivalPaymentImage);
    P.drawPixmap(R.left() + (R.width() - Check.width()) / 2, R.top() + (R.height() - Check.height()) / 2, Check);
  };
  G->OnAfterLoad = [this, Previous = G->OnAfterLoad](TgarAbstractDateGrid* Grid) {
    if (Previous) Previous(Grid);
    LoadBoardActions();
  };
  G->OnMouseMove = [this](TgarDateQuantumGrid*, Qt::KeyboardModifiers, int32_t X, int32_t Y) { BoardMouseMoved(X, Y); };
  G->OnMouseLeave = [this](TgarDateQuantumGrid*) {
    if (FHintBoardLine >= 0 && !ActionHint->geometry().contains(QCursor::pos())) HideActionHint();
  };
  // The room categories stand above the board's period and buttons; the board's own rows show
  // under each opened category.
  Board->ResourceGridView->hide();
  Board->setMinimumSize(0, 0);
  Board->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void TvkoAbodePlacesAvailabilityExViewFrame::SetupMasterDetailGrid() {
  // The room categories above the board's period and buttons.
  if (auto* Page = qobject_cast<QBoxLayout*>(tsView->layout())) {
    Page->removeWidget(pOffers);
    Page->insertWidget(Page->indexOf(Board), pOffers, 1);
  }
  ShowLevelsOfMode();
  SetDetailLevelWidget(DetailGridLevel, [this](QWidget* Parent, TgarGridDBTableView* Master, int Record) -> QWidget* {
    if (!MasterOfBoard && !OffersMode()) return nullptr;
    const Variant Category = RowValue(Master->DataController(), Record, "RoomCategoryId");
    auto* View = new TCategoryBoardView(Parent);
    View->setObjectName("GridViewBanded");
    View->setProperty("RoomCategoryId", QVariant(VarToIntOrZero(Category)));
    TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
    View->RowFilter = [this, Box, Category](int32_t Key) {
      return VarSameValues(Box->LineValue(Key, "RoomCategoryId"), Category) && FilterBoardRecord(Key);
    };
    View->FixedColumns = ShownColumns(CategoryBoardColumns());
    View->CellHint = [this, View](const QPoint& At) { return CategoryBoardHintAt(View, At); };
    Board->HotelGrid()->AddLinkedView(View);
    // Its lines come with the category's own load, once the row stands (in the start-date mode once
    // its tab is first shown: the offers come first).
    auto Load = [this, Category, View] {
      QTimer::singleShot(0, View, [this, Category] {
        try {
          LoadRoomCategory(Category);
        } catch (...) {
          ApplicationHandleCurrentException();
        }
      });
    };
    if (IsCategoryLoaded(Category)) return View;
    if (!OffersMode()) {
      Load();
      return View;
    }
    View->installEventFilter(new TEventWatcher(View, [View, Load, Done = false](QEvent* E) mutable {
      if (E->type() != QEvent::Show || Done) return false;
      Done = true;
      Load();
      return false;
    }));
    return View;
  });
  GridLevel->OnExpandAll = [this](QObject* Sender, bool& Handled) { GridLevelExpandAll(Sender, Handled); };
  DetailGridLevel->OnDataHint = GridLevel->OnDataHint;
  // Opening a room category's row focuses it, in both modes: only the view's focus moves (the rows'
  // data set stays where it is, so no detail is rebuilt and the row keeps the tab it shows).
  connect(MasterGridView, &QTreeView::expanded, this, [this](const QModelIndex& Index) {
    MasterGridView->FocusRecord(Index.data(TgarGridDBDataController::RecordIndexRole).toInt(), false);
  });
}

TgarGridDBTableView* TvkoAbodePlacesAvailabilityExViewFrame::OffersViewOfRecord(int MasterRecord) const {
  // A list the grid replaced (the row closed and opened again, its tabs made anew) stays among the
  // row views' details until it is freed: the row's own is the one in the widget its detail shows.
  TgarGridDBDataController* M = MasterGridView->DataController();
  const QModelIndex Row = MasterRecord < 0 ? QModelIndex() : M->IndexOfRecord(MasterRecord);
  QWidget* Shown = Row.isValid() ? MasterGridView->indexWidget(M->index(0, 0, Row)) : nullptr;
  for (TgarGridDBTableView* V : MasterGridView->DetailViews())
    if (V->Level() == DetailTableViewLevel && V->DataController()->MasterRecordIndex() == MasterRecord &&
        (!Shown || Shown->isAncestorOf(V)))
      return V;
  return nullptr;
}

bool TvkoAbodePlacesAvailabilityExViewFrame::IsCategoryLoaded(const Variant& RoomCategoryId) const {
  return std::any_of(LoadedCategories.begin(), LoadedCategories.end(),
                     [&](const Variant& K) { return VarSameValues(K, RoomCategoryId); });
}

TgarBoardView* TvkoAbodePlacesAvailabilityExViewFrame::CategoryBoardOf(int MasterRecord) const {
  return dynamic_cast<TgarBoardView*>(DetailWidgetOfRecord(MasterGridView, MasterRecord, DetailGridLevel));
}

void TvkoAbodePlacesAvailabilityExViewFrame::LoadRoomCategory(const Variant& RoomCategoryId) {
  TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
  // The start-date mode's box holds offers, no board, until its first category's load.
  if (IsCategoryLoaded(RoomCategoryId) || (OffersMode() ? !OffersLoaded : !MasterOfBoard || !Box.Loaded)) return;
  TvkoAbodeReservationLoadBoxParams& P = Box.BoardParams();
  const Variant MinDuration = P.MinDuration, MaxDuration = P.MaxDuration, PriceFrom = P.PriceFrom, PriceTill = P.PriceTill;
  const Variant EndDate = P.EndDate;
  const std::string Ages = P.TouristAgeArray;
  auto Restore = [&] {
    P.MinDuration = MinDuration, P.MaxDuration = MaxDuration, P.PriceFrom = PriceFrom, P.PriceTill = PriceTill;
    P.EndDate = EndDate, P.TouristAgeArray = Ages;
    Box.RoomCategoryGiven = false, Box.RoomCategoryId = Variant::Null();
    Box.MergeMode = false, Box.FirstMerge = false;
    FCategoryLoad = false;
  };
  // The category's whole board: every stay length and price, for whoever stays.
  if (!VarIsEmptyValue(MaxDuration) && !VarIsEmptyValue(EndDate))
    P.EndDate = Variant(TDateTime(VarToDateOrNoDate(EndDate).Value + VarToIntOrZero(MaxDuration) - 1));
  P.MinDuration = P.MaxDuration = P.PriceFrom = P.PriceTill = Variant::Null();
  P.TouristAgeArray.clear();
  Box.RoomCategoryGiven = true, Box.RoomCategoryId = RoomCategoryId;
  Box.MergeMode = true, Box.FirstMerge = LoadedCategories.empty();
  FCategoryLoad = true;
  try {
    Box.Refresh();
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  if (!Box.Loaded) return;
  LoadedCategories.push_back(RoomCategoryId);
  ShowCategoryBoardColumns();
  // The opened rows take the height of their boards.
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (int R = 0; R < M->RecordCount(); ++R)
    if (MasterGridView->IsMasterRecordExpanded(R)) UpdateDetailSize(MasterGridView, R);
}

void TvkoAbodePlacesAvailabilityExViewFrame::BoardLoadStarting() {
  TvkoAbodePlacesAvailabilityViewFrame::BoardLoadStarting();
  if (FCategoryLoad) return;
  // A full load: the opened rows are kept by key with the first visible row, and closed.
  LoadedCategories.clear();
  if (!MasterOfBoard) return;
  ExpandedKeys.Clear();
  const QModelIndex Top = MasterGridView->indexAt(QPoint(2, 2));
  ExpandedKeys.TopRowIndex = Top.isValid() ? (Top.parent().isValid() ? Top.parent().row() : Top.row()) : 0;
  for (const Variant& Key : MasterGridView->ExpandedMasterKeys()) ExpandedKeys.Add(Key);
  if (ExpandedKeys.Count() > 0) MasterGridView->CollapseAllRows();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowGroupBlockColumn() {
  if (!OffersMode()) TvkoAbodePlacesAvailabilityViewFrame::ShowGroupBlockColumn();
  ShowCategoryBoardColumns();
}

std::vector<TvkoAbodePlacesAvailabilityExViewFrame::TCategoryBoardColumn>
TvkoAbodePlacesAvailabilityExViewFrame::CategoryBoardColumns() const {
  const std::vector<TgarFixedColumn>& Home = Board->ResourceGridView->FixedColumns;
  const bool Blocks = std::any_of(Home.begin(), Home.end(),
                                  [](const TgarFixedColumn& C) { return C.FieldName == AvailField::GroupBlockShortName; });
  return {{"GridViewBandedQuotaActions", "", "", 80, true},
          {"GridViewBandedOnArrivalPayment", AvailOffer::OnArrivalPayment, "", 28, true},
          {"GridViewRoomCategoryId", "RoomCategoryName", "Категория номера", 210, false},
          {"GridViewHotelQuotaId", "QuotaName", "Квота", 100, true},
          {"GridViewBandedBaseSeatQuantity", "BaseSeatQuantity", "Осн.", 45, false},
          {"GridViewBandedExtSeatQuantity", "ExtSeatQuantity", "Доп.", 45, false},
          {"GridViewGroupBlockId", AvailField::GroupBlockShortName, "Блок", 90, Blocks},
          {"GridViewBandedHotelVisitTimetableId", "TimetableName", "Заезд", 80, true},
          {"GridViewHotelId", "HotelName", "Отель", 130, false},
          {"GridViewHotelContractId", "HotelContractId", "", 40, false}};
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowCategoryBoardColumns() {
  TvkcHotelReservationGrid* G = Board->HotelGrid();
  if (!G) return;
  const std::vector<TgarFixedColumn> Shown = ShownColumns(CategoryBoardColumns());
  TDataSet* Rows = G->ReservationData ? G->ReservationData->RowsDataSet : nullptr;
  for (TgarBoardView* V : G->LinkedViews) {
    if (!dynamic_cast<TCategoryBoardView*>(V) || SameColumns(V->FixedColumns, Shown)) continue;
    V->FixedColumns = Shown;
    // The rows' texts follow the columns.
    const int32_t H = G->DefaultRowHeight();
    V->LoadRows(Rows, [H](int32_t) { return H; });
    V->UpdateScrollBars();
    V->viewport()->update();
  }
}

std::string TvkoAbodePlacesAvailabilityExViewFrame::CategoryBoardHintAt(const TgarBoardView* V, const QPoint& At) const {
  const int32_t Row = V ? V->RowAtY(At.y()) : -1;
  if (Row < 0 || At.x() < 0) return {};
  int32_t Left = 0;
  for (const TgarFixedColumn& C : V->FixedColumns) {
    if (At.x() < Left + C.Width) {
      const bool Mark = C.FieldName == AvailOffer::OnArrivalPayment &&
                        VarToBoolOrFalse(GetBoardLoadBox()->LineValue(V->RowAt(Row).Key, AvailOffer::OnArrivalPayment));
      return Mark ? std::string(OnArrivalPaymentHint) : std::string();
    }
    Left += C.Width;
  }
  return {};
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowBoard() {
  TvkoAbodePlacesAvailabilityViewFrame::ShowBoard();
  if (!FCategoryLoad) PrepareGrid();
}

void TvkoAbodePlacesAvailabilityExViewFrame::FillBoardMaster() {
  TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
  TpulClientDataSet Categories;
  OpenCategoryCursor(Categories);
  // The rows are the board's as they come back (a row kept open shows its board at once).
  MasterOfBoard = true;
  dsMaster->DisableControls();
  try {
    dsMaster->EmptyDataSet();
    if (TDataSet* Rows = Box.GetMasterDataSet())
      for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        auto From = [Rows](const char* Name) {
          TField* F = Rows->FindField(Name);
          return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
        };
        const int32_t Category = VarToIntOrZero(From("RoomCategoryId"));
        if (Category == 0) continue;
        dsMaster->Append();
        auto Set = [this](const char* Name, const Variant& V) { dsMaster->FieldByName(Name)->SetValue(V); };
        Set("RoomCategoryId", Variant(Category));
        Variant Hotel = CategoryField(Categories, Category, "HotelId");
        Set("HotelId", VarIsEmptyValue(Hotel) ? From("HotelId") : Hotel);
        for (const char* Name : {"RoomTypeId", "BaseSeatQuantity", "ExtSeatQuantity"}) Set(Name, CategoryField(Categories, Category, Name));
        for (const char* Name : {"QuantityValue", "MinPrice", "MaxPrice", "PriceStatus", "OnArrivalPayment", "SaleTariffId",
                                 "InitialTariffId", "TariffId", "PriceIdentity"})
          Set(Name, From(Name));
        Set("Loaded", Variant(false));
        dsMaster->Post();
      }
  } catch (...) {
    dsMaster->EnableControls();
    throw;
  }
  dsMaster->EnableControls();
  FitColumnsToWidth(MasterGridView);
}

void TvkoAbodePlacesAvailabilityExViewFrame::PrepareGrid() {
  if (OffersMode()) return;
  FillBoardMaster();
  // The rows open before the load open again (each loads its category), the first visible row too.
  TgarGridDBDataController* M = MasterGridView->DataController();
  try {
    for (int I = 0; I < ExpandedKeys.Count(); ++I)
      if (const int R = M->FindRecordIndexByKey(ExpandedKeys.Key(I)); R >= 0) MasterGridView->ExpandMasterRecord(R, true);
  } catch (...) {
    ExpandedKeys.Clear();
    throw;
  }
  ExpandedKeys.Clear();
  if (ExpandedKeys.TopRowIndex > 0 && ExpandedKeys.TopRowIndex < M->rowCount())
    MasterGridView->scrollTo(M->index(ExpandedKeys.TopRowIndex, 0), QAbstractItemView::PositionAtTop);
}

void TvkoAbodePlacesAvailabilityExViewFrame::GridLevelExpandAll(QObject*, bool& Handled) {
  Handled = true;
  if (MasterGridView->IsGroupRowFocused()) return;
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (int R = 0; R < M->RecordCount(); ++R) MasterGridView->ExpandMasterRecord(R, true);
}

bool TvkoAbodePlacesAvailabilityExViewFrame::OpenData() {
  ShowPageOfMode();
  if (!OffersMode()) {
    OffersRangeSet = false;
    GetBoardLoadBox()->SetOffersMode(false);
    const bool Opened = TvkoAbodePlacesAvailabilityViewFrame::OpenData();
    // The board loaded for the offers' rows before: its categories come back.
    if (Opened && !MasterOfBoard) PrepareGrid();
    return Opened;
  }
  TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
  try {
    Board->Adults = vkcTouristTypesEditBox->Adults();
    Board->ChildAges = vkcTouristTypesEditBox->GetChildAges();
    std::unique_ptr<TvkcResourceLoadBoxParams> New = GetLoadBoxParams();
    bool Changed = false;
    if (New) Box->Params->AssignIfChanged(*New, Changed);
    // The rows filled anew (a new search, or the offers back in the board's place) start closed, as
    // a full load closes them: a row kept open over the switch from the trip period showed its
    // offers unprepared (no icons, no promo box, the columns not fitted).
    if (Changed || !OffersLoaded || MasterOfBoard) MasterGridView->CollapseAllRows();
    if (Changed || !OffersLoaded) {
      OffersLoaded = false;
      for (QWidget* W : std::initializer_list<QWidget*>{lNewDataAvail, lOffersShow, lOverloaded, aniWait, imgOverloaded}) W->hide();
      FWaitTimer->stop();
      Box->SetOffersMode(true);
      // A full load: the categories' boards of the last search are gone; once per switch to the
      // mode the date grid takes the offers' range.
      LoadedCategories.clear();
      if (!OffersRangeSet) SetOffersRange();
      Box->LoadedRecords.Clear();
      ReserveManager->Clear();
      SetRequestMode(false);
      ResetPromoActions();
      Box->StartOfferSearch();
      SearchMoment = NowUTC().Value;
      OffersLoaded = true;
      FillOffers();
      // The server stopped at its most offers: the user is told how many came, to narrow the search.
      if (!Box->Offers.empty() && Box->OffersPartialCount != 0)
        ShowWarning(WithCount(PartialOffersText, int32_t(Box->Offers.size())));
      LoadActions();
      // While the polling runs, the view says that offers still come in.
      if (Box->IsOfferPolling()) OffersProgress(0, false, Box->Results->Overloaded);
    } else if (MasterOfBoard) {
      // The board's categories stood in the rows: the offers come back.
      FillOffers();
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    return false;
  }
  return true;
}

bool TvkoAbodePlacesAvailabilityExViewFrame::IsDataActive() {
  return OffersMode() ? OffersLoaded : TvkoAbodePlacesAvailabilityViewFrame::IsDataActive();
}

void TvkoAbodePlacesAvailabilityExViewFrame::FillOffers(bool MarkLoaded) {
  TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
  // The category's hotel and room type from the lookup (its own cursor), else from an offer.
  TpulClientDataSet Categories;
  OpenCategoryCursor(Categories);
  auto CategoryValue = [&Categories](int32_t Id, const char* Name) { return CategoryField(Categories, Id, Name); };
  dsMaster->DisableControls();
  dsOffers->DisableControls();
  dsPlaces->DisableControls();
  // The model of the offers is read anew from the new rows; the places' prices show again after a
  // category's prices are asked.
  VariantsData->Clear();
  MasterOfBoard = false;
  if (!MarkLoaded) SetPlaceAverageCostColumnVisible(gvPlacesExt, false, nullptr);
  try {
    dsPlaces->EmptyDataSet();
    dsOffers->EmptyDataSet();
    dsMaster->EmptyDataSet();
    std::map<int32_t, int32_t> HotelOfCategory;
    for (const TvkoOfferRow& R : Box.Offers) {
      HotelOfCategory.emplace(R.RoomCategoryId, R.HotelId);
      AppendOfferRow(R, MarkLoaded && Box.LoadedRecords.HasOffer(R.Id), Categories);
    }
    for (const TvkoACTSummaryRow& R : Box.Summary.Rows()) {
      dsMaster->Append();
      auto Set = [this](const char* Name, const Variant& V) { dsMaster->FieldByName(Name)->SetValue(V); };
      Set("RoomCategoryId", Variant(R.RoomCategoryId));
      Variant Hotel = CategoryValue(R.RoomCategoryId, "HotelId");
      if (VarIsEmptyValue(Hotel) && HotelOfCategory.count(R.RoomCategoryId)) Hotel = Variant(HotelOfCategory[R.RoomCategoryId]);
      Set("HotelId", Hotel);
      Set("RoomTypeId", CategoryValue(R.RoomCategoryId, "RoomTypeId"));
      Set("BaseSeatQuantity", CategoryValue(R.RoomCategoryId, "BaseSeatQuantity"));
      Set("ExtSeatQuantity", CategoryValue(R.RoomCategoryId, "ExtSeatQuantity"));
      Set("QuantityValue", Variant(R.QuantityValue));
      Set("MinPrice", R.MinPrice);
      Set("PriceStatus", Variant(R.PriceStatus));
      Set("OnArrivalPayment", Variant(R.OnArrivalPayment));
      // Categories that "Показать..." brought in (none of the first answer).
      Set("Loaded", Variant(MarkLoaded && Box.LoadedRecords.HasRoomCategory(R.RoomCategoryId)));
      dsMaster->Post();
    }
  } catch (...) {
    dsPlaces->EnableControls();
    dsOffers->EnableControls();
    dsMaster->EnableControls();
    throw;
  }
  dsPlaces->EnableControls();
  dsOffers->EnableControls();
  dsMaster->EnableControls();
  ShowBlockColumn();
  FitColumnsToWidth(MasterGridView);
}

void TvkoAbodePlacesAvailabilityExViewFrame::FitMasterColumns() { FitColumnsToWidth(MasterGridView); }

void TvkoAbodePlacesAvailabilityExViewFrame::ShowBlockColumn() {
  // The block of an offer matters to an agency's search that found some offer of a block.
  const bool Shown = !VarIsEmptyValue(GetCustomerInfo().TouragencyId) &&
                     std::any_of(GetBoardLoadBox()->Offers.begin(), GetBoardLoadBox()->Offers.end(),
                                 [](const TvkoOfferRow& O) { return O.BlockId != 0; });
  std::vector<TgarGridDBTableView*> Views = MasterGridView->DetailViews();
  Views.push_back(gvTableView);
  for (TgarGridDBTableView* V : Views)
    if (TgarGridColumn* Block = V->DataController()->ColumnByName("gvMasterBlockName"); Block && Block->Visible != Shown) {
      Block->Visible = Shown;
      V->SyncHeader();
    }
}

void TvkoAbodePlacesAvailabilityExViewFrame::AppendOfferRow(const TvkoOfferRow& R, bool MarkLoaded, TpulClientDataSet& Categories) {
  const TvkoAbodeReservationLoadBoxParams& P = GetBoardLoadBox()->BoardParams();
  dsOffers->Append();
  auto Set = [this](const char* Name, const Variant& V) { dsOffers->FieldByName(Name)->SetValue(V); };
  auto IdOrNull = [](int32_t Id) { return Id == 0 ? Variant::Null() : Variant(Id); };
  Set("Id", Variant(R.Id)), Set("CacheTableId", Variant(R.Id)), Set("TourId", P.TourId), Set("TourPointId", P.TourPointId);
  Set("RoomCategoryId", Variant(R.RoomCategoryId)), Set("RoomTypeId", CategoryField(Categories, R.RoomCategoryId, "RoomTypeId"));
  Set("RoomPlacingId", IdOrNull(R.RoomPlacingId)), Set("HotelId", Variant(R.HotelId));
  Set("HotelContractId", Variant(R.HotelContractId)), Set("HotelQuotaId", Variant(R.HotelQuotaId));
  Set("OrderAmount", Variant(R.Nights)), Set("Quantity", Variant(R.Quantity)), Set("CurrencyId", Variant(R.CurrencyId));
  Set("Status", Variant(OfferStatus(R.PriceStatus))), Set("WithinPromoAction", Variant(R.WithinPromoAction ? 1 : 0));
  for (const char* Name : {"BeginDate", "BeginDateExact"}) Set(Name, Variant(TDateTime(R.BeginDate)));
  for (const char* Name : {"EndDate", "EndDateExact"}) Set(Name, Variant(TDateTime(R.EndDate)));
  Set("Cost", R.Cost), Set("OnArrivalPayment", Variant(R.OnArrivalPayment)), Set("StopSaleConfirm", Variant(R.StopSaleConfirm));
  if (!R.QuotaName.empty()) Set("HotelQuotaShortName", Variant(R.QuotaName));
  Set("BlockId", IdOrNull(R.BlockId));
  if (R.BlockId) Set("BlockGroupShortName", Variant(R.BlockName));
  Set("Loaded", Variant(MarkLoaded));
  dsOffers->Post();
  // The offer's places and their services, nested (for the variants model) and flat (for the view).
  TvkoAbodeOrderStructure Structure(dsOffers.get());
  TDataSet* Nested = Structure.PlacesDataSet();
  int64_t PlaceId = int64_t(R.Id) * 100;
  for (const TvkoOfferPlace& Place : R.Places) {
    Nested->Append();
    Nested->FieldByName("Id")->SetValue(Variant(PlaceId + 1));
    Nested->FieldByName("TouristTypeId")->SetValue(Place.TouristTypeId == 0 ? Variant::Null() : Variant(Place.TouristTypeId));
    Nested->FieldByName("Quantity")->SetValue(Variant(Place.Quantity));
    Nested->FieldByName("PricePerRoom")->SetValue(Variant(false));
    Nested->Post();
    AppendOfferPlacePackets(*Structure.PacketsDataSet(), Place, (PlaceId + 1) * 100);
    TDataSet* Services = Structure.TouristServicesDataSet();
    int64_t ServiceId = (PlaceId + 1) * 100;
    for (const TvkoOfferPlaceService& S : Place.Services) {
      Services->Append();
      Services->FieldByName("Id")->SetValue(Variant(++ServiceId));
      Services->FieldByName("ServiceId")->SetValue(Variant(S.ServiceId));
      Services->FieldByName("BeginDate")->SetValue(Variant(TDateTime(S.BeginDate == 0 ? R.BeginDate : S.BeginDate)));
      Services->FieldByName("EndDate")->SetValue(Variant(TDateTime(R.EndDate)));
      Services->FieldByName("OrderAmount")->SetValue(Variant(R.Nights));
      Services->FieldByName("Cost")->SetValue(S.SaleCost);
      Services->FieldByName("IsAdditionalService")->SetValue(Variant(S.IsAdditionalService));
      Services->Post();
    }
    dsPlaces->Append();
    auto Put = [this](const char* Name, const Variant& V) { dsPlaces->FieldByName(Name)->SetValue(V); };
    Put("Id", Variant(++PlaceId)), Put("tOfferId", Variant(int64_t(R.Id)));
    Put("TouristTypeId", Place.TouristTypeId == 0 ? Variant::Null() : Variant(Place.TouristTypeId));
    Put("Quantity", Variant(Place.Quantity)), Put("CurrencyId", Variant(R.CurrencyId));
    Put("IsAdditional", Variant(Place.IsAdditional)), Put("PricePerRoom", Variant(false));
    // The search prices a place for the whole stay; the view shows its price a night.
    Variant Nightly = Place.AverageCost;
    if (!VarIsEmptyValue(Nightly) && R.Nights > 0) Nightly = Variant(Currency::FromDouble(VarToFloatOrZero(Nightly) / R.Nights));
    Put("ExactPrice", Variant(!VarIsEmptyValue(Place.AverageCost))), Put("AverageCost", Nightly);
    dsPlaces->Post();
  }
  if (dsOffers->State() != dsBrowse) dsOffers->Post();
}

void TvkoAbodePlacesAvailabilityExViewFrame::OffersProgress(int32_t PendingCount, bool Finished, bool Overloaded) {
  aniWait->setVisible(!Finished);
  if (Finished) FWaitTimer->stop();
  else if (!FWaitTimer->isActive()) FWaitTimer->start();
  imgOverloaded->setVisible(!Finished && Overloaded);
  if (!Finished) {
    lNewDataAvail->setText(QString::fromStdString(WithCount(OffersLoadingText, PendingCount)));
    lNewDataAvail->show();
    lOffersShow->show();
    lOverloaded->setVisible(Overloaded);
    return;
  }
  lOverloaded->hide();
  lNewDataAvail->setText(QString::fromStdString(WithCount(OffersLoadedText, PendingCount)));
  lNewDataAvail->setVisible(PendingCount != 0);
  lOffersShow->setVisible(PendingCount != 0);
}

void TvkoAbodePlacesAvailabilityExViewFrame::lOffersShowClick() {
  TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
  // The opened rows by key: the lists are filled anew.
  const std::vector<Variant> Opened = MasterGridView->ExpandedMasterKeys();
  MasterGridView->CollapseAllRows();
  Box->MergeOfferPortions();
  FillOffers(true);
  LoadActions();
  // The categories' boxes start afresh with the merged offers.
  OpenedCategories.clear();
  PromoActions.Clear();
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (const Variant& Key : Opened)
    for (int R = 0; R < M->RecordCount(); ++R)
      if (VarSameValues(RowValue(M, R, "RoomCategoryId"), Key)) MasterGridView->ExpandMasterRecord(R, true);
  if (Box->IsOfferPolling()) OffersProgress(0, false, lOverloaded->isVisible());
  else OffersProgress(0, true, false);
}

// ---- the special conditions -----------------------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::LoadActions() {
  TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
  const TvkoAbodeReservationLoadBoxParams& P = Box.BoardParams();
  try {
    ActionMarks->Load(Box.Summary.Rows(), VarToDateOrNoDate(P.BeginDate).Value, VarToDateOrNoDate(P.EndDate).Value);
  } catch (const std::exception&) {
    // The icons only inform: without the actions the rows show none.
    ActionMarks = std::make_unique<TvkoHotelActionMarks>();
  }
  MasterGridView->viewport()->update();
}

std::vector<int32_t> TvkoAbodePlacesAvailabilityExViewFrame::RoomCategoryActionTypes(const TgarGridDBDataController* C,
                                                                                      int RecordIndex) const {
  // A room category's row fits all of the category's actions (the board's in the trip-period mode).
  const TvkoHotelActionMarks* Marks = MasterOfBoard ? BoardActionMarks.get() : ActionMarks.get();
  if (!Marks || RecordIndex < 0) return {};
  return Marks->TypesOf(VarToIntOrZero(RowValue(C, RecordIndex, "RoomCategoryId")), TvkoActionRow{});
}

std::vector<int32_t> TvkoAbodePlacesAvailabilityExViewFrame::OfferActionTypes(const TgarGridDBDataController* C,
                                                                               int RecordIndex) const {
  const TvkoOfferRow* O = ActionMarks && RecordIndex >= 0 ? OfferOfId(VarToIntOrZero(RowValue(C, RecordIndex, "Id"))) : nullptr;
  if (!O) return {};
  TvkoActionRow R;
  R.HotelContractId = O->HotelContractId, R.HotelQuotaId = O->HotelQuotaId;
  R.BeginDate = std::floor(O->BeginDate), R.EndDate = std::floor(O->EndDate), R.Duration = O->Nights;
  return ActionMarks->TypesOf(O->RoomCategoryId, R);
}

// ---- booking the picked offers ------------------------------------------------------------------

const TvkoOfferRow* TvkoAbodePlacesAvailabilityExViewFrame::OfferOfId(int32_t Id) const {
  for (const TvkoOfferRow& O : GetBoardLoadBox()->Offers)
    if (O.Id == Id) return &O;
  return nullptr;
}

TgarGridColumn* TvkoAbodePlacesAvailabilityExViewFrame::RoomsColumn() const {
  return gvTableView->DataController()->ColumnByName("gvMasterRoomQuantity");
}

Variant TvkoAbodePlacesAvailabilityExViewFrame::OfferRooms(const TgarGridDBDataController* C, int RecordIndex) const {
  const int Line = ReserveManager->IndexOf(VarToIntOrZero(RowValue(C, RecordIndex, "Id")));
  return Line < 0 ? Variant::Null() : Variant(ReserveManager->Line(Line).Quantity);
}

void TvkoAbodePlacesAvailabilityExViewFrame::SetOfferRooms(TgarGridDBDataController* C, int RecordIndex, const Variant& Quantity) {
  const int32_t Id = VarToIntOrZero(RowValue(C, RecordIndex, "Id"));
  const TvkoOfferRow* O = OfferOfId(Id);
  if (!O) return;
  // Typed text, a number or nothing: a negative number books nothing.
  int32_t Rooms = 0;
  if (VarIsStr(Quantity)) Rooms = QString::fromStdString(VarToStr(Quantity)).trimmed().toInt();
  else if (!VarIsEmptyValue(Quantity)) Rooms = VarToIntOrZero(Quantity);
  Rooms = std::max(0, Rooms);
  TgarGridColumn* Column = C->ColumnByName("gvMasterRoomQuantity");
  const TvkoAbodeReservationLoadBoxParams& P = GetBoardLoadBox()->BoardParams();
  ReserveManager->SetLineQuantity(RecordIndex, Variant(TDateTime(O->BeginDate)), Id, Variant(O->Nights), Variant(O->HotelQuotaId),
                                  Variant::Null(), P.TourId, P.TourPointId, Rooms, Column ? C->IndexOfColumn(Column) : -1,
                                  C, RecordIndex, false);
}

bool TvkoAbodePlacesAvailabilityExViewFrame::IsOfferNotAvailable(const TgarGridDBDataController* C, int RecordIndex) const {
  if (ReserveManager->Count() == 0 || ReserveManager->RequestMode()) return false;
  const TvkoOfferRow* O = OfferOfId(VarToIntOrZero(RowValue(C, RecordIndex, "Id")));
  if (!O) return false;
  // The picked offers' stay: the same check-in, nights, quota and block (none counts as the same
  // none) as the first one.
  const TvkoOfferRow* First = OfferOfId(int32_t(ReserveManager->Lines().front().Key));
  return (First && First->BlockId != O->BlockId) ||
         !VarSameValues(Variant(TDateTime(O->BeginDate)), ReserveManager->BeginDateExact()) ||
         !VarSameValues(Variant(O->Nights), ReserveManager->OrderAmount()) ||
         !VarSameValues(Variant(O->HotelQuotaId), ReserveManager->HotelQuotaId());
}

TgarGridDBTableView* TvkoAbodePlacesAvailabilityExViewFrame::OpenedOffersView() const {
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (int R = 0; R < M->RecordCount(); ++R)
    if (MasterGridView->IsMasterRecordExpanded(R) && ShownDetailLevel(MasterGridView, R) == DetailTableViewLevel)
      if (TgarGridDBTableView* V = OffersViewOfRecord(R)) return V;
  return nullptr;
}

void TvkoAbodePlacesAvailabilityExViewFrame::HookBoardCellPick() {
  TgarDateIntervalItemStorage* Cells = Board->HotelGrid()->GetItemStorage();
  Cells->OnSelectionChange = [this, Previous = Cells->OnSelectionChange](TgarDateIntervalItem* First, TgarDateIntervalItem* Last) {
    if (Previous) Previous(First, Last);
    if (First) BoardCellPicked();
  };
}

void TvkoAbodePlacesAvailabilityExViewFrame::BoardCellPicked() {
  // A stay of the board picked: the picked offers and their rooms in the open lists go.
  if (!OffersMode() || ReserveManager->Count() == 0) return;
  ReserveManager->Clear();
}

std::shared_ptr<IvkoOrderBookEditing> TvkoAbodePlacesAvailabilityExViewFrame::CreateOrderBook() {
  std::shared_ptr<IvkoOrderBookEditing> Book;
  if (ReserveManager->Count() == 0) {
    Book = NewOrderBook();
  } else {
    Book = CollectingOrderBook.lock();
    if (Book) return Book;
    Book = NewOrderBook();
    CollectingOrderBook = Book;
  }
  OrderBookFilled = false;
  return Book;
}

void TvkoAbodePlacesAvailabilityExViewFrame::ReleaseOrderBook(IvkoOrderBookEditing* OrderBook) {
  CollectingOrderBook.reset();
  TvkoAbodePlacesAvailabilityViewFrame::ReleaseOrderBook(OrderBook);
}

void TvkoAbodePlacesAvailabilityExViewFrame::GetReservationParams(IvkoOrderBookEditing& OrderBook, TDataSet& Header,
                                                                  TDataSet* Tourists, TvkoOrderBookCommonLightEditBox* Editor) {
  if (OrderBookFilled) return;
  TvkoAbodePlacesAvailabilityViewFrame::GetReservationParams(OrderBook, Header, Tourists, Editor);
  OrderBookFilled = true;
}

Variant TvkoAbodePlacesAvailabilityExViewFrame::GetNextBoardOrderNumber() {
  std::shared_ptr<IvkoOrderBookEditing> Book = CollectingOrderBook.lock();
  auto* Orders = dynamic_cast<IvkoOrderBookInterchange*>(Book.get());
  if (ReserveManager->Count() == 0 || !Orders) return Variant(int32_t(1));
  Variant Number;
  Orders->GetTourPointOrderNumber(Number);
  if (!VarIsEmptyValue(Number)) return Variant(VarToIntOrZero(Number) + 1);
  // The book shows no orders yet: its next free number.
  auto* Data = dynamic_cast<IvkoOrderBookCommonData*>(Book.get());
  return Variant(Data ? Data->GetNextOrderNumber() : int32_t(1));
}

bool TvkoAbodePlacesAvailabilityExViewFrame::HasSelectedCell() {
  if (TvkoAbodePlacesAvailabilityViewFrame::HasSelectedCell()) return true;
  return OffersMode() && (ReserveManager->Count() > 0 || OpenedOffersView() != nullptr);
}

bool TvkoAbodePlacesAvailabilityExViewFrame::OrderPrice() {
  if (!OffersMode()) return Board->ExecuteReservationDialog();
  if (ReserveManager->Count() > 0) return RequestMode ? RequestAvailability() : BookPickedOffers();
  TgarGridDBTableView* Offers = OpenedOffersView();
  if (!Offers) return Board->ExecuteReservationDialog();
  // Nothing picked yet: the rooms column of the open list asks for the numbers.
  TgarGridDBDataController* C = Offers->DataController();
  const int Logical = C->IndexOfColumn(C->ColumnByName("gvMasterRoomQuantity"));
  Offers->setFocus();
  if (!Offers->currentIndex().isValid() && C->rowCount() > 0) Offers->setCurrentIndex(C->index(0, Logical));
  ShowReservationColumnHint(Offers, Logical, PointAtRoomQuantityText);
  return false;
}

std::unique_ptr<TvkoAbodeReservationDlgData> TvkoAbodePlacesAvailabilityExViewFrame::CreateAbodeReservationDlgData(
    const TvkoAbodeReservationDialogRecord&) {
  return ::CreateAbodeReservationDlgData(OffersMode() ? dsOffers.get() : nullptr, ReserveManager);
}

std::string TvkoAbodePlacesAvailabilityExViewFrame::GetSearchText() {
  return IsDataActive() ? GetBoardLoadBox()->GetSearchText() : std::string();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::BookPickedOffers() {
  TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
  TvkoPickedOffers Picked;
  for (const TvkoAbodeReserveLine& L : ReserveManager->Lines())
    if (const TvkoOfferRow* O = OfferOfId(int32_t(L.Key))) Picked.emplace_back(*O, L.Quantity);
  if (Picked.empty()) return false;
  const TvkoOfferRow& O = Picked.front().first;
  // After the quota's stop sale the rooms go by request: the user agrees to wait for the hotel.
  if (O.StopSaleConfirm && !(Box.Confirm ? Box.Confirm(AfterStopSaleText) : ConfirmContinue(AfterStopSaleText, true)))
    return false;
  // The promo action of the category must apply to the stay's quota, and its member be verified.
  if (!PromoActionFitsQuota(O)) {
    ShowError(PromoQuotaText);
    return false;
  }
  if (!VerifyRoomCategoryMember(Variant(O.RoomCategoryId), Variant::Null())) return false;
  TvkoAbodeReservationDialogRecord R;
  R.HotelId = Variant(O.HotelId), R.HotelSetId = Variant(O.HotelSetId), R.RoomCategoryId = Variant(O.RoomCategoryId);
  R.HotelQuotaId = Variant(O.HotelQuotaId), R.HotelVisitTimetableId = Variant(O.HotelVisitTimetableId);
  // Offers of several categories of the stay: the dialog lists the stay's categories.
  for (const auto& [Other, Rooms] : Picked)
    if (Other.RoomCategoryId != O.RoomCategoryId) R.RoomCategoryId = Variant::Null();
  R.HotelName = O.HotelName, R.RoomCategoryName = O.RoomCategoryName, R.QuotaName = O.QuotaName;
  R.BeginDate = std::floor(O.BeginDate), R.EndDate = std::floor(O.EndDate);
  R.AvailableQuantity = std::max(0, O.Quantity), R.QuantityUnknown = O.Quantity < 0;
  R.TourId = Box.BoardParams().TourId;
  R.Adults = vkcTouristTypesEditBox->Adults();
  R.ChildAges = vkcTouristTypesEditBox->GetChildAges();
  R.Customer = GetCustomerInfo();
  R.OrderNumber = VarToIntOrZero(GetNextBoardOrderNumber());
  // The offers go at the category's promo action with its verified member.
  if (const Variant Action = PromoActions.GetPromoActionId(Variant(O.RoomCategoryId)); !VarIsEmptyValue(Action)) {
    R.PromoVerification = PromoActions.GetVerificationInfo(Variant(O.RoomCategoryId));
    R.PromoVerification.PromoActionId = VarToIntOrZero(Action);
  }
  // A book kept from the offers booked before takes these as its next order.
  if (std::shared_ptr<IvkoOrderBookEditing> Kept = CollectingOrderBook.lock()) return BookPickedOffersIntoKeptBook(*Kept, R);
  // The book the booking builds is kept: its header and tourists are the dialog's.
  TvkoOpenBookedBook Open = [this](const Variant& Booked, int32_t CustomerType) {
    CollectingOrderBook = OpenPickedOffersBook(Booked, CustomerType);
    OrderBookFilled = !CollectingOrderBook.expired();
  };
  // The dialog finds this view up its parents: its data and the search's text come from here.
  if (!ExecuteStayReservation(Box, R, this, Board->RunDialog, Open, &Box.Offers, SearchMoment, &Picked)) return false;
  ReserveManager->Clear();
  return true;
}

std::shared_ptr<IvkoOrderBookEditing> TvkoAbodePlacesAvailabilityExViewFrame::OpenPickedOffersBook(const Variant& Booked,
                                                                                                  int32_t CustomerType) {
  return OpenHandedOverBookIn(Booked, CustomerType, {});
}

bool TvkoAbodePlacesAvailabilityExViewFrame::BookPickedOffersIntoKeptBook(IvkoOrderBookEditing& Book,
                                                                         const TvkoAbodeReservationDialogRecord& Stay) {
  // The picked rooms by room category, the categories in the order first picked.
  struct TCategory {
    TvkoOfferRow First;
    std::vector<TvkoAbodeWantedRooms> Rooms;
    std::vector<int64_t> Keys;
  };
  std::vector<TCategory> Categories;
  for (const TvkoAbodeReserveLine& L : ReserveManager->Lines()) {
    const TvkoOfferRow* O = OfferOfId(int32_t(L.Key));
    if (!O || L.Quantity <= 0) continue;
    auto C = std::find_if(Categories.begin(), Categories.end(),
                          [&](const TCategory& Of) { return Of.First.RoomCategoryId == O->RoomCategoryId; });
    if (C == Categories.end()) C = Categories.insert(Categories.end(), TCategory{*O, {}, {}});
    C->Rooms.push_back({O->HotelQuotaId, O->HotelVisitTimetableId, O->RoomPlacingId, L.Quantity});
    C->Keys.push_back(L.Key);
  }
  if (Categories.empty()) return false;
  for (const TCategory& C : Categories) {
    TvkoAbodeReservationDialogRecord Of = Stay;
    Of.RoomCategoryId = Variant(C.First.RoomCategoryId);
    Of.RoomCategoryName = C.First.RoomCategoryName;
    Of.HotelQuotaId = Variant(C.First.HotelQuotaId), Of.HotelVisitTimetableId = Variant(C.First.HotelVisitTimetableId);
    if (!BookPickedOffersInto(Book, Of, C.Rooms)) return false;
    // Booked into the book: its offers are no longer picked, whatever the next category gets.
    for (int64_t Key : C.Keys) ReserveManager->DeleteByKey(Key);
  }
  ReserveManager->Clear();
  return true;
}

bool TvkoAbodePlacesAvailabilityExViewFrame::BookPickedOffersInto(IvkoOrderBookEditing& Book,
                                                                 const TvkoAbodeReservationDialogRecord& Stay,
                                                                 const std::vector<TvkoAbodeWantedRooms>& Rooms) {
  IInterface* Added = nullptr;
  Book.AddAbodeOrder(Stay.HotelId, Added);
  auto* Order = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Added);
  if (!Order) return false;
  bool Booked = false;
  try {
    Booked = ReserveStayInOrder(*Order, Stay, Rooms);
  } catch (...) {
    Order->CancelOrderEdit();
    throw;
  }
  // Nothing booked: the order added for the offers goes.
  if (!Booked) Order->CancelOrderEdit();
  return Booked;
}

void TvkoAbodePlacesAvailabilityExViewFrame::MasterMouseMoved(const QPoint& At) {
  TgarGridDBDataController* M = MasterGridView->DataController();
  const QModelIndex Index = MasterGridView->indexAt(At);
  const bool OverIcons = Index.isValid() && !Index.parent().isValid() &&
                         Index.column() == M->IndexOfColumn(M->ColumnByName("MasterGridViewHotelActions"));
  if (!OverIcons) {
    if (!FHintReach.contains(At)) HideActionHint();
    return;
  }
  const int Record = Index.data(TgarGridDBDataController::RecordIndexRole).toInt();
  if (ActionHint->isVisible() && Record == FHintRecord) return;
  if (!ShowActionHint(Record)) HideActionHint();
}

void TvkoAbodePlacesAvailabilityExViewFrame::LoadBoardActions() {
  HideActionHint();
  try {
    BoardActionMarks->LoadFrom(GetBoardLoadBox()->GetActions());
  } catch (const std::exception&) {
    // The icons only inform: without the actions the rows show none.
    BoardActionMarks = std::make_unique<TvkoHotelActionMarks>();
  }
  Board->ResourceGridView->viewport()->update();
  MasterGridView->viewport()->update();
}

namespace {

// What a board line gives the actions' match: its contract and quota.
TvkoActionRow BoardLineRow(TvkoReservationBoardLoadBox& Box, int32_t LineId) {
  TvkoActionRow R;
  if (const Variant C = Box.LineValue(LineId, "HotelContractId"); !VarIsEmptyValue(C)) R.HotelContractId = VarToIntOrZero(C);
  if (const Variant Q = Box.LineValue(LineId, "HotelQuotaId"); !VarIsEmptyValue(Q)) R.HotelQuotaId = VarToIntOrZero(Q);
  return R;
}

}  // namespace

std::vector<int32_t> TvkoAbodePlacesAvailabilityExViewFrame::BoardLineActionTypes(int32_t LineId) const {
  if (!BoardActionMarks || BoardActionMarks->Count() == 0 || LineId < 0 || !GetBoardLoadBox()->Loaded) return {};
  const Variant Category = GetBoardLoadBox()->LineValue(LineId, "RoomCategoryId");
  if (VarIsEmptyValue(Category)) return {};
  return BoardActionMarks->TypesOf(VarToIntOrZero(Category), BoardLineRow(*GetBoardLoadBox(), LineId));
}

void TvkoAbodePlacesAvailabilityExViewFrame::BoardMouseMoved(int32_t X, int32_t Y) {
  // The view the mouse is in (a category's board under its row, or the whole board).
  TgarBoardView* V = Board->HotelGrid()->View;
  FHintBoardView = V;
  const int32_t Row = V->RowAtY(Y);
  const int32_t Width = V->FixedColumns.empty() ? 0 : V->FixedColumns[BoardActionsColumn].Width;
  const QPoint At(X, Y);
  if (Row < 0 || X < 0 || X >= Width) {
    if (FHintBoardLine >= 0 && !FHintReach.contains(At)) HideActionHint();
    return;
  }
  const int32_t Line = V->RowAt(Row).Key;
  if (ActionHint->isVisible() && Line == FHintBoardLine) return;
  const QRect Cell(0, V->RowTop(Row), Width, V->RowHeight(Row));
  if (!ShowBoardActionHint(Line, Cell)) HideActionHint();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::ShowBoardActionHint(int32_t LineId, const QRect& Cell) {
  const std::vector<int32_t> Types = BoardLineActionTypes(LineId);
  if (Types.empty()) return false;
  HideActionHint();
  ActionHint->Setup(Types);
  FHintReach = Cell.adjusted(0, -2 * Cell.height(), 0, 0);
  FHintBoardLine = LineId;
  TgarBoardView* In = FHintBoardView ? FHintBoardView.data() : Board->ResourceGridView;
  ActionHint->move(In->viewport()->mapToGlobal(Cell.bottomLeft() + QPoint(0, 10)));
  ActionHint->show();
  return true;
}

bool TvkoAbodePlacesAvailabilityExViewFrame::ShowActionHint(int RecordIndex) {
  TgarGridDBDataController* M = MasterGridView->DataController();
  const std::vector<int32_t> Types = RoomCategoryActionTypes(M, RecordIndex);
  if (Types.empty()) return false;
  FHintBoardLine = -1;
  ActionHint->Setup(Types);
  const QModelIndex Cell = M->IndexOfRecord(RecordIndex, M->IndexOfColumn(M->ColumnByName("MasterGridViewHotelActions")));
  const QRect Rect = MasterGridView->visualRect(Cell);
  // The hint stays while the mouse is on its way up to it.
  FHintReach = Rect.adjusted(0, -2 * Rect.height(), 0, 0);
  FHintRecord = RecordIndex;
  ActionHint->move(MasterGridView->viewport()->mapToGlobal(Rect.bottomLeft() + QPoint(0, 10)));
  ActionHint->show();
  return true;
}

void TvkoAbodePlacesAvailabilityExViewFrame::HideActionHint() {
  if (ActionHint) ActionHint->hide();
  FHintRecord = -1;
  FHintBoardLine = -1;
  FHintReach = QRect();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowActionDetails() {
  TgarGridDBDataController* M = MasterGridView->DataController();
  const int Record = FHintRecord;
  const int32_t Line = FHintBoardLine;
  HideActionHint();
  if (Line >= 0) {
    TvkoReservationBoardLoadBox& Box = *GetBoardLoadBox();
    const Variant Category = Box.LineValue(Line, "RoomCategoryId");
    const std::vector<TvkoHotelActionDetail> Details = BoardActionMarks->DetailsOf(VarToIntOrZero(Category), BoardLineRow(Box, Line));
    if (Details.empty()) return;
    // The names the board's row shows.
    const std::string Hotel = VarToTextDef(Box.LineValue(Line, "HotelName"), "");
    const std::string RoomCategory = VarToTextDef(Box.LineValue(Line, "RoomCategoryName"), "");
    TvkoHotelActionDetailsDialog Dialog(window());
    Dialog.Setup(Details, std::string(ActionDetailsCaption) + Hotel + "-" + RoomCategory);
    if (RunActionDetails) RunActionDetails(Dialog);
    else Dialog.exec();
    return;
  }
  if (Record < 0 || Record >= M->RecordCount()) return;
  const int32_t Category = VarToIntOrZero(RowValue(M, Record, "RoomCategoryId"));
  const std::vector<TvkoHotelActionDetail> Details = ActionMarks->DetailsOf(Category, TvkoActionRow{});
  if (Details.empty()) return;
  const std::string Caption = std::string(ActionDetailsCaption) + M->GetDisplayText(Record, M->ColumnByName("MasterGridViewHotelId")) +
                              "-" + M->GetDisplayText(Record, M->ColumnByName("MasterGridViewRoomCategoryId"));
  TvkoHotelActionDetailsDialog Dialog(window());
  Dialog.Setup(Details, Caption);
  if (RunActionDetails) RunActionDetails(Dialog);
  else Dialog.exec();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::MasterGridViewKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  const QModelIndex Current = MasterGridView->currentIndex();
  // Only a room category's own row, below another.
  if (!Current.isValid() || Current.parent().isValid() || Current.row() == 0) return false;
  if (Modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
  int FirstShown = 0;
  while (FirstShown < MasterGridView->header()->count() - 1 &&
         MasterGridView->header()->isSectionHidden(MasterGridView->header()->logicalIndex(FirstShown)))
    ++FirstShown;
  const bool AtFirstColumn = MasterGridView->header()->visualIndex(Current.column()) <= FirstShown;
  if (!(Key == Qt::Key_Up || ((Key == Qt::Key_Left || Key == Qt::Key_Backtab) && AtFirstColumn))) return false;
  TgarGridDBDataController* M = MasterGridView->DataController();
  const int Above = M->index(Current.row() - 1, 0).data(TgarGridDBDataController::RecordIndexRole).toInt();
  // The row above shows its offers (the tab of "Подробно" keeps the key to the rows).
  if (!MasterGridView->IsMasterRecordExpanded(Above) || ShownDetailLevel(MasterGridView, Above) != DetailTableViewLevel)
    return false;
  TgarGridDBTableView* Offers = OffersViewOfRecord(Above);
  if (!Offers || Offers->DataController()->rowCount() == 0) return false;
  TgarGridDBDataController* C = Offers->DataController();
  const QModelIndex Was = Offers->currentIndex();
  Offers->setFocus();
  Offers->setCurrentIndex(C->index(C->rowCount() - 1, Was.isValid() ? Was.column() : 0));
  Offers->scrollTo(Offers->currentIndex());
  return true;
}

// ---- the price hint of the offers ------------------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::WatchOffersView(TgarGridDBTableView* Offers) {
  if (Offers->property("PriceHintWatched").toBool()) return;
  Offers->setProperty("PriceHintWatched", true);
  Offers->viewport()->setMouseTracking(true);
  QPointer<TgarGridDBTableView> Watched(Offers);
  Offers->viewport()->installEventFilter(new TEventWatcher(Offers, [this, Watched](QEvent* E) {
    if (!Watched) return false;
    if (E->type() == QEvent::MouseMove) OffersMouseMoved(Watched, static_cast<QMouseEvent*>(E)->position().toPoint());
    // Out of the list, unless into the hint.
    if (E->type() == QEvent::Leave && !(PriceHint && PriceHint->geometry().contains(QCursor::pos()))) HidePriceHint();
    if (E->type() == QEvent::Resize) FitColumnsIntoWidth(Watched);
    return false;
  }));
}

void TvkoAbodePlacesAvailabilityExViewFrame::OffersMouseMoved(TgarGridDBTableView* Offers, const QPoint& At) {
  TgarGridDBDataController* C = Offers->DataController();
  const QModelIndex Cell = Offers->indexAt(At);
  const int Cost = C->IndexOfColumn(C->ColumnByName("gvMasterPrices"));
  const int Second = C->IndexOfColumn(C->ColumnByName("gvMasterOldPrices"));
  const bool OverPrice = Cell.isValid() && (Cell.column() == Cost || Cell.column() == Second) &&
                         Cell.data(TgarGridDBDataController::RowKindRole).toInt() == rkData;
  if (!OverPrice) {
    if (!FPriceHintReach.contains(At)) HidePriceHint();
    return;
  }
  const int Record = Cell.data(TgarGridDBDataController::RecordIndexRole).toInt();
  const bool Shown = PriceHint && PriceHint->isVisible();
  if (Shown && (VarToIntOrZero(RowValue(C, Record, "Id")) == FPriceHintOffer || FPriceHintReach.contains(At))) return;
  if (!ShowPriceHint(Offers, Record)) HidePriceHint();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::ShowPriceHint(TgarGridDBTableView* Offers, int RecordIndex) {
  TgarGridDBDataController* C = Offers->DataController();
  // Only a price that changed since the search has a story to tell.
  const Variant Before = SearchTimeCost(C, RecordIndex), Now = RowValue(C, RecordIndex, "Cost");
  if (VarIsEmptyValue(Before) || VarIsEmptyValue(Now) || Before.AsCurrency() == Now.AsCurrency()) return false;
  HideActionHint();
  const QRect Rect = Offers->visualRect(C->IndexOfRecord(RecordIndex, C->IndexOfColumn(C->ColumnByName("gvMasterPrices"))));
  FPriceHintReach = Rect.adjusted(0, -2 * Rect.height(), 0, 0);
  FPriceHintOffer = VarToIntOrZero(RowValue(C, RecordIndex, "Id"));
  if (!PriceHint) PriceHint = new TvkoAbodeTableViewDetailsHintWindow(*this);
  // Its lower left corner at the cell's: the hint covers the cell and the rows above it, so the
  // mouse reaches its link without leaving the cell's reach.
  const QPoint Corner = Offers->viewport()->mapToGlobal(Rect.bottomLeft());
  PriceHint->move(Corner.x(), Corner.y() - PriceHint->height() + 1);
  PriceHint->show();
  PriceHint->update();
  return true;
}

void TvkoAbodePlacesAvailabilityExViewFrame::HidePriceHint() {
  if (PriceHint) {
    PriceHint->hide();
    PriceHint->unsetCursor();
  }
  PriceLinkHot = false;
  FPriceHintOffer = 0;
  FPriceHintReach = QRect();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowPriceChanges() {
  if (!PriceHint || !PriceHint->isVisible() || !PriceLinkHot) return;
  const int32_t Id = FPriceHintOffer;
  HidePriceHint();
  const TvkoOfferRow* O = OfferOfId(Id);
  if (!O) return;
  // One room of the offer's category over its stay: the price at the search and now.
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  List->Add(std::make_unique<TvkoAbodeOrderPriceChangedItem>(
      Variant(TDateTime(SearchMoment)), Variant(TDateTime(double(NowUTC()))), Variant(O->CurrencyId),
      OfferPrices.GetCost(Variant(O->ReservationLine)), O->Cost, VkcCurrentLanguage(), Variant(O->RoomCategoryId),
      Variant(TDateTime(std::floor(O->BeginDate))), Variant(TDateTime(std::floor(O->EndDate))), Variant(int32_t(1))));
  TvkoPriceChangedOrderList::Execute(std::move(List), this);
}

// ---- the host of the common views ------------------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::GetGridInfo(TvkoReservationVariantsGridInfo& Info) {
  InitReservationVariantsGridInfo(Info);
  Info.CurrencyId = GetBoardLoadBox()->BoardParams().CurrencyId;
}

int32_t TvkoAbodePlacesAvailabilityExViewFrame::GetTouristsPerRoom() {
  return vkcTouristTypesEditBox->GetTouristCount();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::ConfirmLeaveRequestMode(bool Keep) {
  if (Keep || !RequestMode) return true;
  if (!ConfirmWarning("В выбранном предложении наличие номеров гарантировано. Отменить текущий запрос наличия?"))
    return false;
  SetRequestMode(false);
  return true;
}

// ---- the availability request ---------------------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::CaptionRequestLink(TvkcPromoActionPrecisePriceBox* Box) {
  Box->lTempWarning->setText(RequestMode ? "<a href=\"aL\" style=\"color:#0000ff\">Отменить запрос наличия</a>"
                                         : "<a href=\"aL\" style=\"color:#0000ff\">Запросить наличие</a>");
}

void TvkoAbodePlacesAvailabilityExViewFrame::SetRequestMode(bool On) {
  if (RequestMode == On) return;
  RequestMode = On;
  ReserveManager->SetRequestMode(On);
  bOffersReservationDlg->setText(On ? "Просмотр и оформление запроса наличия" : "Просмотр стоимости и оформление заказа");
  for (TvkcPromoActionPrecisePriceBox* B : PrecisePriceBoxes) CaptionRequestLink(B);
  // A request takes offers of any stay: none is greyed.
  for (TgarGridDBTableView* V : MasterGridView->DetailViews()) V->viewport()->update();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ToggleRequestMode() {
  if (RequestMode) return SetRequestMode(false);
  // A request asks for rooms the search does not guarantee: the first picked offer must be on request.
  if (ReserveManager->Count() > 0)
    if (const TvkoOfferRow* O = OfferOfId(int32_t(ReserveManager->Line(0).Key)); O && O->Quantity != -1) {
      ShowWarning("В выбранном предложении наличие номеров гарантировано");
      return;
    }
  SetRequestMode(true);
}

bool TvkoAbodePlacesAvailabilityExViewFrame::RequestAvailability() {
  TvkoReservationBoardLoadBox& B = *GetBoardLoadBox();
  TvkoAvailabilityRequestOfferDataList List;
  List.Customer = GetCustomerInfo();
  Variant Tour = B.BoardParams().TourId, Point = B.BoardParams().TourPointId;
  for (const TvkoAbodeReserveLine& L : ReserveManager->Lines()) {
    const TvkoOfferRow* O = OfferOfId(int32_t(L.Key));
    if (!O) continue;
    // A search without a tour: the request goes through a tour that sells the hotel.
    if (VarIsEmptyValue(Tour) && !FindHotelTour(GetCustomerOrgId(), O->HotelId, Tour, Point))
      throw Exception("Отель «" + O->HotelName + "» не продаётся ни в одном туре: запрос наличия невозможен");
    // The lines come from the server when the request is sent.
    List.AddOffer(VarToIntOrZero(Tour), VarToIntOrZero(Point), O->Id, O->BeginDate, O->EndDate, OfferRequestText(*O, L.Quantity),
                  std::string(), L.Quantity, O->OnArrivalPayment);
  }
  if (List.Count() == 0) return false;
  const std::string& Ages = B.BoardParams().TouristAgeArray;
  List.TouristAgeArray = Ages.empty() ? Variant::Null() : VarArrayOfBytes(Ages.data(), Ages.size());
  const Variant Result = ShowAvailabilityRequestOfferListDialog(List, window());
  if (VarIsEmptyValue(Result)) return false;
  // "Отменить запрос" drops the picked offers and leaves the request mode.
  if (VarToIntOrZero(Result) == 0) {
    ReserveManager->Clear();
    SetRequestMode(false);
    return false;
  }
  if (OpenAvailabilityRequest) OpenAvailabilityRequest(Result);
  return true;
}

// ---- promo actions and precise prices -------------------------------------------------------------

void TvkoAbodePlacesAvailabilityExViewFrame::ResetPromoActions() {
  OpenedCategories.clear();
  PromoActions.Clear();
  OfferPrices.Clear();
  for (TgarGridDBTableView* V : std::initializer_list<TgarGridDBTableView*>{gvTableView})
    if (TgarGridColumn* C = V->DataController()->ColumnByName("gvMasterOldPrices")) C->Visible = false;
  gvTableView->SyncHeader();
}

TvkcPromoActionPrecisePriceBox* TvkoAbodePlacesAvailabilityExViewFrame::PrecisePriceBoxOf(const Variant& RoomCategoryId) const {
  for (TvkcPromoActionPrecisePriceBox* B : PrecisePriceBoxes)
    if (VarSameValues(Variant(B->property("RoomCategoryId").toInt()), RoomCategoryId)) return B;
  return nullptr;
}

void TvkoAbodePlacesAvailabilityExViewFrame::PrepareOffersView(int MasterRecord, TgarGridDBTableView* V) {
  V->setProperty("OffersPrepared", true);
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Column = C->ColumnByName("gvMasterActions");
  WatchOffersView(V);
  // A copy draws the offers' icons as well (it takes its pattern's columns, not its painters).
  if (Column && !dynamic_cast<TvkoActionIconDelegate*>(V->itemDelegateForColumn(C->IndexOfColumn(Column)))) {
    auto* Icons = new TvkoActionIconDelegate(V);
    Icons->TypesOf = [this, C](const QModelIndex& Cell) {
      // The row that holds an offer's places draws no icons of its own.
      if (Cell.data(TgarGridDBDataController::RowKindRole).toInt() != rkData) return std::vector<int32_t>();
      return OfferActionTypes(C, Cell.data(TgarGridDBDataController::RecordIndexRole).toInt());
    };
    V->setItemDelegateForColumn(C->IndexOfColumn(Column), Icons);
    // The common view's columns take the widths of their texts (the icons keep their room) and
    // share the list's width.
    V->FitColumnsToTexts();
    Column->Width = 80;
    V->SyncHeader();
    FitColumnsIntoWidth(V);
    // An offer's places likewise, as they open.
    connect(V, &QTreeView::expanded, V, [this, V](const QModelIndex& Offer) {
      if (TgarGridDBTableView* Places = V->DetailViewOfRecord(Offer.data(TgarGridDBDataController::RecordIndexRole).toInt())) {
        Places->FitColumnsToTexts();
        // The kind of place is a text of its flag (the flag's own texts are shorter); its footer
        // names the nightly prices.
        if (TgarGridColumn* Kind = Places->DataController()->ColumnByName("gvPlaceIsAdditional"))
          Kind->Width = std::max(Kind->Width, Places->fontMetrics().horizontalAdvance("Среднесуточная цена:") + 24);
        if (TgarGridColumn* Nightly = gvPlacesExt->DataController()->ColumnByName("vrReservationVariantsPlaceAverCost");
            Nightly && Nightly->Visible && Places->Level() == glPlacesExt)
          SetPlaceAverageCostColumnVisible(Places, true, NightlyTotalText(Places));
        Places->SyncHeader();
      }
    });
  }
  try {
    OffersOpened(MasterRecord, V);
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TvkoAbodePlacesAvailabilityExViewFrame::OffersOpened(int MasterRecord, TgarGridDBTableView* Offers) {
  if (!OffersMode() || !Offers) return;
  QWidget* Host = Offers->parentWidget();
  auto* Layout = Host ? qobject_cast<QBoxLayout*>(Host->layout()) : nullptr;
  if (!Layout) return;
  const Variant Category = RowValue(MasterGridView->DataController(), MasterRecord, "RoomCategoryId");
  if (VarIsEmptyValue(Category)) return;
  // The list's own box goes under it (the list is made anew each time the row opens; the box of
  // the closed one goes with it).
  std::erase_if(PrecisePriceBoxes, [&Category](TvkcPromoActionPrecisePriceBox* B) {
    return VarSameValues(Variant(B->property("RoomCategoryId").toInt()), Category);
  });
  auto* Box = new TvkcPromoActionPrecisePriceBox(Host);
  Box->setProperty("RoomCategoryId", VarToIntOrZero(Category));
  Layout->addWidget(Box);
  PrecisePriceBoxes.push_back(Box);
  connect(Box, &QObject::destroyed, this, [this, Box] { std::erase(PrecisePriceBoxes, Box); });
  Box->Setup(GetApplicationEnvironmentKind() == 1 ? 2 : 0, [this](TvkcPromoActionFilter& F) { GetPromoActionFilter(F); });
  SetupPrecisePriceBox(Box, Category);
  const bool Again = std::any_of(OpenedCategories.begin(), OpenedCategories.end(),
                                 [&Category](const Variant& C) { return VarSameValues(C, Category); });
  if (Again) {
    // The action chosen before, with its member check.
    if (const TvkoRoomCategoryPromoActionItem* Item = PromoActions.Find(Category)) {
      const TvkcPromoActionMemberVerificationInfo Info = Item->VerificationInfo;
      Box->SetPromoActionId(Item->PromoActionId);
      Box->MemberVerificationInfo = Info;
    }
  } else {
    OpenedCategories.push_back(Category);
    if (Box->pEditors->isVisibleTo(Box)) Box->SetPromoActionId(vkcPromoActionBox->GetPromoActionId());
  }
  PromoActions.Remember(Category, Box);
  Box->OnPromoActionChanged = [this, Category](TvkcPromoActionBox* Sender) {
    PromoActions.Remember(Category, static_cast<TvkcPromoActionPrecisePriceBox*>(Sender));
  };
  // The box's link switches the availability request mode.
  Box->lTempWarning->setTextFormat(Qt::RichText);
  Box->lTempWarning->setCursor(Qt::PointingHandCursor);
  connect(Box->lTempWarning, &QLabel::linkActivated, this, [this] {
    try {
      ToggleRequestMode();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
  CaptionRequestLink(Box);
  Box->lTempWarning->show();
  Box->OnPrecisePrice = [this](TvkcPromoActionPrecisePriceBox* Sender) {
    try {
      RequestPrecisePrices(Sender);
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  };
  MasterGridView->doItemsLayout();
}

void TvkoAbodePlacesAvailabilityExViewFrame::SetupPrecisePriceBox(TvkcPromoActionPrecisePriceBox* Box, const Variant& RoomCategoryId) {
  std::shared_ptr<IvkoEnvironment> Env;
  try {
    Env = GetCustomerEnvironment();
  } catch (const std::exception&) {
    // Without an environment the box offers what the search's values allow.
  }
  // A subagency sells at its owner's promo actions: no choice of its own.
  if (Env && !VarIsEmptyValue(Env->GetSubagencyId())) {
    Box->HidePromoAction();
    return;
  }
  const int32_t Category = VarToIntOrZero(RoomCategoryId);
  const TvkoOfferRow* First = nullptr;
  std::vector<int32_t> Quotas;
  for (const TvkoOfferRow& O : GetBoardLoadBox()->Offers) {
    if (O.RoomCategoryId != Category) continue;
    if (!First) First = &O;
    if (std::find(Quotas.begin(), Quotas.end(), O.HotelQuotaId) == Quotas.end()) Quotas.push_back(O.HotelQuotaId);
  }
  if (!First) return;
  Box->SetPromoActionFilter(Variant(First->HotelId), Variant(First->HotelContractId), Variant::Null(),
                            IntegerArrayToVarByteArray(Quotas), Variant(First->HotelQuotaId), Variant::Null());
  Box->OnFilterRecord = [this, Category](const TvkcPromoActionListRow& Row, bool& Accept) {
    Accept = Accept && PromoPeriodFitsOffers(Category, Row);
  };
}

bool TvkoAbodePlacesAvailabilityExViewFrame::PromoPeriodFitsOffers(int32_t RoomCategoryId, const TvkcPromoActionListRow& Row) const {
  const TvkcDatePeriodInfo Action = MakeDatePeriodInfo(Row.BeginTripDate, Row.EndTripDate, Row.SeasonId, Row.EventId);
  std::set<std::pair<double, double>> Stays;
  for (const TvkoOfferRow& O : GetBoardLoadBox()->Offers)
    if (O.RoomCategoryId == RoomCategoryId) Stays.emplace(std::floor(O.BeginDate), std::floor(O.EndDate));
  for (const auto& [Begin, End] : Stays) {
    const TvkcPeriodCompareSet Set = CompareDatePeriods(
        MakeDatePeriodInfo(Variant(TDateTime(Begin)), Variant(TDateTime(End)), Variant::Null(), Variant::Null()), Action);
    // The stay equals the action's period or lies inside it.
    if (Set & ((1u << 1) | (1u << 2))) return true;
  }
  return false;
}

Variant TvkoAbodePlacesAvailabilityExViewFrame::SearchTimeCost(const TgarGridDBDataController* C, int RecordIndex) const {
  if (OfferPrices.Count() == 0) return Variant::Null();
  const TvkoOfferRow* O = OfferOfId(VarToIntOrZero(RowValue(C, RecordIndex, "Id")));
  return O ? OfferPrices.GetCost(Variant(O->ReservationLine)) : Variant::Null();
}

bool TvkoAbodePlacesAvailabilityExViewFrame::VerifyRoomCategoryMember(const Variant& RoomCategoryId, const Variant& RemotingGuid) {
  TvkoRoomCategoryPromoActionItem* Item = PromoActions.Find(RoomCategoryId);
  if (!Item || VarIsEmptyValue(Item->PromoActionId)) return true;
  if (!PromoActionNeedsMember(TvkcPromoActionBox::PromoActionValues(Item->PromoActionId)[0])) return true;
  if (!Item->VerificationInfo.VerificationCode.empty()) return true;
  TvkcPromoActionMemberVerificationInfo Info = Item->VerificationInfo, Result;
  Info.PromoActionId = VarToIntOrZero(Item->PromoActionId);
  if (OnVerifyMember) OnVerifyMember(Info, RemotingGuid, Result);
  else ShowMemberVerificationDialog(Info, RemotingGuid, Result, this);
  Item->VerificationInfo = Result;
  if (Item->PromoBox) Item->PromoBox->MemberVerificationInfo = Result;
  return !Result.VerificationCode.empty();
}

void TvkoAbodePlacesAvailabilityExViewFrame::RequestPrecisePrices(TvkcPromoActionPrecisePriceBox* Box) {
  TvkoReservationBoardLoadBox& B = *GetBoardLoadBox();
  const int32_t Category = Box->property("RoomCategoryId").toInt();
  const TvkoOfferRow* First = nullptr;
  for (const TvkoOfferRow& O : B.Offers)
    if (O.RoomCategoryId == Category) {
      First = &O;
      break;
    }
  Variant TourId = B.BoardParams().TourId;
  if (VarIsEmptyValue(TourId)) {
    // Prices are a tour's: the user names one for the hotel first.
    const Variant Hotel = First ? Variant(First->HotelId) : B.BoardParams().HotelId;
    if (!SelectTourForPrice(*vkcTourPointLoadBox, Hotel, GetCustomerOrgId(), TourId, RunSelectTour) || VarIsEmptyValue(TourId))
      return;
    B.BoardParams().TourId = TourId;
  }
  ReserveManager->Clear();
  OfferPrices.Clear();
  for (const TvkoOfferRow& O : B.Offers)
    if (O.RoomCategoryId == Category) OfferPrices.Add(Variant(O.ReservationLine), Variant(O.CurrencyId), O.Cost);
  if (!VerifyRoomCategoryMember(Variant(Category), Variant::Null())) return;
  const int Top = MasterGridView->indexAt(QPoint(1, 1)).row();
  std::vector<TvkoOfferRow> Priced =
      B.RequestRoomCategoryPrices(Variant(B.BoardParams().CustomerKind), TourId, Box->GetPromoActionId(), Variant(Category));
  // Only this category's offers are replaced; the others and the categories' rows stay.
  std::erase_if(B.Offers, [Category](const TvkoOfferRow& O) { return O.RoomCategoryId == Category; });
  dsOffers->DisableControls();
  dsPlaces->DisableControls();
  try {
    VariantsData->Clear();
    std::set<int64_t> Gone;
    for (dsOffers->First(); !dsOffers->Eof();)
      if (VarToIntOrZero(dsOffers->FieldByName("RoomCategoryId")->Value()) == Category) {
        Gone.insert(VarToInt64OrZero(dsOffers->FieldByName("Id")->Value()));
        dsOffers->Delete();
      } else {
        dsOffers->Next();
      }
    for (dsPlaces->First(); !dsPlaces->Eof();)
      if (Gone.count(VarToInt64OrZero(dsPlaces->FieldByName("tOfferId")->Value()))) dsPlaces->Delete();
      else dsPlaces->Next();
    TpulClientDataSet Categories;
    OpenCategoryCursor(Categories);
    for (TvkoOfferRow& O : Priced) {
      AppendOfferRow(O, false, Categories);
      B.Offers.push_back(std::move(O));
    }
  } catch (...) {
    dsPlaces->EnableControls();
    dsOffers->EnableControls();
    throw;
  }
  dsPlaces->EnableControls();
  dsOffers->EnableControls();
  // The earlier prices show beside the new ones when some changed.
  bool AnyChanged = false;
  for (const TvkoOfferRow& O : B.Offers) {
    if (O.RoomCategoryId != Category) continue;
    const Variant Before = OfferPrices.GetCost(Variant(O.ReservationLine));
    AnyChanged = AnyChanged || (!VarIsEmptyValue(Before) && !VarIsEmptyValue(O.Cost) && !VarSameValues(Before, O.Cost));
  }
  std::vector<TgarGridDBTableView*> Views = MasterGridView->DetailViews();
  Views.push_back(gvTableView);
  for (TgarGridDBTableView* V : Views) {
    if (TgarGridColumn* C = V->DataController()->ColumnByName("gvMasterOldPrices")) C->Visible = AnyChanged;
    // The lists read the category's offers anew (their rows stood for the records replaced).
    V->DataController()->Rebuild();
    V->SyncHeader();
    if (V != gvTableView) FitColumnsIntoWidth(V);
    V->viewport()->update();
  }
  ShowPlacePrices(Category);
  if (Top >= 0) MasterGridView->scrollTo(MasterGridView->DataController()->index(Top, 0), QAbstractItemView::PositionAtTop);
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowPlacePrices(int32_t RoomCategoryId) {
  // The priced places show their nightly prices from now on (the lists opened later take it too).
  SetPlaceAverageCostColumnVisible(gvPlacesExt, true, nullptr);
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (int R = 0; R < M->RecordCount(); ++R) {
    if (VarToIntOrZero(RowValue(M, R, "RoomCategoryId")) != RoomCategoryId || !MasterGridView->IsMasterRecordExpanded(R)) continue;
    TgarGridDBTableView* Offers = OffersViewOfRecord(R);
    if (!Offers) continue;
    // An offer without a price is closed; one open on its priced places stays; any other opens its
    // priced places (the second level) with their prices.
    TgarGridDBDataController* C = Offers->DataController();
    for (int Row = 0; Row < C->rowCount(); ++Row) {
      const int Record = C->index(Row, 0).data(TgarGridDBDataController::RecordIndexRole).toInt();
      if (VarIsEmptyValue(RowValue(C, Record, "Cost"))) {
        Offers->ExpandMasterRecord(Record, false);
        continue;
      }
      const TgarGridDBTableView* Shown = Offers->DetailViewOfRecord(Record);
      if (Shown && Shown->Level() == glPlacesExt) continue;
      if (Shown) Offers->ExpandMasterRecord(Record, false);
      Offers->ExpandMasterRecord(Record, true);
    }
    for (TgarGridDBTableView* Places : Offers->DetailViews()) {
      if (Places->Level() != glPlacesExt) continue;
      SetPlaceAverageCostColumnVisible(Places, true, NightlyTotalText(Places));
      Places->SyncHeader();
    }
  }
}

bool TvkoAbodePlacesAvailabilityExViewFrame::PromoActionFitsQuota(const TvkoOfferRow& Offer) {
  const Variant Category(Offer.RoomCategoryId);
  const Variant Action = PromoActions.GetPromoActionId(Category);
  if (VarIsEmptyValue(Action)) return true;
  TvkcPromoActionPrecisePriceBox* Box = PromoActions.GetPromoBox(Category);
  std::unique_ptr<TvkcPromoActionPrecisePriceBox> Own;
  if (!Box) {
    // The category's list is closed: a box of its own (never shown) asks the server.
    Own = std::make_unique<TvkcPromoActionPrecisePriceBox>();
    Own->Setup(GetApplicationEnvironmentKind() == 1 ? 2 : 0, [this](TvkcPromoActionFilter& F) { GetPromoActionFilter(F); });
    Box = Own.get();
  }
  // The server's search for the stay's quota alone; the box then takes its list's values again.
  Box->SetPromoActionFilter(Variant(Offer.HotelId), Variant(Offer.HotelContractId), Variant::Null(), Variant::Null(),
                            Variant(Offer.HotelQuotaId), Variant::Null());
  bool Fits = false;
  try {
    Fits = Box->IsPromoActionValid(Action);
  } catch (...) {
    SetupPrecisePriceBox(Box, Category);
    throw;
  }
  SetupPrecisePriceBox(Box, Category);
  return Fits;
}
