/*
 * Narrows the operator's document register and indebtedness report to what an agency may see and
 * do. The constructors hide actions, columns and filters, and the parameters are overwritten with
 * the agency's values when the data or the view opens. The rights come from the session's
 * environment through AgencyEnvironment; when that gives nothing, EnvironmentFlag answers false
 * and the views take their most restricted form. From a payment, the register passes the wallet on
 * to the wallet view through the desktop. The class-name functions at the end choose between these
 * views and the operator's by the kind of application.
 */
#include "documents/register/zepBaseDocumentView.h"

#include "documents/register/zepCustomerPaymentView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/zepEnvironment.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

namespace {

// The agency edition's environment (nullptr when another kind is registered).
TvkoEnvironment* AgencyEnvironment() { return dynamic_cast<TvkoEnvironment*>(GetVkoEnvironment().get()); }

// The getter comes as a member pointer, so the null check and the conversion to bool are written
// once for all rights. Without an agency environment the answer is false: a right is denied, not
// granted, when the session cannot be asked.
bool EnvironmentFlag(Variant (TvkoEnvironment::*Get)()) {
  TvkoEnvironment* Env = AgencyEnvironment();
  return Env && VarToBoolOrFalse((Env->*Get)());
}

// A parameter that the list does not hold is passed over without an error, so the same calls serve
// parameter lists that differ.
void SetParam(TParams& Ps, const char* Name, const Variant& V) {
  if (TParam* P = Ps.FindParam(Name)) P->SetValue(V);
}

}  // namespace

// ---- the register -----------------------------------------------------------------------------------------

TzepBaseDocumentViewFrame::TzepBaseDocumentViewFrame(QWidget* Owner) : TvkoBaseDocumentViewFrame(Owner) {
  setObjectName("zepBaseDocumentViewFrame");
  // Payments come from the wallet only; the user never types one nor cancels one.
  aAddPayment->setVisible(false);
  aAvoidPayment->setVisible(false);
  const bool Wallet = CanWalletPayment();
  // The right is read once here for the visibility, while CanChangePayments asks for it again on
  // each call.
  for (TpulAction* A : {aInvoicePayment, aBackWalletPayment, aAddWalletPayment}) A->setVisible(Wallet);
  // Who cancelled a payment and when, and the fixed mark, are the operator's business; so are
  // the cancelled payments themselves.
  vko_invoice_grids::ForEachLevel(Grid->Levels(), [this](TgarDataGridLevel* L) {
    // Only the payments level is changed. A level that has no view yet has no columns to hide and
    // is passed over too.
    if (L->DataFrame() != dfVkc_payment || !L->View()) return;
    TgarGridDBTableView* V = L->View();
    for (const char* Hidden : {DocField::AvoiderEmployeeId, DocField::AvoidanceDateTime, DocField::Fixed})
      if (TgarGridColumn* C = V->DataController()->ColumnByFieldName(Hidden)) V->SetColumnVisible(C, false);
    // The filter works on the grid's rows and leaves the data set alone: a row stays while its
    // cancellation time is empty. Code that walks the payments data set must therefore still
    // reckon with cancelled records.
    V->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
      return VarIsEmptyValue(vko_invoice_grids::Cell(C, R, DocField::AvoidanceDateTime));
    };
  });
  // Only a personal-card customer buys as a private person.
  if (TgarGridColumn* C = GridView->DataController()->ColumnByFieldName(DocField::PersonName)) {
    // The cast gives null both for no environment and for one that cannot answer the personal-card
    // question; in either case the column is hidden.
    auto* Agent = dynamic_cast<TzepEnvironmentBase*>(AgencyEnvironment());
    GridView->SetColumnVisible(C, Agent && Agent->IsPersonalCardCustomer());
  }
  // The buyer is an agency; only who may see the network's books chooses one.
  vkcPartnerContractBox->lPartnerId->setText("Турагентство:");
  lPartnerJuridicalPersonId->setText("Юр. лицо турагентства :");
  // Captions and editors are switched together, so no caption is left standing beside a hidden
  // box.
  const bool Network = EnvironmentFlag(&TvkoEnvironment::GetCanAccessNetworkOrders);
  for (QWidget* W : {static_cast<QWidget*>(vkcPartnerContractBox->lPartnerId), static_cast<QWidget*>(vkcPartnerContractBox->ePartnerId),
                     static_cast<QWidget*>(lPartnerJuridicalPersonId),
                     static_cast<QWidget*>(ePartnerjuridicalpersonid)})
    W->setVisible(Network);
  // The list was first filtered while the operator's register was being made.
  vkcPartnerContractBox->ClosePartnerList();
  // The agencies' juridical persons need the agency list first.
  auto Popup = ePartnerjuridicalpersonid->OnInitPopup;
  // The earlier handler is captured by value and run after the agency list has been asked for;
  // assigning the new one without it would drop what the base class does when the box opens. The
  // data set that dsPartner returns is not used here, the call is made for its effect.
  ePartnerjuridicalpersonid->OnInitPopup = [this, Popup](TgarCustomDropDownEdit* E) {
    vkcPartnerContractBox->dsPartner();
    if (Popup) Popup(E);
  };
  // Without the wallet right the invoices show without their lines and payments (the levels would
  // offer them again whenever the rows are built).
  if (!Wallet) {
    TgarGridDBDataController* Main = GridView->DataController();
    Main->SetHasDetails(false);
    // Switching the details off once is not enough, because a rebuild of the rows can switch them
    // on again. The handler asks HasDetails first and so acts only when there is something to
    // undo. Giving this view as the context ends the connection when the view is destroyed.
    connect(Main, &TgarGridDBDataController::RowsRebuilt, this, [Main] {
      if (Main->HasDetails()) Main->SetHasDetails(false);
    });
  }
}

bool TzepBaseDocumentViewFrame::CanWalletPayment() { return EnvironmentFlag(&TvkoEnvironment::GetCanWalletPayment); }

bool TzepBaseDocumentViewFrame::CanChangePayments() {
  // The order of the tests counts: the data set must be open and hold a row before the status of
  // its current record is read. An invoice that has not been saved takes no payments.
  return CanWalletPayment() && DataSet()->Active() && !DataSet()->IsEmpty() &&
         VarToIntOrZero(DocumentFieldValue(DataSet(), DocField::DocumentStatus)) != dsNotSaved;
}

// Looks at the current row of the payments, not of the invoices, so the answer can change while
// the focus moves between the payments of one invoice.
bool TzepBaseDocumentViewFrame::CanAvoidFocusedPayment() {
  return IsWalletPaymentSystem(DocumentFieldValue(Payments(), DocField::PaymentSystemGuid));
}

// The base class fills the parameters first and the agency's values are written over them; in the
// opposite order the base class could replace them. Without an agency environment the parameters
// stay as the base class left them.
void TzepBaseDocumentViewFrame::SetViewParams() {
  TvkoBaseDocumentViewFrame::SetViewParams();
  TParams& Ps = DataSet()->Params();
  TvkoEnvironment* Env = AgencyEnvironment();
  if (!Env) return;
  // An agency reads its own invoices; a network's owner may read the network's.
  if (!VarToBoolOrFalse(Env->GetCanAccessNetworkOrders())) SetParam(Ps, DocField::TouragencyId, Env->GetTouragencyId());
  // Sent with or without the network right. A user who has that right keeps the agency chosen on
  // the page, since the line above leaves it alone, but still names the network on whose behalf
  // the list is read.
  SetParam(Ps, DocField::TouragencyNetworkId, Env->GetTouragencyNetworkId());
  SetParam(Ps, DocField::CreatorGuid, Variant(GUIDToString(Env->GetUserGUID())));
}

void TzepBaseDocumentViewFrame::OpenCustomerPayments(const Variant& WalletId, const Variant& PaymentId, const Variant& Date) {
  FWalletId = WalletId;
  IbifExecutiveFrame* Opened = nullptr;
  // The desktop makes the view by its class name and hands the frame to the callback. Opened is
  // there only because the call needs a place for its result.
  CreateFrameInDesktop(
      this, "TzepCustomerPaymentViewFrame", Opened,
      // By value: leaving this view for the wallet may close it.
      [Wallet = FWalletId, PaymentId, Date](void*, IbifExecutiveFrame* Frame) {
        // The callback may receive no frame or one of another class; it then does nothing.
        auto* View = Frame ? dynamic_cast<TzepCustomerPaymentViewFrame*>(Frame->GetFrame()) : nullptr;
        if (!View) return;
        // The wallet must be set before the movement is shown, because ShowWalletMovement compares
        // it with the session's own wallet to decide whether it is inactive.
        View->SetWalletId(Wallet);
        View->ShowWalletMovement(PaymentId, Date);
      },
      nullptr);
}

// The verdict replaces the one that came in and is not combined with it. When the common data or
// the environment is missing, Accept is left as it was. Without an employee environment the root
// organisation is passed as Null.
void TzepBaseDocumentViewFrame::PartnerFilter(TDataSet* Partner, bool& Accept) {
  TvkcCommonData* Common = vkcCommonData();
  TvkoEnvironment* Env = AgencyEnvironment();
  if (!Common || !Env) return;
  TvkcEnvironment* Employee = VkcEnvironment();
  Accept = Common->PartnerContracts().FindTouragencyContractValues(VarToIntOrZero(Partner->FieldByName(DocField::Id)->Value()), VkcStatusSet({2}),
                                                                   Env->GetTouragencyNetworkId(), false,
                                                                   Employee ? Employee->GetRootOrgId() : Variant::Null());
}

// With an agency chosen the base class decides. With none, one match among the listed agencies is
// enough: for agencies 5, 8 and 12, a person who belongs only to 8 is listed, and the search stops
// there. A closed or empty agency list gives false.
bool TzepBaseDocumentViewFrame::JuridicalPersonListed(const Variant& PartnerId, int32_t JuridicalPersonId) {
  if (!VarIsEmptyValue(PartnerId)) return TvkoBaseDocumentViewFrame::JuridicalPersonListed(PartnerId, JuridicalPersonId);
  TvkcCommonData* Common = vkcCommonData();
  if (!Common) return false;
  // The keys first: the walk moves the list the box shows.
  std::vector<int32_t> Agencies;
  {
    // The block ends the clone before the contracts are searched, so the search below runs over
    // plain integers and holds no cursor.
    TpulClientDataSet& Listed = vkcPartnerContractBox->dsPartner();
    if (!Listed.Active()) return false;
    TvkoClone Walk(Listed);
    for (Walk->First(); !Walk->Eof(); Walk->Next()) Agencies.push_back(VarToIntOrZero(Walk->FieldByName(DocField::Id)->Value()));
  }
  return std::any_of(Agencies.begin(), Agencies.end(),
                     [&](int32_t A) { return Common->PartnerContracts().PartnerHasJuridicalPerson(A, JuridicalPersonId); });
}

// ---- the indebtedness report --------------------------------------------------------------------------------

TzepBaseDocumentIndebtednessListViewFrame::TzepBaseDocumentIndebtednessListViewFrame(QWidget* Owner)
    : TvkoBaseDocumentIndebtednessListViewFrame(Owner) {
  setObjectName("zepBaseDocumentIndebtednessListViewFrame");
  // The root organisation and the two rights, sent as 1 or 0, are written once when the view is
  // made; SetAgencyParams does not renew them.
  TParams& Ps = DataSet()->Params();
  TvkcEnvironment* Employee = VkcEnvironment();
  SetParam(Ps, DocField::RootOrgId, Employee ? Employee->GetRootOrgId() : Variant::Null());
  SetParam(Ps, DocField::CanAccessNetworkOrders, Variant(EnvironmentFlag(&TvkoEnvironment::GetCanAccessNetworkOrders) ? 1 : 0));
  SetParam(Ps, DocField::CanAccessSubagencyOrders, Variant(EnvironmentFlag(&TvkoEnvironment::GetIsSubagencyOwner) ? 1 : 0));
  // An agency that may not see its network's books reports on itself only.
  if (!EnvironmentFlag(&TvkoEnvironment::GetCanAccessNetworkOrders)) {
    eTouragencyId->setVisible(false);
    lTouragencyId->setVisible(false);
  }
  // Once the view is open, its parameters are the agency's.
  auto Opened = OnOpen;
  // The earlier handler runs first, so the agency's values are written last and are not replaced
  // by it.
  OnOpen = [this, Opened](QObject* Sender) {
    if (Opened) Opened(Sender);
    SetAgencyParams();
  };
}

// A field can be written only while the record is being edited or inserted, so Edit is called just
// when it is in neither state; an insert under way goes on undisturbed.
void TzepBaseDocumentIndebtednessListViewFrame::SetAgencyParams() {
  TvkoEnvironment* Env = AgencyEnvironment();
  if (!Env) return;
  TDataSet* P = DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  // Only an empty agency is filled in, so a repeated call keeps a value that is already there. The
  // begin date below is different: it is written again on each call when the environment has one.
  if (!EnvironmentFlag(&TvkoEnvironment::GetCanAccessNetworkOrders) && P->FieldByName(DocField::TouragencyId)->IsNull())
    P->FieldByName(DocField::TouragencyId)->SetValue(Env->GetTouragencyId());
  // The report starts at the date up to which the agency's payments are accounted.
  const Variant Date = Env->GetOrgActualPaymentDate();
  // The whole part of a TDateTime is the day and the fraction is the time, so floor turns 45000.75
  // into 45000.0, midnight of the same day. With an empty date the begin date stays as it was.
  if (!VarIsEmptyValue(Date)) P->FieldByName(DocField::BeginDate)->SetValue(Variant(TDateTime(std::floor(Date.AsDouble()))));
}

// ---- the registry ---------------------------------------------------------------------------------------

namespace {
// Both names below rest on this one test, so the register and the report cannot come from
// different editions.
bool AgencyEdition() { return GetApplicationEnvironmentKind() == 1; }
}  // namespace

// The returned text must match the name used in registration letter for letter, as the class is
// found by that string.
const char* BaseDocumentViewClassName() { return AgencyEdition() ? "TzepBaseDocumentViewFrame" : "TvkoBaseDocumentViewFrame"; }

const char* IndebtednessViewClassName() {
  return AgencyEdition() ? "TzepBaseDocumentIndebtednessListViewFrame" : "TvkoBaseDocumentIndebtednessListViewFrame";
}

// The wallet view is registered along with the two document views, because OpenCustomerPayments
// asks the desktop for it by name.
void RegisterAgencyDocumentViews() {
  RegisterClass<TzepBaseDocumentViewFrame, QWidget, QWidget>("TzepBaseDocumentViewFrame");
  NoteViewClassKind("TzepBaseDocumentViewFrame", true, true);
  RegisterClass<TzepBaseDocumentIndebtednessListViewFrame, QWidget, QWidget>("TzepBaseDocumentIndebtednessListViewFrame");
  NoteViewClassKind("TzepBaseDocumentIndebtednessListViewFrame", true, true);
  RegisterAgencyCustomerPaymentView();
}

// Mirrors the registration. A view added above has to be withdrawn here as well, or its factory
// stays behind in the registry.
void UnregisterAgencyDocumentViews() {
  UnregisterClassFactory("TzepBaseDocumentViewFrame");
  UnregisterClassFactory("TzepBaseDocumentIndebtednessListViewFrame");
  UnregisterAgencyCustomerPaymentView();
}
