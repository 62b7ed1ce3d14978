// The order book list: a parameter view over the provider vko_OrderBook_View. Its parameter page
// groups the search parameters on tabs (a tab whose parameters differ from their defaults shows
// "*" after its caption), checks them before the list is read ("Выберите даты"), and the list
// opens a book in the order book editor on Enter or a double click; a new book starts from the
// list too. The editor is found by its class name, so the list does not depend on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPixmap>

#include "documents/vkoOrderBookListFields.h"
#include "framework/views/garClientVwFrame.h"

class TgarClientDataSource;
class TgarCustomEdit;
class TgarDataGridLevel;
class TgarGridDBDataController;
class TpulClientDataSet;
class TgarEditFrame;
class TvkoOrderBookCustomerParamExtEditBox;
class TgarTreeLookupEdit;
class TgarUserEditBox;
class TgarTreeRepository;
class TvkcDBCheckTreeLookupEdit;

// A search parameter of the list: its field, type, the tab that carries it and its editor.
enum class TvkoParamEditor { Text, Number, Check, Date, Lookup };
struct TvkoOrderBookParam {
  const char* Name;
  TFieldType Type;
  const char* Tab;      // the tab's component name ("" for the page itself)
  const char* Caption;  // the editor's label ("" for none)
  TvkoParamEditor Editor;
  const char* Lookup;   // the tourism lookup of a lookup editor
};
// Every parameter the list sends, in the order of the page.
const std::vector<TvkoOrderBookParam>& OrderBookParams();

// The default of a parameter for the tab markers: the view's own default when it has one, else
// False for Boolean fields, 0 for integer fields, Null otherwise.
Variant OrderBookParamDefault(TFieldType Type, const Variant& ViewDefault);
// Whether a parameter's current value counts as its default: texts compared as text, and the
// text "(Все)" counts as the default.
bool IsOrderBookParamAtDefault(const Variant& Value, const Variant& Default, TFieldType Type);
// A tab's caption as shown: the trimmed caption followed by "*" when marked, else the plain one.
std::string MarkedTabCaption(const std::string& Caption, bool Marked);
// The status mask after one of the "exists" check boxes was unchecked: bit 0x20 and the first
// bit go when 0x20 is set (AND 0xDE); other masks stay.
int32_t StatusMaskAfterUncheck(int32_t Mask);

class TvkoOrderBookView : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoOrderBookView(QWidget* Owner = nullptr);
  ~TvkoOrderBookView() override;

  // The parameter tabs by component name (tsCommon, tsCustomer, tsOrders, tsHotel, tsTrip,
  // tsTransfer, tsService, tsCustom, tsOrdersCommon, tsAddition).
  QTabWidget* pcParams;
  QTabWidget* pcOrders;
  QWidget* Tab(const std::string& Name) const;
  // The editor of a parameter (nullptr for none).
  TgarCustomEdit* ParamEditor(const std::string& Name) const;
  // The customer tab's filter: customer type, agency, corporate client or person, organisation.
  TvkoOrderBookCustomerParamExtEditBox* vkoCustomerParamBox = nullptr;
  // The places of the orders (each writes its tab's country, region, area and town parameters and
  // clears the tab's hotel, trip or transfer) and the hotel and carrier groups.
  TgarTreeLookupEdit *eHotelLocation = nullptr, *eTripLocationFrom = nullptr, *eTripLocationTo = nullptr,
                     *eTransferLocation = nullptr;
  TvkcDBCheckTreeLookupEdit *eHotelGroupIds = nullptr, *eTripGroupIds = nullptr;
  // The extended statuses asked for (ExtStatusValue) with "Все отмеченные" (AllExtStatusIncluded).
  TvkcDBCheckTreeLookupEdit* ctExtStatus = nullptr;
  // The transfers serving zones of the transfer tab's place ("CountryId;RegionId;AreaId;TownId"
  // follow that place; read when the transfer drop-down first needs it after a change).
  TgarClientDataSource* cdsTransfer_ZoneLoad = nullptr;
  // "Пользователь, создавший заявку:": a user who created books (one of cdsCreator_Load, the
  // creators of order books, DocType 301); the choice writes "CreatorEmployeeId",
  // "CreatorPartnerContactId" and "CreatorGuid", no choice clears them.
  TgarUserEditBox* vkcUserEditBox = nullptr;
  TgarClientDataSource* cdsCreator_Load = nullptr;
  // Opens cdsCreator_Load for the session's employee when it is closed; false when it did not open.
  bool OpenCreators();
  TpulAction* aNewOrderBook;
  TpulAction* aEditOrderBook;
  // The commands on the focused book: check and annul it in the editor, print it, its vouchers,
  // an invoice or the agent's report, its comments.
  TpulAction *aCheckUp, *aAvoid, *aPrintOrderBook, *aPrintVoucher, *aPrintBaseDoc, *aPrintSubagency, *aOrderBookEditComment;
  // What the commands' rules read of the list and its focused book.
  TvkoOrderBookListState CommandState();
  // The order book's print forms (kind 1 the book, 2 the vouchers, 3 an invoice, 4 the agent's
  // report) as the print module installs them; without one the print commands are not offered.
  static std::function<void(TvkoOrderBookView& View, int32_t Kind, const Variant& Id)>& PrintHook();
  // What higher layers add to every list they make (the group commands): each is called at the
  // end of the list's construction.
  static std::vector<std::function<void(TvkoOrderBookView& View)>>& ExtensionHooks();

  // Refreshes every tab's marker in the order common, customer, the orders group, additional.
  void MarkParamTabs();
  // Marks one tab by its parameters.
  void MarkParamTab(QWidget* Tab, const std::vector<std::string>& Params);

  // Opens the book with that id in the order book editor; Init sees the editor before it shows.
  virtual void EditOrderBook(const Variant& Id, std::function<void(TgarEditFrame*)> Init);
  // Opens the editor on a new book.
  virtual void NewOrderBook(std::function<void(TgarEditFrame*)> Init);
  // The level under a book by its nested field ("vko_Tourist", "vko_AllOrders", "vko_OrderBookInvoice",
  // "vko_OrderBookComment"), the orders of one kind by the level's name ("glVko_abodeorder",
  // "glVko_transpquota", "glVko_transferorder", "glVko_serviceorder"); nullptr for another.
  TgarDataGridLevel* DetailLevel(const std::string& Field) const;
  // An order row's one-line text (the column "Заказ"): the order's text of its kind from the row's
  // values.
  std::string OrderRowText(const TgarGridDBDataController* Orders, int Record);
  // The picture of a book's status (the list's record; null for a status without one): what its
  // status cell shows before the status's name.
  QPixmap StatusPicture(int Record) const;
  // The editor opened last by this list (tests and the end-to-end road look at it).
  TgarEditFrame* LastEditor() const;

  bool OpenData() override;
  void ClearParams() override;
  std::string GetCaption() override { return "Заказы"; }
  TpulActionList* GetToolActions() override { return alView; }
  uint16_t GetToolbarFlags() override { return 129; }

private:
  void BuildParamPage();
  // The editor a parameter takes from the tour operator's items: the statuses' check combo for the
  // status mask, the order-number list for the numbers, the extended statuses' check tree
  // (nullptr for another parameter, or without the items).
  TgarCustomEdit* SharedItemEditor(const TvkoOrderBookParam& P, QWidget* Parent);
  void BuildCustomerParams();
  void BuildPlaceParams(std::map<QWidget*, int>& Rows);
  // The hotel, trip, carrier and service drop-downs offer what the other parameters leave.
  void SetupLookupFilters();
  void FilterLookup(const char* Param, std::function<bool(TDataSet& Row)> Accept);
  void RefilterLookups();
  void PlaceChanged(const Variant& Chosen, const char* const Fields[4], const char* Dependent);
  void SetupGrid();
  // The levels under a book: its tourists, orders (all and by kind), customer invoices and comments.
  void AddDetailLevels();
  // The columns' own texts, hints and the rows' annulment colours.
  void SetupColumnTexts();
  void DataFrameParamsValidate(bool& Valid);
  void DataFrameParamsBeforePost();
  void ParamsChanged(TField* Field);
  QWidget* FCommonParams = nullptr;
  std::map<std::string, QWidget*> FTabs;
  std::map<std::string, TgarCustomEdit*> FEditors;
  std::unique_ptr<TgarTreeRepository> FTrees;
  struct TLookupFilter;
  std::vector<std::unique_ptr<TLookupFilter>> FLookupFilters;
  std::map<std::string, TgarDataGridLevel*> FDetailLevels;
  // One order row at a time for its text, and the texts made since the list was read.
  std::unique_ptr<TpulClientDataSet> FOrderRow;
  std::map<int64_t, std::string> FOrderTexts;
  std::map<std::string, std::string> FTabCaptions;
  QPointer<TgarEditFrame> FLastEditor;
  std::unique_ptr<TgarClientDataSource> FTransferZones;
  std::unique_ptr<TgarClientDataSource> FCreators;
  void BuildCreatorBox(std::map<QWidget*, int>& Rows);
  void CreatorChanged();
  // Whether a transfer serves a zone of the chosen transfer place.
  bool TransferServesPlace(const Variant& TransferId);
  bool FMarking = false;
};

// The list's name in the class registry, its executive on the desktop ("Заказы") and the order
// book document whose editor is "TvkoOrderBookEditFrame".
void RegisterOrderBookView();
// Registers the list and the session's add-on procedure that makes the navigation bar's items and
// the order book document after log-in.
void InitializeOrderBookDocuments();
// The session's items made by hand (tests without a session).
std::unique_ptr<TComponent> CreateOrderBookModule();
void FinalizeOrderBookDocuments();
// The order book document of the session (nullptr before log-in).
TgarApplicationDocument* OrderBookDocument();
