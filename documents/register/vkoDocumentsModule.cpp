// The money's items on the navigation bar and the hooks that join the register, the wallet dialog,
// the invoice boxes and the order book editor.
#include <memory>

#include "tourism/common/vkcReferenceBookTree.h"
#include "clientdata/pulDataFrame.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/register/vkoIndebtednessView.h"
#include "documents/register/vkoCustomerPaymentView.h"
#include "documents/register/vkoWalletPaymentAddDlg.h"
#include "documents/register/vkoWalletPaymentView.h"
#include "documents/register/zepBaseDocumentView.h"
#include "documents/register/zepCustomerPaymentView.h"
#include "documents/register/zepSubagencyInvoiceView.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

namespace {

// Makes one navigation item and hands it to Owner, so nothing here deletes it. T needs a
// constructor taking a TComponent* and the setters used below. A null Parent leaves the item
// without a parent item, as with the module, which is attached to the tree separately. The result
// is returned so that further items can name it as their parent.
template <class T>
T* Item(TComponent* Owner, const char* Name, const char* Caption, const char* ObjectID, TgarApplicationItem* Parent) {
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  I->SetObjectID(ObjectID);
  if (Parent) I->SetParentItem(Parent);
  return I;
}

// The session's money items: the register of customer invoices.
class TvkoDocumentsModule : public TComponent {
public:
  // Builds the tree from the top down: the module, the folder in it, the executives in the folder.
  // Each call needs the pointer returned for its parent, so a parent has to be created before its
  // children. The object IDs are what tells the items apart, so a new item needs one of its own.
  TvkoDocumentsModule() {
    SetName("vkoDocumentsModule");
    auto* Module = Item<TgarWinApplicationModule>(this, "amDocuments", "Документы", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E70}", nullptr);
    Module->SetIsSecurityObject(false);
    auto* Folder = Item<TgarApplicationFolder>(this, "afDocuments", "Взаиморасчеты", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E71}", Module);
    // An executive holds the class name of its frame, not the class. The name is a plain string at
    // run time, so renaming a frame class without changing its registered name and the name given
    // here is not caught by the compiler.
    auto* Register =
        Item<TgarApplicationExecutive>(this, "aeBaseDocument", "Реестр документов", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E72}", Folder);
    // The agency edition opens its own variants of the register and the report.
    Register->SetExecutiveFrame(BaseDocumentViewClassName());
    Register->SetDescription("Счета покупателей: поиск, статусы, платежи и оплата из кошелька");
    // The register's own print forms: the summary agent report of its group print.
    Item<TgarApplicationPrintCategory>(this, "apReportExecutionAgent", "Отчет агента (сводная) форма", vkoReportExecutionAgentCategoryGUID,
                                       Register);
    auto* Debts = Item<TgarApplicationExecutive>(this, "aeBaseDocumentIndebtednessList", "Отчет по счетам турагентства",
                                                 "{8DF31381-4429-401F-9575-9BEB48665C64}", Folder);
    Debts->SetExecutiveFrame(IndebtednessViewClassName());
    Debts->SetDescription("Счета турагентства и задолженность сторон, с кошельком");
    // The ID comes from the constant in the payments view's header, so code that looks this item
    // up by ID and the item itself cannot drift apart. The caption and the frame class are asked
    // from functions, as they are for the register's frame.
    auto* Payments = Item<TgarApplicationExecutive>(this, "aeCustomerPayment", CustomerPaymentViewCaption(),
                                                    CustomerPaymentObjectID, Folder);
    Payments->SetExecutiveFrame(CustomerPaymentViewClassName());
    Payments->SetDescription("Платежи покупателей и движение средств кошелька");
    auto* WalletReport = Item<TgarApplicationExecutive>(this, "aeWalletPayment", "Движение средств кошельков",
                                                        "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E74}", Folder);
    WalletReport->SetExecutiveFrame("TvkoWalletPaymentViewFrame");
    WalletReport->SetDescription("Остатки кошельков за период: приход, расход, оплаченные счета");
    auto* Subagency = Item<TgarApplicationExecutive>(this, "aeSubCustomerInvoice", "Счета субагентствам",
                                                     "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E75}", Folder);
    Subagency->SetExecutiveFrame("TzepSubagencyInvoiceViewFrame");
    Subagency->SetDescription("Счета агентства его субагентствам: строки, статусы, печать");
    // What the tour operator's reference books declare below the invoices and the payments.
    PlaceReferenceBookItems(*Register, "aeBaseDocument");
    // Both calls need the executives to exist already, and they run before the tree is attached,
    // so the items they place are part of it from the start.
    PlaceReferenceBookItems(*Payments, "aeCustomerPayment");
    // Attaching comes last, when the tree is complete. Without an application framework the items
    // are still built and owned by this component, but they are attached to nothing and no error
    // is raised.
    if (TgarCustomApplicationFramework* F = GetApplicationFramework()) Module->AttachToTree(F, nullptr);
  }
};

// Gives a session its own instance of the items. The caller's unique_ptr owns the result, and
// whatever it held before is destroyed. The session argument is not used. The same function is
// passed again on finalization to take the registration back.
void DocumentsAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component = std::make_unique<TvkoDocumentsModule>();
}

// The invoice of an opened editor: its invoices page, positioned on the invoice (and payment).
void ShowInvoiceInEditor(TgarEditFrame* Frame, const Variant& InvoiceId, const Variant& PaymentId, bool) {
  // A null frame or a frame of another class gives null here, and the call ends without a message.
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(Frame);
  if (!Editor) return;
  // The page is switched before any data is looked up. The invoices frame, its dataset and its
  // open state are each checked, so a book without open invoices still ends on this page, only
  // without positioning.
  Editor->NavigateTo(Editor->aNavTotal);
  TpulCustomDataFrame* Invoices = Editor->Book().GetBaseDocumentDataFrame();
  TDataSet* D = Invoices ? Invoices->GetDataSet() : nullptr;
  if (D && D->Active()) D->Locate(DocField::Id, InvoiceId, 0);
  // An empty payment ID and 0 both mean that only the invoice was asked for; the payments are then
  // left where they are.
  if (VarIsEmptyValue(PaymentId) || VarToIntOrZero(PaymentId) == 0) return;
  TpulCustomDataFrame* Payments = Editor->Book().GetPaymentDataFrame();
  TDataSet* P = Payments ? Payments->GetDataSet() : nullptr;
  if (P && P->Active()) P->Locate(DocField::Id, PaymentId, 0);
}

}  // namespace

// Registers the view classes under the names the navigation items use, then the component that
// builds those items, then fills the hooks. A class, procedure or hook added here needs its
// counterpart in FinalizeDocumentViews.
void InitializeDocumentViews() {
  RegisterClass<TvkoBaseDocumentViewFrame, QWidget, QWidget>("TvkoBaseDocumentViewFrame");
  NoteViewClassKind("TvkoBaseDocumentViewFrame", true, true);
  RegisterClass<TvkoBaseDocumentIndebtednessListViewFrame, QWidget, QWidget>("TvkoBaseDocumentIndebtednessListViewFrame");
  NoteViewClassKind("TvkoBaseDocumentIndebtednessListViewFrame", true, true);
  RegisterClass<TvkoCustomerPaymentViewFrame, QWidget, QWidget>("TvkoCustomerPaymentViewFrame");
  NoteViewClassKind("TvkoCustomerPaymentViewFrame", true, true);
  RegisterWalletPaymentView();
  RegisterSubagencyInvoiceView();
  RegisterAgencyDocumentViews();
  RegisterAddonPermanentComponentProc(DocumentsAddonProc);
  // The register view calls through this hook, so the link to the payment dialog is made here and
  // not in the view. The lambda captures nothing and passes its arguments on in the same order;
  // the four flags are all bool, so swapping two of them would still compile.
  TvkoBaseDocumentViewFrame::PayInvoicesHook() = [](QWidget* Owner, const Variant& Wallet, const Variant& Book, bool Pay,
                                                    bool Change, bool Lock, bool Fix) {
    return ExecuteBaseDocumentPaymentDialog(Owner, Wallet, Book, Pay, Change, Lock, Fix);
  };
  TvkoBaseDocumentViewFrame::OpenInvoiceHook() = ShowInvoiceInEditor;
  // The same dialog for the invoice box: the box itself becomes the owner widget.
  TvkoBaseDocumentEditBox::PayInvoicesHook() = [](TvkoBaseDocumentEditBox& Box, const Variant& Wallet, const Variant& Book, bool Pay,
                                                  bool Change, bool Lock, bool Fix) {
    return ExecuteBaseDocumentPaymentDialog(&Box, Wallet, Book, Pay, Change, Lock, Fix);
  };
  // Passes on the wanted currency and the payments frame besides the wallet; the box is again the
  // owner.
  TvkoBaseDocumentEditBox::WalletPaymentHook() = [](TvkoBaseDocumentEditBox& Box, const Variant& Wallet, Currency Wanted,
                                                    TpulCustomDataFrame* Payments) {
    return ExecuteWalletPaymentAddDialog(&Box, Wallet, Wanted, Payments);
  };
}

// Takes back what InitializeDocumentViews set up. The procedure that builds the navigation items
// goes first, so no new items are created that name classes about to be unregistered. The hooks
// are emptied before the view classes lose their factories.
void FinalizeDocumentViews() {
  UnregisterAddonPermanentComponentProc(DocumentsAddonProc);
  TvkoBaseDocumentViewFrame::PayInvoicesHook() = nullptr;
  TvkoBaseDocumentViewFrame::OpenInvoiceHook() = nullptr;
  TvkoBaseDocumentEditBox::PayInvoicesHook() = nullptr;
  TvkoBaseDocumentEditBox::WalletPaymentHook() = nullptr;
  UnregisterClassFactory("TvkoBaseDocumentViewFrame");
  UnregisterClassFactory("TvkoBaseDocumentIndebtednessListViewFrame");
  UnregisterClassFactory("TvkoCustomerPaymentViewFrame");
  UnregisterWalletPaymentView();
  UnregisterSubagencyInvoiceView();
  UnregisterAgencyDocumentViews();
}
