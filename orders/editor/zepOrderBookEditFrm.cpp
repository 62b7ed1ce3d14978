/*
 * Narrows the operator's order book editor to what an agency may do, by hiding controls and
 * wrapping inherited handlers with a refusal or a hiding; the delete handler alone is replaced
 * outright. The executive frame opens this editor on a new book and creates it by its registered
 * name, so RegisterAgencyOrderBookEditFrame must have run before. The other functions pick the
 * editor class by environment kind and limit the touragency list to a network.
 */
#include "orders/editor/zepOrderBookEditFrm.h"

#include <QLabel>

#include "clientdata/pulDataFrame.h"
#include "controls/pulActions.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkoEnvironment.h"

namespace BookField = protOrderBook::Field;

namespace {

// No frame, a closed dataset, a missing field or an empty value all count as not annulled.
bool BookAvoided(TpulCustomDataFrame* Frame) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  TField* F = D && D->Active() ? D->FindField(BookField::IsAvoided) : nullptr;
  return F && VarToBoolOrFalse(F->Value());
}

}  // namespace

TzepOrderBookEditFrame::TzepOrderBookEditFrame(QWidget* Owner) : TvkoOrderBookEditFrame(Owner) {
  setObjectName("zepOrderBookEditFrame");
  for (QWidget* W : OperatorControls()) W->setVisible(false);
  // A network's agency books for the agencies of its network whose contract is in work.
  SetAgencyNetworkTouragencyFilter(vkoOrderBookCustomerBox, VkcStatusSet({2}));
  TpulCustomDataFrame* F = GetDataFrame();
  F->OnDelete = [](TpulCustomDataFrame*, TDataSet*, bool& Allow) {
    Allow = false;
    ShowError(zepOrderBookDeleteRefused);
  };
  // An annulled book is the operator's to change.
  auto Checked = F->OnCheckAction;
  // The inherited check runs first and may already refuse; only an edit it allowed is tested
  // further. The exception stops the action and carries the reason.
  F->OnCheckAction = [Checked](TpulCustomDataFrame* Sender, TpulDataFrameAction Action, TDataSet* D, bool& Allow) {
    if (Checked) Checked(Sender, Action, D, Allow);
    if (Allow && Action == TpulDataFrameAction::daEdit && BookAvoided(Sender)) throw Exception(zepOrderBookAvoidedRefused);
  };
  // An agency pays from its wallet; no payment is typed in by hand.
  if (aAddPayment) {
    auto Update = aAddPayment->OnUpdate;
    // The inherited update runs first, as it may set the visibility itself; hiding the action once
    // in the constructor would not outlast that.
    aAddPayment->OnUpdate = [this, Update](QObject* Sender) {
      if (Update) Update(Sender);
      aAddPayment->setVisible(false);
      aAddPayment->setEnabled(false);
    };
  }
  if (aAddWalletPayment) {
    auto Execute = aAddWalletPayment->OnExecute;
    aAddWalletPayment->OnExecute = [this, Execute](QObject* Sender) {
      // Tested at each click, before the inherited handler can start a payment, as the book's
      // state may have changed since the editor was built.
      if (BookAvoided(GetDataFrame())) throw Exception(zepAvoidedWalletPaymentRefused);
      if (Execute) Execute(Sender);
    };
  }
}

std::vector<QWidget*> TzepOrderBookEditFrame::OperatorControls() {
  std::vector<QWidget*> Out = {vkoOrderBookCustomerBox};
  for (QWidget* E : {static_cast<QWidget*>(eOrgId), static_cast<QWidget*>(ePriceListId), static_cast<QWidget*>(eCommissionTariffId),
                     static_cast<QWidget*>(eDiscountTariffId), static_cast<QWidget*>(eSalesChannelId),
                     static_cast<QWidget*>(eResponsibleid)}) {
    // Editors may be null and are skipped. Labels are found by name, "l" plus the editor's, so
    // renaming an editor alone would leave its label visible.
    if (!E) continue;
    Out.push_back(E);
    if (auto* L = findChild<QLabel*>(QString("l") + E->objectName())) Out.push_back(L);
  }
  if (lCommissionTariffId) Out.push_back(lCommissionTariffId);
  return Out;
}

TzepOrderBookExecutiveEditFrame::TzepOrderBookExecutiveEditFrame(QWidget* Owner) : TbifExecutiveEditFrame(Owner) {
  setObjectName("zepOrderBookExecutiveEditFrame");
}

void TzepOrderBookExecutiveEditFrame::DoOpen() {
  TbifExecutiveEditFrame::DoOpen();
  TgarEditFrame* E = CreateEditFrameByName(this, "TzepOrderBookEditFrame");
  // Stays hidden until New has succeeded, so a failed start shows no editor.
  E->hide();
  if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook"))) E->SetApplicationDocument(Document);
  SetEditFrame(E);
  // A new book belongs to no list or document it was opened from.
  E->SetParentContext(nullptr);
  // The desktop closes the page when its opening fails.
  if (!E->New()) Abort();
  E->show();
}

void SetAgencyNetworkTouragencyFilter(TvkoOrderBookCustomerBox* Box, uint8_t Statuses) {
  if (!Box) return;
  // Runs for a record at a time and asks for the network anew, so a change of network is followed.
  // Statuses is captured by value because the filter outlives this call.
  Box->eTouragencyId->ListView()->DataController()->RecordFilter = [Statuses](TgarGridDBDataController* C, int Record) {
    if (GetApplicationEnvironmentKind() != 1 || !vkcCommonData()) return true;
    Variant Network;
    try {
      Network = GetVkoEnvironment()->GetTouragencyNetworkId();
    } catch (const std::exception&) {
      // A failed query shows the full list rather than an empty one, the same as an agency without
      // a network.
      return true;
    }
    if (VarIsEmptyValue(Network)) return true;
    return vkcCommonData()->PartnerContracts().FindTouragencyContract(VarToIntOrZero(C->GetRecordKey(Record)), Statuses, Network,
                                                                      false, false, nullptr, Variant::Null());
  };
}

// A null editor gives false; a class derived from the agency's gives true.
bool IsAgentClientFrame(const TvkoOrderBookEditFrame* Editor) { return dynamic_cast<const TzepOrderBookEditFrame*>(Editor) != nullptr; }

const char* OrderBookEditFrameClassName() {
  // The agency's name must match the one registered below, or the editor could not be created by
  // it.
  return GetApplicationEnvironmentKind() == 1 ? "TzepOrderBookEditFrame" : "TvkoOrderBookEditFrame";
}

void RegisterAgencyOrderBookEditFrame() {
  RegisterEditFrameClass<TzepOrderBookEditFrame>("TzepOrderBookEditFrame");
  RegisterExecutiveFrameClass<TzepOrderBookExecutiveEditFrame>("TzepOrderBookExecutiveEditFrame");
}
