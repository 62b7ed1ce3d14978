/*
 * Runs the window in which one order book is created, read, changed, saved and annulled. The
 * constructor makes the book object and hooks its root frame, then BuildForm lays out pages,
 * actions and navigation. New, Open and Edit load a book, and BookOpened brings the controls in
 * line with it. NavigateTo switches pages unless the page being left refuses. A save passes
 * through DataFrameValidate, DataFrameApply, the dataset's BeforeApplyUpdates and
 * AfterApplyUpdates hooks and DataFrameApplied, which share FSaveValues and the saving flags. Work
 * that must not run inside an event is postponed; FAlive tells late calls whether the window is
 * whole.
 */
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "controls/pulSystemDialogs.h"
#include "orders/editor/vkoOrderBookTouristLocks.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "orders/model/vkoBaseDocumentEditBoxIntf.h"
#include "orders/model/vkoOrderBookRootFrame.h"

#include <functional>
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/editor/vkoGridViews.h"
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"
#include "orders/editor/vkoOrderBookAvoidCommand.h"

#include <string_view>

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QUrl>

#include <algorithm>
#include <map>

#include "framework/garAutoRefresh.h"
#include "framework/select/garOleCtrls.h"
#include "tourism/boxes/vkoOrderBookStatusImages.h"
#include "controls/pulImageList.h"
#include "controls/grid/garDropDownEdit.h"
#include "tourism/boxes/vkcAccessChecks.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/cards/vkcGridColumnItems.h"
#include "tourism/common/vkoEnvironment.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "controls/grid/garDBCtrls.h"
#include "session/garDsnapSessionData.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDropDownEdit.h"
#include "framework/ui/garDocOpen.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulActions.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMultiLanguage.h"
#include "controls/pulVclUtils.h"
#include "tourism/common/vkcNameTexts.h"
#include "controls/pulDialogs.h"
#include "orders/editor/vkoOrderBookTickets.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoEVoucherBox.h"
#include "protocol/protEVoucher.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/editor/vkoAutoAvoidDateBox.h"
#include "orders/verify/vkoOrderBookRules.h"
#include "orders/verify/ui/vkoOrderBookRuleCheck.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderStatusTexts.h"
#include "orders/verify/ui/vkoOrderBookErrorLogger.h"
#include "framework/garLanguageManager.h"
#include "orders/editor/vkoOrderBookExtraValues.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "tourism/common/vkcEnvironment.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookStates.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/editor/vkoOrderBookHistoryBx.h"
#include "orders/editor/vkoRemotingErrorListDlg.h"
#include "orders/model/vkoRemotingLists.h"
#include "connection/rotInterchange.h"
#include "orders/editor/vkoOrderBookExtraValues.h"
#include "orders/model/vkoOrderBookHistoryLogger.h"
#include "orders/model/vkoOrderHistoryCodes.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoTouristUpload.h"
#include "orders/editor/vkoReservationTimeOut.h"
#include "orders/model/vkoOrderStatusStyles.h"
#include "orders/model/vkoOrderTimeZone.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

enum TBookEditorKind { obeText, obeNumber, obeDate, obeLookup, obeCheck, obeMemo, obeStatus };

// The order kinds by navigation code and the dataset field of each.
const char* OrderFrameName(int32_t OrderType) {
  // The same numbers serve as navigation code, action tag and key of FBoxes. A code outside 101 to
  // 105 gives an empty name, so a frame looked up with the result has to be checked for null.
  switch (OrderType) {
  case 101: return dfnAbodeOrder;
  case 102: return dfnTranspOrder;
  case 103: return dfnTransferOrder;
  case 104: return dfnServiceOrder;
  case 105: return dfnCustomOrder;
  default: return "";
  }
}

// Grids take the framework's own frame class; null, or a frame of another class, comes out as
// null.
TgarCustomDataFrame* GarFrame(TpulCustomDataFrame* F) { return dynamic_cast<TgarCustomDataFrame*>(F); }

// The book's electronic voucher in the editor the order boxes install; the strip then shows the
// voucher's number again.
void OpenEVoucherEditor(TvkoOrderBookEditFrame& Editor, TvkoOrderBookFrameTree& Book) {
  // Without an installed opener the command does nothing. What the dialog needs is gathered into
  // SetUp first, so the dialog gets values and frames and does not have to know this window.
  if (!EVoucherEditorOpener()) return;
  TDataSet* Row = Book.BookFrame().GetDataSet();
  TvkoEVoucherSetUp SetUp;
  SetUp.Voucher = Book.Frame(dfnEVoucher);
  const char* const Customers[] = {protEVoucher::Field::vko_EVoucherPerson, protEVoucher::Field::vko_EVoucherJuridicalPerson,
                                   protEVoucher::Field::vko_EVoucherIndividualPerson,
                                   protEVoucher::Field::vko_EVoucherTouristCustomer};
  // The four customer frames are passed by position, so the order of the array above has to match
  // what the dialog expects at each index.
  for (int I = 0; I < 4; ++I) SetUp.Customers[I] = Book.Frame(Customers[I]);
  SetUp.Tourists = Book.GetTouristDataFrame();
  {
    TvkcTouristProfileListArray Profiles;
    Book.GetTouristProfileList(Profiles);
    // The profile list is moved into the callback, which makes it a snapshot taken when the editor
    // opens; a profile added to the book later is not seen through it.
    SetUp.HasTouristProfile = [Profiles = std::move(Profiles)](const Variant& TouristId) {
      return OwnerHasTouristProfile(Profiles, VarToIntDef(TouristId, 0));
    };
  }
  // A copied book counts as new, like a freshly made one.
  const TpulDataFrameState BookState = Book.BookFrame().State();
  SetUp.NewBook = BookState == TpulDataFrameState::dsNew || BookState == TpulDataFrameState::dsCopy;
  SetUp.Agency = GetApplicationEnvironmentKind() == 1;
  SetUp.RegistrationDataChange = HasVkoReferenceBookPrivilege("asoEVoucherRegistrationDataChange", 1);
  // A book marked by hand as a voucher book sends its voucher by hand ("Отправить"); the others
  // show whether the register has it.
  SetUp.ManualPublish = VarToBoolOrFalse(FieldValueOrNull(*Row, protEVoucher::Field::IsEVoucher));
  SetUp.CurrencyId = FieldValueOrNull(*Row, BookField::CurrencyId);
  SetUp.PersonalCardId = FieldValueOrNull(*Row, BookField::PersonalCardId);
  SetUp.BookDocNumber = FieldValueOrNull(*Row, BookField::DocNumber);
  SetUp.BookCreationTime = FieldValueOrNull(*Row, BookField::CreationTime);
  SetUp.BookId = FieldValueOrNull(*Row, BookField::Id);
  SetUp.CustomerKind = Editor.vkoOrderBookCustomerBox->GetCustomerKind();
  // The gateway of a new book follows the customer's work rule (a touragency's or a corporate
  // client's), the person's (a private person's) and the hotels it books.
  if (SetUp.CustomerKind == 1 || SetUp.CustomerKind == 2) SetUp.WorkRuleId = FieldValueOrNull(*Row, BookField::WorkRuleId);
  if (SetUp.CustomerKind == 4) SetUp.PersonWorkRuleId = FieldValueOrNull(*Row, BookField::PersonWorkRuleId);
  if (TpulCustomDataFrame* Abodes = Book.Frame(dfnAbodeOrder); Abodes && Abodes->GetDataSet()->Active()) {
    TDataSet* A = Abodes->GetDataSet();
    // An order being edited is not left: its own hotel, then the others as they are.
    if (IsDataFrameEditing(Abodes)) Abodes->Apply();
    // The walk collects one hotel per order, so two orders in hotel 15 give 15 twice, while orders
    // without a hotel are left out. The bookmark puts the user's row back, and the controls stay
    // disabled meanwhile so that bound grids and editors do not follow the moving cursor.
    const TBookmark At = A->GetBookmark();
    A->DisableControls();
    for (A->First(); !A->Eof(); A->Next())
      if (const Variant Hotel = FieldValueOrNull(*A, BookField::HotelId); !VarIsEmptyValue(Hotel)) SetUp.HotelIds.push_back(Hotel);
    if (A->BookmarkValid(At)) A->GotoBookmark(At);
    A->EnableControls();
  }
  if (!SetUp.Voucher) return;
  EVoucherEditorOpener()(SetUp);
  if (auto* Strip = Editor.findChild<TvkoEVoucherBox*>("vkoEVoucherBox")) Strip->update();
}

TgarGridDBTableView* AddGrid(QWidget* Page, const char* GridName, const char* ViewName, TgarDataGrid*& Grid,
                             TgarDataGridLevel** LevelOut = nullptr) {
  return AddLevelGrid(Page, GridName, ViewName, Grid, false, LevelOut);
}

// The width follows the caption's length in bytes, times 5 and at least 90. Cyrillic letters take
// two bytes in UTF-8: "Дата" has 8 bytes, gives 40 and is raised to 90; "Сумма предоплаты" has 31
// bytes and gives 155.
void AddColumns(TgarGridDBTableView* View, std::initializer_list<std::pair<const char*, const char*>> Columns) {
  for (const auto& [Field, Caption] : Columns) {
    TgarGridColumn* C = View->AddColumn(Field);
    C->Caption = Caption;
    C->Width = std::max<int>(90, int(std::string(Caption).size()) * 5);
  }
}

// "Подтверждено" of an order list: an order's own mark; where it has none, an empty box while the
// order awaits its confirmation (its total one once annulled) and nothing, hinted so, where it
// needs none.
void AddOrderConfirmedColumn(TgarGridDBTableView* View, const char* Name) {
  // The column is created without a field: its value comes from the callback below, and editing is
  // switched off because there is nothing to write it to.
  TgarGridColumn* C = View->AddColumn("", Name);
  C->Caption = "Подтверждено";
  C->Width = 110;
  C->EditKind = ekCheck;
  C->Editing = false;
  UseInvisiblePropertiesForEmptyValue(C);
  // For example, IsConfirmed empty, IsAvoided true and IsNeedTotalConfirmed true give false, an
  // empty box; with the need false or empty the result is Null and no box is drawn. The order's
  // own mark wins even when it is false. A missing annulment mark counts as not annulled.
  const auto Value = [](const TgarGridDBDataController* Ctl, int R) {
    const Variant Own = GridFieldValue(Ctl, R, BookField::IsConfirmed);
    if (!VarIsEmptyValue(Own)) return Own;
    const bool Avoided = VarToBoolOrFalse(GridFieldValue(Ctl, R, BookField::IsAvoided));
    const Variant Need = GridFieldValue(Ctl, R, Avoided ? "IsNeedTotalConfirmed" : "IsNeedConfirmed");
    return VarToBoolOrFalse(Need) ? Variant(false) : Variant::Null();
  };
  C->OnGetUnboundValue = Value;
  // The hint evaluates the same function as the cell, so box and hint cannot disagree.
  C->OnGetHint = [Value](const TgarGridDBDataController* Ctl, int R) {
    return VarIsEmptyValue(Value(Ctl, R)) ? std::string("Не требует подтверждения") : std::string();
  };
}

}  // namespace

// Service types and navigation codes are two numberings that overlap: service type 104 means code
// 105, while code 104 belongs to service type 100. Taking one for the other would open the wrong
// kind of order. An empty or unknown type gives 0, which stands for no order kind.
int32_t NavigationKindOfServiceType(const Variant& ServiceTypeId) {
  switch (VarToIntOrZero(ServiceTypeId)) {
  case 1: return 101;
  case 2: return 102;
  case 3: return 103;
  case 100: return 104;
  case 104: return 105;
  default: return 0;
  }
}

// A code outside the five kinds keeps the caption as its hint, so a link is not left without one.
std::string TourPointActionHint(int32_t Kind, const std::string& Caption) {
  switch (Kind) {
  case 101: return "Работа с заказами проживания";
  case 102: return "Работа с заказами перевозки";
  case 103: return "Работа с заказами трансферов";
  case 104: return "Работа с заказами дополнительных услуг";
  case 105: return "Работа с произвольными заказами";
  default: return Caption;
  }
}

// With no orders the purpose follows the caption as a sentence, and a full stop is added only when
// the caption lacks one: "Отель" and "Отель." both begin the hint with "Отель. ". With orders the
// count in its plural form stands between the two. An unknown kind gives no hint at all.
std::string OrderLinkHint(int32_t Kind, const std::string& Caption, int32_t Count) {
  const char* Purpose = "";
  switch (Kind) {
  case 101: Purpose = "Бронирование и изменение заказов проживания"; break;
  case 102: Purpose = "Бронирование и изменение заказов перевозки"; break;
  case 103: Purpose = "Бронирование и изменение заказов трансферов"; break;
  case 104: Purpose = "Бронирование и изменение заказов дополнительных услуг"; break;
  case 105: Purpose = "Бронирование и изменение заказов произвольных услуг"; break;
  default: return {};
  }
  if (Count > 0) return Caption + " - " + SelectPluralForm(Count, "заказ|заказа|заказов", true) + ". " + Purpose + ".";
  const bool Ends = !Caption.empty() && Caption.back() == '.';
  return Caption + (Ends ? "" : ".") + " " + Purpose + ".";
}

// The tour point travels inside the action's object name. "aNavTourPoint15" gives 15;
// "aNavOrderKind103", the bare prefix, or a name with a letter among the digits gives -1. The
// number is built in 64 bits and checked after each digit, so one beyond 2147483647 is refused
// before anything can overflow.
int32_t TourPointIdOfActionName(const std::string& Name) {
  static const std::string Prefix = "aNavTourPoint";
  if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0) return -1;
  int64_t Id = 0;
  for (size_t I = Prefix.size(); I < Name.size(); ++I) {
    if (Name[I] < '0' || Name[I] > '9') return -1;
    Id = Id * 10 + (Name[I] - '0');
    if (Id > 2147483647) return -1;
  }
  return int32_t(Id);
}

// One clock serves all editors of the process. While no function is set, EditorNow takes the
// current UTC time, so whatever is installed here has to answer in UTC too.
std::function<TDateTime()>& TvkoOrderBookEditFrame::ClockHook() {
  static std::function<TDateTime()> Hook;
  return Hook;
}

namespace {
TDateTime EditorNow() {
  auto& H = TvkoOrderBookEditFrame::ClockHook();
  return H ? H() : NowUTC();
}
}  // namespace

// ---- creation ----------------------------------------------------------------------------------------------

TvkoOrderBookEditFrame::TvkoOrderBookEditFrame(QWidget* Owner) : TgarDBEditFrame(Owner) {
  setObjectName("vkoOrderBookEditFrame");
  // Wide enough for an order's box beside the navigation; a smaller window scrolls the page.
  resize(1280, 760);
  // FBook holds the object as a more general type. The static casts back to
  // TvkoOrderBookEditorBook in the other methods are valid only because the object is made here
  // with exactly that class; a book of another class must not be put into FBook.
  auto Book = std::make_shared<TvkoOrderBookEditorBook>(this);
  FBook = Book;
  FLink = Book;
  // A book made here reaches the server the way the session's views do, unless a hook says
  // otherwise (one cleared is the default again).
  if (const auto& Connect = OrderBookConnectHook())
    Connect(*FBook);
  else if (DesktopConnectionBrokerHook())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) FBook->SetConnectionBroker(B);
  TgarFrameClientDataset* Root = FBook->BookFrame().FrameDataSet();
  // The root dataset can find a book by its number as well as by its Id. Open and Edit therefore
  // clear DocNumber before they read by key, and the reading after a first save does the opposite:
  // it clears Id and fills the number.
  Root->Params().CreateParam(ftInteger, BookField::DocNumber, ptInput);
  TpulCustomDataFrame& F = FBook->BookFrame();
  F.SetCaption("Заявка");
  // These handlers carry the life cycle: validate can stop a save, apply makes its last changes
  // and remembers what kind of save it is, applied gives the lock back and reads what the server
  // changed. They capture this, so the destructor has to unhook the frame while the window is
  // still whole.
  F.OnNew = [this](TpulCustomDataFrame*, TDataSet*) { DataFrameNew(); };
  F.OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool& Valid) { DataFrameValidate(Valid); };
  F.OnApply = [this](TpulCustomDataFrame*, TDataSet*, bool& Allow) { DataFrameApply(Allow); };
  F.OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { DataFrameApplied(); };
  F.OnCancel = [this](TpulCustomDataFrame*, TDataSet*) { DataFrameCancel(); };
  F.OnDelete = [this](TpulCustomDataFrame*, TDataSet*, bool& Allow) { DataFrameDelete(Allow); };
  // An edit started from the browsing editor takes the book's lock too; refused, it is undone.
  F.OnEdit = [this](TpulCustomDataFrame*, TDataSet*) {
    // This event has no parameter through which the edit could be refused, so the cancel is
    // postponed until the frame has finished entering edit. By then something else may have ended
    // the edit, hence the test before cancelling.
    if (!FLocked && !LockBook())
      PostponeCall(this, [this] {
        if (GetDataFrame()->IsEditing()) GetDataFrame()->Cancel();
      });
  };
  F.OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet* D, bool& Allow) {
    DataFrameCheckAction(Action, D, Allow);
  };
  BuildForm();
  // Draft invoices are deleted from frames that may otherwise refuse it.
  for (const char* Name : {dfnBaseDocument, dfnBaseDocumentItemExt, dfnSupplierInvoice, dfnSupplierInvoiceItem})
    if (TpulCustomDataFrame* Frame = FBook->Frame(Name)) {
      // The frame's own rule is kept and asked first. The two extra actions are added only while
      // FDraftRemoval is above zero, so outside a draft removal the frame's rule stands unchanged.
      auto Previous = Frame->OnGetAllowedActions;
      Frame->OnGetAllowedActions = [this, Previous](TpulCustomDataFrame* Sender, TDataSet* D, TpulDataFrameActions& Actions) {
        if (Previous) Previous(Sender, D, Actions);
        if (FDraftRemoval > 0)
          Actions |= ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daDelete);
      };
    }
  // The logger receives functions rather than values, because the book interface and the language
  // are wanted as they are at the moment of a check, not as they are while the window is being
  // built.
  FErrorLogger = std::make_unique<TvkoOrderBookErrorLogger>(
      [this] { return BookInterface(); },
      [this]() -> std::shared_ptr<IvkcLogDlgNavigation> { return std::static_pointer_cast<TvkoOrderBookEditorBook>(FBook); },
      [] { return LanguageIdToCode(GetCurrentLanguage()); });
  // The save's and the cancel's extra values, and the save's answer.
  auto TreeBefore = Root->BeforeApplyUpdates;
  // TreeBefore is the handler the frame tree had installed; it is handed on as a callback so that
  // it still contributes to OwnerData. Values is a copy: a ticket order number written into it
  // does not stay in FSaveValues for the next save.
  Root->BeforeApplyUpdates = [this, TreeBefore](TDataSet* D, Variant& OwnerData) {
    // A ticket command's save names its order (for this save only).
    TvkoOrderBookSaveValues Values = FSaveValues;
    // Operation bit 2 stands for issuing tickets, any other for downloading them: with order 5 the
    // first puts 5 into TicketIssueOrderNumber, the second into TicketDownloadOrderNumber. An
    // empty number leaves both as they were.
    if (const Variant& Number = FBook->TicketOrderNumber(); !VarIsEmptyValue(Number))
      (FBook->TicketOperationBit() == 2 ? Values.TicketIssueOrderNumber : Values.TicketDownloadOrderNumber) = VarToIntOrZero(Number);
    WriteOrderBookSaveValues(Values, CurrentEmployeeId(), [&](Variant& O) { if (TreeBefore) TreeBefore(D, O); },
                             RemoteOrdersDelta(), AvoidanceText(), AvoidancePenaltyBytes(), OwnerData);
  };
  // Runs once the server has accepted the changes. The reservations are dropped first, and
  // ReservationsChanged then ends the countdown; the answer is read into FSaveValues, where
  // SaveForTickets collects it after Apply returns.
  Root->AfterApplyUpdates = [this](TDataSet*, Variant& OwnerData) {
    static_cast<TvkoOrderBookEditorBook*>(FBook.get())->ClearReservations();
    ReservationsChanged();
    ReadOrderBookSaveAnswer(OwnerData, FSaveValues);
    ShowSaveRemoteErrors(OwnerData);
  };
  Root->BeforeCancelUpdates = [this](TDataSet*, Variant& OwnerData) { WriteCancelValues(OwnerData); };
  FBook->Confirm = [](const std::string& Text) {
    return MessageFormPosHelp(Text, mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") == mrOk;
  };
  FBook->SaveBook = [this] { SaveForTickets(); };
  // Set last, because RefreshAllOrders and RefreshTicketList touch the navigation and the pages
  // only when it is true.
  FAlive = true;
}

// A book is made only by one of the operator's employees; it is viewed, changed and deleted only as
// the employee's access rules over its responsible employee allow (an employee's own always). The
// agency's editor reaches its agency's books, which the server decides.
void TvkoOrderBookEditFrame::DataFrameCheckAction(TpulDataFrameAction Action, TDataSet* D, bool& Allow) {
  // A refusal made earlier is not turned back into a permission here, and the agency's editor
  // leaves the decision to the server. A missing employee ends in an exception rather than just
  // Allow false, so that the user learns the reason.
  if (!Allow || IsAgentClientFrame(this)) return;
  if (Action == TpulDataFrameAction::daNew && VarIsEmptyValue(CurrentEmployeeId())) {
    Allow = false;
    throw Exception(vkoOrderBookNoEmployeeRefused);
  }
  if (D) CheckDataSetDocumentAccess(vkoOrderBookDocumentType, static_cast<uint8_t>(Action), *D);
}

// Null means that no employee of the operator is signed in. Other methods rely on that: outside
// the agency's editor a new book is refused, and ShowSaveRemoteErrors keeps the suppliers' errors
// to itself.
Variant TvkoOrderBookEditFrame::CurrentEmployeeId() {
  if (TvkcEnvironment* Env = VkcEnvironment()) {
    const Variant Id = Env->GetEmployeeId();
    if (!VarIsEmptyValue(Id)) return Id;
  }
  return Variant::Null();
}

std::string TvkoOrderBookEditFrame::AvoidanceText() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // The field is looked up rather than required; a missing or empty one gives an empty text, which
  // stands for a save without an annulment time.
  TField* F = Book ? Book->FindField("_AvoidanceDateTime") : nullptr;
  // ISO 8601: the server reads the same text whatever the user's locale.
  return F && !F->IsNull() ? FormatServerDateText(F->Value(), false) : std::string();
}

std::string TvkoOrderBookEditFrame::AvoidancePenaltyBytes() {
  // The penalty info of an order book annulment goes with the save that carries it.
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // The cast also filters out a field of another type, so anything but a filled blob gives an
  // empty string.
  auto* F = Book ? dynamic_cast<TBlobField*>(Book->FindField("_PenaltyInfoData")) : nullptr;
  return F && !F->IsNull() ? F->BlobBytes() : std::string();
}

Variant TvkoOrderBookEditFrame::RemoteOrdersDelta() {
  // The delta goes along when a hotel, transport or custom order of the book is a remote one.
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  bool Remote = false;
  // A clone is walked instead of the orders themselves, so the user's current row does not move,
  // and both loops have little left to do once a remote order is found. Without one an empty
  // Variant goes back in place of the delta.
  for (int32_t Kind : {101, 102, 105}) {
    TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Book, Kind);
    if (!Orders || Orders->IsEmpty() || !Orders->FindField(BookField::RemotingInteractId)) continue;
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof() && !Remote; C->Next()) Remote = !C->FieldByName(BookField::RemotingInteractId)->IsNull();
  }
  return Remote ? FBook->BookFrame().FrameDataSet()->Delta() : Variant();
}

// The dataset calls this just before it cancels, while the reservations and orders can still be
// read. The values are collected and written first; only then is the book's list cleared, because
// clearing it earlier would leave the server without the ids it has to release.
void TvkoOrderBookEditFrame::WriteCancelValues(Variant& OwnerData) {
  auto* Book = static_cast<TvkoOrderBookEditorBook*>(FBook.get());
  TvkoOrderBookCancelValues V;
  V.HasReservations = !Book->Reservations().empty();
  V.HotelReservationIds = Book->ReservationIdsOfKind(101);
  V.TranspReservationIds = Book->ReservationIdsOfKind(102);
  V.Responsible = CurrentEmployeeId();
  V.KeptIds = FKeptIds;
  // The cancel's values go with the reservations they release.
  // The remote orders of the hotel orders and of the transport seats.
  TDataSet* Root = FBook->BookFrame().GetDataSet();
  std::vector<std::pair<std::string, std::u16string>> Hotel, Seats;
  if (TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Root, 101); Orders && !Orders->IsEmpty()) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) {
      // An order contributes only when both RemotingInteractId and a non-empty SupplierOrderNumber
      // are there; half a pair would not name a remote order. The number goes over as wide text.
      TField* R = C->FindField(BookField::RemotingInteractId);
      TField* N = C->FindField(BookField::SupplierOrderNumber);
      if (R && N && !R->IsNull() && !N->IsNull() && !N->AsString().empty())
        Hotel.emplace_back(R->AsString(), Utf8ToWide(N->AsString()));
    }
  }
  if (TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Root, 102); Orders && !Orders->IsEmpty()) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) AppendRemoteSeatPairs(*C, Seats);
  }
  V.HotelRemoteOrders = RemotingOrderList(Hotel);
  V.TranspRemoteOrders = RemotingOrderList(Seats);
  WriteOrderBookCancelValues(V, OwnerData);
  // The kept ids and the countdown are touched only when something was really held, so an ordinary
  // cancel leaves them alone.
  if (V.HasReservations) {
    Book->ClearReservations();
    FKeptIds.clear();
    ReservationsChanged();
  }
}

// The order of the steps matters. FAlive goes first so that events fired by the teardown do not
// make new boxes or rebuild the navigation. The lock and the countdown are released next. Editors,
// boxes and grids are then detached while the book still exists, and only after that is an
// unfinished edit cancelled and the book closed. Moving the close up would leave controls pointing
// at data that is gone.
TvkoOrderBookEditFrame::~TvkoOrderBookEditFrame() {
  FAlive = false;
  UnregisterAutoRefreshHandler(this);
  UnlockBook();
  CloseComments();
  FTimeOut.reset();
  OrderDateUpdateTimer->stop();
  // The editors are freed later, as children of the window, so each is unbound now from the data
  // source that belongs to the book.
  for (TgarCustomEdit* E : FBoundEditors)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
  vkoOrderBookCustomerBox->SetDataSource(nullptr);
  // The four combos hold drop-down sources beside their bound field. They have to forget them
  // before the sources are deleted below, or a combo would be left with a dangling pointer until
  // it is freed itself.
  for (TgarCustomEdit* E : {eCommissionTariffId, eSubagencyCommissionTariffId, eDiscountTariffId, eResponsibleid})
    if (auto* Combo = dynamic_cast<TgarDBLookupComboBox*>(E)) Combo->GetProperties()->SetDropDownListSource(nullptr);
  delete FCommissionTariffSource;
  delete FDiscountTariffSource;
  delete FResponsibleSource;
  // The order boxes work on the book's order frames, so they are deleted here explicitly instead
  // of waiting for their parent widget. The map is emptied at once, as FindOrderBox would
  // otherwise return freed boxes.
  for (auto& [Kind, Box] : FBoxes) delete Box;
  FBoxes.clear();
  // The invoice boxes read and unhook the book's invoice frames to their last moment: they go now,
  // while the book is whole, not after it with the window's children.
  std::vector<QPointer<QWidget>> InvoiceBoxes;
  // The boxes are gathered before the first is deleted, since deleting changes the child tree
  // being searched. A QPointer turns null when its box has already gone as the child of another,
  // and deleting null does nothing.
  for (QWidget* W : findChildren<QWidget*>())
    if (dynamic_cast<IvkoBaseDocumentEditBox*>(W)) InvoiceBoxes.emplace_back(W);
  for (QPointer<QWidget>& W : InvoiceBoxes) delete W.data();
  FCustomerInvoiceBox = FSubCustomerInvoiceBox = FSupplierInvoiceBox = nullptr;
  // Every grid below the window lets go of the book's frames now, its boxes' grids too: they are
  // freed after the book, with the window's children.
  TgarDataGridLevel::ReleaseDataFrames(this);
  UnhookDataFrame();
  FErrorLogger.reset();
  // Holders of the book's interfaces find it closed from now on.
  static_cast<TvkoOrderBookEditorBook*>(FBook.get())->Detach();
  FLink.reset();
  TgarFrameClientDataset* Root = FBook->BookFrame().FrameDataSet();
  try {
    // An unfinished edit is cancelled while this window is whole: its cancel values name the
    // reservations to release. The book may outlive the window (holders of its interfaces), and
    // its dataset's own last cancel must not call back into a window that is gone.
    if (Root) Root->CancelServerUpdates();
  } catch (...) {
  }
  if (Root) {
    // Cut only after the cancel above, which still needs BeforeCancelUpdates to write its values.
    Root->BeforeApplyUpdates = nullptr;
    Root->AfterApplyUpdates = nullptr;
    Root->BeforeCancelUpdates = nullptr;
  }
  try {
    FBook->Close();
  } catch (...) {
    // A window that goes never throws: the book is dropped as it is.
  }
}

std::shared_ptr<IInterface> TvkoOrderBookEditFrame::BookInterface() {
  return std::static_pointer_cast<TvkoOrderBookEditorBook>(FBook);
}

TpulCustomDataFrame* TvkoOrderBookEditFrame::GetDataFrame() { return &FBook->BookFrame(); }

// Besides naming the window, the text is passed by LockBook as the caption of the server's lock. A
// book without a number, such as a new one the generator could not number, is plain "Заявка".
std::string TvkoOrderBookEditFrame::GetCaption() {
  TDataSet* D = FBook->BookFrame().GetDataSet();
  if (D && D->Active() && !D->IsEmpty() && !D->FieldByName(BookField::DocNumber)->IsNull())
    return "Заявка №" + D->FieldByName(BookField::DocNumber)->AsString();
  return "Заявка";
}

// Makes one editor bound to a field of the book and places it with its label on the page: the
// label at Column, the editor at Column + 1, so neighbouring editors need columns two apart. The
// page must already have a QGridLayout, as its layout is cast to that. Each editor goes through
// here so that it is named, bound and remembered in the same way.
TgarCustomEdit* TvkoOrderBookEditFrame::AddEditor(QWidget* Page, const char* Name, const char* Field, const char* Caption,
                                                  int Kind, const char* Lookup, int Row, int Column) {
  auto* Grid = static_cast<QGridLayout*>(Page->layout());
  TDataSource* Source = FBook->BookFrame().GetDataSource();
  TgarCustomEdit* E = nullptr;
  // The generic lambda binds each concrete class through its own DataBinding and then stores it as
  // the common base, which the code after the switch works with.
  auto BindTo = [&](auto* C) {
    C->DataBinding()->SetDataSource(Source);
    C->DataBinding()->SetDataField(Field);
    E = C;
  };
  switch (Kind) {
  case obeDate: BindTo(new TgarDBDateEdit(Page)); break;
  case obeCheck: {
    auto* C = new TgarDBCheckBox(Page);
    C->GetProperties()->SetCaption(Caption);
    BindTo(C);
    break;
  }
  case obeMemo: BindTo(new TgarDBMemo(Page)); break;
  case obeLookup: {
    TvkcCommonData* Data = vkcCommonData();
    // A lookup that is missing, unnamed or cannot be opened does not stop the form: the field is
    // then edited as a bare key in the spin edit at the end of the case. The error of the opening
    // itself is not reported.
    TgarClientDataSource* L = Data && *Lookup ? Data->FindLookup(Lookup) : nullptr;
    if (L && !L->Active()) {
      try {
        L->Open();
      } catch (...) {
      }
    }
    if (L && L->Active()) {
      auto* C = new TgarDBLookupComboBox(Page);
      auto* List = new TDataSource;
      List->SetDataSet(L);
      // The list source is made only for this combo. Tying its deletion to the combo's destroyed
      // signal keeps it alive for as long as the combo can use it and frees it afterwards.
      QObject::connect(C, &QObject::destroyed, [List] { delete List; });
      C->GetProperties()->SetListSource(List);
      C->GetProperties()->SetKeyFieldNames(L->FindField(BookField::Id) ? "Id" : "ID");
      C->GetProperties()->SetListFieldNames(L->FindField(BookField::ShortName) ? "ShortName" : "Name");
      BindTo(C);
      break;
    }
    BindTo(new TgarDBSpinEdit(Page));
    break;
  }
  case obeNumber: BindTo(new TgarDBSpinEdit(Page)); break;
  case obeStatus: {
    auto* C = new TgarDBImageComboBox(Page);
    C->GetProperties()->Assign(*OrderBookStatusImageComboProperties());
    BindTo(C);
    break;
  }
  default: BindTo(new TgarDBTextEdit(Page)); break;
  }
  E->setObjectName(Name);
  // The destructor walks FBoundEditors to unbind them; an editor left out would keep pointing at
  // the book's data source.
  FBoundEditors.push_back(E);
  // A check box carries its caption itself and gets no separate label, and neither does an editor
  // with an empty caption. The label's name is the editor's with an l in front, so eNote is
  // labelled by leNote.
  if (Kind != obeCheck && *Caption) {
    auto* L = new QLabel(Caption, Page);
    L->setObjectName(QString("l") + Name);
    Grid->addWidget(L, Row, Column);
  }
  Grid->addWidget(E, Row, Column + 1);
  return E;
}

// Builds the form in the order its parts need each other: the pages first, then the actions whose
// updates look at the current page, then the page contents that put those actions on buttons, and
// last the binding of the grids to the book's frames. RebuildNavBar closes the sequence because it
// lists the finished actions.
void TvkoOrderBookEditFrame::BuildForm() {
  auto* Main = new QHBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  auto* Split = new QSplitter(this);
  Split->setObjectName("spOrderBookEdit");
  Main->addWidget(Split);
  nbMenu = new QListWidget(Split);
  nbMenu->setObjectName("nbMenu");
  nbMenu->setMinimumWidth(220);
  nbMenu->setMaximumWidth(300);
  // A window smaller than a page scrolls it rather than squeezing its editors over one another.
  auto* Scroll = new QScrollArea(Split);
  Scroll->setObjectName("sbOrderBook");
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setWidgetResizable(true);
  pcOrderBook = new QStackedWidget;
  pcOrderBook->setObjectName("pcOrderBook");
  Scroll->setWidget(pcOrderBook);
  // The stack needs the room of the page shown, not of the widest page.
  connect(pcOrderBook, &QStackedWidget::currentChanged, this, [this](int Current) {
    // A stacked widget takes its size from its largest page. Pages with the Ignored policy drop
    // out of that calculation, so each change of page gives the new one the Preferred policy and
    // takes it from the rest, and updateGeometry makes the scroll area ask again.
    for (int I = 0; I < pcOrderBook->count(); ++I)
      pcOrderBook->widget(I)->setSizePolicy(I == Current ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                                         : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    pcOrderBook->updateGeometry();
  });
  Split->setStretchFactor(0, 0);
  Split->setStretchFactor(1, 1);
  // The navigation keeps its narrowest width; the page takes the rest.
  Split->setSizes({nbMenu->minimumWidth(), width() - nbMenu->minimumWidth()});
  auto Page = [this](const char* Name) {
    auto* W = new QWidget;
    W->setObjectName(Name);
    // The first page added becomes the current one and keeps its default policy; the others start
    // as Ignored, the state the handler above gives to pages not shown.
    if (pcOrderBook->count() > 0) W->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pcOrderBook->addWidget(W);
    return W;
  };
  tsCommon = Page("tsCommon");
  tsPointTour = Page("tsPointTour");
  tsAllOrders = Page("tsAllOrders");
  tsOtherService = Page("tsOtherService");
  tsTotal = Page("tsTotal");
  tsETicket = Page("tsETicket");
  tsOrderHistory = Page("tsOrderHistory");

  alOrderBook = new TpulActionList(this);
  alOrderBook->setObjectName("alOrderBook");
  alNavigation = new TpulActionList(this);
  alNavigation->setObjectName("alNavigation");
  auto MakeAction = [](TpulActionList* List, const char* Name, const char* Caption, const char* Hint) {
    auto* A = new TpulAction(List);
    A->setObjectName(Name);
    A->setText(Caption);
    A->setToolTip(Hint);
    return A;
  };
  actAdd = MakeAction(alOrderBook, "actAdd", "Добавить", "Добавление заказа");
  actSave = MakeAction(alOrderBook, "actSave", "Сохранить", "Сохранение заказа");
  actDelete = MakeAction(alOrderBook, "actDelete", "Удалить", "Удаление заказа");
  actCancel = MakeAction(alOrderBook, "actCancel", "Отменить", "Отмена изменений заказа");
  aNavCommon = MakeAction(alNavigation, "aNavCommon", "Общая часть", "Общая информация по заявке");
  aViewTourPoints = MakeAction(alNavigation, "aViewTourPoints", "Скрыть пункты тура", "Отобразить пункты тура");
  aNavAllOrders = MakeAction(alNavigation, "aNavAllOrders", "Все заказы", "Список заказов заявки");
  aNavTotal = MakeAction(alNavigation, "aNavTotal", "Счета", "Работа со счетами по заявке");
  aNavPrintVoucher = MakeAction(alNavigation, "aNavPrintVoucher", "Выдача документов", "Выдача ваучеров по заказам");
  aETicket = MakeAction(alNavigation, "aETicket", "Электронные билеты", "Электронные билеты");
  aNavHistory = MakeAction(alNavigation, "aNavHistory", "История заявки", "История действий по заявке");
  // Each action captures itself, so one handler serves all these pages and NavigateTo tells them
  // apart by pointer.
  for (TpulAction* A : {aNavCommon, aNavAllOrders, aNavTotal, aNavPrintVoucher, aETicket, aNavHistory})
    A->OnExecute = [this, A](QObject*) { NavigateTo(A); };
  aViewTourPoints->OnExecute = [this](QObject*) { RebuildNavBar(); };
  aTemplateUploadingTouristData =
      MakeAction(alDocument, "aTemplateUploadingTouristData", "Шаблон загрузки данных туристов", "Шаблон загрузки данных туристов");
  aUploadingTouristData = MakeAction(alDocument, "aUploadingTouristData", "Загрузка данных туристов", "Загрузка данных туристов");
  aEditTourists = MakeAction(alDocument, "aEditTourists", "Редактировать туристов", "Редактирование туристов заявки");
  aEditTourists->OnUpdate = [this](QObject*) {
    // Visibility is decided first and enabling builds on it, so the action is disabled away from
    // the common page. It also needs an installed tourists dialog and a book that is already in
    // edit: unlike the banner command, this one does not start an edit itself.
    aEditTourists->setVisible(pcOrderBook->currentWidget() == tsCommon && static_cast<bool>(TouristsDialogHook()));
    aEditTourists->setEnabled(aEditTourists->isVisible() && FBook->BookFrame().IsEditing());
  };
  aEditTourists->OnExecute = [this](QObject*) { EditTouristsInDialog(); };
  aBannerEdit = MakeAction(alDocument, "aBannerEdit", "Работа с баннером", "Работа с баннером");
  aBannerEdit->OnUpdate = [this](QObject*) {
    // Here an open book and the privilege are enough; EditBanner puts the book into edit itself if
    // it has to.
    aBannerEdit->setEnabled(FBook->BookFrame().GetActive() && HasVkoReferenceBookPrivilege("asoOrderBookBannerEdit", 1));
  };
  aBannerEdit->OnExecute = [this](QObject*) { EditBanner(); };
  for (TpulAction* A : {aTemplateUploadingTouristData, aUploadingTouristData})
    A->OnUpdate = [this, A](QObject*) {
      A->setVisible(pcOrderBook->currentWidget() == tsCommon);
      A->setEnabled(A->isVisible() && FBook->BookFrame().GetActive());
    };
  aCheckOrderBook = MakeAction(alDocument, "aCheckOrderBook", "Проверить заявку", "Проверить заявку");
  aCheckOrderBook->OnUpdate = [this](QObject*) { aCheckOrderBook->setEnabled(FBook->BookFrame().GetActive()); };
  aCheckOrderBook->OnExecute = [this](QObject*) {
    // The order being edited is checked as it stands: it is posted first, as a save would.
    if (HasCurrentOrderBox() && !CanLeaveOrderBox(true)) return;
    VerifyOrderBook(1);
  };
  // The annulment of the whole book with its penalty.
  aAvoid = MakeAction(alDocument, "aAvoid", "Аннулировать заявку", "Аннулировать заявку");
  aAvoid->OnUpdate = [this](QObject*) {
    // Annulment is for a stored book, so a new or copied one is excluded, and so is a book already
    // annulled. A missing IsAvoided field counts as not annulled.
    const TpulDataFrameState S = FBook->BookFrame().State();
    TDataSet* Book = FBook->BookFrame().GetDataSet();
    aAvoid->setEnabled(FBook->BookFrame().GetActive() && S != TpulDataFrameState::dsNew && S != TpulDataFrameState::dsCopy &&
                       !(Book && VarToBoolDef(FieldValueOrNull(*Book, BookField::IsAvoided), false)));
  };
  aAvoid->OnExecute = [this](QObject*) { AvoidOrderBookInEditor(*this); };
  // "Выдача документов" of the stored book (its status beyond the first).
  aPrintVoucher = MakeAction(alDocument, "aPrintVoucher", "Выдача документов", "Выдача ваучеров по заказам");
  aPrintVoucher->OnUpdate = [this](QObject*) {
    aPrintVoucher->setEnabled(FBook->BookFrame().GetActive() && FBook->IsStatusBeyondFirst());
  };
  aPrintVoucher->OnExecute = [this](QObject*) { PrintOrderBookVouchers(0); };
  aShowAvoidedServices =
      MakeAction(alDocument, "aShowAvoidedServices", "Отображать аннулированные услуги", "Отображать аннулированные услуги");
  aShowAvoidedServices->setCheckable(true);
  aShowAvoidedServices->OnUpdate = [this](QObject*) {
    aShowAvoidedServices->setVisible(FBook->BookFrame().GetActive() && pcOrderBook->currentWidget() == tsPointTour &&
                                     !FBoxes.empty());
    aShowAvoidedServices->setEnabled(aShowAvoidedServices->isVisible());
  };
  aShowAvoidedServices->OnExecute = [this](QObject*) {
    FShowAvoided = aShowAvoidedServices->isChecked();
    for (auto& [Kind, Box] : FBoxes) Box->SetShowAvoided(FShowAvoided);
  };
  // A tariff chosen in any editor joins the tariff list of every open book; a hotel's sets changed.
  RegisterAutoRefreshHandler(this, [this](const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind) {
    static_cast<TvkoOrderBookEditorBook*>(FBook.get())->Loads().HandleAutoRefresh(Sender, Tag, Keys, Kind);
  });
  aTemplateUploadingTouristData->OnExecute = [this](QObject*) { SaveTouristTemplate(); };
  aUploadingTouristData->OnExecute = [this](QObject*) { UploadTourists(); };
  actAdd->OnExecute = [this](QObject*) { AddNewOrder(); };
  actSave->OnExecute = [this](QObject*) {
    if (HasCurrentOrderBox()) CanLeaveOrderBox(true);
  };
  actDelete->OnExecute = [this](QObject*) {
    // The book has to be in edit before an order leaves it. With no order in focus, or when the
    // edit is refused, nothing is deleted.
    if (GetFocusedOrderNumber().IsNull()) return;
    if (!GetDataFrame()->IsEditing() && !GetDataFrame()->Edit()) return;
    DeleteCurrentOrder();
  };
  actCancel->OnExecute = [this](QObject*) { CancelCurrentOrder(); };
  actAdd->OnUpdate = [this](QObject*) { actAdd->setEnabled(HasCurrentOrderBox()); };
  actSave->OnUpdate = [this](QObject*) {
    // HasCurrentOrderBox is asked first, since GetCurrentOrderBox makes a missing box on demand
    // and an update handler should only look at the state.
    TvkoOrderBookServiceLinkBox* B = HasCurrentOrderBox() ? GetCurrentOrderBox() : nullptr;
    actSave->setEnabled(B && B->IsOrderModified());
  };
  actCancel->OnUpdate = [this](QObject*) {
    TvkoOrderBookServiceLinkBox* B = HasCurrentOrderBox() ? GetCurrentOrderBox() : nullptr;
    actCancel->setEnabled(B && B->IsOrderModified() && B->CanCancelOrderEdit());
  };
  actDelete->OnUpdate = [this](QObject*) {
    TvkoOrderBookServiceLinkBox* B = HasCurrentOrderBox() ? GetCurrentOrderBox() : nullptr;
    // Only an order that IsNewOrder accepts can be deleted, and the grid must have one in focus;
    // the number is what DeleteCurrentOrder later uses to find it.
    bool Allowed = B && B->IsNewOrder() && !GetFocusedOrderNumber().IsNull();
    // A transfer order asks the book's rules, silently, whether it may be deleted.
    if (Allowed && FNavCode == 103)
      Allowed = CheckOrderBookAction(BookInterface(), obaDelete, FindVkoReferenceBookItem("asdTransferOrder"), true);
    actDelete->setEnabled(Allowed);
  };
  // The list has already moved its highlight to the clicked row when this runs. If NavigateTo
  // stays where it was, by refusal or by exception, the highlight is set back to the page really
  // shown; the exception then goes on, so its message is not lost.
  connect(nbMenu, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    auto* A = Item->data(Qt::UserRole).value<QAction*>();
    if (auto* P = dynamic_cast<TpulAction*>(A)) {
      try {
        if (!NavigateTo(P)) UpdateNavBarSelection();
      } catch (...) {
        UpdateNavBarSelection();
        throw;
      }
    }
  });
  // The timer fires once a minute (60000 ms). DataFrameNew starts it, and a save, a cancel or a
  // close stops it, so the dates of a stored book do not follow the clock.
  OrderDateUpdateTimer = new QTimer(this);
  OrderDateUpdateTimer->setObjectName("OrderDateUpdateTimer");
  OrderDateUpdateTimer->setInterval(60000);
  connect(OrderDateUpdateTimer, &QTimer::timeout, this, [this] { OrderDateUpdateTimerTimer(); });

  // BindGrids has to follow the three builders, since it uses the tourists, orders, invoice and
  // ticket grids they create.
  BuildCommonPage();
  BuildPointTourPage();
  BuildListPages();
  BindGrids();
  FCurrentAction = aNavCommon;
  pcOrderBook->setCurrentWidget(tsCommon);
  RebuildNavBar();
}

// Lays out the book's header on one grid of four columns: label and editor, twice per row. The
// rows are given by number, not in the order of the calls, so a new editor needs a free row and
// column pair; row 6, the tourists, takes the spare height.
void TvkoOrderBookEditFrame::BuildCommonPage() {
  auto* L = new QGridLayout(tsCommon);
  eDocnumber = AddEditor(tsCommon, "eDocnumber", "DocNumber", "№ заявки:", obeNumber, "", 0, 0);
  eTourid = AddEditor(tsCommon, "eTourid", "TourId", "Тур:", obeLookup, "cdsTourLookup", 0, 2);
  eOrgId = AddEditor(tsCommon, "eOrgId", "OrgId", "Организация:", obeLookup, "cdsOrgLookup", 1, 0);
  eSalesChannelId = AddEditor(tsCommon, "eSalesChannelId", "SalesChannelId", "Канал продаж:", obeLookup, "cdsSalesChannelLookup", 1, 2);
  eBeginDate = AddEditor(tsCommon, "eBeginDate", "BeginDate", "Период поездки: с", obeDate, "", 2, 0);
  eEndDate = AddEditor(tsCommon, "eEndDate", "EndDate", "по", obeDate, "", 2, 2);
  for (TgarCustomEdit* E : {eBeginDate, eEndDate})
    E->Properties()->OnValidate = [this, E](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
      // An empty value is let through, so a date can be cleared, and an error found earlier is
      // left as it is. Otherwise ValidateHeaderDate compares the value with the tour's period; on
      // refusal it has put the fallback date into Date and the text into ErrorText.
      if (Error || VarIsEmptyValue(Value)) return;
      bool Valid = true;
      Variant Date = Value;
      ValidateHeaderDate(E, Valid, Date, ErrorText, VarToDateOrNoDate(Value));
      if (Valid) return;
      Error = true;
      // The refused editor shows the date it falls back to; the book keeps that date.
      E->SetEditValue(Date);
      auto* Binding = static_cast<TgarDBDateEdit*>(E)->DataBinding();
      // The field can be written only while its dataset is in edit or insert; in any other state
      // just the editor shows the fallback.
      if (TField* F = Binding->Field(); F && !VarIsEmptyValue(Date) && (F->DataSet()->State() == dsEdit ||
                                                                        F->DataSet()->State() == dsInsert))
        F->SetValue(Date);
    };
  vkoOrderBookCustomerBox = new TvkoOrderBookCustomerBox(tsCommon);
  vkoOrderBookCustomerBox->SetDataSource(FBook->BookFrame().GetDataSource());
  // The private person's button opens the person's card, whose second page finds persons.
  vkoOrderBookCustomerBox->ePersonId->OnButtonClick = [this](TgarCustomEdit*, int Index) {
    if (Index == 1) RunGuarded([this] { ePersonIdPropertiesButtonClick(); });
  };
  // The Internet mark of a book a customer made itself, 4 pixels under the customer box.
  auto* CustomerArea = new QWidget(tsCommon);
  auto* CA = new QVBoxLayout(CustomerArea);
  CA->setContentsMargins(0, 0, 0, 0);
  CA->setSpacing(4);
  CA->addWidget(vkoOrderBookCustomerBox);
  pInternet = new QWidget(CustomerArea);
  pInternet->setObjectName("pInternet");
  auto* IL = new QHBoxLayout(pInternet);
  IL->setContentsMargins(0, 0, 0, 0);
  iInternetIcon = new QLabel(pInternet);
  iInternetIcon->setObjectName("iInternetIcon");
  iInternetIcon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));
  lByInternet = new QLabel("Оформлено через Интернет", pInternet);
  lByInternet->setObjectName("lByInternet");
  IL->addWidget(iInternetIcon);
  IL->addWidget(lByInternet);
  IL->addStretch(1);
  CA->addWidget(pInternet);
  SetInternetMarkVisible(false);
  // The electronic voucher's strip, under the customer box.
  auto* EVoucher = new TvkoEVoucherBox(CustomerArea);
  EVoucher->SetDataSource(FBook->BookFrame().GetDataSource());
  EVoucher->OnOpen = [this] { RunGuarded([this] { OpenEVoucher(); }); };
  EVoucher->setVisible(false);
  CA->addWidget(EVoucher);
  L->addWidget(CustomerArea, 3, 0, 1, 4);
  eCommissionTariffId = AddEditor(tsCommon, "eCommissionTariffId", "CommissionTariffId", "Комиссионный тариф:", obeLookup,
                                  "cdsCommonTariffLookup", 4, 0);
  lCommissionTariffId = nullptr;
  // AddEditor returns only the editor, so its label is fetched from the grid cell it was put into
  // (row 4, column 0). UpdateCommissionTariffControls changes its text and copes with a missing
  // label.
  if (auto* Item = L->itemAtPosition(4, 0))
    if ((lCommissionTariffId = qobject_cast<QLabel*>(Item->widget()))) lCommissionTariffId->setObjectName("lCommissionTariffId");
  eSubagencyCommissionTariffId = AddEditor(tsCommon, "eSubagencyCommissionTariffId", "SubagencyCommissionTariffId", "",
                                           obeLookup, "cdsCommonTariffLookup", 7, 1);
  eSubagencyCommissionTariffId->setVisible(false);
  eDiscountTariffId =
      AddEditor(tsCommon, "eDiscountTariffId", "DiscountTariffId", "Тариф скидки:", obeLookup, "cdsCommonTariffLookup", 4, 2);
  eTouristCount = nullptr;
  auto* TouristsLabel = new QLabel("Туристы:", tsCommon);
  L->addWidget(TouristsLabel, 5, 0);
  auto* CountLabel = new QLabel(tsCommon);
  CountLabel->setObjectName("lTouristCount");
  L->addWidget(CountLabel, 5, 1, 1, 3);
  gvTourists = AddGrid(tsCommon, "gTourists", "gvTourists", gTourists);
  AddColumns(gvTourists, {{BookField::FullName_multilanguage, "Имя туриста"},
                          {BookField::BirthDate, "Дата рождения"},
                          {BookField::PassportData, "Паспорт"},
                          {BookField::IsCustomer, "Покупатель"}});
  // A tourist's full name is read whole.
  if (TgarGridColumn* Name = gvTourists->DataController()->ColumnByFieldName(BookField::FullName_multilanguage)) Name->Width = 240;
  // A tourist all of whose orders are annulled (RecomputeTouristAnnulledMarks) is drawn inactive
  // and says so on his name, passport and birth date.
  {
    auto Avoided = [](const TgarGridDBDataController* Ctl, int R) { return VarToBoolOrFalse(GridFieldValue(Ctl, R, BookField::IsAvoided)); };
    for (const char* Field : {BookField::FullName_multilanguage, BookField::BirthDate, BookField::PassportData})
      if (TgarGridColumn* C = gvTourists->DataController()->ColumnByFieldName(Field)) {
        // The style is static because the callback returns its address, which must stay valid
        // after the call.
        C->OnGetContentStyle = [Avoided](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) -> const TgarContentStyle* {
          static const TgarContentStyle Inactive{0xFF808080, 0};
          return Avoided(Ctl, R) ? &Inactive : nullptr;
        };
        C->OnGetHint = [Avoided](const TgarGridDBDataController* Ctl, int R) {
          return Avoided(Ctl, R) ? std::string("Все заказы туриста аннулированы") : std::string();
        };
      }
  }
  gvTourists->OptionsData.Inserting = true;
  gvTourists->OptionsData.Deleting = true;
  L->addWidget(gTourists, 6, 0, 1, 4);
  auto* UploadButtons = new QHBoxLayout;
  for (TpulAction* A : {aEditTourists, aTemplateUploadingTouristData, aUploadingTouristData, aBannerEdit}) {
    if (A == aBannerEdit) UploadButtons->addStretch(1);
    auto* B = new QPushButton(A->text(), tsCommon);
    B->setObjectName("b" + A->objectName().mid(1));
    // The action's state may be older than the last change of the book, so the click updates it
    // first and executes only if it is still enabled. A command started from this button therefore
    // obeys the same conditions as one started from a menu.
    connect(B, &QPushButton::clicked, A, [A] {
      A->Update();
      if (A->isEnabled()) A->Execute();
    });
    // A book opened to be read offers none of them.
    B->setEnabled(A->isEnabled());
    // A plain QPushButton does not follow a QAction by itself; the changed signal keeps the
    // button's enabled state in step with it.
    connect(A, &QAction::changed, B, [A, B] { B->setEnabled(A->isEnabled()); });
    UploadButtons->addWidget(B);
    if (A == aBannerEdit) bBannerEdit = B;
  }
  bViewComment = new QPushButton("Примечания", tsCommon);
  bViewComment->setObjectName("bViewComment");
  connect(bViewComment, &QPushButton::clicked, this, [this] { ShowComments(); });
  // Offered where the program brings the comments frame.
  bViewComment->setVisible(IsClassRegistered("TvkoOrderBookCommentEditFrame"));
  UploadButtons->addWidget(bViewComment);
  L->addLayout(UploadButtons, 11, 0, 1, 4);
  L->setRowStretch(6, 1);
  eNote = AddEditor(tsCommon, "eNote", "Note", "Примечание:", obeText, "", 7, 0);
  eCreationtime = AddEditor(tsCommon, "eCreationtime", "CreationTime", "Дата:", obeDate, "", 8, 0);
  eStatus = AddEditor(tsCommon, "eStatus", "StatusWithCISAbsent", "Статус заявки:", obeStatus, "", 8, 2);
  // A change of the status redraws the text and colour beside it without any caller having to ask.
  eStatus->OnEditValueChanged = [this](TgarCustomEdit*) { UpdateStatusColor(); };
  lTimeOut = new QLabel(tsCommon);
  lTimeOut->setObjectName("lTimeOut");
  lTimeOut->setVisible(false);
  L->addWidget(lTimeOut, 10, 0, 1, 4);
  lStatusText = new QLabel(tsCommon);
  lStatusText->setObjectName("lStatusText");
  // A long annulment warning wraps: it must not widen its column at the expense of the editors
  // beside it.
  lStatusText->setWordWrap(true);
  L->addWidget(lStatusText, 9, 3);
  eResponsibleid = AddEditor(tsCommon, "eResponsibleid", "ResponsibleId", "Ответственный:", obeLookup, "cdsEmployeeLookup", 9, 0);
  ePriceListId = AddEditor(tsCommon, "ePriceListId", "PriceListId", "Прайс-лист:", obeLookup, "cdsPriceListLookup", 12, 0);
  for (TgarCustomEdit* E : {eDocnumber, eStatus, eCreationtime, eSalesChannelId, ePriceListId}) E->Properties()->SetReadOnly(true);
  BuildHeaderLists();
  vkoAutoAvoidDateBox = new TvkoAutoAvoidDateBox(tsCommon);
  L->addWidget(vkoAutoAvoidDateBox, 13, 0, 1, 4);
  // A manual date or a cancel recolours the status and the date.
  vkoAutoAvoidDateBox->OnModeChanged = [this](QObject*) { UpdateStatusColor(); };
  L->setColumnStretch(1, 1);
  L->setColumnStretch(3, 1);
}

// One page serves all five order kinds. The grid on top lists the orders of the current link, the
// label stands in for an empty list, and pOrderBox takes the kind's own box, which GetOrderBox
// puts into its layout when it is first needed.
void TvkoOrderBookEditFrame::BuildPointTourPage() {
  auto* L = new QVBoxLayout(tsPointTour);
  auto* Buttons = new QHBoxLayout;
  for (TpulAction* A : {actAdd, actSave, actDelete, actCancel}) {
    auto* B = new QPushButton(A->text(), tsPointTour);
    B->setObjectName("b" + A->objectName().mid(3));
    connect(B, &QPushButton::clicked, A, [A] {
      A->Update();
      if (A->isEnabled()) A->Execute();
    });
    connect(A, &QAction::changed, B, [A, B] { B->setEnabled(A->isEnabled()); });
    Buttons->addWidget(B);
  }
  Buttons->addWidget(SelectedOrdersInvoiceButton(tsPointTour));
  Buttons->addStretch(1);
  L->addLayout(Buttons);
  // glTourPoint is kept because ShowOrderKindBoxes binds this level to the frame of the kind being
  // shown; unlike the grids in BindGrids it has no frame of its own. With multiple selection off,
  // the focused row is the one the commands work on.
  gvTourPoint = AddGrid(tsPointTour, "gTourPoint", "gvTourPoint", gTourPoint, &glTourPoint);
  gvTourPoint->SetMultiSelect(false);
  L->addWidget(gTourPoint, 1);
  lNoOrders = new QLabel("Заказы отсутствуют", tsPointTour);
  lNoOrders->setObjectName("lNoOrders");
  L->addWidget(lNoOrders);
  pOrderBox = new QWidget(tsPointTour);
  pOrderBox->setObjectName("pOrderBox");
  new QVBoxLayout(pOrderBox);
  pOrderBox->layout()->setContentsMargins(0, 0, 0, 0);
  L->addWidget(pOrderBox, 1);
  // Only the orders of the current tour point.
  gvTourPoint->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int Record) {
    // With FTourPointId 15 only rows whose TourPointId is 15 pass. The link of a whole kind leaves
    // FTourPointId at 0, which lets every row through, as does a dataset without the field.
    TDataSet* D = C->DataSet();
    TField* F = D ? D->FindField(BookField::TourPointId) : nullptr;
    return !F || FTourPointId <= 0 || VarToIntOrZero(C->GetFieldValue(Record, F)) == FTourPointId;
  };
}

void TvkoOrderBookEditFrame::BuildListPages() {
  auto* AL = new QVBoxLayout(tsAllOrders);
  auto* AllButtons = new QHBoxLayout;
  AllButtons->addWidget(SelectedOrdersInvoiceButton(tsAllOrders));
  AllButtons->addStretch(1);
  AL->addLayout(AllButtons);
  dgvAllOrders = AddGrid(tsAllOrders, "dgAllOrders", "dgvAllOrders", dgAllOrders);
  AddColumns(dgvAllOrders, {{BookField::OrderNumber, "№ заказа"}, {BookField::Order, "Заказ"}, {BookField::BeginDate, "Дата"}});
  // Added between the two calls so that it stands after the date and before the annulment mark.
  AddOrderConfirmedColumn(dgvAllOrders, "dgvAllOrdersIsConfirmed");
  AddColumns(dgvAllOrders, {{BookField::IsAvoided, "Аннулировано"}, {BookField::SentToSupplier, "Отправлено"}});
  tsAllOrders->layout()->addWidget(dgAllOrders);
  BuildInvoicePages(new QVBoxLayout(tsTotal));
  auto* TL = new QVBoxLayout(tsCalcTotal);
  // The side the totals are calculated for: the touragency, or the subagency of the book's card.
  pTotal = new QWidget(tsCalcTotal);
  pTotal->setObjectName("pTotal");
  auto* PL = new QHBoxLayout(pTotal);
  PL->setContentsMargins(0, 0, 0, 0);
  lCalcFrom = new QLabel("Расчет для:", pTotal);
  lCalcFrom->setObjectName("lCalcFrom");
  eCalcFrom = new QComboBox(pTotal);
  eCalcFrom->setObjectName("eCalcFrom");
  eCalcFrom->addItem("Турагенство", 1);
  eCalcFrom->addItem("Субагенство", 2);
  bCalcTotal = new QPushButton("Рассчитать", pTotal);
  bCalcTotal->setObjectName("bCalcTotal");
  bCalcDetail = new QPushButton("Детали...", pTotal);
  bCalcDetail->setObjectName("bCalcDetail");
  for (QWidget* W : std::initializer_list<QWidget*>{lCalcFrom, eCalcFrom, bCalcTotal, bCalcDetail}) PL->addWidget(W);
  PL->addStretch(1);
  // With the price box the buttons price the book; without it the details are the orders' list.
  connect(bCalcTotal, &QPushButton::clicked, this, [this] {
    UpdateTotals();
    CalcTotal(false);
  });
  connect(bCalcDetail, &QPushButton::clicked, this, [this] {
    if (!FTotalPrice) NavigateTo(aNavAllOrders);
    else CalcTotal(true);
  });
  // A change of side recalculates only the totals shown; pricing the book waits for the button,
  // whose handler also calls CalcTotal.
  connect(eCalcFrom, &QComboBox::currentIndexChanged, this, [this] { UpdateTotals(); });
  TL->addWidget(pTotal);
  // Without an installed hook FTotalPrice stays null, and its uses in this window test for that:
  // the layout leaves the price box out and the details button goes to the orders list.
  if (TotalPriceHook()) FTotalPrice = TotalPriceHook()(*this, tsCalcTotal);
  if (FTotalPrice) TL->addWidget(FTotalPrice->Widget(), 2);
  auto* Commands = new QWidget(tsCalcTotal);
  Commands->setObjectName("pInvoiceCommands");
  auto* CL = new QHBoxLayout(Commands);
  CL->setContentsMargins(0, 0, 0, 0);
  BuildInvoiceCommands(Commands);
  CL->addStretch(1);
  TL->addWidget(Commands);
  lTotals = new QLabel(tsCalcTotal);
  lTotals->setObjectName("lTotals");
  TL->addWidget(lTotals);
  auto* Invoices = AddGrid(tsCalcTotal, "gInvoices", "gvInvoices", gInvoices);
  AddColumns(Invoices, {{BookField::DocNumber, "№ счета"},
                        {BookField::DocumentType, "Тип"},
                        {BookField::DocumentStatus, "Статус счета"},
                        {BookField::Total, "Сумма счета"},
                        {BookField::PrepayValue, "Сумма предоплаты"}});
  // The invoice's kind and state read as their names.
  if (TgarGridColumn* C = Invoices->DataController()->ColumnByFieldName(BookField::DocumentType)) {
    C->Width = 170;
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::DocumentType) : nullptr;
      return F ? GetBaseDocumentTypeText(Ctl->GetFieldValue(R, F)) : std::string();
    };
  }
  // The state as the session's item draws it (its picture and name), by name alone without it.
  if (TgarGridColumn* C = Invoices->DataController()->ColumnByFieldName(BookField::DocumentStatus)) {
    C->Width = 300;
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    // The result tells whether the session's item could be used; only without it does the column
    // get a text callback. Installing both would have two sources for the same cell.
    if (!UseSharedImageComboItem(C, "erBaseDocumentStatusImageComboBox", Invoices))
      C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::DocumentStatus) : nullptr;
        return F ? GetBaseDocumentStatusText(Ctl->GetFieldValue(R, F)) : std::string();
      };
  }
  TL->addWidget(gInvoices);
  new QVBoxLayout(tsOrderHistory);
  vkoOrderBookHistoryBox = new TvkoOrderBookHistoryBox(tsOrderHistory);
  tsOrderHistory->layout()->addWidget(vkoOrderBookHistoryBox);
  auto* EL = new QVBoxLayout(tsETicket);
  auto* TicketButtons = new QHBoxLayout;
  aSaveETickets = new TpulAction(alDocument);
  aSaveETickets->setObjectName("aSaveETickets");
  aSaveETickets->setText("Сохранить электронные билеты");
  aSaveETickets->OnExecute = [this](QObject*) { vkoOrderBookETicketListBox->SaveTicketsToFolder(); };
  auto* SaveTickets = new QPushButton(aSaveETickets->text(), tsETicket);
  SaveTickets->setObjectName("bSaveETickets");
  connect(SaveTickets, &QPushButton::clicked, aSaveETickets, [this] { aSaveETickets->Execute(); });
  TicketButtons->addWidget(SaveTickets);
  TicketButtons->addStretch(1);
  EL->addLayout(TicketButtons);
  vkoOrderBookETicketListBox = new TvkoOrderBookETicketListBox(tsETicket);
  EL->addWidget(vkoOrderBookETicketListBox, 1);
  new QVBoxLayout(tsOtherService);
}

// Ties each grid to its frame for the whole life of the window; when another book is opened the
// frames are refilled, not replaced. The grid of the orders page is missing here because its frame
// changes with the order kind.
void TvkoOrderBookEditFrame::BindGrids() {
  gTourists->Levels().front()->SetDataFrame(GarFrame(FBook->GetTouristDataFrame()));
  // The locks get a function that returns the book's root frame instead of its present state, so
  // an attempt to change a tourist is judged by the state the book has at that moment.
  BindTouristEditLocks(*FBook->GetTouristDataFrame(), [this] { return static_cast<TpulCustomDataFrame*>(&FBook->BookFrame()); });
  BindTouristGridLocks(*gTourists->Levels().front()->View(), [this] { return static_cast<TpulCustomDataFrame*>(&FBook->BookFrame()); });
  // A tourist row posted (the grid's, the dialog's, the upload's) may be the moment to show the
  // status hint; whatever handled the posts before keeps doing so. The count of tourists follows
  // the rows posted and deleted in the grid too.
  if (TDataSet* Tourists = FBook->GetTouristDataFrame()->GetDataSet()) {
    // The handler found here is captured by value and called first, so its work on the row is
    // finished when the count and the hint are computed. Overwriting it without the call would
    // switch off whatever the frame had hooked.
    auto Before = Tourists->AfterPost;
    Tourists->AfterPost = [this, Before](TDataSet* D) {
      if (Before) Before(D);
      UpdateTouristCount();
      ShowStatusHint();
    };
    auto BeforeDelete = Tourists->AfterDelete;
    Tourists->AfterDelete = [this, BeforeDelete](TDataSet* D) {
      if (BeforeDelete) BeforeDelete(D);
      UpdateTouristCount();
    };
  }
  dgAllOrders->Levels().front()->SetDataFrame(GarFrame(FBook->GetAllOrderDataFrame()));
  gInvoices->Levels().front()->SetDataFrame(GarFrame(FBook->GetBaseDocumentDataFrame()));
  vkoOrderBookETicketListBox->SetUpETicketList(BookInterface(), FBook->Frame(dfnETicket));
}

// ---- navigation ------------------------------------------------------------------------------------------

std::vector<TpulAction*> TvkoOrderBookEditFrame::TourPointActions() const {
  std::vector<TpulAction*> Out;
  // A nonzero tag marks an action as a link to orders, be it of a tour point or of a whole kind;
  // the fixed pages keep 0. The result comes in the order in which the actions were created, which
  // is also their order in the navigation list.
  for (QObject* C : alNavigation->children())
    if (auto* A = dynamic_cast<TpulAction*>(C); A && A->Tag() != 0) Out.push_back(A);
  return Out;
}

// Replaces the order links of the navigation by those of the given tour: the old links are
// deleted, the points of the new tour are read, links of whole kinds fill the gaps, and
// RebuildNavBar shows the result. A name that cannot be read leaves the caption at "Тур: " and
// does not stop the rest. An empty TourId gives a link for each kind.
void TvkoOrderBookEditFrame::SetTour(const Variant& TourId) {
  std::string Name;
  try {
    if (!VarIsEmptyValue(TourId) && vkcCommonData()) Name = Trim(GetTourDisplayName(TourId, GetLanguage()));
  } catch (const std::exception&) {
  }
  aNavCommon->setText(QString::fromStdString("Тур: " + Name));
  FCurrentTour = TourId;
  if (FTourLoadBox) FTourLoadBox->SetFilterValue(TourId);
  // The navigation list holds pointers to the deleted actions until RebuildNavBar at the end
  // refills it, so nothing in between may navigate or read its items.
  for (TpulAction* A : TourPointActions()) delete A;
  if (!VarIsEmptyValue(TourId) && vkcCommonData())
    if (TgarClientDataSource* Points = vkcCommonData()->FindLookup("cdsTourPointLookup")) {
      TpulCustomClientDataSet& Tours = VkcOpenLookup("cdsTourLookup");
      // The clone has a cursor of its own: locating the tour in the shared lookup itself would
      // move it under the editors that use it.
      TvkoClone Clone(Tours);
      if (Clone->Locate(BookField::Id, TourId, 0)) {
        TpulCustomClientDataSet* P = GetNestedDataSet(*Clone, "vkc_TourPoint");
        (void)Points;
        for (P->First(); !P->Eof(); P->Next()) {
          const Variant Id = P->FieldByName(BookField::Id)->Value();
          const bool Inactive = P->FindField(BookField::Inactive) && P->FieldByName(BookField::Inactive)->AsBoolean();
          TDataSet* All = FBook->GetAllOrderDataFrame()->GetDataSet();
          // An inactive point is left out unless the book already has an order there; without this
          // exception that order could not be reached through its point.
          if (Inactive && !(All && All->Active() && All->Locate(BookField::TourPointId, Id, 0))) continue;
          const int32_t Kind = NavigationKindOfServiceType(P->FieldByName(BookField::ServiceTypeId)->Value());
          const std::string Caption = WideToUtf8(GetMLText(P->FieldByName(BookField::Name_multilanguage)->Value(), GetLanguage()));
          auto* A = new TpulAction(alNavigation);
          A->setObjectName(QString::fromStdString("aNavTourPoint" + std::to_string(VarToIntOrZero(Id))));
          // A service type that maps to no kind leaves the tag at 0. TourPointActions passes such
          // an action over, so the point does not appear in the list.
          A->SetTag(Kind);
          A->setText(QString::fromStdString(Caption));
          A->setToolTip(QString::fromStdString(TourPointActionHint(Kind, Caption)));
          A->OnExecute = [this, A](QObject*) { NavigateTo(A); };
        }
      }
    }
  auto AddKindLink = [this](int32_t Kind) {
    auto* A = new TpulAction(alNavigation);
    // This name does not begin with the tour point prefix, so TourPointIdOfActionName gives -1,
    // NavigateTo turns that into point 0, and the grid's filter then shows all orders of the kind.
    A->setObjectName(QString("aNavOrderKind%1").arg(Kind));
    A->SetTag(Kind);
    A->setText(QString::fromStdString(OrderKindCaption(Kind)));
    A->setToolTip(QString::fromStdString(TourPointActionHint(Kind, OrderKindCaption(Kind))));
    A->OnExecute = [this, A](QObject*) { NavigateTo(A); };
  };
  // Without the tour's list (no tourism lookups, no tour chosen yet, or a tour the list no longer
  // has) each order kind gets one link that shows all orders of that kind, so that every order can
  // still be reached and added.
  const std::vector<TpulAction*> Points = TourPointActions();
  if (Points.empty())
    for (int32_t Kind : {101, 102, 103, 104, 105}) AddKindLink(Kind);
  else
    // Orders of a kind none of the tour's points offers (a custom order, a point since taken out of
    // the tour) are reached through a link of their kind; without it only the all-orders page showed them.
    // Custom orders belong to no tour point at all: their link is always there, so that one can be added.
    for (int32_t Kind : {101, 102, 103, 104, 105}) {
      // Points was taken before any of these links was added, so only what the tour itself offers
      // is compared. With points of kinds 101 and 103, for example, a link for 102 is added only
      // if the book has transport orders, and one for 105 in any case.
      if (std::any_of(Points.begin(), Points.end(), [Kind](TpulAction* A) { return A->Tag() == Kind; })) continue;
      TpulCustomDataFrame* F = FBook->Frame(OrderFrameName(Kind));
      TDataSet* D = F ? F->GetDataSet() : nullptr;
      if (Kind == 105 || (D && D->Active() && D->RecordCount() > 0)) AddKindLink(Kind);
    }
  RebuildNavBar();
}

// Refills the list from the actions and counts the orders behind each link. Captions, hints and
// the entry of the ticket page depend on the orders, so it has to follow a change of them. It also
// has to follow a deletion of actions, because the items hold bare pointers to them.
void TvkoOrderBookEditFrame::RebuildNavBar() {
  nbMenu->clear();
  std::vector<TpulAction*> Order = {aNavCommon};
  for (TpulAction* A : TourPointActions()) Order.push_back(A);
  for (TpulAction* A : {aNavAllOrders, aNavTotal, aNavPrintVoucher, aETicket, aNavHistory}) Order.push_back(A);
  for (TpulAction* A : Order) {
    if (A == aETicket && !aETicket->isVisible()) continue;
    QString Text = A->text();
    QString Hint = A->toolTip();
    if (A->Tag() != 0) {
      // The orders of the point that are not annulled follow its caption, when there are any.
      int32_t Count = 0;
      auto Counted = [&Count](TDataSet& D, const std::function<bool(TDataSet&)>& Of) {
        auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&D);
        if (!Client) return;
        // Counting works on a clone, so it can run while the user stands on a row or edits it. Of
        // decides whether a row belongs to the link; annulled orders are left out of the number.
        TvkoClone C(*Client);
        for (C->First(); !C->Eof(); C->Next()) {
          TField* Avoided = C->FindField(BookField::IsAvoided);
          if (Of(*C) && !(Avoided && Avoided->AsBoolean())) ++Count;
        }
      };
      TDataSet* All = FBook->GetAllOrderDataFrame() ? FBook->GetAllOrderDataFrame()->GetDataSet() : nullptr;
      // The link of tour point 15 counts the rows of the all-orders table whose TourPointId is 15.
      // The link of a whole kind has -1 here and counts the table of its own kind instead.
      const int32_t Point = TourPointIdOfActionName(A->objectName().toStdString());
      if (Point > 0 && All && All->Active()) {
        Counted(*All, [Point](TDataSet& C) { return VarToIntOrZero(C.FieldByName(BookField::TourPointId)->Value()) == Point; });
      } else if (Point <= 0) {
        // A kind's link counts the orders of its kind (their service type may name another kind).
        TpulCustomDataFrame* F = FBook->Frame(OrderFrameName(int32_t(A->Tag())));
        TDataSet* D = F ? F->GetDataSet() : nullptr;
        if (D && D->Active()) Counted(*D, [](TDataSet&) { return true; });
      }
      // The indent sets the order links apart under the tour's entry. A count of 0 is not shown,
      // so "Отель" stays as it is, while two orders make it "Отель (2)".
      Text = "    " + Text + (Count != 0 ? QString(" (%1)").arg(Count) : QString());
      Hint = QString::fromStdString(OrderLinkHint(int32_t(A->Tag()), A->text().toStdString(), Count));
    }
    auto* Item = new QListWidgetItem(Text, nbMenu);
    // The item carries the action itself, which the click handler and UpdateNavBarSelection read
    // back. The accessible text holds the action's object name, which does not change with
    // captions and counts.
    Item->setData(Qt::UserRole, QVariant::fromValue<QAction*>(A));
    Item->setToolTip(Hint);
    Item->setData(Qt::AccessibleTextRole, A->objectName());
  }
  UpdateNavBarSelection();
}

// Finds the row of the current action by pointer. The action may be missing from the list, as that
// of the ticket page is while the book has no tickets; then no row is selected from here.
void TvkoOrderBookEditFrame::UpdateNavBarSelection() {
  for (int I = 0; I < nbMenu->count(); ++I)
    if (nbMenu->item(I)->data(Qt::UserRole).value<QAction*>() == FCurrentAction) {
      nbMenu->setCurrentRow(I);
      return;
    }
}

// Moves to the page of an action and reports whether anything was done. False means that the page
// was already shown or that the one being left refused; the caller can then put the highlight
// back. The refusals are decided before FNavCode, FTourPointId and FCurrentAction change, so a
// refused move leaves the three consistent with each other.
bool TvkoOrderBookEditFrame::NavigateTo(TpulAction* Action) {
  int32_t Code = 0, Point = 0;
  if (Action == aNavCommon) Code = nvCommon;
  else if (Action == aNavAllOrders) Code = nvAllOrders;
  else if (Action == aNavTotal) Code = nvTotal;
  else if (Action == aNavHistory) Code = nvHistory;
  else if (Action == aNavPrintVoucher) Code = nvPrintVoucher;
  else if (Action == aETicket) Code = nvETicket;
  else {
    Code = int32_t(Action->Tag());
    // A link of a whole order kind has no tour point.
    Point = std::max(0, TourPointIdOfActionName(Action->objectName().toStdString()));
  }
  // Both values are compared, because two tour points of the same kind share a code, for example
  // 101, and differ only in Point.
  if (Code == FNavCode && Point == FTourPointId) return false;
  // A tourist typed into the common page's grid is posted before the page is left: the orders'
  // pages seat the book's tourists, which a row still being inserted would refuse.
  if (FNavCode == nvCommon && Code != nvCommon && !gTourists->PostAllLevels(true)) {
    UpdateNavBarSelection();
    return false;
  }
  // The page being left must agree: a new book's header before its orders, an order box its order.
  if (FNavCode == nvCommon && Code != nvCommon && FBook->BookFrame().State() == TpulDataFrameState::dsNew) {
    bool Agreed = false;
    // An exception has to restore the highlight as well, or the list would point at a page that
    // was not opened.
    try {
      Agreed = CheckOrgCanWork();
    } catch (...) {
      UpdateNavBarSelection();
      throw;
    }
    if (!Agreed) {
      UpdateNavBarSelection();
      return false;
    }
  }
  // CanLeaveOrderBox also posts the order, so the page that comes next already works with it. With
  // a failed validation the user stays on the order and sees the reason.
  if (HasCurrentOrderBox() && !CanLeaveOrderBox(true)) {
    UpdateNavBarSelection();
    return false;
  }
  TpulAction* PreviousAction = FCurrentAction;
  // Kept for the voucher case below, which is a command rather than a page.
  const int32_t PreviousCode = FNavCode, PreviousPoint = FTourPointId;
  FCurrentAction = Action;
  FNavCode = Code;
  FTourPointId = Point;
  switch (Code) {
  case nvCommon:
    pcOrderBook->setCurrentWidget(tsCommon);
    // Orders may have been annulled on the other pages, and the tourist grid draws its inactive
    // rows from these marks.
    RecomputeTouristAnnulledMarks();
    break;
  case nvAllOrders:
    pcOrderBook->setCurrentWidget(tsAllOrders);
    // An order's description and its date with the hour are as wide as their texts.
    dgvAllOrders->FitColumnsToTexts(200, 480);
    break;
  case nvTotal:
    pcOrderBook->setCurrentWidget(tsTotal);
    UpdateSubagencyControls();
    UpdateTotals();
    break;
  case nvHistory:
    pcOrderBook->setCurrentWidget(tsOrderHistory);
    OpenHistoryPage();
    break;
  case nvETicket: pcOrderBook->setCurrentWidget(tsETicket); break;
  case nvPrintVoucher:
    // The saved position is put back before the command runs, so the voucher link is not taken for
    // the current page and can be clicked again. True is returned because the click has been dealt
    // with.
    FCurrentAction = PreviousAction;
    FNavCode = PreviousCode;
    FTourPointId = PreviousPoint;
    UpdateNavBarSelection();
    if (!FBook->IsStatusBeyondFirst()) {
      ShowError("Для выдачи документов необходимо выписать счет на заявку");
      pcOrderBook->setCurrentWidget(tsTotal);
    } else {
      PrintOrderBookVouchers(0);
    }
    return true;
  default:
    if (Code >= 101 && Code <= 105) {
      // The grid and boxes are prepared before the page becomes current, so the previous kind's
      // columns do not appear for a moment.
      ShowOrderKindBoxes();
      pcOrderBook->setCurrentWidget(tsPointTour);
      if (TvkoOrderBookServiceLinkBox* B = GetOrderBox(Code)) B->RefreshOrderView();
    } else {
      pcOrderBook->setCurrentWidget(tsOtherService);
    }
    break;
  }
  UpdateNavBarSelection();
  return true;
}

// True says that the tour point has a link, not that the move succeeded: NavigateTo may refuse it
// or find the page already shown, and its answer is not passed on.
bool TvkoOrderBookEditFrame::SelectTourPoint(const Variant& TourPointId) {
  for (TpulAction* A : TourPointActions())
    if (TourPointIdOfActionName(A->objectName().toStdString()) == VarToIntOrZero(TourPointId)) {
      NavigateTo(A);
      return true;
    }
  return false;
}

// Brings the orders page over to the kind in FNavCode: the grid is bound to that kind's frame, the
// other boxes are hidden, and the kind's own box, made on first use, sets up the columns. It is
// also called after an order was deleted or cancelled and after a book was opened, because the
// rows and the label for an empty list may be out of date then.
void TvkoOrderBookEditFrame::ShowOrderKindBoxes() {
  TpulCustomDataFrame* Frame = FBook->Frame(OrderFrameName(FNavCode));
  glTourPoint->SetDataFrame(GarFrame(Frame));
  for (auto& [Kind, Box] : FBoxes) Box->setVisible(Kind == FNavCode);
  TvkoOrderBookServiceLinkBox* Box = GetOrderBox(FNavCode);
  // The grid shows the kind's own columns, not those of the kind shown before.
  if (Box)
    Box->SetupOrderGrid(gvTourPoint, [this] {
      // Evaluated when the number is needed, so a book that gets its number later shows the right
      // one. A closed or empty book gives Null.
      TDataSet* D = FBook ? FBook->BookFrame().GetDataSet() : nullptr;
      TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(BookField::DocNumber) : nullptr;
      return F ? F->Value() : Variant::Null();
    });
  gvTourPoint->DataController()->ColumnsChanged();
  // Counted after the rebinding and through the filter, so orders of other tour points do not
  // suppress the label.
  const bool Any = gvTourPoint->DataController()->FilteredRecordCount() > 0;
  lNoOrders->setVisible(!Any);
  if (Box) Box->setVisible(true);
  // A custom order is added like any other (the box asks its controller for the content); a stored
  // one is annulled, not deleted, so deleting stays off its page.
  actAdd->setVisible(true);
  actDelete->setVisible(FNavCode != 105);
}

// The number is taken from the row focused in the grid and, if none is, from the row the
// controller stands on. Null covers each case without an order: another page, an empty filtered
// list, a missing field or no row. The delete action takes it as a sign that there is nothing to
// do.
Variant TvkoOrderBookEditFrame::GetFocusedOrderNumber() {
  if (!HasCurrentOrderBox()) return Variant::Null();
  TgarGridDBDataController* C = gvTourPoint->DataController();
  if (C->FilteredRecordCount() == 0) return Variant::Null();
  TDataSet* D = C->DataSet();
  TField* F = D ? D->FindField(BookField::OrderNumber) : nullptr;
  if (!F) return Variant::Null();
  int Record = gvTourPoint->FocusedRecordIndex();
  if (Record < 0) Record = C->CurrentRecordIndex();
  return Record < 0 ? Variant::Null() : C->GetFieldValue(Record, F);
}

// Goes to the order's tour point if that has a link and puts the box on the order; otherwise the
// page of all orders opens, its table already standing on the row located here. An unknown number
// leaves the page as it is.
void TvkoOrderBookEditFrame::OpenOrder(const Variant& OrderNumber, int32_t) {
  TDataSet* All = FBook->GetAllOrderDataFrame()->GetDataSet();
  if (!All || !All->Active() || !All->Locate(BookField::OrderNumber, OrderNumber, 0)) return;
  const Variant Point = All->FieldByName(BookField::TourPointId)->Value();
  if (!VarIsEmptyValue(Point) && SelectTourPoint(Point)) {
    if (TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox()) B->LocateOrder(OrderNumber);
    return;
  }
  NavigateTo(aNavAllOrders);
}

// ---- orders ----------------------------------------------------------------------------------------------

TvkoOrderBookServiceLinkBox* TvkoOrderBookEditFrame::FindOrderBox(int32_t OrderType) const {
  // Unlike GetOrderBox this does not make a box, so it suits places such as the timer, where
  // creating one would be an unwanted side effect.
  auto It = FBoxes.find(OrderType);
  return It == FBoxes.end() ? nullptr : It->second;
}

// Boxes are made the first time their kind is asked for and kept in FBoxes until the destructor
// deletes them. CreateOrderBox may give none for a kind; the general link box then stands in, so
// for 101 to 105 the result is not null. Other codes, those of the fixed pages, give null.
TvkoOrderBookServiceLinkBox* TvkoOrderBookEditFrame::GetOrderBox(int32_t OrderType) {
  if (OrderType < 101 || OrderType > 105) return nullptr;
  auto It = FBoxes.find(OrderType);
  if (It != FBoxes.end()) return It->second;
  TvkoOrderBookServiceLinkBox* Box = CreateOrderBox(OrderType, pOrderBox);
  if (!Box) Box = new TvkoOrderBookServiceLinkBox(OrderType, pOrderBox);
  pOrderBox->layout()->addWidget(Box);
  // The box gets functions instead of this window: the next order number, the current tour point
  // (Null on the link of a whole kind) and the refresh to call when its orders have changed. The
  // first two are asked when needed, so a box kept across tour points still gives the current one.
  Box->Initialize(FBook->Frame(OrderFrameName(OrderType)), [this] { return FBook->GetNextOrderNumber(); },
                  [this] { return FTourPointId > 0 ? Variant(FTourPointId) : Variant::Null(); },
                  [this] { RefreshAllOrders(); });
  FBoxes[OrderType] = Box;
  return Box;
}

TvkoOrderBookServiceLinkBox* TvkoOrderBookEditFrame::GetCurrentOrderBox() { return GetOrderBox(FNavCode); }

// Validating and posting are one step, so true means that the box has posted its order or that
// there is no box. ShowMessage only controls the warning: a failed validation refuses in either
// case.
bool TvkoOrderBookEditFrame::CanLeaveOrderBox(bool ShowMessage) {
  TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox();
  if (!B) return true;
  std::string Message;
  if (!B->ValidateOrder(Message)) {
    if (ShowMessage) ShowWarning(Message);
    return false;
  }
  return B->PostOrder();
}

// Rebuilds the table of all orders, then the ticket list, then the navigation, each of which reads
// what the one before produced. FRebuilding guards against recursion: a call that arrives while
// the tables are being filled returns at once, and the outer call finishes the work.
void TvkoOrderBookEditFrame::RefreshAllOrders() {
  if (FRebuilding) return;
  {
    const TpulRestoreValue Rebuilding(FRebuilding, true);
    // The qualified call picks the frame tree's own implementation, whatever a derived book class
    // overrides.
    FBook->TvkoOrderBookFrameTree::RefreshAllOrders();
  }
  RefreshTicketList();
  if (FAlive) {
    RebuildNavBar();
    if (HasCurrentOrderBox()) lNoOrders->setVisible(gvTourPoint->DataController()->FilteredRecordCount() == 0);
  }
}

void TvkoOrderBookEditFrame::RefreshTicketList() {
  TpulCustomDataFrame* Frame = FBook->Frame(dfnETicket);
  auto* Tickets = Frame ? dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet()) : nullptr;
  if (!Tickets || !Tickets->Active()) return;
  // The rows are the page's own: no change of the book.
  const bool Logging = Tickets->LogChanges();
  // The old value is put back at the end instead of a plain false, so a caller that is itself
  // rebuilding stays guarded.
  const bool WasRebuilding = FRebuilding;
  FRebuilding = true;
  TpulCustomDataFrame::DisableFrameControls(Frame);
  std::unique_ptr<TpulUpdateDataSetSavedData> Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(Frame);
  // Runs on both ways out. An exception that left the controls disabled or FRebuilding set would
  // freeze the grid and make RefreshAllOrders return at once from then on.
  auto Restore = [&] {
    TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Frame, Saved);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame);
    Tickets->SetLogChanges(Logging);
    FRebuilding = WasRebuilding;
  };
  try {
    FillTicketList(*FBook->BookFrame().GetDataSet(),
                   dynamic_cast<TpulCustomClientDataSet*>(FBook->GetAllOrderDataFrame()->GetDataSet()), *Tickets, 0, true, {});
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  // The page's link is offered only while there are tickets. RebuildNavBar reads this visibility,
  // so the ticket list has to be refreshed before the navigation, as RefreshAllOrders and
  // BookOpened do.
  aETicket->setVisible(!Tickets->IsEmpty());
  if (FAlive && pcOrderBook->currentWidget() == tsETicket) vkoOrderBookETicketListBox->dgvETicket->DataController()->Refresh();
}

int32_t TvkoOrderBookEditFrame::OrderCount() {
  TDataSet* All = FBook->GetAllOrderDataFrame() ? FBook->GetAllOrderDataFrame()->GetDataSet() : nullptr;
  return All && All->Active() ? All->RecordCount() : 0;
}

// The steps go from the outside in: the book enters edit, the order on display is validated and
// posted, the book's status is checked, and only then does the box add a row. A refusal at any
// step adds no order, though the book may already be in edit by then.
bool TvkoOrderBookEditFrame::AddNewOrder() {
  if (!HasCurrentOrderBox()) return false;
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F->IsEditing() && !F->Edit()) return false;
  if (!CanLeaveOrderBox(true)) return false;
  // With status 9 or 10 only code 101, lodging, gets past this point; for the other kinds the
  // exception carries the reason to the user.
  const int32_t Status = VarToIntOrZero(F->GetDataSet()->FieldByName(BookField::Status)->Value());
  if ((Status == 9 || Status == 10) && FNavCode != 101)
    throw Exception("Запрещено добавление в заявку с дополнительным статусом \"Запрос наличия\" каких-либо заказов, кроме "
                    "заказов проживания под запрос.");
  TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox();
  if (!B->AddOrder()) return false;
  lNoOrders->setVisible(false);
  B->setVisible(true);
  return true;
}

// Moves to the first link of kind 103 unless a transfer page is already open, then adds an order
// there and lets the box complete it from the transport order. The preset is given before
// AddNewOrder, because that is where the box creates the row. An empty direction becomes 2. If the
// move was refused, FNavCode is still another kind and the method gives up.
bool TvkoOrderBookEditFrame::AutoCreateTransferOrder(const Variant& TransferType, const Variant& Direction) {
  for (TpulAction* A : TourPointActions())
    if (A->Tag() == 103) {
      if (FNavCode != 103) NavigateTo(A);
      break;
    }
  if (FNavCode != 103) return false;
  TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox();
  if (!B) return false;
  B->SetCreationPreset(VarToIntOrZero(TransferType), VarIsEmptyValue(Direction) ? 2 : VarToIntOrZero(Direction));
  if (!AddNewOrder()) return false;
  return B->CreateForTranspOrder();
}

void TvkoOrderBookEditFrame::DeleteCurrentOrder() {
  TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox();
  if (!B) return;
  const Variant Number = GetFocusedOrderNumber();
  // The box is first placed on the order focused in the grid, as the two can stand on different
  // rows and the box deletes its own current order.
  if (!Number.IsNull()) B->LocateOrder(Number);
  if (B->DeleteOrder()) {
    RefreshAllOrders();
    ShowOrderKindBoxes();
  }
}

void TvkoOrderBookEditFrame::CancelCurrentOrder() {
  TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox();
  if (!B) return;
  B->CancelOrderEdit();
  // The all-orders table is derived from the tables of the kinds and keeps the cancelled values
  // until this refresh; the orders page is then bound anew so that the label for an empty list is
  // right.
  RefreshAllOrders();
  ShowOrderKindBoxes();
}

namespace {
void Remove(TpulCustomDataFrame* F, std::initializer_list<TpulDataFrameAction> Actions) {
  // Actions are bits of one mask. Each listed bit is cleared and the rest stay, so a call can only
  // take rights away. The cast brings the complement back to the mask's type after integer
  // promotion.
  TpulDataFrameActions A = F->AllowedActions();
  for (TpulDataFrameAction X : Actions) A &= TpulDataFrameActions(~ActionBit(X));
  F->SetAllowedActions(A);
}
}  // namespace

// ---- the life cycle --------------------------------------------------------------------------------------

bool TvkoOrderBookEditFrame::New() {
  HookDataFrame();
  TgarFrameClientDataset* Root = FBook->BookFrame().FrameDataSet();
  // Both keys are cleared, or those of a book opened earlier in this window would still be in the
  // parameters.
  Root->Params().ParamByName(BookField::Id).SetValue(Variant::Null());
  Root->Params().ParamByName(BookField::DocNumber).SetValue(Variant::Null());
  // A board's book is the new book's data in place of the empty record (taken by DataFrameNew).
  const bool FromBoard = !VarIsEmptyValue(FBoardPacket);
  // The packet is set even when there is none: the empty Variant replaces one left from an earlier
  // book.
  static_cast<TvkoOrderBookRootFrame&>(FBook->BookFrame()).SetNewBookPacket(FromBoard ? FBoardPacket : Variant());
  bool Made = false;
  try {
    // This fires DataFrameNew, which fills the record with defaults or takes over the board's
    // book. The board's parameters serve this one call, so they are cleared whether it succeeds,
    // refuses or throws.
    Made = GetDataFrame()->New();
  } catch (...) {
    ClearBoardReservationParams();
    throw;
  }
  ClearBoardReservationParams();
  if (!Made) return false;
  if (!FromBoard) BookOpened(TpulDataFrameState::dsNew);
  return true;
}

// Opens a stored book for viewing. ReadOnly and NoCreate take actions away from the frame, and
// either of them removes deleting. No lock is taken here: OnEdit takes it when an edit starts from
// the open window.
bool TvkoOrderBookEditFrame::Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) {
  HookDataFrame();
  if (ReadOnly) Remove(GetDataFrame(), {TpulDataFrameAction::daEdit, TpulDataFrameAction::daDelete});
  if (NoCreate) Remove(GetDataFrame(), {TpulDataFrameAction::daNew, TpulDataFrameAction::daCopy, TpulDataFrameAction::daDelete});
  FBook->BookFrame().FrameDataSet()->Params().ParamByName(BookField::DocNumber).SetValue(Variant::Null());
  // The whole tree opens at once, its calculated fields computed when every detail is there.
  if (!FBook->Open(KeyValues)) return false;
  BookOpened(TpulDataFrameState::dsBrowse);
  return true;
}

// Brings a book into edit: another book still shown is closed, the wanted one is read if none is
// open, the access rules are asked and the lock is taken. The lock comes before the base class's
// Edit, so that an edit does not begin on a book someone else holds; if that Edit fails, the lock
// is given back. True does not have to mean an editable book, since one the rules protect is
// opened for viewing.
bool TvkoOrderBookEditFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  HookDataFrame();
  // Another book than the one shown is read with its own orders (and locked for itself), once the
  // one shown is closed; editing went on with the book shown.
  if (TDataSet* Shown = FBook->BookFrame().GetActive() ? FBook->BookFrame().GetDataSet() : nullptr;
      Shown && !VarIsEmptyValue(KeyValues) && !Shown->IsEmpty() &&
      !VarSameValues(Shown->FieldByName(BookField::Id)->Value(), KeyValues) && !Close())
    return false;
  // A book already open is not read again here, so the edit goes on with the rows on the screen.
  if (!FBook->BookFrame().GetActive()) {
    FBook->BookFrame().FrameDataSet()->Params().ParamByName(BookField::DocNumber).SetValue(Variant::Null());
    if (!FBook->Open(KeyValues)) return false;
  }
  // A book the access rules let the employee see but not change opens for viewing; an edit of it is
  // then refused with the rules' message.
  if (TDataSet* Book = FBook->BookFrame().GetDataSet(); !IsAgentClientFrame(this) && Book && Book->Active() &&
                                                         !Book->IsEmpty() &&
                                                         !CanModifyDocumentOf(vkoOrderBookDocumentType,
                                                                              Book->FieldByName(BookField::ResponsibleId)->Value())) {
    BookOpened(TpulDataFrameState::dsBrowse);
    return true;
  }
  if (!LockBook()) return false;
  if (!TgarDBEditFrame::Edit(KeyValues, NoCreate)) {
    UnlockBook();
    return false;
  }
  BookOpened(TpulDataFrameState::dsEdit);
  return true;
}

TvkoOrderBookEditFrame::TLockService& TvkoOrderBookEditFrame::LockService() {
  // The two functions live in one static that is returned by reference, so both can be replaced
  // for the whole process. By default they lock and release on the server session. Without a
  // session the lock counts as obtained, with an empty GUID that UnlockBook knows not to release.
  static TLockService Service{
      [](const std::string& Key, const std::string& Caption, TGUID& Lock) {
        TgarDsnapSessionData* S = GetDsnapSessionData();
        if (!S) return true;  // no server session: nothing to lock against
        const Variant Resources = VarArrayOf({VarArrayOf({Variant(Utf8ToWide(Key)), Variant(true), Variant(Utf8ToWide(Caption))})});
        return S->LockResources(Resources, true, Lock, Caption, Caption, bmkDocument);
      },
      [](const TGUID& Lock) {
        if (TgarDsnapSessionData* S = GetDsnapSessionData()) S->ReleaseLocks(Lock);
      }};
  return Service;
}

// True means that editing may go on, not that a lock is held: a closed or empty dataset and a book
// without an Id have nothing to lock, and FLocked stays false. The key is made from the Id, for
// instance vko_orderbook:125, so all windows on that book compete for the same resource. Calling
// it again while the lock is held does nothing.
bool TvkoOrderBookEditFrame::LockBook() {
  if (FLocked) return true;
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty() || Book->FieldByName(BookField::Id)->IsNull()) return true;
  const std::string Key = "vko_orderbook:" + Book->FieldByName(BookField::Id)->AsString();
  TGUID Lock{};
  if (LockService().Lock && !LockService().Lock(Key, GetCaption(), Lock)) return false;
  FLockGuid = Lock;
  FLocked = true;
  return true;
}

void TvkoOrderBookEditFrame::UnlockBook() {
  if (!FLocked) return;
  // The state is reset before the release, so a call that comes back here, or a release that
  // throws, cannot lead to the same lock being released twice.
  FLocked = false;
  const TGUID Lock = FLockGuid;
  FLockGuid = TGUID{};
  try {
    if (LockService().Release && !(Lock == GUID_NULL)) LockService().Release(Lock);
  } catch (const std::exception&) {
    // A session that is gone has released its locks with it.
  }
}

bool TvkoOrderBookEditFrame::Close() {
  // The timer is stopped first, because its tick writes into the record that is about to go. The
  // lock is kept until the base class has really closed: if the closing is refused, the book is
  // still open and may still be edited under it.
  OrderDateUpdateTimer->stop();
  if (!TgarDBEditFrame::Close()) return false;
  UnlockBook();
  return true;
}

// Called when another book, or the same one read again, is in the frames; Target is the state it
// was opened for. The steps build on each other: the details open first, then the order and ticket
// tables are derived, then the tour links, customer, invoices and totals follow, and the
// navigation comes near the end, when what it counts is in place. A control added to the form that
// shows book data may need its refresh here too.
void TvkoOrderBookEditFrame::BookOpened(TpulDataFrameState Target) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // A new book's tree: every detail frame is open (and empty) like an opened book's.
  std::function<void(TpulCustomDataFrame*)> OpenDetails = [&](TpulCustomDataFrame* Frame) {
    for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) {
      TpulCustomDataFrame* Detail = Frame->GetDetailFrame(I);
      // The recursion also goes into details that were already open, because a deeper frame may
      // still be closed.
      if (!Detail->GetActive()) Detail->Open();
      OpenDetails(Detail);
    }
  };
  OpenDetails(&FBook->BookFrame());
  if (Target != TpulDataFrameState::dsNew) FBook->TvkoOrderBookFrameTree::RefreshAllOrders();
  RefreshTicketList();
  const Variant Tour = Book->FieldByName(BookField::TourId)->Value();
  // The links are kept when the tour is the same, unless there are none yet. Rebuilding them
  // without need would delete the action of the page the user stands on.
  if (!VarSameValues(Tour, FCurrentTour) || TourPointActions().empty()) SetTour(Tour);
  // A tour chosen for a new book brings its tour points.
  Book->FieldByName(BookField::TourId)->OnChange = [this](TField* F) {
    // A change event that brings the tour already shown passes without replacing the links.
    if (!VarSameValues(F->Value(), FCurrentTour)) SetTour(F->Value());
  };
  eOrgId->Properties()->SetReadOnly(Target != TpulDataFrameState::dsNew);
  eTourid->Properties()->SetReadOnly(Target != TpulDataFrameState::dsNew);
  // The customer box over the opened book: display only for a book opened to be read. A customer
  // with orders stays: the box is read-only unless the book is new.
  vkoOrderBookCustomerBox->OrderBookOrgId = Book->FieldByName(BookField::OrgId)->Value();
  vkoOrderBookCustomerBox->Init(Target == TpulDataFrameState::dsBrowse, &FBook->BookFrame(), nullptr, nullptr,
                                &FCustomerLoading, nullptr, Target == TpulDataFrameState::dsNew, false);
  // The customer's private-person work rule is that of the book's organisation (the user's own
  // only while the book has none): an organisation chosen in a new book goes to the box too.
  auto BookOrgChanged = [this](const Variant& Org) {
    // Used once directly for the present value and then for each change of the field. An empty
    // organisation is stored in the box but not passed to SetOrderOrgId.
    vkoOrderBookCustomerBox->OrderBookOrgId = Org;
    if (!VarIsEmptyValue(Org)) vkoOrderBookCustomerBox->SetOrderOrgId(Org);
  };
  BookOrgChanged(Book->FieldByName(BookField::OrgId)->Value());
  Book->FieldByName(BookField::OrgId)->OnChange = [BookOrgChanged](TField* F) { BookOrgChanged(F->Value()); };
  // A book opened for viewing has its customer locked at once; for one being edited
  // CanChangeCustomer decides, asked without a message; a new book's customer stays free.
  vkoOrderBookCustomerBox->SetReadOnly(Target == TpulDataFrameState::dsBrowse ||
                                       (Target != TpulDataFrameState::dsNew && !CanChangeCustomer(false)));
  FCustomerEmptyAtSetup = Target == TpulDataFrameState::dsNew || vkoOrderBookCustomerBox->IsCustomerEmpty();
  vkoAutoAvoidDateBox->BindDataFrame(&FBook->BookFrame(), "vko_OrderBook");
  BindHistoryBox();
  // No invoice work is asked of a book just opened.
  FInvoiceMode = 0;
  FInvoiceDocumentIds.clear();
  FInvoiceOrders.clear();
  eNotSave->setChecked(false);
  KeepOpenCalcRequest();
  UpdateInvoiceButtons();
  FAppliedCustomer = BookCustomer();
  LoadTouragencyContacts();
  if (FTotalPrice) FTotalPrice->ClearCost();
  SetInternetMarkVisible(!Book->IsEmpty() && IsOrderCreatedByCustomer(*Book));
  if (auto* EVoucher = findChild<TvkoEVoucherBox*>("vkoEVoucherBox")) {
    // An empty dataset hides the strip before the rule is asked. EVoucherBoxVisible then judges by
    // the person, the agency contract, the manual mark and whether the book already has a voucher.
    TpulCustomDataFrame* Vouchers = FBook->Frame(dfnEVoucher);
    const bool HasVoucher = Vouchers && Vouchers->GetDataSet()->Active() && !Vouchers->GetDataSet()->IsEmpty();
    const bool Marked = VarToBoolOrFalse(FieldValueOrNull(*Book, protEVoucher::Field::IsEVoucher));
    EVoucher->setVisible(!Book->IsEmpty() && EVoucherBoxVisible(FieldValueOrNull(*Book, BookField::PersonId),
                                                                 FieldValueOrNull(*Book, BookField::TouragencyContractId),
                                                                 Marked, HasVoucher));
  }
  InvoicesOpened();
  UpdateSubagencyControls();
  UpdateTotals();
  // A stored book leaves the page as it is, so reading it again after a save does not throw the
  // user back to the start. Only a new one begins on the common page.
  if (Target == TpulDataFrameState::dsNew) {
    FNavCode = nvCommon;
    FTourPointId = 0;
    FCurrentAction = aNavCommon;
    pcOrderBook->setCurrentWidget(tsCommon);
  }
  UpdateStatusColor();
  UpdateTouristCount();
  RecomputeTouristAnnulledMarks();
  UpdateTariffEditors();
  RebuildNavBar();
  // Comes last, as the orders grid has to be bound to the tables just filled and its label for an
  // empty list decided anew.
  if (HasCurrentOrderBox()) ShowOrderKindBoxes();
}

// ---- what may still change ---------------------------------------------------------------------------------

std::function<TvkoChangeRuleRights(TDataSet& Book)>& TvkoOrderBookEditFrame::ChangeRightsHook() {
  // The rights are worked out afresh for each question from the book given, so a change of its
  // orders counts at once. AgencyEditor keeps its default, false, and without an environment
  // OwnSupplierOfAllOrders stays false as well, which is the stricter reading. Whoever replaces
  // the hook decides all four.
  static std::function<TvkoChangeRuleRights(TDataSet&)> Hook = [](TDataSet& Book) {
    TvkoChangeRuleRights R;
    std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
    // This program reports the agency edition's application kind: an agency user's own orders.
    if (Env) R.OwnSupplierOfAllOrders = IsOwnSupplierOfAllOrders(Book, Env->GetSubagencyId(), Env->GetTouragencyId());
    R.Avoidance = HasVkoReferenceBookPrivilege("asoOrderBookAvoidance", 1);
    R.EditAfterPrepaidPaidFixed = HasVkoReferenceBookPrivilege("asoOrderBookEditAfterPrepaidPaidFixed", 1);
    return R;
  };
  return Hook;
}

// Joins the book's state, the user's rights and the free function that holds the rule; the double
// colon is needed because this method hides that function. A book that is not open forbids
// nothing. With ShowMessage false the question is silent, as UpdateTariffEditors needs it.
bool TvkoOrderBookEditFrame::StatusAllowsServiceChange(bool ShowMessage, uint8_t Mode) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active()) return true;
  std::string Message;
  const bool Allowed = ::StatusAllowsServiceChange(FBook->IsStatusBeyondFirst(), Book->FieldByName(BookField::Status)->Value(), Mode,
                                                   ChangeRightsHook()(*Book), Message);
  if (!Allowed && ShowMessage) ShowError(Message);
  return Allowed;
}

// Asks the same for one order: its invoice state takes the place of the book's status. An empty
// order number is looked up as 0.
bool TvkoOrderBookEditFrame::InvoiceAllowsOrderChange(const Variant& OrderNumber, bool ShowMessage, uint8_t Mode) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active()) return true;
  std::string Message;
  const bool Allowed = ::InvoiceAllowsOrderChange(FBook->GetOrderInvoiceState(VarToIntOrZero(OrderNumber)), Mode,
                                                  ChangeRightsHook()(*Book), Message);
  if (!Allowed && ShowMessage) ShowError(Message);
  return Allowed;
}

bool TvkoOrderBookEditFrame::HasOrders() {
  TpulCustomDataFrame* F = FBook->GetAllOrderDataFrame();
  TDataSet* All = F ? F->GetDataSet() : nullptr;
  return All && All->Active() && !All->IsEmpty();
}

// The rule itself is in the free function; this method adds what the window knows, namely whether
// there are orders and a customer, and words the refusal. A closed or empty book answers true, as
// there is no customer to protect.
bool TvkoOrderBookEditFrame::CanChangeCustomer(bool ShowMessage) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) return true;
  if (::CanChangeCustomer(*Book, HasOrders(), FBook->IsCustomerEmpty())) return true;
  if (ShowMessage) {
    TvkoOrderBookCustomerBox* C = vkoOrderBookCustomerBox;
    // The name is read from the editor of the customer the book has, the agency before the
    // corporate client. With neither filled it is a private person, whose name stands in the book
    // itself and replaces the text taken here.
    TgarCustomEdit* Shown = !Book->FieldByName(BookField::TouragencyId)->IsNull() ? C->eTouragencyId : C->eCorporativeClientId;
    std::string Text = Shown->EditingText();
    if (Book->FieldByName(BookField::TouragencyId)->IsNull() && Book->FieldByName(BookField::CorporativeClientId)->IsNull())
      Text = Trim(VarToStr(Book->FieldByName("PersonName")->Value()));
    const std::string Message = CustomerLockedMessage(*Book, Text);
    if (!Message.empty()) ShowInformation(Message);
  }
  return false;
}

void TvkoOrderBookEditFrame::UpdateTariffEditors() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const bool Open = Book && Book->Active() && !Book->IsEmpty();
  // Two conditions meet for the commission editors: the user's privilege and, once a book is open,
  // an agency customer together with a status that still allows changes. The discount editor needs
  // no agency. The status is asked without a message, because this also runs when a book opens and
  // the user has asked for nothing.
  const bool CommissionRight = HasVkoReferenceBookPrivilege("asoOrderBookCommissionTariff", 1);
  // Before the book is open only the right decides.
  const bool Commission = CommissionRight && (!Open || (!Book->FieldByName(BookField::TouragencyId)->IsNull() &&
                                                       StatusAllowsServiceChange(false, 0)));
  for (TgarCustomEdit* E : {eCommissionTariffId, eSubagencyCommissionTariffId}) E->Properties()->SetReadOnly(!Commission);
  eDiscountTariffId->Properties()->SetReadOnly(!HasVkoReferenceBookPrivilege("asoOrderDiscountTariff", 1) ||
                                               (Open && !StatusAllowsServiceChange(false, 0)));
  UpdateCommissionTariffControls();
}

void TvkoOrderBookEditFrame::UpdateCommissionTariffControls() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // Only the wording follows the sub-agency: with SubagencyId filled the label speaks of tariffs
  // in the plural. Both hints are computed anew on each call, so it has to be repeated when
  // tariffs or customer change.
  const bool Subagency = Book && Book->Active() && !Book->IsEmpty() && Book->FindField(BookField::SubagencyId) &&
                         !Book->FieldByName(BookField::SubagencyId)->IsNull();
  // The agency edition (this program's application kind) keeps the sub-agency's editor hidden.
  eSubagencyCommissionTariffId->setVisible(false);
  if (lCommissionTariffId)
    lCommissionTariffId->setText(QString::fromUtf8(Subagency ? "Комиссионные тарифы:" : "Комиссионный тариф:"));
  eCommissionTariffId->setToolTip(QString::fromStdString(CommissionTariffHint(false)));
  eSubagencyCommissionTariffId->setToolTip(QString::fromStdString(CommissionTariffHint(true)));
}

// Fills the record of a new book with its defaults, from within the frame's New and so before
// BookOpened. The number is tried first and may fail without stopping the rest; then come status
// 1, the creation time, the responsible employee, the user's own environment and, only if that
// gave no currency, currency 1. The timer started at the end keeps the times current until the
// save.
void TvkoOrderBookEditFrame::DataFrameNew() {
  // A board's book brings its own number, customer and orders.
  if (!VarIsEmptyValue(FBoardPacket)) {
    TakeBoardBook();
    OrderDateUpdateTimer->start();
    return;
  }
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  aViewTourPoints->setText("Скрыть пункты тура");
  FNavCode = nvCommon;
  FTourPointId = 0;
  FCurrentAction = aNavCommon;
  pcOrderBook->setCurrentWidget(tsCommon);
  // The book's number comes from the server's number generator.
  try {
    FBook->BookFrame().AssignNewKeyValue(Book->FieldByName(BookField::DocNumber), Variant::Null());
  } catch (const std::exception&) {
    // Without a generator the server numbers the book when it is saved.
  }
  Book->FieldByName(BookField::Status)->SetAsInteger(1);
  // The status shown with its picture is the book's own while no order of it lacks an invoice,
  // as the server shows a book it reads: a new book's editor shows "Бронь", not a bare picture.
  if (TField* Shown = Book->FindField(BookField::StatusWithCISAbsent); Shown && !Shown->ReadOnly()) Shown->SetAsInteger(1);
  Book->FieldByName(BookField::CreationTime)->SetValue(Variant(EditorNow()));
  SetDefaultResponsible();
  // A new book works with the user's own environment until a customer is chosen.
  FCustomerEmptyAtSetup = true;
  if (std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment()) ApplyCustomerEnvironment(*Own);
  if (Book->FieldByName(BookField::CurrencyId)->IsNull()) Book->FieldByName(BookField::CurrencyId)->SetAsInteger(1);
  FAppliedCustomer = BookCustomer();
  SetTour(Variant::Null());
  // Boxes left from an earlier book in this window are kept, not made again, so each has to forget
  // that book.
  for (auto& [Kind, Box] : FBoxes) Box->ResetForNewOrderBook();
  vkoOrderBookCustomerBox->RefreshKind();
  UpdateStatusColor();
  OrderDateUpdateTimer->start();
}

// Runs before a save. The open order is posted first, as the checks below judge the book's tables
// and not what is still in an editor. Hard errors leave as exceptions and stop the save with their
// text; the last word belongs to RunInvoiceChecks, whose answer becomes Valid.
void TvkoOrderBookEditFrame::DataFrameValidate(bool& Valid) {
  if (HasCurrentOrderBox() && !CanLeaveOrderBox(true)) {
    Valid = false;
    return;
  }
  TDataSet* All = FBook->GetAllOrderDataFrame()->GetDataSet();
  if (!All || All->IsEmpty()) throw Exception("Данная заявка не может быть сохранена. Нет сохраненных заказов.");
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // The ids the customer box has collected go into the book before the test below, which reads
  // whether there is a customer.
  vkoOrderBookCustomerBox->ApplyCollectedIds();
  // For a private person the radio button alone is enough here: the customer may still be without
  // a key.
  if (vkoOrderBookCustomerBox->IsCustomerEmpty() && !vkoOrderBookCustomerBox->rbPerson->isChecked())
    throw Exception("Не указан покупатель");
  TField* Begin = Book->FieldByName(BookField::BeginDate);
  TField* End = Book->FieldByName(BookField::EndDate);
  // Equal dates pass, so a trip may begin and end on the same day. The test applies only when both
  // dates are filled.
  if (!Begin->IsNull() && !End->IsNull() && End->AsFloat() < Begin->AsFloat())
    throw Exception("Дата окончания поездки не может быть раньше даты начала");
  // The book's checks: the save goes on only as the protocol dialog allows.
  Valid = RunInvoiceChecks();
}

bool TvkoOrderBookEditFrame::VerifyOrderBook(uint8_t Mode) { return FErrorLogger && FErrorLogger->Run(Mode); }

void TvkoOrderBookEditFrame::ReCheckOrderBook() {
  if (FErrorLogger) FErrorLogger->ReCheck();
}

// The last step before the changes go to the server. It notes the current order and whether the
// book is new, because DataFrameApplied and ReadBookAgain need them later, when the frame has left
// its editing state. It also brings the book's status up to date and has the history events
// written.
void TvkoOrderBookEditFrame::DataFrameApply(bool& Allow) {
  // The order the user stands on: the open box's own, else the one of the orders list.
  TpulCustomDataFrame* Kind = HasCurrentOrderBox() ? FBook->Frame(OrderFrameName(FNavCode)) : nullptr;
  TDataSet* Current = Kind ? Kind->GetDataSet() : nullptr;
  if (!Current || !Current->Active() || Current->IsEmpty()) Current = FBook->GetAllOrderDataFrame()->GetDataSet();
  FCurrentOrderNumber = 0;
  if (Current && Current->Active() && !Current->IsEmpty() && Current->FindField(BookField::OrderNumber))
    FCurrentOrderNumber = VarToIntOrZero(Current->FieldByName(BookField::OrderNumber)->Value());
  FSavingNew = FBook->BookFrame().State() == TpulDataFrameState::dsNew;
  {
    TField* Operation = FBook->BookFrame().GetDataSet()->FindField(BookField::OrderBookOperation);
    // An annulment (4) or a ticket issue or download (bits 2, 8) changes rows on the server.
    const int32_t Op = Operation ? VarToIntOrZero(Operation->Value()) : 0;
    // The mask 10 is 2 + 8: operation 2 leaves 2, operation 8 leaves 8, and operation 4 is caught
    // by the comparison alone. Operation 1 gives 0, so the book need not be read again after that
    // save.
    FSavingServerChanges = Allow && (Op == 4 || (Op & 10) != 0);
  }
  if (Allow) {
    TDataSet* Book = FBook->BookFrame().GetDataSet();
    // A calculated status of 0 or less is taken as no answer, and an equal one is not written, so
    // the book gets no needless change. This comes before the history events, so they are made
    // with the new status already in the book.
    const int32_t Status = CalcOrderBookStatus(*Book);
    if (Status > 0 && Book->FieldByName(BookField::Status)->AsInteger() != Status) Book->FieldByName(BookField::Status)->SetAsInteger(Status);
    // The events of the save join the changes it sends.
    HistoryLogger().BeforeApply();
  }
  OrderDateUpdateTimer->stop();
}

// The history is read over the same connection as the book's dataset. A book not stored yet gets
// Null as its id, which OpenHistoryPage takes as the sign to do nothing. If the history page is on
// show, it is filled at once instead of at the next visit.
void TvkoOrderBookEditFrame::BindHistoryBox() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  vkoOrderBookHistoryBox->ConnectLike(*FBook->BookFrame().FrameDataSet());
  // A book not stored yet has no history.
  TField* Created = Book->FindField(BookField::CreationTime);
  const bool Stored = FBook->BookFrame().State() != TpulDataFrameState::dsNew && (!Created || !Created->IsNull());
  vkoOrderBookHistoryBox->SetOrderBookId(Stored ? Book->FieldByName(BookField::Id)->Value() : Variant::Null());
  if (pcOrderBook->currentWidget() == tsOrderHistory) OpenHistoryPage();
}

void TvkoOrderBookEditFrame::OpenHistoryPage() {
  if (vkoOrderBookHistoryBox->OrderBookId().IsNull()) return;
  vkoOrderBookHistoryBox->OpenHistory();
  // A book being edited shows the events its save would write too.
  if (FBook->BookFrame().State() == TpulDataFrameState::dsEdit) HistoryLogger().BeforeApply();
}

void TvkoOrderBookEditFrame::ShowSaveRemoteErrors(const Variant& Answer) {
  // These errors come with the answer of a save that has gone through, so they are shown and stop
  // nothing. The list is copied into the postponed call, because the answer belongs to the save's
  // event, which is over when the dialog opens.
  const Variant Errors = GetNamedValue(Answer, odkSaveRemoteErrors);
  if (VarIsEmptyValue(Errors)) return;
  TvkoRemotingErrorItemList List;
  List.LoadFromVariant(Errors);
  // Agency users (no employee of the operator) are not shown the suppliers' errors.
  if (List.Count() == 0 || VarIsEmptyValue(CurrentEmployeeId())) return;
  PostponeCall(this, [List] { ShowRemotingErrorsDialog(List); });
}

// Made on first use, because it needs the history box's frame, which exists only after BuildForm.
// DataFrameApplied tests FHistoryLogger instead of calling this, so it does not make a logger just
// to tell it that a save is over.
TvkoOrderBookHistoryLogger& TvkoOrderBookEditFrame::HistoryLogger() {
  if (!FHistoryLogger) {
    FHistoryLogger = std::make_unique<TvkoOrderBookHistoryLogger>();
    auto Author = [this] {
      TvkoHistoryAuthor A;
      A.EmployeeId = CurrentEmployeeId();
      return A;
    };
    FHistoryLogger->Setup(Author, FBook.get(), dynamic_cast<IvkoCDSLookup*>(FBook.get()),
                          vkoOrderBookHistoryBox->HistoryFrame());
  }
  return *FHistoryLogger;
}

// The save has succeeded, so the lock goes back first, then the logger is told and the
// reservations are dropped. What follows depends on the save: one that changed rows on the server
// reads the book again by Id, a first save reads it by number, any other only refreshes the
// history. The readings are postponed, as the frame is still inside its own apply here.
void TvkoOrderBookEditFrame::DataFrameApplied() {
  UnlockBook();
  if (FHistoryLogger) FHistoryLogger->AfterApply();
  // A new book is read again by its number: the server gave it its key.
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  static_cast<TvkoOrderBookEditorBook*>(FBook.get())->ClearReservations();
  ReservationsChanged();
  // The flags describe this one save. They are copied and reset before anything can start another,
  // so the next save cannot inherit them.
  const bool WasNew = FSavingNew;
  FSavingNew = false;
  const bool WasServerChanges = FSavingServerChanges;
  FSavingServerChanges = false;
  if (WasServerChanges && !WasNew && !Book->FieldByName(BookField::Id)->IsNull()) {
    // The server annulled the rows and priced their penalties, or issued or fetched tickets: the
    // book is read again so the open
    // editor shows what was stored. Only the rows are read; the boxes' after-save offers below run
    // once, for this save.
    const Variant Id = Book->FieldByName(BookField::Id)->Value();
    PostponeCall(this, [this, Id] { ReadBookAgain(Id); });
  } else if (WasNew && !Book->FieldByName(BookField::DocNumber)->IsNull()) {
    const Variant Number = Book->FieldByName(BookField::DocNumber)->Value();
    PostponeCall(this, [this, Number] {
      TgarFrameClientDataset* Root = FBook->BookFrame().FrameDataSet();
      // Only the number is known, so Id is cleared to let DocNumber select the book. Afterwards
      // the roles are swapped back: DocNumber becomes Null and Id takes the key the server gave,
      // so that a later refresh finds the book by its key.
      Root->Params().ParamByName(BookField::Id).SetValue(Variant::Null());
      Root->Params().ParamByName(BookField::DocNumber).SetValue(Number);
      FBook->Open(Variant::Null());
      Root->Params().ParamByName(BookField::DocNumber).SetValue(Variant::Null());
      Root->Params().ParamByName(BookField::Id).SetValue(Root->FieldByName(BookField::Id)->Value());
      BookOpened(TpulDataFrameState::dsBrowse);
    });
  } else {
    // The events of the save are the server's now.
    vkoOrderBookHistoryBox->RefreshHistory();
  }
  RebuildNavBar();
  for (auto& [Kind, Box] : FBoxes) Box->BookApplied();
}

// Saves the book for a ticket command and reports what an issue brought. A download needs no
// report, so for it the method ends after the save. For an issue the status PAID means that the
// tickets will come later, and the user is told so; otherwise the issued tickets are shown in a
// list.
void TvkoOrderBookEditFrame::SaveForTickets() {
  const bool Issue = FBook->TicketOperationBit() == 2;
  const int32_t OrderNumber = VarToIntOrZero(FBook->TicketOrderNumber());
  // The issue's answer belongs to this save only.
  auto TakeAnswer = [this] {
    // Strings and vectors that have been moved from are left in an unspecified state, so the
    // members are cleared explicitly below.
    std::pair<std::vector<std::string>, std::string> Answer{std::move(FSaveValues.IssuedReservationNumbers),
                                                            std::move(FSaveValues.TicketIssueStatus)};
    FSaveValues.IssuedReservationNumbers.clear();
    FSaveValues.TicketIssueStatus.clear();
    return Answer;
  };
  // An answer left from an earlier save is thrown away, so that it cannot be mistaken for this
  // one's. The same happens when the save throws.
  TakeAnswer();
  bool Saved = false;
  try {
    Saved = FBook->BookFrame().Apply();
  } catch (...) {
    TakeAnswer();
    throw;
  }
  auto [Numbers, Status] = TakeAnswer();
  if (!Saved || !Issue) return;
  if (Status == "PAID") {
    ShowInformation("Выписка билетов инициирована. Билеты будут доступны через некоторое время (возможно несколько минут).");
    return;
  }
  // Shown after the book is read again (queued by the save): the list has the issued numbers then.
  PostponeCall(this, [this, OrderNumber, Numbers = std::move(Numbers)] {
    // By the time this runs the window may be going or the book may have been closed.
    if (!FAlive || !FBook->BookFrame().GetActive()) return;
    ShowIssuedTickets(BookInterface(), *FBook->BookFrame().GetDataSet(),
                      dynamic_cast<TpulCustomClientDataSet*>(FBook->GetAllOrderDataFrame()->GetDataSet()),
                      *FBook->Frame(dfnETicket)->GetDataSet(), OrderNumber, Numbers);
  });
}

namespace {

// A server refusal of that identifier (the server sends the identifier as the error's text).
bool IsServerRefusal(const std::exception& E, std::string_view Id) {
  // Only a text that equals the identifier as a whole counts. Spaces, line ends and other bytes up
  // to 32 are trimmed from both ends first, so the identifier followed by a line break matches,
  // while one followed by further words does not and is treated as an ordinary error.
  std::string_view Text = E.what();
  while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
  return Text == Id;
}

}  // namespace

// Books the transport of one order with the carrier. Pending changes are saved first; then an
// offer is requested by book and order number, a changed price is confirmed by the user, and a
// second save takes the offer by its token. A refused price, a refused edit and a failed second
// save each withdraw the offer through CancelTranspBooking.
void TvkoOrderBookEditFrame::BookTranspOrderRemotely(const Variant& OrderNumber) {
  if (!FBook->ConfirmForOrder("Перед бронированием перевозки по заказу %s заявка будет сохранена", OrderNumber)) return;
  TgarClientDataFrame& Frame = FBook->BookFrame();
  if (Frame.IsEditing() && !Frame.Apply()) return;
  TgarFrameClientDataset* Book = Frame.FrameDataSet();
  const Variant DocNumber = Book->FieldByName(BookField::DocNumber)->Value();
  Variant Ask = Variant::Null();
  AddNamedValue(Ask, odkSaveTranspBooking, TranspBookingOfferRequest(DocNumber, OrderNumber, false));
  Variant Answer;
  try {
    Answer = Book->DataRequest(Ask);
  } catch (const std::exception& E) {
    // Only the refusal that no offer fits the tariff leads to the question and a second request;
    // any other error goes on to the caller unchanged.
    if (!IsServerRefusal(E, "vko_TranspProvider_FlightTariff_NotFound")) throw;
    if (MessageFormPosHelp("Не найдено предложений при бронировании по выбранным тарифным критериям.\r\nЗабронировать по минимальной цене ?",
                           mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") != mrOk)
      return;
    // Asked once more, at the carrier's minimum price.
    SetNamedValue(Ask, odkSaveTranspBooking, TranspBookingOfferRequest(DocNumber, OrderNumber, true));
    Answer = Book->DataRequest(Ask);
  }
  const TvkoTranspBookingOffer Offer = ReadTranspBookingOffer(Answer);
  // The user is asked only when the price has changed; an unchanged one counts as accepted.
  const bool Taken = !Offer.PriceChanged() || ConfirmNewTranspPrice(Offer.OldPrice, Offer.OldCurrencyId, Offer.NewPrice, Offer.NewCurrencyId);
  // An offer left open would hold the carrier's seats: one not taken is withdrawn, and so is one
  // whose book cannot be edited to take it.
  if (!Taken || (!Frame.IsEditing() && !Frame.Edit())) {
    CancelTranspBooking(Offer.Token, DocNumber, OrderNumber);
    return;
  }
  // The mark is set in the book, while the order number and the token wait in FSaveValues, from
  // where the BeforeApplyUpdates hook writes them into the data of the save that follows.
  FBook->MarkOperation(3, true);
  FSaveValues.TranspBookingOrderNumber = VarToIntOrZero(OrderNumber);
  FSaveValues.TranspBookingToken = Offer.Token;
  // Serves both a refused and a throwing save. The local traces are removed before the server is
  // asked, so they are gone even if that request fails, and a later save does not carry a
  // withdrawn offer.
  auto Withdraw = [&] {
    FSaveValues.TranspBookingOrderNumber = 0;
    FSaveValues.TranspBookingToken.clear();
    FBook->UnmarkOperationOfFailedSave(3);
    CancelTranspBooking(Offer.Token, DocNumber, OrderNumber);
  };
  bool Saved = false;
  try {
    Saved = Frame.Apply();
  } catch (...) {
    // The save's own error is the one the user sees; the withdrawal's would hide it.
    try {
      Withdraw();
    } catch (const std::exception&) {
    }
    throw;
  }
  if (!Saved) {
    Withdraw();
    return;
  }
  // After success they have to be emptied too, or the next ordinary save would send the same order
  // and token again.
  FSaveValues.TranspBookingOrderNumber = 0;
  FSaveValues.TranspBookingToken.clear();
}

// The token names the offer, the two numbers say which book and order it was made for. The answer
// is not looked at; a failed request leaves as an exception, which the throwing branch of
// BookTranspOrderRemotely holds back in favour of the save's own error.
void TvkoOrderBookEditFrame::CancelTranspBooking(const std::u16string& Token, const Variant& DocNumber, const Variant& OrderNumber) {
  Variant Ask = Variant::Null();
  AddNamedValue(Ask, odkTranspBookingCancel, VarArrayOf({Variant(Token), DocNumber, Variant(VarToIntOrZero(OrderNumber))}));
  FBook->BookFrame().FrameDataSet()->DataRequest(Ask);
}

// Runs postponed after a save that changed rows on the server. If the window is going or the user
// has started to edit again, the book is left alone: reading it now would throw away the new edit.
void TvkoOrderBookEditFrame::ReadBookAgain(const Variant& Id) {
  if (!FAlive || FBook->BookFrame().IsEditing()) return;
  const int32_t OrderNumber = FCurrentOrderNumber;
  // The page is noted before the book opens. The order is sought again only if page and tour point
  // are the same afterwards; otherwise the box shown belongs to something else.
  const int32_t Code = FNavCode, Point = FTourPointId;
  if (!FBook->Open(Id)) return;
  BookOpened(TpulDataFrameState::dsBrowse);
  RebuildNavBar();
  vkoOrderBookHistoryBox->RefreshHistory();
  // The page and the order the user stood on stay the current ones: the box shown keeps its order
  // (going by the order's tour point could open another kind's box, or the orders list).
  if (HasCurrentOrderBox() && FNavCode == Code && FTourPointId == Point)
    if (TvkoOrderBookServiceLinkBox* B = GetCurrentOrderBox()) {
      if (OrderNumber != 0) B->LocateOrder(Variant(OrderNumber));
      B->RefreshOrderView();
    }
}

void TvkoOrderBookEditFrame::DataFrameCancel() {
  // The lock goes back in any case; most of the rest needs a window that is still whole.
  UnlockBook();
  // The drafts are removed while the frame is still in edit and its rows can be changed.
  if (FAlive && FBook->BookFrame().IsEditing()) RemoveDraftInvoices();
  // A book still in edit when the window goes is cancelled by its close: the boxes are gone then,
  // and none may be made for it.
  if (!FAlive) return;
  if (TvkoOrderBookServiceLinkBox* B = HasCurrentOrderBox() ? GetCurrentOrderBox() : nullptr) B->CancelOrderEdit();
  OrderDateUpdateTimer->stop();
  // The rows may not be restored yet while this event runs, so the tables derived from them and
  // the customer box are brought up to date afterwards, and the orders only if the book is still
  // open.
  PostponeCall(this, [this] {
    if (FBook->BookFrame().GetActive()) RefreshAllOrders();
    vkoOrderBookCustomerBox->RefreshKind();
  });
}

// Says whether a book may be deleted instead of annulled, with the reason in Message if not.
// Statuses 2, 3, 4, 7 and 8 refuse at once, and the remaining ones except 1 allow it without
// further questions. Status 1 is looked at more closely: each hotel and transport order has to be
// annulled already, and the book must not be confirmed or waiting for a confirmation.
bool TvkoOrderBookEditFrame::CanDeleteOrderBook(std::string& Message) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const int32_t Status = VarToIntOrZero(Book->FieldByName(BookField::Status)->Value());
  const char* const OnlyAnnul = "Документ не может быть удален. Возможна только аннуляция";
  if (Status != 1) {
    if (Status == 2 || Status == 3 || Status == 4 || Status == 7 || Status == 8) {
      Message = OnlyAnnul;
      return false;
    }
    return true;
  }
  for (int32_t Kind : {101, 102}) {
    TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Book, Kind);
    if (!Orders || Orders->IsEmpty()) continue;
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) {
      TField* A = C->FindField(BookField::IsAvoided);
      // A missing or empty annulment mark counts as not annulled, and one such order is enough to
      // refuse.
      if (!A || A->IsNull() || !A->AsBoolean()) {
        Message = OnlyAnnul;
        return false;
      }
    }
  }
  TField* Confirmed = Book->FindField(BookField::IsConfirmed);
  TField* Need = Book->FindField("IsNeedConfirm");
  // An empty confirmation does not pass by itself. IsConfirmed true refuses; IsConfirmed empty
  // with IsNeedConfirm true refuses as well; IsConfirmed false lets the book be deleted, whatever
  // IsNeedConfirm says.
  if ((Confirmed && !Confirmed->IsNull() && Confirmed->AsBoolean()) ||
      (Confirmed && Confirmed->IsNull() && Need && !Need->IsNull() && Need->AsBoolean())) {
    Message = "Нельзя удалить заявку так как есть подтвержденные услуги";
    return false;
  }
  return true;
}

void TvkoOrderBookEditFrame::DataFrameDelete(bool& Allow) {
  Allow = true;
  // A book that cannot be put into edit is not deleted unchecked: the delete is refused.
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F->IsEditing() && !F->IsActionAllowed(TpulDataFrameAction::daEdit)) {
    Allow = false;
    ShowError("Документ не может быть удален: заявка недоступна для изменения");
    return;
  }
  std::string Message;
  if (!CanDeleteOrderBook(Message)) {
    Allow = false;
    ShowError(Message);
  }
}

bool TvkoOrderBookEditFrame::IsCustomerFixed() { return FBook->IsCustomerFixed(); }

TvkcTourLoadBox* TvkoOrderBookEditFrame::TourLoadBox() {
  // Made when first needed, with the current tour as its filter; from then on SetTour passes each
  // change of tour to it.
  if (!FTourLoadBox) {
    FTourLoadBox = new TvkcTourLoadBox(this);
    FTourLoadBox->SetFilterValue(FCurrentTour);
  }
  return FTourLoadBox;
}

void TvkoOrderBookEditFrame::CheckCustomerKind(uint8_t, bool& Allowed) {
  // A book opened to be read keeps its customer.
  if (FBook->BookFrame().State() == TpulDataFrameState::dsBrowse) Allowed = false;
}


// Gathers what the status texts need for one moment. The effective notice and annulment dates go
// back through the parameters, and so does the status, which comes from StatusWithCISAbsent and
// only if that is missing or empty from Status. An empty status gives an empty text.
// UpdateStatusColor and ShowStatusHint both start here, so they work from the same values. The
// dataset must be open, which both check first.
std::string TvkoOrderBookEditFrame::StatusWithAnnulment(Variant& Status, Variant& Notice, Variant& Avoid, TDateTime Now) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  GetEffectiveNoticeDate(Notice);
  GetEffectiveAvoidDate(Avoid);
  TField* Shown = Book->FindField(BookField::StatusWithCISAbsent);
  Status = Shown && !Shown->IsNull() ? Shown->Value() : Book->FieldByName(BookField::Status)->Value();
  return VarIsEmptyValue(Status) ? std::string() : FormatOrderStatusWithAutoAnnulment(Status, Notice, Avoid, Now);
}

void TvkoOrderBookEditFrame::UpdateStatusColor() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) {
    lStatusText->clear();
    return;
  }
  // The status the customer sees, with the automatic annulment that threatens it and its colour.
  Variant Status, Notice, Avoid;
  const TDateTime Now = EditorNow();
  std::string Text = StatusWithAnnulment(Status, Notice, Avoid, Now);
  if (VarIsEmptyValue(Status)) Text = "(Новая)";
  TvkoAutoAvoidStyle Style = aasNone;
  GetAutoAvoidStyle(VarToIntOrZero(Status) == 6, Notice, Avoid, Style, Now);
  lStatusText->setText(QString::fromStdString(Text));
  lStatusText->setToolTip(QString::fromStdString(Text));
  eStatus->setToolTip(QString::fromStdString(Text));
  // The status's picture before its name, as the list shows it.
  if (auto* Edit = static_cast<TgarImageComboBox*>(eStatus)->InnerEdit()) {
    const int Image = OrderBookStatusImageIndex(Status);
    // The action is added to the line edit once, and later calls change only its icon and
    // visibility; adding it each time would put one picture after another in front of the text.
    if (!FStatusPicture) FStatusPicture = Edit->addAction(QIcon(), QLineEdit::LeadingPosition);
    FStatusPicture->setIcon(Image < 0 ? QIcon() : QIcon(OrderBookStatusImages()->GetPixmap(Image)));
    FStatusPicture->setVisible(Image >= 0);
  }
  // A colour of 0 means that the style has none. The window's own base colour is then put back, so
  // a warning disappears once its reason does.
  const uint32_t Color = AutoAvoidStyleColor(Style);
  // The status and the annulment date take the style's colour, else their own.
  for (QWidget* W : {eStatus->InnerControl(), vkoAutoAvoidDateBox->deAutoAvoidDate->InnerControl()}) {
    QPalette P = W->palette();
    P.setColor(QPalette::Base, Color ? QColor::fromRgba(Color) : palette().color(QPalette::Base));
    W->setPalette(P);
  }
}

// Shows the annulment warning once for a pending request. While the status editor is not visible
// or the book is not open, the request stays pending, and the next tourist posted tries again. If
// there is nothing to warn about, because the text is empty or the date is not reached, the
// request is dropped.
void TvkoOrderBookEditFrame::ShowStatusHint() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!FStatusHintPending || !eStatus->isVisible() || !Book || !Book->Active() || Book->IsEmpty()) return;
  Variant Status, Notice, Avoid;
  const TDateTime Now = EditorNow();
  const std::string Text = StatusWithAnnulment(Status, Notice, Avoid, Now);
  if (Text.empty() || !IsAutoAvoidDateReached(Notice, Avoid, Now)) {
    FStatusHintPending = false;
    return;
  }
  QApplication::processEvents();
  // The events just handled may have shown it already, or closed the editor's page.
  if (!FStatusHintPending || !eStatus->isVisible()) return;
  // Reset before the hint appears, so that events handled while it is shown do not bring it up a
  // second time.
  FStatusHintPending = false;
  // The point lies 10 pixels inside the editor's right edge and 10 below its top. It is computed
  // in the parent's coordinates, as x and y are relative to it, and then translated to the screen.
  const QPoint At = eStatus->parentWidget()->mapToGlobal(QPoint(eStatus->x() + eStatus->width() - 10, eStatus->y() + 10));
  ShowClientHint(Text, At.x(), At.y());
}

void TvkoOrderBookEditFrame::UpdateTouristCount() {
  TDataSet* T = FBook->GetTouristDataFrame() ? FBook->GetTouristDataFrame()->GetDataSet() : nullptr;
  if (auto* L = tsCommon->findChild<QLabel*>("lTouristCount"))
    L->setText(QString("Кол-во туристов: %1").arg(T && T->Active() ? T->RecordCount() : 0));
}

// Null stands for no known zone: no order id, an unknown order type, a table that is not open or
// an order that is not found.
Variant TvkoOrderBookEditFrame::OrderTimeZone(int32_t OrderType, const Variant& OrderId) {
  if (VarIsEmptyValue(OrderId)) return Variant::Null();
  TpulCustomDataFrame* Frame = FBook->Frame(OrderFrameName(OrderType));
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active()) return Variant::Null();
  // The order is found by its key on a cursor of its own: the current row of the grid is not it.
  TvkoClone C(*static_cast<TpulCustomClientDataSet*>(D));
  if (!C->Locate(BookField::Id, OrderId, 0)) return Variant::Null();
  return GetOrderRowTimeZone(OrderType, *C.get());
}

// Keeps the times of a book not stored yet at the present moment; in any other state the tick does
// nothing. One value of Now serves the book and its orders, so they do not differ by the time the
// loop takes. The box is fetched with FindOrderBox, because a timer should not create one.
void TvkoOrderBookEditFrame::OrderDateUpdateTimerTimer() {
  TpulCustomDataFrame& F = FBook->BookFrame();
  if (F.State() != TpulDataFrameState::dsNew) return;
  const TDateTime Now = EditorNow();
  F.GetDataSet()->FieldByName(BookField::CreationTime)->SetValue(Variant(Now));
  UpdateNewBookOrderDates(*FBook, Now);
  // The order being edited in the current box takes the time from its box.
  if (TvkoOrderBookServiceLinkBox* Box = HasCurrentOrderBox() ? FindOrderBox(FNavCode) : nullptr) Box->UpdateOrderDate(Now);
  if (pcOrderBook->currentWidget() == tsTotal) UpdateStatusColor();
}

// ---- dates, annulment and order views ------------------------------------------------------------

namespace {
// A missing dataset or field reads as Null, so the date methods below can pass the values on
// without testing each of them.
Variant BookValue(TDataSet* Book, const char* Name) {
  TField* F = Book ? Book->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}
}  // namespace

void TvkoOrderBookEditFrame::GetEffectiveAvoidDate(Variant& Date) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // The frame and its dataset must both be open; otherwise the rule is told so and answers Null.
  const bool Open = FBook->BookFrame().GetActive() && Book && Book->Active();
  // The book's own override stands for the annulment date box's date.
  Date = ::GetEffectiveAvoidDate(Open, BookValue(Book, BookField::CancelAvoid), BookValue(Book, BookField::AutoAvoidDate),
                                 BookValue(Book, BookField::OverrideAvoidDate), true);
}

void TvkoOrderBookEditFrame::GetEffectiveNoticeDate(Variant& Date) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const bool Open = FBook->BookFrame().GetActive() && Book && Book->Active();
  Date = ::GetEffectiveNoticeDate(Open, BookValue(Book, BookField::CancelAvoid), BookValue(Book, BookField::AutoAvoidDate),
                                  BookValue(Book, BookField::OverrideAvoidDate), BookValue(Book, BookField::NoticeAvoidDate));
}

bool TvkoOrderBookEditFrame::IsAvailabilityRequestStatus() {
  const int32_t Status = VarToIntOrZero(BookValue(FBook->BookFrame().GetDataSet(), BookField::StatusWithCISAbsent));
  return Status == 9 || Status == 10;
}

// Moves both the all-orders table and the focus of the orders grid. The result speaks of the table
// only: true can come back although the grid, bound to another kind, has no such row. The search
// in the grid goes by the numbers as integers.
bool TvkoOrderBookEditFrame::LocateOrderByNumber(const Variant& OrderNumber) {
  TpulCustomDataFrame* AllFrame = FBook->GetAllOrderDataFrame();
  TDataSet* All = AllFrame ? AllFrame->GetDataSet() : nullptr;
  const bool Found = All && All->Active() && All->Locate(BookField::OrderNumber, OrderNumber, 0);
  TgarGridDBDataController* C = gvTourPoint->DataController();
  TDataSet* D = C->DataSet();
  TField* F = D ? D->FindField(BookField::OrderNumber) : nullptr;
  if (F)
    for (int R = 0; R < C->RecordCount(); ++R)
      if (VarToIntOrZero(C->GetFieldValue(R, F)) == VarToIntOrZero(OrderNumber)) {
        gvTourPoint->FocusRecord(R);
        break;
      }
  return Found;
}

// Postponed, so that the caller, which may sit in a box or grid the page change hides, can finish
// first. The guarded pointer covers a window that is gone before the call comes.
void TvkoOrderBookEditFrame::OpenOrderByNumber(const Variant& OrderNumber) {
  QPointer<TvkoOrderBookEditFrame> Self(this);
  PostponeCall(this, [Self, OrderNumber] {
    if (Self) Self->OpenOrder(OrderNumber, 1);
  });
}

std::function<TvkoTourPeriod(const Variant& TourId)>& TvkoOrderBookEditFrame::TourPeriodHook() {
  static std::function<TvkoTourPeriod(const Variant&)> Hook = [](const Variant& TourId) {
    TvkoTourPeriod P;
    TvkcCommonData* Data = vkcCommonData();
    TgarClientDataSource* Tours = Data ? Data->FindLookup("cdsTourLookup") : nullptr;
    if (!Tours || VarIsEmptyValue(TourId)) return P;
    if (!Tours->Active()) Tours->Open();
    // One lookup fetches four fields, separated by semicolons, and answers with an array in the
    // same order, hence the fixed indexes 0 to 3 below. Anything but an array means that the tour
    // was not found, and P goes back with Found false.
    const Variant V = Tours->Lookup("ID", TourId, "BeginDate;EndDate;EventId;SeasonId");
    if (!VarIsArray(V)) return P;
    P.Found = true;
    P.BeginDate = V.GetElement(0);
    P.EndDate = V.GetElement(1);
    P.EventId = V.GetElement(2);
    P.SeasonId = V.GetElement(3);
    return P;
  };
  return Hook;
}

void TvkoOrderBookEditFrame::ValidateHeaderDate(TgarCustomEdit* Editor, bool& Valid, Variant& Date, std::string& ErrorText,
                                                TDateTime Typed) {
  if (Editor != eBeginDate && Editor != eEndDate) return;
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // An emptied hook gives a period with Found false, the same as an unknown tour, and
  // CheckTourPeriodDate then refuses a typed date.
  const TvkoTourPeriod Tour = TourPeriodHook() ? TourPeriodHook()(BookValue(Book, BookField::TourId)) : TvkoTourPeriod{};
  // A refused end keeps the book's own end: the tour's begin would make the period end before it starts.
  CheckTourPeriodDate(Tour, Editor == eEndDate, Typed, BookValue(Book, BookField::EndDate), Valid, Date, ErrorText);
}

// Starts or ends the countdown of a book that holds reservations. It begins only when the list is
// not empty, no countdown runs yet and the book reports a processing time above zero; it ends when
// the list is empty. The countdown gets a weak pointer, so it does not keep the book alive.
// Whoever changes the reservations has to call this afterwards.
void TvkoOrderBookEditFrame::ReservationsChanged() {
  auto* Book = static_cast<TvkoOrderBookEditorBook*>(FBook.get());
  if (!Book->Reservations().empty() && !FTimeOut && Book->GetProcessingHours() > 0) {
    FTimeOut = std::make_unique<TvkoReservationTimeOut>(
        std::weak_ptr<IvkoReservationTimeOut>(std::static_pointer_cast<TvkoOrderBookEditorBook>(FBook)), Book->GetDocNumber());
    ShowTimeOut(FTimeOut.get());
  } else if (Book->Reservations().empty() && FTimeOut) {
    // The time-out may be the caller (its book closes when the time is over): it goes at the next turn.
    ShowTimeOut(nullptr);
    PostponeCall(this, [this] {
      // New reservations may have come in by the time this runs; the countdown is then kept.
      if (static_cast<TvkoOrderBookEditorBook*>(FBook.get())->Reservations().empty()) FTimeOut.reset();
    });
  }
}

void TvkoOrderBookEditFrame::ShowTimeOut(TvkoReservationTimeOut* T) {
  lTimeOut->setVisible(T != nullptr);
  if (T) lTimeOut->setText(QString("До окончания срока оформления заявки: %1 мин.").arg(T->MinutesLeft()));
}

// A browsing book is put into edit for the dialog. If the dialog then changed nothing, that edit
// is cancelled, which also gives the lock back through DataFrameCancel. An edit that was already
// under way is left running, with or without a change.
void TvkoOrderBookEditFrame::EditBanner() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  const bool WasEditing = Frame->IsEditing();
  if (!WasEditing && !Frame->Edit()) return;
  EditBannerDialog(FBook->BookFrame().GetDataSource());
  // A book the dialog left as it was goes back to browsing.
  if (!WasEditing && !Frame->IsTreeModified()) Frame->Cancel();
}

// A comments window that is already open is brought to the front, restored if it was minimised,
// and OnCreated is not called again. FComments is set in the callback, since the framework makes
// the frame; a frame of another class, or none, is not remembered.
void TvkoOrderBookEditFrame::ShowComments(const std::function<void(QWidget* Frame)>& OnCreated) {
  if (FComments) {
    QWidget* Form = FComments->window();
    Form->show();
    Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
    Form->raise();
    Form->activateWindow();
    return;
  }
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) return;
  const Variant Id = FieldValueOrNull(*Book, BookField::Id), Number = FieldValueOrNull(*Book, BookField::DocNumber);
  // The comments frame lives in a library above the editor: it is reached by its class name and
  // takes the book's Id and number from its key.
  OpenEditFrameInContext(
      "TvkoOrderBookCommentEditFrame", VarArrayOf({Id, Number}), false,
      [this, OnCreated](TgarCustomEditFrame* Frame) {
        if (!Frame || !Frame->inherits("TvkoOrderBookCommentEditFrame")) return;
        FComments = Frame;
        if (OnCreated) OnCreated(Frame);
      },
      {}, {}, false, false, false, {});
}

void TvkoOrderBookEditFrame::CloseComments() {
  if (!FComments) return;
  // The frame usually sits inside a window of its own, which is then closed as a whole. When the
  // frame is itself the top-level widget, it is closed directly.
  QWidget* Form = FComments->window();
  if (Form != FComments.data()) Form->close();
  else FComments->close();
}

// An unfinished edit is cancelled first, so Close has no pending changes to deal with, and the
// cancel's values name the reservations to release.
void TvkoOrderBookEditFrame::CloseEditor() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (F->IsEditing()) F->Cancel();
  Close();
  // The window goes after the time-out's tick is over.
  PostponeCall(this, [this] { window()->close(); });
}

// While no function is set, SaveTouristTemplate asks with a file dialog; an empty answer from
// either counts as cancelled.
std::function<std::string(const std::string&)>& TvkoOrderBookEditFrame::TemplateFileNameHook() {
  static std::function<std::string(const std::string&)> Hook;
  return Hook;
}
std::function<std::string()>& TvkoOrderBookEditFrame::UploadFileNameHook() {
  static std::function<std::string()> Hook;
  return Hook;
}
std::function<void(const std::string&)>& TvkoOrderBookEditFrame::OpenTemplateHook() {
  static std::function<void(const std::string&)> Hook = [](const std::string& FileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(FileName)));
  };
  return Hook;
}

bool TvkoOrderBookEditFrame::SaveTouristTemplate() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // A closed or empty book gives the number 0 to the name suggestion, so the template can be saved
  // without a book.
  const int32_t Number = Book && Book->Active() && !Book->IsEmpty() ? VarToIntOrZero(Book->FieldByName(BookField::DocNumber)->Value()) : 0;
  const std::string Suggested = TouristTemplateFileName(Number);
  std::string FileName;
  if (TemplateFileNameHook()) {
    FileName = TemplateFileNameHook()(Suggested);
  } else {
    FileName = QFileDialog::getSaveFileName(this, "Сохранить шаблон данных туристов", SystemDialogPath(QString::fromStdString(Suggested)),
                                            "CSV файлы (*.csv);;Все файлы (*.*)")
                   .toStdString();
  }
  if (FileName.empty()) return false;
  QFile F(QString::fromStdString(FileName));
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception("Не удалось записать файл " + FileName + ": " + F.errorString().toStdString());
  const std::string Bytes = TouristTemplateBytes();
  F.write(Bytes.data(), qint64(Bytes.size()));
  // The file is closed before it is opened for the user, so the other program finds it complete.
  F.close();
  if (OpenTemplateHook()) OpenTemplateHook()(FileName);
  return true;
}

// Loads tourists from a file into the book. True means that the rows are in the book's tables and
// the book is in edit; storing them is left to the user's next save. Cancelling the file dialog
// gives false.
bool TvkoOrderBookEditFrame::UploadTourists() {
  // A profiled tourist's data belong to the supplier's system: a file must not overwrite them.
  {
    TvkcTouristProfileListArray Profiles;
    FBook->GetTouristProfileList(Profiles);
    if (!Profiles.empty()) {
      ShowError("Загрузка данных туристов невозможна, т.к. в заявке присутствует турист с профилем.");
      return false;
    }
  }
  TpulCustomDataFrame* F = GetDataFrame();
  // Pending changes are saved before the file is chosen and the edit is started afresh afterwards.
  // Cancelling on an error below therefore throws away only what came from the file, not the
  // user's earlier work.
  if (F->IsEditing() && !F->Apply()) return false;
  const std::string FileName =
      UploadFileNameHook() ? UploadFileNameHook()()
                           : QFileDialog::getOpenFileName(this, "Загрузка данных туристов", DocumentsFolder(), "CSV Files (*.csv)").toStdString();
  if (FileName.empty()) return false;
  // This is the window's own Edit, which checks the access rules and takes the lock, not just the
  // frame's.
  if (!F->IsEditing() && !Edit(GetIdentityValue(), false)) return false;
  try {
    if (!UploadTouristsData(*F, *FBook->GetTouristDataFrame(), FileName)) return false;
  } catch (...) {
    F->Cancel();
    throw;
  }
  UpdateTouristCount();
  return true;
}

// The object itself is tested first, then its parents upwards, so a widget or action inside the
// window leads to its editor. Null, or an object outside such a window, gives null.
TvkoOrderBookEditFrame* OrderBookEditorOf(const QObject* Object) {
  for (const QObject* P = Object; P; P = P->parent())
    if (auto* E = dynamic_cast<const TvkoOrderBookEditFrame*>(P)) return const_cast<TvkoOrderBookEditFrame*>(E);
  return nullptr;
}

// Has to run before a book is opened through the framework, which finds the window class by the
// name given here. The print form lists, the agency's editor and the history box are registered
// along with it, so one call is enough for the program.
void RegisterOrderBookEditFrame() {
  RegisterEditFrameClass<TvkoOrderBookEditFrame>("TvkoOrderBookEditFrame");
  RegisterOrderBookPrintFormLists();
  RegisterAgencyOrderBookEditFrame();
  RegisterOrderBookHistoryBox();
}

void TvkoOrderBookEditFrame::OpenEVoucher() { OpenEVoucherEditor(*this, *FBook); }
