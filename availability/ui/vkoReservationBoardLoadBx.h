// The hotel reservation board's load box: loads the board of hotels (vko_ReservationBoard_Load: lines
// of quota rooms, their nightly cells, the side tables) for the search parameters, or runs the offer
// search whose portions a polling thread brings in; it answers the hotel grid's questions (through
// the hotel contract box it extends: the same line and cell fields) and books from the board.
#pragma once

class TpulCustomClientDataSet;

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/vkoAllowedStays.h"
#include "availability/vkoBoardCaches.h"
#include "availability/vkoOfferPackets.h"
#include "availability/vkoOfferSearch.h"
#include "orders/boxes/vkoOrderReservation.h"
#include "boards/resources/vkcHotelContractResourceLoadBx.h"

class IvkoEnvironment;
class QWidget;
class TpulClientDataSet;
class TvkoAbodeReservationRegistryDialog;
class TvkoHotelMasterRecordInfo;
struct TprotCall;
struct TvkoAbodeReservationDialogRecord;

// The tourists' ages of a search: the children's ages, then −1 for each adult, as 32-bit
// little-endian integers; empty without tourists.
std::string TouristAgeArray(int32_t Adults, const std::vector<int32_t>& ChildAges);

inline constexpr char PeriodTooLongText[] =
    "Период просмотра наличия мест слишком велик: не более 120 дней вместе с дополнительными днями";
inline constexpr char PricingSettingsText[] =
    "Просмотр наличия номеров проживания не возможен. Для Организации, оформляющей заявку не задана Валюта, Правило "
    "конвертации и Прайс-лист";
inline constexpr char TranspPricingSettingsText[] =
    "Просмотр наличия мест перевозки не возможен. Для Организации, оформляющей заявку не задана Валюта, Правило "
    "конвертации и Прайс-лист";
inline constexpr char AfterStopSaleText[] =
    "При бронировании после остановки продажи номера будут требовать подтверждения.";
inline constexpr char StayDurationText[] =
    "Выбранная величина заезда (%s),  не соответствует возможной длительности (дней): %s";

// Appends every record of Source to Target, field by field by name (target fields made writable),
// adding Offset to the fields named in Shifted; with a KeyField, a record whose key the target
// already holds is skipped. Answers the highest value of the first shifted field written.
int32_t AppendBoardRecords(TDataSet& Target, TDataSet& Source, const std::vector<std::string>& Shifted, int32_t Offset,
                           const char* KeyField = nullptr);
// The largest Id of a dataset (0 when empty or closed).
int32_t MaxRecordId(TDataSet* D);

class TvkoAbodeReservationLoadBoxParams : public TvkcHotelContractResourceLoadBoxParams {
public:
  TvkoAbodeReservationLoadBoxParams(const Variant& BeginDate, const Variant& TourId, const Variant& HotelId,
                                    int32_t AdditionalDays, const Variant& EndDate);
  Variant TourId, HotelId, TownId, MinDuration, MaxDuration, PriceFrom, PriceTill;
  Variant PriceListId, CurrencyId, ExchangeRuleId;
  Variant DirectionId, AreaId, RegionId, CountryId, BaseSeatQuantity, ExtSeatQuantity, CustomerOrgId;
  Variant TouragencyId, SubagencyId, CorporativeClientId, PersonId, PersonalCardId, TourPointId, TourProductType;
  Variant RemotingGuid, ResponsibleOrgId, PromoActionId;
  int32_t CustomerKind = 0;
  std::string TouristAgeArray;  // packed ages (see TouristAgeArray)
  // Packed lists of 32-bit integers (empty: no restriction).
  std::string HotelTypeIdList, GroupHotelIdList, RoomTypeIdList, SalesChannelIdList;
  bool NoZero = false, WithByRequest = true, WithNetworkBlocks = false, ControlRemainsMode = false;
  bool ShowEmptyRoomCategory = false, ShowEmptyPeriodsMode = true;
  mutable bool PeriodTooLong = false;
  // Both dates set and the board (with the additional days at both ends) shorter than 121 days.
  bool IsValid() const override;
  void Clear() override;
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
};


class TvkoReservationBoardLoadBox : public TvkcHotelContractResourceLoadBox, public TvkoOrderReservationBooking {
public:
  TvkoReservationBoardLoadBox();
  ~TvkoReservationBoardLoadBox() override;

  // The session's broker for the board and for the hotel contract box's own loads.
  void SetBroker(TgarConnectionBroker* Broker);
  // Connects a dataset of a dialog the box serves the way the board reaches the server.
  void ConnectLikeBoard(TgarClientDataSet& DataSet);
  TvkoAbodeReservationLoadBoxParams& BoardParams() { return static_cast<TvkoAbodeReservationLoadBoxParams&>(*Params); }
  bool AgencyMode = false;
  // Options the host sets before a load (sent in the Flags): only agency blocks, the first level
  // reloaded, categories expanded first.
  bool BlocksOnly = false, FirstLevelReload = false, CategoryExpansionFirst = false;
  // A load searches offers (the offer search and its polling) instead of loading the board; a
  // merged load in this mode also copies the board to the first level.
  void SetOffersMode(bool Value) { FOffersMode = Value; }
  bool GetOffersMode() const { return FOffersMode; }
  // Restrict a load to one room category.
  bool RoomCategoryGiven = false;
  Variant RoomCategoryId;
  // Add the answer to the loaded board instead of replacing it; IdCounter: the highest line or
  // cell Id handed out so far. FirstMerge: the merged answer takes the place of the board's lines,
  // cells and closed periods (the first room category loaded after a full load); the room
  // categories (RBmaster) and the side tables stay.
  bool MergeMode = false;
  bool FirstMerge = false;
  // Work out the cells' corrected ends (their end day with the check-out time) right after each
  // load; off, they are worked out when a stay is first checked.
  bool CorrectEndDates = true;
  int32_t IdCounter = 0;
  // The agency edition of the program (its application environment): no booking after a stop-sale
  // or of an expired order. Taken from the environment when the box is made.
  bool AgencyEdition = false;
  // The registry dialog a booking into a new order book runs (none: the operator's).
  std::function<std::unique_ptr<TvkoAbodeReservationRegistryDialog>(
      TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record, QWidget* Parent)>
      ReservationDialogClass;
  // How the box calls the tour-operator module (the session's call wrapper; tests put their own).
  std::function<void(const TprotCall& Call, std::vector<Variant>& Args)> CallServer;
  // The polling thread's server (made from the session when none is given).
  std::function<std::shared_ptr<IvkoOfferJobServer>()> OfferJobServer;
  uint32_t PollIntervalMs = 5000;
  int32_t OfferPortionSize = 10000;  // offers a portion holds at most (the server's unit)

  // The host's step after a booking run of the box (the board dialog reloads the board).
  std::function<void(TvkoReservationBoardLoadBox& Box)> AfterReservationEvent;
  // The base's refresh, then the host's AfterReservationEvent.
  void AfterReservation(bool Booked) override;

  std::unique_ptr<TvkcResourceLoadBoxParams> CreateParams() override;
  void InitParams() override;
  void LoadData(TvkcResourceLoadBoxParams& P) override;
  void AfterLoad() override;
  void ClearData() override;
  // The board's params (a TvkoHotelReservationBoardParams): the params' hotel and agency, the loaded
  // period with its additional days (centred on today without dates).
  std::unique_ptr<TgarCalendarReservationBoardParams> CreateBoardParams() override;
  // The line of that Id as the views ask of it (nil while not loaded or without such a line).
  std::unique_ptr<TvkoHotelMasterRecordInfo> CreateMasterRecordInfo(int32_t RowId);
  std::unique_ptr<TgarMasterRecordInfo> CreateRowData(int32_t RowKey) override;
  int32_t GetLoadFlags() const;
  // Raises the pricing settings message when the params lack a price list, an exchange rule or a currency.
  void CheckPricingSettings() const;
  // The board's first day: the params' begin less the additional days, not before today when the
  // user may not book dates already past.
  double BoardBeginDate(const TvkoAbodeReservationLoadBoxParams& P, double Today) const;
  // The customer's organisation when the params have none (the session's organisation).
  std::function<Variant()> DefaultCustomerOrgId;

  // ---- the offer search ----
  TvkoACTSummary Summary;
  TvkoACTLoadedRecords LoadedRecords;
  std::unique_ptr<TvkoACTResults> Results;
  std::vector<TvkoOfferRow> Offers;  // the offers merged so far
  std::string OfferSearchText, StatisticsText;
  // The server stopped the search at its most offers: how many it delivered (0: none left out).
  int32_t OffersPartialCount = 0;
  // Which of the two server texts the box hands on: the offer search's (also whenever offers mode is
  // set) or the board statistics'.
  bool UseOfferSearchText = false;
  std::string GetSearchText() const { return UseOfferSearchText || FOffersMode ? OfferSearchText : StatisticsText; }
  // The host's progress of a search (its further portions waiting, whether it finished, whether the
  // server is overloaded), told by NotifyOffersPortion.
  std::function<void(int32_t PendingCount, bool Finished, bool Overloaded)> OnOffersProgress;
  void NotifyOffersPortion(int32_t PendingCount, bool Finished, bool Overloaded);
  // Starts a search for the parameters (call 335) and hands its answers to StartOfferPolling. A
  // load in offers mode runs it; a host may run it on its own.
  void StartOfferSearch();
  // The first portion of a search becomes the offers and the summary at once (the previous search's
  // polling stops); a job the server still runs is polled for further portions, which are counted
  // until MergeOfferPortions.
  void StartOfferPolling(int32_t JobHandle, int32_t Index, const Variant& Packet, bool Overloaded);
  void MergeOfferPortions();
  bool IsOfferPolling() const { return Results && Results->Thread; }
  // The board's answer as a whole, copied after a merged load in offers mode (nil before).
  void CopyBoardToFirstLevel();
  TDataSet* GetFirstLevelDataSet();
  // The single-portion search of one stay (the reservation dialog's offers), of the stay's hotel when
  // given (a board of several hotels searches the picked one's), within a partner's block when given.
  std::vector<TvkoOfferRow> SearchOffersForStay(double BeginDate, double EndDate, const Variant& HotelId = Variant::Null(),
                                                const Variant& BlockId = Variant::Null());
  // The price request of one room category: its offers over the search's starts and stays, priced
  // anew for the customer kind, the tour and the promo action given, in one portion.
  std::vector<TvkoOfferRow> RequestRoomCategoryPrices(const Variant& CustomerKind, const Variant& TourId,
                                                      const Variant& PromoActionId, const Variant& RoomCategoryId);

  // ---- the hotel's clock ----
  // The params' hotel (Null: a board of several hotels).
  Variant GetParamsHotelId() const;
  bool HasNoHotel() const;
  // The hotel's time zone (its town's; Null when the lookups do not tell one).
  static Variant GetHotelTimeZone(const Variant& HotelId);
  // A UTC moment on the hotel's clock (unchanged without a hotel or its time zone; the zones are the
  // session's unless given).
  static double ToHotelLocalTime(const Variant& HotelId, double UTCTime, TpulCustomClientDataSet* TimeZones = nullptr);
  // Now on the params' hotel's clock (Unassigned without a hotel).
  Variant GetHotelNowTime() const;
  // The UTC clock and the time zones the hotel's clock is read with (tests put their own; none: the
  // system clock and the session's zones).
  std::function<double()> UTCNow;
  TpulCustomClientDataSet* TimeZones = nullptr;
  // The "now" a line's stop sale counts from: for a board of one hotel the moment of the load on the
  // hotel's clock, else the line's own (the server's), else the workstation's.
  TgarDate GetRowNowDateTime(int32_t RowKey) override;
  // The hotel's clock of a loaded board of one hotel, which every line and the board grid's
  // stop-sale shading count from; false for a board of several hotels.
  bool GetBoardNowDateTime(TgarDate& Now) override;

  // ---- queries of the loaded board ----
  Variant LineValue(int32_t LineId, const char* Field);
  // Field of the first line whose KeyField is Key; Unassigned while not loaded or without such a line.
  Variant FirstLineValue(const char* KeyField, const Variant& Key, const char* Field);
  // What the lines tell of their quotas, timetables and blocks (the first line with the key; empty
  // values while not loaded or when no line has it).
  void GetLineVisitTimetable(int32_t LineId, Variant& Value);
  void GetQuotaOfVisitTimetable(const Variant& HotelVisitTimetableId, Variant& Value);
  void GetQuotaHotelSetId(const Variant& HotelQuotaId, Variant& Value);
  void GetQuotaSupplierId(const Variant& HotelQuotaId, Variant& Value);
  // The quota's contract as an array (HotelContractName, HotelContractDate).
  void GetHotelContractText(const Variant& HotelQuotaId, Variant& Value);
  void GetTimetableHotelId(const Variant& HotelVisitTimetableId, Variant& Value);
  // An agency block's block group and back, and the block group's short name.
  void GetGroupBlockOfPartnerBlock(const Variant& HotelRsrvPartnerBlockId, Variant& Value);
  void GetPartnerBlockId(const Variant& GroupBlockId, Variant& Value);
  void GetBlockGroupShortName(const Variant& HotelRsrvPartnerBlockId, std::string& Text);
  // The moments a stay of the line begins and ends: the check-in time of its first day and the
  // check-out time of its last, by the line's hotel set, kept a day at a time while loaded.
  void ApplyCheckTimes(int32_t RowKey, TgarDate& CheckIn, TgarDate& CheckOut) override;
  // The stay lengths the visit timetable allows on Date (all Unassigned while not loaded or for a
  // timetable no line has).
  void GetTimetableDurations(const Variant& HotelVisitTimetableId, TgarDate Date, Variant& VisitDurations,
                             Variant& ExtDuration, Variant& MaxDuration);
  // The line's stop-sale hours (0 for a line not loaded) and whether it books by request after it.
  int32_t GetLineStopSale(int32_t LineId);
  // The days after a line's now in which its stop sale holds: its stop-sale hours in days.
  double GetRowStopSalePeriod(int32_t RowKey) override { return GetLineStopSale(RowKey) / 24.0; }
  bool GetLineByRequestAfterStopSale(int32_t LineId);
  // The cell's own stop-sale period and by-request flag; false when the cells lack them or the cell.
  bool GetCellStopSale(int32_t CellId, Variant& Hours, Variant& ByRequest);
  // The block groups of the quota's lines of the room category that have a cell beginning on
  // BeginDate and one ending on EndDate, each once, in line order (List cleared first).
  void GetBlockGroupsForStay(const Variant& HotelQuotaId, const Variant& RoomCategoryId, std::vector<Variant>& List,
                             const Variant& EndDate, const Variant& BeginDate);
  // The hotel's calendar in the hotel lookup; false when the hotel is not there.
  static bool GetHotelCalendarId(const Variant& HotelId, Variant& CalendarId);
  // Display names in the current language: a hotel's (hotel lookup), the params' hotel's (empty for a
  // board of several hotels), a quota's and a visit timetable's (the board's tables); empty when the
  // record is not there.
  static void GetHotelName(const Variant& HotelId, std::string& Text);
  void GetHotelDisplayName(std::string& Text);
  void GetHotelQuotaName(const Variant& HotelQuotaId, std::string& Text);
  void GetVisitTimetableName(const Variant& HotelVisitTimetableId, std::string& Text);
  // The timetable's description, else the description of the quota (the given one, or the quota of
  // the timetable's first line); empty without a timetable.
  void GetVisitTimetableDescription(const Variant& HotelVisitTimetableId, const Variant& HotelQuotaId, std::string& Text);
  // The hints of the board's quota and block group lookups: the quota's name with its contract's
  // number and date; the block group's name and description, a line each.
  std::string erHotelQuotaLookupPropertiesGetVerboseHint(const Variant& HotelQuotaId);
  std::string erGroupBlockLookupPropertiesGetVerboseHint(const Variant& GroupBlockId);
  // The price hint of a cell: its lowest and highest nightly price in the board's currency and
  // whether the price is to be confirmed, a line each; empty without those fields or the cell.
  std::string GetCellPriceHint(int32_t CellId);
  // A line of the room category is loaded.
  bool IsRoomCategoryLoaded(const Variant& RoomCategoryId);
  // A stay of the category may begin on BeginDate (a cell of the category begins that day) and, with
  // CheckEnd, end on EndDate (the corrected end of that cell or of a later cell of its line, not
  // after the params' end); the day tested lies in the board with its additional days.
  bool IsStayAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd, const Variant& EndDate);
  // A cell of the category and quota begins on BeginDate and one ends (corrected) on EndDate.
  bool IsQuotaStay(const Variant& RoomCategoryId, const Variant& BeginDate, const Variant& HotelQuotaId,
                   const Variant& EndDate);
  // The line of a stay and its begin and end cells; false when any is missing.
  bool FindStayCells(int32_t LineId, double BeginDate, double EndDate, int32_t& FirstCell, int32_t& LastCell);
  // Whether a stay from BeginDate to EndDate (its last night), counted in days with both ends, is a
  // length the visit timetable allows on BeginDate; the error box when not and ShowError. False when
  // the timetable or a date is empty.
  bool CheckStayDuration(const Variant& HotelVisitTimetableId, double BeginDate, bool ShowError, double EndDate);
  // The first line with the timetable (−1 when none or not loaded).
  int32_t LineOfVisitTimetable(const Variant& HotelVisitTimetableId);
  // The closed periods of the lines (FirstLevelId, BeginDate, EndDate: the check-out day after the
  // last closed night); nil while not loaded.
  TDataSet* GetStopSalePeriods();
  // The special conditions of the board's room categories (the rows of vkc_Action_Load); nil while
  // not loaded.
  TDataSet* GetActions();
  // In place of the loaded tables (a board loaded from datasets).
  void SetStopSalePeriods(TDataSet* Periods) { FStopSales = Periods; }
  void SetQuotasAndBlockGroups(TDataSet* Quotas, TDataSet* BlockGroups) { FQuotas = Quotas, FBlockGroups = BlockGroups; }
  // The quotas (HotelQuotaId, HotelQuotaShortName, Name_multilanguage, Description_multilanguage,
  // RemotingInteractID, DocNumber) and agency block groups (GroupBlockId, shortname, ...) of the
  // loaded board; nil while not loaded.
  TDataSet* GetHotelQuotaDataSource();
  TDataSet* GetAbodeBlockGroupDataSource();
  // The board's room categories (RBmaster: RoomCategoryId, HotelId, LineCount, QuantityValue,
  // MinPrice, MaxPrice, PriceStatus, OnArrivalPayment and the tariffs) as the last full load
  // answered them; nil while not loaded.
  TDataSet* GetMasterDataSet();
  // Whether the user may sell through a stop-sale (then its periods are only marked "E" on the
  // board), book after the stop-sale moment, and book dates already past: never in agency mode,
  // and in the agency edition only on request.
  bool GetStopSaleOption() const { return !AgencyMode && !AgencyEdition; }
  bool CanReserveAfterStopSale() const { return !AgencyEdition; }
  bool CanReserveExpiredOrder() const { return !AgencyMode && !AgencyEdition; }
  // The stop-sale check of a picked stay: AfterStopSale tells whether BeginDateTime lies within the
  // stop-sale period from the line's now (the begin cell's period and by-request flag when the cells
  // carry them, else the line's). False when the booking may not go on: the user declined the
  // on-request question, or the period is closed to the user.
  bool CheckStopSale(int32_t LineId, int32_t BeginCellId, double BeginDateTime, bool& AfterStopSale);
  // Asked instead of the user (tests): the questions.
  std::function<bool(const std::string&)> Confirm;

  // ---- booking ----
  // Call 320 with a reservation document; answers the result code (negative: refused) and the
  // booked orders and prices. The customer's environment gives the employee, contracts, person and
  // subagency card (the session's environment when none is given); CustomerType is the request's,
  // the stored type of the buyer (protCustomerType); the options are the box's.
  int32_t Reserve(const std::string& DocumentText, const Variant& TimetableId, bool IncompletePlacing, Variant& Booked,
                  Variant& Prices, std::shared_ptr<IvkoEnvironment> Environment, int32_t CustomerType,
                  int32_t OrderNumber = 1, int32_t BookNumber = 0);
  // Call 346: books orders of the availability request of that number with the tourists of a
  // TouristList document; answers the result code (negative: refused) and the server's message.
  int32_t ReserveRequest(int32_t DocNumber, const std::vector<int32_t>& OrderNumbers, const std::string& TouristList,
                         std::string& Message);
  // The arguments of call 320 after the link data, as Reserve sends them.
  static std::vector<Variant> ReserveArgs(IvkoEnvironment* Environment, int32_t CustomerType,
                                          const std::string& DocumentText, int32_t OrderNumber, const Variant& TimetableId, bool MayAfterStopSale,
                                          bool MayExpired, bool IncompletePlacing, int32_t BookNumber);
  bool ConfirmReservationResults(const TvkoReservationResultList&) override { return false; }
  void CancelReservation(const Variant& Key) override;
  std::shared_ptr<TvkoReservationResults> CreateReservationResults(const TvkoReservationParams&) override { return nullptr; }
  void RefreshBoard() override { Refresh(); }

private:
  void Call(const TprotCall& Call, std::vector<Variant>& Args);
  bool FOffersMode = false;
  // The board's tables go (an offer search takes its place).
  void CloseBoard();
  std::unique_ptr<TpulClientDataSet> dsFirstLevel;
  // The cells with their line's category and quota and their end with the check-out time, once a load.
  struct TStayCell : TvkoStayCell {
    int32_t HotelQuotaId = 0;
  };
  const std::vector<TStayCell>& StayCells();
  void CorrectStayEnds();
  std::vector<TStayCell> FStayCells;
  bool FStayCellsDone = false;
  TvkoIsAllowedEndDateOptimizer FEndDays;
  // The lines' stop-sale hours by line Id, and what the cells need of their lines with the hotel
  // sets' check times, taken after each load.
  TvkoIntegerFieldValueList FLineStopSales;
  std::unique_ptr<TvkoInternalCalcCash> FCalcCash;
  // The UTC moment of the last load (0: none) and that moment on the params' hotel's clock, turned
  // when first asked (Unassigned: not yet).
  double FLoadUTC = 0;
  Variant FHotelNow;
  Variant CustomerOrg(const TvkoAbodeReservationLoadBoxParams& P) const;
  void SetBoardParams(TgarClientDataSet& D, const TvkoAbodeReservationLoadBoxParams& P, double Begin, double End);
  // The board's load from the server: a full one, or an answer merged into the loaded board.
  void LoadBoard(const TvkoAbodeReservationLoadBoxParams& P, double Begin, double End);
  void MergeLoad(const TvkoAbodeReservationLoadBoxParams& P, double Begin, double End);
  std::vector<Variant> SearchArgs(int32_t PortionSize, const Variant& Begin, const Variant& End, const Variant& MinNights,
                                  const Variant& MaxNights);
  std::unique_ptr<TgarClientDataSet> FBoard;
  std::vector<std::unique_ptr<TpulClientDataSet>> FTables;
  std::unique_ptr<TpulClientDataSet> FMaster;
  TDataSet* FStopSales = nullptr;
  TDataSet* FQuotas = nullptr;
  TDataSet* FBlockGroups = nullptr;
};
