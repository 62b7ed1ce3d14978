#include "availability/ui/zepAvailabilityRequestFrames.h"

#include "availability/ui/vkoHotelAvailabilityView.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

// The agency's order book editor (registered with the order book editor).
constexpr char AgencyOrderBookEditFrame[] = "TzepOrderBookEditFrame";

// A delete of a request is refused with the message, whatever the request.
void RefuseDeletes(TpulCustomDataFrame* Frame) {
  Frame->OnDelete = [](TpulCustomDataFrame*, TDataSet*, bool& Allow) {
    Allow = false;
    ShowWarning(AgencyDeleteRefusedText);
  };
}

}  // namespace

bool IsAgencyUserSession() {
  try {
    std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
    return Env && VarToIntOrZero(Env->GetTouragencyId()) > 0 && VarToIntOrZero(Env->GetEmployeeId()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

TzepAvailabilityRequestViewFrame::TzepAvailabilityRequestViewFrame(QWidget* Owner) : TvkoAvailabilityRequestViewFrame(Owner) {
  setObjectName("zepAvailabilityRequestViewFrame");
  if (auto* Check = dynamic_cast<TgarCheckBoxProperties*>(eIsNotConfirmed->Properties())) Check->SetCaption("Только подтвержденные");
  eIsNotSentToSupplier->hide();
  GridView->DataController()->ColumnByFieldName(AvailField::IsSentToSupplier)->Visible = false;
  GridView->SyncHeader();
  RefuseDeletes(DataFrame.get());
}

TzepAvailabilityRequestEditFrame::TzepAvailabilityRequestEditFrame(QWidget* Owner) : TvkoAvailabilityRequestEditFrame(Owner) {
  setObjectName("zepAvailabilityRequestEditFrame");
  RefuseDeletes(DataFrame());
}

void TzepAvailabilityRequestEditFrame::OpenBookedOrderBook(const Variant& Key) {
  // The agent's booked request is its book, in the agency's editor; the request stays open.
  auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook"));
  OpenDocumentEditor(AgencyOrderBookEditFrame, Key, nullptr, Document, true, false, false, false, false, false, nullptr);
}

void OpenNewAgentOrderBook(const Variant& Packet) {
  // The agent buys for itself: the book is of the logged-in agent's customer type.
  OpenHandedOverBookIn(Packet, GetVkoEnvironment()->GetCustomerType(), AgencyOrderBookEditFrame);
}

std::string AvailabilityRequestEditFrameClass() {
  return IsAgencyUserSession() ? "TzepAvailabilityRequestEditFrame" : "TvkoAvailabilityRequestEditFrame";
}

void RegisterAvailabilityRequestFrames() {
  RegisterEditFrameClass<TvkoAvailabilityRequestEditFrame>("TvkoAvailabilityRequestEditFrame");
  RegisterEditFrameClass<TzepAvailabilityRequestEditFrame>("TzepAvailabilityRequestEditFrame");
  // The desktop's "Запросы наличия" names the operator's list; a user of an agency gets the agency's.
  RegisterAgencyAwareView<TvkoAvailabilityRequestViewFrame, TzepAvailabilityRequestViewFrame>(
      "TvkoAvailabilityRequestViewFrame", "TzepAvailabilityRequestViewFrame");
}
