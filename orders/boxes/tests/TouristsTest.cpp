// The tourists list box's rules and the tourists edit dialog over a demo book: deletion vetted by
// the owner, numbered anonymous tourists, the count matched, name parts, lock texts, and Cancel
// leaving the book's tourists as they were.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <set>
#include <gtest/gtest.h>

#include "testkit/pulDialogAnswers.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/cards/vkcPersonEditFrm.h"

namespace {

const TpulLanguageId Ru = LanguageCodeToId("RU");

// Starts from an empty value and fills in the Russian text alone. Text below reads the same
// language back, so the two work as a pair when name parts are compared.
Variant Name(const std::string& Text) {
  Variant V;
  SetMLText(V, Ru, Utf8ToWide(Text));
  return V;
}
std::string Text(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : WideToUtf8(GetMLText(V, Ru)); }

// Tourists of a book as a plain dataset.
struct TTourists {
  TpulClientDataSet D;
  // Takes pairs of name and customer flag and numbers the rows from 1 in the order given, so a
  // row's position is also its Id. IsNew, the contact fields and BirthDate stay null.
  TTourists(std::initializer_list<std::pair<const char*, bool>> Rows) {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("FullName_multilanguage", ftString, 200);
    D.FieldDefs().Add("IsCustomer", ftBoolean);
    D.FieldDefs().Add("IsNew", ftBoolean);
    for (const char* F : {"PassportData", "Phone", "EMail"}) D.FieldDefs().Add(F, ftString, 50);
    D.FieldDefs().Add("BirthDate", ftDateTime);
    D.CreateDataSet();
    int Id = 0;
    for (auto [N, Customer] : Rows) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(++Id);
      D.FieldByName("FullName_multilanguage")->SetAsString(N);
      D.FieldByName("IsCustomer")->SetAsBoolean(Customer);
      D.Post();
    }
  }
  // Reads the rows in dataset order and leaves the cursor at the end, so a test that needs a
  // current row must position it again afterwards.
  std::vector<std::string> Names() {
    std::vector<std::string> Out;
    for (D.First(); !D.Eof(); D.Next()) Out.push_back(D.FieldByName("FullName_multilanguage")->AsString());
    return Out;
  }
};

// An owner that refuses the tourists held by an order.
struct TOwner : IvkoOrderBookTouristListEdit {
  std::set<int32_t> Held;
  void GetTouristProfileList(TvkcTouristProfileListArray&) override {}
  void RefreshTouristProfiles() override {}
  TpulCustomDataFrame* GetTouristDataFrame() override { return nullptr; }
  TpulCustomDataFrame* GetPersonDataFrame() override { return nullptr; }
  void AddTouristCount(int32_t) override {}
  void UpdateTouristCount() override {}
  bool CanEditTourist() override { return true; }
  bool CheckTouristSeats(const Variant&, Variant&, Variant&) override { return true; }
  bool CanDeleteTourist(int32_t Id) override { return !Held.count(Id); }
};

// Answers modal forms with yes for as long as it lives and collects their texts. Messages is
// passed on by reference and filled later, so the object must stay in place; the destructor body
// ends the answering before the vector is destroyed.
struct TWarnings {
  std::vector<std::string> Messages;
  TWarnings() {
    AnswerModalFormsYes(Messages);
  }
  ~TWarnings() {
    FailUnansweredModalForms();
  }
};

}  // namespace

// Runs CheckTouristDelete on the dataset's current row. Three things can refuse the deletion: the
// row is the customer's, the owner holds the tourist, or AllowIn is false. Row 3 is tried with and
// without an owner, which shows that the owner's word alone holds him.
TEST(TouristsListBox, CanDeleteTouristDecidesTheDeletion) {
  struct Case {
    int32_t Row;       // the tourist to delete (1-based)
    bool AllowIn;      // false: the last tourist of the order
    bool WithOwner;
    bool Allowed;
    const char* Message;
  };
  const Case Cases[] = {
      {1, true, true, true, ""},
      {2, true, true, false, "Нельзя удалить туриста, являющегося покупателем"},
      {3, true, true, false, "Удаление невозможно! На туриста был оформлен заказ."},
      {3, true, false, true, ""},  // no owner: nobody holds him
      {1, false, true, false, "Удаление невозможно! В заказе должен быть хотябы один турист."},
  };
  for (const Case& C : Cases) {
    TWarnings W;
    TTourists T{{"Турист1", false}, {"Иванов Иван", true}, {"Турист3", false}};
    TOwner Owner;
    Owner.Held = {3};
    QSpinBox Count;
    // The dataset has three rows, so 7 doesn't match it: a refusal must set the box to 3, while a
    // permitted deletion leaves it at 7.
    Count.setValue(7);
    T.D.First();
    for (int I = 1; I < C.Row; ++I) T.D.Next();
    EXPECT_EQ(TvkoOrderBookTouristsListBox::CheckTouristDelete(C.WithOwner ? &Owner : nullptr, T.D, &Count, C.AllowIn),
              C.Allowed)
        << C.Row;
    // The message box ends a sentence with its full stop.
    std::string Shown = W.Messages.empty() ? std::string() : W.Messages.front(), Expected = C.Message;
    // One trailing full stop is removed from both texts, so the comparison holds whether or not
    // the message box has added its own.
    for (std::string* S : {&Shown, &Expected})
      if (!S->empty() && S->back() == '.') S->pop_back();
    EXPECT_EQ(Shown, Expected) << C.Row;
    // A refusal shows the real count again.
    EXPECT_EQ(Count.value(), C.Allowed ? 7 : 3);
  }
}

// TrailingNameNumber reads the digits at the end of a name and gives 0 when there are none. A
// number above INT32_MAX is held there: 2147483646 comes back as it is, 12345678901 doesn't.
// Leading zeros don't matter, so 0012 is 12.
TEST(TouristsListBox, NumbersOfAnonymousTourists) {
  struct Case {
    const char* Name;
    int64_t Number;
  };
  const Case Cases[] = {
      {"Турист7", 7}, {"Иванов", 0}, {"", 0}, {"Турист0012", 12},
      {"Турист99999999999", INT32_MAX},     // eleven digits: held at the top of the range
      {"Турист123456789012345", INT32_MAX}, // only the last eleven digits count, still beyond it
      {"Турист12345678901", INT32_MAX}, {"Турист2147483646", 2147483646},
  };
  for (const Case& C : Cases) EXPECT_EQ(TvkoOrderBookTouristsListBox::TrailingNameNumber(C.Name), C.Number) << C.Name;

  // Raising the count from 2 to 4 over Турист1 and Турист7 adds Турист8 and Турист9.
  TTourists T{{"Турист1", false}, {"Турист7", false}};
  QSpinBox Count;
  Count.setValue(4);
  // New tourists are numbered on from the highest number found, not from the row count. The rows
  // hold 1 and 7 and two more are needed to make 4, so 8 and 9 are added; numbering by count would
  // give 3 and 4.
  ASSERT_TRUE(TvkoOrderBookTouristsListBox::MatchTouristRowsToCount(&Count, Ru, T.D, nullptr));
  EXPECT_EQ(T.Names(), (std::vector<std::string>{"Турист1", "Турист7", "Турист8", "Турист9"}));
  // Lowering it never deletes the customer; with the customer last the row before goes first.
  TTourists U{{"Турист1", false}, {"Турист2", false}, {"Петров", true}};
  Count.setValue(1);
  // Three rows must become one. The customer in the last row is passed over, so Турист2 goes, then
  // Турист1, and Петров remains.
  ASSERT_TRUE(TvkoOrderBookTouristsListBox::MatchTouristRowsToCount(&Count, Ru, U.D, nullptr));
  EXPECT_EQ(U.Names(), (std::vector<std::string>{"Петров"}));
  EXPECT_EQ(Count.value(), 1);
}

TEST(TouristsListBox, NamePartsAndLockTexts) {
  struct Case {
    const char* Full;
    const char* Parts[3];
  };
  const Case Cases[] = {
      {"Иванов Иван Иванович", {"Иванов", "Иван", "Иванович"}},
      {"  Петров   Пётр  ", {"Петров", "Пётр", ""}},
      {"Ли", {"Ли", "", ""}},
      {"Один Два Три Четыре", {"Один", "Два", "Три"}},  // a fourth word is dropped
  };
  // Parts 0, 1 and 2 are the first three words of the name. Leading spaces and runs of spaces make
  // no empty parts: "  Петров   Пётр  " gives Петров, Пётр and an empty third part.
  for (const Case& C : Cases)
    for (int P = 0; P < 3; ++P)
      EXPECT_EQ(Text(TvkoOrderBookTouristsListBox::SplitTouristFullName(Name(C.Full), P)), C.Parts[P]) << C.Full << P;
  const std::string Tail = " Для получения более подробной информации обратитесь в компанию туроператор.";
  // The first flag stands for booked and the second for ticketed, the two answers of
  // CheckTouristSeats. With both set the ticket text wins; with neither, the text about the order
  // sent to the supplier is used.
  EXPECT_EQ(TvkoOrderBookTouristsListBox::LockHintText(true, true), "Редактирование туристов после выписки билетов запрещено." + Tail);
  EXPECT_EQ(TvkoOrderBookTouristsListBox::LockHintText(true, false), "Редактирование туристов после бронирования запрещено." + Tail);
  EXPECT_EQ(TvkoOrderBookTouristsListBox::LockHintText(false, false),
            "Изменение данных туриста, заказ которого был отправлен поставщику, запрещено." + Tail);
}

// Opens the dialog four times on the same book, makes the same changes and leaves it in a
// different way each time. The dialog works directly on the editor's tourist dataset, so the rows
// can be compared through D before and after.
TEST(TouristsEditDialog, CancelLeavesTheBooksTouristsAsTheyWere) {
  TStandInServer Server{"boxes_tourists"};
  TAdministratorEmployee Employee;  // the editors' employee
  // The hook outlasts this test, and P is a copy of the providers held inside it. It is emptied at
  // the end, so that a later test's book isn't connected to this server.
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  {
    TWarnings W;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(1001), false));
    auto Owner = BookTouristListEdit(Editor->BookInterface());
    ASSERT_TRUE(Owner);
    TpulCustomDataFrame* Tourists = Owner->GetTouristDataFrame();
    TDataSet* D = Tourists->GetDataSet();
    const int32_t Before = D->RecordCount();
    std::vector<std::string> Names;
    for (D->First(); !D->Eof(); D->Next()) Names.push_back(D->FieldByName("FullName_multilanguage")->AsString());
    ASSERT_GT(Before, 0);

    // Left by "Отмена", by Escape, by its close box, and by OK: only OK keeps what was changed.
    enum TLeave { ByCancel, ByEscape, ByCloseBox, ByOk };
    // ByOk has to come last: it keeps two more rows and a new name in the shared dataset, after
    // which Before and Names no longer describe it.
    for (TLeave How : {ByCancel, ByEscape, ByCloseBox, ByOk}) {
      SCOPED_TRACE(How);
      const bool Ok = How == ByOk;
      TvkoOrderBookTouristsEditDialog Dialog;
      Dialog.Prepare(Owner, false);
      Dialog.show();
      QApplication::processEvents();
      EXPECT_EQ(Dialog.windowTitle().toStdString(), "Список туристов заявки № 2001");
      EXPECT_EQ(Dialog.vkoOrderBookTouristsListBox->seTouristcount->value(), Before);
      // Two more tourists typed in, and the first renamed.
      Dialog.vkoOrderBookTouristsListBox->seTouristcount->setValue(Before + 2);
      EXPECT_EQ(D->RecordCount(), Before + 2);
      D->First();
      ASSERT_TRUE(Tourists->Edit());
      D->FieldByName("FullName_multilanguage")->SetAsString("Сидоров Семён");
      // Apply puts the new name into the dataset. Leaving without OK therefore has to undo a
      // finished change and two added rows, not just an edit that is still open.
      ASSERT_TRUE(Tourists->Apply());
      if (!Ok) {
        if (How == ByCancel) {
          EXPECT_FALSE(RenderWidgetToPng(&Dialog, "OrderBookTouristsEditDialog").empty());
          Dialog.bCancel->click();
        }
        if (How == ByEscape) QTest::keyClick(&Dialog, Qt::Key_Escape);
        if (How == ByCloseBox) Dialog.close();
        EXPECT_FALSE(Dialog.isVisible());
        EXPECT_EQ(D->RecordCount(), Before);
        std::vector<std::string> After;
        for (D->First(); !D->Eof(); D->Next()) After.push_back(D->FieldByName("FullName_multilanguage")->AsString());
        // The names are compared as a list in order; a count that is right again wouldn't show a
        // rename left behind or the wrong row removed.
        EXPECT_EQ(After, Names);
      } else {
        Dialog.bOK->click();
        EXPECT_EQ(D->RecordCount(), Before + 2);
        D->First();
        EXPECT_EQ(D->FieldByName("FullName_multilanguage")->AsString(), "Сидоров Семён");
      }
    }
    // None of the four ways out may ask or warn. The text after << is evaluated only when the
    // check fails, so front() isn't called on an empty vector.
    EXPECT_TRUE(W.Messages.empty()) << W.Messages.front();
  }
  OrderBookConnectHook() = nullptr;
}

// Book 1532's customer is a private person (person 1, Иванов), who travels: typing into his row's
// name opens his person card instead of an editor in place, and the key lands nowhere. The card
// keeps its own rules (the first name is required).
TEST(TouristsEditDialog, TheCustomersNameOpensHisPersonCard) {
  TStandInServer Server{"boxes_tourists_card"};
  TAdministratorEmployee Employee;  // the editors' employee
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  RegisterVkcCardFrames();
  {
    std::vector<std::string> Messages;
    int Cards = 0;
    std::string CardName, Refusal;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(23), false));
    auto Owner = BookTouristListEdit(Editor->BookInterface());
    ASSERT_TRUE(Owner);
    TDataSet* D = Owner->GetTouristDataFrame()->GetDataSet();
    TvkoOrderBookTouristsEditDialog Dialog;
    Dialog.Prepare(Owner, false);
    Dialog.resize(900, 500);
    Dialog.show();
    QApplication::processEvents();
    TgarGridDBTableView* View = Dialog.vkoOrderBookTouristsListBox->dgvTourist;
    TgarGridDBDataController* C = View->DataController();
    const int NameColumn = C->IndexOfColumn(C->ColumnByFieldName("FullName_multilanguage"));
    // The grid's current record follows the dataset's cursor, so placing the cursor on the
    // customer here decides which cell gets the key below.
    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    const std::string Name = D->FieldByName("FullName_multilanguage")->AsString();
    // Called when a modal form opens. A form without a person card is taken for a message: its
    // text goes to Messages and it is answered with yes. The hook holds references to locals of
    // this block, so it is removed before they go out of scope.
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Card = F.findChild<TvkcPersonEditFrame*>();
      if (!Card) {
        AnswerModalFormYes(F, Messages);
        return;
      }
      ++Cards;
      CardName = Card->GetIdentityText();
      // The user edits the person; an emptied first name is refused and the card stays.
      ASSERT_TRUE(Card->DataFrame()->IsEditing() || Card->DataFrame()->Edit());
      // Emptying the required first name makes Apply throw. The text is caught and kept, so the
      // rest of the hook can still close the form, and it is checked once the card is gone.
      Card->DataSet()->FieldByName("FirstName")->Clear();
      try {
        Card->DataFrame()->Apply();
      } catch (const std::exception& E) {
        Refusal = E.what();
      }
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&F, "TouristsDialogCustomerPersonCard").empty());
      // Drops the emptied name before the form closes, so the person and the customer's row keep
      // their old name.
      Card->DataFrame()->Cancel();
      F.SetModalResult(mrCancel);
    });
    View->setFocus();
    View->setCurrentIndex(C->IndexOfRecord(C->CurrentRecordIndex(), NameColumn));
    QTest::keyClick(View, Qt::Key_X);
    QApplication::processEvents();
    QApplication::processEvents();
    SetModalFormTestHook(nullptr);
    EXPECT_EQ(Cards, 1);
    EXPECT_EQ(CardName, "Иванов Иван Петрович");
    EXPECT_NE(Refusal.find("Поле не может быть пустым"), std::string::npos) << Refusal;
    // The key may neither leave an editor open in the cell nor change the name, which is read
    // after finding the customer's row again.
    EXPECT_EQ(View->CellEditor(), nullptr);
    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    EXPECT_EQ(D->FieldByName("FullName_multilanguage")->AsString(), Name);
    Dialog.bCancel->click();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
  }
  UnregisterVkcCardFrames();
  OrderBookConnectHook() = nullptr;
}

namespace {

// The editor's tourist owner, but every tourist is booked: none may change.
struct TLockedOwner : IvkoOrderBookTouristListEdit {
  std::shared_ptr<IvkoOrderBookTouristListEdit> Inner;
  explicit TLockedOwner(std::shared_ptr<IvkoOrderBookTouristListEdit> I) : Inner(std::move(I)) {}
  void GetTouristProfileList(TvkcTouristProfileListArray& L) override { Inner->GetTouristProfileList(L); }
  void RefreshTouristProfiles() override { Inner->RefreshTouristProfiles(); }
  TpulCustomDataFrame* GetTouristDataFrame() override { return Inner->GetTouristDataFrame(); }
  TpulCustomDataFrame* GetPersonDataFrame() override { return Inner->GetPersonDataFrame(); }
  void AddTouristCount(int32_t N) override { Inner->AddTouristCount(N); }
  void UpdateTouristCount() override { Inner->UpdateTouristCount(); }
  // Together with CheckTouristSeats this is what locks the tourists; the other calls go through to
  // Inner, deletion included.
  bool CanEditTourist() override { return false; }
  // Answers booked but not ticketed for whichever tourist is asked about, so the dialog picks the
  // text that LockHintText(true, false) gives.
  bool CheckTouristSeats(const Variant&, Variant& Booked, Variant& Ticketed) override {
    Booked = Variant(true);
    Ticketed = Variant(false);
    return false;
  }
  bool CanDeleteTourist(int32_t Id) override { return Inner->CanDeleteTourist(Id); }
};

// The in-place editor of the focused row's name, opened as F2 opens it.
TgarCustomDropDownEdit* EditFocusedName(TvkoOrderBookTouristsEditDialog& Dialog) {
  // Works on the row where the dataset's cursor stands, so the caller positions the dataset first.
  // The column is looked up by its field name and doesn't depend on the layout.
  TgarGridDBTableView* View = Dialog.vkoOrderBookTouristsListBox->dgvTourist;
  TgarGridDBDataController* C = View->DataController();
  View->setFocus();
  View->setCurrentIndex(C->IndexOfRecord(C->CurrentRecordIndex(), C->IndexOfColumn(C->ColumnByFieldName("FullName_multilanguage"))));
  QTest::keyClick(View, Qt::Key_F2);
  QApplication::processEvents();
  // Null when no editor has opened or it is of another kind; callers check this before they click.
  return qobject_cast<TgarCustomDropDownEdit*>(View->CellEditor());
}

}  // namespace

// The name cell's popup button: on the customer's row it opens his person card (and no language
// list); on another tourist's row it drops the name's languages down as usual.
TEST(TouristsEditDialog, TheNamesPopupButtonOpensTheCustomersCardOnlyOnHisRow) {
  TStandInServer Server{"boxes_tourists_popup"};
  TAdministratorEmployee Employee;  // the editors' employee
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  RegisterVkcCardFrames();
  {
    std::vector<std::string> Messages;
    int Cards = 0;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(23), false));
    auto Owner = BookTouristListEdit(Editor->BookInterface());
    ASSERT_TRUE(Owner);
    TDataSet* D = Owner->GetTouristDataFrame()->GetDataSet();
    TvkoOrderBookTouristsEditDialog Dialog;
    Dialog.Prepare(Owner, false);
    Dialog.resize(900, 500);
    Dialog.show();
    QApplication::processEvents();
    // Cards counts the person cards that open. They are closed at once with Cancel, so the opening
    // is tested without touching the person.
    SetModalFormTestHook([&](TpulForm& F) {
      if (!F.findChild<TvkcPersonEditFrame*>()) {
        AnswerModalFormYes(F, Messages);
        return;
      }
      ++Cards;
      F.SetModalResult(mrCancel);
    });
    // One more tourist beside the customer.
    Dialog.vkoOrderBookTouristsListBox->seTouristcount->setValue(D->RecordCount() + 1);
    // Stops at the first row that isn't the customer's. The tourist added just before makes sure
    // that there is one, wherever the customer stands.
    for (D->First(); !D->Eof() && D->FieldByName("IsCustomer")->AsBoolean();) D->Next();
    ASSERT_FALSE(D->Eof());
    TgarCustomDropDownEdit* Name = EditFocusedName(Dialog);
    ASSERT_NE(Name, nullptr);
    Name->ClickButton(0);
    QApplication::processEvents();
    EXPECT_TRUE(Name->DroppedDown());
    EXPECT_EQ(Cards, 0);
    Name->CloseUp(false);
    QTest::keyClick(Dialog.vkoOrderBookTouristsListBox->dgvTourist->CellEditor(), Qt::Key_Escape);
    QApplication::processEvents();

    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    const std::string Before = D->FieldByName("FullName_multilanguage")->AsString();
    Name = EditFocusedName(Dialog);
    ASSERT_NE(Name, nullptr);
    Name->ClickButton(0);
    // Checked before the events are processed, so a list that opened now and closed again later
    // would still be noticed.
    EXPECT_FALSE(Name->DroppedDown());
    QApplication::processEvents();
    QApplication::processEvents();
    SetModalFormTestHook(nullptr);
    EXPECT_EQ(Cards, 1);
    EXPECT_EQ(Dialog.vkoOrderBookTouristsListBox->dgvTourist->CellEditor(), nullptr);
    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    EXPECT_EQ(D->FieldByName("FullName_multilanguage")->AsString(), Before);
    Dialog.bCancel->click();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
  }
  UnregisterVkcCardFrames();
  OrderBookConnectHook() = nullptr;
}

// A customer who may no longer change (his tourists are booked): the lock's text first, then his
// card read-only, where typing into his name, birth date or passport is refused with the same text.
TEST(TouristsEditDialog, ALockedCustomersCardRefusesHisNameBirthDateAndPassport) {
  TStandInServer Server{"boxes_tourists_locked"};
  TAdministratorEmployee Employee;  // the editors' employee
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  RegisterVkcCardFrames();
  {
    const std::string Lock = TvkoOrderBookTouristsListBox::LockHintText(true, false);
    std::vector<std::string> Messages;
    std::vector<std::string> Names;
    int Cards = 0;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(23), false));
    auto Owner = std::make_shared<TLockedOwner>(BookTouristListEdit(Editor->BookInterface()));
    TDataSet* D = Owner->GetTouristDataFrame()->GetDataSet();
    TvkoOrderBookTouristsEditDialog Dialog;
    Dialog.Prepare(Owner, false);
    Dialog.resize(900, 500);
    Dialog.show();
    QApplication::processEvents();
    // The refusals are modal forms too, so this hook is entered again while the card is open. They
    // contain no person card, so they take the first branch and add their text to Messages.
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Card = F.findChild<TvkcPersonEditFrame*>();
      if (!Card) {
        AnswerModalFormYes(F, Messages);
        return;
      }
      ++Cards;
      const size_t Refusals = Messages.size();
      for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{Card->eLastName, Card->eFirstName, Card->eMiddleName,
                                                                     Card->eBirthday, Card->ePassportnumber}) {
        // One key that would insert and one that would delete: both must be refused. Five editors
        // with two keys each make ten messages.
        QTest::keyClick(E->InnerControl(), Qt::Key_Z);
        QTest::keyClick(E->InnerControl(), Qt::Key_Backspace);
      }
      EXPECT_EQ(Messages.size(), Refusals + 10);
      Names = {Card->DataSet()->FieldByName("LastName")->AsString(), Card->DataSet()->FieldByName("FirstName")->AsString()};
      // Keys that change nothing pass.
      QTest::keyClick(Card->eLastName->InnerControl(), Qt::Key_End);
      EXPECT_EQ(Messages.size(), Refusals + 10);
      EXPECT_FALSE(RenderWidgetToPng(&F, "TouristsDialogLockedCustomerPersonCard").empty());
      F.SetModalResult(mrCancel);
    });
    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    TgarGridDBTableView* View = Dialog.vkoOrderBookTouristsListBox->dgvTourist;
    TgarGridDBDataController* C = View->DataController();
    View->setFocus();
    View->setCurrentIndex(C->IndexOfRecord(C->CurrentRecordIndex(), C->IndexOfColumn(C->ColumnByFieldName("FullName_multilanguage"))));
    QTest::keyClick(View, Qt::Key_X);
    QApplication::processEvents();
    QApplication::processEvents();
    SetModalFormTestHook(nullptr);
    EXPECT_EQ(Cards, 1);
    // Eleven is the lock's text shown before the card opens plus the ten refusals inside it.
    ASSERT_EQ(Messages.size(), 11u);
    for (const std::string& M : Messages) EXPECT_EQ(M, Lock);
    EXPECT_EQ(Names, (std::vector<std::string>{"Иванов", "Иван"}));
    Dialog.bCancel->click();
  }
  UnregisterVkcCardFrames();
  OrderBookConnectHook() = nullptr;
}
