// The order book editor's header: what a change of customer copies from the customer's environment,
// the checks that may refuse the change, the lists the tariff and responsible editors offer, the
// totals panel's side, and the check of the common page before orders are added to a new book.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garDBClient.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderBookHeader.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/zepEnvironment.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {


// An environment that does not know a value answers none.
Variant Safe(const std::function<Variant()>& Read) {
  // Wraps one environment getter, so that a getter which throws costs only the value it was asked
  // for and not the whole change of customer.
  try {
    Variant V = Read();
    // Empty becomes Null, which leaves callers a single form of "no value" to store in a field or
    // compare with one.
    return V.IsEmpty() ? Variant::Null() : V;
  } catch (const EAbort&) {
    // This handler must stay ahead of the general one: an abort has to reach the caller and must
    // not be turned into a missing value.
    throw;
  } catch (const std::exception&) {
    return Variant::Null();
  }
}

// An inserted record counts as being edited too; a null dataset answers false.
bool Editing(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

// A private person's work rule: his personal card's, or for one without a card the organisation's
// rule with private persons; an environment that knows neither answers its own work rule.
Variant PersonWorkRuleOf(IvkoEnvironment& E) {
  // One Safe covers both reads, so an exception from the card's getter gives Null and the general
  // rule is not tried after it.
  return Safe([&] {
    // The cast gives null for an environment without a personal card, and an empty card rule is
    // passed over; both cases go on to the environment's general rule.
    if (auto* Card = dynamic_cast<IvkoPersonalCardEnvironment*>(&E))
      if (const Variant Own = Card->GetPersonWorkRuleId(); !VarIsEmptyValue(Own)) return Own;
    return E.GetWorkRuleId();
  });
}

}  // namespace

// ---- pure rules ----------------------------------------------------------------------------------

std::vector<TvkoHeaderValue> CustomerEnvironmentValues(IvkoEnvironment& E, bool CustomerEmptyAtSetup, bool CustomerEmptyNow,
                                                        bool PersonWorkRule) {
  // The result pairs a field name with the value to write. A field left out of the list keeps what
  // the book has, while a field listed with Null is cleared; the branches below depend on that
  // difference.
  std::vector<TvkoHeaderValue> V;
  auto Add = [&](const char* Field, const std::function<Variant()>& Read) { V.push_back({Field, Safe(Read)}); };
  Add("BonusSchemePeriodId", [&] { return E.GetBonusSchemePeriodId(); });
  Add("ShareInNetworkBonusScheme", [&] { return E.GetShareInNetworkBonusScheme(); });
  Add("PartnerOrgId", [&] { return E.GetPartnerOrgId(); });
  Add("OrgJuridicalPersonId", [&] { return E.GetOrgJuridicalPersonId(); });
  Add("JuridicalPersonId", [&] { return E.GetJuridicalPersonId(); });
  Add("PartnerBankAccountId", [&] { return E.GetPartnerBankAccountId(); });
  Add("OrgBankAccountId", [&] { return E.GetOrgBankAccountId(); });
  Add("WorkRuleId", [&] { return E.GetWorkRuleId(); });
  Add("TAOrgJuridicalPersonId", [&] { return E.GetTouragencyOrgJuridicalPersonId(); });
  Add("TAJuridicalPersonId", [&] { return E.GetTouragencyJuridicalPersonId(); });
  Add("TAPartnerBankAccountId", [&] { return E.GetTouragencyBankAccountId(); });
  Add("TAOrgBankAccountId", [&] { return E.GetTouragencyOrgBankAccountId(); });
  Add("TAWorkRuleId", [&] { return E.GetWorkRuleId(); });
  Add("CurrencyId", [&] { return E.GetCurrencyId(); });
  Add("ExchangeRuleId", [&] { return E.GetExchangeRuleId(); });
  Add("TransactionScheme", [&] { return E.GetTransactionScheme(); });
  Add("ContractDocNumber", [&] { return E.GetContractDocumentNumber(); });
  Add("ContractStatus", [&] { return E.GetContractDocumentStatus(); });
  Add("ContractDocDate", [&] { return E.GetContractDocumentDate(); });
  // The price list and the three tariffs follow the customer only if there was none at setup.
  // Empty at setup and filled now: all four come from the environment. Empty at both times: the
  // price list is read and the tariffs are cleared. Filled at setup: none of the four is listed,
  // so the book's own values stay.
  if (CustomerEmptyAtSetup) {
    Add("PriceListId", [&] { return E.GetPriceListId(); });
    if (CustomerEmptyNow) {
      // Null is pushed explicitly, because leaving the tariffs out would keep those of the
      // customer just removed.
      for (const char* F : {BookField::DiscountTariffId, BookField::CommissionTariffId, BookField::SubagencyCommissionTariffId}) V.push_back({F, Variant::Null()});
    } else {
      Add("DiscountTariffId", [&] { return E.GetDiscountTariffId(); });
      Add("CommissionTariffId", [&] { return E.GetCommissionTariffId(); });
      Add("SubagencyCommissionTariffId", [&] { return E.GetSubagencyCommissionTariffId(); });
    }
  }
  Add("CanAccessNetworkBlocks", [&] { return E.GetCanAccessNetworkBlocks(); });
  Add("saAllowReserveInOwnerBlocks", [&] { return E.GetSubagencyAllowReserveInOwnerBlocks(); });
  // Only a private person's environment knows its work rule.
  V.push_back({BookField::PersonWorkRuleId, PersonWorkRule ? PersonWorkRuleOf(E) : Variant::Null()});
  Add("TouragencyContractId", [&] { return E.GetTouragencyContractId(); });
  Add("SubagencyCardId", [&] { return E.GetSubagencyCardId(); });
  Add("SubagencyId", [&] { return E.GetSubagencyId(); });
  Add("CorporativeClientContractId", [&] { return E.GetCorporativeClientContractId(); });
  Add("TouragencyNetworkId", [&] { return E.GetTouragencyNetworkId(); });
  Add("WalletId", [&] { return E.GetWalletId(); });
  return V;
}

// ---- the editor ----------------------------------------------------------------------------------

std::function<bool(TvkoOrderBookEditFrame&, const Variant&)>& TvkoOrderBookEditFrame::ChangeCustomerCheckHook() {
  // The static is created on the first call and shared by all editors. It is empty until something
  // is assigned through the returned reference, so callers test it before calling; the other hooks
  // here work the same way.
  static std::function<bool(TvkoOrderBookEditFrame&, const Variant&)> Hook;
  return Hook;
}

// Writes the customer's environment into the book as one step: either inside the edit the caller
// has open, or in an edit opened and posted here.
void TvkoOrderBookEditFrame::ApplyCustomerEnvironment(IvkoEnvironment& Environment) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active()) return;
  const bool Person = vkoOrderBookCustomerBox->GetCustomerKind() == ckPrivatePerson;
  // The values are gathered before the book is touched, so an abort raised by a getter leaves
  // neither an open edit nor the loading flag behind.
  const std::vector<TvkoHeaderValue> Values =
      CustomerEnvironmentValues(Environment, FCustomerEmptyAtSetup, vkoOrderBookCustomerBox->IsCustomerEmpty(), Person);
  // Remembers who owns the edit. An edit already open is neither posted nor cancelled here; that
  // stays with whoever began it.
  const bool WasEditing = Editing(Book);
  if (!WasEditing) Book->Edit();
  // While this is set CustomerChanged returns at once, so field writes that notify the customer
  // box cannot start a second round of applying.
  FCustomerLoading = true;
  try {
    // Fields the dataset lacks are skipped, and equal values are not written, which avoids
    // needless change notifications.
    for (const TvkoHeaderValue& V : Values)
      if (TField* F = Book->FindField(V.Field); F && !VarSameValues(F->Value(), V.Value)) F->SetValue(V.Value);
    if (!WasEditing) Book->Post();
  } catch (...) {
    // The flag must be dropped on failure as well, otherwise later customer changes would be
    // ignored. Only an edit opened here is cancelled; in a caller's edit the values written so far
    // remain.
    FCustomerLoading = false;
    if (!WasEditing && Editing(Book)) Book->Cancel();
    throw;
  }
  FCustomerLoading = false;
  UpdateCommissionTariffControls();
}

// The customer as four ids in a fixed order, compared by position with FAppliedCustomer. There are
// four entries even for a closed book, which gives Nulls.
std::vector<Variant> TvkoOrderBookEditFrame::BookCustomer() {
  std::vector<Variant> Values;
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  for (const char* F : {BookField::TouragencyId, BookField::SubagencyId, BookField::CorporativeClientId, BookField::PersonId})
    Values.push_back(Book && Book->Active() ? Book->FieldByName(F)->Value() : Variant::Null());
  return Values;
}

// Reacts to the customer box. A changed customer in an edited book passes the organisation check
// and then the tour check before its environment is applied; the contacts and controls at the end
// are refreshed even when nothing was applied.
void TvkoOrderBookEditFrame::CustomerChanged(const TvkoCustomerInfo&) {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!FAlive || !Book || !Book->Active() || FCustomerLoading) return;
  const std::vector<Variant> Customer = BookCustomer();
  // A different length already means a different customer: with nothing applied yet
  // FAppliedCustomer may hold 0 entries against 4 here, and the loop is then skipped.
  bool Same = Customer.size() == FAppliedCustomer.size();
  for (size_t I = 0; Same && I < Customer.size(); ++I) Same = VarSameValues(Customer[I], FAppliedCustomer[I]);
  // Without the comparison, a repeated notification for the same customer would overwrite header
  // values edited since the environment was applied.
  if (FBook->BookFrame().IsEditing() && !Same) {
    std::shared_ptr<IvkoEnvironment> E = vkoOrderBookCustomerBox->GetEnvironment();
    const Variant NewOrg = Safe([&] { return E->GetPartnerOrgId(); });
    // A customer of another organisation: the booked objects must stay available to it.
    if (!VarSameValues(NewOrg, Book->FieldByName(BookField::PartnerOrgId)->Value()) && HasOrders() && ChangeCustomerCheckHook() &&
        !ChangeCustomerCheckHook()(*this, NewOrg)) {
      // A refusal leaves before anything is applied, and FAppliedCustomer still holds the earlier
      // customer, so the next change is again compared with that one.
      vkoOrderBookCustomerBox->UpdateCustomerState();
      return;
    }
    // The book's tour must be sold to the new customer; a new book without orders loses it.
    const Variant Tour = Book->FieldByName(BookField::TourId)->Value();
    // Without common data or this lookup the pointer is null and the tour check is skipped, not
    // failed.
    TgarClientDataSource* Tours = vkcCommonData() ? vkcCommonData()->FindLookup("cdsTourLookup") : nullptr;
    // The lookup is opened only when the book has a tour to look for.
    if (!VarIsEmptyValue(Tour) && Tours && !Tours->Active()) Tours->Open();
    if (!VarIsEmptyValue(Tour) && Tours && Tours->Active() && Tours->FindField(BookField::DocumentStatus) && Tours->FindField("Internal") &&
        Tours->FindField("SaleRuleId")) {
      // Three result fields come back as an array in the order named: 0 is the document status, 1
      // the internal flag, 2 the sale rule. A tour that is not found gives no array, and the book
      // then keeps it.
      const Variant T = Tours->Lookup(BookField::Id, Tour, "DocumentStatus;Internal;SaleRuleId");
      // The agency edition sells no internal tour.
      const bool ExcludeInternal = GetApplicationEnvironmentKind() == 1;
      if (VarIsArray(T) && !IsSaleRuleAvailableForOrg(T.GetElement(0), T.GetElement(1), T.GetElement(2), NewOrg, ExcludeInternal)) {
        ShowWarning(vkoTourNotForCustomerMessage);
        // Only a new book without orders goes on with the change. A copied book is refused even
        // without orders, since its state is not dsNew.
        if (FBook->BookFrame().State() != TpulDataFrameState::dsNew || HasOrders()) {
          vkoOrderBookCustomerBox->UpdateCustomerState();
          return;
        }
        Book->FieldByName(BookField::TourId)->SetValue(Variant::Null());
      }
    }
    ApplyCustomerEnvironment(*E);
    // Recorded only after the values were applied. If applying throws, the old customer stays
    // recorded and the next notification tries again.
    FAppliedCustomer = BookCustomer();
    const TpulDataFrameState State = FBook->BookFrame().State();
    if (State != TpulDataFrameState::dsNew && State != TpulDataFrameState::dsCopy) ShowInformation(vkoAvoidDateAfterSaveMessage);
  }
  // Outside the editing branch on purpose of order: the contacts depend on the network, contract
  // and card fields that ApplyCustomerEnvironment may just have rewritten.
  if (vkoOrderBookCustomerBox->GetCustomerKind() == ckTouragency) LoadTouragencyContacts();
  UpdateSubagencyControls();
  UpdateStatusColor();
}

void TvkoOrderBookEditFrame::LoadTouragencyContacts() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) return;
  // Tolerates a dataset without the field by answering Null, where FieldByName would insist on it.
  auto Value = [Book](const char* Name) {
    TField* F = Book->FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  EditorBook().Loads().LoadTouragencyContacts(Value(BookField::TouragencyNetworkId), Value(BookField::TouragencyContractId),
                                              Value(BookField::SubagencyCardId));
}

// The dataset belongs to the book's loads; callers must not delete it or keep it longer than the
// book.
TDataSet* TvkoOrderBookEditFrame::TouragencyContacts() { return &EditorBook().Loads().dsTouragencyContactLoad; }

// The cast is unchecked, so FBook must hold a TvkoOrderBookEditorBook whenever this is called.
TvkoOrderBookEditorBook& TvkoOrderBookEditFrame::EditorBook() { return *static_cast<TvkoOrderBookEditorBook*>(FBook.get()); }

std::function<std::unique_ptr<IvkoOrderBookTotalPrice>(TvkoOrderBookEditFrame&, QWidget*)>& TvkoOrderBookEditFrame::TotalPriceHook() {
  // The hook is a factory: the unique_ptr it returns hands ownership of the totals calculator to
  // the caller.
  static std::function<std::unique_ptr<IvkoOrderBookTotalPrice>(TvkoOrderBookEditFrame&, QWidget*)> Hook;
  return Hook;
}

bool TvkoOrderBookEditFrame::CalcTotal(bool Details) {
  // Without a calculator there is no total, and the penalty calculation is not run for nothing.
  if (!FTotalPrice) return false;
  Variant LineInfo, Requests;
  EditorBook().CalculateAvoidPenalty(LineInfo, Variant::Null(), Requests, true);
  // No requests means nothing to price, so the answer is false and the calculator is not called.
  if (VarIsEmptyValue(Requests)) return false;
  // The side is passed as the data of the chosen item, not its index. A hidden box still supplies
  // it, which is why UpdateSubagencyControls sets the index as well as the visibility.
  return FTotalPrice->Calculate(Requests, LineInfo, eCalcFrom->currentData().toInt(), Details);
}

void TvkoOrderBookEditFrame::UpdateSubagencyControls() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // A closed book counts as one without a subagency card.
  const bool Card = Book && Book->Active() && !Book->IsEmpty() && !VarIsEmptyValue(Book->FieldByName(BookField::SubagencyCardId)->Value());
  // Index 1 is the subagency and 0 the touragency, as UpdateTotals reads them. Without a card the
  // choice returns to 0, so a hidden box cannot keep the subagency side.
  eCalcFrom->setCurrentIndex(Card ? 1 : 0);
  lCalcFrom->setVisible(Card);
  eCalcFrom->setVisible(Card);
}

void TvkoOrderBookEditFrame::UpdateTotals() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (!Book || !Book->Active() || Book->IsEmpty()) {
    lTotals->clear();
    return;
  }
  const int32_t Orders = OrderCount();
  // Whether it is shown on its page, whichever page the totals show now.
  const bool Subagency = !eCalcFrom->isHidden() && eCalcFrom->currentIndex() == 1;
  // With 3 orders and the subagency chosen the text reads "Заказов: 3. Расчет для: Субагенство".
  lTotals->setText(QString::fromUtf8("Заказов: %1. Расчет для: %2")
                       .arg(Orders)
                       .arg(QString::fromUtf8(Subagency ? "Субагенство" : "Турагенство")));
}

std::string TvkoOrderBookEditFrame::CommissionTariffHint(bool Subagency) {
  // The hint is for customers with a subagency only. In Qt isVisible is also false while a parent
  // is hidden, so an editor not on screen gives an empty hint.
  if (!vkoOrderBookCustomerBox->eSubagencyId->isVisible() || VarIsEmptyValue(vkoOrderBookCustomerBox->SubagencyValue())) return {};
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  const Variant Tariff = Book && Book->Active()
                             ? Book->FieldByName(Subagency ? "SubagencyCommissionTariffId" : "CommissionTariffId")->Value()
                             : Variant::Null();
  // Stays empty if the lookup is closed or the tariff is unset or unknown; the hint is then the
  // caption and a line break.
  std::string Name;
  if (TgarClientDataSource* L = vkcCommonData() ? vkcCommonData()->FindLookup("cdsCommonTariffLookup") : nullptr;
      L && L->Active() && !VarIsEmptyValue(Tariff)) {
    // Prefers the multilanguage name and falls back to the short name where the lookup has no such
    // column.
    const Variant V = L->Lookup(BookField::Id, Tariff, L->FindField(BookField::Name_multilanguage) ? "Name_multilanguage" : "ShortName");
    // A plain string is taken as it is; any other value goes through GetMLText and is converted to
    // UTF-8.
    if (!VarIsEmptyValue(V)) Name = V.VarType() == varString ? V.AsString() : WideToUtf8(GetMLText(V, 0));
  }
  return std::string(Subagency ? "Комиссионный тариф субагентства" : "Комиссионный тариф турагентства") + "\r\n" + Name;
}

void TvkoOrderBookEditFrame::BuildHeaderLists() {
  TvkcCommonData* Data = vkcCommonData();
  // Gives an editor its own filtered set over a shared lookup. The commission and discount lists
  // filter the same lookup by different rules, so they cannot use one set.
  auto Clone = [&](const char* Lookup, std::unique_ptr<TpulClientDataSet>& Set, TDataSource*& Source, TgarCustomEdit* Editor,
                   std::function<void(TDataSet*, bool&)> Filter) {
    auto* Combo = dynamic_cast<TgarDBLookupComboBox*>(Editor);
    TgarClientDataSource* L = Data ? Data->FindLookup(Lookup) : nullptr;
    // Returns with Set and Source untouched if the editor is no lookup combo or the lookup is not
    // open, so the code below tests them before use.
    if (!Combo || !L || !L->Active()) return;
    Set = std::make_unique<TpulClientDataSet>();
    Set->SetCloneDataSet(L);
    Set->OnFilterRecord = std::move(Filter);
    Set->SetFiltered(true);
    Set->Open();
    Source = new TDataSource;
    Source->SetDataSet(Set.get());
    Combo->GetProperties()->SetDropDownListSource(Source);
  };
  Clone("cdsCommonTariffLookup", FCommissionTariffs, FCommissionTariffSource, eCommissionTariffId,
        [](TDataSet* D, bool& Accept) { Accept = IsTariffLookupRecordVisible(*D); });
  // Both commission editors drop down the same list. The source is null if the clone was not made,
  // and the subagency editor then keeps the list it had.
  if (FCommissionTariffSource)
    if (auto* Sub = dynamic_cast<TgarDBLookupComboBox*>(eSubagencyCommissionTariffId))
      Sub->GetProperties()->SetDropDownListSource(FCommissionTariffSource);
  Clone("cdsCommonTariffLookup", FDiscountTariffs, FDiscountTariffSource, eDiscountTariffId,
        [](TDataSet* D, bool& Accept) { Accept = IsTariffLookupRecordActive(*D); });
  // The responsible employee: the user, the one chosen already, or anyone with the right.
  Clone("cdsEmployeeLookup", FResponsibles, FResponsibleSource, eResponsibleid, [this](TDataSet* D, bool& Accept) {
    TField* Id = D->FindField(BookField::Id);
    TDataSet* Book = FBook->BookFrame().GetDataSet();
    // Read anew for each record, so the employee already chosen stays listed even when the user
    // may not choose others.
    const Variant Current = Book && Book->Active() ? Book->FieldByName(BookField::ResponsibleId)->Value() : Variant::Null();
    Accept = Id && IsResponsibleListed(Id->Value(), VkcEnvironment()->GetEmployeeId(), Current,
                                       HasVkoReferenceBookPrivilege("asoResponsibleAnotherUser", 1));
  });
  // The responsible list follows the chosen employee.
  if (auto* Combo = dynamic_cast<TgarDBLookupComboBox*>(eResponsibleid); Combo && FResponsibles)
    Combo->OnInitPopup = [this](TgarCustomDropDownEdit*) {
      // The filter depends on the book's current responsible, which can change after the set was
      // opened; without this the popup would show records accepted for the earlier value.
      if (FResponsibles && FResponsibles->Active()) FResponsibles->Refilter();
    };
}

// Fills the starting responsible and customer fields. The book must already be in edit or insert
// state, since the fields are written without a check.
void TvkoOrderBookEditFrame::SetDefaultResponsible() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  if (IsAgentClientFrame(this)) {
    // An agent books under the operator's employee its reservations are given to, for its own
    // agency, or, being a private person, for its person and card.
    std::shared_ptr<IvkoEnvironment> Agent = GetVkoEnvironment();
    // Reads one value from the agent's environment; a missing environment or a failing getter both
    // give Null.
    auto Value = [&](auto Get) { return Agent ? Safe([&] { return Get(*Agent); }) : Variant::Null(); };
    Book->FieldByName(BookField::ResponsibleId)->SetValue(Value([](IvkoEnvironment& E) { return E.GetReservationResponsibleId(); }));
    Book->FieldByName(BookField::CorporativeClientId)->SetValue(Variant::Null());
    const Variant Agency = Value([](IvkoEnvironment& E) { return E.GetTouragencyId(); });
    // The agency takes precedence: the person is looked at only when there is none, and with
    // neither the customer fields are left as they are.
    if (!VarIsEmptyValue(Agency)) {
      Book->FieldByName(BookField::TouragencyId)->SetValue(Agency);
    } else if (const Variant Person = Value([](IvkoEnvironment& E) { return E.GetPhysicalPersonId(); }); !VarIsEmptyValue(Person)) {
      Book->FieldByName(BookField::PersonId)->SetValue(Person);
      // The cast gives null for an environment of another type, and the card field is then not
      // written.
      if (auto Card = std::dynamic_pointer_cast<TzepEnvironment>(Agent))
        Book->FieldByName(BookField::PersonalCardId)->SetValue(Safe([&] { return Card->GetPersonalCardId(); }));
    }
    Book->FieldByName(BookField::PartnerOrgId)->SetValue(Value([](IvkoEnvironment& E) { return E.GetPartnerOrgId(); }));
    return;
  }
  TvkcEnvironment* Env = VkcEnvironment();
  Book->FieldByName(BookField::ResponsibleId)->SetValue(Safe([&] { return Env->GetEmployeeId(); }));
  Book->FieldByName(BookField::TouragencyId)->SetValue(Variant::Null());
  Book->FieldByName(BookField::CorporativeClientId)->SetValue(Variant::Null());
  std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
  Book->FieldByName(BookField::PartnerOrgId)->SetValue(Own ? Safe([&] { return Own->GetPartnerOrgId(); }) : Variant::Null());
}

// Refuses in two ways: a person without a work rule raises an exception, while a missing tourist
// list shows a message and returns false. Callers must be ready for both.
bool TvkoOrderBookEditFrame::ValidateCommonPage() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  for (const char* F : {BookField::TourId, BookField::BeginDate, BookField::EndDate, BookField::ResponsibleId, BookField::OrgId}) CheckFieldByNameNotEmpty(Book, F);
  // A person's book needs a work rule. It is first taken from the environment, if the book is
  // being edited, and the field is read again afterwards to decide.
  if (!VarIsEmptyValue(Book->FieldByName(BookField::PersonId)->Value()) && VarIsEmptyValue(Book->FieldByName(BookField::PersonWorkRuleId)->Value())) {
    if (FBook->BookFrame().IsEditing()) {
      std::shared_ptr<IvkoEnvironment> E = vkoOrderBookCustomerBox->GetEnvironment();
      // If the box shows another kind of customer while the book holds a person, Null is written
      // and the check below throws.
      const Variant Rule = vkoOrderBookCustomerBox->GetCustomerKind() == ckPrivatePerson ? PersonWorkRuleOf(*E) : Variant::Null();
      Book->FieldByName(BookField::PersonWorkRuleId)->SetValue(Rule);
    }
    if (VarIsEmptyValue(Book->FieldByName(BookField::PersonWorkRuleId)->Value())) throw Exception("vko_OrderBook_PersonWorkRuleNotFound");
  }
  // A missing frame, a closed dataset and an empty one all count as no tourists.
  TDataSet* Tourists = FBook->GetTouristDataFrame() ? FBook->GetTouristDataFrame()->GetDataSet() : nullptr;
  if (!Tourists || !Tourists->Active() || Tourists->RecordCount() == 0) {
    ShowError(vkoNoTouristsMessage);
    gTourists->setFocus();
    return false;
  }
  return true;
}

bool TvkoOrderBookEditFrame::CheckOrgCanWork() {
  TDataSet* Book = FBook->BookFrame().GetDataSet();
  // With no open book there is nothing to refuse, so the answer is true and the common page is not
  // checked.
  if (!Book || !Book->Active()) return true;
  std::shared_ptr<IvkoEnvironment> E = vkoOrderBookCustomerBox->GetEnvironment();
  // The environment's values, or the book's own where the environment was applied to it before.
  auto Has = [&](const char* Field, const std::function<Variant()>& Read) {
    // Either source is enough: if the environment throws on the currency but the book already has
    // one, the currency counts as known.
    return !VarIsEmptyValue(Safe(Read)) || !VarIsEmptyValue(Book->FieldByName(Field)->Value());
  };
  // Price list, exchange rule and currency are all required; the first one missing from both
  // sources refuses.
  if (!Has(BookField::PriceListId, [&] { return E->GetPriceListId(); }) || !Has(BookField::ExchangeRuleId, [&] { return E->GetExchangeRuleId(); }) ||
      !Has(BookField::CurrencyId, [&] { return E->GetCurrencyId(); })) {
    ShowError(vkoOrgCannotWorkMessage);
    return false;
  }
  return ValidateCommonPage();
}

// ---- work asked before the editor is entered ------------------------------------------------------

std::function<void(TvkoOrderBookEditFrame&)>& TvkoOrderBookEditFrame::CheckOrderBookHook() {
  static std::function<void(TvkoOrderBookEditFrame&)> Hook;
  return Hook;
}

std::function<void(TvkoOrderBookEditFrame&)>& TvkoOrderBookEditFrame::AvoidOrderBookHook() {
  static std::function<void(TvkoOrderBookEditFrame&)> Hook;
  return Hook;
}

void TvkoOrderBookEditFrame::RequestOnEnter(TvkoOrderBookPostponedWork Work) {
  // Requests are gathered as bits, so asking twice for the same work before it runs still runs it
  // once.
  FPostponedWork |= Work;
  // A hidden editor only keeps the request, and showEvent picks it up later.
  if (isVisible()) PostponeCall(this, [this] { RunPostponedWork(); });
}

void TvkoOrderBookEditFrame::showEvent(QShowEvent* Event) {
  TgarDBEditFrame::showEvent(Event);
  if (FPostponedWork) PostponeCall(this, [this] { RunPostponedWork(); });
}

void TvkoOrderBookEditFrame::RunPostponedWork() {
  // Each request runs once, the annulment before the check.
  const uint8_t Work = FPostponedWork;
  // Cleared before the hooks run: work requested from inside a hook is kept for the next run, and
  // a second call already queued finds 0 and does nothing.
  FPostponedWork = 0;
  if ((Work & opwAvoid) && AvoidOrderBookHook()) AvoidOrderBookHook()(*this);
  if ((Work & opwCheck) && CheckOrderBookHook()) CheckOrderBookHook()(*this);
}

// ---- the tourists dialog -----------------------------------------------------------------------------

std::function<bool(TvkoOrderBookEditFrame&)>& TvkoOrderBookEditFrame::AbodeNecessaryServicesHook() {
  static std::function<bool(TvkoOrderBookEditFrame&)> Hook;
  return Hook;
}

bool TvkoOrderBookEditFrame::OrderAbodeNecessaryServices() {
  // Without a hook the answer is false, the same as when the hook itself declines.
  return AbodeNecessaryServicesHook() && AbodeNecessaryServicesHook()(*this);
}

std::function<bool(TvkoOrderBookEditFrame&)>& TvkoOrderBookEditFrame::TouristsDialogHook() {
  static std::function<bool(TvkoOrderBookEditFrame&)> Hook;
  return Hook;
}

bool TvkoOrderBookEditFrame::EditTouristsInDialog() {
  // The dialog is offered only while the book is being edited.
  if (!TouristsDialogHook() || !FBook->BookFrame().IsEditing()) return false;
  const bool Ok = TouristsDialogHook()(*this);
  // The count is refreshed whatever the dialog answered, not only after it was accepted.
  UpdateTouristCount();
  return Ok;
}

void TvkoOrderBookEditFrame::SetInternetMarkVisible(bool Visible) {
  // The casts give the list one element type, which the loop needs to deduce it from different
  // widget classes.
  for (QWidget* W : {static_cast<QWidget*>(lByInternet), static_cast<QWidget*>(iInternetIcon), pInternet}) W->setVisible(Visible);
}
