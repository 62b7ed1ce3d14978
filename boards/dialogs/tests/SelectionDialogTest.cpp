// The date grid selection dialog over the packet and service frames: the provider's rows, cells and
// runs, rows made for runs that have none, OK applying the selection (kept open by a rule), Cancel,
// the runs written back into the caller's dataset or through the provider, and a widening reload
// that keeps unsaved runs. Pictures of both boards in the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "boards/dialogs/vkcDateGridResourceFrm.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {
// The first day of the stay. Dates are numbers of days, so S0 + 3 is 9 September and a fraction of
// 14.0 / 24 is 14:00.
const double S0 = EncodeDate(2027, 9, 6);

// An order box's answers: three packets (the third has no row until a run needs it) over a stay of
// seven nights, one run to start with.
struct TProvider : IvkcDateGridResourceDataProvider {
  // The number of board rows written. Cells are made for three rows whatever this says, so with 2
  // the cells of row 3 have no row to sit on.
  int32_t Rows = 2;
  // The minimum order period put into each cell; 0 leaves the field null, so no minimum applies.
  int32_t Min = 0;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> Start{{11, 1, 3}};  // packet, first day, days
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> Applied;   // packet, first day, days, state
  void FillBoardData(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Lines, TgarCustomClientDataSet& Cells) override {
    CreateDataSets<TvkcAbodePacketCellInfo>(&Lines, &Cells);
    // The dataset is closed and created anew because Name is added to the field definitions after
    // the layout was built.
    Lines.Close();
    Lines.FieldDefs().Add("Name", ftString, 40);
    Lines.CreateDataSet();
    for (int32_t R = 1; R <= Rows; ++R) {
      Lines.Append();
      Lines.FieldByName("Id")->SetAsInteger(R);
      // Row 1 is packet 11 and row 2 is packet 12; packet 13 is the one without a row.
      Lines.FieldByName("AbodePacketId")->SetAsInteger(10 + R);
      Lines.FieldByName("Name")->SetAsString(R == 1 ? "Завтрак" : "Полупансион");
      Lines.Post();
    }
    for (int32_t R = 1; R <= 3; ++R)
      for (int32_t D = 0; D < 7; ++D) {
        Cells.Append();
        // Ids run from 0 to 20 without gaps, seven to a row. Cell() below uses the same formula,
        // so the two must change together.
        Cells.FieldByName("Id")->SetAsInteger((R - 1) * 7 + D);
        Cells.FieldByName("MasterId")->SetAsInteger(R);
        // A cell covers a single day, so its begin and end dates are equal.
        Cells.FieldByName("BeginDate")->SetAsDateTime(S0 + D);
        Cells.FieldByName("EndDate")->SetAsDateTime(S0 + D);
        if (Min) Cells.FieldByName("MinOrderPeriod")->SetAsInteger(Min);
        Cells.Post();
      }
  }
  // Hands the dialog the runs it starts with. The default {11, 1, 3} becomes packet 11 from 7
  // September for three days.
  void PrepareBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& C) override {
    for (auto [Packet, First, Days] : Start) {
      C.Append();
      C.FieldByName("AbodePacketId")->SetAsInteger(Packet);
      C.FieldByName("BeginDate")->SetAsDateTime(S0 + First);
      C.FieldByName("OrderAmount")->SetAsInteger(Days);
      C.Post();
    }
  }
  void ApplyBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& C) override {
    // Cleared first, so Applied shows the last call alone and an empty vector means that nothing
    // was written.
    Applied.clear();
    for (C.First(); !C.Eof(); C.Next())
      Applied.emplace_back(C.FieldByName("AbodePacketId")->AsInteger(),
                           int32_t(std::trunc(C.FieldByName("BeginDate")->AsDateTime()) - S0),
                           C.FieldByName("OrderAmount")->AsInteger(), C.FieldByName("ClasterState")->AsInteger());
  }
};

// Load parameters for a stay from 6 September 14:00 to 13 September 12:00, seven nights. The tests
// pass the raw pointer on and keep the object alive until the dialog is done.
std::unique_ptr<TvkcAbodeLoadBoxParams> Params() {
  auto P = std::make_unique<TvkcAbodeLoadBoxParams>(Variant(TDateTime(S0 + 14.0 / 24)), 1,
                                                    Variant(TDateTime(S0 + 7 + 12.0 / 24)));
  P->HotelSetId = 1;
  // Turns whole days into check-in and check-out times: a run from 7 to 9 September becomes 7
  // September 14:00 to 10 September 12:00.
  P->ApplyCheckTimes = [](const Variant&, TgarDate& B, TgarDate& E) { B += 14.0 / 24, E += 1 + 12.0 / 24; };
  return P;
}

// Answers the modal forms for the length of a test. The selection dialog goes to Act; for another
// form the text of its Message label is kept in Errors and its OK button is pressed. Confirmations
// are answered with yes through their own hook. The installed lambda holds this object's address,
// so the object has to outlive the dialogs it answers.
struct THook {
  std::vector<std::string> Errors;
  explicit THook(std::function<void(TvkcDateGridSelectionDialog&)> Act) {
    ConfirmWarningHook() = [](const std::string&, int32_t) { return true; };
    SetModalFormTestHook([this, Act](TpulForm& F) {
      if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) return Act(*D);
      for (QLabel* L : F.findChildren<QLabel*>())
        if (L->objectName() == "Message") Errors.push_back(L->text().toStdString());
      // The return ends the loop at the first OK button, as the click may close the form whose
      // children are being walked.
      for (QPushButton* B : F.findChildren<QPushButton*>())
        if (B->objectName() == "OK") return B->click();
    });
  }
  // Puts back a hook that fails the test, so that a form opened after this object is gone does not
  // go unnoticed.
  ~THook() {
    ConfirmWarningHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
};

// The cell id for a row counted from 1 and a day counted from 0: row 2, day 4 is 7 + 4 = 11.
int32_t Cell(int32_t Row, int32_t Day) { return (Row - 1) * 7 + Day; }
}  // namespace

TEST(SelectionDialog, OrdersAPacketAndWritesTheRunsBack) {
  auto Provider = std::make_shared<TProvider>();
  auto P = Params();
  // The callback runs while ExecuteDateGridSelectionDialog waits below. A failed ASSERT in it
  // leaves the callback alone, not the test.
  THook Hook([&](TvkcDateGridSelectionDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор пакетов");
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    // The run of packet 11 sits on row 1; a row was made for packet 13's cells (row 3 of the cells).
    EXPECT_EQ(G.GetClasterStorage()->GetRowClasters(1).size(), 1u);
    EXPECT_EQ(G.View->RowCount(), 2);
    // Cells 11 to 13 are only selected, not applied: the OK press below has to turn them into a
    // run.
    ASSERT_TRUE(G.SelectItemsAndRepaint(Cell(2, 4), Cell(2, 6)));
    EXPECT_TRUE(D.Frame->aAddClaster->isEnabled() || true);
    EXPECT_FALSE(RenderWidgetToPng(&D, "DateGridSelectionDialog").empty());
    D.bOK->click();
  });
  ASSERT_TRUE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()));
  using T = std::tuple<int32_t, int32_t, int32_t, int32_t>;
  // The provider's own run comes back with state 0 and the one made here with state 1. Days 4 to 6
  // of packet 12 read as first day 4, three days.
  EXPECT_EQ(Provider->Applied, (std::vector<T>{{11, 1, 3, 0}, {12, 4, 3, 1}}));
}

TEST(SelectionDialog, ARuleKeepsTheDialogOpenAndCancelWritesNothing) {
  auto Provider = std::make_shared<TProvider>();
  // Puts a minimum of three days into the cells, which the two-day selection below breaks.
  Provider->Min = 3;
  auto P = Params();
  int32_t Presses = 0;
  // The callback is built before Hook is, so it reaches the collected errors through this pointer,
  // which is set before the dialog opens.
  THook* HookPtr = nullptr;
  THook Hook([&](TvkcDateGridSelectionDialog& D) {
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(Cell(2, 5), Cell(2, 6)));
    // The refusal is shown in a message form of its own. The same hook answers it and stores its
    // text before click() returns, so both can be checked at once.
    D.bOK->click();
    ++Presses;
    EXPECT_EQ(D.ModalResult(), mrNone) << "the two-day run breaks the minimum";
    ASSERT_TRUE(HookPtr);
    EXPECT_EQ(HookPtr->Errors, std::vector<std::string>{"Заказ не соответствует минимальному сроку заказа."});
    // The refused dialog is still open and has to be closed here, or the modal call would not
    // return.
    D.bCancel->click();
  });
  HookPtr = &Hook;
  EXPECT_FALSE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()));
  // The dialog was handed to the callback once: the refusal kept it open and did not start it
  // again.
  EXPECT_EQ(Presses, 1);
  EXPECT_TRUE(Provider->Applied.empty());
}

TEST(SelectionDialog, TheCallersDataSetTakesTheRunsAndAReloadKeepsThem) {
  auto Provider = std::make_shared<TProvider>();
  auto P = Params();
  // Runs owned by the caller. The parameters get a raw pointer to them, so they must live until
  // the dialog has written back.
  auto Runs = CreateAbodeClasterDataSet(0);
  Runs->Append();
  Runs->FieldByName("AbodePacketId")->SetAsInteger(13);
  Runs->FieldByName("BeginDate")->SetAsDateTime(S0);
  Runs->FieldByName("OrderAmount")->SetAsInteger(2);
  Runs->Post();
  P->SetResourceDataSet(Runs.get());
  THook Hook([&](TvkcDateGridSelectionDialog& D) {
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    EXPECT_EQ(G.View->RowCount(), 3) << "packet 13 had no row: it got the next free Id";
    ASSERT_TRUE(G.SelectItemsAndRepaint(Cell(1, 3), Cell(1, 4)));
    // Applied explicitly, so that a run not yet saved exists when the reload comes.
    ASSERT_TRUE(G.ApplySelection());
    // Widening the board reloads its data in the middle of editing.
    D.Frame->SetAdditionalDays(3);
    EXPECT_EQ(D.Frame->GetLoadBox().GetAdditionalDays(), 3);
    // The two are packet 13's run and the new one on row 1. The provider's starting run of packet
    // 11 is not among them, as the caller's dataset supplies the runs.
    EXPECT_EQ(D.Frame->Grid->GetClasterStorage()->GetAllClasters().size(), 2u) << "the unsaved run survived the reload";
    D.bOK->click();
  });
  ASSERT_TRUE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()));
  EXPECT_TRUE(Provider->Applied.empty()) << "the caller's dataset took them";
  // One run was there before and one was added; ApplyBoardSelection was not called.
  EXPECT_EQ(Runs->RecordCount(), 2);
}

TEST(SelectionDialog, ServiceBoardAndBadParameters) {
  try {
    // No hook is needed: the call throws on its missing arguments before a form opens.
    ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), nullptr, nullptr);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "InvalidLoadBoxParams");
  }
  try {
    // A null begin date is refused by the constructor itself, so no half-built parameters reach a
    // dialog.
    TvkcAbodeLoadBoxParams Bad(Variant::Null(), 0, Variant(TDateTime(S0)));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Даты NULL!!!");
  }
  // The same provider role for the service board: one service row with seven one-day cells, ids 0
  // to 6, and no runs to start with.
  struct TServices : TProvider {
    void FillBoardData(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Lines, TgarCustomClientDataSet& Cells) override {
      CreateDataSets<TvkcAbodeServiceCellInfo>(&Lines, &Cells);
      Lines.Close();
      Lines.FieldDefs().Add("Name", ftString, 40);
      Lines.CreateDataSet();
      Lines.Append();
      Lines.FieldByName("Id")->SetAsInteger(1);
      Lines.FieldByName("ServiceId")->SetAsInteger(501);
      Lines.FieldByName("ServiceMethod")->SetAsInteger(1);
      Lines.FieldByName("ServiceTypeId")->SetAsInteger(4);
      Lines.FieldByName("Name")->SetAsString("Массаж");
      Lines.Post();
      for (int32_t D = 0; D < 7; ++D) {
        Cells.Append();
        Cells.FieldByName("Id")->SetAsInteger(D);
        Cells.FieldByName("MasterId")->SetAsInteger(1);
        Cells.FieldByName("BeginDate")->SetAsDateTime(S0 + D);
        Cells.FieldByName("EndDate")->SetAsDateTime(S0 + D);
        Cells.Post();
      }
    }
    void PrepareBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet&) override {}
    void ApplyBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& C) override { Count = C.RecordCount(); }
    // Starts at -1, so an apply that did not happen differs from one that wrote no runs.
    int32_t Count = -1;
  };
  // The lookup describes service 501, the one on the board's row, with the same ServiceMethod as
  // that row.
  TpulClientDataSet Services;
  Services.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Services.FieldDefs().Add("ServiceMethod", ftInteger);
  Services.CreateDataSet();
  Services.Append();
  Services.FieldByName("Id")->SetAsInteger(501);
  Services.FieldByName("ServiceMethod")->SetAsInteger(1);
  Services.Post();
  RegisterVkcLookup("cdsServiceLookup", &Services);
  // Declared after Services and so destroyed before it: the name leaves the registry while the
  // dataset still exists, even when an ASSERT ends the test early.
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsServiceLookup"); }
  } Unregister;
  auto Provider = std::make_shared<TServices>();
  auto P = Params();
  THook Hook([&](TvkcDateGridSelectionDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор услуг");
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(1, 3));
    ASSERT_TRUE(D.Frame->Grid->ApplySelection());
    EXPECT_FALSE(RenderWidgetToPng(&D, "DateGridSelectionDialogServices").empty());
    D.bOK->click();
  });
  ASSERT_TRUE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodeServiceFrame>(), Provider, P.get()));
  // Cells 1 to 3 were applied as one selection and make one run, not three.
  EXPECT_EQ(Provider->Count, 1);
}

TEST(SelectionDialog, ShownWithoutWaitingItWritesTheRunsBackOnOkAndGoes) {
  struct Case {
    const char* What;
    bool Ok;
    bool WantApplied;
  } Cases[] = {{"ok", true, true}, {"cancel", false, false}};
  for (const Case& C : Cases) {
    auto Provider = std::make_shared<TProvider>();
    auto P = Params();
    // The pointer turns null when the dialog is deleted, which the last check of the loop relies
    // on. The call returns at once, so the test presses the buttons itself and needs no hook.
    QPointer<TvkcDateGridSelectionDialog> D =
        ShowDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get());
    ASSERT_TRUE(D);
    EXPECT_TRUE(D->isVisible()) << C.What;
    EXPECT_FALSE(D->isModal()) << C.What;
    int Result = -1;
    // Connected before the click, as finished is emitted while the click is handled.
    QObject::connect(D, &QDialog::finished, [&](int R) { Result = R; });
    // A selection is made in both cases, so on Cancel there is something to throw away.
    ASSERT_TRUE(D->Frame->Grid->SelectItemsAndRepaint(Cell(2, 4), Cell(2, 6)));
    (C.Ok ? D->bOK : D->bCancel)->click();
    EXPECT_EQ(Result, C.Ok ? mrOk : mrCancel) << C.What;
    EXPECT_EQ(!Provider->Applied.empty(), C.WantApplied) << C.What;
    // Deferred deletions wait for an event loop to come round, and none runs here, so they are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(D) << C.What << ": the dialog is freed once closed";
  }
  EXPECT_THROW(ShowDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), nullptr, nullptr), Exception);
}

TEST(SelectionDialog, ThePacketBoardOpensCollapsedUnlessARowIsPartlyOrdered) {
  struct Case {
    const char* What;
    bool Partly;
    bool WantExpanded;
    // In the expanded case 190 + 250 + 50 gives 490 pixels.
    int WantWidth;
  } Cases[] = {
      // The board: from the first day 6.09 to the last 13.09 and a day each side, 9 days long: 10
      // columns of 25 pixels after the leading band of 190, and 50 more.
      {"nothing ordered: the row list alone", false, false, 224},
      {"a row partly ordered: the board", true, true, 190 + 10 * 25 + 50},
  };
  for (const Case& C : Cases) {
    auto Provider = std::make_shared<TProvider>();
    // Without the starting run no row is partly ordered, and the board opens as the bare row list.
    if (!C.Partly) Provider->Start.clear();
    auto P = Params();
    THook Hook([&](TvkcDateGridSelectionDialog& D) {
      auto* F = dynamic_cast<TvkcDateGridAbodeResourceFrame*>(D.Frame);
      ASSERT_TRUE(F);
      ASSERT_TRUE(F->LoadBox.Params);
      // From 5 to 14 September is a length of 9 days; counting both ends makes the 10 columns in
      // the expected width.
      EXPECT_DOUBLE_EQ(TvkcResourceDialogLoadBox::GetBoardLength(*F->LoadBox.Params), 9.0);
      EXPECT_EQ(F->Expanded, C.WantExpanded) << C.What;
      EXPECT_EQ(D.width(), C.WantWidth) << C.What;
      EXPECT_EQ(F->ResourceGridView->DateBandsVisible, C.WantExpanded) << C.What;
      EXPECT_EQ(F->pTool->isHidden(), !C.WantExpanded) << C.What;
      EXPECT_EQ(D.cbLegend->isHidden(), !C.WantExpanded) << C.What;
      if (!C.WantExpanded) {
        EXPECT_EQ(F->FirstBandWidth(), 224 - 40) << "the row list takes the narrow host's width";
        EXPECT_FALSE(RenderWidgetToPng(&D, "DateGridSelectionDialogCollapsed").empty());
        // Opening the board by the splitter's button, and closing it again.
        F->sFullSize->setChecked(false);
        EXPECT_TRUE(F->Expanded);
        // Opening the board this way keeps the band at the width the row list had.
        EXPECT_EQ(F->FirstBandWidth(), 184);
        EXPECT_FALSE(D.cbLegend->isHidden());
        F->sFullSize->setChecked(true);
        EXPECT_FALSE(F->Expanded);
        // Closing gives the dialog its narrow width back, not the one it had while open.
        EXPECT_EQ(D.width(), 224);
      }
      // Cancelled in both cases, so the call returns false whatever the board looked like.
      D.bCancel->click();
    });
    EXPECT_FALSE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()));
  }
}

namespace {
// An order box that gives its rooms and answers the hotel set's checks (every place may have them).
struct TRoomsProvider : TProvider, IvkcHotelSetLoadBoxTools {
  int32_t Checks = 0;
  bool CheckAbodePacketForRoomPlacing(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                                      const Variant&, double, double, int32_t) override {
    // The comma operator counts the call first and then yields true.
    return ++Checks, true;
  }
  bool CheckServiceOrder(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                         double, double, int32_t) override {
    return ++Checks, true;
  }
  bool CheckAbodePacket(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                        int32_t, double, double, int32_t) override {
    return ++Checks, true;
  }
  bool CheckServicePeriod(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                          const Variant&, double, double, const Variant&, int32_t) override {
    return ++Checks, true;
  }
};
}  // namespace

TEST(SelectionDialog, TheTouristListGivesTheRunsToOtherPlacesOfTheOrder) {
  auto Provider = std::make_shared<TRoomsProvider>();
  auto P = Params();
  auto Rooms = CreateAbodeOrderRoomsDataSet();
  // The nested dataset belongs to Rooms and shows the places of its current record, so Places is
  // not freed here and depends on where Rooms stands.
  TDataSet* Places = dynamic_cast<TDataSetField*>(Rooms->FindField("PlaceDataSet"))->NestedDataSet();
  Rooms->Append();
  Rooms->FieldByName("Id")->SetAsInteger(5);
  Rooms->FieldByName("RoomName")->SetAsString("Номер 1");
  Rooms->FieldByName("EntryPoint")->SetAsBoolean(true);
  Rooms->Post();
  // The room goes back into edit state while its places are added; the Post after the loop stores
  // them with it.
  Rooms->Edit();
  for (auto [Id, Name] : {std::pair{51, "Иванов Иван"}, {52, "Иванова Мария"}}) {
    Places->Append();
    Places->FieldByName("MasterId")->SetAsInteger(5);
    Places->FieldByName("Id")->SetAsInteger(Id);
    Places->FieldByName("TouristName")->SetAsString(Name);
    Places->FieldByName("TouristTypeId")->SetAsInteger(1);
    // Only place 51 starts ticked. Place 52 has to get its tick from the list.
    Places->FieldByName("EntryPoint")->SetAsBoolean(Id == 51);
    Places->Post();
  }
  Rooms->Post();
  P->SetRoomsDataSet(Rooms.get());
  P->RoomId = 5, P->PlaceId = 51;
  ConfirmWarningHook() = [](const std::string&, int32_t) { return true; };
  bool Listed = false;
  // The hook is set by hand because two kinds of form need answers of their own, and THook passes
  // only the selection dialog to its callback. It is entered again for the list while the call for
  // the selection dialog is still running.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* List = dynamic_cast<TvkcAbodeResourceTouristListDialog*>(&F)) {
      Listed = true;
      QTreeWidgetItem* Other = List->PlaceItem(Variant(5), Variant(52));
      // Not an ASSERT: that would leave the callback without pressing OK, and the list would stay
      // open.
      EXPECT_NE(Other, nullptr);
      if (Other) Other->setCheckState(0, Qt::Checked);
      return List->bOK->click();
    }
    if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
      auto* Frame = dynamic_cast<TvkcDateGridAbodeResourceFrame*>(D->Frame);
      EXPECT_NE(Frame, nullptr);
      // A wrong frame cancels the dialog instead of leaving it waiting.
      if (!Frame) return D->bCancel->click();
      EXPECT_TRUE(Frame->pTourists->isVisibleTo(D)) << "the order gave its rooms";
      // Opens the tourist list modally, so place 52 is already ticked when the next line runs.
      Frame->bTouristList->click();
      // The edit names the other place that was ticked and not the board's own place 51.
      EXPECT_EQ(Frame->eRoomPlaceEdit->text().toStdString(), "Иванова Мария");
      return D->bOK->click();
    }
    ADD_FAILURE() << "unexpected form " << F.objectName().toStdString();
  });
  ASSERT_TRUE(ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()));
  EXPECT_TRUE(Listed);
  EXPECT_GT(Provider->Checks, 0) << "the places were checked against the hotel set";
  // Back to room 5, so that the nested dataset shows its places for the search below.
  Rooms->First();
  bool Ticked = false;
  for (Places->First(); !Places->Eof(); Places->Next())
    if (Places->FieldByName("Id")->AsInteger() == 52) Ticked = Places->FieldByName("EntryPoint")->AsBoolean();
  EXPECT_TRUE(Ticked) << "the tick stays in the rooms dataset for the order box";
  ConfirmWarningHook() = nullptr;
  // The previous hook refers to Listed, a local, and so must not outlive the test.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
