/*
 * Checks how a client session makes, opens, closes and frees its session data and permanent
 * components out of program-wide registries, and when loads put off during opening are run. The
 * test classes write a line to the shared Log as they are made, opened, closed or freed, so an
 * order is proved by comparing the whole vector, and a test clears it before the stretch it
 * checks. TApp owns the session and collects the texts of the exceptions handed to it. What a test
 * registers outlives it unless it is taken out again.
 */
#include <gtest/gtest.h>
#include "testkit/pulThrownText.h"

#include "session/garClientApplication.h"
#include "runtime/pulMainThread.h"

namespace {

std::vector<std::string> Log;

// Session-data classes whose dependence a test sets.
template <int N> class TData : public TgarCustomSessionData {
public:
  using TgarCustomSessionData::TgarCustomSessionData;
  // Looked up at each call of the registered lambda, so a test can change the dependency after
  // StaticClass() has built its object. There is one such function for each N, and by default it
  // needs nothing.
  static inline std::function<bool(const TgarSessionDataClass&)> Depends = [](const TgarSessionDataClass&) { return false; };
  static const TgarSessionDataClass& StaticClass() {
    // One static object for each N, so its address identifies the class; the tests compare &O with
    // &A::StaticClass(). With N = 1 the name is "TData1".
    static const TgarSessionDataClass c{"TData" + std::to_string(N), &TgarCustomSessionData::StaticClass(),
                                        [](TgarCustomClientSession& S) { return std::make_unique<TData<N>>(S); },
                                        [](const TgarSessionDataClass& O) { return Depends(O); }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  // The inherited Open goes first, so the line is logged only when it did not throw.
  void Open() override {
    TgarCustomSessionData::Open();
    Log.push_back("open " + StaticClass().Name);
  }
  void Close() override {
    TgarCustomSessionData::Close();
    Log.push_back("close " + StaticClass().Name);
  }
  // Logged apart from "close", which lets a test tell a closed object that is kept from one that
  // is destroyed.
  ~TData() override { Log.push_back("free " + StaticClass().Name); }
};
using A = TData<1>;
using B = TData<2>;

class TPart : public TComponent {
public:
  static constexpr const char* StaticClassName = "TPart";
  explicit TPart(TComponent* Owner) : TComponent(Owner) { Log.push_back("make part"); }
  ~TPart() override { Log.push_back("free part"); }
};

class TBrokenPart : public TComponent {
public:
  static constexpr const char* StaticClassName = "TBrokenPart";
  // Throwing from the constructor leaves no object behind, so neither a "make" nor a "free" line
  // appears; the only trace is the text in TApp::Shown.
  explicit TBrokenPart(TComponent* Owner) : TComponent(Owner) { throw Exception("сбой"); }
};

class TApp : public TgarCustomClientApplication {
public:
  std::vector<std::string> Shown;
  std::unique_ptr<TgarCustomClientSession> Session;
  void HandlePackageError(const std::string&, std::exception_ptr, bool&) override {}
  TgarCustomClientSession* GetSession() override { return Session.get(); }
  // A null argument stands for the exception being handled at the moment, so a call with null is
  // valid only inside a catch block.
  void HandleException(std::exception_ptr E) override {
    try {
      std::rethrow_exception(E ? E : std::current_exception());
    } catch (const std::exception& e) {
      Shown.push_back(e.what());
    }
  }
};

// Hands its component over through the reference. A plain TComponent logs nothing when freed, so
// the expected logs show only "free part".
void AddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Log.push_back("addon");
  Component = std::make_unique<TComponent>();
}

// A destructor does the cleaning so that it also runs when an ASSERT leaves the test early. It
// also runs when a test has already unregistered both classes, so unregistering an absent class
// must do no harm.
struct TRegistered {
  ~TRegistered() {
    UnregisterSessionDataClass(A::StaticClass());
    UnregisterSessionDataClass(B::StaticClass());
    A::Depends = B::Depends = [](const TgarSessionDataClass&) { return false; };
  }
};

} // namespace

TEST(ClientApplication, RegistryKeepsDependencyOrder) {
  TRegistered cleanup;
  // B needs A, so A must come first whichever is registered first; in the second case A has to be
  // put in front of the B already there.
  B::Depends = [](const TgarSessionDataClass& O) { return &O == &A::StaticClass(); };
  struct Case {
    bool AFirst;
  } cases[] = {{true}, {false}};
  for (auto& c : cases) {
    if (c.AFirst) {
      RegisterSessionDataClass(A::StaticClass());
      RegisterSessionDataClass(B::StaticClass());
    } else {
      RegisterSessionDataClass(B::StaticClass());
      RegisterSessionDataClass(A::StaticClass());
    }
    ASSERT_EQ(SessionDataClasses().size(), 2u);
    EXPECT_EQ(SessionDataClasses()[0], &A::StaticClass());
    EXPECT_EQ(SessionDataClasses()[1], &B::StaticClass());
    EXPECT_EQ(What([] { RegisterSessionDataClass(A::StaticClass()); }), "SessionData класса 'TData1' уже зарегистрирован");
    // Both leave the registry, or the next case would meet the duplicate refusal checked just
    // above.
    UnregisterSessionDataClass(A::StaticClass());
    UnregisterSessionDataClass(B::StaticClass());
  }
  // A class that needs itself cannot be placed.
  A::Depends = [](const TgarSessionDataClass& O) { return &O == &A::StaticClass(); };
  EXPECT_EQ(What([] { RegisterSessionDataClass(A::StaticClass()); }),
            "Невозможно разрешить зависимость SessionData класса 'TData1'");
}

TEST(ClientApplication, SessionOpensClosesAndFreesInOrder) {
  TRegistered cleanup;
  RegisterSessionDataClass(A::StaticClass());
  RegisterSessionDataClass(B::StaticClass());
  RegisterPermanentComponentClass(PermanentComponentClassOf<TPart>());
  RegisterPermanentComponentClass(PermanentComponentClassOf<TBrokenPart>());
  RegisterAddonPermanentComponentProc(AddonProc);
  EXPECT_EQ(What([] { RegisterAddonPermanentComponentProc(AddonProc); }),
            "Такая процедура AddonPermanentComponentProc уже зарегистрирована");
  {
    // The block ends the life of app before the second application object is made below; two
    // cannot exist at once.
    TApp app;
    EXPECT_EQ(What([] { TApp second; }), "garApplication уже существует");
    app.Session = std::make_unique<TgarCustomClientSession>(&app, true);
    auto& s = *app.Session;
    Log.clear();
    s.Open();
    // A failing component is shown and the rest go on.
    EXPECT_EQ(Log, (std::vector<std::string>{"open TData1", "open TData2", "make part", "addon"}));
    EXPECT_EQ(app.Shown, std::vector<std::string>{"сбой"});
    // The two are TPart and the add-on's component; the part that failed takes no place in the
    // list.
    EXPECT_EQ(s.PermanentComponentCount(), 2);
    EXPECT_TRUE(s.Opened());
    EXPECT_EQ(&s.FindPermanentComponent(PermanentComponentClassOf<TPart>()), &s.PermanentComponent(0));
    Log.clear();
    s.Close();
    // Components are freed before the session data closes, and the data closes in reverse order.
    // No "free TData" line appears, because the data objects stay for the next Open.
    EXPECT_EQ(Log, (std::vector<std::string>{"free part", "close TData2", "close TData1"}));
    // Open again: new components, the same session data.
    auto* a = &s.FindSessionData(A::StaticClass());
    s.Open();
    EXPECT_EQ(s.PermanentComponentCount(), 2);
    EXPECT_EQ(&s.FindSessionData(A::StaticClass()), a);
    // Two objects of one class: the last made is found.
    s.AddSessionData(&A::StaticClass());
    EXPECT_NE(&s.FindSessionData(A::StaticClass()), a);
    // Asking for a class the session does not hold throws instead of giving null.
    EXPECT_EQ(What([&] { s.FindSessionData(TgarCommonSessionData::StaticClass()); }),
              "SessionData класса 'TgarCommonSessionData' не найден");
    Log.clear();
    app.Session.reset();
    // The session is still open here. Destroying it frees the components, then the data from the
    // last added to the first, so the extra A goes before B; no "close" lines are written on this
    // path.
    EXPECT_EQ(Log, (std::vector<std::string>{"free part", "free TData1", "free TData2", "free TData1"}));
  }
  TApp again; // the first one is gone
  UnregisterPermanentComponentClass(PermanentComponentClassOf<TPart>());
  UnregisterPermanentComponentClass(PermanentComponentClassOf<TBrokenPart>());
  UnregisterAddonPermanentComponentProc(AddonProc);
}

// An add-on whose reading is three loads: the second fails; the first asks for the loads again,
// as a lookup asked for during a load does.
void LoadingAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>&) {
  Log.push_back("addon");
  // The nested call must not start load 2 from inside load 1. If it did, "load 2" would be logged
  // ahead of "load 1", since the line is pushed after the call.
  Session.AddLoad([&Session] {
    Session.RunDeferredLoads();
    Log.push_back("load 1");
  });
  Session.AddLoad([] {
    Log.push_back("load 2");
    throw Exception("сбой загрузки");
  });
  Session.AddLoad([] { Log.push_back("load 3"); });
}

TEST(ClientApplication, DeferredLoadsRunInOrderOnceWhenAskedAndNeverAfterClose) {
  RegisterAddonPermanentComponentProc(LoadingAddonProc);
  TApp app;
  app.Session = std::make_unique<TgarCustomClientSession>(&app, false);
  auto& s = *app.Session;
  // Not deferred: each load runs inside its add-on, and the failure is the add-on's (the rest of
  // its loads do not run).
  Log.clear();
  s.Open();
  // The throw in load 2 leaves LoadingAddonProc before it reaches the third AddLoad, hence no
  // "load 3".
  EXPECT_EQ(Log, (std::vector<std::string>{"addon", "load 1", "load 2"}));
  EXPECT_EQ(app.Shown, std::vector<std::string>{"сбой загрузки"});
  EXPECT_FALSE(s.LoadsPending());
  s.Close();

  // Deferred: kept until asked for; a failure is shown and the next load runs; the calls waiting for
  // the loads follow them on the main loop.
  app.Shown.clear();
  s.SetDeferLoads(true);
  Log.clear();
  s.Open();
  EXPECT_EQ(Log, std::vector<std::string>{"addon"});
  EXPECT_TRUE(s.LoadsPending());
  s.AfterLoads([] { Log.push_back("after"); });
  RunDeferredSessionLoads();
  // "after" is not here yet: running the loads only queues the waiting call, and CheckSynchronize
  // delivers it.
  EXPECT_EQ(Log, (std::vector<std::string>{"addon", "load 1", "load 2", "load 3"}));
  EXPECT_EQ(app.Shown, std::vector<std::string>{"сбой загрузки"});
  EXPECT_FALSE(s.LoadsPending());
  CheckSynchronize();
  EXPECT_EQ(Log.back(), "after");
  s.RunDeferredLoads();
  // Five lines are addon, load 1, load 2, load 3 and after; a second run adds none.
  EXPECT_EQ(Log.size(), 5u);
  // Once none are kept, a waiting call is queued at once.
  s.AfterLoads([] { Log.push_back("after again"); });
  CheckSynchronize();
  EXPECT_EQ(Log.back(), "after again");
  s.Close();

  // Closed before they ran: dropped, with the calls waiting for them.
  Log.clear();
  // Deferring is still on from the part above, so this Open keeps its loads as well.
  s.Open();
  s.AfterLoads([] { Log.push_back("after"); });
  s.Close();
  s.RunDeferredLoads();
  CheckSynchronize();
  EXPECT_EQ(Log, std::vector<std::string>{"addon"});
  EXPECT_FALSE(s.LoadsPending());
  app.Session.reset();
  UnregisterAddonPermanentComponentProc(LoadingAddonProc);
}

TEST(ClientApplication, DocumentAccessDeniedTexts) {
  // The number picks both the noun and the ending that agrees with it: 0 gives "Просмотр ...
  // запрещен", 4 gives "Удаление ... запрещено".
  EXPECT_EQ(FormatDocumentAccessDenied(0, "Тариф"), "Просмотр документа 'Тариф' запрещен");
  EXPECT_EQ(FormatDocumentAccessDenied(4, "Тариф"), "Удаление документа 'Тариф' запрещено");
}
