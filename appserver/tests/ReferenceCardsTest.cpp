// The reference cards on the stand-in over its socket front with real sessions: a partner, a
// juridical person and a bank read whole with their nested rows, saved in one transaction (every
// kind of change under its privilege, required fields, records in use kept), an outside system's
// record refused to those who may not change it, and a juridical person that never ends a save,
// failed or not, with two default accounts in one currency. Also the user accounts an agency tunes
// itself: its own only, without passwords, new ones with its role only.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <tuple>

#include "appserver/tests/TestCards.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protNewKeys.h"
#include "protocol/protVkcReference.h"
#include "protocol/protVkoReference.h"
#include "protocol/protZepReference.h"
#include "connection/rotGuid.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

namespace R = protVkcReference;

// The value holds a text for RUS alone, as a field whose name ends in _multilanguage takes it.
Variant Russian(const char16_t* Text) {
  Variant V;
  SetMLText(V, LanguageCodeToId("RUS"), Text);
  return V;
}

// A logged-in session that opens cards over its own connection, so whatever a test reads or saves
// through it is judged by that user's rights.
struct TCardUser : TFrontSession {
  using TFrontSession::TFrontSession;
  std::unique_ptr<TCardDataSet> Open(const TprotProvider& P, const char* Param, const Variant& Value) {
    return OpenCard(*this, P, Param, Value);
  }
  // Opens a card by its key. Tests pass -1 when they are about to append a new record and need
  // just the empty card.
  std::unique_ptr<TCardDataSet> Card(const TprotProvider& P, int32_t Id) { return Open(P, "Id", Variant(Id)); }
};

// Reads the server's database directly under its lock, past the sessions and their rights, so a
// test can compare what was stored with what a client was told. The statement must yield a row, as
// COUNT(*) does even for an empty table.
int64_t Count(TFrontServer& S, const std::string& Sql) {
  std::lock_guard G(S.Server->Database().Lock());
  return S.Server->Database().Query(Sql).Rows[0][0].AsInt64();
}

std::string Value(TFrontServer& S, const std::string& Sql) {
  std::lock_guard G(S.Server->Database().Lock());
  const auto R = S.Server->Database().Query(Sql);
  return R.Rows.empty() ? std::string("<none>") : VarToStr(R.Rows[0][0]);
}

// An empty result means the action went through; otherwise it is the error text, so a table of
// cases can hold both outcomes in one string.
std::string CardOutcome(const std::function<void()>& F) { return ServerErrorOf(F); }

}  // namespace

TEST(ReferenceCards, APartnerIsReadWithItsGroupsJuridicalPersonsOfficeAndContacts) {
  TFrontServer S("cards_read");
  TCardUser Manager(S, "manager");
  auto P = Manager.Card(R::vkc_Partner_Edit, 200);
  ASSERT_EQ(P->RecordCount(), 1);
  EXPECT_EQ(P->FieldByName("ShortName")->AsString(), "Аквамарин");
  EXPECT_EQ(GetMLText(P->FieldByName("Name_multilanguage")->Value(), LanguageCodeToId("EN"), true), u"Aquamarine Hotel LLC");
  struct Case {
    const char* Field;
    int Rows;
  } Cases[] = {{R::Field::vkc_partnergroup, 1}, {R::Field::vkc_PartnerJuridicalPerson, 1}, {R::Field::vkc_companycontact, 1},
               {R::Field::vkc_PartnerContact, 2}};
  // The field name is printed with a failure, since the cases share this one line.
  for (const Case& C : Cases) EXPECT_EQ(Nested(*P, C.Field)->RecordCount(), C.Rows) << C.Field;
  auto J = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  EXPECT_EQ(J->FieldByName("TIN")->AsString().size(), 10u);
  EXPECT_EQ(J->FieldByName("KPP")->AsString(), "236701001");
  auto Accounts = Nested(*J, R::Field::vkc_BankAccount);
  EXPECT_EQ(Accounts->RecordCount(), 3);
  EXPECT_EQ(Accounts->FieldByName("Account")->AsString().substr(0, 8), "40702810");
  auto B = Manager.Card(R::vkc_Bank_Edit, 20);
  EXPECT_EQ(B->FieldByName("BIC")->AsString(), "040349101");
  auto InBank = Manager.Open(R::vkc_Bank_BankAccount_Load, "BankId", Variant(20));
  // The expected number is counted in the table itself, so the check follows the demo data.
  EXPECT_EQ(InBank->RecordCount(), Count(S, "SELECT COUNT(*) FROM vkc_bankaccount WHERE BankId = 20"));
  // Juridical person 200 has three accounts, so more than three here shows that the list covers
  // other holders too.
  EXPECT_GT(InBank->RecordCount(), 3);
}

// Each kind of change needs its privilege: the reader views, the agency not even that.
TEST(ReferenceCards, WhoMayReadAndChangeTheCards) {
  TFrontServer S("cards_rights");
  const std::string Denied = "as_AccessDenied";
  // An empty Read or Change means the step is allowed.
  struct Case {
    const char* User;
    std::string Read, Change;
  } Cases[] = {{"admin", "", ""}, {"manager", "", ""}, {"reader", "", Denied}, {"agency", Denied, Denied}};
  // The number makes each attempt's text its own: admin writes 1, manager 2 and reader 3, so a
  // text left by an earlier user cannot pass for a later user's save.
  int Try = 0;
  for (const Case& C : Cases) {
    TCardUser U(S, C.User);
    std::unique_ptr<TCardDataSet> Bank;
    EXPECT_EQ(CardOutcome([&] { Bank = U.Card(R::vkc_Bank_Edit, 21); }), C.Read) << C.User;
    // A refused read leaves the pointer null, so there is no card to change.
    if (!Bank) continue;
    const std::string Comment = "Проверка " + std::to_string(++Try);
    EXPECT_EQ(CardOutcome([&] {
                Bank->Edit();
                Bank->FieldByName("Comment")->SetAsString(Comment);
                Bank->Post();
                Bank->ApplyUpdates(0);
              }),
              C.Change)
        << C.User;
    // Compares two truths: the text is stored exactly when the change was allowed. A refusal that
    // still wrote would fail here just as a silent loss would. COALESCE turns a null comment into
    // an empty text.
    EXPECT_EQ(Value(S, "SELECT COALESCE(Comment, '') FROM vkc_bank WHERE Id = 21") == Comment, C.Change.empty()) << C.User;
  }
}

// Three kinds of change travel in one ApplyUpdates: the partner's own field, a deleted group and
// an added contact. The nested datasets are not saved separately; their changes go with the
// partner's.
TEST(ReferenceCards, ASaveChangesTheCardAndItsNestedRowsInOneGo) {
  TFrontServer S("cards_save");
  TCardUser Manager(S, "manager");
  auto P = Manager.Card(R::vkc_Partner_Edit, 201);
  // Taken before the save, as the check afterwards is for one contact more than this.
  const int64_t Contacts = Count(S, "SELECT COUNT(*) FROM vkc_partnercontact WHERE PartnerId = 201");
  P->Edit();
  P->FieldByName("Name")->SetAsString("ООО «Гостиница Бриз-2»");
  P->Post();
  auto Groups = Nested(*P, R::Field::vkc_partnergroup);
  // Deletes the row the nested dataset stands on. The table must then hold no group for this
  // partner, so partner 201 starts with a single one.
  Groups->Delete();
  auto People = Nested(*P, R::Field::vkc_PartnerContact);
  People->Append();
  // A negative key stands in until the server assigns a real one; the save reports the pair in
  // Keys.
  People->FieldByName("Id")->SetValue(Variant(-1));
  People->FieldByName("Name_multilanguage")->SetValue(Russian(u"Морозов Андрей"));
  People->FieldByName("Phone")->SetAsString("+7 900 111-22-33");
  People->Post();
  // Zero means that not a single error is tolerated.
  P->ApplyUpdates(0);
  EXPECT_EQ(Value(S, "SELECT Name FROM vkc_partner WHERE Id = 201"), "ООО «Гостиница Бриз-2»");
  // The new contact's temporary key and the one the server gave it.
  ASSERT_EQ(P->Keys.size(), 1u);
  EXPECT_EQ(P->Keys[0].Table, "vkc_partnercontact");
  EXPECT_EQ(P->Keys[0].Temporary, -1);
  // The new contact was inserted last, so its key is the highest in the table.
  EXPECT_EQ(std::to_string(P->Keys[0].Key), Value(S, "SELECT MAX(Id) FROM vkc_partnercontact"));
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_partnergroup WHERE PartnerId = 201"), 0);
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_partnercontact WHERE PartnerId = 201"), Contacts + 1);
  // With the newest contact first, Value returns the phone of the row just added.
  EXPECT_EQ(Value(S, "SELECT Phone FROM vkc_partnercontact WHERE PartnerId = 201 ORDER BY Id DESC"), "+7 900 111-22-33");
  // Read again, the card shows what was saved; the other cards stand as they were.
  auto Again = Manager.Card(R::vkc_Partner_Edit, 201);
  EXPECT_EQ(Again->FieldByName("Name")->AsString(), "ООО «Гостиница Бриз-2»");
  EXPECT_EQ(Nested(*Again, R::Field::vkc_PartnerContact)->RecordCount(), Contacts + 1);
  // Partner 200 keeps its group, which shows that the delete was confined to partner 201.
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_partnergroup WHERE PartnerId = 200"), 1);
}

// A save with a missing field or a refused row saves nothing of itself; a record others name stays.
TEST(ReferenceCards, BadInputIsRefusedAndLosesNothing) {
  TFrontServer S("cards_refuse");
  TCardUser Manager(S, "manager"), Admin(S, "admin");
  // Do runs the whole attempt from opening the card to saving it, and Error is the exact text the
  // user must get.
  struct Case {
    const char* What;
    std::function<void()> Do;
    std::string Error;
  };
  // Both counts are taken before the first attempt and compared after the last one. The case that
  // gives bank 22 another key changes no count.
  const int64_t Banks = Count(S, "SELECT COUNT(*) FROM vkc_bank");
  const int64_t Contacts = Count(S, "SELECT COUNT(*) FROM vkc_partnercontact");
  // The attempts are only stored here and run in this order further down. They refer to the server
  // and sessions by reference, so those must outlive the list.
  std::vector<Case> Cases = {
      {"a bank without its BIC",
       [&] {
         // BIC is the one field of the new bank deliberately left out, so the message must name
         // it.
         auto B = Manager.Card(R::vkc_Bank_Edit, -1);
         B->Append();
         B->FieldByName("Id")->SetValue(Variant(-1));
         B->FieldByName("ShortName")->SetAsString("Новый");
         B->FieldByName("Name")->SetAsString("АО «Новый банк»");
         B->FieldByName("CorrAccount")->SetAsString("30101810000000000999");
         B->Post();
         B->ApplyUpdates(0);
       },
       "не заполнено поле «БИК»"},
      {"a partner whose new contact has no name",
       [&] {
         // The new CID would be acceptable by itself. It is sent along with a bad contact to show
         // that the good part is dropped too: CID must still be SUP-202 at the end.
         auto P = Manager.Card(R::vkc_Partner_Edit, 202);
         P->Edit();
         P->FieldByName("CID")->SetAsString("SUP-X");
         P->Post();
         auto People = Nested(*P, R::Field::vkc_PartnerContact);
         People->Append();
         People->FieldByName("Id")->SetValue(Variant(-1));
         People->FieldByName("Phone")->SetAsString("+7 900 000-00-01");
         People->Post();
         P->ApplyUpdates(0);
       },
       "Контактное лицо: не заполнено поле «Краткое имя»"},
      {"a bank that holds accounts",
       [&] {
         // The administrator does the deleting, and the expected text names the use of the record
         // and not a missing right.
         auto B = Admin.Card(R::vkc_Bank_Edit, 20);
         B->Delete();
         B->ApplyUpdates(0);
       },
       "Запись используется в других документах и не может быть удалена"},
      {"a card that is not there",
       [&] {
         auto B = Manager.Card(R::vkc_Bank_Edit, 22);
         // The record gets another key after the card was read, so the save looks for bank 22 and
         // no longer finds it, as if another user had deleted it.
         S.Server->Database().Execute("UPDATE vkc_bank SET Id = 922 WHERE Id = 22");
         B->Edit();
         B->FieldByName("Comment")->SetAsString("x");
         B->Post();
         B->ApplyUpdates(0);
       },
       "Запись была изменена или удалена другим пользователем"},
  };
  for (const Case& C : Cases) EXPECT_EQ(CardOutcome(C.Do), C.Error) << C.What;
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_bank"), Banks);
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_partnercontact"), Contacts);
  EXPECT_EQ(Value(S, "SELECT CID FROM vkc_partner WHERE Id = 202"), "SUP-202");
}

// Partner 46 belongs to an outside system: the operator's manager may not change it (no demo role
// grants the right), the administrator may.
TEST(ReferenceCards, AnOutsideSystemsRecordIsChangedOnlyWithTheRightToDoSo) {
  TFrontServer S("cards_external");
  // The manager is tried first. Each user writes a text with his own login in it, so the final
  // EXT-admin tells whose save was kept.
  for (const auto& [User, Error] : {std::pair<const char*, std::string>{"manager",
                                                                       "Изменение документа сотрудникам компании туроператора "
                                                                       "запрещено. Владельцем документа является внешний клиент"},
                                   {"admin", ""}}) {
    TCardUser U(S, User);
    auto P = U.Card(R::vkc_Partner_Edit, 46);
    // Without this mark on partner 46 the expected refusal would have no ground, so the test stops
    // here if the demo data differ.
    ASSERT_TRUE(P->FieldByName("ExternalOwned")->AsBoolean());
    EXPECT_EQ(CardOutcome([&] {
                P->Edit();
                P->FieldByName("CID")->SetAsString(std::string("EXT-") + User);
                P->Post();
                P->ApplyUpdates(0);
              }),
              Error)
        << User;
  }
  EXPECT_EQ(Value(S, "SELECT CID FROM vkc_partner WHERE Id = 46"), "EXT-admin");
}

// One default account per currency: a save that would leave two is refused whole, and the
// accounts are as they were; moving the default from one account to another in one save is fine.
TEST(ReferenceCards, AJuridicalPersonNeverKeepsTwoDefaultAccountsInOneCurrency) {
  TFrontServer S("cards_default");
  TCardUser Manager(S, "manager");
  // Joins the keys of the default accounts into one text, so a single comparison shows both a new
  // mark and a lost one.
  const std::string Defaults = "SELECT group_concat(Id) FROM (SELECT Id FROM vkc_bankaccount WHERE JuridicalPersonId = 200 "
                               "AND IsDefault <> 0 ORDER BY Id)";
  const std::string Before = Value(S, Defaults);
  const int64_t Accounts = Count(S, "SELECT COUNT(*) FROM vkc_bankaccount WHERE JuridicalPersonId = 200");
  auto J = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  auto A = Nested(*J, R::Field::vkc_BankAccount);
  // The new account is marked as default in currency 1 while the existing default there keeps its
  // mark, so the save would end with two.
  A->Append();
  A->FieldByName("Id")->SetValue(Variant(-1));
  A->FieldByName("Account")->SetAsString("40702810999999999999");
  A->FieldByName("BankId")->SetValue(Variant(21));
  A->FieldByName("CurrencyId")->SetValue(Variant(1));
  A->FieldByName("IsDefault")->SetValue(Variant(true));
  A->Post();
  EXPECT_EQ(CardOutcome([&] { J->ApplyUpdates(0); }), "У юридического лица может быть только один счет по умолчанию в валюте «руб.»");
  // The marks and the number of accounts are both checked, since a refused save must leave neither
  // the new row nor a changed mark.
  EXPECT_EQ(Value(S, Defaults), Before);
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_bankaccount WHERE JuridicalPersonId = 200"), Accounts);

  // The same save with the old default account's mark taken away goes through.
  auto J2 = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  auto A2 = Nested(*J2, R::Field::vkc_BankAccount);
  // Moves to the account that is both default and in currency 1. The test cannot go on without it,
  // as the edit below would hit some other account.
  ASSERT_TRUE(A2->Locate("IsDefault;CurrencyId", VarArrayOf({Variant(true), Variant(1)}), 0));
  // The key is noted now, because the append below moves the dataset off this account.
  const std::string Old = A2->FieldByName("Id")->AsString();
  A2->Edit();
  A2->FieldByName("IsDefault")->SetValue(Variant(false));
  A2->Post();
  A2->Append();
  A2->FieldByName("Id")->SetValue(Variant(-1));
  A2->FieldByName("Account")->SetAsString("40702810999999999999");
  A2->FieldByName("BankId")->SetValue(Variant(21));
  A2->FieldByName("CurrencyId")->SetValue(Variant(1));
  A2->FieldByName("IsDefault")->SetValue(Variant(true));
  A2->Post();
  EXPECT_EQ(CardOutcome([&] { J2->ApplyUpdates(0); }), "");
  // One mark in this currency is not enough by itself: the next two checks make sure it is on the
  // new account and gone from the old one.
  EXPECT_EQ(Value(S, "SELECT COUNT(*) FROM vkc_bankaccount WHERE JuridicalPersonId = 200 AND CurrencyId = 1 AND IsDefault <> 0"), "1");
  EXPECT_EQ(Value(S, "SELECT AccountNumber FROM vkc_bankaccount WHERE JuridicalPersonId = 200 AND CurrencyId = 1 AND IsDefault <> 0"),
            "40702810999999999999");
  EXPECT_EQ(Value(S, "SELECT IsDefault FROM vkc_bankaccount WHERE Id = " + Old), "0");
}

// A private person's card: read with the personal cards he holds, changed by those who may change
// persons, the cards themselves never through it; a person who holds a card stays.
TEST(ReferenceCards, APersonsCardShowsHisPersonalCardsAndChangesOnlyThePerson) {
  TFrontServer S("cards_person");
  const std::string Denied = "as_AccessDenied";
  // Read and Change hold the expected error, empty where the step is allowed. The user without an
  // employee is refused at the read and does not get as far as a change.
  struct Case {
    const char* User;
    std::string Read, Change;
  } Cases[] = {{"manager", "", ""}, {"reader", "", Denied}, {"noemployee", Denied, Denied}};
  int Try = 0;
  for (const Case& C : Cases) {
    TCardUser U(S, C.User);
    std::unique_ptr<TCardDataSet> Person;
    EXPECT_EQ(CardOutcome([&] { Person = U.Card(R::vkc_Person_Edit, 1); }), C.Read) << C.User;
    if (!Person) continue;
    EXPECT_EQ(Person->FieldByName("LastName")->AsString(), "Иванов");
    // The personal card is a nested row of the person, so it arrives with him in the same read.
    EXPECT_EQ(Nested(*Person, R::Field::vkc_PersonalCard)->FieldByName("DocNumber")->AsString(), "ПК-000101");
    const std::string Phone = "+7 916 555-10-0" + std::to_string(++Try);
    EXPECT_EQ(CardOutcome([&] {
                Person->Edit();
                Person->FieldByName("Phone")->SetAsString(Phone);
                Person->Post();
                Person->ApplyUpdates(0);
              }),
              C.Change)
        << C.User;
    EXPECT_EQ(Value(S, "SELECT Phone FROM vkc_physicalperson WHERE Id = 1") == Phone, C.Change.empty()) << C.User;
  }
  TCardUser Manager(S, "manager");
  auto Person = Manager.Card(R::vkc_Person_Edit, 1);
  auto Cards = Nested(*Person, R::Field::vkc_PersonalCard);
  // The edit is accepted in the client's dataset; it is the save through the person that must fail
  // and leave the stored number as it was.
  Cards->Edit();
  Cards->FieldByName("DocNumber")->SetAsString("ПК-999999");
  Cards->Post();
  EXPECT_NE(CardOutcome([&] { Person->ApplyUpdates(0); }), "");
  EXPECT_EQ(Value(S, "SELECT DocNumber FROM vkc_personalcard WHERE Id = 1"), "ПК-000101");
  TCardUser Admin(S, "admin");
  // A card of his own for the administrator, as the manager's still carries the refused change.
  auto Holder = Admin.Card(R::vkc_Person_Edit, 1);
  EXPECT_NE(CardOutcome([&] {
              Holder->Delete();
              Holder->ApplyUpdates(0);
            }),
            "");
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_physicalperson WHERE Id = 1"), 1);
}

// A juridical person's print requisites: the card shows the latest record with the names of the
// people it names; a change is saved as a new record, so the history keeps every earlier one, and a
// save that would rewrite or delete a record of the history is refused.
// A private person as the light order book editor holds him: the person with his contact, whose
// name parts are multi-language texts; read by those who see the books' persons, never changed
// through it.
TEST(ReferenceCards, APrivatePersonsDetailNamesHimInHisContactAndTakesNoChange) {
  namespace K = protVkoReference;
  TFrontServer S("cards_person_detail");
  // Read is the error expected on opening. There is no column for changes, since those are refused
  // even to users who may read.
  struct Case {
    const char* User;
    std::string Read;
  } Cases[] = {{"manager", ""}, {"reader", ""}, {"noemployee", "as_AccessDenied"}};
  for (const Case& C : Cases) {
    TCardUser U(S, C.User);
    std::unique_ptr<TCardDataSet> Detail;
    EXPECT_EQ(CardOutcome([&] { Detail = U.Card(K::vko_Person_EditDetail, 1); }), C.Read) << C.User;
    if (!Detail) continue;
    ASSERT_EQ(Detail->RecordCount(), 1);
    // The data lie three levels deep: the detail holds the person, the person holds the contact,
    // and the names are in the contact.
    auto Person = Nested(*Detail, K::Field::vkc_Person);
    ASSERT_EQ(Person->RecordCount(), 1);
    EXPECT_EQ(Person->FieldByName("PassportNumber")->AsString(), "4510 123456");
    auto Contact = Nested(*Person, K::Field::vkc_Contact);
    ASSERT_EQ(Contact->RecordCount(), 1);
    const TpulLanguageId Rus = LanguageCodeToId("RUS");
    struct Name {
      const char* Field;
      std::u16string Text;
    } Names[] = {{"LastName_multilanguage", u"Иванов"}, {"FirstName_multilanguage", u"Иван"},
                 {"MiddleName_multilanguage", u"Петрович"}, {"Name_multilanguage", u"Иванов Иван Петрович"}};
    // Asks for the Russian text of each part and of the whole name, which are separate fields.
    for (const Name& N : Names) EXPECT_EQ(GetMLText(Contact->FieldByName(N.Field)->Value(), Rus), N.Text) << N.Field;
    EXPECT_EQ(Contact->FieldByName("Birthday")->AsFloat(), 29221);
    EXPECT_EQ(Contact->FieldByName("Phone")->AsString(), "+7 916 555-10-01");
    // The edit is made in the innermost dataset and saved through the outermost, so the refusal
    // covers changes at depth as well.
    Contact->Edit();
    Contact->FieldByName("Phone")->SetAsString("+7 000 000-00-00");
    Contact->Post();
    EXPECT_NE(CardOutcome([&] { Detail->ApplyUpdates(0); }), "") << C.User;
    EXPECT_EQ(Value(S, "SELECT Phone FROM vkc_physicalperson WHERE Id = 1"), "+7 916 555-10-01");
  }
  TCardUser Manager(S, "manager");
  // An unknown key gives an empty card and no error, so a caller has to check for a record.
  EXPECT_TRUE(Manager.Card(K::vko_Person_EditDetail, 987654)->IsEmpty()) << "no such person";
}

TEST(ReferenceCards, PrintRequisitesAreAddedNeverRewrittenAndTheirHistoryListsEveryRecord) {
  TFrontServer S("cards_requisites");
  TCardUser Manager(S, "manager");
  const auto Rus = LanguageCodeToId("RUS");
  auto J = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  auto Shown = Nested(*J, R::Field::vkc_PrintRequisites);
  ASSERT_EQ(Shown->RecordCount(), 1);
  // The person already has earlier requisites, and the card shows just the most recent record,
  // number 201.
  EXPECT_EQ(Shown->FieldByName("Id")->AsInteger(), 201);
  EXPECT_EQ(GetMLText(Shown->FieldByName("DirectorName_multilanguage")->Value(), Rus, true), u"Смирнова Анна");
  EXPECT_EQ(GetMLText(Shown->FieldByName("ChiefAcName_multilanguage")->Value(), Rus, true), u"Кузнецов Сергей");

  // The people who may sign: the partner's contact persons, or the operator's working employees
  // for its own juridical person.
  auto Signers = [&](const Variant& Id, int OwnerType, const Variant& OwnerId) {
    TLinkedClientDataSet D;
    D.Link = Manager.Link;
    D.SetAppServer(Manager.Client.Broker.GetServer());
    D.SetProviderName(R::vkc_JuridicalPersonContact_Load.Name);
    D.Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Id);
    D.Params().CreateParam(ftInteger, "OwnerType", ptInput).SetValue(Variant(OwnerType));
    D.Params().CreateParam(ftInteger, "OwnerId", ptInput).SetValue(OwnerId);
    D.Open();
    std::string Ids;
    for (D.First(); !D.Eof(); D.Next())
      Ids += (Ids.empty() ? "" : ",") + D.FieldByName("Id")->AsString() + (D.FieldByName("IsDirector")->AsBoolean() ? "D" : "") +
             (D.FieldByName("IsChiefAccountant")->AsBoolean() ? "C" : "");
    return Ids;
  };
  EXPECT_EQ(Signers(Variant(200), 3, Variant(200)), "200D,201C");
  // The same people are found from the juridical person alone, with no owner given.
  EXPECT_EQ(Signers(Variant(200), 0, Variant::Null()), "200D,201C");
  // And from the owner alone, with no juridical person's key given.
  EXPECT_EQ(Signers(Variant::Null(), 3, Variant(202)), "204D,205C");
  // For the operator's own juridical person the expected list is built from its employees who are
  // not fired, each marked as fit for both roles.
  EXPECT_EQ(Signers(Variant(1), 0, Variant::Null()), Value(S, "SELECT group_concat(Id || 'DC') FROM (SELECT e.Id FROM vkc_employee e "
                                                               "JOIN vkc_orgjuridicalperson o ON o.OrgId = e.OrgId AND o.JuridicalPersonId = 1 "
                                                               "WHERE e.Fired = 0 ORDER BY e.Id)"));

  // A change is a new record; the earlier ones stay as they were.
  Shown->Append();
  Shown->FieldByName("Id")->SetValue(Variant(-1));
  Shown->FieldByName("DirectorId")->SetValue(Variant(200));
  // The chief accountant was 201 and becomes 200, the same person as the director, so the name on
  // the card must change with the key.
  Shown->FieldByName("ChiefAccountantId")->SetValue(Variant(200));
  Shown->FieldByName("InvoicePrintFormId")->SetValue(Variant(106));
  Shown->Post();
  EXPECT_EQ(CardOutcome([&] { J->ApplyUpdates(0); }), "");
  auto Again = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  auto Latest = Nested(*Again, R::Field::vkc_PrintRequisites);
  // Two records would mean that the card shows history; it must show one, now the new record.
  ASSERT_EQ(Latest->RecordCount(), 1);
  EXPECT_EQ(Latest->FieldByName("ChiefAccountantId")->AsInteger(), 200);
  EXPECT_EQ(GetMLText(Latest->FieldByName("ChiefAcName_multilanguage")->Value(), Rus, true), u"Смирнова Анна");
  // The test never fills this field, so the moment comes from the server.
  EXPECT_GT(Latest->FieldByName("ModifyDateTime")->AsFloat(), 46300.0);
  auto History = Manager.Open(R::vkc_JuridicalPersonRequisitesHistory_View, "JuridicalPersonId", Variant(200));
  std::string Chiefs;
  for (History->First(); !History->Eof(); History->Next()) Chiefs += History->FieldByName("ChiefAccountantId")->AsString() + ";";
  // Three records: the two earlier ones and the new one. The middle is the record the card showed
  // at first, with 201 as chief accountant.
  EXPECT_EQ(Chiefs, "200;201;200;");

  // Rewriting or deleting a record of the history is refused and changes nothing.
  const std::string Before = Value(S, "SELECT group_concat(Id || ':' || ChiefAccountantId) FROM vkc_printrequisites WHERE JuridicalPersonId = 200");
  const std::string Refused = "Реквизиты печатных форм: запись истории не изменяется и не удаляется, изменение сохраняется новой записью";
  Latest->Edit();
  Latest->FieldByName("ChiefAccountantId")->SetValue(Variant(201));
  Latest->Post();
  EXPECT_EQ(CardOutcome([&] { Again->ApplyUpdates(0); }), Refused);
  // Opened anew, so that the delete is the only change this save carries.
  auto Third = Manager.Card(R::vkc_JuridicalPerson_Edit, 200);
  auto Gone = Nested(*Third, R::Field::vkc_PrintRequisites);
  Gone->Delete();
  EXPECT_EQ(CardOutcome([&] { Third->ApplyUpdates(0); }), Refused);
  EXPECT_EQ(Value(S, "SELECT group_concat(Id || ':' || ChiefAccountantId) FROM vkc_printrequisites WHERE JuridicalPersonId = 200"), Before);
}

// A special offer's header is read by those who work with offers (the manager), never changed.
TEST(ReferenceCards, ASpecialOffersHeaderIsReadByThoseWhoWorkWithOffers) {
  TFrontServer S("cards_spo");
  const std::string Denied = "as_AccessDenied";
  // Read is the error expected on opening, empty for the users who may see offers.
  struct Case {
    const char* User;
    std::string Read;
  } Cases[] = {{"admin", ""}, {"manager", ""}, {"reader", Denied}, {"agency", Denied}};
  for (const Case& C : Cases) {
    TCardUser U(S, C.User);
    std::unique_ptr<TCardDataSet> Offer;
    EXPECT_EQ(CardOutcome([&] { Offer = U.Card(R::vkc_SPO_Edit, 3); }), C.Read) << C.User;
    if (!Offer) continue;
    ASSERT_EQ(Offer->RecordCount(), 1);
    EXPECT_EQ(Offer->FieldByName("SPONumber")->AsString(), "СПО-2026/03");
    EXPECT_EQ(Offer->FieldByName("HotelId")->AsInteger(), 1);
    EXPECT_EQ(Offer->FieldByName("BeginDateTime")->AsFloat(), 46296);
    EXPECT_EQ(Offer->FieldByName("EndDateTime")->AsFloat(), 46326);
    // The header's values come from the demo data; the two dates are compared as day numbers.
    EXPECT_FALSE(Offer->FieldByName("SPOInactive")->AsBoolean());
    EXPECT_EQ(GetMLText(Offer->FieldByName("Description_multilanguage")->Value(), LanguageCodeToId("RUS"), true),
              u"Бархатный сезон: номера на 10 % ниже тарифа");
    // The whole edit is inside the attempt, so a refusal counts at whichever step it comes. The
    // exact text does not matter, only that there is one.
    EXPECT_NE(CardOutcome([&] {
                Offer->Edit();
                Offer->FieldByName("SPONumber")->SetAsString("СПО-1");
                Offer->Post();
                Offer->ApplyUpdates(0);
              }),
              "");
    // Checked after each reader's attempt, so a refusal that still wrote would show up at once.
    EXPECT_EQ(Value(S, "SELECT Number FROM vkc_spo WHERE Id = 3"), "СПО-2026/03");
  }
}

// ---- the users an agency tunes itself ----

namespace {

namespace Z = protZepReference;

// Text and not a number, as it is compared with values joined by SQL. It is the contract that the
// tests below open by the number 7.
const char* const SunnyShoreContract = "7";

// Owner is the key of whatever Param names: a contract, a subagency card or a partner, depending
// on the provider.
std::unique_ptr<TCardDataSet> AgencyUsers(TCardUser& U, const TprotProvider& P, const char* Param, int32_t Owner) {
  return U.Open(P, Param, Variant(Owner));
}

}  // namespace

// The agency reads the accounts of its own contract with their roles and its own values of each;
// no password leaves the server.
TEST(AgentUsers, AnAgencyReadsItsOwnContractsUsersWithoutTheirPasswords) {
  TFrontServer S("agent_users_read");
  TCardUser Agency(S, "agency");
  auto Users = AgencyUsers(Agency, Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7);
  // By login: the contact person's key, whether the user may tune users, and whether he may pay
  // from the wallet.
  std::map<std::string, std::tuple<Variant, bool, bool>> Seen;
  for (Users->First(); !Users->Eof(); Users->Next()) {
    // Each account shows the same fixed text in place of a password.
    EXPECT_EQ(Users->FieldByName(Z::Field::passwordtext)->AsString(), Z::KeptPasswordText);
    // The nested rows are those of the account the list stands on, so they are fetched again on
    // each turn of the loop.
    auto Values = Nested(*Users, Z::Field::vko_User);
    EXPECT_EQ(Nested(*Users, Z::Field::AS_UserRole)->RecordCount(), 1);
    ASSERT_EQ(Values->RecordCount(), 1);
    Seen[Users->FieldByName(Z::Field::alias)->AsString()] = {Values->FieldByName(Z::Field::TouragencyContactId)->Value(),
                                                             VarToBoolOrFalse(Values->FieldByName(Z::Field::CanTuneUser)->Value()),
                                                             VarToBoolOrFalse(Values->FieldByName(Z::Field::CanWalletPayment)->Value())};
  }
  // Counted before the look-ups below, because reading an absent login from the map would add it
  // with default values.
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(VarToIntOrZero(std::get<0>(Seen["agency"])), 30);
  EXPECT_TRUE(std::get<1>(Seen["agency"]));
  EXPECT_EQ(VarToIntOrZero(std::get<0>(Seen["sunclerk"])), 31);
  EXPECT_FALSE(std::get<1>(Seen["sunclerk"]));
  EXPECT_FALSE(std::get<2>(Seen["sunclerk"]));
  // Partner 3 is the agency behind contract 7, so its contact persons are open to this user.
  auto Contacts = Agency.Open(Z::zep_PartnerContact_Load, Z::Field::PartnerId, Variant(3));
  EXPECT_EQ(Contacts->RecordCount(), 2);
  EXPECT_EQ(Contacts->FieldByName(Z::Field::shortname)->AsString(), "Морозова Ирина");
}

// Only a user of the contract or card who may tune users reads them (an administrator any).
TEST(AgentUsers, OnlyTheContractsOwnTuningUserReadsItsUsers) {
  TFrontServer S("agent_users_rights");
  const std::string Denied = "as_AccessDenied";
  // The provider is part of the case because contracts, subagency cards and contact persons are
  // read through different ones, each with its own parameter.
  struct Case {
    const char* User;
    const TprotProvider* Provider;
    const char* Param;
    int32_t Owner;
    std::string Error;
  } Cases[] = {
      {"agency", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, ""},
      {"agency", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 8, Denied},
      {"sunclerk", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, Denied},
      {"bay", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, Denied},
      {"manager", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, Denied},
      {"admin", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, ""},
      {"subagent", &Z::zep_SubagencyCardTuneUsers_View, Z::Field::SubagencyCardId, 1, ""},
      {"subagent", &Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7, Denied},
      {"bay", &Z::zep_PartnerContact_Load, Z::Field::PartnerId, 3, Denied},
  };
  // The opened dataset is dropped at once; what counts is whether opening it fails. A contract's
  // right does not carry over: agency reads contract 7 and is refused contract 8.
  for (const Case& C : Cases) {
    TCardUser U(S, C.User);
    EXPECT_EQ(CardOutcome([&] { AgencyUsers(U, *C.Provider, C.Param, C.Owner); }), C.Error) << C.User << " " << C.Provider->Name;
  }
}

// A new user of the agency gets the agency's role and belongs to its contract; he logs in with his
// password. A role of another kind, a login in use and another agency's contact person are refused.
TEST(AgentUsers, AnAgencyAddsAUserWithItsRoleAndRefusesWhatIsNotItsToGive) {
  TFrontServer S("agent_users_save");
  TCardUser Agency(S, "agency");
  // Enters an account with its role and its values, saves the three together and returns the
  // account's key. A refusal comes out as an exception, so the attempts meant to fail are wrapped
  // in CardOutcome.
  auto Add = [&](const std::string& Alias, const std::string& Role, const Variant& Contact) {
    // Each attempt starts from a fresh list, so an account refused before is not sent again with
    // the next one.
    auto Users = AgencyUsers(Agency, Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7);
    // The key is made on the client, so the role and the values can name the account before the
    // server has seen it.
    const std::string Guid = GUIDToBracedString(rotNewGuid());
    Users->Append();
    Users->FieldByName(Z::Field::guid)->SetAsString(Guid);
    Users->FieldByName(Z::Field::name_multilanguage)->SetValue(Russian(u"Сотрудник агентства"));
    Users->FieldByName(Z::Field::nameid)->SetAsString("Сотрудник агентства");
    Users->FieldByName(Z::Field::alias)->SetAsString(Alias);
    Users->FieldByName(Z::Field::passwordtext)->SetAsString("n3w-pass");
    Users->FieldByName(Z::Field::disabled)->SetValue(Variant(false));
    Users->FieldByName(Z::Field::internetaccess)->SetValue(Variant(true));
    // Posted before the nested rows are added, which belong to this record.
    Users->Post();
    auto Roles = Nested(*Users, Z::Field::AS_UserRole);
    Roles->Append();
    Roles->FieldByName(Z::Field::userguid)->SetAsString(Guid);
    Roles->FieldByName(Z::Field::roleguid)->SetAsString(Role);
    Roles->Post();
    auto Values = Nested(*Users, Z::Field::vko_User);
    Values->Append();
    Values->FieldByName(Z::Field::UserGuid)->SetAsString(Guid);
    Values->FieldByName(Z::Field::TouragencyContractId)->SetValue(Variant(8));  // not the caller's: ignored
    Values->FieldByName(Z::Field::TouragencyContactId)->SetValue(Contact);
    Values->FieldByName(Z::Field::CanTuneUser)->SetValue(Variant(true));
    Values->FieldByName(Z::Field::CanWalletPayment)->SetValue(Variant(true));
    Values->Post();
    // Sends the account, its role and its values in one save.
    Users->ApplyUpdates(0);
    return Guid;
  };
  const int64_t Accounts = Count(S, "SELECT COUNT(*) FROM as_user");
  // Role and Contact vary so that each case has a single thing wrong with it, which the expected
  // error must match.
  struct Case {
    const char* What;
    std::string Alias, Role;
    Variant Contact;
    std::string Error;
  } Refused[] = {
      {"the administrators' role", "newadmin", Value(S, "SELECT guid FROM as_role WHERE allprivileges <> 0"), Variant(31),
       "as_AccessDenied"},
      {"a login in use", "Bay", Z::TouragencyUserRoleGuid, Variant(31), "as_DuplicateUserAlias"},
      {"another partner's contact person", "newclerk", Z::TouragencyUserRoleGuid, Variant(200), "as_AccessDenied"},
  };
  // Bay is refused although the existing login is bay, so logins that differ in letter case alone
  // count as the same.
  for (const Case& C : Refused) EXPECT_EQ(CardOutcome([&] { Add(C.Alias, C.Role, C.Contact); }), C.Error) << C.What;
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM as_user"), Accounts) << "nothing of a refused save stays";
  const std::string Guid = Add("sunclerk2", Z::TouragencyUserRoleGuid, Variant(31));
  // Contract 8 was sent and 7 is stored: the server takes the contract from the caller. The whole
  // row should read 7/31/1.
  EXPECT_EQ(Value(S, "SELECT TouragencyContractId || '/' || TouragencyContactId || '/' || CanTuneUser FROM vko_user WHERE UserGuid = '" +
                         Guid + "'"),
            std::string(SunnyShoreContract) + "/31/1");
  EXPECT_EQ(Value(S, "SELECT r.shortname FROM as_userrole ur JOIN as_role r ON r.id = ur.roleid JOIN as_user u ON u.id = ur.userid "
                     "WHERE u.alias = 'sunclerk2'"),
            "touragencyuser");
  // The partner was not entered either; the server fills in the agency's own.
  EXPECT_EQ(Value(S, "SELECT partnerid FROM as_user WHERE alias = 'sunclerk2'"), "3");
  TFrontClient New(S, false);
  TrotLinkData Link;
  // A real login proves that the password was stored in a usable form.
  EXPECT_EQ(New.Open("sunclerk2", "n3w-pass", &Link), SessionOpenOk);
  // Read again, the account keeps its password when saved without a new one; a new login needs one.
  auto Users = AgencyUsers(Agency, Z::zep_TouragencyContractTuneUsers_View, Z::Field::TouragencyContractId, 7);
  // The saved list is read again to work on the account as the server returns it, with the fixed
  // text where the password would be.
  ASSERT_TRUE(Users->Locate(Z::Field::alias, Variant("sunclerk2"), 0));
  Users->Edit();
  Users->FieldByName(Z::Field::disabled)->SetValue(Variant(true));
  Users->Post();
  Users->ApplyUpdates(0);
  // The field is stored the other way round: disabled set to true becomes active 0.
  EXPECT_EQ(Value(S, "SELECT active FROM as_user WHERE alias = 'sunclerk2'"), "0");
  Users->Edit();
  // Only the login changes here and the password field keeps its fixed text, which the server does
  // not accept as a new password.
  Users->FieldByName(Z::Field::alias)->SetAsString("sunclerk3");
  Users->Post();
  EXPECT_EQ(CardOutcome([&] { Users->ApplyUpdates(0); }), "При изменении логина необходимо задать новый пароль");
}

// An agency user who tunes users reaches its own partner's card for its contact persons only.
TEST(AgentUsers, AnAgencyKeepsItsOwnContactPersonsAndNothingElseOfItsCard) {
  TFrontServer S("agent_users_contacts");
  // Two users of one agency: agency may tune users and sunclerk may not, so the refusals below can
  // be told apart by partner and by right.
  TCardUser Agency(S, "agency"), Clerk(S, "sunclerk");
  EXPECT_EQ(CardOutcome([&] { Agency.Card(R::vkc_Partner_Edit, 4); }), "as_AccessDenied") << "another partner";
  EXPECT_EQ(CardOutcome([&] { Clerk.Card(R::vkc_Partner_Edit, 3); }), "as_AccessDenied") << "a user who may not tune users";
  auto P = Agency.Card(R::vkc_Partner_Edit, 3);
  ASSERT_EQ(P->RecordCount(), 1);
  const int64_t Contacts = Count(S, "SELECT COUNT(*) FROM vkc_partnercontact WHERE PartnerId = 3");
  auto People = Nested(*P, R::Field::vkc_PartnerContact);
  // Adding a contact leaves the partner's own fields alone, and that is what makes this save
  // acceptable.
  People->Append();
  People->FieldByName("Id")->SetValue(Variant(-1));
  People->FieldByName("Name_multilanguage")->SetValue(Russian(u"Лисицына Анна"));
  People->Post();
  P->ApplyUpdates(0);
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_partnercontact WHERE PartnerId = 3"), Contacts + 1);
  // A fresh card makes the name the only change sent, so the refusal cannot be blamed on the
  // contact.
  auto Again = Agency.Card(R::vkc_Partner_Edit, 3);
  Again->Edit();
  Again->FieldByName("Name")->SetAsString("ООО «Солнечный берег и Ко»");
  Again->Post();
  EXPECT_EQ(CardOutcome([&] { Again->ApplyUpdates(0); }), "as_AccessDenied");
  // The stored name is checked too, as the error alone would not show that nothing was written.
  EXPECT_EQ(Value(S, "SELECT Name FROM vkc_partner WHERE Id = 3"), "ООО «Солнечный берег»");
}

namespace {

// A card that asks for its document back when it saves, as the client's document windows do.
class TAskingCard : public TCardDataSet {
public:
  // Off while the card opens, so no answer is asked for by a mere read. The test turns it on just
  // before saving.
  bool Ask = false;
  Variant Answer;
  // The card's own parameters travel under the answer key, telling the server which document to
  // read back once it is saved. The base class adds its data first and this entry is added to it.
  void WrapOwnerData(Variant& OwnerData) override {
    TCardDataSet::WrapOwnerData(OwnerData);
    if (!Ask) return;
    Variant Packed;
    PackProviderParams(Params(), Packed);
    AddNamedValue(OwnerData, AppServerApplyAnswerKey, Packed);
  }
  // Takes the reply from under the same key as the request. Answer stays empty if the server put
  // nothing there.
  void UnwrapOwnerData(Variant& OwnerData) override {
    if (Ask) Answer = GetNamedValue(OwnerData, AppServerApplyAnswerKey);
  }
};

// Built by hand since the common helper returns the plain card type. Connection, provider and key
// are all set before Open, which needs them to ask the server.
std::unique_ptr<TAskingCard> AskingCard(TCardUser& U, const TprotProvider& P, int32_t Id) {
  auto D = std::make_unique<TAskingCard>();
  D->Link = U.Link;
  D->SetAppServer(U.Client.Broker.GetServer());
  D->SetProviderName(P.Name);
  D->Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(Id));
  D->Open();
  return D;
}

}  // namespace

// A new document saved comes back as the server keeps it, with its key: the client keeps that record,
// and its lists read that one record. A change of an existing one gets nothing back, not even the
// parameters it sent.
TEST(ReferenceCards, ANewCardSavedComesBackWithItsKey) {
  TFrontServer S("cards_answer");
  TCardUser Manager(S, "manager");
  auto B = AskingCard(Manager, R::vkc_Bank_Edit, -1);
  B->Append();
  B->FieldByName("Id")->SetValue(Variant(-1));
  B->FieldByName("ShortName")->SetAsString("Южный");
  B->FieldByName("Name")->SetAsString("АО «Южный банк»");
  B->FieldByName("BIC")->SetAsString("040349999");
  B->FieldByName("CorrAccount")->SetAsString("30101810000000000998");
  B->Post();
  // Set after the card has been opened and filled, so that the save alone carries the request.
  B->Ask = true;
  B->ApplyUpdates(0);
  // The bank just added has the highest key, which gives the value to compare the answer with.
  const std::string NewId = Value(S, "SELECT MAX(Id) FROM vkc_bank");
  ASSERT_TRUE(VarIsArray(B->Answer));
  // The answer has three parts: the parameters, the document's packet and its new key. The test
  // stops on any other size, as the positions below would be wrong.
  ASSERT_EQ(VarArrayElementCount(B->Answer), 3);
  // Positions are counted from the array's own lower bound and not from an assumed zero.
  const int32_t Low = VarArrayLowBound(B->Answer, 1);
  EXPECT_TRUE(VarArrayGet(B->Answer, {Low}).IsNull()) << "no parameters of its own";
  EXPECT_EQ(VarToStr(VarArrayGet(B->Answer, {Low + 2})), NewId);
  TpulClientDataSet Saved;
  // The packet is loaded into a plain dataset to show that it is a complete document, readable
  // without the card that asked for it.
  Saved.SetData(VarArrayGet(B->Answer, {Low + 1}));
  ASSERT_EQ(Saved.RecordCount(), 1);
  EXPECT_EQ(VarToStr(Saved.FieldByName("Id")->Value()), NewId);
  EXPECT_EQ(Saved.FieldByName("BIC")->AsString(), "040349999");

  auto Old = AskingCard(Manager, R::vkc_Bank_Edit, 21);
  Old->Edit();
  Old->FieldByName("Comment")->SetAsString("Ответ сохранения");
  Old->Post();
  // The same request is made for an existing bank, so the empty answer is the server's choice and
  // not for want of asking.
  Old->Ask = true;
  Old->ApplyUpdates(0);
  EXPECT_TRUE(Old->Answer.IsEmpty()) << "a change is answered with nothing";
}
