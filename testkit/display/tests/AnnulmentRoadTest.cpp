// Demo book 2012 annulled with its penalties at a real display, as the administrator does it: the
// order book list, the book opened for a change, "Аннулировать заявку" from "Действия", the save
// before the penalty, the annulment dialog's penalties accepted, the save after it; the stand-in then
// holds the book annulled (the list's mark) with its penalties invoiced, not "Аннулировано без штрафа".
#include "testkit/DisplayRoadKit.h"

#include <string>

class AnnulmentRoad : public TDisplayRoad {
protected:
  // The save's check protocol, passed over with "Игнорировать".
  void IgnoreProtocol(const std::string& Shot) {
    const std::string Protocol = WaitWindow("^Протокол проверки заявки", 20000);
    ASSERT_FALSE(Protocol.empty());
    ShotWindow(Protocol, Shot);
    ClickIn(Protocol, 294, 523);
    ASSERT_TRUE(WaitNoWindow("^Протокол проверки заявки", 20000));
  }
  // A question box answered with its default button ("Да").
  void ConfirmQuestion() {
    const std::string Question = WaitWindow("^Подтверждение", 20000);
    ASSERT_FALSE(Question.empty());
    // A modal box is in front as it opens; raising it again is only a help.
    Activate(Question);
    Key({"Return"});
    ASSERT_TRUE(WaitNoWindow("^Подтверждение", 20000));
  }
};

TEST_F(AnnulmentRoad, DemoBook2012IsAnnulledWithItsPenaltiesAndStoredAnnulledWithTheirInvoices) {
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  ASSERT_TRUE(Activate(Desktop()));
  const std::string Book = Value("SELECT Id FROM vko_orderbook WHERE DocNumber = 2012");
  ASSERT_FALSE(Book.empty());
  // "Заказы" under "Бронирование", the book's number typed into "№ заявок", "Представление", and
  // "Изменить..." on its row; the list shows in its own time, so the steps repeat until the book opens.
  Click(42, 754);
  std::string Editor;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Click(639, 115);
        Key({"ctrl+a"});
        Type("2012");
        Click(400, 964);
        Click(391, 66);
        return WaitUntil([&] { return !Windows("^Заявка №2012 .изменение.").empty(); }, 3000);
      },
      40000))
      << ClientLog();
  Editor = WaitWindow("^Заявка №2012 .изменение.");
  Activate(Editor);
  ShotWindow(Editor, "book");
  // "Действия" → "Аннулировать заявку" (the sixth of its commands); its question shows when the menu
  // had opened before the keys.
  ASSERT_TRUE(WaitUntil(
      [&] {
        ClickIn(Editor, 662, 48);
        Key({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
        return WaitUntil([&] { return !Windows("^Подтверждение").empty(); }, 3000);
      },
      20000))
      << ClientLog();
  // "Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?"
  ASSERT_NO_FATAL_FAILURE(ConfirmQuestion());
  ASSERT_NO_FATAL_FAILURE(IgnoreProtocol("protocol-before"));
  // The penalties shown, accepted with "ОК".
  const std::string Annulment = WaitWindow("^Аннуляция заявки №2012", 20000);
  ASSERT_FALSE(Annulment.empty()) << ClientLog();
  EXPECT_FALSE(LooksBlank(ShotWindow(Annulment, "annulment")));
  ClickIn(Annulment, 283, 477);
  // "После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?"
  ASSERT_NO_FATAL_FAILURE(ConfirmQuestion());
  ASSERT_NO_FATAL_FAILURE(IgnoreProtocol("protocol-after"));
  ASSERT_TRUE(WaitUntil([&] { return Value("SELECT IsAvoided FROM vko_orderbookstate WHERE OrderBookId = ?", {Book}) == "1"; },
                        20000))
      << ClientLog();
  Shot("annulled");
  // Every order annulled, with the customer's penalties on one live invoice of the same sum and the
  // suppliers' on their penalty invoices.
  EXPECT_EQ(Value("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = ? AND COALESCE(r.IsAvoided, 0) = 0",
                  {Book}),
            "0");
  const std::string Customer =
      Value("SELECT (SELECT COALESCE(sum(r.CustomerPenaltySum), 0) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON "
            "o.Id = r.AbodeOrderId WHERE o.OrderBookId = ?1) + (SELECT COALESCE(sum(s.CustomerPenaltySum), 0) FROM "
            "vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId WHERE o.OrderBookId = ?1)",
            {Book});
  EXPECT_NE(Customer, "0");
  EXPECT_EQ(Value("SELECT sum(Total) FROM vko_basedocument WHERE OrderBookId = ? AND DocumentStatus <> 6 AND DocumentType = 1",
                  {Book}),
            Customer);
  EXPECT_NE(Value("SELECT count(*) FROM vko_supplierinvoice WHERE OrderBookId = ? AND IsPenalty = 1 AND Total <> 0", {Book}),
            "0");
  // Invoiced for its penalties: "Выписан счёт", not "Аннулировано без штрафа".
  EXPECT_EQ(Value("SELECT Status FROM vko_orderbook WHERE Id = ?", {Book}), "2");
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}
