/*
 * Runs the order book checks into a protocol the logger owns and shows it in the log dialog when
 * there is something to show or the user asked. Book, navigation and language are fetched through
 * functions at each use, so a run sees the current ones.
 */
#include "orders/verify/ui/vkoOrderBookErrorLogger.h"

#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/ui/vkoOrderBookLogDlg.h"
#include "orders/verify/vkoOrderBookVerifyGUI.h"
#include "runtime/pulFormat.h"

TvkoOrderBookErrorLogger::TvkoOrderBookErrorLogger(std::function<std::shared_ptr<IInterface>()> Book,
                                                   std::function<std::shared_ptr<IvkcLogDlgNavigation>()> Navigation,
                                                   std::function<std::string()> Language)
    : FBook(std::move(Book)), FNavigation(std::move(Navigation)), FLanguage(std::move(Language)),
      FChecks(CreateOrderBookVerifyChecks()) {}

TvkoOrderBookErrorLogger::~TvkoOrderBookErrorLogger() {
  // The dialog shows this protocol: it must not read it once the logger is gone.
  if (auto Nav = FNavigation ? FNavigation() : nullptr)
    if (TvkcLogDialog* Dialog = Nav->GetLogDialog()) {
      // Detached before closing, so the close can't reach the protocol through the dialog.
      Dialog->Protocol = nullptr;
      Dialog->close();
    }
}

void TvkoOrderBookErrorLogger::RunChecks(uint8_t Mode) {
  // Remembered for ReCheck.
  FMode = Mode;
  // The dialog that shows the protocol lets go of its records while they are made anew.
  if (auto Nav = FNavigation ? FNavigation() : nullptr)
    if (TvkcLogDialog* Dialog = Nav->GetLogDialog()) Dialog->ProtocolChanging();
  std::shared_ptr<IInterface> Book = FBook();
  FChecks->Run(FProtocol, Mode, Book, Book, FLanguage ? FLanguage() : std::string());
}

// True means go on: nothing found in a run other than mode 1, or the dialog ended with OK or
// Ignore.
bool TvkoOrderBookErrorLogger::Run(uint8_t Mode) {
  FResult = 0;
  RunChecks(Mode);
  const bool Explicit = Mode == 1;
  if (!Explicit && FProtocol.GetRecordCount() == 0) return true;
  std::shared_ptr<IvkcLogDlgNavigation> Nav = FNavigation();
  TvkcLogDialog* Open = Nav ? Nav->GetLogDialog() : nullptr;
  // A dialog already open keeps its modality; a new one is modal unless the mode is 1.
  const bool Modal = Open ? Open->IsShowingModal() : !Explicit;
  std::string DocNumber;
  if (auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(FBook()))
    DocNumber = std::to_string(Interchange->GetDocNumber());
  FResult = ShowProtocolDialog([] { return TpulForm::Create<TvkoOrderBookLogDialog>(); }, &FProtocol,
                               "Протокол проверки заявки - заявка №" + DocNumber, Explicit, Nav, "", Modal);
  return FResult == ldrOk || FResult == ldrIgnore;
}

// Refills the protocol in the last mode, without showing a dialog or changing FResult.
void TvkoOrderBookErrorLogger::ReCheck() { RunChecks(FMode); }
