// The bank and juridical person cards against the stand-in on loopback: read, checked, saved and
// read again; the default account per currency while editing; the records an outside system owns.
#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <map>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QKeyEvent>

#include "connection/ui/tests/DialogAnswers.h"
#include "testkit/TestServer.h"
#include "testkit/pulGridTyping.h"
#include "controls/grid/garDBCtrls.h"
#include "clientdata/pulDB.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcExternalOwnedRule.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcContactInfoBoxes.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonRequisitesHistoryFrm.h"
#include "tourism/cards/vkcPrintRequisitesBx.h"
#include "tourism/cards/vkcSelectTreeDlg.h"
#include "tourism/cards/vkcContactEditFrm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/common/vkcIntermodular.h"
#include <QListWidget>
#include "controls/grid/garGridDBDataController.h"
#include "controls/select/garTreeDBDataController.h"
#include <QMouseEvent>
#include <functional>
#include <set>
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "controls/grid/garEditProperties.h"
#include "controls/select/garLookupTree.h"
#include "controls/pulControls.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/common/vkcEnvironment.h"

namespace {

class TCardEditFrames : public TTourismSessionSuite {
protected:
  static void SetUpTestSuite() {
    TTourismSessionSuite::SetUpTestSuite();
    DesktopConnectionBrokerHook() = [] { return &Session->Client->Session().GetConnection(); };
    RegisterVkcCardFrames();
  }
  static void TearDownTestSuite() {
    UnregisterVkcCardFrames();
    DesktopConnectionBrokerHook() = nullptr;
    TTourismSessionSuite::TearDownTestSuite();
  }
};

TDialogAnswer Message(const std::string& Button) { return {"MessageForm", {}, {}, Button, nullptr}; }

// A save that ends in an error or a silent abort answers false.
bool TryApply(TgarClientEditFrame& F) {
  try {
    return F.DataFrame()->Apply();
  } catch (const std::exception&) {
    return false;
  }
}

// The refusal's text when the card is not saved; empty when it is.
std::string ApplyError(TgarClientEditFrame& F) {
  try {
    if (F.DataFrame()->Apply()) return {};
    return "not applied";
  } catch (const std::exception& E) {
    return E.what();
  }
}

void Type(TgarCustomEdit* E, const Variant& V) { E->SetEditValueAsTyped(V, true); }

std::string FieldText(TgarClientEditFrame& F, const char* Name) { return F.DataSet()->FieldByName(Name)->AsString(); }

// The accounts' rows by Id: whether each is the default.
std::map<int, bool> Defaults(TDataSet& A) {
  std::map<int, bool> M;
  for (const TvkcAccountRow& R : ReadAccountRows(A)) M[VarToIntDef(R.Id, 0)] = R.IsDefault;
  return M;
}

// The records of a common lookup that pass a test.
template <class F>
std::set<int> LookupWhere(const char* Lookup, F&& Pass) {
  TpulClientDataSet L;
  L.CloneCursor(vkcCommonData()->FindLookup(Lookup), true);
  std::set<int> Ids;
  for (L.First(); !L.Eof(); L.Next())
    if (Pass(L)) Ids.insert(L.FieldByName("Id")->AsInteger());
  return Ids;
}

// Key presses as the keyboard sends them, one character each.
void TypeKeys(QWidget* Target, const std::string& Text) {
  for (const QChar C : QString::fromStdString(Text)) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &Release);
  }
}

}  // namespace

TEST_F(TCardEditFrames, TheBankCardChecksItsValuesSavesAndReadsAgain) {
  TDialogScript Script;
  {
    TvkcBankEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(21), false));
    EXPECT_EQ(FieldText(F, "ShortName"), "Черноморский");
    EXPECT_TRUE(F.eExternalOwned->isHidden());
    // The accounts held in the bank.
    ASSERT_TRUE(F.dfAccounts->GetActive());
    EXPECT_GE(F.dfAccounts->FrameDataSet()->RecordCount(), 5);
    F.show();
    F.pcMain->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "BankCardAccounts").empty());
    F.pcMain->setCurrentIndex(0);

    // A BIC is required; another bank's BIC is asked about, and Cancel keeps the card unsaved.
    Type(F.eBic, Variant::Null());
    EXPECT_FALSE(TryApply(F));
    Type(F.eBic, Variant("040349101"));
    Script.Answers = {Message("Cancel")};
    EXPECT_FALSE(TryApply(F));
    EXPECT_TRUE(Script.Answers.empty());
    Type(F.eBic, Variant("040396102"));
    Type(F.eName, Variant("ПАО «Черноморский банк развития»"));
    ASSERT_TRUE(TryApply(F));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "BankCard").empty());
  }
  TvkcBankEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(21), true, false));
  EXPECT_EQ(FieldText(Again, "Name"), "ПАО «Черноморский банк развития»");
  EXPECT_EQ(FieldText(Again, "BIC"), "040396102");
}

TEST_F(TCardEditFrames, AnAccountMadeTheDefaultTakesTheMarkFromItsCurrencysOther) {
  TDialogScript Script;
  {
    TvkcJuridicalPersonEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(206), false));
    TDataSet& A = *F.dfVkc_bankaccount->GetDataSet();
    ASSERT_TRUE(A.Active());
    EXPECT_EQ(Defaults(A), (std::map<int, bool>{{211, true}, {212, true}, {213, false}}));
    // The reserve rouble account becomes the default: the current account gives the mark up.
    TpulCustomDataFrame* Accounts = F.dfVkc_bankaccount;
    ASSERT_TRUE(A.Locate("Id", Variant(213), 0));
    ASSERT_TRUE(Accounts->Edit());
    A.FieldByName("IsDefault")->SetValue(Variant(true));
    QApplication::processEvents();
    EXPECT_EQ(A.FieldByName("Id")->AsInteger(), 213) << "the ticked account stays current";
    ASSERT_TRUE(Accounts->Apply());
    EXPECT_EQ(Defaults(A), (std::map<int, bool>{{211, false}, {212, true}, {213, true}}));
    // A new account of a currency with a default is not the default; of one without, it is.
    struct Case {
      int Currency;
      const char* Number;
      bool Default;
    };
    for (const Case& C : {Case{2, "40702978000000000999", false}, Case{3, "40702840000000000999", true}}) {
      ASSERT_TRUE(Accounts->New());
      A.FieldByName("Account")->SetValue(Variant(C.Number));
      A.FieldByName("BankId")->SetValue(Variant(20));
      A.FieldByName("CurrencyId")->SetValue(Variant(C.Currency));
      EXPECT_EQ(VarToBoolOrFalse(A.FieldByName("IsDefault")->Value()), C.Default) << C.Number;
      ASSERT_TRUE(Accounts->Apply());
    }
    F.show();
    F.pcMain->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "JuridicalPersonCardAccounts").empty());
    F.pcMain->setCurrentIndex(0);
    ASSERT_TRUE(TryApply(F));
  }
  TvkcJuridicalPersonEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(206), true, false));
  std::map<int, bool> Saved = Defaults(*Again.dfVkc_bankaccount->GetDataSet());
  EXPECT_EQ(Saved.size(), 5u);
  EXPECT_FALSE(Saved[211]);
  EXPECT_TRUE(Saved[213]);
  EXPECT_EQ(std::count_if(Saved.begin(), Saved.end(), [](const auto& P) { return P.second; }), 3);
}

TEST_F(TCardEditFrames, TheJuridicalPersonCardAsksAboutCurrenciesWithoutDefaultAndRefusesATwinTinKpp) {
  TDialogScript Script;
  TvkcJuridicalPersonEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(209), false));
  F.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "JuridicalPersonCard").empty());
  EXPECT_FALSE(F.ePenaltyTaxScheme->isVisible()) << "an external juridical person has no penalty tax scheme";
  // The euro account loses its mark: the save asks, naming the euro only, and Cancel keeps it unsaved.
  TDataSet& A = *F.dfVkc_bankaccount->GetDataSet();
  TpulCustomDataFrame* Accounts = F.dfVkc_bankaccount;
  auto SetDefault = [&](bool Value) {
    ASSERT_TRUE(A.Locate("Id", Variant(217), 0));
    ASSERT_TRUE(Accounts->Edit());
    A.FieldByName("IsDefault")->SetValue(Variant(Value));
    ASSERT_TRUE(Accounts->Apply());
  };
  SetDefault(false);
  Script.Answers = {Message("Cancel")};
  EXPECT_FALSE(TryApply(F));
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("\"EUR\""), std::string::npos) << Script.Seen[0];
  EXPECT_EQ(Script.Seen[0].find("руб."), std::string::npos) << Script.Seen[0];
  // Another juridical person's TIN and KPP: a warning at once, and the save is refused.
  SetDefault(true);
  Script.Answers = {Message("OK")};
  Type(F.eTin, Variant("2311583800"));
  Type(F.eKpp, Variant("236701001"));
  F.WarnDuplicateTinKpp();
  ASSERT_EQ(Script.Seen.size(), 2u);
  EXPECT_NE(Script.Seen[1].find("Аквамарин"), std::string::npos) << Script.Seen[1];
  Script.Answers = {Message("OK")};
  EXPECT_FALSE(TryApply(F));
  ASSERT_EQ(Script.Seen.size(), 3u);
  EXPECT_NE(Script.Seen[2].find("Юридическое лицо с таким ИНН и КПП уже существует"), std::string::npos);
  F.DataFrame()->Cancel();
}

TEST_F(TCardEditFrames, ARecordAnOutsideSystemOwnsOpensForReadingUnlessTheRightAllows) {
  TDialogScript Script;
  struct Case {
    const char* What;
    bool Right;
    const char* Button;
    bool Edits;
  };
  const Case Cases[] = {{"without the right", false, "OK", false},
                        {"with the right, the question cancelled", true, "Cancel", false},
                        {"with the right, confirmed", true, "OK", true}};
  auto Saved = TvkcExternalOwnedControlRule::ModifyRightHook();
  for (const Case& C : Cases) {
    TvkcExternalOwnedControlRule::ModifyRightHook() = [&C] { return C.Right; };
    TvkcBankEditFrame F;
    ASSERT_TRUE(F.Open(Variant(27), false, false)) << C.What;
    EXPECT_FALSE(F.eExternalOwned->isHidden()) << C.What;
    EXPECT_TRUE(F.eShortname->Properties()->ReadOnly()) << C.What;
    Script.Answers = {Message(C.Button)};
    bool Edits = false;
    try {
      Edits = F.DataFrame()->Edit() && F.DataFrame()->State() == TpulDataFrameState::dsEdit;
    } catch (const std::exception&) {
    }
    EXPECT_EQ(Edits, C.Edits) << C.What;
    ASSERT_FALSE(Script.Seen.empty());
    EXPECT_NE(Script.Seen.back().find(C.Right ? "Вы действительно хотите изменить документ?" : "запрещено"), std::string::npos)
        << Script.Seen.back();
    if (Edits) {
      F.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&F, "BankCardExternalOwned").empty());
      F.DataFrame()->Cancel();
    }
  }
  TvkcExternalOwnedControlRule::ModifyRightHook() = Saved;
  // The stand-in refuses the change to whoever lacks the right whatever the client shows.
  TvkcJuridicalPersonEditFrame J;
  ASSERT_TRUE(J.Open(Variant(236), true, false));
  EXPECT_FALSE(J.eExternalOwned->isHidden());
  EXPECT_EQ(J.GetIdentityText().empty(), false);
}

TEST_F(TCardEditFrames, AnOutsideSystemsRecordKeepsAYesToEditingUntilTheCheckIsReset) {
  TDialogScript Script;
  auto Saved = TvkcExternalOwnedControlRule::ModifyRightHook();
  bool Right = false;
  TvkcExternalOwnedControlRule::ModifyRightHook() = [&Right] { return Right; };
  TvkcBankEditFrame F;
  ASSERT_TRUE(F.Open(Variant(27), false, false));
  TvkcExternalOwnedControlRule& Rule = F.Rule();
  // A no is asked again: without the right, then with it.
  Script.Answers = {Message("OK")};
  EXPECT_FALSE(Rule.GetCachedCheck(TpulDataFrameState::dsEdit));
  Right = true;
  Script.Answers = {Message("OK")};
  EXPECT_TRUE(Rule.GetCachedCheck(TpulDataFrameState::dsEdit));
  const size_t Asked = Script.Seen.size();
  // A yes is kept, though the right went meanwhile: nothing is asked.
  Right = false;
  EXPECT_TRUE(Rule.GetCachedCheck(TpulDataFrameState::dsEdit));
  EXPECT_EQ(Script.Seen.size(), Asked);
  // Reset (a save, the close): asked again, and refused now.
  Rule.ResetCheck();
  Script.Answers = {Message("OK")};
  EXPECT_FALSE(Rule.GetCachedCheck(TpulDataFrameState::dsEdit));
  EXPECT_GT(Script.Seen.size(), Asked);
  // A new record may always be edited.
  EXPECT_TRUE(Rule.GetCachedCheck(TpulDataFrameState::dsNew));
  TvkcExternalOwnedControlRule::ModifyRightHook() = Saved;
}

TEST_F(TCardEditFrames, ThePartnerCardKeepsCarrierCodesToCarriersAndRefusesAnotherOwnersJuridicalPerson) {
  TDialogScript Script;
  {
    TvkcPartnerEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(200), false));
    EXPECT_EQ(FieldText(F, "ShortName"), "Аквамарин");
    EXPECT_GE(F.dfVkc_partnergroup->GetDataSet()->RecordCount(), 1);
    ASSERT_EQ(F.dfVkc_partnerjuridicalperson->GetDataSet()->RecordCount(), 1);
    EXPECT_TRUE(F.eTranspCode->Properties()->ReadOnly()) << "a hotel has no carrier's code";
    // Choosing the carrier type unlocks the codes; another type clears and locks them again.
    Type(F.eTypeId, Variant(101));
    EXPECT_FALSE(F.eTranspCode->Properties()->ReadOnly());
    Type(F.eTranspCode, Variant("AQ"));
    EXPECT_EQ(FieldText(F, "TranspCode"), "AQ");
    Type(F.eTypeId, Variant(4));
    EXPECT_TRUE(F.DataSet()->FieldByName("TranspCode")->IsNull());
    EXPECT_TRUE(F.eTranspCode->Properties()->ReadOnly());
    // The outside system's juridical person of «Глобус Трэвел» is not this partner's to take.
    Script.Answers = {Message("OK")};
    EXPECT_FALSE(F.AcceptJuridicalPerson(Variant(236)));
    ASSERT_EQ(Script.Seen.size(), 1u);
    EXPECT_NE(Script.Seen[0].find("Владельцем является внешний клиент"), std::string::npos) << Script.Seen[0];
    // Nor is the operator's own «Вояж».
    Script.Answers = {Message("OK")};
    EXPECT_FALSE(F.AcceptJuridicalPerson(Variant(1)));
    ASSERT_EQ(Script.Seen.size(), 2u);
    EXPECT_NE(Script.Seen[1].find("Юридическое лицо данного типа не может быть выбрано"), std::string::npos) << Script.Seen[1];
    EXPECT_TRUE(F.AcceptJuridicalPerson(Variant(201)));
    Type(F.eName, Variant("ООО «Отель Аквамарин и Ко»"));
    F.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerCard").empty());
    F.pcMain->setCurrentIndex(1);
    QApplication::processEvents();
    // The company's contact in the organisation contact box: its captions, the comment beside.
    ASSERT_NE(F.vkcOrgContactInfoBox, nullptr);
    EXPECT_EQ(F.ePostAddress->EditingText(), "г. Сочи, ул. Морская, 1");
    for (const auto& [Label, Text] : {std::pair{"lPhone", "Телефоны:"}, std::pair{"lEmail", "Электронная почта:"},
                                      std::pair{"lWebsite", "Веб-страница:"}, std::pair{"lComment_multilanguage", "Примечание:"}}) {
      auto* L = F.vkcOrgContactInfoBox->findChild<QLabel*>(Label);
      ASSERT_NE(L, nullptr) << Label;
      EXPECT_EQ(L->text().toStdString(), Text);
    }
    EXPECT_GE(F.eContactComment->geometry().bottom(), F.eWebsite->geometry().bottom());
    Type(F.eFax, Variant("+7 862 555-0299"));
    Type(F.eContactComment, Variant("Ресепшн круглосуточно"));
    EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerCardContacts").empty());
    ASSERT_TRUE(TryApply(F));
    // The save is heard under the partner's tag: the common lookup takes the new name.
    EXPECT_TRUE(WaitUntil([] { return LookupName("cdsPartnerLookup", 200) == "ООО «Отель Аквамарин и Ко»"; }, 10000))
        << LookupName("cdsPartnerLookup", 200);
    // The juridical person of the list opens in its card, bound to the partner until it closes.
    ASSERT_TRUE(F.OpenJuridicalPersonCard());
    ASSERT_EQ(F.JuridicalPersonFrames().size(), 1u);
    TvkcJuridicalPersonEditFrame* Card = F.JuridicalPersonFrames()[0];
    EXPECT_EQ(Card->OwnerType(), 3);
    ASSERT_TRUE(WaitUntil([&] { return Card->DataSet()->Active(); }));
    EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 200);
    Card->window()->close();
    ASSERT_TRUE(WaitUntil([&] { return F.JuridicalPersonFrames().empty(); }));
  }
  TvkcPartnerEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(200), true, false));
  EXPECT_EQ(FieldText(Again, "Name"), "ООО «Отель Аквамарин и Ко»");
  EXPECT_EQ(FieldText(Again, "TypeId"), "4");
  TDataSet* Contact = Again.dfVkc_companycontact->GetDataSet();
  ASSERT_FALSE(Contact->IsEmpty());
  EXPECT_EQ(Contact->FieldByName("Fax")->AsString(), "+7 862 555-0299");
  EXPECT_EQ(Contact->FieldByName("Comment")->AsString(), "Ресепшн круглосуточно");
}

// The juridical person list of a partner's link row: the row's own stays offered; otherwise the
// operator's own ones and those the partner lists already are not.
TEST_F(TCardEditFrames, AJuridicalPersonRowOffersNeitherTheOperatorsOwnNorOnesThePartnerListsAlready) {
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(200), false));
  F.show();
  TgarGridDBTableView& View = *F.gvJuridicalPersons;
  TgarGridColumn* Person = View.DataController()->ColumnByName("gcJurPerson");
  ASSERT_NE(Person, nullptr);
  auto Offered = [&](int Record) {
    const QModelIndex Cell = GridCell(View, Record, Person);
    View.setCurrentIndex(Cell);
    static_cast<QAbstractItemView&>(View).edit(Cell);
    auto* Pick = qobject_cast<TgarLookupComboBox*>(View.CellEditor());
    std::set<int> Ids;
    if (!Pick) return Ids;
    Pick->PrepareList();
    TgarGridDBDataController* L = Pick->ListView()->DataController();
    for (int R = 0; R < L->rowCount(); ++R)
      if (const int Rec = L->RecordIndexOf(L->index(R, 0)); Rec >= 0) Ids.insert(VarToIntOrZero(L->GetRecordKey(Rec)));
    Pick->ReleaseList();
    return Ids;
  };
  std::set<int> Own = Offered(0);
  EXPECT_TRUE(Own.count(200)) << "the row's own juridical person";
  EXPECT_TRUE(Own.count(201));
  EXPECT_FALSE(Own.count(1)) << "the operator's own «Вояж»";
  // A new row: the one the partner lists already is not offered again.
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  std::set<int> New = Offered(View.DataController()->CurrentRecordIndex());
  EXPECT_FALSE(New.count(200));
  EXPECT_FALSE(New.count(1));
  EXPECT_TRUE(New.count(201));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerCardJuridicalPersonDropDown").empty());
  F.DataFrame()->Cancel();
}

TEST_F(TCardEditFrames, ThePersonCardRefusesBlanksInNamesFindsAndPicksPersons) {
  TDialogScript Script;
  TvkcPersonEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(2), false));
  EXPECT_EQ(F.GetIdentityText(), "Иванова Мария Сергеевна");
  EXPECT_EQ(F.dfVkc_personalcard->GetDataSet()->RecordCount(), 0);
  Type(F.eLastName, Variant("Иванова Петрова"));
  EXPECT_FALSE(TryApply(F));
  Type(F.eLastName, Variant("Иванова-Петрова"));
  Type(F.eMiddleName, Variant::Null());
  ASSERT_TRUE(TryApply(F));
  EXPECT_EQ(F.GetIdentityText(), "Иванова-Петрова Мария");
  // The saved card is edited on: the last name, the first name and the phone are required, and
  // each refusal keeps the card open for the fix.
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(F.eLastName), static_cast<TgarCustomEdit*>(F.eFirstName),
                            static_cast<TgarCustomEdit*>(F.ePhone)}) {
    const Variant Was = E->EditValue();
    Type(E, Variant::Null());
    EXPECT_NE(ApplyError(F).find("Поле не может быть пустым"), std::string::npos) << E->objectName().toStdString();
    Type(E, Was);
  }
  ASSERT_EQ(ApplyError(F), "");
  F.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PersonCard").empty());

  // The search page (hidden until a host shows it): by a part of the name, then by a personal card.
  EXPECT_FALSE(F.IsSearchVisible());
  F.SetSearchVisible(true);
  F.pcClientSearch->setCurrentIndex(1);
  F.eFIO->setText("петров");
  EXPECT_GE(F.Search(), 2);
  EXPECT_TRUE(F.bSelect->isEnabled());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PersonCardSearch").empty());
  F.rbCard->setChecked(true);
  EXPECT_THROW(F.Search(), std::exception) << "a card search needs the card's number";
  F.ePersonCard->setText("пк-000102");
  ASSERT_EQ(F.Search(), 1);
  int Chosen = 0;
  F.OnPersonChosen = [&](TvkcPersonEditFrame*) { ++Chosen; };
  ASSERT_TRUE(F.SelectFoundPerson());
  EXPECT_EQ(Chosen, 1);
  EXPECT_EQ(F.pcClientSearch->currentIndex(), 0);
  EXPECT_EQ(F.GetIdentityText(), "Петров Олег Игоревич");
  EXPECT_EQ(F.dfVkc_personalcard->GetDataSet()->RecordCount(), 1);
  F.DataFrame()->Cancel();
}

// A name is one word: a blank, or a control character (taken as one), refuses the entry with the
// name's own message; so does a blank in another language's text of a name kept in several. The
// first letter typed into an empty name, or over its whole text, is a capital.
TEST_F(TCardEditFrames, ThePersonsNamesAreOneWordEachAndBeginWithACapital) {
  TDialogScript Script;
  TvkcPersonEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(2), false));
  F.show();
  QApplication::processEvents();
  QLineEdit* First = F.eFirstName->InnerEdit();
  First->setFocus();
  First->selectAll();
  TypeKeys(First, "марина-анна");
  EXPECT_EQ(First->text().toStdString(), "Марина-анна");
  First->clear();
  TypeKeys(First, "ольга");
  EXPECT_EQ(First->text().toStdString(), "Ольга");
  // An entry is refused (or taken) when the editor is left.
  auto Refusal = [](TgarCustomTextEdit* E, const std::string& Typed) {
    E->InnerEdit()->setText(QString::fromStdString(Typed));
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    try {
      E->ValidateEdit(true);
      return std::string();
    } catch (const std::exception& Error) {
      return std::string(Error.what());
    }
  };
  const struct {
    TgarCustomTextEdit* Edit;
    std::string Typed, Refusal;
  } Cases[] = {
      {F.eLastName, "Иванова Петрова", "Фамилия не может содержать пробел"},
      {F.eFirstName, "Мария Анна", "Имя не может содержать пробел"},
      {F.eMiddleName, "Сергеевна\tИвановна", "Отчество не может содержать пробел"},
      {F.eLastName, "Иванова-Петрова", ""},
      {F.eFirstName, "Мария", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(Refusal(C.Edit, C.Typed), C.Refusal) << C.Typed;
  EXPECT_EQ(FieldText(F, "LastName"), "Иванова-Петрова");
  F.DataFrame()->Cancel();

  // A name kept in several languages: the other languages' texts are checked too.
  TpulClientDataSet D;
  D.FieldDefs().Add("LastName_multilanguage", ftBlob);
  D.CreateDataSet();
  D.Append();
  TDataSource Source;
  Source.SetDataSet(&D);
  QWidget Host;
  auto* Name = new TgarDBTextEdit(&Host);
  Name->DataBinding()->SetDataSource(&Source);
  Name->DataBinding()->SetDataField("LastName_multilanguage");
  SetUpPersonNameEditor(Name, "Фамилия не может содержать пробел");
  const TpulLanguageId Own = GetControlLanguage(Name), English = LanguageCodeToId("EN");
  const TpulLanguageId Other = Own == English ? LanguageCodeToId("RUS") : English;
  for (const auto& [OtherText, Expected] : {std::pair{u"Ivanova Petrova", "Фамилия не может содержать пробел"},
                                            std::pair{u"Ivanova-Petrova", ""}}) {
    Variant V;
    SetMLText(V, Own, u"Иванова");
    SetMLText(V, Other, OtherText);
    std::string Bytes;
    MLVariantBytes(V, Bytes);
    SetBlobFieldAsString(D.FieldByName("LastName_multilanguage"), Bytes);
    EXPECT_EQ(Refusal(Name, "Петрова"), Expected);
  }
}

// A person opened in the card and confirmed with OK, with nothing to save, is told to the host
// once; a cancelled card tells nothing.
TEST_F(TCardEditFrames, APersonConfirmedWithOkIsChosen) {
  TDialogScript Script;
  for (const auto& [Result, Expected] : {std::pair{mrOk, 1}, std::pair{mrCancel, 0}}) {
    TpulForm Form;
    auto* F = new TvkcPersonEditFrame(&Form);
    int Chosen = 0;
    F->OnPersonChosen = [&](TvkcPersonEditFrame*) { ++Chosen; };
    ASSERT_TRUE(F->Edit(Variant(2), false));
    EXPECT_EQ(Chosen, 0);
    Form.SetModalResult(Result);
    F->DataFrame()->Close();
    EXPECT_EQ(Chosen, Expected) << Result;
  }
  // A person saved was told when it was saved, and not again at the close.
  TpulForm Form;
  auto* F = new TvkcPersonEditFrame(&Form);
  int Chosen = 0;
  F->OnPersonChosen = [&](TvkcPersonEditFrame*) { ++Chosen; };
  ASSERT_TRUE(F->Edit(Variant(2), false));
  Type(F->ePhone, Variant("+7 900 555-00-22"));
  ASSERT_TRUE(TryApply(*F));
  EXPECT_EQ(Chosen, 1);
  Form.SetModalResult(mrOk);
  F->DataFrame()->Close();
  EXPECT_EQ(Chosen, 1);
}

TEST_F(TCardEditFrames, ThePersonSearchShowsOtherMainOrganisationsClientsOnlyToThoseWhoMaySeeThemAndAsksBeforeTakingOne) {
  // Mehmet Yilmaz holds a card of «Балтика» (main organisation 5); the administrator works under 1.
  ASSERT_NE(VkcEnvironment(), nullptr);
  EXPECT_EQ(VarToIntDef(VkcEnvironment()->GetRootOrgId(), 0), 1);
  const auto SavedRight = CanAccessFullOrgListHook();
  bool Full = false;
  CanAccessFullOrgListHook() = [&] { return Full; };
  TDialogScript Script;
  TvkcPersonEditFrame F;
  F.SetSearchVisible(true);
  EXPECT_TRUE(F.IsSearchVisible());
  F.pcClientSearch->setCurrentIndex(1);
  // The name is the search's main criterion.
  EXPECT_THROW(F.Search(), std::exception);
  F.eFIO->setText("yilmaz");
  EXPECT_EQ(F.Search(), 0) << "another main organisation's client is not found";
  EXPECT_FALSE(F.bSelect->isEnabled());
  Full = true;
  ASSERT_EQ(F.Search(), 1);
  EXPECT_TRUE(F.bSelect->isEnabled());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PersonCardSearchForeign").empty());
  Script.Answers = {Message("Cancel")};
  EXPECT_FALSE(F.SelectFoundPerson());
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("оформлена на другую главную организацию"), std::string::npos) << Script.Seen[0];
  EXPECT_FALSE(F.DataFrame()->GetActive());
  Script.Answers = {Message("OK")};
  ASSERT_TRUE(F.SelectFoundPerson());
  EXPECT_EQ(F.GetIdentityText(), "Yilmaz Mehmet");
  EXPECT_EQ(VarToStr(F.SelectedPersonalCardNumber), "ПК-000501");
  EXPECT_FALSE(F.IsUnsavedPerson);
  F.DataFrame()->Cancel();
  // A host that takes any person asks nothing; by card, the buyer's name narrows the search.
  F.SkipOrgCheck = true;
  F.pcClientSearch->setCurrentIndex(1);
  F.rbCard->setChecked(true);
  EXPECT_TRUE(F.eFIO->text().isEmpty());
  F.ePersonCard->setText("ПК-000501");
  F.eCustomerFIO->setText("Иванов");
  EXPECT_EQ(F.Search(), 0);
  F.eCustomerFIO->setText("Mehmet");
  ASSERT_EQ(F.Search(), 1);
  ASSERT_TRUE(F.SelectFoundPerson());
  EXPECT_EQ(Script.Seen.size(), 2u);
  // A host that names its own persons filters first.
  F.OnFilterPerson = [](const Variant& Id, bool& Accept) { Accept = VarToIntDef(Id, 0) != 5; };
  F.pcClientSearch->setCurrentIndex(1);
  EXPECT_EQ(F.Search(), 0);
  F.DataFrame()->Cancel();
  CanAccessFullOrgListHook() = SavedRight;
}

// The mark of an outside system's record names its owner; a record that two partners name cannot
// be marked as an outside owner's, one that its owning document's partner alone names can.
TEST_F(TCardEditFrames, TheMarkNamesTheOutsideOwnerAndIsRefusedWhileTheOwnerIsAmbiguous) {
  TDialogScript Script;
  {
    TvkcJuridicalPersonEditFrame J;
    ASSERT_TRUE(J.Open(Variant(236), true, false));
    const std::string Caption = J.eExternalOwned->GetProperties()->Caption();
    EXPECT_EQ(Caption.rfind("Владельцем является внешний клиент\r\n(", 0), 0u) << Caption;
    EXPECT_NE(Caption.find("Глобус Трэвел"), std::string::npos) << Caption;
    EXPECT_EQ(Caption.back(), ')');
  }
  const struct {
    int Partner, Owner;
    bool Marked;
  } Cases[] = {{233, 46, false}, {232, 40, true}, {232, 46, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Partner) + " bound to " + std::to_string(C.Owner));
    TvkcPartnerEditFrame F;
    // Bound to an owning document, as the document binds the cards it opens.
    F.Rule().OnOwner = [&C](TgarClientEditFrame*, TgarCustomEdit*, Variant& OwnerId, bool,
                            const TvkcExternalOwnedControlRule::TResetProc&) { OwnerId = Variant(C.Owner); };
    ASSERT_TRUE(F.Edit(Variant(C.Partner), false));
    ASSERT_FALSE(F.eExternalOwned->isHidden());
    Script.Seen.clear();
    if (!C.Marked) Script.Answers = {Message("OK")};
    Type(F.eExternalOwned, Variant(true));
    EXPECT_EQ(VarToBoolOrFalse(F.DataSet()->FieldByName("ExternalOwned")->Value()), C.Marked);
    EXPECT_EQ(F.Rule().BoxChecked(), C.Marked);
    if (!C.Marked) {
      ASSERT_EQ(Script.Seen.size(), 1u);
      EXPECT_NE(Script.Seen[0].find("Несколько ссылок на документ, нельзя однозначно определить владельца."), std::string::npos)
          << Script.Seen[0];
    }
    EXPECT_TRUE(Script.Answers.empty());
    F.DataFrame()->Cancel();
    F.Rule().OnOwner = nullptr;
  }
}

// The owning document's side: objects register once and lose their frame when they close; a
// changed box goes to the owner's handler unless another object's link is still unsaved; a saved
// object whose link changed asks to save the owner; the owner's close lets every open object go.
TEST_F(TCardEditFrames, AnOwnerKeepsItsObjectsAndSavesItselfWhenAnObjectsLinkChanged) {
  using R = TvkcExternalOwnedControlRule;
  TDialogScript Script;
  TvkcPartnerEditFrame Owner;
  ASSERT_TRUE(Owner.Edit(Variant(210), false));
  TDataSet& Links = *Owner.dfVkc_partnerjuridicalperson->GetDataSet();
  ASSERT_EQ(Links.RecordCount(), 1);
  // Two object cards (not opened: only their frames count here) with their boxes.
  TvkcJuridicalPersonEditFrame A, B;
  TpulForm Form;
  auto* BoxA = new TgarCheckBox(&Form);
  auto* BoxB = new TgarCheckBox(&Form);
  BoxA->SetEditValue(Variant(false));
  BoxB->SetEditValue(Variant(false));
  TvkcObjectOfExternalOwnerList List;
  int ResetsA = 0, ResetsB = 0;
  Variant OwnerId;
  for (auto [Frame, Box, Resets] : {std::tuple{&A, BoxA, &ResetsA}, std::tuple{&A, BoxA, &ResetsA}, std::tuple{&B, BoxB, &ResetsB}})
    R::HandleOwnedObjectEvent(Owner.DataFrame(), Frame, OwnerId, nullptr, List, false, [Resets](bool Keep) { *Resets += Keep ? 100 : 1; },
                              Box);
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(VarToIntDef(OwnerId, 0), 210);

  // A's box ticked: the owner's handler links A's juridical person (211) to the partner.
  std::vector<std::pair<int, bool>> Calls;
  const R::TBindProc BindProc = [&](TgarClientEditFrame*, int Index, bool Checked) {
    Calls.emplace_back(Index, Checked);
    R::UpdateOwnerLink(true, Checked, Variant(211), OwnerId, "JuridicalPersonId", "PartnerId", List[size_t(Index)],
                       Owner.dfVkc_partnerjuridicalperson);
  };
  BoxA->SetEditValue(Variant(true));
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &A, OwnerId, BindProc, List, false, nullptr, BoxA);
  EXPECT_EQ(Calls, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_TRUE(List[0].Modified);
  EXPECT_EQ(Links.RecordCount(), 2);
  // Linked twice: nothing more.
  R::UpdateOwnerLink(true, true, Variant(211), OwnerId, "JuridicalPersonId", "PartnerId", List[1], Owner.dfVkc_partnerjuridicalperson);
  EXPECT_FALSE(List[1].Modified);

  // B's box ticked while A's link is not saved: refused, B's box back, the handler not asked.
  BoxB->SetEditValue(Variant(true));
  Script.Answers = {Message("OK")};
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &B, OwnerId, BindProc, List, false, nullptr, BoxB);
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("Для привязки внешнего владельца необходимо сохранить ранее привязанные объекты."), std::string::npos)
      << Script.Seen[0];
  EXPECT_FALSE(VarToBoolOrFalse(BoxB->EditValue()));
  EXPECT_EQ(Calls.size(), 1u);

  // A saved: the owner must be saved too. Cancel puts A's box back and saves nothing.
  Script.Seen.clear();
  Script.Answers = {Message("Cancel")};
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &A, OwnerId, nullptr, List, true, nullptr, BoxA);
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("Для сохранения изменений необходимо сохранить договор с партнером. Продолжить?"), std::string::npos);
  EXPECT_FALSE(VarToBoolOrFalse(BoxA->EditValue()));
  EXPECT_FALSE(List[0].Modified);
  EXPECT_NE(Owner.DataFrame()->State(), TpulDataFrameState::dsBrowse);
  // OK saves the owner with the new link; an unchanged object asks nothing.
  List[0].Modified = true;
  Script.Seen.clear();
  Script.Answers = {Message("OK")};
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &A, OwnerId, nullptr, List, true, nullptr, BoxA);
  EXPECT_EQ(Script.Seen.size(), 1u);
  EXPECT_EQ(Owner.DataFrame()->State(), TpulDataFrameState::dsBrowse);
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &A, OwnerId, nullptr, List, true, nullptr, BoxA);
  EXPECT_EQ(Script.Seen.size(), 1u);
  {
    TvkcPartnerEditFrame Again;
    ASSERT_TRUE(Again.Open(Variant(210), true, false));
    EXPECT_EQ(Again.dfVkc_partnerjuridicalperson->GetDataSet()->RecordCount(), 2);
  }
  // The link goes again (the demo stays as it was).
  ASSERT_TRUE(Owner.DataFrame()->Edit());
  R::UpdateOwnerLink(true, false, Variant(211), OwnerId, "JuridicalPersonId", "PartnerId", List[0], Owner.dfVkc_partnerjuridicalperson);
  EXPECT_EQ(Links.RecordCount(), 1);
  ASSERT_TRUE(Owner.DataFrame()->Apply());

  // B closes; the owner's close lets A go, once; the marks of a saved owner are cleared.
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &B, OwnerId, nullptr, List, false, [](bool) {}, nullptr);
  EXPECT_EQ(List[1].Frame, nullptr);
  List[0].Modified = List[1].Modified = true;
  R::ClearOwnedObjectMarks(List);
  EXPECT_FALSE(List[0].Modified || List[1].Modified);
  R::ResetOwnedObjects(List);
  EXPECT_TRUE(List.empty());
  EXPECT_EQ(ResetsA, 1);
  EXPECT_EQ(ResetsB, 0);
  // An object that is not listed reports a save: nothing happens.
  R::HandleOwnedObjectEvent(Owner.DataFrame(), &B, OwnerId, nullptr, List, true, nullptr, BoxB);
  EXPECT_EQ(Script.Seen.size(), 1u);
}

// The operator's own juridical person without a penalty tax scheme of its own shows the default
// in that editor; a chosen scheme shows its name, and clearing it shows the default again.
TEST_F(TCardEditFrames, AnInternalJuridicalPersonWithoutAPenaltyTaxSchemeShowsTheDefault) {
  TvkcJuridicalPersonEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(1), false));
  F.resize(900, 560);
  F.show();
  QApplication::processEvents();
  ASSERT_TRUE(F.ePenaltyTaxScheme->isVisible());
  ASSERT_TRUE(F.DataSet()->FieldByName("PenaltyTaxSchemeId")->IsNull());
  EXPECT_EQ(F.ePenaltyTaxScheme->EditingText(), "(По умолчанию)");
  EXPECT_FALSE(RenderWidgetToPng(&F, "JuridicalPersonCardDefaultPenaltyTaxScheme").empty());
  Type(F.ePenaltyTaxScheme, Variant(2));
  EXPECT_EQ(F.ePenaltyTaxScheme->EditingText(), "ОСН");
  Type(F.ePenaltyTaxScheme, Variant::Null());
  EXPECT_EQ(F.ePenaltyTaxScheme->EditingText(), "(По умолчанию)");
  F.DataFrame()->Cancel();
}

// A new juridical person of an unsaved owner asks before its people's list opens to save both,
// naming both; Cancel saves nothing.
// The type of a new juridical person is chosen in its drop-down: the invoice print forms are listed
// again (they may differ by the type), and the penalty tax scheme is shown for an internal one only.
TEST_F(TCardEditFrames, ATypeChosenForANewJuridicalPersonListsThePrintFormsAgain) {
  std::vector<std::pair<int, std::string>> Forms = {{1, "Счет покупателю"}};
  const TvkcInvoicePrintFormsHook Saved = InvoicePrintFormsHook();
  InvoicePrintFormsHook() = [&](TgarImageComboBoxProperties* P) {
    P->Items().clear();
    for (const auto& [Id, Name] : Forms) P->Items().push_back({Variant(Id), Name, -1});
  };
  struct TRestore {
    TvkcInvoicePrintFormsHook Hook;
    ~TRestore() { InvoicePrintFormsHook() = Hook; }
  } Restore{Saved};
  TvkcJuridicalPersonEditFrame F;
  ASSERT_TRUE(F.New());
  F.resize(900, 560);
  F.show();
  QApplication::processEvents();
  auto FormNames = [&] {
    std::vector<std::string> Names;
    for (const TgarImageComboBoxItem& It : F.PrintRequisitesBox->eInvoicePrintFormId->GetProperties()->Items())
      Names.push_back(It.Description);
    return Names;
  };
  EXPECT_EQ(FormNames(), (std::vector<std::string>{"Счет покупателю"}));
  Forms.push_back({2, "Счет-оферта"});
  // Picked in the open list as the user does.
  auto Choose = [&](const char* Type) {
    F.eInternal->DropDown();
    ASSERT_TRUE(F.eInternal->DroppedDown());
    const QList<QListWidgetItem*> Found = F.eInternal->List()->findItems(QString::fromUtf8(Type), Qt::MatchExactly);
    ASSERT_EQ(Found.size(), 1) << Type;
    F.eInternal->List()->setCurrentItem(Found[0]);
    F.eInternal->CloseUp(true);
    QApplication::processEvents();
  };
  Choose("Внешний");
  EXPECT_FALSE(VarToBoolOrFalse(F.DataSet()->FieldByName("Internal")->Value()));
  EXPECT_EQ(FormNames(), (std::vector<std::string>{"Счет покупателю", "Счет-оферта"}));
  EXPECT_FALSE(F.ePenaltyTaxScheme->isVisible());
  Forms.pop_back();
  Choose("Внутренний");
  EXPECT_TRUE(VarToBoolOrFalse(F.DataSet()->FieldByName("Internal")->Value()));
  EXPECT_EQ(FormNames(), (std::vector<std::string>{"Счет покупателю"}));
  EXPECT_TRUE(F.ePenaltyTaxScheme->isVisible());
  EXPECT_FALSE(F.eExternalOwned->isVisible()) << "the operator's own juridical person has no outside owner";
  EXPECT_FALSE(RenderWidgetToPng(&F, "JuridicalPersonCardTypeChosen").empty());
  F.DataFrame()->Cancel();
}

TEST_F(TCardEditFrames, ANewJuridicalPersonOfAnUnsavedOwnerAsksToSaveBothBeforeItsPeopleAreListed) {
  TDialogScript Script;
  TvkcJuridicalPersonEditFrame F;
  ASSERT_TRUE(F.New());
  int Asked = 0;
  F.Bind(3, [&](TvkcJuridicalPersonEditFrame*, bool& Saved, Variant&, std::string& Text) {
    ++Asked;
    Saved = false;
    Text = "партнера «Новый»";
  }, nullptr);
  Script.Answers = {Message("Cancel")};
  F.ConfirmOwnerSaved();
  EXPECT_EQ(Asked, 1);
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("Для выбора контакта необходимо выполнить сохранение юридического лица и партнера «Новый». Продолжить?"),
            std::string::npos)
      << Script.Seen[0];
  EXPECT_EQ(F.DataFrame()->State(), TpulDataFrameState::dsNew);
  F.Bind(0, nullptr, nullptr);
  F.DataFrame()->Cancel();
}

TEST_F(TCardEditFrames, AnAccountWithoutABankFindsOneByBicAndOneWithABankOpensTheBanksCard) {
  TDialogScript Script;
  TvkcJuridicalPersonEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(210), false));
  TpulCustomDataFrame* Accounts = F.dfVkc_bankaccount;
  ASSERT_TRUE(Accounts->New());
  // "Поиск банка": the BIC typed finds the bank, OK puts it into the account.
  Script.Answers = {{"vkcSearchBankDialog", {}, {}, "bOK", [](TpulForm& Form) {
                       auto* D = dynamic_cast<TvkcSearchReferenceDialog*>(&Form);
                       ASSERT_NE(D, nullptr);
                       EXPECT_EQ(D->windowTitle().toStdString(), "Поиск банка");
                       EXPECT_FALSE(D->rbNew->isHidden());
                       D->eValue->SetEditValueAsTyped(Variant(23), true);
                       EXPECT_FALSE(RenderWidgetToPng(D, "SearchBankDialog").empty());
                     }}};
  EXPECT_TRUE(F.OpenAccountBank());
  EXPECT_TRUE(Script.Answers.empty());
  TDataSet& A = *Accounts->GetDataSet();
  EXPECT_EQ(A.FieldByName("BankId")->AsInteger(), 23);
  Accounts->Cancel();
  // An account with a bank opens the bank's card.
  ASSERT_TRUE(A.Locate("Id", Variant(219), 0));
  ASSERT_TRUE(F.OpenAccountBank());
  TvkcBankEditFrame* Bank = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* B = W->findChild<TvkcBankEditFrame*>(); B && B->DataSet()->Active()) Bank = B;
    return Bank != nullptr;
  }));
  EXPECT_EQ(Bank->DataSet()->FieldByName("Id")->AsInteger(), 24);
  Bank->window()->close();
  F.DataFrame()->Cancel();
}

// The print requisites page: the people come from the partner's contact persons (a director's list
// offers directors, a chief accountant's also directors), choosing one brings his position, an
// unticked note goes; a save adds a record, and the history lists it above the earlier ones.
TEST_F(TCardEditFrames, PrintRequisitesAreSavedAsANewRecordAndTheHistoryListsEachRecord) {
  TDialogScript Script;
  {
    TvkcJuridicalPersonEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(200), false));
    TvkcPrintRequisitesBox& Box = *F.PrintRequisitesBox;
    ASSERT_TRUE(F.JPContacts()->Active());
    EXPECT_EQ(F.JPContacts()->RecordCount(), 2);
    EXPECT_EQ(Box.eDirectorid->Properties()->GetDisplayText(Box.eDirectorid->EditValue()), "Смирнова Анна");
    EXPECT_EQ(Box.eChiefaccountantid->Properties()->GetDisplayText(Box.eChiefaccountantid->EditValue()), "Кузнецов Сергей");
    EXPECT_EQ(F.dfVkc_printrequisites->GetDataSet()->FieldByName("InvoiceAddComment_multilanguage")->AsString(),
              "Оплата по счёту в течение пяти дней");
    Box.eDirectorid->PrepareList();
    EXPECT_EQ(Box.eDirectorid->ListView()->DataController()->RecordCount(), 1) << "directors only";
    Box.eDirectorid->ReleaseList();
    Box.eChiefaccountantid->PrepareList();
    EXPECT_EQ(Box.eChiefaccountantid->ListView()->DataController()->RecordCount(), 2) << "chief accountants and directors";
    Box.eChiefaccountantid->ReleaseList();

    // The director signs as chief accountant too: his position comes with him.
    Type(Box.eChiefaccountantid, Variant(200));
    EXPECT_EQ(VarToIntDef(Box.eChiefAccountantPositionId->EditValue(), 0), 1);
    Type(Box.cbPrintInvoiceAddComment, Variant(false));
    EXPECT_EQ(F.dfVkc_printrequisites->GetDataSet()->FieldByName("InvoiceAddComment_multilanguage")->AsString(), "");
    EXPECT_FALSE(Box.eInvoiceAddComment->CanModify()) << "the note is locked while unticked";
    F.pcMain->setCurrentWidget(F.pcMain->findChild<QWidget*>("tsPrintRequisites"));
    F.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "JuridicalPersonPrintRequisites").empty());
    ASSERT_EQ(ApplyError(F), "");
  }
  // The stored record stayed; the card reads the new one.
  TvkcJuridicalPersonEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(200), true, false));
  TDataSet* R = Again.dfVkc_printrequisites->GetDataSet();
  ASSERT_EQ(R->RecordCount(), 1);
  EXPECT_GT(R->FieldByName("Id")->AsInteger(), 201);
  EXPECT_EQ(R->FieldByName("ChiefAccountantId")->AsInteger(), 200);
  EXPECT_EQ(R->FieldByName("ChiefAccountantPositionId")->AsInteger(), 1);
  EXPECT_FALSE(R->FieldByName("PrintInvoiceAddComment")->AsBoolean());
  EXPECT_TRUE(R->FieldByName("InvoiceAddComment_multilanguage")->IsNull() ||
              R->FieldByName("InvoiceAddComment_multilanguage")->AsString().empty());
  Again.show();
  TvkcJuridicalPersonRequisitesHistoryForm* History = Again.ShowPrintRequisitesHistory();
  ASSERT_NE(History, nullptr);
  EXPECT_EQ(History->RecordCount(), 3);
  TDataSet* H = History->dfHistory->GetDataSet();
  EXPECT_EQ(H->FieldByName("ChiefAccountantId")->AsInteger(), 200) << "the latest record is shown";
  std::string Chiefs;
  for (H->First(); !H->Eof(); H->Next()) Chiefs += H->FieldByName("ChiefAccountantId")->AsString() + ";";
  EXPECT_EQ(Chiefs, "200;201;200;");
  H->Last();
  for (TgarCustomEdit* E : History->PrintRequisitesBox->findChildren<TgarCustomEdit*>())
    EXPECT_FALSE(E->CanModify()) << E->objectName().toStdString();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(History, "JuridicalPersonRequisitesHistory").empty());
  History->close();
  QApplication::processEvents();
}

// "Назначение групп партнеру": the group tree without the groups no longer in use (nor those under
// them), the partner's groups marked; a click on a check box marks a group, an internal group shows
// none and a click leaves it; on OK the partner has the marked groups, and saved, keeps them.
TEST_F(TCardEditFrames, APartnersGroupsAreGivenInTheGroupTree) {
  TDialogScript Script;
  std::set<int> Shown;
  bool InternalClicked = true;
  auto Drive = [&](TpulForm& Form) {
    auto* D = dynamic_cast<TvkcPartnerGroupSelectDialog*>(&Form);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->windowTitle().toStdString(), "Выбор групп партнеров");
    TgarTreeDBDataController* T = D->SelectTree->DataController();
    TgarGridDBDataController* C = T->Records();
    std::function<void(int)> Walk = [&](int Parent) {
      for (int R : T->ChildRecords(Parent)) {
        Shown.insert(VarToIntDef(C->GetRecordKey(R), 0));
        Walk(R);
      }
    };
    Walk(-1);
    auto Record = [&](int Id) { return C->FindRecordIndexByKey(Variant(Id)); };
    EXPECT_EQ(T->OnGetStateIndex(Record(20)), 1) << "the partner's group is marked";
    EXPECT_EQ(T->OnGetStateIndex(Record(4)), -1) << "an internal group shows no check box";
    // A click on the check boxes of group 21 and of the internal group 4.
    D->SelectTree->expandAll();
    QApplication::processEvents();
    auto ClickCheck = [&](int Id) {
      const QModelIndex I = T->IndexOfRecord(Record(Id));
      const QRect Cell = D->SelectTree->visualRect(I);
      const QPoint At(Cell.left() + 8, Cell.center().y());
      QMouseEvent Release(QEvent::MouseButtonRelease, At, D->SelectTree->viewport()->mapToGlobal(At), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(D->SelectTree->viewport(), &Release);
    };
    ClickCheck(21);
    ClickCheck(4);
    EXPECT_EQ(T->OnGetStateIndex(Record(21)), 1);
    InternalClicked = D->IsMarked(C, Record(4));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "PartnerGroupSelectDialog").empty());
  };
  {
    TvkcPartnerEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(200), false));
    Script.Answers = {{"vkcPartnerGroupSelectDialog", {}, {}, "bOK", Drive}};
    ASSERT_TRUE(F.SelectPartnerGroups());
    EXPECT_TRUE(Script.Answers.empty());
    EXPECT_FALSE(InternalClicked);
    const std::set<int> InUse = LookupWhere("cdsGroupPartnerLookup", [](TDataSet& G) { return !G.FieldByName("RealInactive")->AsBoolean(); });
    EXPECT_EQ(Shown, InUse);
    EXPECT_EQ(Shown.count(5), 0u);
    EXPECT_EQ(Shown.count(6), 0u) << "a group under an inactive one is not offered";
    std::set<int> Groups;
    TDataSet* G = F.dfVkc_partnergroup->GetDataSet();
    for (G->First(); !G->Eof(); G->Next()) Groups.insert(G->FieldByName("GroupId")->AsInteger());
    EXPECT_EQ(Groups, (std::set<int>{20, 21}));
    ASSERT_EQ(ApplyError(F), "");
  }
  TvkcPartnerEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(200), true, false));
  std::set<int> Groups;
  TDataSet* G = Again.dfVkc_partnergroup->GetDataSet();
  for (G->First(); !G->Eof(); G->Next()) Groups.insert(G->FieldByName("GroupId")->AsInteger());
  EXPECT_EQ(Groups, (std::set<int>{20, 21}));
}

// The contact person card from the partner card: a new contact person typed on it joins the
// partner's contact persons and is saved with the partner; without a name the card refuses him.
TEST_F(TCardEditFrames, AContactPersonIsMadeOnHisCardAndNeedsAName) {
  // The name is kept in several languages: typed, it is the user's language's text.
  auto TypeName = [](TgarDBMultiLanguageEdit* E, const char* Text) {
    E->InnerEdit()->setText(QString::fromUtf8(Text));
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    return E->ValidateEdit(false);
  };
  TDialogScript Script;
  {
    TvkcPartnerEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(203), false));
    const int Before = F.dfVkc_partnercontact->GetDataSet()->RecordCount();
    auto Fill = [&](TpulForm& Form) {
      auto* Card = dynamic_cast<TvkcContactEditFrame*>(&Form);
      ASSERT_NE(Card, nullptr);
      EXPECT_EQ(Card->windowTitle().toStdString(), "Контактное лицо");
      ASSERT_TRUE(TypeName(Card->eName_multilanguage, "Орлова Марина"));
      Type(Card->ePositionId, Variant(3));
      Type(Card->ePhone, Variant("+7 900 557-0203"));
      Type(Card->eIsChiefaccountant, Variant(true));
      Card->show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Card, "ContactPersonCard").empty());
    };
    Script.Answers = {{"vkcContactEditFrame", {}, {}, "bOK", Fill}};
    ASSERT_TRUE(F.EditContact(true));
    EXPECT_TRUE(Script.Answers.empty());
    EXPECT_EQ(F.dfVkc_partnercontact->GetDataSet()->RecordCount(), Before + 1);

    // The same card over the new row, its name emptied: refused with the field's message.
    ASSERT_TRUE(F.dfVkc_partnercontact->Edit());
    TvkcContactEditFrame Card(nullptr, F.dfVkc_partnercontact);
    ASSERT_TRUE(TypeName(Card.eName_multilanguage, ""));
    Script.Answers = {Message("OK")};
    EXPECT_FALSE(Card.TakeRow());
    ASSERT_FALSE(Script.Seen.empty());
    EXPECT_NE(Script.Seen.back().find("Поле не может быть пустым"), std::string::npos) << Script.Seen.back();
    ASSERT_TRUE(TypeName(Card.eName_multilanguage, "Орлова Марина"));
    EXPECT_TRUE(Card.TakeRow());
    ASSERT_EQ(ApplyError(F), "");
  }
  TvkcPartnerEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(203), true, false));
  TDataSet* C = Again.dfVkc_partnercontact->GetDataSet();
  ASSERT_TRUE(C->Locate("Phone", Variant("+7 900 557-0203"), 0));
  EXPECT_EQ(C->FieldByName("Name_multilanguage")->AsString(), "Орлова Марина");
  EXPECT_TRUE(C->FieldByName("IsChiefaccountant")->AsBoolean());
  EXPECT_EQ(C->FieldByName("PositionId")->AsInteger(), 3);
}

// A supplier's card links to its report-delivery settings: the link shows while a service
// provider is browsed or edited, and a click opens the delivery service's page for the employee's
// organisation and the supplier's code (nothing without a delivery address).
TEST_F(TCardEditFrames, ASuppliersCardLinksToItsReportDeliverySettings) {
  std::vector<std::string> Opened;
  OpenWebLinkHook() = [&](const std::string& Address) { Opened.push_back(Address); };
  struct Case {
    int Partner;
    bool Edit, Shown;
  };
  for (const Case& C : {Case{40, false, true}, Case{40, true, true}, Case{3, false, false}}) {
    TvkcPartnerEditFrame F;
    ASSERT_TRUE(C.Edit ? F.Edit(Variant(C.Partner), false) : F.Open(Variant(C.Partner), true, false));
    EXPECT_EQ(F.bReportDeliveryURL->isVisibleTo(&F), C.Shown) << C.Partner;
  }
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Open(Variant(40), true, false));
  std::string Expected;
  vkcCommonData()->BuildReportDeliveryURL(VkcEnvironment()->GetOrgId(), Variant::Null(),
                                          F.DataFrame()->GetDataSet()->FieldByName("CID")->Value(), Expected);
  EXPECT_EQ(F.ReportDeliveryURL(), Expected);
  F.bReportDeliveryURL->click();
  EXPECT_EQ(Opened, Expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{Expected});
  // The link itself: the organisation's delivery address with the supplier's code.
  std::string Link;
  vkcCommonData()->BuildReportDeliveryURL(Variant(1), Variant::Null(), Variant("SUP-040"), Link);
  EXPECT_EQ(Link.rfind("https://reports.voyage.example/receivers-tl?auth=", 0), 0u) << Link;
  EXPECT_NE(Link.find("&supplier=SUP-040"), std::string::npos) << Link;
  OpenWebLinkHook() = nullptr;
  F.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerCardReportDeliveryLink").empty());
}

// A contact person held by another view's cell, edited through a partner card never shown: an
// empty cell makes a new contact person whose key it then holds; the key opens him again.
TEST_F(TCardEditFrames, AContactPersonOfAViewsCellIsEditedThroughAHiddenPartnerCard) {
  TDialogScript Script;
  auto Fill = [](const char* Phone) {
    return [Phone](TpulForm& Form) {
      auto* Card = dynamic_cast<TvkcContactEditFrame*>(&Form);
      ASSERT_NE(Card, nullptr);
      if (VarIsEmptyValue(Card->eName_multilanguage->EditValue())) {
        Card->eName_multilanguage->InnerEdit()->setText(QStringLiteral("Лебедева Ирина"));
        Card->eName_multilanguage->InnerEdit()->textEdited(Card->eName_multilanguage->InnerEdit()->text());
        ASSERT_TRUE(Card->eName_multilanguage->ValidateEdit(false));
      }
      Type(Card->ePhone, Variant(Phone));
    };
  };
  Variant Contact = Variant::Null();
  Script.Answers = {{"vkcContactEditFrame", {}, {}, "bOK", Fill("+7 900 557-0301")}};
  ASSERT_TRUE(EditPartnerContact(Contact, Variant(203), false));
  EXPECT_TRUE(Script.Answers.empty());
  ASSERT_FALSE(VarIsEmptyValue(Contact));
  Script.Answers = {{"vkcContactEditFrame", {}, {}, "bOK", Fill("+7 900 557-0302")}};
  Variant Same = Contact;
  ASSERT_TRUE(EditPartnerContact(Same, Variant(203), false));
  EXPECT_TRUE(VarSameValues(Same, Contact));
  TvkcPartnerEditFrame Again;
  ASSERT_TRUE(Again.Open(Variant(203), true, false));
  TDataSet* C = Again.dfVkc_partnercontact->GetDataSet();
  ASSERT_TRUE(C->Locate("Id", Contact, 0));
  EXPECT_EQ(C->FieldByName("Name_multilanguage")->AsString(), "Лебедева Ирина");
  EXPECT_EQ(C->FieldByName("Phone")->AsString(), "+7 900 557-0302");
}

// An outside system's partner and the juridical person cards opened from it: the card opened from
// the list registers with the partner and leaves it when it closes; a juridical person whose box is
// ticked on a registered card is linked to the partner; a partner that is not the outside
// system's refuses the mark and puts the box back.
TEST_F(TCardEditFrames, AnOutsideSystemsPartnerLinksWhatItsJuridicalPersonCardsMarkAsItsOwn) {
  TDialogScript Script;
  auto SavedRight = TvkcExternalOwnedControlRule::ModifyRightHook();
  TvkcExternalOwnedControlRule::ModifyRightHook() = [] { return true; };
  TpulForm Form;
  auto* Box = new TgarCheckBox(&Form);
  Variant OwnerId;
  {
    TvkcPartnerEditFrame Own;
    ASSERT_TRUE(Own.Open(Variant(200), false, false));
    TvkcJuridicalPersonEditFrame Card;
    Box->SetEditValue(Variant(true));
    Script.Answers = {Message("OK")};
    Own.HandleExternalOwnerEvent(&Card, Box, OwnerId, false, nullptr);
    ASSERT_EQ(Script.Seen.size(), 1u);
    EXPECT_NE(Script.Seen[0].find("Внешний клиент не является владельцем партнера, к которому относится данное юридическое лицо"),
              std::string::npos)
        << Script.Seen[0];
    EXPECT_FALSE(VarToBoolOrFalse(Box->EditValue()));
    EXPECT_EQ(VarToIntDef(OwnerId, 0), 200);
  }

  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Open(Variant(46), false, false));
  ASSERT_TRUE(F.Rule().BoxChecked());
  TDataSet& Links = *F.dfVkc_partnerjuridicalperson->GetDataSet();
  ASSERT_TRUE(Links.Locate("JuridicalPersonId", Variant(236), {}));
  ASSERT_TRUE(F.OpenJuridicalPersonCard(false));
  ASSERT_FALSE(F.JuridicalPersonFrames().empty());
  TvkcJuridicalPersonEditFrame* Opened = F.JuridicalPersonFrames().back();
  ASSERT_EQ(F.OwnedObjects().size(), 1u);
  EXPECT_EQ(F.OwnedObjects()[0].Frame, Opened);
  EXPECT_TRUE(Opened->Rule().OnOwner != nullptr);
  Opened->window()->close();
  QApplication::processEvents();
  WaitUntil([&] { return F.OwnedObjects().empty() || F.OwnedObjects()[0].Frame == nullptr; });
  ASSERT_EQ(F.OwnedObjects().size(), 1u);
  EXPECT_EQ(F.OwnedObjects()[0].Frame, nullptr);

  // Another juridical person's card registers, and its ticked box links its record to the partner.
  TvkcJuridicalPersonEditFrame Other;
  ASSERT_TRUE(Other.Open(Variant(211), false, false));
  Box->SetEditValue(Variant(false));
  F.HandleExternalOwnerEvent(&Other, Box, OwnerId, false, [](bool) {});
  ASSERT_EQ(F.OwnedObjects().size(), 2u);
  const int Before = Links.RecordCount();
  Box->SetEditValue(Variant(true));
  Script.Seen.clear();
  // The partner starts editing for the link: the outside owner's question is confirmed.
  Script.Answers = {Message("OK")};
  F.HandleExternalOwnerEvent(&Other, Box, OwnerId, false, nullptr);
  EXPECT_EQ(Links.RecordCount(), Before + 1);
  EXPECT_TRUE(Links.Locate("JuridicalPersonId", Variant(211), {}));
  EXPECT_TRUE(F.OwnedObjects()[1].Modified);
  EXPECT_EQ(VarToIntDef(OwnerId, 0), 46);
  // The partner lets its owner go: kept, the card still hands the owner to its bank cards; not
  // kept, it no longer does.
  Other.OnBankOwner = [](TgarClientEditFrame*, TgarCustomEdit*, Variant&, bool, const std::function<void(bool)>&) {};
  F.DetachOwnedJuridicalPersons(true);
  EXPECT_TRUE(Other.OnBankOwner != nullptr);
  F.DetachOwnedJuridicalPersons(false);
  EXPECT_TRUE(Other.OnBankOwner == nullptr);
  F.DataFrame()->Cancel();
  TvkcExternalOwnedControlRule::ModifyRightHook() = SavedRight;
}

// The partner dialog opens the card of the focused partner from its key column: that column alone
// opens in place, its editor takes no typing and shows the card's button only.
TEST_F(TCardEditFrames, TheSelectDialogsKeyColumnOpensTheFocusedRecordsCard) {
  TDialogScript Script;
  TvkcPartnerSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
               VarArrayOf({Variant("PartnerDialogKind"), Variant(0), Variant::Null()}));
  D.show();
  D.eGeo->SetEditValueAsTyped(Geo(8, 4), true);
  D.bRefresh->click();
  TgarGridDBDataController* C = D.Grid->Levels()[0]->View()->DataController();
  ASSERT_NE(D.CardColumn(), nullptr);
  EXPECT_TRUE(D.CardColumn()->Editing);
  EXPECT_FALSE(C->ColumnByName("clTown")->Editing);
  auto* P = dynamic_cast<TgarCustomDropDownEditProperties*>(D.CardColumn()->Properties);
  ASSERT_NE(P, nullptr);
  std::vector<TgarEditButtonKind> Shown;
  for (const TgarEditButton& B : P->Buttons())
    if (B.Visible) Shown.push_back(B.Kind);
  EXPECT_EQ(Shown, std::vector<TgarEditButtonKind>{bkGlyph});
  EXPECT_EQ(P->EditingStyle(), esFixedList);
  EXPECT_FALSE(P->ImmediateDropDown());
  ASSERT_TRUE(D.FocusRecordOf(C, C->FindRecordIndexByKey(Variant(200))));
  int Opened = 0;
  Script.Answers = {{"TgarApplicationEditDialog", {}, {}, "bCancel", [&](TpulForm& Form) {
                       auto* Card = Form.findChild<TvkcPartnerEditFrame*>();
                       ASSERT_NE(Card, nullptr);
                       Opened = VarToIntDef(Card->DataSet()->FieldByName("Id")->Value(), 0);
                     }}};
  ASSERT_TRUE(P->OnButtonClick);
  P->OnButtonClick(nullptr, int(P->Buttons().size()) - 1);
  EXPECT_TRUE(Script.Answers.empty());
  EXPECT_EQ(Opened, 200);
}
