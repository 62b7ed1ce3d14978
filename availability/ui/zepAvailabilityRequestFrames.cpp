#include "availability/ui/zepAvailabilityRequestFrames.h"
#include "availability/ui/vkoParamsCustomerBox.h"

#include <QGridLayout>
#include <QLineEdit>

#include <tuple>
#include <vector>

#include "availability/ui/vkoAgencyPageActions.h"
#include "orders/model/vkoOrderKinds.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "tourism/common/zepEnvironment.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdForm.h"
#include "runtime/pulExceptions.h"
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
    // A private person with a personal card is an agent too, though no touragency's.
    if (auto Agent = std::dynamic_pointer_cast<TzepEnvironment>(Env); Agent && Agent->IsLoaded() && Agent->IsPersonalCardCustomer())
      return true;
    return Env && VarToIntOrZero(Env->GetTouragencyId()) > 0 && VarToIntOrZero(Env->GetEmployeeId()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

TzepAvailabilityRequestViewFrame::TzepAvailabilityRequestViewFrame(QWidget* Owner) : TvkoAvailabilityRequestViewFrame(Owner) {
  setObjectName("zepAvailabilityRequestViewFrame");
  // The agency's pages' tools: clear and forward on the parameters, back on the list.
  const TvkoAgencyPageActions Actions = MakeAgencyPageActions(*this, [] { return true; });
  alTools = Actions.List;
  aClearParams = Actions.ClearParams, aBack = Actions.Back, aForward = Actions.Forward;
  if (auto* Check = dynamic_cast<TgarCheckBoxProperties*>(eIsNotConfirmed->Properties())) Check->SetCaption("Только подтвержденные");
  eIsNotSentToSupplier->hide();
  GridView->DataController()->ColumnByFieldName(AvailField::IsSentToSupplier)->Visible = false;
  GridView->SyncHeader();
  RefuseDeletes(DataFrame.get());
  // The agent's own requests to start with: its agency (or subagency), its network, its card.
  TgarFrameClientDataset* D = DataSet();
  for (const char* Name : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId", "TouragencyNetworkId", "PersonalCardId"})
    if (!D->Params().FindParam(Name)) D->Params().CreateParam(ftInteger, Name, ptInput);
  try {
    std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
    D->Params().ParamByName("TouragencyId").SetValue(Env->GetTouragencyId());
    D->Params().ParamByName("SubagencyId").SetValue(Env->GetSubagencyId());
    D->Params().ParamByName("TouragencyNetworkId").SetValue(Env->GetTouragencyNetworkId());
    if (auto Agent = std::dynamic_pointer_cast<TzepEnvironment>(Env))
      D->Params().ParamByName("PersonalCardId").SetValue(Agent->GetPersonalCardId());
  } catch (const std::exception&) {
    // Without an environment the server answers the user's own requests.
  }
  // The customer box stands above the switches, which keep their order below it.
  auto* Page = eIsNotConfirmed->parentWidget();
  auto* G = qobject_cast<QGridLayout*>(Page->layout());
  vkoOrderBookCustomerBox =
      CreateParamsCustomerBox(Page, DataFrameParamsDataSource, [this] { return DataFrameParams(); }, &FCustomerLoading);
  if (G) {
    int Row = -1, Column = 0, RowSpan = 0, ColumnSpan = 0;
    G->getItemPosition(G->indexOf(eIsNotConfirmed), &Row, &Column, &RowSpan, &ColumnSpan);
    // The stretching row after the last one moves down with them.
    const int Stretching = G->rowCount() - 1;
    // The rows from the switches on move one down; the box takes the switches' first row.
    std::vector<std::tuple<QLayoutItem*, int, int, int, int>> Moved;
    for (int I = G->count() - 1; I >= 0; --I) {
      int R = 0, C = 0, RS = 0, CS = 0;
      G->getItemPosition(I, &R, &C, &RS, &CS);
      if (R >= Row) Moved.emplace_back(G->takeAt(I), R, C, RS, CS);
    }
    for (auto& [Item, R, C, RS, CS] : Moved) G->addItem(Item, R + 1, C, RS, CS);
    G->addWidget(vkoOrderBookCustomerBox, Row, 0, 1, 2);
    G->setRowStretch(Stretching, 0);
    G->setRowStretch(Stretching + 1, 1);
  }
  // An empty choice lists everything.
  for (TgarCustomEdit* E : {eDirectionid, eTourId, eHotelid,
                            static_cast<TgarCustomEdit*>(vkoOrderBookCustomerBox->eTouragencyId),
                            static_cast<TgarCustomEdit*>(vkoOrderBookCustomerBox->eSubagencyId)})
    if (auto* Line = qobject_cast<QLineEdit*>(E->InnerControl())) Line->setPlaceholderText("(Все)");
}

TzepAvailabilityRequestViewFrame::~TzepAvailabilityRequestViewFrame() {
  // The box lets go of the parameters before they go.
  vkoOrderBookCustomerBox->SetDataSource(nullptr);
}

void TzepAvailabilityRequestViewFrame::OpenRequest() {
  TDataSet* D = DataSet();
  IbifDesktop* Desktop = GetFrameDesktop(this);
  auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adAvailabilityRequest"));
  if (!Desktop) return TvkoAvailabilityRequestViewFrame::OpenRequest();
  if (!D->Active() || D->IsEmpty()) return;
  EditDocumentInDesktop(Desktop, "TzepAvailabilityRequestEditFrame", D->FieldByName(AvailField::id)->Value(),
                        UnownedParentContext(this), Document, true, false, false, false, false, nullptr, nullptr);
}

TzepAvailabilityRequestEditFrame::TzepAvailabilityRequestEditFrame(QWidget* Owner) : TvkoAvailabilityRequestEditFrame(Owner) {
  setObjectName("zepAvailabilityRequestEditFrame");
  RefuseDeletes(DataFrame());
}

void TzepAvailabilityRequestEditFrame::AdjustFrameInfo(TbifExctvFrameInfo& Info) {
  Info.Caption = BuildEditFrameCaption(this);
  Info.HeaderStyle = 0;
  Info.Hint.clear();
  Info.Images = GetAppExecutiveImages("TzepAvailabilityRequestEditFrame");
}

TzepAvailabilityRequestExecutiveEditFrame::TzepAvailabilityRequestExecutiveEditFrame(QWidget* Owner)
    : TbifExecutiveEditFrame(Owner) {
  setObjectName("zepAvailabilityRequestExecutiveEditFrame");
}

void TzepAvailabilityRequestExecutiveEditFrame::DoOpen() {
  TbifExecutiveEditFrame::DoOpen();
  TgarEditFrame* E = CreateEditFrameByName(this, "TzepAvailabilityRequestEditFrame");
  E->hide();
  if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adAvailabilityRequest")))
    E->SetApplicationDocument(Document);
  SetEditFrame(E);
  // A new request belongs to no list or document it was opened from.
  E->SetParentContext(nullptr);
  // The desktop closes the page when its opening fails.
  if (!E->New()) Abort();
  E->show();
}

void TzepAvailabilityRequestEditFrame::OpenBookedOrderBook(const Variant& Key) {
  // The agent's booked request is its book, in the agency's editor; the request stays open.
  auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook"));
  OpenDocumentEditor(AgencyOrderBookEditFrame, Key, nullptr, Document, true, false, false, false, false, false, nullptr);
}

int32_t AgentBookCustomerType() {
  return EnvironmentCustomerType(GetVkoEnvironment().get());
}

void OpenNewAgentOrderBook(const Variant& Packet) {
  // The agent buys for itself: the book is of the logged-in agent's customer type.
  OpenHandedOverBookIn(Packet, AgentBookCustomerType(), AgencyOrderBookEditFrame);
}

std::string AvailabilityRequestEditFrameClass() {
  return IsAgencyUserSession() ? "TzepAvailabilityRequestEditFrame" : "TvkoAvailabilityRequestEditFrame";
}

void OpenNewAvailabilityRequest(const Variant& Key, IgarParentContext* Context) {
  OpenEditFrameByName(AvailabilityRequestEditFrameClass(), Key, true, false, false, false, UnownedParentContext(Context),
                      [](TgarCustomEditFrame* Frame) {
                        if (auto* Editor = dynamic_cast<TgarClientEditFrame*>(Frame))
                          if (auto* Data = dynamic_cast<TgarCustomClientDataSet*>(Editor->DataSet())) Data->SetProhibitUseRepl(true);
                      });
}

void RegisterAvailabilityRequestFrames() {
  RegisterEditFrameClass<TvkoAvailabilityRequestEditFrame>("TvkoAvailabilityRequestEditFrame");
  RegisterEditFrameClass<TzepAvailabilityRequestEditFrame>("TzepAvailabilityRequestEditFrame");
  RegisterExecutiveFrameClass<TzepAvailabilityRequestExecutiveEditFrame>("TzepAvailabilityRequestExecutiveEditFrame");
  // The desktop's "Запросы наличия" names the operator's list; a user of an agency gets the agency's.
  RegisterAgencyAwareView<TvkoAvailabilityRequestViewFrame, TzepAvailabilityRequestViewFrame>(
      "TvkoAvailabilityRequestViewFrame", "TzepAvailabilityRequestViewFrame");
}
