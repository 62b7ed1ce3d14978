/*
 * Shows the fare rows of an outbound and an optional return trip, takes seat counts from the user
 * and books them. Load fills FRows, which the grids and the booking steps read through ShownRows;
 * an edit in a grid goes to SetQuantity, which stores the count in its row and redraws. Reserve
 * checks the choice, asks about remote seats and prices, builds the XML request and sends it.
 * Queued booking, the payment schedule and the cancellation terms work from the same counts. Load
 * has to come first, and each Load replaces the rows together with their counts.
 */
#include "orders/transport/vkoTranspReservationDlg.h"
#include "orders/transport/vkoTranspOutboundChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "orders/transport/vkoTranspReferenceLoad.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/transport/vkoAvoidConditionsDlg.h"
#include "orders/transport/vkoTranspBookingTexts.h"
#include "orders/transport/vkoTranspPriceCheck.h"
#include "orders/transport/vkoTranspReservationLines.h"
#include "orders/transport/vkoTranspSeatTexts.h"
#include "orders/transport/vkoTranspTripDetailDlg.h"
#include "protocol/protTransport.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace TranspField = protTransport::Field;

namespace {

const char* const SSeatsNeeded = "Укажите количество бронируемых мест для выбранных типов туристов!";

// Takes one language out of a multilingual value: the one DataLanguageHook gives when it is
// installed, otherwise the default. A value that fails to convert gives empty text, so one
// unreadable quota name leaves a blank description instead of aborting the whole Load.
std::string TextInDataLanguage(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::string();
  const TpulLanguageId Lang = DataLanguageHook() ? DataLanguageHook()() : DefaultLanguageId();
  std::string Text;
  try {
    Text = WideToUtf8(GetMLText(V, Lang));
  } catch (const std::exception&) {
    Text.clear();
  }
  return Text;
}

// Types 1 and 2 are the numbers that the seat counting in FillGrid, CheckNoSeatTourists and
// CheckChoice tests too. Another id is shown as a number, so 7 reads "Тип туриста 7"; an empty id
// counts as 0 and takes the same branch with nothing after the words.
std::string TouristTypeText(const Variant& Type) {
  switch (VarToIntOrZero(Type)) {
    case 1: return "Взрослый";
    case 2: return "Турист без места";
    default: return "Тип туриста " + VarToTextDef(Type, "");
  }
}

// The amount in the currency's own words, or plain digits while the currency lookup is not at hand.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Amount)) return std::string();
  try {
    return FormatMoneyText(Amount, CurrencyId, true, false);
  } catch (const std::exception&) {
    // Currency holds a scaled integer. With a scale of 10000, 1234.56 is held as 12345600: the
    // division gives 1234, the remainder 5600 divided by 100 gives 56, and the text is "1234.56".
    // Digits past the second are cut, not rounded.
    const Currency C = VarToCurrOrZero(Amount);
    char B[48];
    std::snprintf(B, sizeof B, "%lld.%02lld", static_cast<long long>(C.Value / Currency::Scale),
                  static_cast<long long>((C.Value % Currency::Scale) / 100));
    return B;
  }
}

// Keeps three states apart: an empty value stays blank, so a fare that does not state its baggage
// or refund terms is not shown as "Нет".
std::string YesNo(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::string();
  return VarToBoolOrFalse(V) ? "Да" : "Нет";
}

// A column that the data set lacks reads as Null, the same as an empty value, so Load can name
// columns without checking for each of them first.
Variant Field(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// Copies the seat figures of a quota row into the form that TranspFreeSeats and
// TranspFreeSeatsText take. The raw Variants are passed on unconverted, so an empty quantity stays
// distinguishable from zero there; the tourist type alone is turned into a number.
TvkoTranspSeatRow SeatRowOf(const TvkoTranspQuotaRow& R) {
  TvkoTranspSeatRow S;
  S.SeatQuantity = R.SeatQuantity;
  S.ReservedSumSeatQuantity = R.ReservedSum;
  S.ReservedSeatQuantity = R.Reserved;
  S.SeatPercent = R.SeatPercent;
  S.CanByRequest = R.CanByRequest;
  S.QuotaState = R.QuotaState;
  S.ByRequestAfterStopSale = R.ByRequestAfterStopSale;
  S.TouristTypeId = VarToIntOrZero(R.TouristTypeId);
  return S;
}

}  // namespace

// A trip counts as chosen when its trip, date, class and carrier are all filled. The quota and
// block are not required, as a trip can be opened without either being picked.
bool TvkoTripRecord::IsValid() const {
  return !VarIsEmptyValue(TripId) && !VarIsEmptyValue(Date) && !VarIsEmptyValue(TransportClassId) && !VarIsEmptyValue(CarrierId);
}

// Returns a reference to one process-wide hook, so assigning through it changes how every later
// Load fetches the quota list. Being a local static, it is created on the first call and does not
// depend on the start-up order of other files.
TvkoTranspQuotaListHook& TranspQuotaListHook() {
  static TvkoTranspQuotaListHook Hook;
  return Hook;
}

bool TvkoTranspReservationDialog::VarIsEmptyValueOf(const Variant& V) { return VarIsEmptyValue(V); }

TvkoTranspReservationDialog::TvkoTranspReservationDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoTranspReservationDialog");
  setWindowTitle("Стоимость и оформление заказа");
  setMinimumSize(802, 580);
  resize(1120, 600);
  auto* L = new QVBoxLayout(this);
  auto MakeGrid = [this](const char* Name) {
    auto* G = new QTableWidget(this);
    G->setObjectName(Name);
    G->setColumnCount(10);
    G->setHorizontalHeaderLabels({"Описание", "Блок", "Турист", "Тип билета", "С багажом", "Возвратный", "Особые условия",
                                  "Стоимость", "Доступно мест", "Заказать мест"});
    G->verticalHeader()->setVisible(false);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->setEditTriggers(QAbstractItemView::AllEditTriggers);
    G->setWordWrap(false);
    // Listens to the count column alone and ignores changes made while FillGrid writes, otherwise
    // the grid's own refill would be taken for user input. Blank text and text that is no number
    // both give 0: " 3 " becomes 3, "abc" becomes 0, and "-2" is passed on as -2 for SetQuantity
    // to raise to 0.
    connect(G, &QTableWidget::itemChanged, this, [this, G](QTableWidgetItem* Item) {
      if (FFilling || !Item || Item->column() != 9) return;
      bool Ok = false;
      const int Value = Item->text().trimmed().isEmpty() ? 0 : Item->text().trimmed().toInt(&Ok);
      SetQuantity(G == BackGrid, Item->row(), Item->text().trimmed().isEmpty() || Ok ? Value : 0);
    });
    return G;
  };
  auto* ThereHeader = new QHBoxLayout;
  lThere = new QLabel(this);
  lThere->setObjectName("lThere");
  lThere->setTextFormat(Qt::RichText);
  connect(lThere, &QLabel::linkActivated, this, [this] { ShowTripDetail(false); });
  cbAround = new QCheckBox("Тариф туда и обратно", this);
  cbAround->setObjectName("cbAround");
  // Builds the fare filter of one direction and stores its widgets in the There or Back members.
  // The combo box and the check box start hidden, because LoadFilters can tell if there is
  // anything to choose from once rows have arrived.
  auto AddFilters = [this](QHBoxLayout* Header, bool Back) {
    auto* Description = new QLabel(this);
    Description->setObjectName(Back ? "lFilterDescriptionBack" : "lFilterDescriptionThere");
    auto* Combo = new QComboBox(this);
    Combo->setObjectName(Back ? "cbFilterFlagsBack" : "cbFilterFlagsThere");
    Combo->setMinimumWidth(150);
    auto* Refundable = new QCheckBox("Только возвратные", this);
    Refundable->setObjectName(Back ? "cbRefundableBack" : "cbRefundableThere");
    Header->addWidget(Combo);
    Header->addWidget(Refundable);
    Header->addSpacing(8);
    Header->addWidget(Description);
    Combo->hide();
    Refundable->hide();
    connect(Combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, Back](int) { FilterChanged(Back); });
    connect(Refundable, &QCheckBox::toggled, this, [this, Back](bool) { FilterChanged(Back); });
    (Back ? cbFilterFlagsBack : cbFilterFlagsThere) = Combo;
    (Back ? cbRefundableBack : cbRefundableThere) = Refundable;
    (Back ? lFilterDescriptionBack : lFilterDescriptionThere) = Description;
  };
  ThereHeader->addWidget(lThere);
  AddFilters(ThereHeader, false);
  ThereHeader->addStretch(1);
  ThereHeader->addWidget(cbAround);
  L->addLayout(ThereHeader);
  ThereGrid = MakeGrid("ThereGrid");
  L->addWidget(ThereGrid, 1);
  // The two promo boxes have to exist before the layout rows below take them.
  SetupPromoBoxes();
  FPromoRowThere = new QHBoxLayout;
  FPromoRowThere->addWidget(vkcPromoActionPrecisePriceBoxThere);
  L->addLayout(FPromoRowThere);
  lBack = new QLabel(this);
  lBack->setObjectName("lBack");
  lBack->setTextFormat(Qt::RichText);
  connect(lBack, &QLabel::linkActivated, this, [this] { ShowTripDetail(true); });
  auto* BackHeader = new QHBoxLayout;
  BackHeader->addWidget(lBack);
  AddFilters(BackHeader, true);
  BackHeader->addStretch(1);
  L->addLayout(BackHeader);
  BackGrid = MakeGrid("BackGrid");
  L->addWidget(BackGrid, 1);
  auto* PromoRowBack = new QHBoxLayout;
  PromoRowBack->addWidget(vkcPromoActionPrecisePriceBoxBack);
  PromoRowBack->addStretch(1);
  L->addLayout(PromoRowBack);
  auto* Buttons = new QHBoxLayout;
  bAvoidConditions = new QPushButton("Условия аннуляции", this);
  bAvoidConditions->setObjectName("bAvoidConditions");
  bAvoidConditions->setFlat(true);
  bOK = new QPushButton("Забронировать", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  // Shown when the caller takes queued bookings (an order box).
  bQueuedReserve = new QPushButton("Забронировать в квоте", this);
  bQueuedReserve->setObjectName("bQueuedReserve");
  bQueuedReserve->setVisible(false);
  bPrecisePrices = new QPushButton("Уточнить цены", this);
  bPrecisePrices->setObjectName("bPrecisePrices");
  bPrecisePrices->setFlat(true);
  bPaymentSchedule = new QPushButton("График платежей", this);
  bPaymentSchedule->setObjectName("bPaymentSchedule");
  bPaymentSchedule->setFlat(true);
  // "Уточнить цены" is the promo boxes' link; the two other links stand beside the outbound one.
  bPrecisePrices->hide();
  Buttons->addWidget(bPrecisePrices);
  // Runs after both link buttons have been created, since it places them beside the outbound promo
  // box instead of in the bottom button row.
  LayoutPromoLinks();
  Buttons->addStretch(1);
  Buttons->addWidget(bQueuedReserve);
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  L->addLayout(Buttons);
  // Reached by a user's click. Load and ReloadAfterRemoteRefusal set this box under a signal
  // blocker, because this handler clears the counts of all rows.
  connect(cbAround, &QCheckBox::toggled, this, [this](bool On) { SetRoundTripFares(On); });
  connect(bOK, &QPushButton::clicked, this, [this] {
    // Reserve returns true in two cases: a booking was made, or the remote seats are gone and the
    // dialog has to close. CloseReason tells them apart. On false or an exception the dialog stays
    // open with the user's choice intact.
    try {
      if (!Reserve()) return;
      // Closed for a remote direction without seats: nothing was booked.
      if (CloseReason != TvkoTranspCloseReason::None) reject();
      else accept();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bQueuedReserve, &QPushButton::clicked, this, [this] {
    try {
      if (QueuedReserve()) accept();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bAvoidConditions, &QPushButton::clicked, this, [this] {
    try {
      ShowOrderTerms();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bPrecisePrices, &QPushButton::clicked, this, [this] {
    // EAbort is swallowed without a message, as it stands for an operation given up quietly; other
    // exceptions are shown and the dialog stays open.
    try {
      PrecisePrices();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bPaymentSchedule, &QPushButton::clicked, this, [this] {
    try {
      ShowPaymentSchedule();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

// Creates both promo boxes and ties them together. The return box is read-only and mirrors the
// outbound one, so one action applies to the whole booking and the outbound box is the place to
// read it from, as BookingPromo does.
void TvkoTranspReservationDialog::SetupPromoBoxes() {
  auto Make = [this](const char* Name) {
    auto* B = new TvkcPromoActionPrecisePriceBox(this);
    B->setObjectName(Name);
    // The agency edition reaches its actions by their codes.
    B->Setup(GetApplicationEnvironmentKind() == 1 ? 2 : 0, [this](TvkcPromoActionFilter& F) { GetPromoFilterValues(F); });
    // The box calls this from its own event, so exceptions are handled here and do not travel back
    // through the widget's code.
    B->OnPrecisePrice = [this](TvkcPromoActionPrecisePriceBox*) {
      try {
        PrecisePrices();
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
    };
    return B;
  };
  vkcPromoActionPrecisePriceBoxThere = Make("vkcPromoActionPrecisePriceBoxThere");
  vkcPromoActionPrecisePriceBoxBack = Make("vkcPromoActionPrecisePriceBoxBack");
  vkcPromoActionPrecisePriceBoxBack->SetEditorsReadOnly(true);
  // Copies action and member data from the outbound box to the return box. The action is set only
  // when it differs, which spares the return box a needless change; the member data is copied each
  // time, because it can change while the action stays the same.
  vkcPromoActionPrecisePriceBoxThere->OnPromoActionChanged = [this](TvkcPromoActionBox* There) {
    TvkcPromoActionPrecisePriceBox* Back = vkcPromoActionPrecisePriceBoxBack;
    if (!VarSameValues(Back->GetPromoActionId(), There->GetPromoActionId())) Back->SetPromoActionId(There->GetPromoActionId());
    Back->MemberVerificationInfo = There->MemberVerificationInfo;
    Back->UpdateEditorView();
  };
}

// Runs once, on the first Load, because FPromoStarted stays set. Later reloads therefore keep the
// action the user has picked instead of going back to the one from the search.
void TvkoTranspReservationDialog::StartPromoBoxes() {
  FPromoStarted = true;
  TvkcPromoActionPrecisePriceBox *There = vkcPromoActionPrecisePriceBoxThere, *Back = vkcPromoActionPrecisePriceBoxBack;
  Back->setVisible(HasReturnTrip());
  // A subagency's user books within the search's action only.
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  // With a subagency the boxes are hidden and FPromoHidden stays on. From then on BookingPromo
  // answers with the search's own action and CheckPromoMember asks for nothing.
  if (Env && !VarIsEmptyValue(Env->GetSubagencyId())) {
    FPromoHidden = true;
    There->HidePromoAction();
    Back->HidePromoAction();
    return;
  }
  if (const TvkcPromoActionMemberVerificationInfo& P = FOutbound.PromoVerification; P.PromoActionId != 0) {
    There->SetPromoActionId(Variant(P.PromoActionId));
    There->MemberVerificationInfo = P;
    There->UpdateEditorView();
    Back->MemberVerificationInfo = P;
    Back->UpdateEditorView();
  }
}

// The box calls this through the callback given in Setup, so the values are those of the dialog at
// that moment: after a change of tour or customer the next call already describes the new one.
// Without a return trip the period begins and ends on the outbound date.
void TvkoTranspReservationDialog::GetPromoFilterValues(TvkcPromoActionFilter& F) {
  F.OrgId = FCustomer.CustomerOrgId;
  CustomerKindToClientType(CustomerTypeToCustomerKind(FCustomer.CustomerType), F.ClientType);
  F.TourId = FTourId;
  F.ServiceTypeIds = IntegerArrayToVarByteArray({stTransp});
  F.BeginDate = FOutbound.Date;
  F.EndDate = HasReturnTrip() ? FReturn.Date : FOutbound.Date;
  F.IsRemoteOrder = Variant(FOutbound.IsRemoting || (HasReturnTrip() && FReturn.IsRemoting));
  // The whole part of a TDateTime is the day, so rounding down drops the time: 45000.73 becomes
  // 45000, the start of that UTC day.
  F.Today = Variant(TDateTime(std::floor(double(NowUTC()))));
}

// Answers which promo action and member the booking carries. Before the boxes start, or while they
// are hidden, this is what came with the search. Afterwards the outbound box decides, and an empty
// box means no action at all, even if the search had one.
TvkcPromoActionMemberVerificationInfo TvkoTranspReservationDialog::BookingPromo() const {
  if (FPromoHidden || !FPromoStarted) return FOutbound.PromoVerification;
  TvkcPromoActionPrecisePriceBox* There = vkcPromoActionPrecisePriceBoxThere;
  TvkcPromoActionMemberVerificationInfo Info;
  const int32_t Action = VarToIntOrZero(There->GetPromoActionId());
  if (Action == 0) return Info;
  // The member checked for another action is not this one's.
  if (There->MemberVerificationInfo.PromoActionId == Action) Info = There->MemberVerificationInfo;
  Info.PromoActionId = Action;
  return Info;
}

void TvkoTranspReservationDialog::ValidatePromoActions() {
  // The return box follows the outbound one's action, dropped or kept.
  if (!FPromoHidden && FPromoStarted) vkcPromoActionPrecisePriceBoxThere->ValidatePromoAction();
}

// Can be called repeatedly. The two buttons are first taken out of the row, then what remains
// after the box itself, meaning the old spacers, is deleted; without that each call would widen
// the gaps. It does nothing until the row has been created.
void TvkoTranspReservationDialog::LayoutPromoLinks() {
  if (!FPromoRowThere) return;
  // Taken out and put back in their places: 8 pixels after the box's link, then 16 between them.
  for (QWidget* W : {static_cast<QWidget*>(bPaymentSchedule), static_cast<QWidget*>(bAvoidConditions)}) FPromoRowThere->removeWidget(W);
  while (FPromoRowThere->count() > 1) delete FPromoRowThere->takeAt(1);
  FPromoRowThere->addSpacing(8);
  FPromoRowThere->addWidget(bPaymentSchedule);
  FPromoRowThere->addSpacing(16);
  FPromoRowThere->addWidget(bAvoidConditions);
  FPromoRowThere->addStretch(1);
}

// Makes sure the chosen action has its member, and returns false when the user gives up or leaves
// something out. No question is asked if the box needs no check or the details are already held.
// VerifyMember, when set, answers in place of the dialog.
bool TvkoTranspReservationDialog::CheckPromoMember() {
  TvkcPromoActionPrecisePriceBox* There = vkcPromoActionPrecisePriceBoxThere;
  if (FPromoHidden || !FPromoStarted || !There->NeedsMemberVerification()) return true;
  const TvkcPromoActionMemberVerificationInfo Had = BookingPromo();
  // The action's first value tells whether a verification code is required. Without that need a
  // member id alone is enough; with it, an id without a code still leads to the question.
  const bool NeedsCode = PromoActionNeedsCode(TvkcPromoActionBox::PromoActionValues(Variant(Had.PromoActionId))[0]);
  if (!Had.MemberId.empty() && (!NeedsCode || !Had.VerificationCode.empty())) return true;
  TvkcPromoActionMemberVerificationInfo Given;
  const TvkcPromoActionMemberVerificationInfo Info = There->GetMemberVerificationInfo();
  const bool Done = VerifyMember ? VerifyMember(Info, Given) : ShowMemberVerificationDialog(Info, Variant::Null(), Given, this);
  if (!Done || Given.MemberId.empty() || (NeedsCode && Given.VerificationCode.empty())) return false;
  // The answer is tied to the action it was asked for. BookingPromo drops member details whose
  // action differs from the one in the box, so without this line the details just entered could be
  // lost.
  Given.PromoActionId = Had.PromoActionId;
  There->MemberVerificationInfo = Given;
  vkcPromoActionPrecisePriceBoxBack->MemberVerificationInfo = Given;
  return true;
}

// The member check comes first, so that validation, where the caller asks for it, runs on complete
// promo data. Reserve asks for validation; ShowPaymentSchedule books nothing and passes false.
bool TvkoTranspReservationDialog::PrepareBooking(bool Validate) {
  if (!CheckPromoMember()) return false;
  return !Validate || ValidateBooking();
}

// Stores the trips and the customer, fetches the offers and rebuilds rows, filters, captions and
// grids. The order matters: the context goes to the server before prices are requested, and the
// filters and the round-trip box are set before ShownRows is used, since it reads them. Any
// failure to fetch the offers empties the grids and is passed on to the caller.
void TvkoTranspReservationDialog::Load(const Variant& TourId, const Variant& DeparturePointId, const Variant& ArrivalPointId,
                                       const TvkoTripRecord& Outbound, const TvkoTripRecord& Return,
                                       const TvkoTranspCustomer& Customer) {
  FTourId = TourId;
  FDeparturePointId = DeparturePointId;
  FArrivalPointId = ArrivalPointId;
  FOutbound = Outbound;
  FReturn = Return;
  FCustomer = Customer;
  if (!FPromoStarted) StartPromoBoxes();
  const bool Back = HasReturnTrip();
  // Remembered in UTC as the moment the shown prices were fetched; Reserve hands it over when it
  // compares them with the booked prices. Each reload moves it forward along with the prices.
  PriceMoment = Variant(TDateTime(double(NowUTC())));
  SendPriceContext();
  // The extra price request is made only if at least one of the trips flown is a remote one. For
  // purely local trips the parameter stays Null and the call is saved.
  const Variant Specified = Outbound.IsRemoting || (Back && Return.IsRemoting) ? RequestSpecifiedPrice() : Variant::Null();
  std::vector<std::pair<std::string, Variant>> Params = {
      {"TourId", TourId}, {"DeparturePointId", DeparturePointId}, {"ArrivalPointId", ArrivalPointId},
      {"TranspQuotaId", Outbound.TranspQuotaId}, {"BlockId", Outbound.BlockId}, {"TripId", Outbound.TripId},
      {"Date", Outbound.Date}, {"TransportClassId", Outbound.TransportClassId},
      {"TranspQuotaIdBack", Back ? Return.TranspQuotaId : Variant::Null()}, {"BlockIdBack", Back ? Return.BlockId : Variant::Null()},
      {"TripIdBack", Back ? Return.TripId : Variant::Null()}, {"DateBack", Back ? Return.Date : Variant::Null()},
      {"TransportClassIdBack", Back ? Return.TransportClassId : Variant::Null()}, {"TouragencyId", GetBlockTouragencyId()},
      {"CurrencyId", Customer.CurrencyId}, {"ExchangeRuleId", Customer.ExchangeRuleId}, {"CustomerOrgId", Customer.CustomerOrgId},
      {"PricelistId", Customer.PriceListId}, {"SpecifiedPrice", Specified}};
  Variant Data;
  try {
    Data = LoadTranspReferenceData("vko_TranspRsrvSeatQuota_QuotaPriceList_Around", Params, TranspQuotaListParamType,
                                   TranspQuotaListHook());
  } catch (...) {
    // The offers of the customer before are not this one's: none stand until a load succeeds.
    cdsTranspQuotaList.Close();
    FRows.clear();
    ThereGrid->setRowCount(0);
    BackGrid->setRowCount(0);
    throw;
  }
  // Closed before new data is set, as on a reload the data set is still open with the offers of
  // the previous call.
  cdsTranspQuotaList.Close();
  cdsTranspQuotaList.SetData(Data);
  cdsTranspQuotaList.Open();
  FRows.clear();
  for (cdsTranspQuotaList.First(); !cdsTranspQuotaList.Eof(); cdsTranspQuotaList.Next()) {
    TDataSet& D = cdsTranspQuotaList;
    TvkoTranspQuotaRow R;
    R.Id = VarToIntOrZero(Field(D, TranspField::Id));
    R.IsBack = VarToBoolOrFalse(Field(D, TranspField::IsBack));
    R.IsRoundTrip = VarToBoolOrFalse(Field(D, TranspField::IsRoundTrip));
    R.TranspQuotaId = Field(D, TranspField::TranspQuotaId);
    R.BlockId = Field(D, TranspField::TouragencyTranspBlockId);
    R.TouristTypeId = Field(D, TranspField::TouristTypeId);
    R.ContractId = Field(D, TranspField::TranspContractId);
    R.QuotaName = Variant(TextInDataLanguage(Field(D, TranspField::TQName_multilanguage)));
    R.BlockName = Field(D, TranspField::GroupBlockShortName);
    R.SeatQuantity = Field(D, TranspField::SeatQuantity);
    R.ReservedSum = Field(D, TranspField::ReservedSumSeatQuantity);
    R.Reserved = Field(D, TranspField::ReservedSeatQuantity);
    R.SeatPercent = Field(D, TranspField::SeatPercent);
    R.SaleTariffValue = Field(D, TranspField::SaleTariffValue);
    R.CurrencyId = Field(D, TranspField::CurrencyId);
    R.Refundable = Field(D, TranspField::Refundable);
    R.WithBaggage = Field(D, TranspField::WithBaggage);
    R.BaggageInfo = Field(D, TranspField::BaggageInfo);
    R.TripTimetableId = Field(D, TranspField::TripTimetableId);
    R.DateInt = Field(D, TranspField::DateInt);
    R.DateIntBack = Field(D, TranspField::DateIntBack);
    R.CanByRequest = VarToBoolOrFalse(Field(D, TranspField::CanByRequest));
    R.ByRequestAfterStopSale = VarToBoolOrFalse(Field(D, TranspField::ByRequestAfterStopSale));
    // Columns tested with FindField are optional in the answer. When one is missing, the row keeps
    // the default of its field instead of being overwritten with an empty value.
    if (D.FindField(TranspField::OnArrivalPayment)) R.OnArrivalPayment = VarToBoolOrFalse(Field(D, TranspField::OnArrivalPayment));
    R.QuotaState = VarToIntOrZero(Field(D, TranspField::QuotaState));
    if (D.FindField(TranspField::RemotingGuid)) R.RemotingGuid = Field(D, TranspField::RemotingGuid);
    if (D.FindField("RemotingInaccuratePrice")) R.RemotingInaccuratePrice = VarToBoolOrFalse(Field(D, "RemotingInaccuratePrice"));
    if (D.FindField("RoundTripBeginDate")) R.RoundTripBeginDate = Field(D, "RoundTripBeginDate"), R.RoundTripEndDate = Field(D, "RoundTripEndDate");
    R.SupplierId = Field(D, TranspField::SupplierId);
    R.QuotaShortName = Field(D, TranspField::TranspQuotaShortName);
    R.DocNumber = Field(D, TranspField::TranspContractDocNumber);
    R.DocDate = Field(D, TranspField::TranspContractDocDate);
    // One test covers the four filter columns, and the same column decides FHasFilters below. The
    // answer is expected to bring them together or not at all.
    if (D.FindField(TranspField::FilterFlags)) {
      R.FilterFlags = Field(D, TranspField::FilterFlags);
      R.ExRefundableFilterFlags = Field(D, TranspField::ExRefundableFilterFlags);
      R.ExMinPriceFilterFlags = Field(D, TranspField::ExMinPriceFilterFlags);
      R.MinPriceFilterFlags = Field(D, TranspField::MinPriceFilterFlags);
    }
    FRows.push_back(R);
  }
  // Has to be set before LoadFilters, which offers no filter items without it, and before
  // ShownRows, which then skips the filter test.
  FHasFilters = cdsTranspQuotaList.FindField(TranspField::FilterFlags) != nullptr;
  LoadFilters(false);
  LoadFilters(true);
  // The captions name the trips; a click shows a trip's stops.
  auto Caption = [](const char* Direction, const TvkoTripRecord& T) {
    // The trip id serves as the number until the lookup gives a better one, so the caption is
    // never without a number when the lookup is closed or does not know the trip.
    std::string Number = VarToTextDef(T.TripId, "");
    if (TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup"); Trips && Trips->Active() && Trips->FindField(BookField::Number)) {
      const Variant N = Trips->Lookup(TranspField::Id, T.TripId, "Number");
      if (!VarIsEmptyValue(N)) Number = VarToStr(N);
    }
    return std::string(Direction) + Number + (VarIsEmptyValue(T.Date) ? std::string() : " " + FormatDateTime("dd.mm.yyyy", TDateTime(T.Date.AsDouble())));
  };
  auto Link = [](const std::string& Text) {
    return QString("<a href=\"trip\">%1</a>").arg(QString::fromStdString(Text).toHtmlEscaped());
  };
  lThere->setText(Link(Caption("Рейс туда: ", Outbound)));
  lBack->setText(Back ? Link(Caption("Рейс обратно: ", Return)) : QString());
  lBack->setVisible(Back);
  BackGrid->setVisible(Back);
  cbAround->setEnabled(Back);
  bQueuedReserve->setVisible(static_cast<bool>(OnQueuedReserve));
  {
    // Blocked because the toggled handler would clear the counts and fill the grids while Load is
    // still at work. The grids are filled once, at the end.
    const QSignalBlocker Block(cbAround);
    // An offer's round trip decides the fares: its seats are chosen on the rows of its fare.
    cbAround->setChecked(Back && (!Outbound.Tourists || Outbound.Tourists->IsRoundTrip));
  }
  // A ready-made offer's seats are chosen for the user on the rows that fit its tourists.
  for (bool Dir : {false, true}) {
    // Each direction is handled only if its trip carries the tourists of an offer; a return offer
    // is passed over when there is no return trip.
    const TvkoTripRecord& Trip = Dir ? Return : Outbound;
    if (!Trip.Tourists || (Dir && !Back)) continue;
    std::vector<TvkoTranspQuotaRow*> Rows = ShownRows(Dir);
    std::vector<TvkoTranspOfferRow> Terms;
    for (const TvkoTranspQuotaRow* R : Rows)
      Terms.push_back({VarToIntOrZero(R->TouristTypeId), VarToBoolOrFalse(R->Refundable), VarToBoolOrFalse(R->WithBaggage), R->IsRoundTrip});
    // The choice refers to rows by their position in Terms, which was built in the order of Rows,
    // so the same index fits both. An answer of row 1 with 2 seats adds 2 to the second shown row.
    // Counts are added up, so a row named twice gets both shares.
    for (const auto& [Row, Seats] : TranspOfferChoice(Terms, *Trip.Tourists)) Rows[size_t(Row)]->Quantity += Seats;
  }
  FillGrids();
}

// Turns the outcome into the number Execute returns. A booking gives 1 whatever the reason says; a
// plain cancel gives 0; 2 sends the user to pick a return trip, and 4, 5 and 6 report missing
// remote seats outbound, on return or in both directions.
int TranspReservationAnswer(bool Booked, TvkoTranspCloseReason Reason) {
  if (Booked) return 1;
  switch (Reason) {
    case TvkoTranspCloseReason::ChooseReturnTrip: return 2;
    case TvkoTranspCloseReason::NoRemoteSeatsOutbound: return 4;
    case TvkoTranspCloseReason::NoRemoteSeatsReturn: return 5;
    case TvkoTranspCloseReason::NoRemoteSeatsBoth: return 6;
    case TvkoTranspCloseReason::None: break;
  }
  return 0;
}

// True means the dialog has no purpose and should close, with CloseReason already set and the user
// told. It looks at all loaded rows, not the shown ones, so a narrow filter is not taken for a
// lack of seats. A local direction without rows does not count here.
bool TvkoTranspReservationDialog::NoRemoteSeatsAtOpening() {
  auto Empty = [this](bool Back) {
    return std::none_of(FRows.begin(), FRows.end(), [Back](const TvkoTranspQuotaRow& R) { return R.IsBack == Back; });
  };
  const bool NoOutbound = FOutbound.IsRemoting && Empty(false);
  const bool NoReturn = HasReturnTrip() && FReturn.IsRemoting && Empty(true);
  if (!NoOutbound && !NoReturn) return false;
  CloseReason = NoOutbound && NoReturn ? TvkoTranspCloseReason::NoRemoteSeatsBoth
                : NoOutbound           ? TvkoTranspCloseReason::NoRemoteSeatsOutbound
                                       : TvkoTranspCloseReason::NoRemoteSeatsReturn;
  ShowWarning("Нет мест в удаленной системе. Таблица мест будет обновлена.");
  return true;
}

// Loads before showing anything, so an exception from Load reaches the caller without the dialog
// ever opening. If a remote direction came back empty, the answer is given at once and exec is not
// called.
int TvkoTranspReservationDialog::Execute(const Variant& TourId, const Variant& DeparturePointId, const Variant& ArrivalPointId,
                                         const TvkoTripRecord& Outbound, const TvkoTripRecord& Return,
                                         const TvkoTranspCustomer& Customer) {
  Load(TourId, DeparturePointId, ArrivalPointId, Outbound, Return, Customer);
  // Cleared on each run, as a reason left from an earlier one would turn a plain cancel into a
  // request for a return trip.
  CloseReason = TvkoTranspCloseReason::None;
  if (NoRemoteSeatsAtOpening()) return TranspReservationAnswer(false, CloseReason);
  return TranspReservationAnswer(exec() == QDialog::Accepted, CloseReason);
}

// The type a Load parameter is sent as. The two dates and the price blob are the exceptions; a new
// parameter not named here goes as an integer.
TFieldType TranspQuotaListParamType(const std::string& Name) {
  if (Name == TranspField::Date || Name == TranspField::DateBack) return ftDateTime;
  return Name == TranspField::SpecifiedPrice ? ftBlob : ftInteger;
}

// The customer type counts only within an existing order. Without a document number, or with
// number 0, the answer is 0, which ShownRows reads as no restriction.
int32_t TvkoTranspReservationDialog::GetOrderCustomerType() const {
  return VarToIntOrZero(FCustomer.DocNumber) != 0 ? FCustomer.CustomerType : 0;
}

// Tells whether a chosen row is paid on arrival. It goes through the shown rows, so the answer
// follows the current filters and fare mode.
bool TvkoTranspReservationDialog::HasOnArrivalPayment() {
  for (bool Back : {false, true})
    for (const TvkoTranspQuotaRow* R : ShownRows(Back))
      if (R->Quantity > 0 && R->OnArrivalPayment) return true;
  return false;
}

// The single place that decides which rows of a direction are visible. A grid row number is an
// index into this result, so FillGrid and SetQuantity must see the same filters. The pointers lead
// into FRows and are valid until the next Load rebuilds it.
std::vector<TvkoTranspQuotaRow*> TvkoTranspReservationDialog::ShownRows(bool Back) {
  std::vector<TvkoTranspQuotaRow*> Out;
  // With a return trip the check box separates the two kinds of fare: ticked shows round-trip
  // rows, clear shows one-way rows. Without a return trip the mode is not applied, so outbound
  // rows of both kinds are listed, and SetQuantity deals with a round-trip row when seats are
  // entered on it.
  const bool Mode1 = HasReturnTrip() && cbAround->isChecked();
  // A ready-made offer's direction shows only the tourist types of the offer.
  const TvkoTripRecord& Trip = Back ? FReturn : FOutbound;
  const int32_t OrderType = GetOrderCustomerType();
  for (auto& R : FRows) {
    if (R.IsBack != Back) continue;
    if (HasReturnTrip() && R.IsRoundTrip != Mode1) continue;
    if (Trip.Tourists && Trip.Tourists->IndexOfTouristType(VarToIntOrZero(R.TouristTypeId)) < 0) continue;
    // Fares paid on arrival are dropped for an order whose customer type is neither 0 nor 3. With
    // type 2, for example, such a row is left out; with type 3 it stays.
    if (R.OnArrivalPayment && OrderType != 0 && OrderType != 3) continue;
    const QComboBox* Combo = Back ? cbFilterFlagsBack : cbFilterFlagsThere;
    if (const TvkoFilterItem* Item = FHasFilters ? FFilters[Back ? 1 : 0].ItemAtComboIndex(Combo->currentIndex()) : nullptr;
        Item && !TranspFilterAccepts(Combo->currentIndex(), Item->Value, (Back ? cbRefundableBack : cbRefundableThere)->isChecked(),
                                     R.FilterFlags, R.ExRefundableFilterFlags, R.ExMinPriceFilterFlags))
      continue;
    Out.push_back(&R);
  }
  return Out;
}

// Rebuilds one direction's filter from the rows just loaded, so FRows and FHasFilters must be up
// to date. Without filter columns the item list is built from no rows.
void TvkoTranspReservationDialog::LoadFilters(bool Back) {
  TvkoFilterItems& Items = FFilters[Back ? 1 : 0];
  std::vector<TvkoFilterItems::TRow> Rows;
  if (FHasFilters)
    for (const TvkoTranspQuotaRow& R : FRows)
      if (R.IsBack == Back) Rows.push_back({R.FilterFlags, R.MinPriceFilterFlags});
  Items.LoadFromRows(Rows);
  QComboBox* Combo = Back ? cbFilterFlagsBack : cbFilterFlagsThere;
  QCheckBox* Refundable = Back ? cbRefundableBack : cbRefundableThere;
  {
    // Clearing and refilling the combo box changes its index several times. Unblocked, each change
    // would reach FilterChanged, which zeroes counts and redraws.
    const QSignalBlocker Block(Combo);
    Combo->clear();
    for (const TvkoFilterItem* I : Items.FillComboBox()) Combo->addItem(QString::fromStdString(I->Text), I->Value);
    // A ready-made offer's passengers choose the fares of their baggage.
    const TvkoTripRecord& Trip = Back ? FReturn : FOutbound;
    // For an offer, the item that matches its baggage and refund terms is preselected. No offer,
    // or no match, gives -1, which the next line raises to 0, the first item; an empty box keeps
    // -1.
    int32_t Index = Trip.Tourists ? Items.FindRemoteItemIndex(Trip.Tourists->HasWithBaggage(), Trip.Tourists->HasRefundable()) : -1;
    Combo->setCurrentIndex(Combo->count() == 0 ? -1 : std::max(0, Index));
  }
  // With two items or fewer the filter is not worth showing. The combo box still holds its index
  // while hidden, and ShownRows goes on reading it.
  const bool Shown = Items.Items().size() > 2;
  Combo->setVisible(Shown);
  Refundable->setVisible(Shown);
  ShowFilterDescription(Back);
}

// Index 0 is the cheapest fare, whose caption says nothing about terms, so the text is derived
// from the item's value. The other items describe themselves and their caption is repeated.
void TvkoTranspReservationDialog::ShowFilterDescription(bool Back) {
  const QComboBox* Combo = Back ? cbFilterFlagsBack : cbFilterFlagsThere;
  const TvkoFilterItem* Item = FFilters[Back ? 1 : 0].ItemAtComboIndex(Combo->currentIndex());
  // "Самый дешевый" tells which baggage its fare has.
  (Back ? lFilterDescriptionBack : lFilterDescriptionThere)
      ->setText(!Item ? QString() : Combo->currentIndex() == 0 ? QString::fromStdString(TvkoFilterItems::GetFilterText(Item->Value)) : Combo->currentText());
}

void TvkoTranspReservationDialog::FilterChanged(bool Back) {
  // An index of -1 means that nothing is selected, as in an empty box; there is no choice to
  // apply, so the counts are left alone.
  if ((Back ? cbFilterFlagsBack : cbFilterFlagsThere)->currentIndex() < 0) return;
  // The choice made among the rows shown before starts over.
  for (auto& R : FRows)
    if (R.IsBack == Back) R.Quantity = 0;
  ShowFilterDescription(Back);
  FillGrids();
}

// Takes no notice of the new state passed to it: ShownRows reads the check box itself when the
// grids are refilled.
void TvkoTranspReservationDialog::SetRoundTripFares(bool) {
  // A change of fares starts the choice anew: the quantities belong to the rows of the other fare.
  for (auto& R : FRows) R.Quantity = 0;
  FillGrids();
}

// Applies a count typed into a grid. ShownRow is a position in the visible list, not in FRows.
// Outbound counts above zero must first pass the round-trip rules; a return count or a zero is
// stored straight away, so a choice can always be cleared.
void TvkoTranspReservationDialog::SetQuantity(bool Back, int ShownRow, int Quantity) {
  auto Rows = ShownRows(Back);
  if (ShownRow < 0 || ShownRow >= static_cast<int>(Rows.size())) return;
  TvkoTranspQuotaRow& Row = *Rows[ShownRow];
  // A round-trip fare needs a return trip, and a quota selling round trips only on the day one of
  // the same carrier and class: the user may go back to the boards for one.
  if (!Back && Quantity > 0) {
    TvkoTranspOutboundChoiceCase C;
    C.RowIsRoundTrip = Row.IsRoundTrip;
    C.HasReturnTrip = HasReturnTrip();
    // The first row of the quota in the list states its round-trip days.
    const auto First = std::find_if(FRows.begin(), FRows.end(),
                                     [&](const TvkoTranspQuotaRow& R) { return VarSameValues(R.TranspQuotaId, Row.TranspQuotaId); });
    // The quota's first row is searched for in all loaded rows, not just the visible ones. Its
    // begin and end dates are compared with the outbound date to tell if the quota sells round
    // trips only on that day.
    C.QuotaRoundTripOnly = First != FRows.end() && IsTranspRoundTripOnlyQuota(First->RoundTripBeginDate, First->RoundTripEndDate, FOutbound.Date);
    C.SameRouteBack = C.HasReturnTrip && VarSameValues(FReturn.CarrierId, FOutbound.CarrierId) &&
                      VarSameValues(FReturn.TransportClassId, FOutbound.TransportClassId);
    const TvkoTranspOutboundChoice Choice = TranspOutboundChoice(C);
    if (Choice.Kind != TvkoTranspOutboundChoice::Accept) {
      // The count has not been stored yet, so refilling puts the old number back into the cell
      // before the message appears.
      FillGrids();
      if (Choice.Kind == TvkoTranspOutboundChoice::Warning) {
        ShowWarning(Choice.Text);
      } else if (ConfirmWarning(Choice.Text)) {
        // Set before reject, since Execute reads it after exec returns and answers 2. If the user
        // declines, the dialog stays open with the old count.
        CloseReason = TvkoTranspCloseReason::ChooseReturnTrip;
        reject();
      }
      return;
    }
  }
  // Negative input ends as 0. The refill redraws both grids, because the free-seat texts are
  // worked out from the counts of the whole direction.
  Row.Quantity = std::max(0, Quantity);
  FillGrids();
}

void TvkoTranspReservationDialog::FillGrids() {
  FillGrid(ThereGrid, false);
  FillGrid(BackGrid, true);
}

// Brings one grid in line with the rows and their counts. Cells are created on first use and then
// reused, so what an earlier fill left behind must be overwritten or reset.
void TvkoTranspReservationDialog::FillGrid(QTableWidget* Grid, bool Back) {
  // The flag is shared by both grids. It stops a nested fill and tells the itemChanged handler
  // that the changes come from here and not from the user.
  if (FFilling) return;
  FFilling = true;
  auto Rows = ShownRows(Back);
  // Adults and tourists without a seat are totalled over the direction first, as each row's
  // free-seat text is given both totals.
  int32_t Adults = 0, NoSeat = 0;
  for (auto* R : Rows) {
    if (VarToIntOrZero(R->TouristTypeId) == 1) Adults += R->Quantity;
    if (VarToIntOrZero(R->TouristTypeId) == 2) NoSeat += R->Quantity;
  }
  Grid->setRowCount(static_cast<int>(Rows.size()));
  for (int I = 0; I < static_cast<int>(Rows.size()); ++I) {
    const TvkoTranspQuotaRow& R = *Rows[I];
    const TvkoTranspSeatRow Seat = SeatRowOf(R);
    const std::string Direction = R.IsRoundTrip ? "Туда и обратно" : R.IsBack ? "Обратно" : "Туда";
    const std::string Texts[] = {VarToTextDef(R.QuotaName, ""),
                                 VarToTextDef(R.BlockName, ""),
                                 TouristTypeText(R.TouristTypeId),
                                 Direction,
                                 YesNo(R.WithBaggage),
                                 YesNo(R.Refundable),
                                 VarToTextDef(R.BaggageInfo, ""),
                                 MoneyText(R.SaleTariffValue, R.CurrencyId),
                                 TranspFreeSeatsText(Seat, TranspFreeSeats(Seat), Adults, NoSeat)};
    for (int C = 0; C < 9; ++C) {
      // Items are updated in place: an edit of "Заказать мест" refills the grid from its own signal.
      QTableWidgetItem* Item = Grid->item(I, C);
      if (!Item) {
        Item = new QTableWidgetItem;
        Grid->setItem(I, C, Item);
      }
      Item->setText(QString::fromStdString(Texts[C]));
      Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (C == 0) {
        // The on-arrival payment mark leads the description, as the hotel offers show it.
        if (R.OnArrivalPayment) Item->setText(QString::fromUtf8("₽ ") + Item->text());
        // The tooltip has one place and an order of precedence: a quota state other than 0 comes
        // first, then payment on arrival, otherwise it is cleared.
        Item->setToolTip(R.QuotaState != 0 ? QString::fromStdString(TranspDescriptionHint(false, "", "", true))
                         : R.OnArrivalPayment ? QString::fromUtf8("Оплата на месте")
                                              : QString());
      }
      TvkoTranspStyleInputs Style;
      Style.IsCostCell = C == 7;
      Style.QuotaState = R.QuotaState;
      Style.IsOutbound = !Back;
      Style.RemotingInaccuratePrice = R.RemotingInaccuratePrice;
      const TvkoTranspRowStyle Drawn = TranspCellStyle(Style);
      if (Drawn == TvkoTranspRowStyle::StopSale) Item->setBackground(QColor(255, 200, 200));
      // The inactive look of the program's grids: grey italics.
      QFont Font = Item->font();
      Font.setItalic(Drawn == TvkoTranspRowStyle::Inactive);
      Item->setFont(Font);
      if (Drawn == TvkoTranspRowStyle::Inactive) Item->setForeground(QColor(0x8C, 0x8C, 0x8C));
      else Item->setData(Qt::ForegroundRole, QVariant());
      if (C == 7) Item->setToolTip(QString::fromStdString(TranspCostHint(R.RemotingInaccuratePrice)));
    }
    // "Заказать мест": the one editable cell.
    QTableWidgetItem* Quantity = Grid->item(I, 9);
    if (!Quantity) {
      Quantity = new QTableWidgetItem;
      Quantity->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      Quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Grid->setItem(I, 9, Quantity);
    }
    const QString Text = R.Quantity ? QString::number(R.Quantity) : QString();
    // Zero is shown as a blank cell. Text that already fits is not touched; a refused or
    // unreadable entry differs from the stored count and is replaced by it.
    if (Quantity->text() != Text) Quantity->setText(Text);
  }
  Grid->resizeColumnsToContents();
  // After sizing to contents, long descriptions are cut at 240 pixels so the prices stay in view,
  // and the count column keeps at least 100 so that an empty one can still be clicked.
  if (Grid->columnWidth(0) > 240) Grid->setColumnWidth(0, 240);
  if (Grid->columnWidth(9) < 100) Grid->setColumnWidth(9, 100);
  FFilling = false;
}

// Counted per direction, never across both: 2 adults and 2 without a seat pass, while 2 and 3 are
// refused even if the other direction has adults to spare. Stops at the first direction that
// fails, so one message appears.
bool TvkoTranspReservationDialog::CheckNoSeatTourists() {
  // An infant without a seat sits on an adult's lap: one per adult seat in each direction.
  for (const bool Back : {false, true}) {
    if (Back && !HasReturnTrip()) continue;
    int32_t Adults = 0, NoSeat = 0;
    for (const TvkoTranspQuotaRow* R : ShownRows(Back)) {
      if (VarToIntOrZero(R->TouristTypeId) == 1) Adults += R->Quantity;
      if (VarToIntOrZero(R->TouristTypeId) == 2) NoSeat += R->Quantity;
    }
    if (NoSeat > Adults) {
      ShowError(STranspNoSeatOverAdultSeats);
      return false;
    }
  }
  return true;
}

// Checks the counts before anything is sent and tells the user about the first problem found.
// Reserve and QueuedLegs both start with it, and later steps rely on its main result: each
// direction in use has at least one row with a count above zero.
bool TvkoTranspReservationDialog::CheckChoice() {
  struct TTotals {
    int32_t WithSeat = 0, NoSeat = 0, Adults = 0;
  } Out, Back;
  for (auto* R : ShownRows(false)) {
    (VarToIntOrZero(R->TouristTypeId) == 2 ? Out.NoSeat : Out.WithSeat) += R->Quantity;
    if (VarToIntOrZero(R->TouristTypeId) == 1) Out.Adults += R->Quantity;
  }
  if (HasReturnTrip())
    for (auto* R : ShownRows(true)) {
      (VarToIntOrZero(R->TouristTypeId) == 2 ? Back.NoSeat : Back.WithSeat) += R->Quantity;
      if (VarToIntOrZero(R->TouristTypeId) == 1) Back.Adults += R->Quantity;
    }
  // Tourists without a seat are not enough by themselves. An outbound count of 0 with seats and 1
  // without is refused here, as is a return trip with nothing chosen on it.
  if (Out.WithSeat == 0 || (HasReturnTrip() && Back.WithSeat == 0)) {
    ShowWarning(SSeatsNeeded);
    return false;
  }
  if (!CheckNoSeatTourists()) return false;
  if (Out.NoSeat > Out.WithSeat || Back.NoSeat > Back.WithSeat) {
    ShowWarning("Количество туристов без места не должно превышать количество туристов с местом");
    return false;
  }
  // The question about requests after a stop sale is put once for the whole booking. The first row
  // that meets the condition asks it, and the jump leaves both loops, so further rows do not ask
  // again.
  for (bool Dir : {false, true})
    for (auto* R : ShownRows(Dir))
      if (R->Quantity > 0 && R->QuotaState == 1 && R->ByRequestAfterStopSale) {
        if (!ConfirmWarning("При бронировании после остановки продажи места будут требовать подтверждения.")) return false;
        goto Asked;
      }
Asked:
  // A round-trip fare is one ticket, so both directions must agree. Contract 7 out and 9 back is
  // refused, and so is a quota row out with a block row back. The last chosen row speaks for its
  // direction.
  if (HasReturnTrip() && cbAround->isChecked()) {
    Variant OutContract, BackContract;
    bool OutBlock = false, BackBlock = false;
    for (auto* R : ShownRows(false))
      if (R->Quantity > 0) {
        OutContract = R->ContractId;
        OutBlock = !VarIsEmptyValue(R->BlockId);
      }
    for (auto* R : ShownRows(true))
      if (R->Quantity > 0) {
        BackContract = R->ContractId;
        BackBlock = !VarIsEmptyValue(R->BlockId);
      }
    if (!VarSameValues(OutContract, BackContract)) {
      ShowWarning(STranspRowForbidden);
      return false;
    }
    if (OutBlock != BackBlock) {
      ShowWarning("Билеты \"Туда и обратно\" можно бронировать Только из квоты или из блока!");
      return false;
    }
  }
  return true;
}

// Builds the booking document from the counts, the tourists and the promo data. It needs at least
// one chosen outbound row, because OutRow is used without a test; Reserve, ShowOrderTerms and
// ShowPaymentSchedule make sure of that before calling. The server first turns the seats into a
// line, which then goes into the document.
std::string TvkoTranspReservationDialog::BuildRequest() {
  std::vector<TvkoTranspSeatPair> Out, Back;
  const TvkoTranspQuotaRow *OutRow = nullptr, *BackRow = nullptr;
  // Collects the rows with a count and remembers the last of them. That row supplies the quota,
  // block, timetable and fare terms for the whole direction, while the seats of all rows travel in
  // the stream.
  auto Pairs = [](std::vector<TvkoTranspQuotaRow*> Rows, std::vector<TvkoTranspSeatPair>& Pairs, const TvkoTranspQuotaRow*& Last) {
    for (auto* R : Rows) {
      if (R->Quantity <= 0) continue;
      TvkoTranspSeatPair P;
      P.RowId = R->Id;
      P.TouristTypeId = VarToIntOrZero(R->TouristTypeId);
      P.Quantity = R->Quantity;
      P.IsRoundTrip = R->IsRoundTrip;
      P.WithBaggage = R->WithBaggage;
      P.Refundable = R->Refundable;
      P.DateInt = R->DateInt;
      P.DateIntBack = R->DateIntBack;
      Pairs.push_back(P);
      Last = R;
    }
  };
  Pairs(ShownRows(false), Out, OutRow);
  if (HasReturnTrip()) Pairs(ShownRows(true), Back, BackRow);
  std::vector<int16_t> Ages;
  for (const auto& T : Tourists) {
    // -1 stands for an unknown age: no birth date, or one that the calculation rejects. Such a
    // tourist keeps a place in the list, so that ages and tourists stay in step.
    int32_t Age = -1;
    if (!VarIsEmptyValue(T.BirthDate)) {
      try {
        Age = CalcTouristAge(FOutbound.Date, HasReturnTrip() ? FReturn.Date : FOutbound.Date, 1, T.BirthDate);
      } catch (const std::exception&) {
        Age = -1;
      }
    }
    Ages.push_back(static_cast<int16_t>(std::clamp(Age, -1, 200)));
  }
  const std::string Stream = WriteTranspSeatStream(Ages, Out, Back);
  const TvkoTranspLineDays Days = TranspLineDays(Out, Back);
  // Depends on chosen return rows, not on the trip itself. ShowOrderTerms asks for outbound seats
  // alone, so a return trip may have no count yet; its arguments then go as Null.
  const bool HasBack = BackRow != nullptr;
  std::vector<Variant> Args = {Variant(),
                               FTourId,
                               Variant(HasBack && cbAround->isChecked()),
                               Variant(VarToIntOrZero(FOutbound.TransportClassId)),
                               Variant(VarToIntOrZero(OutRow->TranspQuotaId)),
                               OutRow->TripTimetableId,
                               OutRow->BlockId,
                               Variant(VarToIntOrZero(Days.DateInt)),
                               OutRow->Refundable,
                               OutRow->WithBaggage,
                               HasBack ? FReturn.TransportClassId : Variant::Null(),
                               HasBack ? BackRow->TranspQuotaId : Variant::Null(),
                               HasBack ? BackRow->TripTimetableId : Variant::Null(),
                               HasBack ? BackRow->BlockId : Variant::Null(),
                               HasBack ? Days.DateIntBack : Variant::Null(),
                               HasBack ? BackRow->Refundable : Variant::Null(),
                               HasBack ? BackRow->WithBaggage : Variant::Null(),
                               BufferToVarByteArray(Stream.data(), Stream.size()),
                               Variant(0),
                               Variant()};
  // The arguments work in both directions: the last one, index 19, goes out empty and comes back
  // holding the line. Adding or moving an argument shifts that index.
  CallOrderBookModule(protTransport::ReservationLine, Args);
  TvkoTranspReservationRequest Request;
  Request.SearchToken = FOutbound.SearchToken;
  // The promo action of the booking, with its member and his code.
  if (const TvkcPromoActionMemberVerificationInfo P = BookingPromo(); P.PromoActionId != 0) {
    Request.PromoCode = VarToTextDef(TvkcPromoActionBox::PromoActionValues(Variant(P.PromoActionId))[1], "");
    // The action's own code is preferred; the code kept with the member's details fills in when
    // the action has none.
    if (Request.PromoCode.empty()) Request.PromoCode = WideToUtf8(P.PromoCode);
    Request.PromoMemberID = WideToUtf8(P.MemberId);
    Request.PromoVerificationCode = WideToUtf8(P.VerificationCode);
  }
  // The view refers to data held by Args, so it is copied into the request while Args still
  // exists. An answer that is no byte array gives an empty line.
  const std::string_view Line = VarIsByteArray(Args[19]) ? VarByteArrayBytes(Args[19]) : std::string_view();
  Request.Line.assign(Line.data(), Line.size());
  Request.Tourists = Tourists;
  GetBookHeader(Request.TourId, Request.TourPointId);
  return GetXMLDocumentText(BuildTranspReservationDocument(Request));
}

void TvkoTranspReservationDialog::GetBookHeader(Variant& TourId, Variant& TourPointId) {
  TourId = Variant::Null();
  TourPointId = Variant::Null();
}

// Shows the stops of one trip and does nothing when the trip has no id. The hook prepares the
// dialog before it loads, and OnTripDetail, when set, takes the place of showing it modally.
void TvkoTranspReservationDialog::ShowTripDetail(bool Back) {
  const TvkoTripRecord& T = Back ? FReturn : FOutbound;
  if (VarIsEmptyValue(T.TripId)) return;
  TvkoTranspReservationBoardTripDetailDialog Detail(this);
  if (TripDetailHook()) TripDetailHook()(Detail);
  // The label holds its caption inside a link. Removing everything between angle brackets leaves
  // just the caption, which becomes the title given to the detail dialog.
  Detail.Load(T.TripId, (Back ? lBack : lThere)->text().remove(QRegularExpression("<[^>]*>")).toStdString(), T.Date);
  if (OnTripDetail) OnTripDetail(Detail);
  else Detail.exec();
}

std::function<void(TvkoTranspReservationBoardTripDetailDialog&)>& TvkoTranspReservationDialog::TripDetailHook() {
  static std::function<void(TvkoTranspReservationBoardTripDetailDialog&)> Hook;
  return Hook;
}

// Tells the server which trips, customer and search the following price requests belong to. Load
// calls it before it asks for prices. The search token sent here goes into the booking document as
// well.
void TvkoTranspReservationDialog::SendPriceContext() {
  const bool Back = HasReturnTrip();
  // Without a return trip, or with an empty value, the argument is left unassigned instead of
  // Null, while an empty outbound date is sent as Null. The two are different values in a Variant.
  auto BackValue = [&](const Variant& V) { return Back && !VarIsEmptyValue(V) ? V : Variant(); };
  std::vector<Variant> Args = {Variant(),
                               FTourId,
                               Variant(VarToIntOrZero(FDeparturePointId)),
                               Variant(VarToIntOrZero(FArrivalPointId)),
                               Variant(VarToIntOrZero(FOutbound.TransportClassId)),
                               BackValue(FReturn.TransportClassId),
                               VarIsEmptyValue(FOutbound.Date) ? Variant::Null() : FOutbound.Date,
                               BackValue(FReturn.Date),
                               Variant(VarToIntOrZero(FOutbound.TripId)),
                               BackValue(FReturn.TripId),
                               FCustomer.TouragencyId,
                               FCustomer.SubagencyId,
                               FCustomer.CorporativeClientId,
                               FCustomer.CustomerOrgId,
                               FCustomer.PriceListId,
                               FCustomer.CurrencyId,
                               FCustomer.ExchangeRuleId,
                               Variant::Null(),
                               Variant(FOutbound.SearchToken)};
  CallOrderBookModule(protTransport::PriceContext, Args);
}

// Null when the user belongs to a subagency that may not book in the owner's blocks; the quota
// list is then requested without an agency for blocks. In other cases, also without an
// environment, the customer's agency is used.
Variant TvkoTranspReservationDialog::GetBlockTouragencyId() {
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  if (Env && !VarIsEmptyValue(Env->GetSubagencyId()) && !VarToBoolOrFalse(Env->GetSubagencyAllowReserveInOwnerBlocks()))
    return Variant::Null();
  return FCustomer.TouragencyId;
}

// Fetches the price data of remote trips, which Load passes on to the quota list as a blob. Only
// index 17 of the arguments is read back, so the positions before it must not shift.
Variant TvkoTranspReservationDialog::RequestSpecifiedPrice() {
  const bool Back = HasReturnTrip();
  auto BackValue = [&](const Variant& V) { return Back && !VarIsEmptyValue(V) ? V : Variant(); };
  std::vector<Variant> Args = {Variant(),
                               FTourId,
                               Variant(VarToIntOrZero(FDeparturePointId)),
                               Variant(VarToIntOrZero(FArrivalPointId)),
                               Variant(VarToIntOrZero(FOutbound.TripId)),
                               VarIsEmptyValue(FOutbound.Date) ? Variant::Null() : FOutbound.Date,
                               Variant(VarToIntOrZero(FOutbound.TransportClassId)),
                               Variant::Null(),
                               BackValue(FReturn.TripId),
                               BackValue(FReturn.Date),
                               BackValue(FReturn.TransportClassId),
                               Variant::Null(),
                               FCustomer.TouragencyId,
                               Variant(VarToIntOrZero(FCustomer.PriceListId)),
                               Variant(VarToIntOrZero(FCustomer.CustomerOrgId)),
                               Variant::Null(),
                               Variant::Null(),
                               Variant(),
                               Variant(),
                               Variant(false)};
  CallOrderBookModule(protTransport::SpecifiedPrice, Args);
  return Args[17];
}

namespace {

// Turns the rows with a count into seat pairs, keeping their order, and leaves the others out. An
// empty result means that nothing is chosen in that direction.
std::vector<TvkoTranspSeatPair> ChosenPairs(const std::vector<TvkoTranspQuotaRow*>& Rows) {
  std::vector<TvkoTranspSeatPair> Out;
  for (auto* R : Rows) {
    if (R->Quantity <= 0) continue;
    TvkoTranspSeatPair P;
    P.RowId = R->Id;
    P.TouristTypeId = VarToIntOrZero(R->TouristTypeId);
    P.Quantity = R->Quantity;
    P.IsRoundTrip = R->IsRoundTrip;
    P.WithBaggage = R->WithBaggage;
    P.Refundable = R->Refundable;
    P.DateInt = R->DateInt;
    P.DateIntBack = R->DateIntBack;
    Out.push_back(P);
  }
  return Out;
}

// The last row with a count, or null when there is none. BuildRequest lets the same row speak for
// its direction, so the availability check and the booking name the same quota and block.
const TvkoTranspQuotaRow* LastChosen(const std::vector<TvkoTranspQuotaRow*>& Rows) {
  const TvkoTranspQuotaRow* Last = nullptr;
  for (auto* R : Rows)
    if (R->Quantity > 0) Last = R;
  return Last;
}

// One chosen row with a remoting id is enough to send the whole booking through the remote check;
// remote rows without a count do not matter.
bool AnyRemoteChosen(const std::vector<TvkoTranspQuotaRow*>& Rows) {
  for (auto* R : Rows)
    if (R->Quantity > 0 && !VarIsEmptyValue(R->RemotingGuid)) return true;
  return false;
}

}  // namespace

// Asks the remote system for the chosen seats in both directions with one call. A negative result
// means refusal. The prices it returns are kept in RemotePrice, both for CompareRemotePrices and
// for the booking call that follows.
int32_t TvkoTranspReservationDialog::CheckRemoteAvailability() {
  const bool Back = HasReturnTrip();
  const auto OutRows = ShownRows(false);
  const auto BackRows = Back ? ShownRows(true) : std::vector<TvkoTranspQuotaRow*>();
  const std::vector<TvkoTranspSeatPair> Out = ChosenPairs(OutRows), Ret = ChosenPairs(BackRows);
  const TvkoTranspQuotaRow* OutRow = LastChosen(OutRows);
  const TvkoTranspQuotaRow* BackRow = LastChosen(BackRows);
  const std::string Lines = WriteTranspRemoteCheckLines(Out, VarToIntOrZero(FOutbound.TripId), Ret, VarToIntOrZero(FReturn.TripId));
  std::vector<Variant> Args = {Variant(),
                               FTourId,
                               Variant(VarToIntOrZero(FDeparturePointId)),
                               Variant(VarToIntOrZero(FArrivalPointId)),
                               OutRow ? OutRow->TranspQuotaId : Variant::Null(),
                               OutRow ? OutRow->BlockId : Variant::Null(),
                               Variant(VarToIntOrZero(FOutbound.TripId)),
                               Variant(VarToIntOrZero(FOutbound.TransportClassId)),
                               VarIsEmptyValue(FOutbound.Date) ? Variant::Null() : FOutbound.Date,
                               TranspTouristTypeSeats(Out),
                               BackRow ? BackRow->TranspQuotaId : Variant(),
                               BackRow ? BackRow->BlockId : Variant(),
                               Back ? FReturn.TripId : Variant(),
                               Back ? FReturn.TransportClassId : Variant(),
                               Back ? FReturn.Date : Variant(),
                               TranspTouristTypeSeats(Ret),
                               Variant(VarToIntOrZero(FCustomer.PriceListId)),
                               Variant(VarToIntOrZero(FCustomer.CustomerOrgId)),
                               Variant(Back && cbAround->isChecked()),
                               BufferToVarByteArray(Lines.data(), Lines.size()),
                               Variant(),
                               Variant(),
                               Variant(),
                               Variant(false)};
  CallOrderBookModule(protTransport::RemoteCheck, Args);
  // Index 20 brings back the prices and index 22 the result code; both went out empty, and a
  // missing code counts as 0, which is no refusal.
  RemotePrice = Args[20];
  return VarToIntOrZero(Args[22]);
}

// Compares the remote prices with those shown to the user. Equal prices pass silently, a missing
// one ends the attempt with an error, and changed ones need the user's consent. An empty answer is
// compared as a list without prices.
bool TvkoTranspReservationDialog::CompareRemotePrices(const Variant& Answer) {
  std::vector<TvkoTranspRemotePrice> Prices;
  if (!VarIsEmptyValue(Answer)) {
    TpulClientDataSet D;
    D.SetData(Answer);
    D.Open();
    auto Value = [&](const char* Name) { return D.FindField(Name) ? D.FieldByName(Name)->Value() : Variant::Null(); };
    for (D.First(); !D.Eof(); D.Next()) {
      TvkoTranspRemotePrice P;
      P.TouristTypeId = VarToIntOrZero(Value(TranspField::TouristTypeId));
      P.TripId = VarToIntOrZero(Value(TranspField::TripId));
      P.Refundable = Value(TranspField::Refundable);
      P.WithBaggage = Value(TranspField::WithBaggage);
      P.BaggageInfo = Value(TranspField::BaggageInfo);
      P.ServiceId = Value(BookField::ServiceId);
      P.Cost = VarToCurrOrZero(Value(TranspField::Cost));
      P.CostCurrencyId = Value(BookField::CostCurrencyId);
      Prices.push_back(P);
    }
  }
  auto Priced = [](const std::vector<TvkoTranspQuotaRow*>& Rows) {
    std::vector<TvkoTranspPricedPair> Out;
    for (auto* R : Rows) {
      if (R->Quantity <= 0) continue;
      TvkoTranspPricedPair P;
      P.TouristTypeId = VarToIntOrZero(R->TouristTypeId);
      P.Quantity = R->Quantity;
      P.SaleTariffValue = R->SaleTariffValue;
      P.IsRemote = !VarIsEmptyValue(R->RemotingGuid);
      P.Refundable = R->Refundable;
      P.WithBaggage = R->WithBaggage;
      P.BaggageInfo = R->BaggageInfo;
      Out.push_back(P);
    }
    return Out;
  };
  const bool Back = HasReturnTrip();
  const auto Out = Priced(ShownRows(false));
  const auto Ret = Back ? Priced(ShownRows(true)) : std::vector<TvkoTranspPricedPair>();
  const TvkoTranspPriceComparison C =
      CompareTranspRemotePrices(Out, VarToIntOrZero(FOutbound.TripId), Ret, VarToIntOrZero(FReturn.TripId), Prices);
  if (C.Verdict == TvkoTranspPriceVerdict::MissingPrice) {
    ShowError(STranspRemotePriceMissing);
    return false;
  }
  if (C.Verdict == TvkoTranspPriceVerdict::Same) return true;
  // Falls back to the trip id when the lookup is closed or has no number, so the question can
  // still name the trip.
  auto TripNumber = [](const Variant& TripId) {
    if (TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup"); Trips && Trips->Active() && Trips->FindField(BookField::Number)) {
      const Variant Number = Trips->Lookup(TranspField::Id, TripId, "Number");
      if (!VarIsEmptyValue(Number)) return VarToStr(Number);
    }
    return VarToTextDef(TripId, "");
  };
  const std::string Question =
      TranspPriceChangedQuestion(MoneyText(C.OutboundCost, C.CurrencyId), MoneyText(C.ReturnCost, C.CurrencyId), !Ret.empty(),
                                 TripNumber(FOutbound.TripId), TripNumber(FReturn.TripId));
  // After consent the accepted total is kept for the comparison that follows the booking. It is
  // added in raw units, so nothing is lost to rounding: 120.00 out and 95.50 back give 215.50, and
  // an empty return cost adds 0.
  if (!ConfirmWarning(Question)) return false;
  // The user goes on at the remote cost: the booking is expected at it.
  if (!VarIsEmptyValue(C.OutboundCost))
    FAcceptedRemoteTotal = Variant(Currency::FromRaw(VarToCurrOrZero(C.OutboundCost).Value + VarToCurrOrZero(C.ReturnCost).Value));
  return true;
}

// Books the choice from start to finish; the steps that may refuse or ask come before the booking
// call, which creates the order. True does not always mean booked: when the remote seats have run
// out it also asks for the dialog to be closed, so callers look at CloseReason too.
bool TvkoTranspReservationDialog::Reserve() {
  if (!CheckChoice()) return false;
  // Both are cleared for each attempt. A price or total accepted in an earlier, failed attempt
  // would otherwise be sent along or compared with seats it does not belong to.
  RemotePrice = Variant::Null();
  FAcceptedRemoteTotal = Variant::Null();
  // Purely local choices skip the remote calls. RemotePrice then goes out as Null, and the
  // expected total comes from the shown fares.
  if (AnyRemoteChosen(ShownRows(false)) || (HasReturnTrip() && AnyRemoteChosen(ShownRows(true)))) {
    if (CheckRemoteAvailability() < 0) {
      // After a refusal the offers are reloaded. If a remote direction now has no rows, the dialog
      // closes with that reason; otherwise the choice is restored where possible and the user can
      // change it.
      if (ReloadAfterRemoteRefusal()) return true;
      ShowError("Недостаточно мест для бронирования в удаленной системе");
      return false;
    }
    if (!CompareRemotePrices(RemotePrice)) return false;
  }
  if (!PrepareBooking(true)) return false;
  const std::string Document = BuildRequest();
  // The customer's contracts and person name whom a new book is for.
  const std::shared_ptr<IvkoEnvironment> E = GetBookingEnvironment();
  const int32_t CustomerType = E ? EnvironmentCustomerType(E.get()) : FCustomer.CustomerType;
  // The buyer's arguments come first and ten more follow. The last three go out empty and are read
  // back below as 14, 15 and 16, which holds as long as BookingBuyerArgs gives seven values.
  std::vector<Variant> Args = BookingBuyerArgs(E.get());
  Args.insert(Args.end(), {Variant(CustomerType), Variant(Utf8ToWide(Document)),
                           RemotePrice, Variant(1), Variant(false), Variant(false),
                           Variant(VarToIntOrZero(FCustomer.DocNumber)), Variant(), Variant(), Variant()});
  CallOrderBookModule(protTransport::ReserveTrip, Args);
  const int32_t Code = VarToIntOrZero(Args[14]);
  if (Code < 0) {
    ShowError(TranspBookingErrorText(Code));
    return false;
  }
  // Success needs both a code that is not negative and an order book in the answer. A missing book
  // is treated as a failed save, and the Booked fields keep their former values.
  if (VarIsEmptyValue(Args[15])) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return false;
  }
  BookedOrderBook = Args[15];
  BookedPrices = Args[16];
  BookedCustomerType = CustomerType;
  // The booked price against the total the user chose by, over both directions.
  std::vector<TvkoTranspPricedPair> Chosen;
  // Only count and fare are needed for the local total, so the other fields of the pairs stay at
  // their defaults.
  for (bool Back : {false, true}) {
    if (Back && !HasReturnTrip()) break;
    for (auto* R : ShownRows(Back))
      if (R->Quantity > 0) {
        TvkoTranspPricedPair P;
        P.Quantity = R->Quantity;
        P.SaleTariffValue = R->SaleTariffValue;
        Chosen.push_back(P);
      }
  }
  // The total the user last agreed to: the remote one if a price change was accepted, otherwise
  // the fares shown in the grids. Comparing with the old fares after consent would report the same
  // change twice.
  const Variant Expected = VarIsEmptyValue(FAcceptedRemoteTotal) ? TranspLocalTotal(Chosen) : FAcceptedRemoteTotal;
  if (auto Changes = BookedTranspPriceChanges(BookedOrderBook, BookedPrices, Expected, FCustomer.CurrencyId,
                                              PriceMoment, VkcCurrentLanguage(), double(NowUTC()))) {
    if (ShowPriceChanges) ShowPriceChanges(std::move(Changes));
    else TvkoPriceChangedOrderList::Execute(std::move(Changes), this);
  }
  return true;
}

// True means that the tour has changed. It does not reload, so until ReloadQuotas runs the rows
// are still those of the former tour.
bool TvkoTranspReservationDialog::SetTourId(const Variant& TourId) {
  if (VarSameValues(TourId, FTourId)) return false;
  FTourId = TourId;
  return true;
}

// Stores the customer and returns true when the compared fields are the same, the opposite sense
// of SetTourId. The customer type and document number are stored but not compared, so a change in
// those alone does not report a difference.
bool TvkoTranspReservationDialog::StoreCustomerData(const TvkoTranspCustomer& Customer) {
  const bool Same = VarSameValues(Customer.TouragencyId, FCustomer.TouragencyId) &&
                    VarSameValues(Customer.SubagencyId, FCustomer.SubagencyId) &&
                    VarSameValues(Customer.CorporativeClientId, FCustomer.CorporativeClientId) &&
                    VarSameValues(Customer.CustomerOrgId, FCustomer.CustomerOrgId) && VarSameValues(Customer.PriceListId, FCustomer.PriceListId) &&
                    VarSameValues(Customer.CurrencyId, FCustomer.CurrencyId) && VarSameValues(Customer.ExchangeRuleId, FCustomer.ExchangeRuleId);
  FCustomer = Customer;
  return Same;
}

// Load gets references to the dialog's own fields here, so its first assignments copy each field
// onto itself. Counts are lost, as the rows are built anew; ReloadAfterRemoteRefusal saves and
// restores them around this call.
void TvkoTranspReservationDialog::ReloadQuotas() { Load(FTourId, FDeparturePointId, FArrivalPointId, FOutbound, FReturn, FCustomer); }

// The quota of the first chosen row in display order, or Null when nothing is chosen.
Variant TvkoTranspReservationDialog::ChosenQuotaId(bool Back) {
  for (const TvkoTranspQuotaRow* R : ShownRows(Back))
    if (R->Quantity > 0) return R->TranspQuotaId;
  return Variant::Null();
}

// Reloads the offers and puts the counts back on rows that are still offered. True means that a
// remote direction is empty and the dialog must close; false means that the user can go on.
// PrecisePrices uses it too, to refresh the prices without losing the choice.
bool TvkoTranspReservationDialog::ReloadAfterRemoteRefusal() {
  // A row is the same offer again when its quota or block, fare and tourist type are.
  auto SameOffer = [](const TvkoTranspQuotaRow& A, const TvkoTranspQuotaRow& B) {
    return A.IsBack == B.IsBack && A.IsRoundTrip == B.IsRoundTrip && VarSameValues(A.TranspQuotaId, B.TranspQuotaId) &&
           VarSameValues(A.BlockId, B.BlockId) && VarSameValues(A.TouristTypeId, B.TouristTypeId) &&
           VarSameValues(A.Refundable, B.Refundable) && VarSameValues(A.WithBaggage, B.WithBaggage);
  };
  // Whole rows are copied, since pointers from ShownRows would be left dangling once Load clears
  // FRows. Row ids are not used for matching, as SameOffer goes by quota, block, fare and tourist
  // type.
  std::vector<TvkoTranspQuotaRow> Chosen;
  for (const TvkoTranspQuotaRow& R : FRows)
    if (R.Quantity > 0) Chosen.push_back(R);
  const bool Around = cbAround->isChecked();
  ReloadQuotas();
  if (NoRemoteSeatsAtOpening()) return true;
  // The choice stays as it was wherever its rows are still offered.
  if (HasReturnTrip() && cbAround->isEnabled()) {
    // Load has set the box from the offer, so the user's own state is put back. The blocker keeps
    // the toggled handler from clearing the counts.
    const QSignalBlocker Block(cbAround);
    cbAround->setChecked(Around);
  }
  for (TvkoTranspQuotaRow& R : FRows)
    for (const TvkoTranspQuotaRow& Old : Chosen)
      if (SameOffer(R, Old)) R.Quantity = Old.Quantity;
  FillGrids();
  return false;
}

// Shows the cancellation terms for the seats chosen. One outbound seat is required, because
// BuildRequest needs a chosen outbound row; the return direction may still be empty. Nothing is
// booked.
void TvkoTranspReservationDialog::ShowOrderTerms() {
  bool Seats = false;
  for (auto* R : ShownRows(false))
    if (R->Quantity > 0 && VarToIntOrZero(R->TouristTypeId) != 2) Seats = true;
  if (!Seats) {
    ShowWarning(SSeatsNeeded);
    return;
  }
  TvkoAvoidConditionsParams P;
  P.RequestText = BuildRequest();
  P.CustomerType = FCustomer.CustomerType;
  P.OrgId = FCustomer.CustomerOrgId;
  P.PriceListId = FCustomer.PriceListId;
  P.CurrencyId = FCustomer.CurrencyId;
  P.ExchangeRuleId = FCustomer.ExchangeRuleId;
  P.OnlyAddedOrder = !VarIsEmptyValue(FCustomer.DocNumber);
  ShowAvoidConditions(P, this);
}

// Fetches current prices while keeping the choice. It returns false after closing the dialog, when
// the remote seats turned out to be gone; Execute then answers with the reason.
bool TvkoTranspReservationDialog::PrecisePrices() {
  BeforePrecisePrices();
  if (ReloadAfterRemoteRefusal()) {
    reject();
    return false;
  }
  return true;
}

// Returns false if no seats are chosen or the promo member is not given, and true once the
// schedule has been shown, however the user closes it. RunPaymentSchedule, when set, replaces the
// modal call.
bool TvkoTranspReservationDialog::ShowPaymentSchedule() {
  // The schedule is of the seats chosen (both directions), priced as shown.
  Currency Sum;
  Variant CurrencyId = FCustomer.CurrencyId;
  bool Seats = false;
  for (const bool Back : {false, true})
    for (auto* R : ShownRows(Back)) {
      if (R->Quantity <= 0) continue;
      if (!Back && VarToIntOrZero(R->TouristTypeId) != 2) Seats = true;
      // Fare times count, added in raw units over both directions: 2 seats at 100.50 and 1 at
      // 80.00 give 281.00. The currency comes from the last chosen row that states one, with the
      // customer's as the starting value.
      Sum = Sum + Currency::FromRaw(VarToCurrOrZero(R->SaleTariffValue).Value * R->Quantity);
      if (!VarIsEmptyValue(R->CurrencyId)) CurrencyId = R->CurrencyId;
    }
  if (!Seats) {
    ShowWarning(SSeatsNeeded);
    return false;
  }
  if (!PrepareBooking(false)) return false;
  BeforePaymentSchedule();
  TvkoPaymentScheduleParams P;
  P.ReservationDataXML = Utf8ToWide(BuildRequest());
  std::shared_ptr<IvkoEnvironment> Env = GetBookingEnvironment();
  // The booking's environment is preferred, and the program's own is used when there is none.
  if (!Env) Env = GetVkoEnvironment();
  SetBuyerWorkRule(P, Env.get());
  P.Sum = Variant(Sum), P.CurrencyId = CurrencyId;
  // Within an open book the schedule is of the added orders only.
  P.OnlyAddedOrder = VarToIntOrZero(FCustomer.DocNumber) != 0;
  TvkoPaymentScheduleDialog D(this);
  D.LoadPaymentSchedule(P);
  if (RunPaymentSchedule) RunPaymentSchedule(D);
  else D.exec();
  return true;
}

// Describes each direction as one leg for a queued booking. An empty result means that the choice
// was refused and the user has been told. A problem on the return leg discards the outbound leg
// too, so half a trip is never passed on.
std::vector<TvkoTranspReservationInfo> TvkoTranspReservationDialog::QueuedLegs() {
  std::vector<TvkoTranspReservationInfo> Legs;
  if (!CheckChoice()) return Legs;
  for (bool Back : {false, true}) {
    if (Back && !HasReturnTrip()) break;
    const auto Rows = ShownRows(Back);
    // Set by the time the leg is filled, because CheckChoice has refused any direction in use
    // without a seated tourist.
    const TvkoTranspQuotaRow* Chosen = nullptr;
    for (auto* R : Rows) {
      if (R->Quantity <= 0) continue;
      if (!VarIsEmptyValue(R->RemotingGuid)) {
        ShowWarning("Места удаленной системы бронируются кнопкой \"Забронировать\"");
        return {};
      }
      // One leg is held on one quota row or block: the server holds it all or nothing.
      if (Chosen && (!VarSameValues(Chosen->TranspQuotaId, R->TranspQuotaId) || !VarSameValues(Chosen->BlockId, R->BlockId))) {
        ShowWarning("Места одного направления бронируются в квоте одной строкой квоты или блока");
        return {};
      }
      Chosen = R;
    }
    const TvkoTripRecord& Trip = Back ? FReturn : FOutbound;
    TvkoTranspReservationInfo I;
    I.TripId = Trip.TripId;
    I.DepartureDate = Trip.Date;
    I.TransportClassId = Trip.TransportClassId;
    I.CarrierId = Trip.CarrierId;
    I.TranspQuotaId = Chosen->TranspQuotaId;
    I.TouragencyTranspBlockId = Chosen->BlockId;
    I.TranspQuotaShortName = Chosen->QuotaShortName;
    I.GroupBlockShortName = Chosen->BlockName;
    I.SupplierId = Chosen->SupplierId;
    I.DocNumber = Chosen->DocNumber;
    I.DocDate = Chosen->DocDate;
    // A tourist without seat takes none: the leg's count of them goes beside the seats, and the
    // box adds their seats of type 2 when it writes the result.
    std::vector<TvkoTranspSeatPair> Seats;
    // With 2 adults and 1 tourist without a seat, Seats holds the pair of 2 and NoSeatCount
    // becomes 1. Several rows of type 2 add up; with none of them the count stays as it was
    // created.
    for (const TvkoTranspSeatPair& Pair : ChosenPairs(Rows))
      if (Pair.TouristTypeId == 2) I.NoSeatCount = Variant(VarToIntOrZero(I.NoSeatCount) + Pair.Quantity);
      else Seats.push_back(Pair);
    I.TouristTypeSeatQuantities = TranspTouristTypeSeats(Seats);
    // The same condition that made CheckChoice ask the user, so the leg is marked for confirmation
    // after the user has agreed to it.
    I.NeedConfirm = Chosen->QuotaState == 1 && Chosen->ByRequestAfterStopSale;
    Legs.push_back(I);
  }
  return Legs;
}

// False keeps the dialog open: no receiver is set, the choice was refused, or the receiver
// declined the legs. The receiver is not called with an empty list.
bool TvkoTranspReservationDialog::QueuedReserve() {
  if (!OnQueuedReserve) return false;
  const std::vector<TvkoTranspReservationInfo> Legs = QueuedLegs();
  return !Legs.empty() && OnQueuedReserve(Legs);
}
