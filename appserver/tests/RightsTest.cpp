// Who may log in and who may do what on the stand-in, over its real fronts.
#include <gtest/gtest.h>
#include "runtime/pulStrUtils.h"

#include <map>
#include <set>

#include "appserver/AppServerRights.h"
#include "protocol/protCatalog.h"
#include "protocol/protOrderBookStatus.h"
#include "protocol/protSecurity.h"
#include "connection/rotGuid.h"
#include "appserver/tests/TestFronts.h"
#include "runtime/pulVariants.h"

// Closed accounts and employees who left are refused (told only to the right password); a user
// who is no employee logs in (agency users are none), and the documents decide what it reads.
TEST(Rights, LogInRefusesClosedAccountsAndFiredEmployees) {
  TFrontServer local("rights_login");
  local.Server->Database().Execute("UPDATE as_user SET active = 0 WHERE alias = 'antalya'");
  struct Case {
    const char* Alias;
    const char* Password;
    int32_t Answer;
  } cases[] = {{"fired", "s3cret", SessionOpenClosed}, {"fired", "wrong", SessionOpenBadUser},
               {"antalya", "s3cret", SessionOpenClosed}, {"noemployee", "s3cret", SessionOpenOk},
               {"manager", "s3cret", SessionOpenOk}};
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    for (auto& c : cases) {
      TFrontClient client(local, web);
      TrotLinkData link;
      EXPECT_EQ(client.Open(c.Alias, c.Password, &link), c.Answer) << c.Alias;
      if (c.Answer == SessionOpenOk) client.Call(DISPID_SessionClose, link);
    }
  }
}

namespace {

// A demo user's session on one kind of link.
struct TUser {
  TFrontClient Client;
  TrotLinkData Link;
  std::vector<Variant> Answer;
  TUser(const TFrontServer& S, bool Web, const std::string& Alias) : Client(S, Web) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link, &Answer), SessionOpenOk) << Alias;
  }
  ~TUser() {
    try {
      Client.Call(DISPID_SessionClose, Link);
    } catch (...) {
    }
  }
  // A dataset of the provider that carries this session, with its parameters.
  std::unique_ptr<TLinkedClientDataSet> Open(const std::string& Provider, std::vector<std::pair<std::string, Variant>> Params = {}) {
    auto d = std::make_unique<TLinkedClientDataSet>();
    d->Link = Link;
    d->SetAppServer(Client.Broker.GetServer());
    d->SetProviderName(Provider);
    for (auto& [name, value] : Params) d->Params().CreateParam(ftInteger, name, ptInput).SetValue(value);
    d->Open();
    return d;
  }
};

// "" when F went through, else the server's error.
std::string Outcome(const std::function<void()>& F) { return ServerErrorOf(F); }

const char* const Denied = "as_AccessDenied";

} // namespace

// Who may do what: the demo users against the findings of the rights model, over both fronts.
TEST(Rights, WhoMayDoWhat) {
  TFrontServer local("rights_table");
  struct Case {
    const char* What;
    std::function<void(TUser&)> Do;
    // admin, manager, agency, reader, noemployee: "" allowed, else the error
    std::string Admin, Manager, Agency, Reader, NoEmployee;
  };
  auto readBook = [](int Id) {
    return [Id](TUser& U) { U.Open("vko_OrderBook_Edit", {{"Id", Variant(Id)}}); };
  };
  // Each try sets a value of its own: a value the field has already is no change at all.
  auto tries = std::make_shared<int>(100);
  auto changeBook = [tries](int Id, const char* Field) {
    return [=](TUser& U) {
      auto d = U.Open("vko_OrderBook_Edit", {{"Id", Variant(Id)}});
      d->Edit();
      if (std::string(Field) == "Status") {
        // A status is one of the book's codes: the next one that is not the book's own.
        const int32_t Now = d->FieldByName(Field)->AsInteger();
        const auto& Codes = protOrderBookStatus::BookStatusCodes;
        int32_t Code = Now;
        while (Code == Now) Code = Codes[static_cast<size_t>(++*tries) % std::size(Codes)];
        d->FieldByName(Field)->SetValue(Variant(Code));
      } else {
        d->FieldByName(Field)->SetAsString(std::to_string(++*tries));
      }
      d->Post();
      d->ApplyUpdates(0);
    };
  };
  const std::string denied = Denied;
  const std::string readOnly = "Провайдер AS_Role_LookupEx не допускает изменений";
  std::vector<Case> cases = {
      {"read its agency's book", readBook(1), "", "", "", "", denied},
      {"read another agency's book", readBook(3), "", "", denied, "", denied},
      {"read the history of another agency's book",
       [](TUser& U) { U.Open("vko_OrderBookHistory_LoadDetailEx", {{"OrderBookId", Variant(3)}}); }, "", "", denied, "", denied},
      {"search persons with their passports", [](TUser& U) { U.Open("vkc_PersonSearch_View"); }, "", "", "", "", denied},
      {"list the order books", [](TUser& U) { U.Open("vko_OrderBook_View"); }, "", "", "", "", denied},
      {"read the sales channels", [](TUser& U) { U.Open("vko_SalesChannel_Lookup"); }, "", "", "", "", ""},
      {"read the data languages' administration", [](TUser& U) { U.Open("AS_Language_View"); }, "", denied, denied, denied,
       denied},
      {"read the remote systems' administration", [](TUser& U) { U.Open("AS_Remoting_View"); }, "", denied, denied, denied,
       denied},
      {"change its agency's book", changeBook(1, "Note"), "", "", "", denied, denied},
      {"change another agency's book's status", changeBook(3, "Status"), "", "", denied, denied, denied},
      {"change its agency's book's banner", changeBook(1, "Banner"), "", denied, denied, denied, denied},
      {"delete a book with its tourists",
       [](TUser& U) {
         auto d = U.Open("vko_OrderBook_Edit", {{"Id", Variant(2)}});
         d->Delete();
         d->ApplyUpdates(0);
       },
       "skip", denied, denied, denied, denied},
      {"read the roles' administration", [](TUser& U) { U.Open("AS_Role_View"); }, "", denied, denied, denied, denied},
      {"insert a role through its lookup",
       [](TUser& U) {
         auto d = U.Open("AS_Role_LookupEx");
         d->Append();
         d->FieldByName("id")->SetValue(Variant(77));
         d->FieldByName("guid")->SetAsString("{11111111-2222-3333-4444-555555555555}");
         d->FieldByName("shortname")->SetAsString("intruder");
         d->Post();
         d->ApplyUpdates(0);
       },
       readOnly, readOnly, readOnly, readOnly, readOnly},
      {"delete a role through its lookup",
       [](TUser& U) {
         auto d = U.Open("AS_Role_LookupEx");
         d->Last();
         d->Delete();
         d->ApplyUpdates(0);
       },
       readOnly, readOnly, readOnly, readOnly, readOnly},
      {"price a book's orders",
       [](TUser& U) {
         std::vector<Variant> name = {Variant(u"OrderBook"), Variant()};
         auto module = std::dynamic_pointer_cast<IrotDispatch>(
             U.Client.Server->Invoke(DISPID_GetModule, name, {false, true}).AsInterface());
         std::vector<Variant> args = {WriteLinkData(U.Link), Variant::Null(), Variant(3)};
         module->Invoke(302, args, {true, false, false});
       },
       "", "", "", "", denied},
      {"create a print form",
       [](TUser& U) {
         U.Client.Call(330, U.Link, {rotGuidToVariant(rotNewGuid()), rotGuidToVariant(rotNewGuid()), Variant(0), Variant(u"Счет"),
                                     VarArrayOfBytes("<Report/>", 9), Variant(), Variant(), Variant()},
                       {6, 7, 8});
       },
       "", denied, denied, denied, denied},
  };
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    for (auto& c : cases) {
      const std::pair<const char*, const std::string*> users[] = {{"admin", &c.Admin},   {"manager", &c.Manager},
                                                                 {"agency", &c.Agency}, {"reader", &c.Reader},
                                                                 {"noemployee", &c.NoEmployee}};
      for (auto& [alias, expected] : users) {
        if (*expected == "skip") continue;
        TUser u(local, web, alias);
        EXPECT_EQ(Outcome([&] { c.Do(u); }), *expected) << c.What << ": " << alias;
      }
    }
  }
  // The administrator may delete a book (last: the book is gone afterwards).
  TUser admin(local, false, "admin");
  auto d = admin.Open("vko_OrderBook_Edit", {{"Id", Variant(2)}});
  d->Delete();
  EXPECT_EQ(Outcome([&] { d->ApplyUpdates(0); }), "");
  EXPECT_TRUE(local.Server->Database().Query("SELECT 1 FROM vko_orderbook WHERE Id = 2").Rows.empty());
  // The roles' table stands as it was.
  EXPECT_TRUE(local.Server->Database().Query("SELECT 1 FROM as_role WHERE shortname = 'intruder'").Rows.empty());
  EXPECT_EQ(local.Server->Database().Query("SELECT COUNT(*) FROM as_role").Rows[0][0].AsInteger(), 6);
}

// The session's privilege list is the roles': the administrator has all privileges (its menus
// show everything), the others the bits their roles grant, by the GUIDs the client declares.
TEST(Rights, TheSessionCarriesItsRolesPrivileges) {
  TFrontServer local("rights_privileges");
  auto privileges = [](TUser& U, bool& All) {
    TrotSessionInfo info;
    ReadSessionInfo(U.Answer[10], info);
    All = info.User.AllPrivileges;
    TrotSecurityPrivileges list;
    ReadSecurityPrivileges(U.Answer[11], list);
    std::map<std::string, int32_t> out;
    for (auto& p : list) out[rotGuidToText(p.ObjectGUID)] = p.Rights;
    return out;
  };
  const std::string books = FindAppServerSecurityObject("adOrderBook")->GUID;
  const std::string persons = FindAppServerSecurityObject("asdOrderBookPerson")->GUID;
  const std::string people = FindAppServerSecurityObject("adPerson")->GUID;
  const std::string cost = FindAppServerSecurityObject("asoOrderBookChangeCost")->GUID;
  const std::string late = FindAppServerSecurityObject("asoOrderBookBackdating")->GUID;
  // The book's non-standard services of hotel and service orders (sub-documents the client declares).
  const std::string nonstandard[] = {"{AEC2FBE0-0895-41A9-B6D6-CC11944906BF}", "{DC80D3B2-165E-4B62-97C1-354DFDC999C4}"};
  struct Case {
    const char* Alias;
    bool All;
    int32_t Books, Persons, People, Cost, Late, Nonstandard;
  } cases[] = {{"admin", true, 0, 0, 0, 0, 0, 0},
               {"manager", false, 7, 7, 7, 1, 0, 7},
               {"agency", false, 7, 5, 5, 0, 0, 0},
               {"reader", false, 1, 1, 1, 0, 0, 1},
               {"noemployee", false, 0, 0, 0, 0, 0, 0}};
  for (bool web : {false, true})
    for (auto& c : cases) {
      TUser u(local, web, c.Alias);
      bool all = false;
      auto list = privileges(u, all);
      EXPECT_EQ(all, c.All) << c.Alias;
      EXPECT_EQ(list.count(books) ? list[books] : 0, c.Books) << c.Alias;
      EXPECT_EQ(list.count(persons) ? list[persons] : 0, c.Persons) << c.Alias;
      EXPECT_EQ(list.count(people) ? list[people] : 0, c.People) << c.Alias;
      EXPECT_EQ(list.count(cost) ? list[cost] : 0, c.Cost) << c.Alias;
      EXPECT_EQ(list.count(late) ? list[late] : 0, c.Late) << c.Alias;
      for (const std::string& n : nonstandard) EXPECT_EQ(list.count(n) ? list[n] : 0, c.Nonstandard) << c.Alias << " " << n;
    }
}

// The print store's changes need the template right and respect the lock holder: a form another
// session holds is neither saved, hidden nor deleted.
TEST(Rights, PrintFormsRespectTheirLockHolder) {
  TFrontServer local("rights_print");
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TUser holder(local, web, "admin"), other(local, web, "admin"), manager(local, web, "manager");
    const Variant category = rotGuidToVariant(rotNewGuid()), technology = rotGuidToVariant(rotNewGuid());
    const int32_t form = holder.Client
                             .Call(330, holder.Link, {category, technology, Variant(0), Variant(u"Ваучер"),
                                                      VarArrayOfBytes("<Report/>", 9), Variant(), Variant(), Variant()},
                                   {6, 7, 8})
                             .AsInteger();
    std::vector<Variant> lockArgs = {WriteLinkData(holder.Link), Variant(u""), Variant(Utf8ToWide("as_printform:" + std::to_string(form))),
                                     Variant(true), Variant(), Variant()};
    ASSERT_TRUE(holder.Client.Server->Invoke(DISPID_LockRecords, lockArgs, {true, false, false, false, true, true}).AsBoolean());
    struct Case {
      const char* What;
      std::function<void(TUser&)> Do;
    } cases[] = {
        {"save", [&](TUser& U) { U.Client.Call(331, U.Link, {Variant(form), technology, Variant(u"Ваучер 2"), VarArrayOfBytes("<R/>", 4), Variant(), Variant(), Variant()}, {5, 6, 7}); }},
        {"hide", [&](TUser& U) { U.Client.Call(332, U.Link, {Variant(form), Variant(false)}); }},
        {"delete", [&](TUser& U) { U.Client.Call(329, U.Link, {Variant(form)}); }},
    };
    for (auto& c : cases) {
      EXPECT_EQ(Outcome([&] { c.Do(other); }), "as_PrintObjectLocked") << c.What;
      EXPECT_EQ(Outcome([&] { c.Do(manager); }), Denied) << c.What;
    }
    // The holder itself may.
    EXPECT_EQ(Outcome([&] { cases[0].Do(holder); }), "");
  }
}


// Every provider and every call of the contract declares what it needs in its descriptor: calls
// always, providers that take changes with a privilege for each kind of change; read-only ones and
// lookups may rest on the rule (every session reads them). Every object named is one of the
// contract's security objects, and the server serves each under that declaration.
TEST(Rights, EveryProviderAndCallDeclaresItsRights) {
  auto named = [](const TprotRight& R) { return !R.Object || protSecurity::FindSecurityObject(R.Object) != nullptr; };
  size_t providers = 0, calls = 0;
  for (const TprotModule& m : ProtocolModules()) {
    for (const TprotCall* c : m.Calls) {
      ++calls;
      EXPECT_TRUE(c->Right.Declared()) << m.Name << " " << c->DispID << " " << c->Name << ": no right declared";
      EXPECT_TRUE(named(c->Right)) << c->Name << ": " << c->Right.Object;
      EXPECT_FALSE(c->Right.Insert || c->Right.Modify || c->Right.Delete) << c->Name << ": a call declares what calling needs";
    }
    for (const TprotProvider* p : m.Providers) {
      ++providers;
      const bool lookup = std::string(p->Name).find("_Lookup") != std::string::npos;
      const bool readOnly = p->ReadOnly() || lookup;
      EXPECT_TRUE(p->Right.Declared() || readOnly) << p->Name << ": a provider that takes changes declares its right";
      EXPECT_TRUE(named(p->Right)) << p->Name << ": " << p->Right.Object;
      if (p->Right.Declared() && !readOnly) {
        EXPECT_TRUE(p->Right.Insert && p->Right.Modify && p->Right.Delete) << p->Name << ": every kind of change needs a privilege";
      }
    }
  }
  EXPECT_GT(providers, 0u);
  EXPECT_GT(calls, 0u);

  // The server enforces exactly that: each provider's and call's right is its descriptor's, or the
  // rule of a read-only kind; nothing it serves takes changes without a declaration.
  TFrontServer local("rights_declared");
  auto& server = *local.Server;
  for (auto& d : server.Catalog().Domains()) {
    for (auto& p : d.Providers) {
      const TAppServerRight r = AppServerProviderRight(p);
      EXPECT_FALSE(r.Source.empty()) << p.Name << ": a provider that takes changes declares no right";
      if (p.Declared && p.Declared->Right.Declared()) {
        EXPECT_EQ(r.Source, "descriptor") << p.Name;
        EXPECT_EQ(r.Object, p.Declared->Right.Object ? p.Declared->Right.Object : "") << p.Name;
      }
      if (p.Name.find("_Lookup") != std::string::npos) {
        EXPECT_TRUE(r.ReadOnly) << p.Name;
      }
    }
    if (const TAppServerCalls* module = server.ModuleCalls(&d))
      for (int32_t id : module->DispIDs()) {
        const TprotCall* c = module->Descriptor(id);
        ASSERT_NE(c, nullptr) << d.Name << " " << id << ": a call without a descriptor";
        EXPECT_EQ(AppServerCallRight(c).Source, "descriptor") << d.Name << " " << id;
      }
  }
  for (int32_t id : server.Calls().DispIDs()) {
    const TprotCall* c = server.Calls().Descriptor(id);
    ASSERT_NE(c, nullptr) << "session call " << id << ": no descriptor";
    EXPECT_EQ(AppServerCallRight(c).Source, "descriptor") << id;
  }
  // A call without a declaration is the administrators'.
  EXPECT_EQ(AppServerCallRight(nullptr).Read, static_cast<uint32_t>(AppServerRightAdministrator));
}

// The security objects are one list: each GUID once, each name once, and the session's privilege
// list of a user who is no administrator names every one of them (no privileges where no role
// grants it). The roles' administration is the administrator's: no demo role grants its objects,
// and the server serves it to the administrator alone (the desktop's test shows the same).
TEST(Rights, TheClientsSecurityObjectsAreTheServers) {
  std::set<std::string> names, guids;
  for (const TprotSecurityObject* o : protSecurity::SecurityObjects()) {
    EXPECT_TRUE(names.insert(AsciiLowerCase(o->Name)).second) << o->Name;
    TGUID g{};
    EXPECT_TRUE(rotTryTextToGuid(o->GUID, g)) << o->Name;
    EXPECT_EQ(rotGuidToText(g), o->GUID) << o->Name << ": braced upper-case text";
    EXPECT_TRUE(guids.insert(o->GUID).second) << o->Name;
  }
  TFrontServer local("rights_objects");
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    for (const char* alias : {"admin", "manager", "agency", "reader"}) {
      TUser u(local, web, alias);
      TrotSessionInfo info;
      ReadSessionInfo(u.Answer[10], info);
      TrotSecurityPrivileges list;
      ReadSecurityPrivileges(u.Answer[11], list);
      std::map<std::string, int32_t> granted;
      for (auto& p : list) granted[rotGuidToText(p.ObjectGUID)] = p.Rights;
      if (!info.User.AllPrivileges) {
        for (const TprotSecurityObject* o : protSecurity::SecurityObjects()) {
          EXPECT_TRUE(granted.count(o->GUID)) << alias << " " << o->Name;
        }
      }
      const bool served = Outcome([&] { u.Open("AS_Role_View"); }).empty();
      EXPECT_EQ(served, std::string(alias) == "admin") << alias;
      const bool all = info.User.AllPrivileges;
      EXPECT_EQ(all, served) << alias;
      for (const TprotSecurityObject* o : {&protSecurity::aeRoles, &protSecurity::aeRole})
        EXPECT_TRUE(all || granted[o->GUID] == 0) << alias << ": " << o->Caption;
    }
  }
}

// An agency user's order book list holds its own agency's books only, whatever it asks for (another
// agency, every number); employees and the administrator list every agency's books.
TEST(Rights, AnAgencyListsOnlyItsOwnBooks) {
  TFrontServer local("rights_booklist");
  auto& db = local.Server->Database();
  const int64_t own = db.Query("SELECT partnerid FROM as_user WHERE alias = 'agency'").Rows[0][0].AsInt64();
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, Variant>> Params;
  } cases[] = {
      {"no parameters", {}},
      {"another agency asked for", {{"TouragencyId", Variant(5)}}},
      {"every number", {{"DocNumbers", Variant(u"1-999999")}}},
      {"annulled books too", {{"IncludeAvoided", Variant(1)}}},
  };
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TUser agency(local, web, "agency"), manager(local, web, "manager");
    for (auto& c : cases) {
      std::map<int64_t, int> agencies;
      auto list = agency.Open("vko_OrderBook_View", c.Params);
      for (list->First(); !list->Eof(); list->Next()) ++agencies[list->FieldByName("TouragencyId")->Value().IsNull() ? 0 : list->FieldByName("TouragencyId")->Value().AsInt64()];
      const bool other = std::string(c.What) == "another agency asked for";
      if (other) {
        EXPECT_TRUE(agencies.empty()) << c.What;
      } else {
        ASSERT_EQ(agencies.size(), 1u) << c.What;
        EXPECT_EQ(agencies.begin()->first, own) << c.What;
      }
      // The same question of an employee reaches further.
      std::set<int64_t> seen;
      auto all = manager.Open("vko_OrderBook_View", c.Params);
      for (all->First(); !all->Eof(); all->Next())
        seen.insert(all->FieldByName("TouragencyId")->Value().IsNull() ? 0 : all->FieldByName("TouragencyId")->Value().AsInt64());
      if (other) {
        EXPECT_EQ(seen, std::set<int64_t>{5}) << c.What;
      } else {
        EXPECT_GT(seen.size(), 1u) << c.What;
      }
    }
  }
}

// An employee reaches the books he is responsible for and those of the employees his access rules
// open: reading by any rule, changing and deleting by a rule that allows modification, a rule for
// order books before a rule for every kind of document. A book without a responsible employee is
// no one's own and no rule opens it.
TEST(Rights, EmployeesReachBooksByTheirAccessRules) {
  TFrontServer local("rights_employee_books");
  auto& db = local.Server->Database();
  db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status) VALUES (1999, 9999, 1)");
  // Books 1001 to 1006 have the employees 1 to 6 as responsible (the demo list's rule); the
  // manager is employee 2 of the Sochi branch: a rule opens the branch's books (order books for
  // changing, the rest for reading), another the Kaliningrad employee 5 for reading.
  struct Case {
    const char* Alias;
    int Book;
    std::string Read, Change;
  };
  const std::string denied = Denied;
  const Case cases[] = {
      {"manager", 1002, "", ""},             // its own
      {"manager", 1004, "", ""},             // an employee of its branch: the order-book rule allows changes
      {"manager", 1006, "", ""},             // an employee of an office below its branch
      {"manager", 1005, "", denied},         // the rule for every kind of document: reading only
      {"manager", 1003, denied, denied},     // the Antalya office: no rule
      {"manager", 1001, denied, denied},     // the head office
      {"manager", 1, "", ""},                // the airport desk's, below its branch
      {"manager", 21, denied, denied},       // the administrator's
      {"manager", 2, "", denied},            // the Kaliningrad employee's
      {"manager", 1999, denied, denied},     // no responsible employee
      {"reader", 1006, "", denied},          // its own, but its role only views
      {"reader", 1002, denied, denied},      // no rule at all
      {"admin", 1003, "", ""},               // all privileges
  };
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    for (auto& c : cases) {
      TUser u(local, web, c.Alias);
      EXPECT_EQ(Outcome([&] { u.Open("vko_OrderBook_Edit", {{"Id", Variant(c.Book)}}); }), c.Read) << c.Alias << " reads " << c.Book;
      EXPECT_EQ(Outcome([&] { u.Open("vko_OrderBookHistory_LoadDetailEx", {{"OrderBookId", Variant(c.Book)}}); }), c.Read)
          << c.Alias << " reads the history of " << c.Book;
      if (!c.Read.empty()) continue;
      EXPECT_EQ(Outcome([&] {
                  auto d = u.Open("vko_OrderBook_Edit", {{"Id", Variant(c.Book)}});
                  d->Edit();
                  d->FieldByName("Note")->SetAsString(std::string(c.Alias) + (web ? " web" : " socket"));
                  d->Post();
                  d->ApplyUpdates(0);
                }),
                c.Change)
          << c.Alias << " changes " << c.Book;
      // A comment is a change of its book: written only where the book may be changed.
      const int64_t Comments = db.Query("SELECT COUNT(*) FROM vko_orderbookcomment").Rows[0][0].AsInt64();
      EXPECT_EQ(Outcome([&] {
                  auto d = u.Open("vko_OrderBookComment_Edit", {{"OrderBookId", Variant(c.Book)}});
                  d->Append();
                  d->FieldByName("Id")->SetValue(Variant(static_cast<int32_t>(20000 + Comments)));
                  d->FieldByName("OrderBookId")->SetValue(Variant(c.Book));
                  d->FieldByName("Comment")->SetAsString(std::string("Комментарий ") + c.Alias);
                  d->Post();
                  if (d->ApplyUpdates(0) != 0) throw std::runtime_error("the comment was not saved");
                }),
                c.Change)
          << c.Alias << " comments " << c.Book;
      EXPECT_EQ(db.Query("SELECT COUNT(*) FROM vko_orderbookcomment").Rows[0][0].AsInt64(), Comments + (c.Change.empty() ? 1 : 0))
          << c.Alias << " comments " << c.Book;
    }
  }
  // Marking comments read is refused on a book the session may only read (book 1005's comment),
  // and nothing is marked.
  db.Execute("INSERT INTO vko_orderbookcomment (Id, OrderBookId, Text) VALUES (9001, 1005, 'Прочитать')");
  {
    TUser manager(local, false, "manager");
    EXPECT_EQ(Outcome([&] {
                std::vector<Variant> name = {Variant(u"OrderBook"), Variant()};
                auto module = std::dynamic_pointer_cast<IrotDispatch>(
                    manager.Client.Server->Invoke(DISPID_GetModule, name, {false, true}).AsInterface());
                std::vector<Variant> args = {WriteLinkData(manager.Link), IntegerArrayToVarByteArray({9001}), Variant(46369.5)};
                module->Invoke(309, args, {true, false, false});
              }),
              denied);
    EXPECT_TRUE(db.Query("SELECT ReadTime FROM vko_orderbookcomment WHERE Id = 9001").Rows[0][0].IsNull());
  }
  // Handing a book to an employee whose books the manager may not change is refused as well.
  TUser manager(local, false, "manager");
  EXPECT_EQ(Outcome([&] {
              auto d = manager.Open("vko_OrderBook_Edit", {{"Id", Variant(1002)}});
              d->Edit();
              d->FieldByName("ResponsibleId")->SetValue(Variant(3));
              d->Post();
              d->ApplyUpdates(0);
            }),
            denied);
  EXPECT_EQ(db.Query("SELECT ResponsibleId FROM vko_orderbook WHERE Id = 1002").Rows[0][0].AsInteger(), 2);
  // The manager's deletion right is none: even its own book stays.
  EXPECT_EQ(Outcome([&] {
              auto d = manager.Open("vko_OrderBook_Edit", {{"Id", Variant(1002)}});
              d->Delete();
              d->ApplyUpdates(0);
            }),
            denied);
}

// A comment of book 1520 is changed and deleted by its author only, unless the user is granted
// "asoOrderBookComment"; the server names the author of a new one; marking a comment unread again
// is the guarded action's, and marking it read names its reader.
TEST(Rights, CommentsAreChangedByTheirAuthors) {
  TFrontServer local("rights_comments");
  auto& db = local.Server->Database();
  const std::string denied = Denied;
  auto Scalar = [&](const std::string& Sql) {
    const auto R = db.Query(Sql);
    return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string() : VarToStr(R.Rows[0][0]);
  };
  {
    TUser agency(local, false, "agency");
    auto d = agency.Open("vko_OrderBookComment_Edit", {{"OrderBookId", Variant(1)}});
    ASSERT_EQ(d->RecordCount(), 3);
    // Newest first, each with its author's name.
    EXPECT_EQ(d->FieldByName("Id")->AsInteger(), 3);
    EXPECT_EQ(d->FieldByName("Comment")->AsString(), "Можно ли добавить трансфер из аэропорта?");
    EXPECT_NE(d->FieldByName("cgName_multilanguage")->AsString().find("Солнечный берег"), std::string::npos);
    EXPECT_EQ(d->FieldByName("ReaderEmployeeId")->AsInteger(), 2);
    EXPECT_FALSE(d->FieldByName("rgName_multilanguage")->AsString().empty());
    EXPECT_DOUBLE_EQ(d->FieldByName("ReadTime")->AsFloat(), 46359.4);
    // Another agency's book (1522) keeps its comments to itself.
    EXPECT_EQ(Outcome([&] { agency.Open("vko_OrderBookComment_Edit", {{"OrderBookId", Variant(3)}}); }), denied);
  }
  struct Case {
    const char* Alias;
    int32_t Comment;
    bool Delete;
    std::string Outcome;
  };
  const Case cases[] = {
      {"agency", 2, false, denied},  // the manager's
      {"agency", 1, true, denied},   // the administrator's
      {"manager", 3, false, denied},  // the agency's, without the guarded action
      {"reader", 1, false, denied},   // its role only views
      {"agency", 3, false, ""},       // its own
      {"manager", 2, false, ""},      // its own
      {"admin", 3, true, ""},         // all privileges
  };
  for (const Case& c : cases) {
    TUser u(local, false, c.Alias);
    const std::string Before = Scalar("SELECT Text FROM vko_orderbookcomment WHERE Id = " + std::to_string(c.Comment));
    const std::string Text = std::string("Исправлено: ") + c.Alias;
    EXPECT_EQ(Outcome([&] {
                auto d = u.Open("vko_OrderBookComment_Edit", {{"OrderBookId", Variant(1)}});
                ASSERT_TRUE(d->Locate("Id", Variant(c.Comment), 0));
                if (c.Delete) {
                  d->Delete();
                } else {
                  d->Edit();
                  d->FieldByName("Comment")->SetAsString(Text);
                  d->Post();
                }
                if (d->ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
              }),
              c.Outcome)
        << c.Alias << " " << c.Comment;
    const std::string After = Scalar("SELECT Text FROM vko_orderbookcomment WHERE Id = " + std::to_string(c.Comment));
    EXPECT_EQ(After, !c.Outcome.empty() ? Before : c.Delete ? std::string() : Text) << c.Alias << " " << c.Comment;
  }
  // A new comment's author is the session's user, whatever the client sent; an empty text is refused.
  TUser agency(local, false, "agency");
  auto Add = [&](const std::string& Text) {
    return Outcome([&] {
      auto d = agency.Open("vko_OrderBookComment_Edit", {{"OrderBookId", Variant(1)}});
      d->Append();
      d->FieldByName("Id")->SetValue(Variant(-1));
      d->FieldByName("OrderBookId")->SetValue(Variant(1));
      d->FieldByName("CommentSeverity")->SetValue(Variant(3));
      d->FieldByName("IsInternal")->SetValue(Variant(true));
      d->FieldByName("Comment")->SetAsString(Text);
      d->FieldByName("CreatorGuid")->SetAsString("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}");
      d->Post();
      if (d->ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
    });
  };
  EXPECT_EQ(Add("  "), "Поле не может быть пустым");
  EXPECT_EQ(Add("Ждём подтверждения"), "");
  EXPECT_EQ(Scalar("SELECT CreatorGuid || ' ' || CommentSeverity || ' ' || IsInternal FROM vko_orderbookcomment "
                   "WHERE Text = 'Ждём подтверждения' AND Id > 0"),
            "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0} 3 1");
  // Read by the manager (its name kept as the reader); unread again only with the guarded action.
  TUser manager(local, false, "manager"), admin(local, false, "admin");
  auto Mark = [&](TUser& U, const Variant& Time) {
    return Outcome([&] {
      std::vector<Variant> name = {Variant(u"OrderBook"), Variant()};
      auto module = std::dynamic_pointer_cast<IrotDispatch>(U.Client.Server->Invoke(DISPID_GetModule, name, {false, true}).AsInterface());
      std::vector<Variant> args = {WriteLinkData(U.Link), IntegerArrayToVarByteArray({1}), Time};
      module->Invoke(309, args, {true, false, false});
    });
  };
  EXPECT_EQ(Mark(manager, Variant(46369.5)), "");
  EXPECT_EQ(Scalar("SELECT ReaderGuid || ' ' || ReaderEmployeeId FROM vko_orderbookcomment WHERE Id = 1"),
            "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6} 2");
  EXPECT_EQ(Mark(manager, Variant::Null()), denied);
  EXPECT_EQ(Mark(admin, Variant::Null()), "");
  EXPECT_EQ(Scalar("SELECT COALESCE(ReadTime, ReaderGuid, 'unread') FROM vko_orderbookcomment WHERE Id = 1"), "unread");
}
