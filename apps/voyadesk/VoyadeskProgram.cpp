#include "apps/voyadesk/VoyadeskProgram.h"
#include "controls/pulSystemDialogs.h"
#include "connection/rotInterchangeErrors.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "framework/desktop/bifClientApplication.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifProgramEnd.h"
#include "framework/views/garClientVwFrame.h"
#include "framework/desktop/garDesktopForm.h"
#include "framework/ui/garFramePrint.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/select/garLookupTree.h"
#include "reports/garPrintReportTech.h"
#include "framework/select/garUserEditExFrame.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "clientdata/pulLocalDB.h"
#include "runtime/pulClock.h"
#include "runtime/pulStartTrace.h"
#include "controls/pulVisualLibrary.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/zepOrderBookAbodeOrderEditBx.h"
#include "agent/zepReferenceBookDm.h"
#include "availability/ui/vkoReservationBoardForm.h"
#include "boards/clusters/vkcClastersDifference.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/resources/vkcHotelContractResourceDlg.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/cards/vkcCardFrames.h"
#include "contracts/vkoContractFrames.h"
#include "tariffs/vkcTariffFrames.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/boxes/vkcTouristProfileEditors.h"
#include "orders/verify/vkoAvoidObjects.h"
#include "orders/verify/vkoOrderBookVerifyGUI.h"
#include "orders/editor/vkoOrderBookAvoidCommand.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/ui/vkoOrderBookChangeCustomerCheckBx.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/nonstandard/vkoNonstandardServiceFrames.h"
#include "orders/boxes/vkoEVoucherEditFrm.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookReportsDm.h"
#include "documents/vkoOrderBookView.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "tourism/common/zepConnectionContext.h"
#include "tourism/common/zepEnvironment.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"

namespace {

// Local database workers stop, and their shared caches go, before the program's objects do.
struct TLocalDatabasesScope {
  ~TLocalDatabasesScope() { FinalizeLocalDatabases(); }
};

bool IsDesktopWindow(QWindow* Window) {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->windowHandle() == Window && (qobject_cast<TbifDesktopForm*>(W) || qobject_cast<TgarDesktopForm*>(W)))
      return true;
  return false;
}

// Sees the first desktop window exposed; the handler runs once that expose has been handled (the
// window painted), before anything the desktop put off until then.
class TDesktopShownWatch : public QObject {
public:
  explicit TDesktopShownWatch(std::function<void()> Shown) : FShown(std::move(Shown)) {}

protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && FShown) {
      auto* Window = qobject_cast<QWindow*>(Object);
      if (Window && Window->isExposed() && IsDesktopWindow(Window)) {
        QMetaObject::invokeMethod(this, [Shown = std::move(FShown)] { Shown(); }, Qt::QueuedConnection);
        FShown = nullptr;
      }
    }
    return false;
  }

private:
  std::function<void()> FShown;
};

const int PrintTag = 0;

}  // namespace

void InitializeVoyadesk() {
  InitializeProgram();
  // The servers' error identifiers show as their messages.
  RegisterServerInterchangeErrors();
  RegisterCommonDataInterchangeErrors();
  RegisterTourOperatorInterchangeErrors();
  RegisterHotelAdapterInterchangeErrors();
  RegisterClientViewFrames();
  // The pickers' editors and the user search frame, by the names forms and documents ask for them.
  RegisterLookupTreeClasses();
  RegisterLookupCheckTreeClasses();
  RegisterUserEditExFrame();
  // The print technology: stored print forms preview, print and export through the report layer.
  InitializeReports();
  // The tourism layer joins every session after log-in; its start-up warnings use the message box.
  InitializeVkc();
  // An agency user's log-in brings its agency's environment (after the tourism start-up's).
  InitializeZepEnvironment();
  RegisterBoardViews();
  // The hotel availability view: the board of hotels, the offer search and the booking.
  RegisterAvailabilityViews();
  InitializeVkcUI();
  // The reference cards of partners, juridical persons, banks and persons.
  RegisterVkcCardFrames();
  // The hotel contract, opened by the hotel orders' quota.
  RegisterVkoContractFrames();
  // The hotel tariffs' card, opened from the reference book's list of tariffs.
  RegisterVkcTariffFrames();
  // The air suppliers' tourist profile editors, by the profile CLSID an order keeps.
  RegisterSupplierTouristProfileEditors();
  InitializeZepConnectionContext();
  // The order book list on the navigation bar and the order book editor it opens.
  InitializeOrderBookDocuments();
  RegisterOrderBookEditFrame();
  // The order boxes' editors of a service the book defines itself.
  RegisterNonstandardServiceFrames();
  RegisterEVoucherEditor();
  // The order book's rights by the session's privileges, the suppliers' tourist profiles.
  InitializeOrderBookModel();
  RegisterOrderItemEditBoxes();
  // The editor's invoice boxes, by the class names the editor makes them with.
  RegisterBaseDocumentEditBoxes();
  // The documents register and the money's items on the navigation bar.
  InitializeDocumentViews();
  // The order book list's group commands.
  InitializeOrderBookGroupOperations();
  // Every open book's hotel set evaluator.
  RegisterHotelOrders();
  // Every open book's tour services loader (the necessary tour services check reads it).
  RegisterTourServicesLoad();
  RegisterAbodeQuotaReservationDialog();
  // The agency edition's hotel orders are booked from the board and only looked at afterwards.
  RegisterAgencyAbodeOrderEditBox();
  // The operator's hotel orders also book a stay picked on the tour's hotel board.
  RegisterAbodeOrderReservationBoard();
  RegisterServiceOrderEditBox();
  RegisterCustomOrderEditBox();
  RegisterTransportOrderBoxes();
  RegisterTransferOrderBoxes();
  // The editor's tourists open in the order boxes' tourists dialog.
  TvkoOrderBookEditFrame::TouristsDialogHook() = [](TvkoOrderBookEditFrame& Editor) {
    return ShowOrderBookTouristsDialog(BookTouristListEdit(Editor.BookInterface()), false, &Editor);
  };
  // The totals page prices the whole book in the order boxes' price box.
  InstallOrderBookTotalPrice(true);
  // The order book checks' links ("Исправить"), and the names of the tourist profile kinds.
  InitializeOrderBookVerify();
  TouristProfileKindNameHook() = [](const TGUID& Clsid) {
    const TvkcTouristProfileEditHelper* Kind = FindTouristProfileEditorEntry(Clsid);
    return Kind ? Kind->GetCaption() : std::string();
  };
  // The order book list's "Проверить" and "Аннулировать" run in the book's editor once it is shown.
  TvkoOrderBookEditFrame::CheckOrderBookHook() = [](TvkoOrderBookEditFrame& Editor) { Editor.aCheckOrderBook->trigger(); };
  // A book with orders takes another customer only while its booked objects stay on sale to it.
  TvkoOrderBookEditFrame::ChangeCustomerCheckHook() = [](TvkoOrderBookEditFrame& Editor, const Variant& NewOrgId) {
    TvkoOrderBookChangeCustomerCheckBox Check(Editor.BookInterface());
    return Check.CheckOrderBookCustomer(NewOrgId);
  };
  // The annulment of order details confirms in the annulment dialog.
  InitializeOrderBookAvoidanceDialogs();
  // The annulment objects count the days a re-planned order loses with the boards' day difference.
  AvoidDayDifferenceHook() = [](TDataSet* Rows, TDataSet* NewRows, TDataSet* Lines, const std::string& Key, bool Service,
                                const Variant& Begin, const Variant& End) {
    return ComputeClastersDifference(Rows, NewRows, Lines, Key, Service, Begin, End, IsNotAddedClaster);
  };
  // Its penalties are typed in a cell or picked in the money popup.
  AvoidancePenaltyEditPropertiesHook() = [](QObject* Owner) -> TgarEditProperties* {
    auto* Money = new TvkcPriceEditProperties(Owner);
    Money->SetKind(pbkPrice);
    return Money;
  };
  TvkoOrderBookEditFrame::AvoidOrderBookHook() = [](TvkoOrderBookEditFrame& Editor) { AvoidOrderBookInEditor(Editor); };
  // The list's print commands print the focused book through a hidden editor.
  TvkoOrderBookView::PrintHook() = [](TvkoOrderBookView&, int32_t Kind, const Variant& Id) { PrintOrderBookFromList(Id, Kind); };
  TvkoOrderBookEditFrame::PrintDocumentHook() = [] { return static_cast<TgarApplicationItem*>(OrderBookDocument()); };
  VkcShowWarningHook() = [](const std::string& Text) { ShowWarning(Text); };
  ConfirmWarningHook() = [](const std::string& Text, int32_t) { return ConfirmWarning(Text); };
  // Print forms see the tourism lookups and text functions while a frame prints.
  RegisterBeforePrintHandler(&PrintTag, [](auto*, bool, bool, const auto&) { BeforeTourismPrint(); });
  RegisterAfterPrintHandler(&PrintTag, [](auto*, bool, bool, const auto&) { AfterTourismPrint(); });
  // An agent's desktop: the agent's navigation tree, once the log-in rule read who the agent is.
  InitializeAgentClient();
}

void FinalizeVoyadesk() {
  FinalizeAgentClient();
  UnregisterServerInterchangeErrors();
  UnregisterCommonDataInterchangeErrors();
  UnregisterTourOperatorInterchangeErrors();
  UnregisterHotelAdapterInterchangeErrors();
  UnregisterAfterPrintHandler(&PrintTag);
  UnregisterBeforePrintHandler(&PrintTag);
  ConfirmWarningHook() = nullptr;
  VkcShowWarningHook() = nullptr;
  UnregisterAgencyAbodeOrderEditBox();
  UnregisterAbodeQuotaReservationDialog();
  UnregisterHotelOrders();
  UnregisterTourServicesLoad();
  FinalizeOrderBookGroupOperations();
  FinalizeDocumentViews();
  UnregisterBaseDocumentEditBoxes();
  TvkoOrderBookEditFrame::TouristsDialogHook() = nullptr;
  InstallOrderBookTotalPrice(false);
  TvkoOrderBookEditFrame::CheckOrderBookHook() = nullptr;
  TvkoOrderBookEditFrame::ChangeCustomerCheckHook() = nullptr;
  TvkoOrderBookEditFrame::AvoidOrderBookHook() = nullptr;
  AvoidancePenaltyEditPropertiesHook() = nullptr;
  TvkoOrderBookView::PrintHook() = nullptr;
  TvkoOrderBookEditFrame::PrintDocumentHook() = nullptr;
  FinalizeOrderBookReportsData();
  FinalizeOrderBookAvoidanceDialogs();
  AvoidDayDifferenceHook() = nullptr;
  TouristProfileKindNameHook() = nullptr;
  FinalizeOrderBookVerify();
  FinalizeOrderBookModel();
  FinalizeOrderBookDocuments();
  FinalizeZepConnectionContext();
  UnregisterSupplierTouristProfileEditors();
  UnregisterVkcCardFrames();
  UnregisterVkcTariffFrames();
  UnregisterVkoContractFrames();
  UnregisterNonstandardServiceFrames();
  FinalizeVkcUI();
  FinalizeZepEnvironment();
  FinalizeVkc();
  UnregisterUserEditExFrame();
  FinalizeReports();
  UnregisterLookupCheckTreeClasses();
  UnregisterLookupTreeClasses();
  FinalizeProgram();
}

int RunVoyadesk(int argc, char** argv, std::function<void()> OnDesktopShown) {
  StartTraceStamp("main");
  try {
    StartClock();
  } catch (const std::exception& E) {  // a malformed VOYA_TODAY: the program does not start on a wrong day
    std::fprintf(stderr, "voyadesk: %s\n", E.what());
    return 2;
  }
  TLocalDatabasesScope LocalDatabases;
  // The page views' browser engine draws in software; as root (containers) it runs unsandboxed.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", geteuid() == 0 ? "--no-sandbox --disable-gpu" : "--disable-gpu");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TpulApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  InstallSystemTranslations(App);
  StartTraceStamp("QApplication");
  TpulVisualLibraryScope Library;  // the main loop serves synchronised and postponed calls
  std::unique_ptr<TDesktopShownWatch> ShownWatch;
  if (OnDesktopShown) {
    ShownWatch = std::make_unique<TDesktopShownWatch>(std::move(OnDesktopShown));
    App.installEventFilter(ShownWatch.get());
  }
  InitializeVoyadesk();
  // After the registrations: the exit handler runs before any of them is undone.
  InstallProgramEnd(App);
  StartTraceStamp("registrations");
  const int Code = SetupProgram();
  FinalizeVoyadesk();
  UninstallProgramEnd();
  return Code;
}
