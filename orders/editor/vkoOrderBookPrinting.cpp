// The order book editor's printing: the document issue ("Выдача документов") through the book's
// voucher forms, the print data filled around every print run of the editor, and the history
// event of an issue.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/garPrint.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoOrderBookReportsDm.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garEditProperties.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcIntermodular.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// The order kinds of the summary's service types and their voucher categories.
struct TVoucherKind {
  int32_t ServiceType;
  const char* Category;
};
// The order of the rows is the order in which the default forms join a voucher run. Rows of a
// service type missing here can still be counted as issued, but no form is looked up for them.
const TVoucherKind VoucherKinds[] = {
    {1, "apOrderBookAbodeOrder"}, {2, "apOrderBookTranspOrder"}, {3, "apOrderBookTransferOrder"},
    {100, "apOrderBookService"},  {104, "apOrderBookCustomOrder"},
};

const char* const SomeRefused =
    "Документы будут выданы не на все заказы.\r\nДля выдачи документов на заказ необходимо, чтобы заказ был не "
    "аннулирован,\r\nвыписаны все необходимые счета, а также внесена предоплата,\r\nесли она требуется по правилам "
    "предоплаты и аннуляции.";
const char* const SomeRefusedPerson =
    "Документы будут выданы не на все заказы.\r\nДля выдачи остальных документов на заказ необходимо выполнить условия "
    "оплаты по соответствующим заказам";
const char* const NoneIssued =
    "Нет заказов для выдачи документов.\r\nДля выдачи документов на заказ необходимо, чтобы заказ был не "
    "аннулирован,\r\nвыписаны все необходимые счета, а также внесена предоплата,\r\nесли она требуется по правилам "
    "предоплаты и аннуляции.";
const char* const NoneIssuedPerson =
    "Нет заказов для выдачи документов.\r\nДля выдачи документов на заказ необходимо выполнить условия оплаты";

std::string LineBreaks(std::string Text) {
  // Each pass shortens the text by one character, so the loop ends.
  for (size_t At; (At = Text.find("\r\n")) != std::string::npos;) Text.replace(At, 2, "\n");
  return Text;
}

TgarPrintCategory* CategoryOf(TgarPrintRoot& Root, const char* Name) {
  const std::string GUID = OrderBookPrintCategoryGUID(Name);
  // Null for a name without a GUID and for a category the tree does not hold; callers have to test
  // it.
  return GUID.empty() ? nullptr : Root.FindCategory(TextToGUID(GUID));
}

// Null forms are dropped here, so a failed search can be passed straight in. A repeated form keeps
// its first place.
void AddOnce(std::vector<TgarPrintForm*>& Forms, TgarPrintForm* Form) {
  if (Form && std::find(Forms.begin(), Forms.end(), Form) == Forms.end()) Forms.push_back(Form);
}

// The print tree of the book document, in the data language.
std::unique_ptr<TgarPrintRoot> BookPrintTree() {
  const auto& Hook = TvkoOrderBookEditFrame::PrintDocumentHook();
  // The hook's document wins; the registered item is the fallback when no hook is set or it
  // returns null.
  TgarApplicationItem* Document = Hook ? Hook() : nullptr;
  if (!Document) Document = FindVkoReferenceBookItem("adOrderBook");
  if (!Document) throw Exception("Документ заявки не зарегистрирован");
  std::unique_ptr<TgarPrintRoot> Root = PrintManager().BuildPrintTree(Document);
  Root->Language = GetCurrentLanguage();
  return Root;
}

// The print forms under a category (in its folders too), in the tree's order.
void CollectPrintForms(const TgarPrintItem* Item, std::vector<const TgarPrintForm*>& Forms) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    const TgarPrintItem* Child = Item->GetItem(I);
    // Whatever is not a form counts as a folder and is searched in turn.
    if (const auto* Form = dynamic_cast<const TgarPrintForm*>(Child))
      Forms.push_back(Form);
    else
      CollectPrintForms(Child, Forms);
  }
}

// An image combo lists the forms of a category of the book's print tree: value the form's key,
// text its name.
void FillPrintForms(TgarImageComboBoxProperties* Properties, const char* Category) {
  if (!Properties || !Category) return;
  // Cleared before the checks below, so that a missing document or category leaves an empty list
  // and not the former one.
  Properties->Items().clear();
  // Without the book document (a program without order books) there is nothing to list.
  const auto& Hook = TvkoOrderBookEditFrame::PrintDocumentHook();
  // Asks the same two sources as BookPrintTree, which throws when neither has a document.
  if (!(Hook && Hook()) && !FindVkoReferenceBookItem("adOrderBook")) return;
  std::unique_ptr<TgarPrintRoot> Root = BookPrintTree();
  const TgarPrintCategory* C = CategoryOf(*Root, Category);
  if (!C) return;
  std::vector<const TgarPrintForm*> Forms;
  CollectPrintForms(C, Forms);
  for (const TgarPrintForm* Form : Forms) Properties->Items().push_back({Variant(Form->Id), Form->GetName(), -1});
}

}  // namespace

void RegisterOrderBookPrintFormLists() {
  // The juridical persons' invoice form and the hotel editors' voucher forms are chosen among these.
  InvoicePrintFormsHook() = [](TgarImageComboBoxProperties* Properties) { FillPrintForms(Properties, "apOrderBookInvoice"); };
  OrderPrintFormsHook() = [](TgarImageComboBoxProperties* Properties, int32_t ServiceTypeId) {
    // FillPrintForms is not reached for a service type outside VoucherKinds, so the old items have
    // to go here.
    if (Properties) Properties->Items().clear();
    for (const TVoucherKind& K : VoucherKinds)
      if (K.ServiceType == ServiceTypeId) FillPrintForms(Properties, K.Category);
  };
}

void UnregisterOrderBookPrintFormLists() {
  InvoicePrintFormsHook() = nullptr;
  OrderPrintFormsHook() = nullptr;
}

// One function shared by all editors, returned by reference so that it can be assigned. While it
// is set, voucher and default form printing call it instead of Print.
std::function<void(TvkoOrderBookEditFrame&, const std::vector<TgarPrintForm*>&)>& TvkoOrderBookEditFrame::PrintRunHook() {
  static std::function<void(TvkoOrderBookEditFrame&, const std::vector<TgarPrintForm*>&)> Hook;
  return Hook;
}

std::function<TgarApplicationItem*()>& TvkoOrderBookEditFrame::PrintDocumentHook() {
  static std::function<TgarApplicationItem*()> Hook;
  return Hook;
}

// Issues the vouchers of one order, or of the whole book when OrderNumber is 0. The summary rows
// are counted as issued or refused, forms are chosen for the kinds with issued rows, a partial
// issue is announced, then the forms are run and the printed numbers go into the history. Root has
// to live until the last run, because the chosen forms come from its tree.
void TvkoOrderBookEditFrame::PrintOrderBookVouchers(int32_t OrderNumber) {
  FPrintedTexts.clear();
  // Documents are issued from the stored book only.
  TpulCustomDataFrame* Frame = GetDataFrame();
  // Declining the question or a failed Apply ends the issue with nothing printed.
  if (Frame->IsEditing()) {
    if (!ConfirmWarning("Печать документа возможна только после сохранения заявки.")) return;
    if (!Frame->Apply()) return;
  }
  std::unique_ptr<TgarPrintRoot> Root = BookPrintTree();
  TpulCustomClientDataSet& Summary = *FrameClientDataSet(FBook->Frame(dfnAllOrder));
  std::map<int32_t, int32_t> Issued, Refused;
  auto Count = [&](TDataSet& Row) {
    // Avoided rows (unless they are to be printed), rows of other orders and type 2 rows without a
    // tour point count neither as issued nor as refused, so they cause no warning.
    const bool Avoided = VarToBoolDef(FieldValueOrNull(Row, BookField::IsAvoided), false);
    if (Avoided && !PrintAvoidedVouchers) return false;
    if (OrderNumber != 0 && VarToIntDef(FieldValueOrNull(Row, BookField::OrderNumber), 0) != OrderNumber) return false;
    const int32_t Type = VarToIntDef(FieldValueOrNull(Row, BookField::ServiceTypeId), 0);
    if (Type == 2 && VarIsEmptyValue(FieldValueOrNull(Row, BookField::TourPointId))) return false;
    // With PrintAvoidedVouchers an avoided row is issued even when AllowPrintVoucher is off; other
    // rows still need that flag. A type 1 row that is not avoided and has the flag off adds one to
    // Refused[1].
    const bool Issues = VarToBoolDef(FieldValueOrNull(Row, BookField::AllowPrintVoucher), false) || (Avoided && PrintAvoidedVouchers);
    ++(Issues ? Issued : Refused)[Type];
    return Issues;
  };
  std::vector<TgarPrintForm*> Defaults, Explicit;
  {
    TvkoClone Rows(Summary);
    for (Rows->First(); !Rows->Eof(); Rows->Next()) Count(*Rows);
  }
  for (const TVoucherKind& K : VoucherKinds) {
    // The index operator adds a zero entry for a kind without rows, hence the N > 0 tests further
    // down.
    if (!Issued[K.ServiceType]) continue;
    TgarPrintCategory* Category = CategoryOf(*Root, K.Category);
    if (!Category) continue;
    // An abode order may name a voucher form of its own.
    if (K.ServiceType == 1) {
      TpulCustomClientDataSet& Orders = *FrameClientDataSet(FBook->Frame(dfnAbodeOrder));
      TvkoClone O(Orders);
      // The category's default form is taken only if some issued order names no form. Three issued
      // orders with the form ids Null, 57 and 57 give the default form in Defaults and form 57
      // once in Explicit.
      for (O->First(); !O->Eof(); O->Next()) {
        Variant Row;
        // The flags are kept in the summary, so each order is matched by its number. Row then
        // holds AllowPrintVoucher at 0 and IsAvoided at 1; an order the summary does not list is
        // passed over.
        const bool Listed = Summary.LookupValues(BookField::OrderNumber, FieldValueOrNull(*O, BookField::OrderNumber),
                                                 "AllowPrintVoucher;IsAvoided", 0, Row);
        if (!Listed || !Row.IsArray()) continue;
        const bool Avoided = VarToBoolDef(Row.GetElement(1), false);
        if (OrderNumber != 0 && VarToIntDef(FieldValueOrNull(*O, BookField::OrderNumber), 0) != OrderNumber) continue;
        // The same test as in Count. The two have to change together, or forms would be chosen for
        // orders counted as refused.
        if ((Avoided && !PrintAvoidedVouchers) ||
            !(VarToBoolDef(Row.GetElement(0), false) || (Avoided && PrintAvoidedVouchers)))
          continue;
        const Variant FormId = FieldValueOrNull(*O, "VoucherPrintFormId");
        if (VarIsEmptyValue(FormId)) AddOnce(Defaults, FindDefaultPrintForm(Category));
        else AddOnce(Explicit, FindPrintForm(Root.get(), VarToIntDef(FormId, 0)));
      }
      continue;
    }
    AddOnce(Defaults, FindDefaultPrintForm(Category));
  }
  bool AnyIssued = false, AnyRefused = false;
  for (const auto& [Type, N] : Issued) AnyIssued = AnyIssued || N > 0;
  for (const auto& [Type, N] : Refused) AnyRefused = AnyRefused || N > 0;
  // Affects only the wording of the two messages below.
  const bool Agency = GetApplicationEnvironmentKind() == 1 && !VarIsEmptyValue(FieldValueOrNull(*FBook->BookFrame().GetDataSet(), BookField::PersonId));
  if (AnyIssued && AnyRefused) ShowWarning(LineBreaks(Agency ? SomeRefusedPerson : SomeRefused));
  if (Defaults.empty() && Explicit.empty()) throw Exception(LineBreaks(Agency ? NoneIssuedPerson : NoneIssued));
  // DoBeforePrint reads this number to tell the print data which order is wanted, so it is set
  // before the first run.
  FPrintOrderNumber = OrderNumber;
  // The destructor clears the number even when a run throws; otherwise a later print from this
  // editor would still be limited to this order.
  struct TReset {
    int32_t& Number;
    ~TReset() { Number = 0; }
  } Reset{FPrintOrderNumber};
  auto Run = [&](const std::vector<TgarPrintForm*>& Forms) {
    if (PrintRunHook()) PrintRunHook()(*this, Forms);
    else Print(Forms, true);
  };
  if (!Defaults.empty()) Run(Defaults);
  // The default forms share one run, while each form named by an order gets its own, so that
  // ChosenFormIds holds just that form's id.
  for (TgarPrintForm* F : Explicit) Run({F});
  // DoAfterPrint fills FPrintedTexts, so the event can be written only after the runs. Printing
  // with PrintAvoidedVouchers writes none.
  if (!PrintAvoidedVouchers) WriteVoucherIssueEvent(FPrintedTexts);
}

// The numbers go into a single event as one joined text; without numbers nothing is sent.
void TvkoOrderBookEditFrame::WriteVoucherIssueEvent(const std::vector<std::u16string>& Texts) {
  if (Texts.empty()) return;
  const Variant BookId = FieldValueOrNull(*FBook->BookFrame().GetDataSet(), BookField::Id);
  std::vector<Variant> Args = {Variant(), BookId, Variant(3382), Variant(JoinVoucherNumbers(Texts))};
  CallOrderBookModule(protOrderBook::WriteHistoryEvent, Args);
}

void TvkoOrderBookEditFrame::DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  TgarDBEditFrame::DoBeforePrint(Designing, Preview, Forms);
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // "vko_OrderBook_Lookup": a field of the book being printed, whatever the key values.
  PrintManager().AddPrintLookupProc(
      "vko_OrderBook_Lookup", "Справочники",
      [Book](const std::string&, const Variant&, const std::string& ResultFields, TpulLanguageId, Variant& Result) {
        // Evaluated when a form asks, so it reads the record that is current then; a closed book
        // gives Null. The captured Book pointer stays in use until DoAfterPrint removes the
        // lookup.
        Result = Book && Book->Active() ? FieldValueOrNull(*Book, ResultFields) : Variant::Null();
      },
      this, "Возвращает поля заявки. Если KeyValues = Null возвращает поля текущей заявки.");
  TvkoOrderBookReportsData& R = GetOrderBookReportsData();
  R.DocNumber = VarToIntDef(FieldValueOrNull(*Book, BookField::DocNumber), 0);
  R.PrintAvoided = Designing || PrintAvoidedVouchers;
  TvkoPrintSelection S;
  S.AllOrders = Designing;
  // 0 stands for no single order and is passed on as Null; an issue of order 7 passes 7.
  S.CurrentOrderNumber = FPrintOrderNumber ? Variant(FPrintOrderNumber) : Variant::Null();
  for (TgarPrintForm* F : Forms) S.ChosenFormIds.push_back(F->Id);
  // The kinds whose forms take part (every kind while forms are designed).
  auto InRun = [&](const char* Name) {
    if (Designing) return true;
    const std::string GUID = OrderBookPrintCategoryGUID(Name);
    // A form belongs to a kind when its category has the GUID given for the kind's name; a form
    // without a category matches none.
    for (TgarPrintForm* F : Forms)
      if (TgarPrintCategory* C = F->GetCategory(); C && GUIDToString(C->CategoryGUID()) == GUID) return true;
    return false;
  };
  auto DefaultOf = [&](const char* Name) -> Variant {
    // Gives the default form of the category, not the form found in the run: printing form 57 from
    // a category whose default is 12 sets DefaultFormId to 12 beside the chosen id 57. Null when
    // no form of the run is in the category, which can happen while designing.
    for (TgarPrintForm* F : Forms)
      if (TgarPrintCategory* C = F->GetCategory(); C && GUIDToString(C->CategoryGUID()) == OrderBookPrintCategoryGUID(Name))
        return Variant(FindDefaultPrintForm(C)->Id);
    return Variant::Null();
  };
  if (InRun("apOrderBookAbodeOrder")) {
    S.DefaultFormId = DefaultOf("apOrderBookAbodeOrder");
    R.PrepareAbodeOrders(*FBook, S);
  }
  if (InRun("apOrderBookTranspOrder")) R.PrepareTranspOrders(*FBook, S);
  if (InRun("apOrderBookTransferOrder")) R.PrepareTransferOrders(*FBook, S);
  if (InRun("apOrderBookService")) {
    // S is shared by these calls; without this line the service orders would get the default form
    // id left by the abode orders.
    S.DefaultFormId = DefaultOf("apOrderBookService");
    R.PrepareServiceOrders(*FBook, S);
  }
  if (InRun("apOrderBookCustomOrder")) {
    S.DefaultFormId = DefaultOf("apOrderBookCustomOrder");
    R.PrepareCustomOrders(*FBook, S);
  }
  // The operator's invoices: customer invoices (1) and supplier invoices (3).
  R.PreparePaymentScheme(10, *FBook);
}

void TvkoOrderBookEditFrame::DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  TvkoOrderBookReportsData& R = GetOrderBookReportsData();
  // The numbers have to be read before ReleaseAll drops the print data.
  R.GetPrintedVoucherNumbers(FPrintedTexts);
  R.ReleaseAll();
  // The editor is the owner given at registration. A lookup left behind would keep the pointer to
  // this book.
  PrintManager().RemovePrintLookupProc(this);
  TgarDBEditFrame::DoAfterPrint(Designing, Preview, Forms);
}

// Prints the form that Key selects in the category. Unlike the voucher issue, it does not ask to
// save, sets no order number and writes no history event.
void TvkoOrderBookEditFrame::PrintDefaultForm(const std::string& Category, int32_t Key) {
  FPrintedTexts.clear();
  std::unique_ptr<TgarPrintRoot> Root = BookPrintTree();
  TgarPrintCategory* C = CategoryOf(*Root, Category.c_str());
  if (!C) throw Exception("Категория печати не найдена");
  std::vector<const TgarPrintForm*> Any;
  // Collected only to report a category without forms; FindPrintForm makes the choice.
  CollectPrintForms(C, Any);
  if (Any.empty()) throw Exception(Format("В категории печати %s отсутствуют шаблоны отчетов", {Variant(C->GetName())}));
  const std::vector<TgarPrintForm*> Forms = {FindPrintForm(C, Key)};
  if (PrintRunHook()) PrintRunHook()(*this, Forms);
  else Print(Forms, true);
}

// Opens the book in a temporary editor, which is destroyed on return and on an exception. If Open
// fails, nothing is printed and no message is given here; a Kind outside 1 to 4 also prints
// nothing.
void PrintOrderBookFromList(const Variant& BookId, int32_t Kind) {
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  if (!Editor->Open(BookId, true, false)) return;
  switch (Kind) {
    case 1: Editor->PrintDefaultForm("apOrderBookPrint"); break;
    case 2: Editor->PrintOrderBookVouchers(0); break;
    case 3: Editor->PrintDefaultForm("apOrderBookInvoice"); break;
    case 4: Editor->PrintDefaultForm("apSubAgentReport"); break;
    default: break;
  }
}
