// The invoice tabs of the totals page: which tabs a book's documents give, in which order and row,
// annulled documents shown on request, the selection kept across a rebuild, and no change events
// raised by a rebuild; the rate date dialog of invoices made on a date.
#include <QLabel>
#include <QTabBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garDropDownEdit.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

// A document: type, id, status, number, date (0: none).
TvkoInvoiceTabDocument Doc(int Type, int Id, int Status, int Number, double Date = 46000) {
  // A zero date is turned into a null, which the caption shows as empty brackets, "3 ()".
  return {Variant(Type), Variant(Id), Variant(Status), Variant(Number), Date ? Variant(Date) : Variant::Null()};
}

std::vector<std::string> Captions(const QTabBar& Tabs) {
  std::vector<std::string> Out;
  for (int I = 0; I < Tabs.count(); ++I) Out.push_back(Tabs.tabText(I).toStdString());
  return Out;
}

// The order of the members matters: Nav comes last because it is built with pointers to both bars,
// and members are destroyed in reverse, so it goes before the bars do.
struct TTabs {
  QTabBar Main, Sub;
  std::vector<TvkoInvoiceTabDocument> Documents;
  int Changes = 0;
  TvkoOrderbookInvoiceNavigate Nav;
  // The lambda returns the Documents of the moment it is called, so a test assigns new documents
  // and then calls Rebuild to see them. It holds this, which ties the navigator to this very
  // object.
  TTabs(bool AgentClient, bool SubagencyCustomer)
      : Nav(AgentClient, &Sub, &Main, [this] { return Documents; }, SubagencyCustomer) {
    QObject::connect(&Main, &QTabBar::currentChanged, [this] { ++Changes; });
    QObject::connect(&Sub, &QTabBar::currentChanged, [this] { ++Changes; });
  }
};

}  // namespace

TEST(InvoiceNavigate, TheDocumentsGiveTheirTabsInOrderAndRow) {
  struct Case {
    const char* Name;
    bool AgentClient, SubagencyCustomer;
    std::vector<TvkoInvoiceTabDocument> Documents;
    std::vector<std::string> Main, Sub;
  };
  // The date goes through the program's own formatter, so the expected captions follow its format
  // instead of repeating it.
  const std::string D = "(" + FormatDateText(TDateTime(46000)) + ")";
  // Invoices of one type go by number, not as text: 7 stands before 12. Types come before numbers:
  // documents of types 4, 3 and 1 numbered 1, 2 and 3 show as 3, 2, 1, and type 9 gives no tab.
  // Status 6 marks an annulled document.
  const Case Cases[] = {
      {"no documents", false, false, {}, {"Стоимость итого", "Счета поставщика"}, {}},
      {"no documents, the agent client", true, false, {}, {"Стоимость итого"}, {}},
      {"customer invoices by number", false, false, {Doc(1, 20, 2, 12), Doc(1, 21, 2, 7)},
       {"Стоимость итого", "Счета поставщика", "7 " + D, "12 " + D}, {}},
      {"an annulled invoice has no tab", false, false, {Doc(1, 20, 6, 12), Doc(1, 21, 2, 7)},
       {"Стоимость итого", "Счета поставщика", "7 " + D}, {}},
      {"kinds in their order, an empty date", false, false, {Doc(4, 30, 2, 1), Doc(3, 31, 2, 2), Doc(1, 32, 2, 3, 0), Doc(9, 33, 2, 4)},
       {"Стоимость итого", "Счета поставщика", "3 ()", "2 " + D, "1 " + D}, {}},
      {"subagency invoices in the second row", false, false, {Doc(2, 40, 2, 5), Doc(1, 41, 2, 6)},
       {"Стоимость итого", "Счета поставщика", "Счета субагентству", "6 " + D}, {"5 " + D}},
      {"a subagency customer: its invoices in the main row, no customer invoices", false, true,
       {Doc(2, 40, 2, 5), Doc(1, 41, 2, 6)}, {"Стоимость итого", "Счета поставщика", "5 " + D}, {}},
  };
  for (const Case& C : Cases) {
    TTabs T(C.AgentClient, C.SubagencyCustomer);
    T.Documents = C.Documents;
    T.Nav.Rebuild();
    EXPECT_EQ(Captions(T.Main), C.Main) << C.Name;
    EXPECT_EQ(Captions(T.Sub), C.Sub) << C.Name;
    EXPECT_EQ(T.Main.currentIndex(), 0) << C.Name;
    EXPECT_EQ(T.Nav.GetSelectedKind(), 1) << C.Name;
    // QTabBar normally emits currentChanged when the first tab is added to an empty bar, so a
    // count of zero shows that the rebuild holds the signals back.
    EXPECT_EQ(T.Changes, 0) << C.Name << ": a rebuild raises no change event";
  }
}

TEST(InvoiceNavigate, ARebuildKeepsTheSelectionOrFallsBack) {
  TTabs T(false, false);
  T.Documents = {Doc(1, 20, 2, 12), Doc(1, 21, 2, 7)};
  T.Nav.Rebuild();
  // Documents are selected by id, not by number: id 21 is the invoice numbered 7.
  ASSERT_TRUE(T.Nav.SelectDocument(Variant(21)));
  EXPECT_EQ(T.Main.tabText(T.Main.currentIndex()).toStdString().substr(0, 2), "7 ");
  EXPECT_TRUE(T.Nav.IsCustomerInvoiceTab());
  struct Case {
    const char* Name;
    std::vector<TvkoInvoiceTabDocument> Documents;
    std::string Selected;
  };
  // The cases run on one navigator and each starts from the selection the previous one left, so
  // their order matters. Invoice 7 first moves from index 2 to 3 and stays selected; then it is
  // gone and 12 takes over; then no customer invoice is left and the total tab is chosen.
  const Case Cases[] = {
      {"invoice 7 is still there", {Doc(1, 22, 2, 3), Doc(1, 20, 2, 12), Doc(1, 21, 2, 7)}, "7"},
      {"invoice 7 is gone: the last of its kind", {Doc(1, 22, 2, 3), Doc(1, 20, 2, 12)}, "12"},
      {"none of its kind left: the first tab", {Doc(3, 23, 2, 4)}, "Стоимость итого"},
  };
  for (const Case& C : Cases) {
    // Selecting a document may itself raise change events, so the counter is cleared to count the
    // rebuild alone.
    T.Changes = 0;
    T.Documents = C.Documents;
    T.Nav.Rebuild();
    EXPECT_EQ(T.Main.tabText(T.Main.currentIndex()).toStdString().substr(0, C.Selected.size()), C.Selected) << C.Name;
    EXPECT_EQ(T.Changes, 0) << C.Name;
    EXPECT_EQ(T.Nav.Current().Kind, T.Nav.GetSelectedKind()) << C.Name;
  }
  // The supplier tab and the subagency group tab are kept by their kind.
  T.Documents = {Doc(2, 40, 2, 5), Doc(2, 41, 2, 6)};
  // With subagency invoices the selection lives in two bars: the main one stands on the group tab
  // and the second one names the invoice. A rebuild has to restore both.
  T.Nav.Rebuild();
  ASSERT_TRUE(T.Nav.SelectDocument(Variant(40)));
  EXPECT_TRUE(T.Nav.IsSubagencyInvoiceTab());
  EXPECT_EQ(T.Sub.tabText(T.Sub.currentIndex()).toStdString().substr(0, 2), "5 ");
  T.Nav.Rebuild();
  EXPECT_EQ(T.Main.tabText(T.Main.currentIndex()).toStdString(), "Счета субагентству");
  EXPECT_EQ(T.Sub.tabText(T.Sub.currentIndex()).toStdString().substr(0, 2), "5 ");
  ASSERT_TRUE(T.Nav.SelectSupplierInvoices());
  EXPECT_TRUE(T.Nav.IsSupplierInvoiceTab());
  T.Nav.Rebuild();
  EXPECT_TRUE(T.Nav.IsSupplierInvoiceTab());
}

TEST(InvoiceNavigate, AnnulledInvoicesShownOnRequestAndTheDefaultTab) {
  TTabs T(false, false);
  T.Documents = {Doc(1, 20, 6, 12), Doc(3, 21, 2, 7)};
  T.Nav.Rebuild();
  // The total, the supplier tab and the invoice of type 3; the annulled customer invoice is left
  // out until asked for.
  EXPECT_EQ(T.Main.count(), 3);
  int Rebuilds = 0;
  // The first true changes the initial false and rebuilds; the second changes nothing and must
  // leave the bar alone. The probe tab is then still last and is removed by hand, so that it does
  // not disturb the counts below.
  for (bool Show : {true, true}) {
    T.Main.addTab("probe");  // a rebuild removes it: it tells whether one ran
    T.Nav.SetShowAnnulled(Show);
    if (T.Main.tabText(T.Main.count() - 1) != "probe") ++Rebuilds;
    else T.Main.removeTab(T.Main.count() - 1);
  }
  EXPECT_EQ(Rebuilds, 1) << "the same value twice rebuilds once";
  T.Nav.Rebuild();
  EXPECT_EQ(T.Main.count(), 4);
  // The default tab: the last customer invoice, else the last kind-6 one, else the total.
  T.Nav.SelectDefaultTab();
  // Kinds are numbered apart from document types: a customer invoice (type 1) has kind 5 and a
  // type 3 document has kind 6. While annulled invoices are shown, an annulled one can be the
  // default; once hidden, the choice falls to kind 6.
  EXPECT_EQ(T.Nav.GetSelectedKind(), 5);
  T.Nav.SetShowAnnulled(false);
  T.Nav.SelectDefaultTab();
  EXPECT_EQ(T.Nav.GetSelectedKind(), 6);
  // A document no tab has: the total tab, and false.
  EXPECT_FALSE(T.Nav.SelectDocument(Variant(999)));
  EXPECT_EQ(T.Nav.GetSelectedKind(), 1);
  EXPECT_EQ(T.Nav.GetDocumentRecord(Variant(21)).Kind, 6);
  // Kind 0 stands for no record, both for an unknown document and for a tab index past the end of
  // the bar.
  EXPECT_EQ(T.Nav.GetDocumentRecord(Variant(999)).Kind, 0);
  EXPECT_EQ(T.Nav.TabRecord(&T.Main, 300).Kind, 0);
}

TEST(RateDate, OnlyDaysUpToTodayAreTaken) {
  struct Case {
    double Date, Today;
    bool Allowed;
  };
  // Whole days are compared, not moments: 46000.5 is later than 46000.25 but the same day, so it
  // is allowed, while 46001.1 is only 0.2 of a day after 46000.9 and yet falls on the next day.
  const Case Cases[] = {{46000, 46000, true}, {45999.75, 46000, true}, {46000.5, 46000.25, true}, {46001, 46000, false},
                        {46001.1, 46000.9, false}};
  for (const Case& C : Cases) EXPECT_EQ(IsRateDateAllowed(C.Date, C.Today), C.Allowed) << C.Date << " " << C.Today;
}

TEST(RateDate, TheDialogRefusesAnEmptyDateAndGivesTheChosenOne) {
  std::vector<std::string> Errors;
  int Step = 0;
  // The hook is entered again while it runs: OK on an empty date opens a message form inside
  // bOKClick, and the nested call records its text and closes it before bOKClick returns. Step
  // counts only the date dialogs, so the first is cancelled and the second gets a date.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoSelectDateDialog*>(&F)) {
      EXPECT_EQ(D->windowTitle().toStdString(), "Выбор даты курса");
      if (Step++ == 0) {
        // OK without a date stays in the dialog with the message; then Cancel.
        D->bOKClick();
        // A result of 0 means that the dialog has not been closed by the refused OK.
        EXPECT_EQ(D->ModalResult(), 0);
        EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookRateDateDialog").empty());
        D->SetModalResult(mrCancel);
        return;
      }
      D->eDate->SetEditValue(Variant(45000.0));
      D->bOKClick();
      return;
    }
    if (auto* L = F.findChild<QLabel*>("Message")) Errors.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  });
  EXPECT_TRUE(VarIsEmptyValue(ChooseRateDate()));
  // The list is read after the first dialog only, and holds one message: the cancel that follows
  // the refusal adds none.
  EXPECT_EQ(Errors, std::vector<std::string>{"Поле не может быть пустым."});
  EXPECT_EQ(VarToDateOrNoDate(ChooseRateDate()), 45000.0);
  // The hook above refers to the local Errors and Step, so it must be replaced before the test
  // returns.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
