// The order book editor over the employee access rules of the stand-in's demo: the manager (Sochi
// branch) sees and changes the branch's books, sees the Kaliningrad colleague's book without
// changing it, and does not see the head office's; the stand-in refuses the same save.
#include <QApplication>

#include <memory>
#include <string>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulThrownText.h"

namespace {

const std::string Refused = "Нет прав на %s документов типа \"Заявка туроператора\" ответственного \"%s\"";

std::string Message(const char* Verb, const char* Responsible) {
  std::string T = Refused;
  T.replace(T.find("%s"), 2, Verb);
  T.replace(T.find("%s"), 2, Responsible);
  return T;
}

// The stored book's note.
std::string StoredNote(TClientOnStandIn& Client, int32_t Book) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  auto R = Db.Query("SELECT COALESCE(Note, '') FROM vko_orderbook WHERE Id = :id", {{"id", Variant(Book)}});
  return R.Rows.empty() ? "(none)" : VarToStr(R.Rows[0][0]);
}

}  // namespace

// Each action of the book frame against a book of each responsible employee: the manager's own,
// a branch colleague's (the order book rule allows changes), the Kaliningrad colleague's (the rule
// for every kind of document: viewing only), the head office's (no rule) and none (no rule opens it).
TEST(OrderBookAccessEndToEnd, TheEditorChecksTheResponsiblesRulesForEachAction) {
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  TpulCustomDataFrame* Frame = Editor->GetDataFrame();
  TpulClientDataSet Book;
  Book.FieldDefs().Add("ResponsibleId", ftInteger);
  Book.CreateDataSet();
  Book.Append();
  const std::string Volkova = "Волкова Анна Сергеевна, Туроператор «Балтика»", Admin = "Администратор, Головной офис";
  const struct {
    Variant Responsible;
    std::string View, Change, Delete;
  } Cases[] = {
      {Variant(2), "", "", ""},
      {Variant(4), "", "", ""},
      {Variant(6), "", "", ""},
      {Variant(5), "", Message("изменение", Volkova.c_str()), Message("удаление", Volkova.c_str())},
      {Variant(1), Message("просмотр", Admin.c_str()), Message("изменение", Admin.c_str()), Message("удаление", Admin.c_str())},
      {Variant::Null(), Message("просмотр", ", "), Message("изменение", ", "), Message("удаление", ", ")},
  };
  for (const auto& C : Cases) {
    Book.FieldByName("ResponsibleId")->SetValue(C.Responsible);
    for (const auto& [Action, Text] : {std::pair{TpulDataFrameAction::daView, C.View}, std::pair{TpulDataFrameAction::daEdit, C.Change},
                                       std::pair{TpulDataFrameAction::daDelete, C.Delete}, std::pair{TpulDataFrameAction::daNew, std::string()},
                                       std::pair{TpulDataFrameAction::daCopy, std::string()}}) {
      bool Allow = true;
      EXPECT_EQ(What([&] { Frame->OnCheckAction(Frame, Action, &Book, Allow); }), Text)
          << VarToStr(C.Responsible) << " " << int(Action);
    }
  }
}

// Book 1521 is the Kaliningrad colleague's: it opens for viewing, its edit is refused with the
// rule's message, and a save sent past the editor is refused by the stand-in, which keeps the book.
// Book 1530 is the head office's: the stand-in does not give it to the manager.
TEST(OrderBookAccessEndToEnd, AColleaguesBookOpensReadOnlyAndItsSaveIsRefused) {
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  TpulCustomDataFrame* Frame = Editor->GetDataFrame();
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(What([&] { Frame->Edit(); }),
            Message("изменение", "Волкова Анна Сергеевна, Туроператор «Балтика»"));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  Editor->show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookOfAColleagueReadOnly").empty());
  // The same change sent past the editor, over the session's connection.
  TgarClientDataSet Data;
  Data.SetConnectionBroker(DesktopConnectionBrokerHook()());
  Data.SetProviderName("vko_OrderBook_Edit");
  Data.Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(2));
  Data.Open();
  ASSERT_EQ(Data.RecordCount(), 1);
  Data.Edit();
  Data.FieldByName("Note")->SetAsString("Изменено без прав");
  Data.Post();
  EXPECT_NE(What([&] { Data.ApplyUpdates(0); }), "");
  EXPECT_EQ(StoredNote(Client, 2), "");
  Editor.reset();
  auto Other = std::make_unique<TvkoOrderBookEditFrame>();
  // The stand-in does not hand the book out (the editor's own view check never sees it).
  EXPECT_EQ(What([&] { Other->Edit(Variant(21), false); }), "as_AccessDenied");
  Other.reset();
  QApplication::processEvents();
}
