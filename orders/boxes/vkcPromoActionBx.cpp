/*
 * Lets the user choose a promo action from a list or by a typed code, and decides which actions
 * may be offered. The free functions judge rows by plain values, which the box gathers from its
 * host's callback, the hotel values set beforehand and the session's lookups. On both paths the
 * chosen id ends up in the combo box, whose change reaches the host through OnPromoActionChanged.
 * FFilter serves the list and the search and is refreshed before they use it. FInternal is set
 * while the box clears the code editor itself, so that the change handlers do nothing.
 */
#include "orders/boxes/vkcPromoActionBx.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// An action without a method needs no member check, and neither do methods 1 and 6; any other
// number does, 0 included. So 3 and 5, which need a code, need the member check as well.
bool PromoActionNeedsMember(const Variant& M) {
  if (VarIsEmptyValue(M)) return false;
  const int32_t V = M.AsInteger();
  return V != 1 && V != 6;
}

bool PromoActionNeedsCode(const Variant& M) {
  if (VarIsEmptyValue(M)) return false;
  const int32_t V = M.AsInteger();
  return V == 3 || V == 5;
}

bool IsPromoActionOffered(const TvkcPromoActionRow& Row, const TvkcPromoActionFilter& Filter, bool AgencyEdition) {
  const int32_t Method = VarIsEmptyValue(Row.VerificationMethod) ? 0 : Row.VerificationMethod.AsInteger();
  if (AgencyEdition && Method != 3 && Method != 5 && Method != 6) return false;
  // The sale period must hold today (dates without their time).
  if (!VarIsEmptyValue(Filter.Today)) {
    // Both ends of the sale period are included and a missing end is open. With Today 46371.75 and
    // EndDate 46371 the rounded days are equal, so the last day still counts; without the rounding
    // the action would be over as soon as that day began.
    const double Today = std::floor(Filter.Today.AsDouble());
    if (!VarIsEmptyValue(Row.BeginDate) && std::floor(Row.BeginDate.AsDouble()) > Today) return false;
    if (!VarIsEmptyValue(Row.EndDate) && std::floor(Row.EndDate.AsDouble()) < Today) return false;
  }
  // Methods 4 and 5 need an order known to be remote; an empty IsRemoteOrder counts as not remote.
  // In the agency edition method 4 has already been refused above, so there this concerns 5.
  if ((Method == 4 || Method == 5) && !(!VarIsEmptyValue(Filter.IsRemoteOrder) && Filter.IsRemoteOrder.AsBoolean()))
    return false;
  return true;
}

bool IsPromoActionPeriodAllowed(const TvkcPromoActionListRow& Row, const TvkcPromoActionFilter& Filter) {
  if (!VarIsEmptyValue(Filter.Today)) {
    const double Today = std::floor(Filter.Today.AsDouble());
    if (!VarIsEmptyValue(Row.BeginDate) && std::floor(Row.BeginDate.AsDouble()) > Today) return false;
    if (!VarIsEmptyValue(Row.EndDate) && std::floor(Row.EndDate.AsDouble()) < Today) return false;
  }
  const TvkcPeriodCompareSet Set =
      CompareDatePeriods(MakeDatePeriodInfo(Filter.BeginDate, Filter.EndDate, Variant::Null(), Variant::Null()),
                         MakeDatePeriodInfo(Row.BeginTripDate, Row.EndTripDate, Row.SeasonId, Row.EventId));
  // CompareDatePeriods returns a set of bits. The mask is 2 + 4 = 6, so one of the bits 1 and 2 is
  // enough: a set of 4 passes, a set of 1 gives 0 and is refused.
  return (Set & ((1u << 1) | (1u << 2))) != 0;
}

bool IsPromoActionHotelAllowed(const std::vector<TvkcPromoActionHotelRow>& Rows, const TvkcPromoActionFilter& Filter) {
  // An action with no hotel rows isn't limited to certain hotels. PromoActionHotelRows returns the
  // same empty list for an action it can't find, so a caller has to look at its Found as well.
  if (Rows.empty()) return true;
  // An empty field of the row sets no limit; a filled one must equal the order's value. The fields
  // must fit within one row, so a hotel from one row and a supplier from another don't add up to a
  // match.
  auto Fits = [](const Variant& Row, const Variant& Own) { return VarIsEmptyValue(Row) || VarSameValues(Row, Own); };
  std::vector<int32_t> Quotas;
  if (!VarIsEmptyValue(Filter.HotelQuotaIds)) VarByteArrayToIntegerArray(Filter.HotelQuotaIds, Quotas);
  for (const TvkcPromoActionHotelRow& R : Rows) {
    if (!Fits(R.HotelId, Filter.HotelId) || !Fits(R.SupplierId, Filter.SupplierId) ||
        !Fits(R.HotelContractId, Filter.HotelContractId))
      continue;
    if (VarIsEmptyValue(R.HotelQuotaId)) return true;
    // A list of quota ids, when given, replaces the single id. For a row with quota 7 the list {5,
    // 7} fits; the list {5} doesn't, even if HotelQuotaId is 7. When a row fails here, the later
    // ones are still tried.
    if (VarIsEmptyValue(Filter.HotelQuotaIds) ? VarSameValues(R.HotelQuotaId, Filter.HotelQuotaId)
                                              : std::find(Quotas.begin(), Quotas.end(), R.HotelQuotaId.AsInteger()) != Quotas.end())
      return true;
  }
  return false;
}

Variant PromoActionNominalTariff(const std::vector<TvkcPromoActionHotelRow>& Rows, const TvkcPromoActionFilter& Filter) {
  auto Fits = [](const Variant& Row, const Variant& Own) { return VarIsEmptyValue(Row) || VarSameValues(Row, Own); };
  // The first row that fits decides, so the order of the rows matters, and its tariff is returned
  // even when empty. Unlike the check above, the quota is compared with the single HotelQuotaId
  // and the list isn't looked at.
  for (const TvkcPromoActionHotelRow& R : Rows)
    if (Fits(R.HotelId, Filter.HotelId) && Fits(R.SupplierId, Filter.SupplierId) &&
        Fits(R.HotelContractId, Filter.HotelContractId) && Fits(R.HotelQuotaId, Filter.HotelQuotaId))
      return R.NominalTariffId;
  return Variant::Null();
}

TvkcFindPromoActionHook& FindPromoActionHook() {
  static TvkcFindPromoActionHook Hook;
  return Hook;
}

TvkcPromoActionValuesHook& PromoActionValuesHook() {
  static TvkcPromoActionValuesHook Hook;
  return Hook;
}

namespace {

TgarClientDataSource* Lookup(const char* Name) {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) return nullptr;
  TgarClientDataSource* L = Data->FindLookup(Name);
  if (L && !L->Active()) {
    try {
      L->Open();
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return L && L->Active() ? L : nullptr;
}

// The session's lookup of that name as the tourism layer registers it (the common data module's,
// or one a host registered in its stead), opened.
TpulCustomClientDataSet* RegisteredLookup(const char* Name) {
  TpulCustomClientDataSet* L = FindVkcLookup(Name);
  if (L && !L->Active()) {
    try {
      L->Open();
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return L && L->Active() ? L : nullptr;
}

}  // namespace

// Without a hook there are four values in the order of Names, null where the id, the lookup or the
// field is missing. Callers read the method as [0] without checking the size, so a hook has to
// return at least that one.
std::vector<Variant> TvkcPromoActionBox::PromoActionValues(const Variant& Id) {
  if (PromoActionValuesHook()) return PromoActionValuesHook()(Id);
  std::vector<Variant> Out(4, Variant::Null());
  if (VarIsEmptyValue(Id)) return Out;
  if (TpulCustomClientDataSet* L = RegisteredLookup("cdsPromoActionLookup")) {
    const char* Names[] = {"VerificationMethod", "PromoCode", "DiscountTariffId", "CommissionTariffId"};
    for (size_t I = 0; I < 4; ++I)
      if (L->FindField(Names[I])) Out[I] = L->Lookup(BookField::Id, Id, Names[I]);
  }
  return Out;
}

// An empty result has two meanings, and Found tells them apart: false when the id is empty or the
// action can't be looked up, true when the action exists but lists no hotels.
std::vector<TvkcPromoActionHotelRow> TvkcPromoActionBox::PromoActionHotelRows(const Variant& Id, bool* Found) {
  std::vector<TvkcPromoActionHotelRow> Rows;
  if (Found) *Found = false;
  TpulCustomClientDataSet* L = VarIsEmptyValue(Id) ? nullptr : RegisteredLookup("cdsPromoActionLookup");
  if (!L) return Rows;
  // On a cursor of its own: the common lookup stays where it is.
  TpulClientDataSet Action;
  Action.CloneCursor(L, true);
  if (!Action.Locate(BookField::Id, Id, 0)) return Rows;
  if (Found) *Found = true;
  if (!Action.FindField("vkc_HotelPromoAction")) return Rows;
  // The nested hotel rows belong to the record on which Action stands, so Locate must come first.
  // Hotels is declared after Action and is therefore destroyed before the dataset it reads from.
  TpulClientDataSet Hotels;
  Hotels.SetDataSetDataSet(&Action);
  Hotels.SetDataSetFieldName("vkc_HotelPromoAction");
  Hotels.Open();
  auto Value = [&Hotels](const char* Name) {
    TField* F = Hotels.FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  for (Hotels.First(); !Hotels.Eof(); Hotels.Next())
    Rows.push_back({Value("HotelId"), Value("SupplierId"), Value("HotelContractId"), Value("HotelQuotaId"), Value("NominalTariffId")});
  return Rows;
}

void TvkcPromoActionBox::GetPromoNominalTariffId(Variant& NominalTariffId) {
  NominalTariffId = Variant::Null();
  const Variant Id = GetPromoActionId();
  if (VarIsEmptyValue(Id)) return;
  RefreshFilterValues();
  NominalTariffId = PromoActionNominalTariff(PromoActionHotelRows(Id), FFilter);
}

TvkcPromoActionBox::TvkcPromoActionBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcPromoActionBox");
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  lPromoAction = new QLabel("Промоакция: ", this);
  lPromoAction->setObjectName("lPromoAction");
  lPromoAction->installEventFilter(this);
  pEditors = new QStackedWidget(this);
  ePromoActionId = new TgarDBLookupComboBox(pEditors);
  ePromoActionId->setObjectName("ePromoActionId");
  ePromoCode = new TgarTextEdit(pEditors);
  ePromoCode->setObjectName("ePromoCode");
  ePromoCode->setToolTip("Промокод");
  // The order of these two calls fixes the page numbers: 0 is the list and 1 the code editor, the
  // same numbers that SetViewMode takes as modes.
  pEditors->addWidget(ePromoActionId);
  pEditors->addWidget(ePromoCode);
  pEditors->setMinimumWidth(150);
  bClear = new QToolButton(this);
  bClear->setObjectName("bClearPromoAction");
  bClear->setText("×");
  bClear->setToolTip("Очистить промоакцию");
  L->addWidget(lPromoAction);
  L->addWidget(pEditors, 1);
  L->addWidget(bClear);
  FListSource = new TDataSource;
  if (TgarClientDataSource* Active = Lookup("cdsPromoActionActiveLookup")) {
    FListSource->SetDataSet(Active);
    ePromoActionId->GetProperties()->SetListSource(FListSource);
    ePromoActionId->GetProperties()->SetKeyFieldNames(BookField::Id);
    ePromoActionId->GetProperties()->SetListFieldNames(Active->FindField(BookField::ShortName) ? "ShortName" : "Name");
  }
  // The list offers the actions the filter values allow; they are asked anew as it drops down. The
  // rows are judged before the list is laid out (the rules read other lookups), which then keeps to
  // the judged ones; until the list first drops down every row stands.
  struct TOffered {
    bool Judged = false;
    std::set<int32_t> Ids;
  };
  // Shared by the two callbacks below, which outlive the constructor: the first fills the set and
  // the second reads it.
  auto Offered = std::make_shared<TOffered>();
  ePromoActionId->OnInitPopup = [this, Offered](TgarCustomDropDownEdit*) {
    RefreshFilterValues();
    TgarGridDBDataController* C = ePromoActionId->ListView()->DataController();
    Offered->Ids.clear();
    Offered->Judged = true;
    TDataSet* D = C->DataSet();
    auto Value = [&](int Record, const char* Name) {
      TField* F = D ? D->FindField(Name) : nullptr;
      return F ? C->GetFieldValue(Record, F) : Variant::Null();
    };
    for (int Record = 0; Record < C->RecordCount(); ++Record) {
      TvkcPromoActionListRow Row;
      Row.Id = Value(Record, "Id"), Row.SaleRuleId = Value(Record, "SaleRuleId"), Row.EventId = Value(Record, "EventId");
      Row.SeasonId = Value(Record, "SeasonId"), Row.BeginTripDate = Value(Record, "BeginTripDate");
      Row.EndTripDate = Value(Record, "EndTripDate"), Row.VerificationMethod = Value(Record, "VerificationMethod");
      Row.ClientTypeAvailId = Value(Record, "ClientTypeAvailId"), Row.BeginDate = Value(Record, "BeginDate");
      Row.EndDate = Value(Record, "EndDate");
      if (IsListRowOffered(Row)) Offered->Ids.insert(VarToIntOrZero(Row.Id));
    }
    C->Rebuild();
  };
  ePromoActionId->ListView()->DataController()->RecordFilter = [Offered](TgarGridDBDataController* C, int Record) {
    if (!Offered->Judged) return true;
    TField* F = C->DataSet() ? C->DataSet()->FindField("Id") : nullptr;
    const Variant Id = F ? C->GetFieldValue(Record, F) : Variant::Null();
    return !VarIsEmptyValue(Id) && Offered->Ids.count(VarToIntOrZero(Id)) > 0;
  };
  ePromoActionId->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!FInternal) ActionChanged();
  };
  // Without the FInternal check, the box's own clearing of this editor would come back here as if
  // the user had changed the code.
  ePromoCode->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (FInternal) return;
    const Variant V = ePromoCode->EditValue();
    EnterPromoCode(VarIsEmptyValue(V) ? std::string() : VarToStr(V));
  };
  connect(bClear, &QToolButton::clicked, this, [this] { ClearPromoAction(); });
  UpdateClearButton();
}

TvkcPromoActionBox::~TvkcPromoActionBox() {
  // Unbinding changes the editor's value: nobody hears it any more.
  OnPromoActionChanged = nullptr;
  FInternal = true;
  ePromoActionId->DataBinding()->SetDataSource(nullptr);
  ePromoActionId->GetProperties()->SetListSource(nullptr);
  delete FListSource;
}

// Switches only the view; FInputMode stays, so clearing the action later returns to the editor
// chosen in Setup. The event is passed on to the base class, so the label still gets its press.
bool TvkcPromoActionBox::eventFilter(QObject* Watched, QEvent* Event) {
  // A click on the label switches to the other editor.
  if (Watched == lPromoAction && Event->type() == QEvent::MouseButtonPress) SetViewMode(FViewMode == 0 ? 1 : 0);
  return QWidget::eventFilter(Watched, Event);
}

void TvkcPromoActionBox::Setup(uint8_t Mode, std::function<void(TvkcPromoActionFilter&)> GetFilterValues) {
  FGetFilterValues = std::move(GetFilterValues);
  // The program runs as the agency edition: its users reach actions by their codes.
  FInputMode = Mode == 2 ? 1 : Mode;
  SetViewMode(FInputMode);
  // An action already set must stay visible in code mode: Setup(2) gives FInputMode 1 and shows
  // the code editor, and with an id present this call goes back to page 0.
  UpdateEditorView();
}

void TvkcPromoActionBox::SetDataSource(TDataSource* Source, const std::string& Field) {
  ePromoActionId->DataBinding()->SetDataSource(Source);
  ePromoActionId->DataBinding()->SetDataField(Source ? Field : std::string());
}

Variant TvkcPromoActionBox::GetPromoActionId() const { return ePromoActionId->EditValue(); }

void TvkcPromoActionBox::SetPromoActionId(const Variant& Id) {
  ePromoActionId->SetEditValue(Id);
}

void TvkcPromoActionBox::SetViewMode(uint8_t Mode) {
  if (Mode == FViewMode && pEditors->currentIndex() == Mode) return;
  {
    FInternal = true;
    ePromoCode->SetEditValue(Variant::Null());
    FInternal = false;
  }
  FViewMode = Mode;
  lPromoAction->setText(Mode == 0 ? "Промоакция: " : "Промокод: ");
  pEditors->setCurrentIndex(Mode);
}

// In code mode a chosen action is shown in the list, and the code editor comes back when there is
// none. In list mode the view stays as the user left it.
void TvkcPromoActionBox::UpdateEditorView() {
  if (FInputMode == 1) SetViewMode(VarIsEmptyValue(GetPromoActionId()) ? 1 : 0);
  UpdateClearButton();
}

void TvkcPromoActionBox::UpdateClearButton() {
  bClear->setEnabled(!FReadOnly && (!VarIsEmptyValue(GetPromoActionId()) || !VarIsEmptyValue(ePromoCode->EditValue())));
}

void TvkcPromoActionBox::SetEditorsReadOnly(bool ReadOnly) {
  if (ReadOnly == FReadOnly) return;
  FReadOnly = ReadOnly;
  ePromoActionId->Properties()->SetReadOnly(ReadOnly);
  ePromoCode->Properties()->SetReadOnly(ReadOnly);
  UpdateClearButton();
}

// Does nothing when read-only. The code is cleared silently, while the action is cleared with
// FInternal off, so that the host hears of it.
void TvkcPromoActionBox::ClearPromoAction() {
  if (FReadOnly) return;
  FInternal = true;
  ePromoCode->SetEditValue(Variant::Null());
  FInternal = false;
  if (!VarIsEmptyValue(GetPromoActionId())) ePromoActionId->SetEditValue(Variant::Null());
  SetViewMode(FInputMode);
  UpdateClearButton();
}

// Works on a copy and empties what the callback supplies, so a value it leaves out doesn't survive
// from the last call. The hotel, contract, supplier and quota values start as SetPromoActionFilter
// set them. Without a callback the filter stays as it is.
void TvkcPromoActionBox::RefreshFilterValues() {
  if (!FGetFilterValues) return;
  TvkcPromoActionFilter F = FFilter;
  F.OrgId = F.ClientType = F.TourId = F.ServiceTypeIds = F.BeginDate = F.EndDate = F.IsRemoteOrder = F.Today = Variant();
  FGetFilterValues(F);
  if (VarIsEmptyValue(F.IsRemoteOrder)) F.IsRemoteOrder = FIsRemoting;
  for (Variant* D : {&F.BeginDate, &F.EndDate})
    if (!VarIsEmptyValue(*D)) *D = Variant(TDateTime(std::floor(D->AsDouble())));
  FFilter = F;
}

// Searches by id or by code: EnterPromoCode passes an empty id, IsPromoActionValid an empty code.
// A Result that isn't empty means found.
bool TvkcPromoActionBox::FindPromoAction(const Variant& Id, const std::string& Code, Variant& Result) {
  RefreshFilterValues();
  if (FindPromoActionHook()) {
    Result = FindPromoActionHook()(Id, Code, FFilter);
  } else {
    const TvkcPromoActionFilter& F = FFilter;
    RequestPromoActions(Id, Utf8ToWide(Code),
                        {F.TourId, F.OrgId, F.ClientType, F.ServiceTypeIds, F.BeginDate, F.EndDate, F.Today, F.HotelId,
                         F.HotelContractId, F.SupplierId, F.HotelQuotaId, F.HotelQuotaIds},
                        Result);
  }
  return !VarIsEmptyValue(Result);
}

void TvkcPromoActionBox::EnterPromoCode(const std::string& Code) {
  if (Code.empty()) return;
  Variant Found;
  if (!FindPromoAction(Variant(), Code, Found)) {
    ShowError("Введенный промокод недействителен");
    ClearPromoAction();
    return;
  }
  try {
    ePromoActionId->SetEditValue(Found);
  } catch (const std::exception&) {
    // The field refused the action: the editor shows the field's value again.
  }
  FInternal = true;
  ePromoCode->SetEditValue(Variant::Null());
  FInternal = false;
  UpdateEditorView();
}

bool TvkcPromoActionBox::IsPromoActionValid(const Variant& Id) {
  if (VarIsEmptyValue(Id)) return true;
  Variant Found;
  return FindPromoAction(Id, std::string(), Found);
}

// Judges the row against FFilter as it stands, so OnInitPopup refreshes it once before going
// through the rows. The host's handler is asked last, about rows that passed the other checks;
// Accept starts as true, so a handler that leaves it alone lets the row in.
bool TvkcPromoActionBox::IsListRowOffered(const TvkcPromoActionListRow& Row) {
  if (VarIsEmptyValue(Row.Id)) return false;
  const bool AgencyEdition = GetApplicationEnvironmentKind() == 1;
  const int32_t Method = VarIsEmptyValue(Row.VerificationMethod) ? 0 : Row.VerificationMethod.AsInteger();
  if (AgencyEdition && Method != 3 && Method != 5 && Method != 6) return false;
  if (!IsListRowAvailable(Row)) return false;
  if (!IsPeriodAllowed(Row)) return false;
  // Methods 4 and 5 are for remote orders only (the method as the common lookup has it).
  const Variant Listed = PromoActionValues(Row.Id)[0];
  const int32_t Remote = VarIsEmptyValue(Listed) ? 0 : Listed.AsInteger();
  if ((Remote == 4 || Remote == 5) && !(!VarIsEmptyValue(FFilter.IsRemoteOrder) && FFilter.IsRemoteOrder.AsBoolean()))
    return false;
  bool Found = false;
  const std::vector<TvkcPromoActionHotelRow> Hotels = PromoActionHotelRows(Row.Id, &Found);
  if (!Found || !IsPromoActionHotelAllowed(Hotels, FFilter)) return false;
  bool Accept = true;
  if (OnFilterPromoAction) OnFilterPromoAction(Row.Id, Accept);
  return Accept;
}

bool TvkcPromoActionBox::IsListRowAvailable(const TvkcPromoActionListRow& Row) {
  TpulCustomClientDataSet* Actions = RegisteredLookup("cdsPromoActionActiveLookup");
  TpulCustomClientDataSet* Orgs = RegisteredLookup("cdsOrgActiveLookup");
  TpulCustomClientDataSet* Rules = RegisteredLookup("cdsSaleRuleActiveLookup");
  // Without the session's common lookups there is nothing to judge the row by.
  if (!Actions || !Orgs || !Rules) return true;
  return CheckTourAndServiceTypeAvailability(*Actions, *Orgs, *Rules, Row.Id, FFilter.OrgId, Row.SaleRuleId, FFilter.TourId,
                                             FFilter.ServiceTypeIds, FFilter.ClientType);
}

// Only stores the values; they take effect at the next drop-down, search or check. IsRemoting is
// kept apart from FFilter because RefreshFilterValues empties IsRemoteOrder and falls back on this
// one when the callback gives none.
void TvkcPromoActionBox::SetPromoActionFilter(const Variant& HotelId, const Variant& HotelContractId, const Variant& IsRemoting,
                                              const Variant& HotelQuotaIds, const Variant& HotelQuotaId,
                                              const Variant& SupplierId) {
  FFilter.HotelId = HotelId, FFilter.HotelContractId = HotelContractId, FFilter.HotelQuotaIds = HotelQuotaIds;
  FFilter.HotelQuotaId = HotelQuotaId, FFilter.SupplierId = SupplierId;
  FIsRemoting = IsRemoting;
}

// Returns false when it has removed an action that no longer applies; an empty choice is valid.
// The steps of ClearPromoAction are repeated here because that method returns at once when the box
// is read-only.
bool TvkcPromoActionBox::ValidatePromoAction() {
  const Variant Id = GetPromoActionId();
  if (VarIsEmptyValue(Id) || IsPromoActionValid(Id)) return true;
  // Cleared also where the user may not change it: the action no longer applies.
  FInternal = true;
  ePromoCode->SetEditValue(Variant::Null());
  FInternal = false;
  // FInternal is off again here, so the host learns through OnPromoActionChanged that its action
  // is gone.
  ePromoActionId->SetEditValue(Variant::Null());
  SetViewMode(FInputMode);
  UpdateClearButton();
  return false;
}

bool TvkcPromoActionBox::NeedsMemberVerification() const {
  const Variant Id = GetPromoActionId();
  return !VarIsEmptyValue(Id) && PromoActionNeedsMember(PromoActionValues(Id)[0]);
}

TvkcPromoActionMemberVerificationInfo TvkcPromoActionBox::GetMemberVerificationInfo() {
  const Variant Id = GetPromoActionId();
  MemberVerificationInfo.PromoActionId = VarIsEmptyValue(Id) ? 0 : Id.AsInteger();
  return MemberVerificationInfo;
}

// Removing the action clears the member data; changing to another one replaces just the id and
// keeps the rest. The host is called last, when the info and the clear button are already up to
// date.
void TvkcPromoActionBox::ActionChanged() {
  const Variant Id = GetPromoActionId();
  if (VarIsEmptyValue(Id)) {
    ClearPromoActionMemberVerificationInfo(MemberVerificationInfo);
  } else {
    MemberVerificationInfo.PromoActionId = Id.AsInteger();
  }
  UpdateClearButton();
  if (OnPromoActionChanged) OnPromoActionChanged(this);
}
