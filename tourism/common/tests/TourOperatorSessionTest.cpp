// The tour operator's session side: its common data module's touragency lookups and list rules,
// the customer-side environment and the customer environment loaders.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismSessionFixture.h"
#include "framework/garAutoRefresh.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoEnvironment.h"

namespace {

struct TTourOperator : TTourismServer {
  std::unique_ptr<TvkoCommonData> Vko;
  TTourOperator() {
    VkcEnvironment()->Load(StringToGUID(kUserGUID), "");
    // The hook reads FullOrgList at the time of the call, so a test can change the right after the
    // module has been made.
    CanAccessFullOrgListHook() = [this] { return FullOrgList; };
    Vko = std::make_unique<TvkoCommonData>();
    Vko->SetAppServer(T.Server, Module);
    Vko->DataModuleCreate();
  }
  ~TTourOperator() {
    // The module goes first, while the hook and the base class's server still exist; the hook
    // captures this and must not outlive the fixture.
    Vko.reset();
    CanAccessFullOrgListHook() = nullptr;
  }
  bool FullOrgList = false;
};

std::vector<int32_t> Ids(TpulCustomClientDataSet& D) {
  // An open data set is not opened again, so its rows are the ones it already holds. The tests
  // depend on this: after a broadcast new rows can only come from the refresh, and a changed right
  // needs an explicit Close first.
  if (!D.Active()) D.Open();
  std::vector<int32_t> List;
  for (D.First(); !D.Eof(); D.Next()) List.push_back(D.FieldByName("Id")->AsInteger());
  return List;
}

}  // namespace

TEST(TourOperatorCommonData, TouragencyLookupsFilterThePartners) {
  TTourOperator S;
  EXPECT_EQ(vkoCommonData(), S.Vko.get());
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyLookup), (std::vector<int32_t>{20, 30, 40}));
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyActiveLookup), (std::vector<int32_t>{20, 30}));  // 40 has a draft only
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgActiveLookup), (std::vector<int32_t>{20}));
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgOnlyActiveLookup), (std::vector<int32_t>{20}));
  // With the full-org-list right every root organisation passes, except in the "only" view.
  S.Vko->cdsTouragencyRootOrgActiveLookup.Close();
  // Closing makes the next Ids call open the lookup afresh, so its rule is applied with the new
  // right.
  S.Vko->cdsTouragencyRootOrgOnlyActiveLookup.Close();
  S.FullOrgList = true;
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgActiveLookup), (std::vector<int32_t>{20, 30}));
  // Partner 30 belongs to another root organisation, so it stays out of this view even with the
  // right.
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgOnlyActiveLookup), (std::vector<int32_t>{20}));
  EXPECT_EQ(S.Vko->cdsTouragencyNetworkLookup.ProviderName(), "vko_TouragencyNetwork_Lookup");
  // The general lookup search by name returns the module's own data set, not a copy of it.
  EXPECT_EQ(&VkcLookup("cdsTouragencyActiveLookup"), &S.Vko->cdsTouragencyActiveLookup);
}

// A contract made elsewhere is heard of: every touragency lookup that is open lists anew.
TEST(TourOperatorCommonData, ANewTouragencyContractIsSeenByEveryTouragencyLookup) {
  TTourOperator S;
  TpulCustomClientDataSet* Lookups[] = {&S.Vko->cdsTouragencyLookup, &S.Vko->cdsTouragencyActiveLookup,
                                        &S.Vko->cdsTouragencyRootOrgActiveLookup, &S.Vko->cdsTouragencyRootOrgOnlyActiveLookup};
  // The lookups have to be open before the contract is added, otherwise they would list it on
  // their first opening and the broadcast would prove nothing.
  for (TpulCustomClientDataSet* L : Lookups) Ids(*L);
  // Partner 40, with a draft so far, gets a contract in work in the employee's root organisation.
  S.Contracts.Add({4, 40, 3, 4, 2, 1, 2, Variant::Null()});
  // Only the address of this variable matters: it identifies the sender of the broadcast as
  // someone other than the lookups.
  int Saver = 0;
  BroadcastAutoRefresh(&Saver, "vko_TouragencyContract", Variant(4), arkInserted, false);
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyLookup), (std::vector<int32_t>{20, 30, 40}));
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyActiveLookup), (std::vector<int32_t>{20, 30, 40}));
  // Partner 40 now passes the root organisation rule, while 30 is still kept out because
  // FullOrgList is false.
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgActiveLookup), (std::vector<int32_t>{20, 40}));
  EXPECT_EQ(Ids(S.Vko->cdsTouragencyRootOrgOnlyActiveLookup), (std::vector<int32_t>{20, 40}));
}

TEST(TourOperatorCommonData, TheCustomerOfAnotherRootOrganisationIsAsked) {
  TTourOperator S;
  std::vector<std::string> Asked;
  bool Answer = false;
  // Records the question and returns Answer. Both locals are captured by reference, so a later
  // change of Answer takes effect, and the hook must be cleared before they go out of scope.
  ConfirmWarningHook() = [&](const std::string& Text, int32_t) {
    Asked.push_back(Text);
    return Answer;
  };
  // Partner 20 has its contract with the employee's own root organisation, so the change is
  // confirmed without a question.
  EXPECT_TRUE(ConfirmSupplierContractChange(Variant(20)));
  EXPECT_TRUE(Asked.empty());
  EXPECT_FALSE(ConfirmSupplierContractChange(Variant(30)));
  ASSERT_EQ(Asked.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves the rest free.
  EXPECT_EQ(Asked[0].rfind("Выбранный покупатель заключил договор с другой главной организацией.", 0), 0u);
  // No contract in work (an empty root on one side only) differs too.
  Answer = true;
  EXPECT_TRUE(ConfirmSupplierContractChange(Variant(40)));
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_TRUE(ConfirmSupplierContractChange(Variant::Null()));
  ConfirmWarningHook() = nullptr;
}

// Checks the text form of order lists against the stored form, a flat list of pairs: book number,
// then order number within the book, with 0 for the whole book. So "134544, 150232/4" is stored as
// 134544, 0, 150232, 4. Repeated pairs are kept once, and the 0 is not shown when the list is
// turned back into text.
TEST(TourOperatorCommonData, OrderNumberLists) {
  struct Case {
    const char* Typed;
    std::vector<int32_t> Stored;
    const char* Shown;
  };
  const Case Cases[] = {
      {"134544, 150232/4", {134544, 0, 150232, 4}, "134544,150232/4"},
      {"150232/4, 150232/4", {150232, 4}, "150232/4"},
      {"112, 12", {112, 0, 12, 0}, "112,12"},
      {"130764/0, 130764", {130764, 0}, "130764"},
      // An order number written with a leading zero stays the order of that book.
      {"150232/04", {150232, 4}, "150232/4"},
      // A run of books stands for each of them, whole.
      {"2001-2004, 2010/2", {2001, 0, 2002, 0, 2003, 0, 2004, 0, 2010, 2}, "2001,2002,2003,2004,2010/2"},
      {"2003 - 2003", {2003, 0}, "2003"},
  };
  for (const Case& C : Cases) {
    Variant Value;
    std::string Error;
    ASSERT_TRUE(OrderNumbersTextToValue(C.Typed, Value, Error)) << C.Typed;
    EXPECT_EQ(UnpackIds(Value), C.Stored) << C.Typed;
    EXPECT_EQ(OrderNumbersValueToText(Value), C.Shown) << C.Typed;
  }
  // Value starts as 1 so that the null check shows that blank text overwrites the old value
  // instead of leaving it.
  Variant Value = Variant(1);
  std::string Error;
  ASSERT_TRUE(OrderNumbersTextToValue("  ", Value, Error));
  EXPECT_TRUE(Value.IsNull());
  EXPECT_EQ(OrderNumbersValueToText(Value), "");
  // A descending run such as 2010-2001 is an error, although a run of one book, 2003 - 2003, is
  // accepted in the cases above.
  for (const char* Bad : {"12/3/4", "abc", "12;13", "2010-2001", "-5", "2001-"}) {
    EXPECT_FALSE(OrderNumbersTextToValue(Bad, Value, Error)) << Bad;
    EXPECT_EQ(Error, OrderNumbersError) << Bad;
  }
  // This run is well formed and ascending but is still refused, with an error text of its own.
  EXPECT_FALSE(OrderNumbersTextToValue("1-5000", Value, Error));
  EXPECT_EQ(Error, OrderNumbersRunError);
}

TEST(TourOperatorCommonData, DisplayTexts) {
  // The values 1, 2 and 5 cover the three Russian plural forms, and null reads the same as 0.
  const std::pair<Variant, const char*> Periods[] = {{Variant::Null(), "(Нет)"}, {Variant(0), "(Нет)"},
                                                     {Variant(1), "1 час"},      {Variant(2), "2 часа"},
                                                     {Variant(5), "5 часов"}};
  for (const auto& [Value, Text] : Periods) EXPECT_EQ(StopSalePeriodText(Value), Text);
  EXPECT_EQ(OrderBookReservationHint(Variant(3)), "Забронировано у поставщика");
  EXPECT_EQ(OrderBookReservationHint(Variant(0)), "По запросу");
  // With only the number given, the text ends after it: the two empty arguments add nothing.
  EXPECT_EQ(TransportContractText(Variant("17"), Variant(), Variant()), "Договор № 17");
}

TEST(TourOperatorEnvironment, TheProcessWideEnvironmentFallsBackToTheEmployee) {
  TTourismServer S;
  VkcEnvironment()->Load(StringToGUID(kUserGUID), "");
  // Drops whatever environment was set before, so the next Get has to supply the fallback one.
  SetVkoEnvironment(nullptr);
  auto Env = GetVkoEnvironment();
  // Two calls must give the same object, not a new fallback each time.
  EXPECT_EQ(Env, GetVkoEnvironment());
  EXPECT_TRUE(Env->GetTouragencyId().IsNull());
  EXPECT_EQ(Env->GetCurrencyId().AsInteger(), 1);      // the organisation's default currency
  EXPECT_EQ(Env->GetPartnerOrgId().AsInteger(), 2);    // the employee's organisation
  EXPECT_EQ(Env->GetDiscountTariffId().AsInteger(), 300);
  EXPECT_EQ(Env->GetCustomerType(), 0);
  EXPECT_FALSE(Env->GetHasAbodeBlock().AsBoolean());
  EXPECT_EQ(Env->GetUserGUID(), StringToGUID(kUserGUID));
  EXPECT_TRUE(Env->GetSalesChannelIdArray().IsNull());  // organisation 2 has no channel
  // A document's values win, an empty attribute counts as absent.
  auto Own = std::make_shared<TvkoEnvironment>();
  // The attributes show three cases: "0" is a real value and is kept, "" falls through to the
  // employee's price list 100, and "9" replaces the employee's organisation 2.
  Own->Load(TGUID{}, R"(<E><Variables CurrencyId="0" PriceListId="" PartnerOrgId="9" TouragencyId="12"/></E>)");
  EXPECT_EQ(Own->GetCurrencyId().AsInteger(), 0);
  EXPECT_EQ(Own->GetPriceListId().AsInteger(), 100);
  EXPECT_EQ(Own->GetPartnerOrgId().AsInteger(), 9);
  EXPECT_EQ(Own->GetUserGUID(), StringToGUID(kUserGUID));  // the logged-in user's, not its own
  SetVkoEnvironment(Own);
  EXPECT_EQ(GetVkoEnvironment()->GetTouragencyId().AsInteger(), 12);
  SetVkoEnvironment(nullptr);
  // Resetting to nullptr must bring the fallback back and not leave the document's environment in
  // force.
  EXPECT_NE(GetVkoEnvironment(), Own);
  // An organisation with a sales channel: one id, four bytes.
  auto Root = std::make_shared<TvkoEnvironment>();
  Root->Load(TGUID{}, R"(<E><Variables OrgId="1"/></E>)");
  // Only OrgId is given, so the channel is found through the organisation: 1 leads to channel 7,
  // whereas organisation 2 above gave null.
  EXPECT_EQ(Root->GetSalesChannelIds(), std::vector<int32_t>{7});
  EXPECT_EQ(PackedIdBytes(Root->GetSalesChannelIdArray()).size(), 4u);
  SetVkoEnvironment(nullptr);
}

TEST(CustomerEnvironmentLoaders, TouragencyAndSubagency) {
  TTourismServer S;
  std::vector<std::string> Requests;
  // Stands in for the server call. It logs the four arguments joined by slashes, with nulls as
  // empty text, and answers with an agency or a subagency document depending on whether Sub is
  // given.
  CustomerEnvironmentRequest() = [&](const Variant& Agency, const Variant& Sub, const Variant& Corporative,
                                     const Variant& Card) {
    Requests.push_back(VarToStr(Agency) + "/" + VarToStr(Sub) + "/" + VarToStr(Corporative) + "/" + VarToStr(Card));
    if (VarIsEmptyValue(Sub))
      return std::string(R"(<E><Variables TouragencyId="20" TouragencyContractId="5" TouragencyWalletId="8" )"
                         R"(TouragencyContractDocumentStatus="2" PriceListId="100" CommissionTariffId="3"/></E>)");
    return std::string(R"(<E><Variables TouragencyId="20" SubagencyId="31" SubagencyCardId="6" SubagencyCardNumber="A-6" )"
                       R"(JuridicalPersonId="900" PriceListId="100"/></E>)");
  };
  auto Agency = std::make_shared<TvkoOrderBookTouragencyLoad>();
  ASSERT_TRUE(LoadTouragencyEnvironment(Agency, Variant(20), Variant::Null()));
  ASSERT_TRUE(LoadTouragencyEnvironment(Agency, Variant(20), Variant::Null()));
  // The second load asks for the same customer, so it succeeds from what the loader already holds
  // and sends no request.
  EXPECT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Agency->GetCustomerType(), 1);
  EXPECT_EQ(Agency->GetContractId().AsInteger(), 5);
  EXPECT_EQ(Agency->GetWalletId().AsInteger(), 8);
  EXPECT_EQ(Agency->GetContractDocumentStatus().AsInteger(), 2);
  EXPECT_EQ(Agency->GetTouragencyCommissionTariffId().AsInteger(), 3);
  EXPECT_TRUE(Agency->GetSubagencyOwnerJuridicalPersonId().IsNull());
  ASSERT_TRUE(LoadTouragencyEnvironment(Agency, Variant(20), Variant(31)));
  // The new subagency argument makes this a different customer, so a request goes out; the two
  // empty ends are the corporative and card arguments.
  EXPECT_EQ(Requests.back(), "20/31//");
  EXPECT_EQ(Agency->GetCustomerType(), 2);
  // For a subagency the contract getters answer from its card: id 6 and number "A-6", not the
  // agency contract 5 loaded earlier.
  EXPECT_EQ(Agency->GetContractId().AsInteger(), 6);
  EXPECT_EQ(Agency->GetContractDocumentNumber().AsString(), "A-6");
  // The second document has no wallet, and the 8 of the first must not linger: a successful load
  // replaces the old values as a whole.
  EXPECT_TRUE(Agency->GetWalletId().IsNull());
  EXPECT_EQ(Agency->GetSubagencyOwnerJuridicalPersonId().AsInteger(), 900);
  // An empty answer leaves the loader as it was.
  CustomerEnvironmentRequest() = [](const Variant&, const Variant&, const Variant&, const Variant&) { return std::string(); };
  EXPECT_FALSE(LoadTouragencyEnvironment(Agency, Variant(30), Variant::Null()));
  // Still the subagency of the last successful load, as the failed one changed nothing.
  EXPECT_EQ(Agency->GetCustomerType(), 2);
  // A strict read of a loader that never loaded raises.
  auto Fresh = std::make_shared<TvkoOrderBookTouragencyLoad>();
  EXPECT_THROW(Fresh->GetPriceListId(), Exception);
  // A plain environment passed as the target gives false, not an exception.
  EXPECT_FALSE(LoadTouragencyEnvironment(std::make_shared<TvkoEnvironment>(), Variant(20), Variant::Null()));
  CustomerEnvironmentRequest() = nullptr;
}

// Loads a private person in two ways. A work rule is resolved from the lookups without a request,
// while a personal card is sent to the server, whose answer names the rule. Asked counts the
// requests and so tells the two ways apart.
TEST(CustomerEnvironmentLoaders, PrivatePersonByCardOrWorkRule) {
  TTourismServer S;
  int Asked = 0;
  CustomerEnvironmentRequest() = [&](const Variant&, const Variant&, const Variant&, const Variant& Card) {
    ++Asked;
    // Also guards the rule-only loads: if one of them sent a request, its null card would not
    // match 77.
    EXPECT_EQ(Card.AsInteger(), 77);
    return std::string(R"(<E><Variables PersonWorkRuleId="50" PriceListId="101" CurrencyId="3"/></E>)");
  };
  auto Person = std::make_shared<TvkoOrderBookPersonLoad>();
  EXPECT_FALSE(LoadPersonEnvironment(Person, Variant::Null(), Variant(99), Variant(5)));  // unknown rule
  ASSERT_TRUE(LoadPersonEnvironment(Person, Variant::Null(), Variant(51), Variant(5)));
  EXPECT_EQ(Person->GetPhysicalPersonId().AsInteger(), 5);
  EXPECT_EQ(Person->GetPersonWorkRuleId().AsInteger(), 51);
  EXPECT_EQ(Person->GetContractDocumentStatus().AsInteger(), 3);  // an inactive rule
  EXPECT_EQ(Person->GetCurrencyId().AsInteger(), 3);
  // The organisation comes from rule 51, not from the employee; it only happens to equal the
  // person's id 5.
  EXPECT_EQ(Person->GetPartnerOrgId().AsInteger(), 5);
  EXPECT_EQ(Person->GetCustomerType(), 4);
  ASSERT_TRUE(LoadPersonEnvironment(Person, Variant(77), Variant::Null(), Variant(5)));
  ASSERT_TRUE(LoadPersonEnvironment(Person, Variant(77), Variant::Null(), Variant(5)));
  // One request in total: the loads by rule sent none, and the second load with card 77 reused the
  // first answer.
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Person->GetPersonalCardId().AsInteger(), 77);
  EXPECT_EQ(Person->GetPriceListId().AsInteger(), 101);
  // The server's document has no organisation, so it is looked up through PersonWorkRuleId 50.
  EXPECT_EQ(Person->GetPartnerOrgId().AsInteger(), 1);  // the org of rule 50
  // Without a card the remembered one is forgotten: the same card is asked again.
  ASSERT_TRUE(LoadPersonEnvironment(Person, Variant::Null(), Variant(50), Variant(5)));
  EXPECT_TRUE(Person->GetPersonalCardId().IsNull());
  ASSERT_TRUE(LoadPersonEnvironment(Person, Variant(77), Variant::Null(), Variant(5)));
  // The load by rule in between cleared card 77, so loading it again counts as a new customer and
  // raises the count from 1 to 2.
  EXPECT_EQ(Asked, 2);
  // The hook holds a reference to the local Asked and must not stay set after the test ends.
  CustomerEnvironmentRequest() = nullptr;
}
