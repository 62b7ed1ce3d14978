// The edit box of a hotel accommodation order (kind 101) in the order book editor: the header that
// fixes what the order books (hotel, room category, stay, hotel set; each change clears what
// depends on it), the rooms with their places and tourists, the places' packets, and the
// placings of the order's hotel set. A room is added with the places of the chosen placing, its
// tourists seated by age and the packets the set makes necessary; a tourist without a place is
// added where the set allows one.
#pragma once

class TvkoCustomOrderBookNecessaryServicesSnapshotRecord;
class TvkoOrderBookEditFrame;

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <functional>

#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/hotel/vkoAbodeOrderSaveRules.h"
#include "orders/hotel/reservation/vkoAbodeReservationDataProvider.h"
#include "orders/hotel/reservation/vkoAbodeReservationDialogOwner.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulRestore.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class TgarDBCheckBox;
class TgarDBMultiLanguageEdit;
class QToolButton;
class TDataSource;
class TvkoNonstandardServicePick;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBTextEdit;
class TgarDBSpinEdit;
class TgarGridDBTableView;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarEditProperties;
class TgarMultiLanguageEditProperties;
class TvkcEditRepositoryLookupComboBoxItem;
class IgarDataControlProviderHelper;
class TpulClientDataSet;
class TgarClientDataSet;
class TvkcHotelSetLoad;
class IvkoOrderBookDataFrameAccess;
class TgarCustomClientDataSet;
class TvkcAbodeLoadBoxParams;
class TvkoAbodeQuotaReservationDialog;
class IvkoAbodeOrderBoard;
struct TvkoTransmigrationRoom;
struct TvkoTransmigrationPlace;
struct TvkoTransmigrationService;

class TvkoOrderBookAbodeOrderEditBox : public TvkoOrderItemEditBox,
                                       public IvkoOrderBookAbodeorderBox,
                                       public IvkoAbodeReservationDialogOwner,
                                       public IvkoAbodeReservationDataProvider {
  Q_OBJECT
public:
  explicit TvkoOrderBookAbodeOrderEditBox(QWidget* Owner = nullptr);
  ~TvkoOrderBookAbodeOrderEditBox() override;
  // IvkoOrderBookAbodeorderBox: the hotel picked outside the box, as if chosen in it.
  void SetHotel(const Variant& HotelId) override;

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool AddOrder() override;
  // A new order saved into the book has the transfer offered once the book is saved (not while a
  // booking packet writes it).
  bool PostOrder() override;
  bool LocateOrder(const Variant& OrderNumber) override;
  // An order that other orders of the book are linked to stays (told which); otherwise the rooms
  // it holds on the board are given back before it goes.
  bool DeleteOrder() override;
  void RefreshOrderView() override;
  void CancelOrderEdit() override;
  bool ValidateOrder(std::string& Message) override;
  // The whole order annulled with its penalties: the transfer and service orders linked to it
  // with it (the user keeps those he may annul; new ones must be deleted first), through the
  // order book's annulment (the server's penalties in the annulment dialog).
  bool ExecuteOrderAvoidance() override;
  // Zeroes the side's penalties ("Customer" or "Supplier") of every room of the order, its places'
  // packets and tourist services and its room services: the same side all the way down.
  void ClearOrderPenalties(const std::string& Prefix) override;

  // ---- annulment of single rows (vkoAbodeOrderAvoidance.cpp) ----
  // The rows annulled one by one in a stored order: the current room with everything in it
  // ("Аннулировать номер"), packet of the current place ("Аннулировать пакет"), room service
  // ("Аннулировать услугу"), free tourist service ("Аннулировать услугу туриста"). The penalty is
  // priced by the server and confirmed in the annulment dialog; the row stays annulled with its
  // moment and penalties until the save sends it. False when refused (told), declined or not allowed.
  enum TAvoidKind : int32_t { akRoom = 0, akPacket = 1, akRoomService = 2, akTouristService = 3 };
  bool AvoidRow(int32_t Kind);
  bool AvoidRoom() { return AvoidRow(akRoom); }
  bool AvoidPacket() { return AvoidRow(akPacket); }
  bool AvoidRoomService() { return AvoidRow(akRoomService); }
  bool AvoidTouristService() { return AvoidRow(akTouristService); }
  // The current row of the kind may be annulled now (the buttons' state).
  bool CanAvoidRow(int32_t Kind);
  // Annuls the current room with everything in it for the deletions: the rows that need a penalty
  // (of an invoiced order, confirmed or needing no confirmation; none when Formal without
  // NeedsPenalty in an order not invoiced) through the annulment dialog, the rest marked annulled
  // now (a packet's services go with their packet). A room priced per room annuls its shared
  // packets first (AnnulPerRoomPackets). True when the room ended annulled; a refusal or a failed
  // apply stops it, what was annulled before staying annulled in the edit.
  bool AnnulRoom(bool Formal, const Variant& NeedsPenalty);
  // The packets of a room priced per room, shared by its places: a confirmed room's (or an
  // invoiced order's) are annulled after the question, the current one through the annulment
  // dialog; else they are deleted. The places lose their confirmation and the packets' services go.
  bool AnnulPerRoomPackets();
  // The order is invoiced, or the current room's places or room services, or any tourist service
  // of the order, are confirmed: the room may only be annulled.
  bool RoomNeedsAnnulment();
  // "Удалить номер": a stored order's room that may only be annulled is annulled after the
  // question (a reserved or confirmed one with its penalties, else by AnnulRoom); the others are
  // deleted. The rooms of a new order are refused ("Невозможно удалить номер.").
  bool DeleteRoom();
  // Zeroes the side's penalties ("Customer" or "Supplier") of the current annulled room and of
  // everything in it ("Обнуление штрафов покупателя/поставщика за номер").
  bool ResetRoomPenalty(const std::string& Prefix);
  void UpdateAvoidButtons();
  // The editor's "Отображать аннулированные услуги": the annulment and penalty bands of the rooms,
  // packets and services show (penalties not in the agency edition).
  void SetShowAvoided(bool Value) override;
  void ShowAvoidedLines(bool Show);
  // The views of rooms, places, packets, tourist services and room services: their annulled rows
  // show only with the annulled services.
  std::vector<TgarGridDBTableView*> AvoidableViews() const;
  // How the views draw their rows (vkoAbodeOrderStyles.cpp): annulled rows greyed, necessary ones
  // and a packet's services marked, a tourist's main place of several in bold and his others
  // greyed; the cells' hints end with the note of the row's mark; the room's number, a packet's
  // days and a price that comes from the tariff read as texts.
  void InstallRowTexts();
  // The order's description: its hotel, room category, stay and rooms.
  std::string GetOrderDescriptionText() override;
  // The service views' cost, nominal, initial cost and commission columns (read here, "(По
  // тарифу)" where the tariff prices the line) and the tourist services grouped by service type or
  // packet (vkoAbodeOrderServiceColumns.cpp). Made before the row texts, which mark every column.
  void InstallServiceColumns();
  // The services' nominal and initial costs show as the rooms' do.
  void UpdateServiceCostColumns();
  std::vector<std::pair<TgarGridDBTableView*, TgarGridColumn*>> FServiceNominalColumns, FServiceInitialColumns;
  TgarGridColumn* gbvVko_abodeordertouristserviceGroupField = nullptr;
  // The penalty columns of the rooms, packets, tourist services and room services: the price
  // popup editor, editable on an annulled row by who holds the side's right (the customer's also
  // needs a customer on the book). A value typed or chosen where the row had none drops the
  // order's penalty schedule of its side; the packets' supplier penalty asks the editor first
  // whether the invoiced order may change, and goes back when refused.
  struct TPenaltyColumns {
    TgarGridDBTableView* View;
    TpulCustomDataFrame* (TvkoOrderBookAbodeOrderEditBox::*FrameOf)();
    TgarGridColumn *Customer = nullptr, *Supplier = nullptr;
  };
  std::vector<TPenaltyColumns> PenaltyColumns;
  // A penalty editor's value changed (Done: its popup closed) on the level of the columns.
  void PenaltyEdited(const TPenaltyColumns& Level, bool Customer, bool Done, TgarCustomEdit* Editor);
  QPushButton *bAvoidRoom = nullptr, *bAvoidPacket = nullptr, *bAvoidRoomService = nullptr, *bAvoidTouristService = nullptr;
  QToolButton* bRoomPenalty = nullptr;
  QAction *aAvoidOrderPlaceCustomerPenalty = nullptr, *aAvoidOrderPlaceSupplierPenalty = nullptr;
  // A header editor's value changed (before its binding writes the field): the value goes into the
  // order and the cascade runs, only while the order is edited and only when the value really
  // changed.
  void HeaderChanged(TvkoAbodeHeaderChange Change, const Variant& Value);
  // A room of the placing with its places, tourists seated by age and the necessary packets of
  // each place; Null ("Добавить номер"): a room without a placing, whose places its "Вариант
  // размещения" cell builds when a placing is first picked. The message of a refusal in Error.
  bool AddRoom(const Variant& RoomPlacingId, std::string& Error);
  // Every room of the order goes, from the first (the box's own deletion: no room's questions),
  // to take a reservation back. False, without the reserved look recomputed, when one stays.
  bool DeleteAllRooms();
  // A board's results reach this box as its booking packet: none is applied here, so a run of
  // results handed to it is refused with nothing to take back (its rooms stay).
  // A new book in the editor: the order's edit ends, and the board forgets the last book's rooms and
  // parameters.
  void ResetForNewOrderBook() override;
  // After a booking written into the order, or its release, in this edit the edit is not cancelled
  // ("Отменить" is off): the rooms are the server's answer. A new edit or order starts afresh.
  bool CanCancelOrderEdit() override { return TvkoOrderItemEditBox::CanCancelOrderEdit() && !ReservationCancelled; }
  bool ApplyReservationResult(TvkoReservationResults&) override {
    const TpulRestoreValue Applying(ApplyingBoardResults, true);
    return false;
  }
  // Raised while a board's reservation results are applied to the box: what they change is the
  // board's booking, so a room they rebuild after the stop sale is marked for the hotel's
  // confirmation without the user's question.
  bool ApplyingBoardResults = false;
  // A tourist without a place in the current room (the first tourist whose age fits).
  bool AddNoPlaceTourist(std::string& Error);
  // "Удалить туриста без места": the current place of a tourist without a place goes. One whose
  // lines are confirmed or necessary, or of an invoiced order, may only be annulled (asked): a copy
  // of the room keeps the tourist's places with their lines and is annulled. False when nothing went.
  bool DeleteNoPlaceTourist();
  bool CanDeleteNoPlaceTourist();
  // The place frame's delete: a place of a non-standard room the user deletes on the places level
  // (Ctrl+Del) is refused there and deleted by DeleteNonStandardPlace from the loop; the box's own
  // deletions pass.
  void dfVko_abodeorderplaceDelete(bool& Allow);
  // Deletes the current place of a non-standard room, its lines kept in the room's annulled copy
  // (CopyPlaceForAnnulment); any failing step undoes everything. False when nothing went.
  bool DeleteNonStandardPlace();
  // Writes the current place, with its packets and its services outside packets that were not
  // stored unconfirmed, into the room's copy (the room whose AbodeOrderRoomLinkId is the room's Id,
  // else a new one). CopyId, PlaceId and Stored tell the copy, the place written into it and
  // whether the copy was a stored row.
  bool CopyPlaceForAnnulment(Variant& CopyId, Variant& PlaceId, bool& Stored);
  // The current place's lines not annulled yet: through the server's annulment with its penalties
  // where WithPenalty says so, else marked annulled at Now (a packet's services go with it; packets
  // only WithPackets). False when a line could not be annulled.
  bool AnnulPlaceLines(const std::function<bool(TpulCustomDataFrame*)>& WithPenalty, bool WithPackets, TDateTime Now);
  // Every packet and every service outside packets of the current place is annulled.
  bool PlaceLinesAnnulled();
  // The current place takes the tourist (Null: none), as picked in its "Турист" cell: checked by
  // age (asked about or refused), then the place and the room's other places of the new and the
  // previous tourist keep one main place per tourist. False when refused or a line could not go.
  bool ChooseTourist(const Variant& TouristId);
  // Whether the tourist may take the current place (by age and type; asked about otherwise).
  bool CheckChosenTourist(const Variant& TouristId);
  // The tourist (born then) does not fit the current place: his age does not fit its type, he is
  // too young for any place, or he holds another place of a room where nobody may take two.
  bool IsTouristTypeMismatch(const Variant& TouristId, const Variant& BirthDate);
  bool FitsCurrentPlace(const Variant& TouristId, const Variant& BirthDate);
  // The book's tourist's birth date (Null when unknown).
  Variant TouristBirthDate(const Variant& TouristId);
  // The current place is the tourist's main place unless another place of the room already is.
  // Becoming main it takes the set's necessary services in place of the typed ones; ceasing to be,
  // it loses its tourist services (a stored one annulled) and, unless the room is priced per room
  // or by the set's packet, its packets.
  bool UpdatePlaceMainFlag(const Variant& TouristId);
  // The place's services follow its packets: the services typed for it that the set no longer
  // sells with them go (a stored one that may be annulled is annulled), the set's necessary ones
  // are written, and one packet service line per service that a packet includes, over the part of
  // the packet's days it is given on.
  void RebuildPlaceServices(TpulCustomDataFrame& Services, TDataSet& Packets);
  // The services the set makes necessary for the current place (TouristTypeId given, with its
  // packets) or for the current room (Null); DeleteTyped first removes the level's typed lines.
  // False when a line may not be deleted.
  bool RebuildNecessaryServices(const Variant& TouristTypeId, bool DeleteTyped);
  // Ticks or unticks the current packet's confirmation; the equal packets of every place of a room
  // priced per room (asked about), else of the place, follow from the message loop. False for a
  // packet that needs none or is annulled.
  bool ConfirmPacket(bool Confirmed);
  // Marks the first-day (1) and last-day (2, both 3) services of each place's packets in the room
  // (FirstLast). In full for an order not saved yet and while a placing change or a packet merge
  // runs; a saved order keeps its marks otherwise.
  bool MarkFirstLastServices(TDataSet& Room);
  // The current room takes another placing of the set (picked in its "Вариант размещения" cell): its tourists seated again by type and age, the packets and services the set
  // still allows moved to their new places, what waits for a confirmation and does not move
  // deleted once the user agrees, and the rest kept in an annulled copy of the room. False with
  // nothing changed when refused (the reason in Error unless already shown) or declined.
  bool ChangeRoomPlacing(const Variant& NewPlacing, std::string& Error);
  // The current room between a placing of the set and a non-standard one the user names, for who
  // holds asoAbodeOrderNonStandardService: to the non-standard placing after its question, named
  // as its placing was ("Нестандартный вариант размещения" without one), its placing, per-room
  // price and confirmation dropped; back, the room has no placing until one is chosen. False when
  // nothing changed.
  bool ToggleNonStandardRoomPlacing();
  // The rooms view's non-standard placing column (a click or the space bar toggles, a priced room
  // only for who may change costs) and the placing column's name of a non-standard room.
  void InstallNonStandardPlacingColumn();
  TgarGridColumn* gbvVko_abodeorderroomIsNonStandardRoomPlacing = nullptr;
  // "Вариант размещения": a standard room picks another placing of the set in it (the placing
  // change), a non-standard one edits its placing's name; RoomPlacingId and the name hidden.
  void InstallCurrentRoomPlacingColumn();
  TgarGridColumn* gbvVko_abodeorderroomCurrentRoomPlacing = nullptr;
  // "Турист" of the places: the tourist picked among the book's tourists the place may take
  // (ChooseTourist); the TouristId column hidden behind it.
  void InstallTouristChoiceColumn();
  TgarGridColumn* gbvVko_abodeordertouristTourist = nullptr;
  // The tourist cell's editor (made on first use; nullptr without the book's tourists) and whether
  // its list offers the tourist to the current place.
  TgarEditProperties* TouristLookupProperties();
  bool TouristOffered(const Variant& TouristId);
  // The place's "Тип туриста" list: a place without a seat keeps type 2, any other lists every type.
  bool PlaceTouristTypeOffered(const Variant& TouristTypeId);
  TvkcEditRepositoryLookupComboBoxItem* FTouristLookup = nullptr;
  QObject* FTouristLookupSource = nullptr;
  // The current non-standard room takes that name for its placing. False when nothing changed.
  bool RenameNonStandardRoomPlacing(const Variant& Name);
  // The placing cell's editors: the name in every language, and the placings the order's set
  // allows for the stay (made on first use; nullptr without the session's repository).
  TgarEditProperties* RoomPlacingNameProperties();
  TgarEditProperties* RoomPlacingLookupProperties();
  bool RoomPlacingOffered(const Variant& Placing);
  TgarMultiLanguageEditProperties* FRoomPlacingName = nullptr;
  TvkcEditRepositoryLookupComboBoxItem* FRoomPlacingLookup = nullptr;
  // The header is frozen while the order has rooms.
  virtual void UpdateReservedState();
  // An order booked through a remote hotel system (it has the remote identifier).
  bool IsRemoteOrder();
  // Rooms of the order were booked by request (a reservation row books some by request).
  bool IsReservedByRequest();
  // A change of an order whose remote exchange is active is synchronised with the supplier: the
  // warning after its save says so instead of asking to send the order again.
  std::string GetResendToSupplierText() override;
  // False while the box marks a remote booking as sent (the booking itself is with the supplier);
  // every call clears that state.
  bool CanChangeRemoteOrder() override;
  // "Синхронизация заказа": the book saved first (asked), the server synchronises the order with
  // the remote system, the book is read again and the protocol shown. False when nothing was called.
  bool SynchronizeOrder();
  QPushButton* bSyncronize = nullptr;
  // The order's documents ("Документы"): changed by who holds the right; a document names a tourist
  // who stays in one of the order's rooms (a place not annulled).
  std::string AttachmentRight() override { return "asoOrderBookAbodeFileEdit"; }
  void RefreshAttachmentTourists();
  // Costs are changed outside the agency edition by who holds the right to change costs; the
  // nominal cost is shown to them for orders under contract, with a one-off contract, or with a
  // one-off supplier card that names a partner or a hotel or is under a commission contract.
  bool CanChangeCost();
  bool ShowsNominalCost();
  bool IsCommissionContractOrder();
  void UpdateCostColumns();
  // The price box follows the order's mode (outside the agency edition): without contract, or for a
  // user who sees nominal costs, its initial and nominal tariffs are shown; its nominal tariff
  // column needs that right; the supplier's penalty and discount tariff columns are the contract's.
  void UpdateCostControls();
  // The one-off supplier card chosen in "Разовый поставщик:" (also while the order has rooms): the
  // card's partner, organisation, hotel and commission flag go into the order, then the costs the
  // old supplier was to be paid are cleared where the order no longer keeps nominal costs.
  void OnceOnlySupplierChanged(const Variant& CardId);
  void ApplyOnceOnlySupplierCard();
  // The nominal and initial costs of every room, its room services and its places' tourist
  // services, unless the order keeps nominal costs (ShowsNominalCost) or has no room. The current
  // room and place stay.
  void ResetNominalAndInitialCosts();
  TgarGridColumn *gbvVko_abodeorderroomCostValue = nullptr, *gbvVko_abodeorderroomNominalCostValue = nullptr,
                 *gbvVko_abodeorderroomInitialCostValue = nullptr;

  // ---- what the user may do on rooms, places and lines (vkoAbodeOrderActions.cpp) ----
  // Raised while the box rebuilds rooms and places itself (rooms deleted in a new order, places of
  // a room made, moved or removed) and while it rewrites places, packets and services: the frames'
  // action rules below are the user's, the box's own work passes them.
  bool BulkRoomChange = false, NoPlaceTouristChange = false, ServicesUpdating = false;
  // Raises the three flags for a scope (each back to what it was when the scope ends).
  struct TOwnRowChange {
    explicit TOwnRowChange(TvkoOrderBookAbodeOrderEditBox& Box);
    ~TOwnRowChange();
    TOwnRowChange(const TOwnRowChange&) = delete;
    TOwnRowChange& operator=(const TOwnRowChange&) = delete;
    TvkoOrderBookAbodeOrderEditBox& Box;
    bool Bulk, NoPlace, Services;
  };
  // New, copied and deleted rows of every level only in an order that is not annulled.
  bool AbodeDataFrameCheckAction(TpulDataFrameAction Action);
  // The current room has no cost of any kind, or the user may change costs; refused with the
  // message when ShowMessage.
  bool CanChangePricedRoom(bool ShowMessage);
  // The confirmation of a line is changed outside the agency edition by who holds the right.
  bool CanChangeConfirmedStatus();
  // The rules of the frames of the order, rooms, places, packets and services.
  void OrderCheckAction(TpulDataFrameAction Action, TDataSet* Order, bool& Allow);
  void RoomCheckAction(TpulDataFrameAction Action, TDataSet* Room, bool& Allow);
  void RoomGetAllowedActions(TDataSet* Room, TpulDataFrameActions& Actions);
  void PlaceCheckAction(TpulDataFrameAction Action, TDataSet* Place, bool& Allow);
  void PlaceGetAllowedActions(TDataSet* Place, TpulDataFrameActions& Actions);
  void ServiceCheckAction(TpulDataFrameAction Action, TDataSet* Line, bool& Allow);
  void ServiceGetAllowedActions(TDataSet* Line, TpulDataFrameActions& Actions);
  // The places view's and the line views' cells the rules leave editable for a record.
  bool PlaceCellEditable(const std::string& Field, const TgarGridDBDataController* Controller, int Record);
  bool LineConfirmationEditable(const TgarGridDBDataController* Controller, int Record);
  void BindActionRules();
  bool FActionRulesBound = false;

  // ---- the save's checks and the order's apply (vkoAbodeOrderValidation.cpp) ----
  // Initial costs are wanted from who may change costs: for a contract order with an initial
  // tariff, an order under a commission contract, or one made under a one-off contract with an
  // initial tariff.
  bool ChecksInitialCost();
  // The order as the save's rules see it (its rooms, places and costs read on cursors of their own).
  TvkoAbodeOrderCheck OrderSaveCheck();
  // The order was added for a hotel by the book (an availability request): its places may wait
  // for their tourists. Only the order added so keeps the mark.
  bool CreatedForHotel();
  // "Добавить номер" is enabled once the order's set has placings for its room category.
  void UpdateAddRoomButton();
  TvkoHotelSetTouristAgeInfo GetHotelSetTouristAgeData();
  TvkcHotelSetLoad& HotelSetLoader();
  int32_t RoomCount();
  // The name of a tourist of the book (as the places show it).
  std::string TouristName(const Variant& TouristId);

  // ---- packet and service boards (vkoAbodeOrderBoards.cpp) ----
  // The board kinds: the packets of the current place, the services of its tourist (a main
  // place), the services of the current room.
  enum TBoardKind : int32_t { bkPackets = 0, bkTouristServices = 1, bkRoomServices = 2 };
  // Opens the kind's board in the date grid selection dialog over the hotel set, merges what the
  // user confirmed into the lines; False when nothing was merged (refused, cancelled).
  bool AssignBoard(int32_t Kind);
  bool AssignPackets() { return AssignBoard(bkPackets); }
  bool AssignTouristServices() { return AssignBoard(bkTouristServices); }
  bool AssignRoomServices() { return AssignBoard(bkRoomServices); }
  // The board's parameters for the current room and place (nil without a room or stay).
  std::unique_ptr<TvkcAbodeLoadBoxParams> CreateBoardParams(int32_t Kind);
  void FillBoardData(int32_t Kind, TvkcAbodeLoadBoxParams& Params, TgarCustomClientDataSet& Lines,
                     TgarCustomClientDataSet& Cells);
  void PrepareBoardSelection(int32_t Kind, TgarCustomClientDataSet& Clusters);
  // The order's rooms that are not annulled, with their places, into a board's rooms dataset
  // (the current room, and with WithPlace its current place, marked as the board's entry point).
  void CopyRoom(TvkcAbodeLoadBoxParams& Params, TgarCustomClientDataSet& RoomsData, bool WithPlace);
  // The runs the user confirmed replace the current place's packets (or the level's services of
  // the hotel set), and those of every room or place ticked in the board's rooms (BoardRooms, the
  // board's tourist list): unchanged runs come back without a history entry, added runs that wait
  // for confirmation are asked about once before anything changes. False when the user declined
  // or a row was refused.
  bool ApplyPacketBoardResult(TDataSet& Clusters, TDataSet* BoardRooms = nullptr);
  bool ApplyServiceBoardResult(TDataSet& Clusters, bool TouristLevel, TDataSet* BoardRooms = nullptr);
  // A missing necessary item of the book (vkoAbodeNecessaryServices.cpp) written into the order: a
  // packet into each listed tourist's place (one of its runs within the period gives way), a
  // service for each listed tourist or, with none listed, for the room (a run strictly within the
  // period is stretched to it, else one is added). False when the room is not the order's or the
  // order refused the lines.
  bool WriteNecessaryServiceRecord(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Record);
  QPushButton *bPackets = nullptr, *bTouristServices = nullptr, *bRoomServices = nullptr;
  TgarGridDBTableView *gbvVko_abodeordertouristservice = nullptr, *gbvVko_abodeorderroomservice = nullptr;
  // Stands for the tourist services of a place that is not its tourist's main one (its one row
  // says why), over a row of its own.
  TgarGridDBTableView* gvEmpty = nullptr;
  TgarGridColumn* gvEmptyDescription = nullptr;
  std::unique_ptr<TpulClientDataSet> FEmptyRows;
  std::unique_ptr<TDataSource> FEmptySource;
  // The tourist service level shows gvEmpty while the current place is not a main place.
  void UpdateTouristServiceLevel();

  // ---- single lines (vkoAbodeOrderLines.cpp) ----
  // A cell of a service line typed by the user (Kind bkTouristServices or bkRoomServices; Field
  // "BeginDate", "EndDate" or "OrderAmount"): a date takes its day with the set's hours for the
  // methods that carry them, and a daily line's amount follows its dates; the line then waits for
  // its confirmation again. A date is written only when the order's set loads. False when nothing
  // was written.
  bool EditServiceLine(int32_t Kind, const std::string& Field, const Variant& Value);
  // The confirmation tick of a service line: ticked stamps the moment (UTC), unticked clears it.
  bool ConfirmServiceLine(int32_t Kind, bool Confirmed);
  // Another of the book's non-standard services for the current non-standard line of the level
  // (its "Услуга" cell): the line takes it with its type and method and loses its dates and amount.
  // A stored line keeps a service: an emptied value is refused. False when nothing was written.
  bool ChooseNonstandardService(int32_t Kind, const Variant& ServiceId);
  // The button of that cell: with no service a new one is defined as by the level's command
  // (AddNonstandardService); with one, its sub-document opens on it, and once it is saved the
  // level's line is applied and shows the service's new name, type and method. False when
  // nothing was defined or saved.
  bool NonstandardServiceButton(int32_t Kind, const Variant& ServiceId);
  // The days of the line's period for a daily method (method 3 less its check-out's whole days);
  // 0 when the order's set does not load.
  int32_t GetServicePeriodAmount(TDataSet& Lines, int32_t ServiceMethod);
  // A date typed for a service line lies within the order's days (the empty date always does).
  bool NotStandardServiceDatePropertiesValidateDate(const Variant& Date);
  // The line of the kind (a board kind) where its level stands is deleted as the rules allow: a
  // necessary one not in the agency edition, after the question (invoiced, a necessary service is
  // annulled in place); a line that may be annulled, on a book with a customer, is annulled after
  // the question instead; else it goes when it may still be changed, a packet with its services.
  // True when the line went or was annulled in place; a queued annulment runs from the message loop.
  bool DeleteLine(int32_t Kind);
  // The set makes the line's packet or service necessary on its first day for its room and tourist.
  bool IsNecessaryLine(int32_t Kind);
  QPushButton *bDeletePacket = nullptr, *bDeleteRoomService = nullptr, *bDeleteTouristService = nullptr;
  // A service outside the hotel set (Kind bkTouristServices: for the current main place's tourist,
  // bkRoomServices: for the current room), defined as the book's own non-standard service in its
  // sub-document, which adds a line for the current room or tourist and each one ticked there. The
  // user is asked first, as such a line waits for its confirmation. True when lines were added.
  bool AddNonstandardService(int32_t Kind);
  // The level's command is open: the frame registered, the right held, a room (a main place) not annulled.
  bool CanAddNonstandardService(int32_t Kind);
  QPushButton *bRoomNonstandardService = nullptr, *bTouristNonstandardService = nullptr;
  // The cells of the service lines the user edits, per level: dates, amount, confirmation.
  struct TLineColumns {
    int32_t Kind;
    TgarGridDBTableView* View;
    TgarGridColumn *BeginDate = nullptr, *EndDate = nullptr, *OrderAmount = nullptr, *IsConfirmed = nullptr;
    TgarGridColumn* Service = nullptr;  // picks the service of a non-standard line
  };
  std::vector<TLineColumns> LineColumns;
  void UpdateLineColumns();
  // The "Услуга" cell's list: the book's non-standard services by their names, read again
  // whenever a non-standard line's cell may be edited.
  std::unique_ptr<TvkoNonstandardServicePick> FNonstandardPick;

  // ---- tourist transmigration (vkoAbodeOrderTransmigration.cpp) ----
  // "Переселение...": the transmigration dialog on the current place (its tourist the source) or,
  // without a tourist there, on the current room.
  bool ExecuteTransmigration();
  QPushButton* bTransmigration = nullptr;
  // "Добавить основное место", "Добавить дополнительное место": a place of tourist type 1, main or
  // additional, for the current room of a non-standard placing (outside the agency edition, for
  // who holds asoAbodeOrderNonStandardService). False when no place was added.
  bool AddNonStandardPlace(bool IsAdditional);
  bool CanAddNonStandardPlace();
  QPushButton *bAddPlaceNonStandardMain = nullptr, *bAddPlaceNonStandardAdditional = nullptr;
  // Applies the rows written and the order (False when a frame refuses).
  bool ApplyPendingRows();
  // The rooms of the book's accommodation orders of the current order's set and stay, with their
  // places that have tourists and a main place's free services and packets.
  std::vector<TvkoTransmigrationRoom> TransmigrationRooms();
  // Two places change tourists (unless ServicesOnly) and their ticked services; the packets go
  // when either side's packet row is ticked.
  bool TransmigrateExchange(const TvkoTransmigrationRoom& RoomA, const TvkoTransmigrationPlace& A,
                            const std::vector<const TvkoTransmigrationService*>& TickedA,
                            const TvkoTransmigrationRoom& RoomB, const TvkoTransmigrationPlace& B,
                            const std::vector<const TvkoTransmigrationService*>& TickedB, bool ServicesOnly);
  // A tourist without a place leaves his room for a room of another order, with his services and packets.
  bool TransmigrateIntoRoom(const TvkoTransmigrationRoom& From, const TvkoTransmigrationPlace& Place,
                            const TvkoTransmigrationRoom& Into);

  // ---- booking without contract (vkoAbodeOrderReservation.cpp) ----
  // "Не по договору": the order books no quota; its rooms ("Номеров:" editable) are made by the box
  // for a one-off supplier card ("Разовый поставщик:"). Switching on clears the room category,
  // switching off the hotel; only while the order is edited and has no rooms.
  QCheckBox* eIsNonStandard = nullptr;
  TgarDBLookupComboBox* eOnceOnlySupplierId = nullptr;
  // "Договор" or "Разовый поставщик": the order without contract is made under one of the hotel's
  // contracts of the order's set, or for a one-off supplier card; the button checked makes its
  // editor the editable one.
  QWidget* pOnceOnly = nullptr;
  QRadioButton *rbOnceOnlyContractId = nullptr, *rbOnceOnlySupplierId = nullptr;
  TgarDBLookupComboBox* eOnceOnlyContractId = nullptr;
  void CheckOnceOnlyKind(bool Contract);
  // The hotel's contracts, fetched hotel by hotel and kept ("№<number> от <date>" in ContractText).
  void LoadHotelContracts(const Variant& HotelId);
  TpulClientDataSet* HotelContracts() { return FContracts.get(); }
  // A contract chosen: its supplier and juridical persons become the order's, the card's go.
  void OnceOnlyContractChanged(const Variant& ContractId);
  // "Квота:", the quota the rooms are booked from: its list the quotas the order's board sells for
  // the category over the stay; its ellipsis button opens the quota's contract (the order's one-off
  // contract when the quota names none) on the quota's page, read-only where the order may not be
  // edited. False when there is no contract to open.
  TgarDBLookupComboBox* eHotelQuotaId = nullptr;
  QLabel* lHotelQuotaId = nullptr;
  int QuotaContractButton = -1, HotelSetCardButton = -1, HotelSetDocCardButton = -1;
  bool OpenQuotaContract();
  // "Договор:", the number of the contract the rooms are booked under.
  TgarDBTextEdit* eContract = nullptr;
  QLabel* lContract = nullptr;
  // The quotas the header offers: those of the board that sell the order's category from its begin
  // to its end (each once; none without both dates or without a board that holds data).
  void FillQuotaList();
  // The ellipsis of the set editor: the card of the order's set for its stay (needs the hotel and
  // both dates; False when it shows nothing). The card is shown modally.
  bool OpenHotelSetCard();
  // The room categories the list offers as it opens: under contract those of the hotel the board
  // sells, without contract the hotel's active ones; none without a hotel.
  void FilterRoomCategoryList();
  TpulClientDataSet* RoomCategoryList() { return FCategoryList.get(); }
  // The only quota offered (Null for none or several).
  Variant OnlyOfferedQuota();
  TpulClientDataSet* QuotaList() { return FQuotas.get(); }
  // The quota's texts from the board into the order in edit: its name, remote interaction,
  // multi-language name and description, contract number, and the board's supplier of it; cleared
  // (the supplier kept) when the board does not hold the quota.
  void ApplyQuotaInfo(const Variant& HotelQuotaId);
  // "Договор №%s от %s" of the quota's contract: the order's own once it is booked (or held on the
  // board), else the board's. Empty without a quota.
  std::string GetContractText(const Variant& HotelQuotaId);
  // The quota's hint: its name and its contract's number and date, taken as GetContractText does.
  std::string GetQuotaHintText(const Variant& HotelQuotaId);
  void UpdateQuotaHints();
  // "Блок:", the agency block group of the quota's rooms the order is booked in (contract mode):
  // its list the block groups the board sells of the order's quota and category over the stay
  // (AllowedGroupBlockIds, read again as the list opens). Editable only while the order is edited,
  // has no room and has a quota of at least one block group.
  TgarDBLookupComboBox* eGroupBlockId = nullptr;
  QLabel* lGroupBlockId = nullptr;
  std::vector<int32_t> AllowedGroupBlockIds;
  // The block groups offered (GroupBlockId, GroupBlockShortName): the board's AllowedGroupBlockIds,
  // each once; none without a quota, a category, both dates and a board that holds data.
  void FillGroupBlockList();
  TpulClientDataSet* GroupBlockList() { return FGroupBlocks.get(); }
  // After a hotel, category, date or quota change (and the booking's): an order in edit without
  // rooms that has a quota takes the only block group offered (none of several), with its texts;
  // the editor is editable as said above.
  void UpdateGroupBlockEditor();
  // The block group's name, multi-language name and description from the board into the order in
  // edit; cleared when the board does not hold the block group.
  void ApplyGroupBlockInfo(const Variant& GroupBlockId);
  // "№ покупателя:", the customer's own number of the order (with asoCustomerOrderNumber).
  TgarDBTextEdit* eCustomerOrderNumber = nullptr;
  void SetNonStandard(bool On);
  bool IsNonStandardOrder();
  // The header's date editors check a date against the book's tour and, under contract, the board's
  // stay check (CheckAbodeStayDate); refused, the editor shows the text and the date put back.
  bool CheckStayDate(bool IsEndDate, bool Typed, const Variant& Date, std::string& ErrorText, Variant& PutBack);
  // The board's stay check of a room category in place of the order's board (tests).
  std::function<bool(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd, const Variant& EndDate)>
      OnIsStayAllowed;
  // The hotel reservation board a host keeps for the order (none, or one that cannot load: the stay
  // is left to the booking from the quota).
  std::shared_ptr<IvkoAbodeOrderBoard> OrderBoard;
  // "Забронировать" without contract: the stay takes the set's hours (NonContractStay), then the
  // order's RoomCount rooms of the placing chosen are made; pressed again while the order is new,
  // the rooms go. The reason of a refusal in Error.
  bool ReserveWithoutContract(std::string& Error);

  // ---- booking from the hotel's quotas (vkoAbodeOrderReservation.cpp) ----
  // "Забронировать": the hotel reservation dialog books rooms of a quota for the stay; pressed
  // again ("Забронировано") while the order is new, it releases the booking and the rooms.
  bool ReserveFromQuota();
  // As the host of a reservation variants grid: the box keeps no variants, offers or reservation
  // lines of its own and cannot tell its tourists per room; a variant picked in such a grid is
  // booked through the box's reservation board, starting on the variant's quota line. Prices show
  // in the order's currency.
  TvkoReservationVariantsData* GetReservationVariants() override { return nullptr; }
  TDataSource* GetOffersDataSource() override { return nullptr; }
  TDataSource* GetOfferPlacesDataSource() override { return nullptr; }
  TDataSource* GetOffersData() override { return nullptr; }
  TvkoAbodeReserveManager* GetReserveManager() override { return nullptr; }
  void MakeReservation(const TvkoAbodeVariantReservation& Request) override;
  void GetGridInfo(TvkoReservationVariantsGridInfo& Info) override;
  int32_t GetTouristsPerRoom() override { return 0; }
  void TourChanged(const Variant&) override {}
  bool GetRequestMode() override { return false; }
  bool ConfirmLeaveRequestMode(bool Value) override { return !Value; }
  // The hotel reservation dialog's offers (vkoAbodeOrderDialogData.cpp): the chosen offers copied,
  // or, without offers, the set's own offers of the stay generated and copied with their packets.
  bool BuildReservationDialogData(const TvkoAbodeReservationDataRecord& Record, TDataSet& Target, TDataSet* Offers,
                                  TvkoAbodeReserveManager* ReserveManager) override;
  // The booking from the quotas, starting on that quota and visit timetable line when given.
  bool ReserveFromQuota(const Variant& HotelQuotaId, const Variant& VisitTimetableId);
  // Writes the server's booked order into the order (rooms, places, reservation rows), keeps the
  // reservation in the editor until the save, seats the book's tourists and adds the packets.
  bool ApplyReservationPacket(const Variant& Packet);
  bool ReleaseReservation();
  // The editor forgets the order's booking (the server releases it) and its reservation rows go.
  void ReleaseBoardReservation();
  bool HasStoredReservation();
  // Each place without a tourist takes the first tourist of the book whose age fits it and who has
  // no place in the order yet; a place without packets gets the set's necessary ones.
  void PlaceTouristsInRooms();
  void UpdateReserveButton();
  // The dialog's run (tests answer it); the dialog's own modal run when unset.
  std::function<bool(TvkoAbodeQuotaReservationDialog& Dialog)> OnExecuteReservationDialog;
  bool ReservationCancelled = false;
  Variant LastVisitTimetableId;
  QPushButton* bAddRoom = nullptr;
  // The room commands, wrapped onto as many lines as the box's width needs.
  QWidget* pRoomCommands = nullptr;

  QGroupBox* gbTop = nullptr;
  TgarDBLookupComboBox *eHotelId = nullptr, *eRoomCategoryId = nullptr, *eHotelSetId = nullptr;
  // Under contract, the set of a booked order (it came with the reservation): always read-only,
  // no list, its card button opening the set's read-only card.
  TgarDBLookupComboBox* eHotelSetIdDocEdit = nullptr;
  // The hotel of an order without contract: any hotel, its card on the first button.
  TgarDBLookupComboBox* eNSHotelId = nullptr;
  // The hotel editor the order's mode shows.
  TgarDBLookupComboBox* HotelEditor();
  // The room category of an order without contract: the hotel's active categories.
  TgarDBLookupComboBox* eNSRoomCategoryId = nullptr;
  TgarDBDateEdit *deDateFrom = nullptr, *deDateTill = nullptr;
  TgarDBTextEdit *eOrderAmount = nullptr, *eRoomCount = nullptr;
  // The nights of an order without contract, counted when its rooms are made (read-only).
  TgarDBTextEdit* eNSOrderAmount = nullptr;
  // The rooms to make without contract: the user's count (the contract one is the rooms' own).
  TgarDBSpinEdit* eNSRoomCount = nullptr;
  QPushButton *bReserve = nullptr, *bAddTouristNP = nullptr, *bDeleteRoom = nullptr, *bDeleteTouristNP = nullptr;
  // "Детали...": the order's reservation ("Детали бронирования"), for an order with a hotel set.
  QPushButton* bReservationsInfo = nullptr;
  bool ShowReservationDetails();
  QLabel* lStatus = nullptr;
  TgarGridDBTableView *gbvVko_abodeorderroom = nullptr, *gbvVko_abodeordertourist = nullptr,
                      *gbvVko_abodeorderpacket = nullptr;
  // The header and the rooms share the page: the header gives its height to the rooms (down to
  // nothing) but never grows beyond SplitterTop, the height it needs, which it takes again when opened.
  QSplitter* spBetweenLine = nullptr;
  int SplitterTop = 0;
  // Under the rooms: the order's special conditions, the wishes, the order date and the bonus mark.
  QWidget* pnlWishes = nullptr;
  TgarDBMultiLanguageEdit *eSpecConditions_multilanguage = nullptr, *eOrderWishes_multilanguage = nullptr;
  TgarDBCheckBox* eIncludeBonusProgram = nullptr;
  TvkoHotelSetTouristAgeDataList TouristAgeCache;

protected:
  // The plain order fields of the base stay hidden: the header shows them.
  QGridLayout* FieldLayout() override { return FHiddenFields; }

private:
  // Binds the wishes panel to the order's fields and applies the rights and the edition to it.
  void UpdateWishesPanel();
  void KeepHeaderHeight(int Pos);
  bool FHeaderCollapsed = false;
  // The open book as the editor hands it out (its reservation storage, its interchange).
  std::shared_ptr<IInterface> EditorBook() const { return Book(); }
  TDataSet* Order();
  TpulCustomDataFrame* RoomFrame();
  // An order with a room has something to send to its hotel.
  bool CanChangeSentToSupplier() override { return FrameHasRows(RoomFrame()); }
  TpulCustomDataFrame* PlaceFrame();
  TpulCustomDataFrame* PacketFrame();
  TpulCustomDataFrame* TouristServiceFrame();
  TpulCustomDataFrame* RoomServiceFrame();
  Variant FieldValueOf(const char* Name);
  bool AddNecessaryPackets(TvkcHotelSetLoad& Loader, TpulCustomDataFrame& Packets, double Begin, int32_t Nights,
                           const Variant& Placing, const Variant& Category, const Variant& TouristTypeId);
  bool FApplyingReservationPacket = false;
  // The order is being posted to be left or saved: only then are the save's rules asked (the box's
  // own applies mid-flow pass an order that is not finished yet).
  bool FCheckingSave = false;
  // The number of the order the book added for a hotel (Null: none).
  Variant FCreatedForHotelOrder;
  bool FApplyBound = false;
  // The order's frame applies its row: the inherited apply, then the count of rooms not annulled
  // and, when it is posted to be saved, the remote order's warning about non-standard services.
  void BindOrderApply(TpulCustomDataFrame* OrderFrame);
  void ApplyOrderRow(TDataSet& Order);
  // The save's rules over the order in edit (the rows typed applied first); False with the refusal
  // in Message.
  bool ValidateOrderSaveRules(std::string& Message);
  // The promo code, member and verification code of the order's promo action into its row (each
  // when known): the checked member's, else the code typed in the agency edition or the action's own.
  void WritePromoData(TDataSet& Order);
  // An order booked in an agency block keeps the block's prices: no promo action (told).
  bool CanChoosePromoAction() override;
  // While edited, the nominal tariff the chosen action gives the order's contract and quota
  // replaces the order's (none given: the order's stays).
  void PromoActionApplied() override;
  // The promo box's hotel values from the order's contract (found by the order's contract number
  // among the hotel's contracts): the hotel, the contract, the quota and the contract's supplier;
  // none when it is not found.
  void GetContractPromoFilter(TvkcPromoActionFilter& Filter);
  // What a posted order's save tells: the remote order's non-standard lines.
  void WarnOfSavedChanges(TDataSet& Order);
  // An order the box applied on its way and that changed since it was read is checked by the
  // save's rules too when it is posted (the post asks only an order in edit); raises the refusal.
  void CheckAppliedOrder();
  // The orders of the book linked to this one (transfers, service orders) are named in an
  // information box (One: a single order, Many: several; in the agency edition the operator's
  // contact note goes as a second argument). 1 when no order is linked, else 0 after the box.
  int32_t WarnLinkedOrders(const std::string& One, const std::string& Many);
  // The owner's description of the book's orders linked to this one (empty: none or no owner).
  std::string GetLinkedOrdersText();
  // The posted order of a stored book changed where its linked orders may care (places added or
  // removed, tourists in or out, hotel or stay): they are named (WarnLinkedOrders).
  void WarnOfLinkedOrderChanges(TDataSet& Order);
  // The tourists of the order's places now.
  std::set<int32_t> OrderTourists();
  // The tourists of the order's places when its edit began (the linked orders' note compares).
  std::set<int32_t> FRememberedTourists;
  // A room is applied: reserved by request, a room whose confirmation is not waived waits for it.
  void RoomApply(TDataSet& Room);
  // A packet merge or a placing change runs: the first-day and last-day marks are written anew.
  bool FPacketMergeRunning = false, FPlacingChangeRunning = false;
  bool FMarkingRemoteBooking = false;
  // The order shown was never saved (known when it is located or added: asking the dataset while
  // its details are edited would resync them).
  bool FNewOrder = false;
  std::vector<Variant> FSeated;  // tourists seated in other rooms while a booking is written
  bool LocateTransmigrationPlace(const Variant& OrderNumber, const Variant& RoomId, const Variant& PlaceId);
  bool AddTransmigratedService(const TvkoTransmigrationService& S);
  bool WriteTransmigratedPackets(const Variant& Packets);
  bool TransmigrateSide(const TvkoTransmigrationRoom& Room, const TvkoTransmigrationPlace& Place,
                        const std::vector<const TvkoTransmigrationService*>& Own, const TvkoTransmigrationPlace& Other,
                        const std::vector<const TvkoTransmigrationService*>& Others, bool ServicesOnly);
  bool ConfirmUnconfirmedRuns(TDataSet& Clusters, int32_t Kind);
  // The frame of a board kind's lines.
  TpulCustomDataFrame* LineFrame(int32_t Kind);
  // The order put in edit (the rows typed before applied first) with the room, the place (OfPlace)
  // and the frame back on the rows they stood on: editing the order reads its rows again.
  bool EditOrderAtRow(TpulCustomDataFrame* Frame, bool OfPlace);
  // The line of the kind in edit (the order put in edit first when it is not).
  bool EditLine(int32_t Kind);
  // A customer (agency, subagency, corporate client or person) is set on the book.
  bool BookHasCustomer();
  // The order's set loaded for its stay.
  bool LoadOrderHotelSet();
  bool ReplaceLines(TpulCustomDataFrame& Frame, TDataSet& Clusters, bool Packets);
  bool MergeBoardResult(TpulCustomDataFrame& Frame, TDataSet& Clusters, int32_t Kind, TDataSet* BoardRooms);
  // The rooms of the targets (room, place) whose packet change after the stop sale makes the
  // hotel confirm them again (asked once for each, unless a board's results are applied); False
  // when the user says no.
  bool ConfirmStopSaleRooms(const std::vector<std::pair<Variant, Variant>>& Targets, std::vector<Variant>& Rooms);
  TDataSet* Tourists();
  bool OrderEditing();
  bool AddRoomWork(const Variant& RoomPlacingId, std::string& Error);
  void RememberHeader();
  void BindDetails();
  void FilterHotelLists();
  void RefreshViews();
  bool SeatTourist(TDataSet& Places, const Variant& RoomId, const Variant& TouristTypeId, bool NoAdditionalPlace,
                   const TvkoHotelSetTouristAgeInfo& Ages);
  void ReportError(const std::string& Text);
  // The agency edition's refusal to annul an order without contract (told); True when refused.
  bool RefusesNonStandardAvoidance();
  // The side's penalties of the current room and everything in it, the frames in edit.
  void ResetRoomPenalties(const std::string& Prefix);
  // The buttons follow the rows once the box's own moves are over (one update however many moves).
  void QueueAvoidButtonsUpdate();
  bool FAvoidButtonsQueued = false;
  // The packet confirmation typed last, spread over the equal packets from the message loop.
  void SpreadPacketConfirmation();
  Variant FPendingPacketConfirmation;
  // The rooms' and places' columns widen to the texts their rows show (never narrower than they
  // are), and the places level keeps all its columns in view; once per turn of the loop.
  void FitGridTexts();
  void QueueFitGridTexts();
  bool FFitTextsQueued = false;
  bool FRestoringPenalty = false;  // a refused penalty's editor is being given the row's value back

  QWidget* FHiddenHost = nullptr;
  QGridLayout* FHiddenFields = nullptr;
  std::unique_ptr<TvkcHotelSetLoad> FLoader;
  std::unique_ptr<TgarClientDataSet> FHotelSets;
  std::unique_ptr<TpulClientDataSet> FCategoryList, FSetList;
  std::unique_ptr<TDataSource> FHotelSource, FCategorySource, FCategoryDropSource, FSetSource, FSetDropSource;
  std::unique_ptr<TDataSource> FRoomSource, FPlaceSource, FPacketSource, FTouristServiceSource, FRoomServiceSource;
  std::vector<std::unique_ptr<IgarDataControlProviderHelper>> FFrameHelpers;
  std::map<std::string, Variant> FHeader;  // the header values last seen
  std::map<int32_t, std::string> FTouristNames;
  bool FCascading = false;
  bool FBound = false;
  bool FKeepStay = false;  // rooms made without contract keep the stay written before
  std::unique_ptr<TDataSource> FSupplierCardSource, FTouristTypeSource;
  std::unique_ptr<TgarClientDataSet> FContractFetch;
  std::unique_ptr<TpulClientDataSet> FContracts, FContractList;
  std::unique_ptr<TDataSource> FContractSource, FContractDropSource;
  void FilterContractList();
  // The quotas offered (HotelQuotaId, HotelQuotaShortName) and the list's source.
  std::unique_ptr<TpulClientDataSet> FQuotas;
  std::unique_ptr<TDataSource> FQuotaSource;
  void ContractOfQuota(const Variant& HotelQuotaId, Variant& Number, Variant& Date);
  // The hotels offered: the shared hotel lookup on a cursor of its own, narrowed to the book's tour.
  std::unique_ptr<TpulClientDataSet> FHotelList;
  std::unique_ptr<TDataSource> FHotelDropSource;
  void FilterTourHotels();
  // The block groups offered (GroupBlockId, GroupBlockShortName) and the list's source.
  std::unique_ptr<TpulClientDataSet> FGroupBlocks;
  std::unique_ptr<TDataSource> FGroupBlockSource;
  void UpdateGroupBlockReadOnly();
};

// A place's packet lines that are not annulled as the runs a place keeps (AbodePacketId, first and
// last day, days), as a data packet; Null without any.
Variant AbodePacketRuns(TDataSet& Lines);

// Installs the accommodation box as the order book editor's box of kind 101 (other kinds keep
// the maker installed before).
void RegisterAbodeOrderEditBox();
// The editor's command for the necessary services its hotel orders lack (the difference, the hotel
// orders' dialog, the chosen items written through each order's box).
bool OrderAbodeNecessaryServices(TvkoOrderBookEditFrame& Editor);
// Releases held hotel bookings on the server (an error is shown, the rooms then stay held).
void ReleaseAbodeReservations(const Variant& ReservationIds);
// Cancels the order's booking in the hotel's own system by its identifier there, its interaction
// and the hotel's number (an error is shown, the remote booking then stays).
void CancelRemoteAbodeBooking(TDataSet* Order);
