// The promo action box of an order (and of the reservation dialogs): the user picks one of the
// active promo actions the order qualifies for, or types a promo code that the server resolves
// into one (call 315); the member check of actions that ask for it (call 329) and the rules of
// the list live here too.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/common/vkcCommonUtils.h"  // the member data of a chosen action (a verified member has a code)

class QLabel;
class QStackedWidget;
class QToolButton;
class TDataSource;
class TgarDBLookupComboBox;
class TgarTextEdit;


// The values an order gives the list filter and the server search.
struct TvkcPromoActionFilter {
  Variant OrgId, ClientType, TourId, ServiceTypeIds, BeginDate, EndDate, IsRemoteOrder, Today;
  Variant HotelId, HotelContractId, SupplierId, HotelQuotaId, HotelQuotaIds;
};

// A row of the promo action list as the filter sees it.
struct TvkcPromoActionRow {
  Variant VerificationMethod, BeginDate, EndDate;  // the sale period
};
// Whether the list offers the action: in the agency edition only methods 3, 5 and 6; methods 4 and
// 5 only for a remote order; the sale period must hold Today.
bool IsPromoActionOffered(const TvkcPromoActionRow& Row, const TvkcPromoActionFilter& Filter, bool AgencyEdition);
// A hotel row of a promo action: the hotel, supplier, contract and quota it is sold for (empty: any)
// and the nominal tariff the rooms are then bought at.
struct TvkcPromoActionHotelRow {
  Variant HotelId, SupplierId, HotelContractId, HotelQuotaId, NominalTariffId;
};
// The nominal tariff of the first row whose values are each empty or the filter's; Null when none.
// The filter's list of quotas is not consulted.
Variant PromoActionNominalTariff(const std::vector<TvkcPromoActionHotelRow>& Rows, const TvkcPromoActionFilter& Filter);

// A row of the drop-down list with the values its filter reads (Null where the list has none).
struct TvkcPromoActionListRow {
  Variant Id, SaleRuleId, EventId, SeasonId, BeginTripDate, EndTripDate, VerificationMethod, ClientTypeAvailId, BeginDate,
      EndDate;
};
// The list's period rule: the sale period holds Today, and the order's period (the filter's dates)
// equals the action's trip period (its dates, its season's periods or its event's dates; an open end
// is open) or lies inside it. An action without a trip period takes every order.
bool IsPromoActionPeriodAllowed(const TvkcPromoActionListRow& Row, const TvkcPromoActionFilter& Filter);
// The list's hotel rule: an action without hotel rows is sold for every hotel; else a row whose
// hotel, supplier and contract are each empty or the filter's, and whose quota is empty or the
// filter's (one of its quotas when it lists them).
bool IsPromoActionHotelAllowed(const std::vector<TvkcPromoActionHotelRow>& Rows, const TvkcPromoActionFilter& Filter);

// Whether the action asks for a member check (methods other than 1 and 6), and whether the check
// asks for a confirmation code (3 and 5).
bool PromoActionNeedsMember(const Variant& VerificationMethod);
bool PromoActionNeedsCode(const Variant& VerificationMethod);

class TvkcPromoActionBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcPromoActionBox(QWidget* Parent = nullptr);
  ~TvkcPromoActionBox() override;

  // Mode 0: chosen from the list; 1: reached by a promo code; 2: 1 in the agency edition.
  void Setup(uint8_t Mode, std::function<void(TvkcPromoActionFilter& Filter)> GetFilterValues);
  // The action editor's field (nullptr: the box keeps the value itself).
  void SetDataSource(TDataSource* Source, const std::string& Field = "PromoActionId");
  Variant GetPromoActionId() const;
  // Sets the chosen action as the user would (the change handlers run).
  void SetPromoActionId(const Variant& Id);
  void SetEditorsReadOnly(bool ReadOnly);
  bool EditorsReadOnly() const { return FReadOnly; }
  void UpdateEditorView();
  void ClearPromoAction();
  // Resolves a promo code (as typed into the code editor).
  void EnterPromoCode(const std::string& Code);
  bool IsPromoActionValid(const Variant& PromoActionId);
  // The values of the offer or order the actions are looked for (kept until set again); the owner's
  // values are asked anew at each search. IsRemoting counts where the owner gives none.
  void SetPromoActionFilter(const Variant& HotelId, const Variant& HotelContractId, const Variant& IsRemoting,
                            const Variant& HotelQuotaIds, const Variant& HotelQuotaId, const Variant& SupplierId);
  // A chosen action the search no longer finds for the owner's values is cleared (the change
  // handlers run); false then.
  bool ValidatePromoAction();
  bool NeedsMemberVerification() const;
  TvkcPromoActionMemberVerificationInfo GetMemberVerificationInfo();
  // "VerificationMethod;PromoCode;DiscountTariffId;CommissionTariffId" of an action (Nulls when unknown).
  static std::vector<Variant> PromoActionValues(const Variant& PromoActionId);
  // The hotel rows of an action in the common promo action lookup.
  // Found: whether the lookup holds the action at all.
  static std::vector<TvkcPromoActionHotelRow> PromoActionHotelRows(const Variant& PromoActionId, bool* Found = nullptr);
  // The nominal tariff the chosen action gives the owner's hotel, supplier, contract and quota (the
  // owner's filter values); Null without an action or a fitting row.
  void GetPromoNominalTariffId(Variant& NominalTariffId);
  uint8_t InputMode() const { return FInputMode; }
  uint8_t ViewMode() const { return FViewMode; }

  QLabel* lPromoAction = nullptr;
  QStackedWidget* pEditors = nullptr;
  TgarDBLookupComboBox* ePromoActionId = nullptr;
  TgarTextEdit* ePromoCode = nullptr;
  QToolButton* bClear = nullptr;
  TvkcPromoActionMemberVerificationInfo MemberVerificationInfo;
  // Called at the end of the box's handling of a new action.
  std::function<void(TvkcPromoActionBox* Sender)> OnPromoActionChanged;
  // The host's last test of a list row the box's rules accepted.
  std::function<void(const Variant& PromoActionId, bool& Accept)> OnFilterPromoAction;
  // Whether the drop-down list offers the row, with the filter values as they stand: the edition's
  // verification methods and the sale period, whom the action is sold for, the period rule, the
  // remote-order rule, the hotel rule, then the host's test. A row without an id is refused.
  virtual bool IsListRowOffered(const TvkcPromoActionListRow& Row);
  // Whom the row's action is sold for: the filter's tour, service types and client type among its
  // own, the filter's organisation within its sale rule (the common active lookups).
  bool IsListRowAvailable(const TvkcPromoActionListRow& Row);
  virtual bool IsPeriodAllowed(const TvkcPromoActionListRow& Row) { return IsPromoActionPeriodAllowed(Row, FFilter); }
  const TvkcPromoActionFilter& Filter() const { return FFilter; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void SetViewMode(uint8_t Mode);
  void ActionChanged();
  void UpdateClearButton();
  void RefreshFilterValues();
  bool FindPromoAction(const Variant& Id, const std::string& Code, Variant& Result);
  uint8_t FInputMode = 0, FViewMode = 0;
  bool FReadOnly = false;
  bool FInternal = false;
  std::function<void(TvkcPromoActionFilter&)> FGetFilterValues;
  TvkcPromoActionFilter FFilter;
  Variant FIsRemoting;
  TDataSource* FListSource = nullptr;
};

// The server search (call 315): the id of the action the server finds for an id or a code and the
// filter, empty when none. Tests may answer it themselves.
using TvkcFindPromoActionHook =
    std::function<Variant(const Variant& Id, const std::string& Code, const TvkcPromoActionFilter& Filter)>;
TvkcFindPromoActionHook& FindPromoActionHook();
// The lookup of an action's values; by default the tourism common promo action lookup.
using TvkcPromoActionValuesHook = std::function<std::vector<Variant>(const Variant& PromoActionId)>;
TvkcPromoActionValuesHook& PromoActionValuesHook();
