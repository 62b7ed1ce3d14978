#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoOrderBookPeriodBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/vkcTouristTypes.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulApplication.h"
#include "framework/garDataFrame.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/common/vkcIdLists.h"

namespace {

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

struct TOffersColumn {
  const char* Field;
  const char* Name;
  const char* Caption;
  int Width;
  bool Visible;
};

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

TvkoAbodePlacesAvailabilityExViewFrame::TvkoAbodePlacesAvailabilityExViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityViewFrame(Owner) {
  setObjectName("vkoAbodePlacesAvailabilityExViewFrame");
  AddParams({{"HotelGroupIds", ftBlob}, {"HotelTypeIds", ftBlob}, {"RoomTypeIds", ftBlob}, {"BaseSeatQuantity", ftInteger},
             {"ExtSeatQuantity", ftInteger}, {"MinPrice", ftFloat}, {"MaxPrice", ftFloat}, {"CurrencyId", ftInteger},
             {"PriceListId", ftInteger}, {"ExchangeRuleId", ftInteger}, {"SalesChannelIds", ftBlob}});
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
  vkcGetHotelListFrame->OnListFilterChanged = [this](TvkcGetHotelListFrame*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  vkcGetRoomTypeListFrame->ccbHotelTypeIds->OnEditValueChanged = [this](TgarCustomEdit*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  // The hotel comes from the hotel list frame.
  for (QWidget* W : std::initializer_list<QWidget*>{lHotelid, epHotelid, bAbodeAvail}) W->hide();
  LayoutFilters();
  CreateOffersGrid();
  // The params start with the customer's pricing.
  OnOpen = [this, Previous = OnOpen](QObject* Sender) {
    if (Previous) Previous(Sender);
    WriteCustomerPricing();
    ResetSalesChannels();
  };
  TgarEditProperties* EndDate = vkoOrderBookPeriodBox->deEndDate->Properties();
  EndDate->OnValidate = [this, Own = EndDate->OnValidate](QObject* Sender, Variant& Value, std::string& Text, bool& Error) {
    if (Own) Own(Sender, Value, Text, Error);
    if (!Error) vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(Value, Text, Error);
  };
  vkoHotelReservationBoardLoadBox->OnOffersProgress = [this](int32_t Pending, bool Finished, bool Overloaded) {
    OffersProgress(Pending, Finished, Overloaded);
  };
}

TvkoAbodePlacesAvailabilityExViewFrame::~TvkoAbodePlacesAvailabilityExViewFrame() {
  vkoHotelReservationBoardLoadBox->OnOffersProgress = nullptr;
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
  const QSize Was = pParams->minimumSize();
  pParams->setMinimumSize(std::max(Was.width(), Left + Width + 8),
                          std::max(Was.height() - Dy, ccbSalesChannels->geometry().bottom() + 8));
  pParams->resize(pParams->minimumSize());
}

void TvkoAbodePlacesAvailabilityExViewFrame::vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged() {
  if (vkoHotelReservationBoardLoadBox && vkoHotelReservationBoardLoadBox->Params) vkoHotelReservationBoardLoadBox->Params->Clear();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ValidateParams() {
  TvkoAbodePlacesAvailabilityViewFrame::ValidateParams();
  TDataSet* P = DataFrameParams();
  if (P->FieldByName("HotelId")->IsNull() && P->FieldByName("HotelGroupIds")->IsNull()) GetRequiredEditValue(vkcTourSelectBox->eTourId);
}

void TvkoAbodePlacesAvailabilityExViewFrame::RevalidateDates() {
  TvkoAbodePlacesAvailabilityViewFrame::RevalidateDates();
  SetEditValueAsUser(vkcGetHotelListFrame->cbGeography, Variant::Null());
  if (!OffersMode()) return;
  // The range again under the new tour: a first start date that fails is cleared, the last one too.
  TvkoOrderBookPeriodBox* B = vkoOrderBookPeriodBox;
  std::string Text;
  if (const Variant Begin = B->BeginDate(); !VarIsEmptyValue(Begin) && !ValidateStartDate(Begin, Text))
    B->deBeginDate->SetEditValue(Variant::Null());
  Variant End = B->EndDate();
  bool Error = false;
  if (!VarIsEmptyValue(End)) vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(End, Text, Error);
  if (Error) B->deEndDate->SetEditValue(Variant::Null());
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
  R->BaseSeatQuantity = P.FieldByName("BaseSeatQuantity")->Value();
  R->ExtSeatQuantity = P.FieldByName("ExtSeatQuantity")->Value();
  R->PriceFrom = P.FieldByName("MinPrice")->Value();
  R->PriceTill = P.FieldByName("MaxPrice")->Value();
  // Prices in the terms of the params (the customer's unless the user chose a currency), else the customer's.
  for (const auto& [Name, Target] : {std::pair{"CurrencyId", &R->CurrencyId}, std::pair{"PriceListId", &R->PriceListId},
                                     std::pair{"ExchangeRuleId", &R->ExchangeRuleId}})
    if (!P.FieldByName(Name)->IsNull()) *Target = P.FieldByName(Name)->Value();
  return Base;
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
  for (const char* Name : {"RoomCategoryId", "HotelId", "RoomTypeId", "BaseSeatQuantity", "ExtSeatQuantity", "QuantityValue"})
    dsMaster->FieldDefs().Add(Name, ftInteger);
  dsMaster->FieldDefs().Add("MinPrice", ftCurrency);
  dsMaster->FieldDefs().Add("OnArrivalPayment", ftBoolean);
  dsMaster->FieldDefs().Add("Loaded", ftBoolean);
  dsMaster->CreateDataSet();
  dsMasterSource = std::make_unique<TDataSource>();
  dsMasterSource->SetDataSet(dsMaster.get());
  dsOffers = std::make_unique<TpulClientDataSet>();
  for (const char* Name : {"Id", "RoomCategoryId", "HotelId", "HotelContractId", "HotelQuotaId", "Nights", "Quantity", "CurrencyId"})
    dsOffers->FieldDefs().Add(Name, ftInteger);
  dsOffers->FieldDefs().Add("BeginDate", ftDate);
  dsOffers->FieldDefs().Add("EndDate", ftDate);
  dsOffers->FieldDefs().Add("Cost", ftCurrency);
  dsOffers->FieldDefs().Add("OnArrivalPayment", ftBoolean);
  dsOffers->FieldDefs().Add("Loaded", ftBoolean);
  dsOffers->CreateDataSet();
  dsOffersSource = std::make_unique<TDataSource>();
  dsOffersSource->SetDataSet(dsOffers.get());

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
  Status->addWidget(lNewDataAvail);
  Status->addSpacing(8);
  Status->addWidget(lOffersShow);
  Status->addSpacing(16);
  Status->addWidget(lOverloaded);
  Status->addStretch(1);
  Page->addLayout(Status);
  for (QWidget* W : std::initializer_list<QWidget*>{lNewDataAvail, lOffersShow, lOverloaded}) W->hide();
  tsView->layout()->addWidget(pOffers);
  pOffers->hide();

  GridLevel = Grid->AddLevel();
  MasterGridView = new TgarGridDBTableView(Grid);
  MasterGridView->setObjectName("MasterGridView");
  GridLevel->SetView(MasterGridView);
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
  for (const TOffersColumn& C : {TOffersColumn{"OnArrivalPayment", "MasterGridViewOnArrivalPayment", "", 28, true},
                                 TOffersColumn{"HotelId", "MasterGridViewHotelId", "Объект размещения", 190, true},
                                 TOffersColumn{"RoomTypeId", "MasterGridViewRoomTypeId", "Тип номера", 130, true},
                                 TOffersColumn{"RoomCategoryId", "MasterGridViewRoomCategoryId", "Категория номера", 190, true},
                                 TOffersColumn{"BaseSeatQuantity", "MasterGridViewBaseSeatQuantity", "Осн.", 45, true},
                                 TOffersColumn{"ExtSeatQuantity", "MasterGridViewExtSeatQuantity", "Доп.", 45, true},
                                 TOffersColumn{"QuantityValue", "MasterGridViewAvail", "Доступность", 130, true},
                                 TOffersColumn{"MinPrice", "MasterGridViewMinPrice", "Цена от", 110, true}})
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
  TgarGridColumn* Arrival = M->ColumnByName("MasterGridViewOnArrivalPayment");
  Arrival->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolOrFalse(RowValue(C, R, "OnArrivalPayment")) ? std::string("$") : std::string();
  };
  Arrival->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolOrFalse(RowValue(C, R, "OnArrivalPayment")) ? std::string("Оплата на месте") : std::string();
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
    const Variant Amount = RowValue(C, R, "MinPrice");
    if (VarIsEmptyValue(Amount)) return std::string("Цена не найдена");
    return FormatMoneyText(Amount, vkoHotelReservationBoardLoadBox->BoardParams().CurrencyId, true, false);
  };
  M->SetDataSource(dsMasterSource.get());

  // "Заезды": the offers of the row's room category.
  TgarGridDBDataController* O = gvTableView->DataController();
  O->SetKeyFieldNames("Id");
  for (const TOffersColumn& C : {TOffersColumn{"Id", "gvTableViewId", "Id", 60, false},
                                 TOffersColumn{"RoomCategoryId", "gvTableViewRoomCategoryId", "Категория номера", 60, false},
                                 TOffersColumn{"BeginDate", "gvTableViewBeginDate", "Заезд", 90, true},
                                 TOffersColumn{"EndDate", "gvTableViewEndDate", "Выезд", 90, true},
                                 TOffersColumn{"Nights", "gvTableViewNights", "Ночей", 60, true},
                                 TOffersColumn{"Quantity", "gvTableViewQuantity", "Свободно", 80, true},
                                 TOffersColumn{"Cost", "gvTableViewCost", "Стоимость", 120, true}})
    AddOffersColumn(gvTableView, C);
  O->ColumnByName("gvTableViewBeginDate")->SortOrder = soAscending;
  O->ColumnByName("gvTableViewBeginDate")->SortIndex = 0;
  O->ColumnByName("gvTableViewQuantity")->Alignment = Qt::AlignRight | Qt::AlignVCenter;
  O->ColumnByName("gvTableViewQuantity")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const int32_t Quantity = VarToIntOrZero(RowValue(C, R, "Quantity"));
    return Quantity < 0 ? std::string("по запросу") : std::to_string(Quantity);
  };
  O->ColumnByName("gvTableViewCost")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant Cost = RowValue(C, R, "Cost");
    return VarIsEmptyValue(Cost) ? std::string() : FormatMoneyText(Cost, RowValue(C, R, "CurrencyId"), true, false);
  };
  // A copy under a room category shows that category's offers.
  O->RecordFilter = [](TgarGridDBDataController* C, int R) {
    TgarGridDBDataController* Master = C->MasterController();
    if (!Master) return true;
    return VarSameValues(RowValue(Master, C->MasterRecordIndex(), "RoomCategoryId"), RowValue(C, R, "RoomCategoryId"));
  };
  // Rows that "Показать..." added stand out.
  auto Loaded = std::make_shared<TgarContentStyle>();
  Loaded->Color = 0xFFFFFFE1;  // the hint window's colour
  for (TgarGridDBDataController* C : {M, O})
    for (int I = 0; I < C->ColumnCount(); ++I) {
      TgarGridColumn* Column = C->Column(I);
      if (Column == Avail) continue;
      Column->OnGetContentStyle = [Loaded](const TgarGridDBDataController* D, int R, const TgarGridColumn*) -> const TgarContentStyle* {
        return VarToBoolOrFalse(RowValue(D, R, "Loaded")) ? Loaded.get() : nullptr;
      };
    }
  O->SetDataSource(dsOffersSource.get());
}

void TvkoAbodePlacesAvailabilityExViewFrame::ShowPageOfMode() {
  const bool Offers = OffersMode();
  Board->setVisible(!Offers);
  pOffers->setVisible(Offers);
}

bool TvkoAbodePlacesAvailabilityExViewFrame::OpenData() {
  ShowPageOfMode();
  if (!OffersMode()) return TvkoAbodePlacesAvailabilityViewFrame::OpenData();
  TvkoReservationBoardLoadBox* Box = vkoHotelReservationBoardLoadBox.get();
  try {
    Board->Adults = vkcTouristTypesEditBox->Adults();
    Board->ChildAges = vkcTouristTypesEditBox->GetChildAges();
    std::unique_ptr<TvkcResourceLoadBoxParams> New = GetLoadBoxParams();
    bool Changed = false;
    if (New) Box->Params->AssignIfChanged(*New, Changed);
    if (Changed || !OffersLoaded) {
      OffersLoaded = false;
      for (QWidget* W : std::initializer_list<QWidget*>{lNewDataAvail, lOffersShow, lOverloaded}) W->hide();
      Box->OffersMode = true;
      Box->LoadedRecords.Clear();
      Box->StartOfferSearch();
      OffersLoaded = true;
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
  TvkoReservationBoardLoadBox& Box = *vkoHotelReservationBoardLoadBox;
  // The category's hotel and room type from the lookup (its own cursor), else from an offer.
  TpulClientDataSet Categories;
  if (TpulCustomClientDataSet* L = FindVkcLookup("cdsHotelRoomCategoryLookup"); L && L->Active()) Categories.CloneCursor(L, true);
  auto CategoryValue = [&Categories](int32_t Id, const char* Name) {
    if (!Categories.Active() || !Categories.FindField(Name) || !Categories.Locate("Id", Variant(Id), {})) return Variant::Null();
    return Categories.FieldByName(Name)->Value();
  };
  dsMaster->DisableControls();
  dsOffers->DisableControls();
  try {
    dsOffers->EmptyDataSet();
    dsMaster->EmptyDataSet();
    std::map<int32_t, int32_t> HotelOfCategory;
    for (const TvkoOfferRow& R : Box.Offers) {
      HotelOfCategory.emplace(R.RoomCategoryId, R.HotelId);
      dsOffers->Append();
      auto Set = [this](const char* Name, const Variant& V) { dsOffers->FieldByName(Name)->SetValue(V); };
      Set("Id", Variant(R.Id)), Set("RoomCategoryId", Variant(R.RoomCategoryId)), Set("HotelId", Variant(R.HotelId));
      Set("HotelContractId", Variant(R.HotelContractId)), Set("HotelQuotaId", Variant(R.HotelQuotaId));
      Set("Nights", Variant(R.Nights)), Set("Quantity", Variant(R.Quantity)), Set("CurrencyId", Variant(R.CurrencyId));
      Set("BeginDate", Variant(TDateTime(R.BeginDate))), Set("EndDate", Variant(TDateTime(R.EndDate)));
      Set("Cost", R.Cost), Set("OnArrivalPayment", Variant(R.OnArrivalPayment));
      Set("Loaded", Variant(MarkLoaded && Box.LoadedRecords.HasOffer(R.Id)));
      dsOffers->Post();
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
      Set("OnArrivalPayment", Variant(R.OnArrivalPayment));
      // Categories that "Показать..." brought in (none of the first answer).
      Set("Loaded", Variant(MarkLoaded && Box.LoadedRecords.HasRoomCategory(R.RoomCategoryId)));
      dsMaster->Post();
    }
  } catch (...) {
    dsOffers->EnableControls();
    dsMaster->EnableControls();
    throw;
  }
  dsOffers->EnableControls();
  dsMaster->EnableControls();
}

void TvkoAbodePlacesAvailabilityExViewFrame::OffersProgress(int32_t PendingCount, bool Finished, bool Overloaded) {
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
  TvkoReservationBoardLoadBox* Box = vkoHotelReservationBoardLoadBox.get();
  // The opened rows by key: the lists are filled anew.
  const std::vector<Variant> Opened = MasterGridView->ExpandedMasterKeys();
  MasterGridView->CollapseAllRows();
  Box->MergeOfferPortions();
  FillOffers(true);
  TgarGridDBDataController* M = MasterGridView->DataController();
  for (const Variant& Key : Opened)
    for (int R = 0; R < M->RecordCount(); ++R)
      if (VarSameValues(RowValue(M, R, "RoomCategoryId"), Key)) MasterGridView->ExpandMasterRecord(R, true);
  if (Box->IsOfferPolling()) OffersProgress(0, false, lOverloaded->isVisible());
  else OffersProgress(0, true, false);
}
