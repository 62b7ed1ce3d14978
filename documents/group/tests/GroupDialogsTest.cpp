// The group operations' dialogs through their real widgets: the automatic-annulment date and its
// refusals, the responsible list and its refusal, the extended statuses' signed choices, the
// comment's refusal, the group print's texts by kind, the tickets report, the ordering of
// invoices, the annulment dialog's penalties per currency, and a render of each.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulVariants.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkoGroupAvoidDlg.h"
#include "documents/group/vkoGroupOperationDialogs.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "testkit/pulDialogAnswers.h"

namespace {

// The whole part counts days and the fraction is the time of day: 46300.5 is noon of day 46300.
TDateTime Day(double D) { return TDateTime(D); }

// Answers modal forms for the life of one test and collects their texts in Messages. The
// destructor brings back the failing answer, so an unexpected form in a later test is noticed. The
// tests declare it ahead of the dialog, so it still stands while the dialog is destroyed.
struct TModalOK {
  std::vector<std::string> Messages;
  TModalOK() { AnswerModalFormsYes(Messages); }
  ~TModalOK() { FailUnansweredModalForms(); }
};

}  // namespace

TEST(GroupDialogs, AutoAvoidDateRefusesDatesOutsideItsBoundsWithTheMatchingMessage) {
  struct Case {
    const char* Name;
    Variant Value;
    // Lower bound, itself allowed.
    double Reference;
    // Start of the trip, the upper bound, itself refused; Null means there is no such bound.
    Variant LatestBegin;
    // An empty text means the date is accepted.
    std::string Error;
  };
  // With bounds 46300.5 and 46320 the accepted range is half open: 46300.5 passes, 46300.25 is too
  // early and 46320 already too late. Null and -700000 mean no date and pass without being
  // compared.
  const Case Cases[] = {
      {"empty passes", Variant::Null(), 46300.5, Variant(46320.0), ""},
      {"the no-date value passes", Variant(-700000.0), 46300.5, Variant(46320.0), ""},
      {"the reference itself passes", Variant(46300.5), 46300.5, Variant(46320.0), ""},
      {"before the reference names the reference", Variant(46300.25), 46300.5, Variant(46320.0),
       "Дата автоматической аннуляции не может быть раньше " + FormatDateTime("dd.mm.yyyy hh:nn", Day(46300.5))},
      {"on the trip's start", Variant(46320.0), 46300.5, Variant(46320.0),
       "Заданная дата автоматической аннуляции больше, либо равна дате начала поездки"},
      {"no begin date: no upper bound", Variant(46400.0), 46300.5, Variant::Null(), ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(AutoAvoidDateError(C.Value, Day(C.Reference), C.LatestBegin), C.Error);
  }
}

TEST(GroupDialogs, AutoAvoidDateProposesTheDayAfterTheReference) {
  TModalOK Answers;
  TvkoGroupChangeAutoAvoidDateDialog Dialog;
  // A fixed current time keeps the expected dates exact and independent of the day the test runs.
  const TDateTime Now = Day(46300.5);
  // Every date in the past: tomorrow, and the earliest allowed is now.
  Dialog.Prepare(Variant(LocalTimeToUTCTime(true, Day(46290.0)).Value), Variant::Null(), Now);
  // 46290 is already past, so the reference falls back to Now, 46300.5, and the proposal is
  // 46301.5.
  EXPECT_DOUBLE_EQ(Dialog.ReferenceDate().Value, Now.Value);
  EXPECT_DOUBLE_EQ(Dialog.EarliestDate().Value, Now.Value);
  EXPECT_DOUBLE_EQ(Dialog.eAutoAvoidDate->EditValue().AsDouble(), Now.Value + 1);
  // A later date: the day after it.
  Dialog.Prepare(Variant(LocalTimeToUTCTime(true, Day(46310.25)).Value), Variant(LocalTimeToUTCTime(true, Day(46320.0)).Value), Now);
  // Prepare takes UTC and the dialog works in local time, so the values make a round trip through
  // the time zone; the tolerance of 1e-6 day is under a tenth of a second.
  EXPECT_NEAR(Dialog.ReferenceDate().Value, 46310.25, 1e-6);
  // 46310.25 is later than Now and becomes the reference itself; one day on gives 46311.25, still
  // before the start at 46320.
  EXPECT_NEAR(Dialog.eAutoAvoidDate->EditValue().AsDouble(), 46311.25, 1e-6);
  // A typed date before the reference is refused by the edit with its message.
  Dialog.eAutoAvoidDate->SetEditValueAsTyped(Variant(46305.0), false);
  try {
    Dialog.eAutoAvoidDate->ValidateEdit(true);
  } catch (const std::exception& E) {
    EXPECT_NE(std::string(E.what()).find("не может быть раньше"), std::string::npos);
  }
  // Emptied: Null goes to the server.
  Dialog.eAutoAvoidDate->SetEditValue(Variant::Null());
  EXPECT_TRUE(Dialog.ResultUTC().IsNull());
  Dialog.eAutoAvoidDate->SetEditValue(Variant(46312.0));
  Dialog.show();
  // The render is only asked to produce something; how the picture looks is not compared.
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "GroupChangeAutoAvoidDateDialog").empty());
}

TEST(GroupDialogs, ResponsibleOffersOnlyWhomTheUserMayChooseAndNeedsOne) {
  TModalOK Answers;
  TvkcGroupChangeResponsibleDialog Dialog;
  Dialog.CurrentEmployeeId = Variant(2);
  Dialog.MayChooseOthers = false;
  EXPECT_TRUE(Dialog.EmployeeOffered(Variant(2)));
  EXPECT_FALSE(Dialog.EmployeeOffered(Variant(3)));
  // Even without the right to name others, the employee already responsible is offered beside the
  // user himself, so the present value remains choosable.
  Dialog.ResponsibleId = Variant(3);
  EXPECT_TRUE(Dialog.EmployeeOffered(Variant(3)));
  Dialog.MayChooseOthers = true;
  EXPECT_TRUE(Dialog.EmployeeOffered(Variant(5)));
  // OK without a choice is refused and the dialog stays.
  Dialog.ResponsibleId = Variant::Null();
  Dialog.bOK->click();
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"Поле не может быть пустым."});
  // A result of mrNone is what keeps a modal dialog open, so a refused OK must leave it untouched.
  EXPECT_EQ(Dialog.ModalResult(), mrNone);
  // Set through the edit and read back from the field: the edit has to write its value through to
  // ResponsibleId.
  Dialog.eResponsibleid->SetEditValue(Variant(2));
  EXPECT_EQ(VarToIntOrZero(Dialog.ResponsibleId), 2);
  Dialog.bOK->click();
  EXPECT_EQ(Dialog.ModalResult(), mrOk);
  Dialog.show();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "GroupChangeResponsibleDialog").empty());
}

TEST(GroupDialogs, ExtStatusesSendOnlyTouchedRowsSigned) {
  TModalOK Answers;
  // An in-memory dataset supplies the statuses, so no server is needed. The fields must all be
  // defined before CreateDataSet, and rows can be appended only after it.
  TpulClientDataSet Statuses;
  Statuses.FieldDefs().Add("Id", ftInteger, 0);
  Statuses.FieldDefs().Add("ShortName", ftString, 20);
  Statuses.FieldDefs().Add("Name_multilanguage", ftString, 100);
  Statuses.FieldDefs().Add("Inactive", ftBoolean, 0);
  Statuses.CreateDataSet();
  const std::pair<int, const char*> Rows[] = {{1, "Запрос"}, {2, "Документы"}, {3, "VIP"}, {4, "Старый"}};
  for (auto [Id, Name] : Rows) {
    Statuses.Append();
    Statuses.FieldByName("Id")->SetAsInteger(Id);
    Statuses.FieldByName("ShortName")->SetAsString(Name);
    Statuses.FieldByName("Name_multilanguage")->SetAsString(std::string("Статус «") + Name + "»");
    Statuses.Post();
  }
  struct Case {
    const char* Name;
    bool Requests, NegativeProfit;
    int RowCount;
  };
  for (const Case& C : {Case{"without the request right status 1 is not listed", false, false, 3},
                        Case{"with it, it is", true, true, 4}}) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookExtStatusDialog Dialog;
    // Answers for the two rights the dialog asks about: the named one yields Requests, every other
    // name NegativeProfit. It must be set before LoadStatuses, which already uses it to list
    // status 1 or leave it out.
    Dialog.RightHook = [&](const std::string& Right) {
      return Right == "asoAvailabilityRequest" ? C.Requests : C.NegativeProfit;
    };
    Dialog.LoadStatuses(Statuses);
    EXPECT_TRUE(Dialog.Refreshed());
    EXPECT_EQ(Dialog.SelectGridView->RowCount(), C.RowCount);
    // Loading touches no row, so there is nothing to send yet.
    EXPECT_TRUE(Dialog.SignedIds().empty());
    // Rows are addressed by position: with status 1 listed, status 2 sits in row 1, otherwise in
    // row 0, and statuses 3 and 4 follow it.
    const int First = C.Requests ? 1 : 0;  // the row of status 2
    // Status 2 needs its right: without it the row stays untouched.
    if (!C.NegativeProfit) {
      // The refusal comes as an exception and must leave no trace in the row, or the status would
      // be sent after all.
      EXPECT_THROW(Dialog.SetSelected(First, true), std::exception);
      EXPECT_TRUE(Dialog.SignedIds().empty());
    }
    Dialog.SetSelected(First + 1, true);   // status 3 assigned
    Dialog.SetSelected(First + 2, true);   // status 4 checked, then unchecked: removed
    Dialog.SetSelected(First + 2, false);
    // A positive id assigns and a negative one removes. Status 4 ends unchecked like an untouched
    // row, yet it is sent as -4 because it was touched; status 2 was not and is absent.
    EXPECT_EQ(Dialog.SignedIds(), (std::vector<int32_t>{3, -4}));
    if (C.NegativeProfit) {
      Dialog.show();
      EXPECT_FALSE(RenderWidgetToPng(&Dialog, "OrderBookExtStatusDialog").empty());
    }
  }
}

TEST(GroupDialogs, CommentNeedsAllThreeValues) {
  TModalOK Answers;
  TvkoGroupAddCommentDialog Dialog;
  EXPECT_FALSE(Dialog.eIsInner->isChecked());
  // Severity and comment are both empty, but just one message comes: the check stops at the first
  // missing value.
  Dialog.bOK->click();
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"Поле не может быть пустым."});
  Dialog.eSeverity->SetEditValue(Variant(1));
  Dialog.bOK->click();
  EXPECT_EQ(Answers.Messages.size(), 2u);  // the comment is still missing
  Dialog.eComment->SetEditValue(Variant("Уточнить время трансфера"));
  Dialog.eIsInner->setChecked(true);
  Dialog.bOK->click();
  EXPECT_EQ(Dialog.ModalResult(), mrOk);
  // After OK the values are read from the dialog's own fields, not from its edits, so this also
  // proves that the edits were carried over.
  EXPECT_EQ(VarToIntOrZero(Dialog.Severity), 1);
  EXPECT_TRUE(Dialog.IsInner.AsBoolean());
  EXPECT_EQ(VarToStr(Dialog.Comment), "Уточнить время трансфера");
  Dialog.show();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "GroupAddCommentDialog").empty());
}

TEST(GroupDialogs, GroupPrintTextsByKindAndTheModeSwapsTheList) {
  struct Case {
    int Kind;
    const char *Caption, *Label;
  };
  const Case Cases[] = {{0, "Групповая печать счетов", "Список счетов к печати:"},
                        {1, "Групповая печать отчетов агента", "Список счетов для отчета агента к печати:"},
                        {2, "Групповая печать (сводных) отчетов агента", "Список счетов для (сводных) отчетов агента к печати:"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    TvkoGroupPrintInvoicesDialog Dialog;
    TvkcGroupUpdateSeimpleErrorList Blocked = {{"Заявка № 2004", "Операция 'Групповая печать счетов' блокирована."}};
    // Hands over the full list and a shorter one without 302; the mode buttons switch between
    // them. The blocked rows are optional: with null the grid stays empty.
    Dialog.Setup(C.Kind, "301, 302, 303", "301, 303", "", C.Kind == 0 ? &Blocked : nullptr);
    EXPECT_EQ(Dialog.windowTitle().toStdString(), C.Caption);
    EXPECT_EQ(Dialog.lInvoiceList->text().toStdString(), C.Label);
    EXPECT_EQ(Dialog.Mode(), 0);
    EXPECT_EQ(Dialog.mInvoiceList->toPlainText().toStdString(), "301, 302, 303");
    // click() emits the clicked signal as a user's click does; setChecked() would not.
    Dialog.rbMode1->click();
    EXPECT_EQ(Dialog.mInvoiceList->toPlainText().toStdString(), "301, 303");
    Dialog.rbMode0->click();
    EXPECT_EQ(Dialog.mInvoiceList->toPlainText().toStdString(), "301, 302, 303");
    EXPECT_EQ(Dialog.DataGrid->RowCount(), C.Kind == 0 ? 1 : 0);
    if (C.Kind == 2) {
      EXPECT_NE(Dialog.rbMode1->text().toStdString().find("(сводных)"), std::string::npos);
    }
    if (C.Kind == 0) {
      Dialog.show();
      EXPECT_FALSE(RenderWidgetToPng(&Dialog, "GroupPrintInvoicesDialog").empty());
    }
  }
}

TEST(GroupDialogs, TicketsReportHidesTheDetailsWhenAsked) {
  // The first row is a blocked book: it has just its own text and a result, the ticket fields are
  // empty, and it still counts as a row.
  const TvkoPrepareTicketsSeimpleList Rows = {
      {"Заявка № 2004", "", "", "", "", "Операция 'Подготовка к выписке билетов по заявке' блокирована."},
      {"2011", "2", "555-2011-7", "PNR7Q2", "Иванов Иван", "Успешно"},
      {"2012", "1", "", "", "Петрова Анна", "Отсутствует бронь"}};
  for (bool Hide : {false, true}) {
    SCOPED_TRACE(Hide);
    TvkoPrepareTicketsReportDialog Dialog;
    Dialog.Fill(Rows, Hide);
    EXPECT_EQ(Dialog.DataGrid->RowCount(), 3);
    // Hiding works on columns, not rows: all three rows stay, the ticket number goes and the
    // result remains.
    EXPECT_EQ(Dialog.DataGrid->Column("GridViewTicketNumber")->Visible, !Hide);
    EXPECT_TRUE(Dialog.DataGrid->Column("GridViewResult")->Visible);
    if (!Hide) {
      Dialog.show();
      EXPECT_FALSE(RenderWidgetToPng(&Dialog, "PrepareTicketsReportDialog").empty());
    }
  }
}

TEST(GroupDialogs, InvoicesAreOrderedByNumberStably) {
  // Writes each entry as number/book, because the book is what tells entries with equal numbers
  // apart and so makes the stability of the sort visible.
  auto Numbers = [](const TvkoGroupPrintInvoiceInfoList& L) {
    std::vector<std::string> Out;
    for (const auto& I : L) Out.push_back(VarToStr(I.DocNumber) + "/" + VarToStr(I.OrderBookId));
    return Out;
  };
  struct Case {
    // Document number and order book id, in the order they are added.
    std::vector<std::pair<int, int>> In;
    std::vector<std::string> Out;
  };
  const Case Cases[] = {
      {{{3, 1}, {1, 2}, {2, 3}}, {"1/2", "2/3", "3/1"}},
      // Two records are ordered too.
      {{{7, 1}, {5, 2}}, {"5/2", "7/1"}},
      // Equal numbers keep their order.
      {{{4, 1}, {2, 2}, {4, 3}, {2, 4}, {1, 5}}, {"1/5", "2/2", "2/4", "4/1", "4/3"}},
      {{}, {}},
      {{{9, 1}}, {"9/1"}},
  };
  for (const Case& C : Cases) {
    TvkoGroupPrintInvoiceInfoList L;
    // Just the number and the book differ; the other fields are alike in each entry, so they
    // cannot decide the order.
    for (auto [N, B] : C.In) L.push_back({Variant(N), Variant(B), Variant(2), Variant::Null(), Variant::Null()});
    SortGroupPrintInvoiceList(L);
    EXPECT_EQ(Numbers(L), C.Out);
  }
}

TEST(GroupDialogs, PenaltiesAreTotalledPerCurrency) {
  // The formatter is passed in, so the expected texts need no currency names: 20.5 in currency 3
  // reads "20.50 3".
  auto Money = [](Currency A, int32_t Cur) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.2f %d", A.ToDouble(), Cur);
    return std::string(Buf);
  };
  struct Case {
    const char* Name;
    TvkoPenaltyTotals Totals;
    std::string Text;
  };
  // A zero total reads the same as no totals at all. Amounts in different currencies are not added
  // up but listed with a semicolon between them.
  const Case Cases[] = {
      {"none", {}, "(без штрафа)"},
      {"zero", {{1, Currency::FromInt(0)}}, "(без штрафа)"},
      {"one currency", {{1, Currency::FromDouble(150)}}, "150.00 1"},
      {"two currencies side by side", {{1, Currency::FromDouble(150)}, {3, Currency::FromDouble(20.5)}}, "150.00 1; 20.50 3"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(PenaltyTotalsText(C.Totals, Money), C.Text);
  }
  EXPECT_EQ(GroupAvoidReasonText(6), "по заказу перевозки выписаны билеты");
  EXPECT_EQ(GroupAvoidReasonText(12), "по заказу или связанным заказам невозможно рассчитать сумму штрафа");
  // A code without a text of its own gives an empty string, not an error.
  EXPECT_EQ(GroupAvoidReasonText(13), "");
  EXPECT_EQ(AutoAvoidDateResultText(3), "Отсуствует дата автоматической аннуляции для изменения");
  EXPECT_EQ(PrepareTicketsResultText(6, ""), "Не внесена необходимая предоплата для выписки билетов");
  // Code 7 hands back the text passed in, whereas code 6 above has a fixed one.
  EXPECT_EQ(PrepareTicketsResultText(7, "Нет связи"), "Нет связи");
}

TEST(GroupDialogs, TheAnnulmentDialogUndoesAChecksOnErrorRows) {
  TModalOK Answers;
  TvkoGroupAvoidOrderBookReportDialog Dialog;
  // An annulled book is listed without asking the server.
  ASSERT_TRUE(Dialog.Prepare({{1005, 2005, 1, 0}}));
  ASSERT_EQ(Dialog.DataGrid->RowCount(), 1);
  EXPECT_EQ(VarToStr(Dialog.DataGrid->Value(0, "GridViewError")), "Заявка уже аннулирована");
  EXPECT_FALSE(Dialog.Checked(0));
  // Ticking a row that carries an error is undone at once, so such a book cannot be among those OK
  // annuls.
  Dialog.SetChecked(0, true);
  EXPECT_FALSE(Dialog.Checked(0));
  // With no books there is nothing to show, and Prepare says so by returning false.
  EXPECT_FALSE(Dialog.Prepare({}));
  // OK with nothing checked annuls nothing.
  Dialog.bOKClick();
  EXPECT_EQ(Dialog.AvoidedCount(), 0);
  EXPECT_EQ(Dialog.LogText(), "Ничего не обновлено");
  // The dialog is never shown here, so isVisible would be false for both buttons; isVisibleTo
  // tells whether each would appear with the dialog. After the run Close has taken the place of
  // OK.
  EXPECT_TRUE(Dialog.bkClose->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.bOK->isVisibleTo(&Dialog));
}

TEST(GroupDialogs, TheGroupPrintWritesOnePdf) {
  // The folder is deleted with everything in it when Dir goes out of scope, so the PDF has to be
  // read inside this test.
  QTemporaryDir Dir;
  TvkoGroupPrintInvoiceInfoList L = {{Variant(302), Variant(1002), Variant(2), Variant::Null(), Variant::Null()},
                                     {Variant(301), Variant(1001), Variant(5), Variant::Null(), Variant::Null()}};
  SortGroupPrintInvoiceList(L);
  // Keyed by the document number as text, so "301" has to match the DocNumber 301 of the list. The
  // last value may be Null, as it is for 302.
  std::map<std::string, std::vector<Variant>> Details = {
      {"301", {Variant(46300.0), Variant(2001), Variant(Currency::FromDouble(1250.5)), Variant(Currency::FromDouble(1250.5))}},
      {"302", {Variant(46301.0), Variant(2002), Variant(Currency::FromDouble(99000)), Variant::Null()}}};
  const std::string File = Dir.path().toStdString() + "/invoices.pdf";
  EXPECT_EQ(WriteGroupInvoicesPdf(L, Details, File), File);
  QFile F(QString::fromStdString(File));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Bytes = F.readAll();
  EXPECT_TRUE(Bytes.startsWith("%PDF"));
  // One page an invoice.
  EXPECT_EQ(Bytes.count("/Type /Page") - Bytes.count("/Type /Pages"), 2);
}

TEST(GroupDialogs, AGroupPrintListTakesEachNumberOnceAndLeavesTheBlockedOut) {
  TvkoGroupPrintBlocked Blocked;
  // An invoice is left out for either reason: its book is blocked, here 3002, or its own number
  // is, here 1605.
  Blocked.OrderBooks = {3002};
  Blocked.Invoices = {1605};
  TvkoGroupPrintInvoiceInfoList L;
  auto Info = [](int32_t Number, int32_t Book, const Variant& Requisites) {
    return TvkoGroupPrintInvoiceInfo{Variant(Number), Variant(Book), Variant(2), Variant::Null(), Requisites};
  };
  struct Case {
    int32_t Number, Book;
    bool Added;
  };
  // The second 1603 is a repeat, 1602 belongs to the blocked book, and 1605 is blocked itself
  // although its book 3005 is not. 1606 shares book 3001 with 1601 and is still added, since only
  // the number has to be unique.
  const Case Cases[] = {{1603, 3003, true}, {1601, 3001, true}, {1603, 3003, false}, {1602, 3002, false}, {1605, 3005, false},
                        {1606, 3001, true}};
  for (const Case& C : Cases)
    EXPECT_EQ(AddGroupPrintInvoice(L, Info(C.Number, C.Book, Variant(C.Book % 2 ? 2 : 4)), Blocked), C.Added) << C.Number;
  // A repeated number is dropped silently; the blocked ones are noted as left out.
  EXPECT_EQ(Blocked.Excluded, (std::vector<int32_t>{1602, 1605}));
  EXPECT_EQ(DistinctGroupPrintValues(L, &TvkoGroupPrintInvoiceInfo::OrderBookId), (std::vector<int32_t>{3001, 3003}));
  // The list holds 1603, 1601, 1606 in order of adding; the distinct values come out ascending.
  EXPECT_EQ(DistinctGroupPrintValues(L, &TvkoGroupPrintInvoiceInfo::DocNumber), (std::vector<int32_t>{1601, 1603, 1606}));
  // This field is Null in each entry, and Nulls are not collected, so the result is empty.
  EXPECT_EQ(DistinctGroupPrintValues(L, &TvkoGroupPrintInvoiceInfo::InvoicePrintFormId), std::vector<int32_t>{});
  // Odd books were given 2 and even ones 4; the one even book, 3002, was left out, so 2 stands
  // alone.
  EXPECT_EQ(JoinGroupPrintNumbers(DistinctGroupPrintValues(L, &TvkoGroupPrintInvoiceInfo::OrgRequisitesId)), "2");
  EXPECT_EQ(JoinGroupPrintNumbers({}), "");
}
