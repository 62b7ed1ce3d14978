// Supplier invoices: the rules of payments, statuses, orders without an invoice and the
// reconciliation of all invoices of an order (their keys collected first, whatever their order),
// and the supplier page inside the order book editor over the stand-in's demo book 1601.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "documents/invoices/tests/InvoiceBoxFixture.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoSupplierInvoiceEditBox.h"
#include "documents/invoices/vkoSupplierInvoiceRules.h"
#include "orders/model/vkoBaseDocumentEditBoxIntf.h"
#include "runtime/pulVariants.h"

namespace {

// Counts the records the grid shows, not those it holds: RecordCount covers hidden records too, so
// each one is put to RecordFilter, and a view without a filter shows them all. The page test
// relies on the difference, as an annulled invoice stays among the records and is merely filtered
// out.
int SupplierVisibleRows(TgarGridDBTableView* V) {
  TgarGridDBDataController* C = V->DataController();
  int N = 0;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(C, R)) ++N;
  return N;
}

struct TSupplierBoxTest : TInvoiceBoxTest {
  // Opens the book for editing, creates the box by its registered class name inside the editor's
  // total page and binds it to the book's supplier invoice frame. Returns null when the book does
  // not open or the created widget lacks one of the two expected types, so callers assert on the
  // result before using it.
  TvkoSupplierInvoiceEditBox* OpenSupplierBox(int32_t BookId) {
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    QWidget* W = CreateRegisteredClass<QWidget>(vkoSupplierInvoiceBoxClass, Editor->tsTotal);
    // The same widget is needed under two types: the concrete box for the checks and the interface
    // for binding. The casts are tested together before the first call through either pointer.
    auto* Box = dynamic_cast<TvkoSupplierInvoiceEditBox*>(W);
    auto* Driven = dynamic_cast<IvkoBaseDocumentEditBox*>(W);
    if (!Box || !Driven) return nullptr;
    Editor->tsTotal->layout()->addWidget(Box);
    // Bind comes before UpdateWarningOrders, since the panel is worked out from the bound book.
    // The page is brought to the front afterwards, and processEvents lets the pending show and
    // layout events run before a test asks what is visible.
    Driven->Bind(Editor->BookInterface(), Editor->Book().GetSupplierInvoiceDataFrame());
    Driven->UpdateWarningOrders();
    Editor->NavigateTo(Editor->aNavTotal);
    QApplication::processEvents();
    return Box;
  }
  static Variant Stored(TvkoSupplierInvoiceEditBox* Box, int32_t Id, const char* Field) {
    TDataSet* D = Box->Invoice();
    const TBookmark Mark = D->GetBookmark();
    Variant V = D->Locate("Id", Variant(Id), 0) ? D->FieldByName(Field)->Value() : Variant();
    D->GotoBookmark(Mark);
    return V;
  }
};

}  // namespace

// Checks the status that follows from a paid amount against a total of 9 000, and that the "sent"
// mark is cleared just at the moment an invoice becomes fully paid. With an old status of 5 the
// same full amount asks for no clearing.
TEST(SupplierInvoiceRules, WhatAPaymentBrings) {
  struct Case {
    Variant Amount;
    int32_t OldStatus;
    int32_t Status;
    bool ClearPaySent;
  };
  const Variant Total(Currency::FromInt(9000));
  const Case Cases[] = {
      {Variant(Currency::FromInt(9000)), 2, 5, true},   // exactly the total: paid, no longer "sent"
      {Variant(Currency::FromInt(9500)), 3, 5, true},   // more than the total
      {Variant(Currency::FromInt(9000)), 5, 5, false},  // paid already: the mark stays as it was
      {Variant(Currency::FromInt(4000)), 2, 3, false},  // a part
      {Variant(Currency::FromInt(0)), 3, 2, false},     // nothing
      {Variant::Null(), 5, 2, false},
  };
  for (const Case& C : Cases) {
    const TvkoSupplierPayment P = SupplierStatusAfterPayAmount(C.Amount, Total, C.OldStatus);
    EXPECT_EQ(P.Status, C.Status) << VarToStr(C.Amount);
    EXPECT_EQ(P.ClearPaySent, C.ClearPaySent) << VarToStr(C.Amount);
  }
  // Status 2 is offered as long as nothing is paid, and an empty amount counts like 0. Once 100 is
  // paid, 2 drops out and 3 and 5 remain.
  EXPECT_EQ(SupplierOfferedStatuses(Variant::Null()), (std::vector<int32_t>{2, 3, 5}));
  EXPECT_EQ(SupplierOfferedStatuses(Variant(Currency::FromInt(0))), (std::vector<int32_t>{2, 3, 5}));
  EXPECT_EQ(SupplierOfferedStatuses(Variant(Currency::FromInt(100))), (std::vector<int32_t>{3, 5}));
}

// Each case fills the order's fields by position, so a change in the field order of
// TvkoWarningOrder silently changes what the cases mean. The first and the sixth case hold the
// same order and differ in Beyond alone: with true the order needs an invoice, with false it must
// have been sent to the supplier first.
TEST(SupplierInvoiceRules, OrdersThatStillNeedASupplierInvoice) {
  const Variant N = Variant::Null();
  struct Case {
    const char* Name;
    TvkoWarningOrder Order;
    bool Beyond;
    bool Needs;
  };
  const Case Cases[] = {
      {"a hotel order without an invoice", {Variant(2), Variant(5), Variant(1), false, false, false}, true, true},
      {"an invoiced order", {Variant(3), Variant(5), Variant(1), false, false, false}, true, false},
      {"no invoice state", {N, Variant(5), Variant(1), false, false, false}, true, false},
      {"transport without a tour point", {Variant(2), N, Variant(2), true, false, false}, true, false},
      {"transport on a tour point", {Variant(2), Variant(5), Variant(2), true, false, false}, true, true},
      {"a new book: not sent to the supplier", {Variant(2), Variant(5), Variant(1), false, false, false}, false, false},
      {"a new book: sent, no confirmation needed", {Variant(2), Variant(5), Variant(1), true, false, false}, false, true},
      {"a new book: sent, not yet confirmed", {Variant(2), Variant(5), Variant(1), true, true, false}, false, false},
      {"a new book: sent and confirmed", {Variant(2), Variant(5), Variant(1), true, true, true}, false, true},
  };
  for (const Case& C : Cases) EXPECT_EQ(OrderNeedsSupplierInvoice(C.Order, C.Beyond), C.Needs) << C.Name;
  for (int32_t Status : {9, 10}) EXPECT_FALSE(WarningOrdersPanelShown(Variant(Status), true)) << Status;
  EXPECT_TRUE(WarningOrdersPanelShown(Variant(3), true));
  EXPECT_FALSE(WarningOrdersPanelShown(Variant(3), false));
  // Dates are day numbers: 46023 is 01.01.2026. A filled third argument replaces the contract's
  // number and date altogether, as the next check shows.
  EXPECT_EQ(SupplierContractText(Variant(std::string("Д-41")), Variant(46023.0), Variant::Null()), "№Д-41 от 01.01.2026");
  EXPECT_EQ(SupplierContractText(Variant(std::string("Д-41")), Variant(46023.0), Variant(std::string("К-7"))), "Разовый: К-7");
  // The third and the fourth key are both filled and the result is 103, so the earlier key
  // decides. With all keys empty the result is 0, which stands for no order.
  EXPECT_EQ(SupplierOrderType(Variant::Null(), Variant::Null(), Variant(4), Variant(5), Variant::Null()), 103);
  EXPECT_EQ(SupplierOrderType(Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()), 0);
  EXPECT_STREQ(SupplierOrderKeyField(105), "CustomOrderId");
  EXPECT_EQ(SupplierOrderKeyField(100), nullptr);
}

TEST(SupplierInvoiceRules, TheInvoicesOfAnOrderAreCollectedWhateverTheOrderOfTheirKeys) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("DocumentStatus", ftInteger);
  // The key columns are created from the same list the rule knows, so a key added to
  // SupplierOrderKeyFields gets its column here without a change to the test.
  for (const char* F : SupplierOrderKeyFields) D.FieldDefs().Add(F, ftInteger);
  D.CreateDataSet();
  // Ids in no ascending order: walking "the next Id above the last one" would miss 5.
  struct Row {
    int32_t Id, Status;
    Variant Abode, Custom;
  };
  // Invoices 30, 20, 10 and 5 share custom order 7. Asked for 20, the search leaves out 20 itself
  // and 10, whose status is 6, and returns 30 and 5 in the order of the records, not sorted by
  // key.
  const Row Rows[] = {{30, 2, Variant::Null(), Variant(7)},
                      {20, 2, Variant::Null(), Variant(7)},
                      {10, 6, Variant::Null(), Variant(7)},
                      {40, 2, Variant::Null(), Variant(8)},
                      {5, 3, Variant::Null(), Variant(7)},
                      {50, 2, Variant(9), Variant::Null()}};
  for (const Row& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetValue(Variant(R.Id));
    D.FieldByName("DocumentStatus")->SetValue(Variant(R.Status));
    D.FieldByName("AbodeOrderId")->SetValue(R.Abode);
    D.FieldByName("CustomOrderId")->SetValue(R.Custom);
    D.Post();
  }
  // The cursor is set on an invoice other than the one asked for. Otherwise a search that ended on
  // its own invoice would pass the later check that the caller's record has not moved.
  D.Locate("Id", Variant(40), 0);
  TvkoSameOrderInvoices Same = FindSameOrderInvoices(D, Variant(20));
  EXPECT_EQ(Same.Field, "CustomOrderId");
  EXPECT_EQ(VarToIntOrZero(Same.Key), 7);
  std::vector<int32_t> Ids;
  for (const Variant& V : Same.Ids) Ids.push_back(V.AsInteger());
  EXPECT_EQ(Ids, (std::vector<int32_t>{30, 5}));
  // The caller's current record stays where it was.
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 40);
  // An order of one invoice only: nothing to walk.
  EXPECT_TRUE(FindSameOrderInvoices(D, Variant(50)).Field.empty());
  // Invoice 40 is the one record with custom order 8, so no companions are found for it.
  EXPECT_TRUE(FindSameOrderInvoices(D, Variant(40)).Ids.empty());
}

// Walks the page through one book: the list and its filter, the texts, the reactions to a paid
// amount, and the refusal of changes without the right. The steps share one box and one cursor, so
// their order matters.
TEST_F(TSupplierBoxTest, TheSupplierPageListsEditsAndReconcilesTheBooksSupplierInvoices) {
  TvkoSupplierInvoiceEditBox* Box = OpenSupplierBox(3001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->GetInvoiceKind(), 2);
  // Three invoices of the excursion; the annulled one shows only when asked for.
  EXPECT_EQ(SupplierVisibleRows(Box->gvVko_SupplierInvoice), 2);
  {
    // A currency shows by its short name, not by its number.
    TgarGridDBDataController* C = Box->gvVko_SupplierInvoice->DataController();
    EXPECT_EQ(C->GetDisplayText(0, C->ColumnByFieldName("CurrencyId")), "руб.");
  }
  // Showing annulled invoices is switched on and off again, and the count has to return from 3 to
  // 2, so that the filter is proved to be applied anew each time.
  Box->SetShowAvoided(Variant(3001), true, true);
  EXPECT_EQ(SupplierVisibleRows(Box->gvVko_SupplierInvoice), 3);
  Box->SetShowAvoided(Variant(3001), false, true);
  EXPECT_EQ(SupplierVisibleRows(Box->gvVko_SupplierInvoice), 2);
  ASSERT_TRUE(Box->LocateInvoice(Variant(3001)));
  EXPECT_EQ(Box->InvoiceCellText(Box->gvVko_SupplierInvoice->FocusedRecordIndex() < 0 ? 0 : 0, "Contract"), "№Д-41/2026 от 01.01.2026");
  EXPECT_EQ(Box->BuildCancelQuestion({3001}),
            "Вы действительно хотите аннулировать счет поставщика №9601?\nПосле аннуляции счёта заявка будет автоматически сохранена.");
  // Reissuing all supplier invoices is never offered.
  Box->aReCreateAllInvoice->Update();
  // The actions are updated first, so that the visibility read below is the one their own rule
  // gives and not the state they were created with.
  Box->aReCreateAllInvoiceOnDate->Update();
  EXPECT_FALSE(Box->aReCreateAllInvoice->isVisible());
  EXPECT_FALSE(Box->aReCreateAllInvoiceOnDate->isVisible());
  // The panel of orders without a supplier invoice follows its rule.
  EXPECT_EQ(Box->WarningOrdersPanel->isVisibleTo(Box), WarningOrdersPanelShown(Box->BookValue("Status"), Box->WarningOrderCount() > 0));

  // What was paid brings the status; paying all clears "Оплата отправлена".
  TpulCustomDataFrame* Frame = Box->GetDataFrame();
  // The frame has to be in edit before a field is set. The whole block works on these unsaved
  // changes and ends with Cancel.
  ASSERT_TRUE(Frame->Edit());
  TDataSet* D = Box->Invoice();
  D->FieldByName("PaySent")->SetValue(Variant(true));
  struct Step {
    int64_t Amount;
    int32_t Status;
    bool PaySent;
  };
  // The steps build on each other. 4 000 of 9 000 gives status 3 and leaves the mark, 9 000 gives
  // 5 and clears it, and 0 gives 2 with the mark still cleared, because a missing payment does not
  // set it again.
  for (const Step& S : {Step{4000, 3, true}, Step{9000, 5, false}, Step{0, 2, false}}) {
    if (S.Status == 3) D->FieldByName("PaySent")->SetValue(Variant(true));
    D->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(S.Amount)));
    EXPECT_EQ(VarToIntOrZero(D->FieldByName("DocumentStatus")->Value()), S.Status) << S.Amount;
    EXPECT_EQ(VarToBoolOrFalse(D->FieldByName("PaySent")->Value()), S.PaySent) << S.Amount;
  }
  // The last step left the paid amount at 0, hence all three statuses. The 100 set next takes
  // status 2 away.
  EXPECT_EQ(Box->OfferedStatuses(), (std::vector<int32_t>{2, 3, 5}));
  D->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(100)));
  EXPECT_EQ(Box->OfferedStatuses(), (std::vector<int32_t>{3, 5}));
  // A posting scheme is required before the invoice is applied.
  D->FieldByName("TransactionScheme")->SetValue(Variant::Null());
  // The scheme was emptied just above, so the validation has to raise. Cancel then drops the
  // edits, and the checks that follow read the invoice as it was loaded.
  EXPECT_ANY_THROW(Box->ValidateInvoice());
  Frame->Cancel();

  // Without the right to change supplier invoices the mark is not set (the road with it runs
  // against the stand-in end to end).
  ASSERT_TRUE(Box->LocateInvoice(Variant(3001)));
  EXPECT_EQ(FindSameOrderInvoices(*Box->Invoice(), Variant(3001)).Field, "CustomOrderId");
  EXPECT_FALSE(Box->IsEditableInvoice());
  // The call has to report false and not merely do nothing, because the caller learns from the
  // result that the mark was refused.
  EXPECT_FALSE(Box->SetVerifiedWithSupplier(true));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "SupplierInvoiceEditBox").empty());
}

// Checks that both commands are enabled for an invoice that has a supplier's schedule and
// conditions, and that the schedule dialog fills its title and its rows from the keys given to
// Setup.
TEST_F(TSupplierBoxTest, TheSuppliersPayScheduleAndConditions) {
  TvkoSupplierInvoiceEditBox* Box = OpenSupplierBox(3001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateInvoice(Variant(3001)));
  Box->aSupplierPaySchedule->Update();
  EXPECT_TRUE(Box->aSupplierPaySchedule->isEnabled());
  Box->aSupplierPenaltyCondition->Update();
  EXPECT_TRUE(Box->aSupplierPenaltyCondition->isEnabled());
  TvkoSupplierPayScheduleDialog Dialog;
  // The dialog is set up directly, apart from the command, so its title and row count can be read
  // while it is open. A modal run would not return until it was closed.
  Dialog.Setup(Box->BookConnection(), Variant(3001), Variant(9601), Variant(1));
  EXPECT_EQ(Dialog.windowTitle().toStdString(), "График платежей поставщику №9601");
  EXPECT_EQ(Dialog.gvSupplierPaySchedule->DataController()->RecordCount(), 2);
  Dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "SupplierPayScheduleDialog").empty());
  // The commands run their modal dialogs (answered here).
  Box->ShowPaySchedule();
  Box->ShowPenaltyConditions();
}
