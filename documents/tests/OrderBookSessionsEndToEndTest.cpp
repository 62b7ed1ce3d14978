// Two clients on one order book through the real client and the real stand-in on loopback: a
// cancelled edit's five cancel values reach the stand-in, a second client's lock refuses the
// editor with the holder named, and a book with board reservations warns before its processing
// time runs out and is closed (its lock released) when it has (the time-out's ticks are driven by
// the test, nothing waits on the clock).
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "appserver/tests/TestLogin.h"
#include "testkit/OtherClient.h"
#include "testkit/OrderBookEditorTestKit.h"
#include "testkit/TestServer.h"
#include "testkit/DesktopTestKit.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "controls/pulForms.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "connection/rotLoginSecurity.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "documents/vkoOrderBookView.h"
#include "orders/editor/vkoReservationTimeOut.h"

namespace {

struct TSessionsTest : ::testing::Test {
  QTemporaryDir Dir;
  std::unique_ptr<TStandIn> Server;
  TbifClientApplication* App = nullptr;
  TvkoOrderBookView* View = nullptr;
  std::vector<std::string> Messages;
  void SetUp() override {
    Server = std::make_unique<TStandIn>(Dir.path().toStdString());
    ASSERT_GT(Server->Port(), 0);
    App = StartClientOn(*Server);
    ASSERT_TRUE(App->Started());
    TbifDesktopForm* D = GetDesktopForms().at(0);
    View = new TvkoOrderBookView(D);
    SetModalFormTestHook([this](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      for (const char* B : {"Cancel", "OK"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
    });
  }
  void TearDown() override {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
    delete View;
    if (App) App->Stop();
    Server.reset();
  }
  TvkoOrderBookEditFrame* OpenBook(const Variant& Id) {
    TgarEditFrame* Before = View->LastEditor();
    View->EditOrderBook(Id, nullptr);
    WaitUntil([&] { return View->LastEditor() != nullptr && View->LastEditor() != Before; }, 20000);
    return dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  }
  // The stand-in's own record of the last cancel, read from its database file.
  std::string CancelValue(const std::string& Key) {
    TAppServerDatabase Db(Dir.path().toStdString() + "/appserver.db");
    auto R = Db.Query("SELECT ValueText FROM vko_orderbookextravalue WHERE Kind = 'cancel' AND KeyText = :k ORDER BY rowid DESC",
                      {{"k", Variant(Key)}}, 1);
    return R.Rows.empty() ? std::string("(none)") : R.Rows[0][0].AsString();
  }
};

}  // namespace

TEST_F(TSessionsTest, ACancelledEditSendsTheFiveCancelValues) {
  // Book 2007: a hotel order booked at a remote system and a flight with a remote reservation.
  TvkoOrderBookEditFrame* Editor = OpenBook(Variant(1007));
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
  ASSERT_EQ(CancelHoldingDemoReservations(*Editor, "отмена"), "");
  EXPECT_EQ(CancelValue("{C4FA26A4-9B45-496E-B052-26149E64AEAE}"), "[71, 72]");
  // The responsible employee of the session (the administrator is employee 1), then the flight reservations.
  EXPECT_EQ(CancelValue("{67747E25-FBCF-49B3-95E1-C8A913A78320}"), "[1, [81]]");
  EXPECT_EQ(CancelValue("{F493A75A-49EA-4F67-AE00-43A0C464F2D5}"), "04000000");
  const std::string Hotel = CancelValue("{A39588CF-BDCC-4F03-8F60-F74C73FE6EE2}");
  const std::string Flight = CancelValue("{07D4AF6B-2E42-4E50-A9FC-221EFDBAE763}");
  // The remote hotel order under its hotel's number; each of the flight's three seats under its reservation.
  EXPECT_EQ(Hotel, "[[3, HB-77120]]");
  EXPECT_EQ(Flight, "[[2, PNR7QX], [2, PNR7QX], [2, PNR7QX]]");
  // Nothing of the cancelled edit was stored.
  TAppServerDatabase Db(Dir.path().toStdString() + "/appserver.db");
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_orderbook WHERE Id = 1007 AND Note = 'отмена'").Rows[0][0].AsInt64(), 0);
  Editor->window()->close();
  QApplication::processEvents();
}

TEST_F(TSessionsTest, ASecondClientsLockRefusesTheEditorWithTheHoldersName) {
  TOtherClient Other(Server->Port());
  TGUID Lock{};
  ASSERT_TRUE(Other.LockBook(1002, &Lock));
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  EXPECT_FALSE(Editor->Edit(Variant(1002), false));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Документ 'Заявка №2002' блокирован."), std::string::npos) << Messages[0];
  EXPECT_NE(Messages[0].find("Монопольно блокирован пользователем Администратор"), std::string::npos) << Messages[0];
  EXPECT_FALSE(Editor->BookLocked());
  // Released by the other client, the book opens for editing and is locked by this one.
  Other.Release(Lock);
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  EXPECT_TRUE(Editor->BookLocked());
  TGUID Second{};
  EXPECT_FALSE(Other.LockBook(1002, &Second));
  Editor->Book().BookFrame().Cancel();
  EXPECT_FALSE(Editor->BookLocked());
  EXPECT_TRUE(Other.LockBook(1002, &Second));
}

TEST_F(TSessionsTest, TheProcessingTimeOutWarnsAndClosesTheBook) {
  TvkoOrderBookEditorBook::ProcessingHoursHook() = [] { return 1; };
  QPointer<TvkoOrderBookEditFrame> Editor = OpenBook(Variant(1004));
  ASSERT_NE(Editor, nullptr);
  ASSERT_TRUE(Editor->BookLocked());
  TvkoReservationTimeOut* T = RunProcessingTimeToItsWarning(*Editor);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Dialog()->lMessage->text().toStdString(),
            "Срок оформления заявки № 2004 истекает через 15 мин. По окончанию этого срока заявка будет автоматически закрыта.");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(T->Dialog(), "OrderBookTimeOutOnDesktop").empty());
  Messages.clear();
  for (int I = 0; I < 15; ++I) T->TimerTick();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Заявка № 2004  была автоматически закрыта. Срок оформления документа истек.");
  // The book is closed without saving (its window goes) and its lock is free for another client.
  QApplication::processEvents();
  if (Editor) {
    EXPECT_FALSE(Editor->Book().BookFrame().GetActive());
  }
  TOtherClient Other(Server->Port());
  TGUID Lock{};
  EXPECT_TRUE(Other.LockBook(1004, &Lock));
  TvkoOrderBookEditorBook::ProcessingHoursHook() = nullptr;
}
