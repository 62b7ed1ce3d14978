/*
 * Holds the tour operator's shared lookups and publishes them, with its print forms and
 * application tree, to the rest of the program. The constructor only configures the data sets;
 * DeclareModule then makes the module the current instance and registers it, and LoadData brings
 * in the rows. DataModuleCreate runs both steps at once, while VkoCommonAddonProc leaves loading
 * to the session. The tourism layer's common data must exist first, because the touragency views
 * clone its partner lookup and filter by its contracts. The free functions at the end convert
 * order-number lists and build display texts.
 */
#include "tourism/common/vkoCommonDm.h"

#include <algorithm>
#include <sstream>

#include "framework/garAppFramework.h"
#include "framework/garAutoRefresh.h"
#include "session/garClientApplication.h"
#include "framework/garCommonClientDm.h"
#include "session/garDsnapSessionData.h"
#include "framework/garLogDeltaViewer.h"
#include "framework/garLogFuncs.h"
#include "framework/garPrint.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// The current module, not owned here. DeclareModule sets it, and DataModuleDestroy or a failed
// creation clears it.
TvkoCommonData*& Instance() {
  static TvkoCommonData* Data = nullptr;
  return Data;
}

const char* const TourOperatorSuite = "{745AC2B8-AACC-4558-ADBC-34F7CBFF31E4}";
// The print group is registered, found and removed by this caption, so one constant serves all
// three.
const char* const PrintGroupName = "Отчеты туроператора";

// Looked up anew on each call, so no reference to the tourism data is kept after that module goes.
// Filters call it for each row and raise when the module is absent.
TvkcPartnerContractLoadData& Contracts() {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) throw Exception("vkcCommonData: модуль общих данных туризма не создан");
  return Data->PartnerContracts();
}

int32_t ToInt(const std::string& Text) {
  int32_t V = 0;
  // Raised for OrderNumbersTextToValue, which catches it and returns false; ToInt has to be called
  // inside that try block.
  if (!TryStrToInt(Text, V)) throw Exception(OrderNumbersError);
  return V;
}

int32_t PartnerIdOf(TDataSet* DataSet) { return VarToIntOrZero(DataSet->FieldByName("Id")->Value()); }

void NameLookup(TgarClientDataSource& D, const char* N) {
  // The name is also the key: DeclareModule registers each lookup under Name(), and other code
  // finds it by that string.
  D.SetName(N);
  D.DataSource()->SetName(std::string(N) + "DataSource");
}

}  // namespace

TvkoCommonData* vkoCommonData() { return Instance(); }

std::shared_ptr<IrotDispatch> GetVkoCommonServer() {
  TvkoCommonData* Data = vkoCommonData();
  if (!Data) throw Exception("vkoCommonData: модуль общих данных туроператора не создан");
  // A server given through SetAppServer takes precedence, so in-process use needs no session.
  // Otherwise the session is checked before the child connection is asked for its server.
  if (Data->InprocCommonServer()) return Data->InprocCommonServer();
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session) throw EgarDsnapSessionDataError("Сессия с сервером приложений не открыта");
  Session->CheckConnected();
  auto Server = std::dynamic_pointer_cast<IrotDispatch>(Data->ccCommon.GetServer());
  if (!Server) throw Exception("vkoCommonData: сервер модуля 'vkoCommonRemoteData' недоступен");
  return Server;
}

namespace {

// The touragency views' filters on the partner lookup.
void cdsTouragencyLookupFilterRecord(TDataSet* D, bool& Accept) {
  Accept = Contracts().HasTouragencyContract(PartnerIdOf(D), 0);
}

void cdsTouragencyActiveLookupFilterRecord(TDataSet* D, bool& Accept) {
  Accept = Contracts().HasTouragencyContract(PartnerIdOf(D), VkcStatusSet({2}));
}

void cdsTouragencyRootOrgActiveLookupFilterRecord(TDataSet* D, bool& Accept) {
  TvkcEnvironment* Env = VkcEnvironment();
  // An employee who may see every organisation passes Null instead of a root organisation; others
  // are held to their own. The right is read for each row, so a refilter picks up a change.
  const Variant Root = Env->CanAccessFullOrgList() ? Variant::Null() : Env->GetRootOrgId();
  Accept = Contracts().FindTouragencyContractValues(PartnerIdOf(D), VkcStatusSet({2}), Variant::Null(), false, Root);
}

void cdsTouragencyRootOrgOnlyActiveLookupFilterRecord(TDataSet* D, bool& Accept) {
  const int32_t Id = PartnerIdOf(D);
  // This view clones the partner lookup directly, so the test for an active contract has to be
  // made here. The own root organisation is used even for employees with access to the full list,
  // unlike in the view above.
  Accept = Contracts().HasTouragencyContract(Id, VkcStatusSet({2})) &&
           Contracts().FindTouragencyContractValues(Id, VkcStatusSet({2}), Variant::Null(), false,
                                                    VkcEnvironment()->GetRootOrgId());
}

}  // namespace

// The suite gives its views to every employee unless the server says otherwise.
constexpr std::string_view TourOperatorTree = R"TREE(
suite asTourOperator "Туроператор" "Программная система Туроператор" id={9773B98E-A18C-4FCB-8172-CADF06A77E33} priv=1 image=0
module amOptions
  folder afOptions "Туроператорские справочники" "Настройка приложений программной системы Туроператор" id={81DF6F27-65BC-4ECE-BF8D-4CDFC7C03EB4}
)TREE";

// Sets up names, connections, clones and filters without opening data or publishing the module.
// FTree comes first because the suite, module and folder pointers are taken from it, and the
// identifiers looked up must match those in TourOperatorTree. The partner clones are not attached
// here, since their source belongs to another module and is reached in DeclareModule.
TvkoCommonData::TvkoCommonData(TComponent* Owner) : TComponent(Owner) {
  SetName("vkoCommonData");
  FTree = BuildApplicationTree(*this, ParseApplicationTree(TourOperatorTree));
  asTourOperator = FTree.Suite("asTourOperator");
  amOptions = FTree.Module("amOptions");
  afOptions = static_cast<TgarApplicationFolder*>(FTree.Find("afOptions"));
  ccCommon.ChildName = "vkoCommonRemoteData";
  ccCommon.MinVersion = {3, 0, 60, 0};
  ccCommon.MaxVersion = {3, 0, 60, 99};
  // Without a session the child connection has no parent; GetVkoCommonServer then needs the
  // in-process server.
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) ccCommon.SetParentConnection(Session->ClientData().Server.get());
  ldbCommon.SetLocalDatabaseID(StringToGUID("{39B89F76-AAD9-4636-BF5C-B654BAC31A95}"));
  NameLookup(cdsTouragencyLookup, "cdsTouragencyLookup");
  NameLookup(cdsTouragencyActiveLookup, "cdsTouragencyActiveLookup");
  NameLookup(cdsTouragencyRootOrgActiveLookup, "cdsTouragencyRootOrgActiveLookup");
  NameLookup(cdsTouragencyRootOrgOnlyActiveLookup, "cdsTouragencyRootOrgOnlyActiveLookup");
  NameLookup(cdsTouragencyNetworkLookup, "cdsTouragencyNetworkLookup");
  NameLookup(cdsTouragencyNetworkActiveLookup, "cdsTouragencyNetworkActiveLookup");
  NameLookup(cdsOrderExtStatusLookup, "cdsOrderExtStatusLookup");
  NameLookup(cdsOrderExtStatusActiveLookup, "cdsOrderExtStatusActiveLookup");
  for (auto [D, Provider] : {std::pair{&cdsTouragencyNetworkLookup, "vko_TouragencyNetwork_Lookup"},
                             std::pair{&cdsOrderExtStatusLookup, "vko_OrderExtStatus_Lookup"}}) {
    D->SetProviderName(Provider);
    D->SetChildConnection(&ccCommon);
    D->SetLocalDatabase(&ldbCommon);
  }
  // The active variants have no provider of their own: they show the rows of their source,
  // narrowed to those with Inactive = 0.
  for (auto [Clone, Source] : {std::pair{&cdsTouragencyNetworkActiveLookup, &cdsTouragencyNetworkLookup},
                               std::pair{&cdsOrderExtStatusActiveLookup, &cdsOrderExtStatusLookup}}) {
    Clone->SetCloneDataSet(Source);
    Clone->SetFilter("Inactive = 0");
    Clone->SetFiltered(true);
  }
  // The touragency views: partners with a touragency contract (in work for the active ones, in
  // the employee's root organisation for the last two).
  cdsTouragencyLookup.OnFilterRecord = cdsTouragencyLookupFilterRecord;
  cdsTouragencyActiveLookup.OnFilterRecord = cdsTouragencyActiveLookupFilterRecord;
  cdsTouragencyRootOrgActiveLookup.OnFilterRecord = cdsTouragencyRootOrgActiveLookupFilterRecord;
  cdsTouragencyRootOrgOnlyActiveLookup.OnFilterRecord = cdsTouragencyRootOrgOnlyActiveLookupFilterRecord;
}

TvkoCommonData::~TvkoCommonData() {
  // An exception leaving a destructor would end the program, so a failed clean-up is swallowed
  // here.
  try {
    DataModuleDestroy();
  } catch (...) {
  }
}

// Switches the two loaded lookups to in-process providers. The local database is detached from
// them, and LoadData skips synchronising once FProviders is set, so this has to be called before
// loading. The active clones are not listed because they follow their sources.
void TvkoCommonData::SetAppServer(std::shared_ptr<IAppServer> Providers, std::shared_ptr<IrotDispatch> CommonServer) {
  FProviders = std::move(Providers);
  FCommonServer = std::move(CommonServer);
  for (TgarClientDataSource* D : {&cdsTouragencyNetworkLookup, &cdsOrderExtStatusLookup}) {
    D->SetLocalDatabase(nullptr);
    D->SetAppServer(FProviders);
  }
}

// One list for registration, the report lookups and removal. A lookup added to the class but not
// here would be unknown to all three.
std::vector<TgarCustomClientDataSet*> TvkoCommonData::OwnDataSets() {
  return {&cdsTouragencyLookup,        &cdsTouragencyActiveLookup, &cdsTouragencyRootOrgActiveLookup,
          &cdsTouragencyRootOrgOnlyActiveLookup, &cdsTouragencyNetworkLookup, &cdsTouragencyNetworkActiveLookup,
          &cdsOrderExtStatusLookup,    &cdsOrderExtStatusActiveLookup};
}

void TvkoCommonData::DataModuleCreate() {
  // If loading fails, the instance pointer is cleared but FCreated stays true, so the destructor
  // still withdraws what DeclareModule registered.
  DeclareModule();
  try {
    LoadData();
  } catch (...) {
    Instance() = nullptr;
    throw;
  }
}

void TvkoCommonData::LoadData() {
  // Synchronising needs a session and at least one attached data set, and is left out with
  // in-process providers.
  if (!FProviders && !ldbCommon.DataSets().empty() && GetDsnapSessionData()) ldbCommon.Synchronize();
  // The touragency views are opened over the partner lookup, each after the view it clones: a
  // closed view would leave the customer's drop-down empty and refuse a touragency typed by name.
  if (TvkcCommonData* Common = vkcCommonData(); Common && Common->Lookup("cdsPartnerLookup").Active())
    for (TgarClientDataSource* D : {&cdsTouragencyLookup, &cdsTouragencyActiveLookup, &cdsTouragencyRootOrgActiveLookup,
                                    &cdsTouragencyRootOrgOnlyActiveLookup})
      if (!D->Active()) D->Open();
}

// Publishes the module without loading rows, so other code can find the lookups before the data
// arrives. A failure clears the instance and is passed on; registrations made after FCreated was
// set are undone by the destructor.
void TvkoCommonData::DeclareModule() {
  Instance() = this;
  try {
    TvkcCommonData* Common = vkcCommonData();
    if (!Common) throw Exception("vkcCommonData: модуль общих данных туризма не создан");
    TgarClientDataSource& Partners = Common->Lookup("cdsPartnerLookup");
    // The clones form a chain, partners to touragencies to active ones to the root organisation's
    // active ones, and each filter narrows the rows before it. The last view stands apart,
    // straight on the partners.
    cdsTouragencyLookup.SetCloneDataSet(&Partners);
    cdsTouragencyActiveLookup.SetCloneDataSet(&cdsTouragencyLookup);
    cdsTouragencyRootOrgActiveLookup.SetCloneDataSet(&cdsTouragencyActiveLookup);
    cdsTouragencyRootOrgOnlyActiveLookup.SetCloneDataSet(&Partners);
    for (TgarClientDataSource* D : {&cdsTouragencyLookup, &cdsTouragencyActiveLookup, &cdsTouragencyRootOrgActiveLookup,
                                    &cdsTouragencyRootOrgOnlyActiveLookup})
      D->SetFiltered(true);
    RegisterAutoRefreshHandler(this, [this](const void* S, const std::string& T, Variant& K, TgarAutoRefreshKind Kind) {
      HandleAutoRefresh(S, T, K, Kind);
    });
    // Set before the remaining registrations, so that DataModuleDestroy removes the refresh
    // handler even when one of the next steps raises.
    FCreated = true;
    // A second group of the same caption is refused by the print manager, which ends the creation.
    PrintManager().RegisterPrintProviderGroup(PrintGroupName, &ccCommon, "vko_PrintForm_");
    for (TgarCustomClientDataSet* D : OwnDataSets()) RegisterVkcLookup(D->Name(), D);
    Common->AddReportLookupDataSets(OwnDataSets());
    // The tour operator's reference folder stands in the tourism layer's settings folder.
    amOptions->SetDependOn(Common->afOptions);
    if (TgarCustomApplicationFramework* Framework = GetApplicationFramework()) {
      asTourOperator->AttachToTree(Framework, nullptr);
      amOptions->AttachToTree(Framework, nullptr);
    }
  } catch (...) {
    Instance() = nullptr;
    throw;
  }
}

void TvkoCommonData::DataModuleDestroy() {
  // Makes a second call harmless: the destructor runs this again after an explicit call, and a
  // module that was never declared has nothing to undo.
  if (!FCreated) return;
  FCreated = false;
  if (PrintManagerExists() && PrintManager().IndexOfPrintProviderGroup(PrintGroupName) >= 0)
    PrintManager().UnregisterPrintProviderGroup(PrintGroupName);
  UnregisterAutoRefreshHandler(this);
  for (TgarCustomClientDataSet* D : OwnDataSets())
    if (FindVkcLookup(D->Name()) == D) UnregisterVkcLookup(D->Name());
  if (TvkcCommonData* Common = vkcCommonData()) Common->RemoveReportLookupDataSets(OwnDataSets());
  // The clones let go of the partner lookup before it may go.
  for (TgarClientDataSource* D : {&cdsTouragencyRootOrgActiveLookup, &cdsTouragencyActiveLookup, &cdsTouragencyLookup,
                                  &cdsTouragencyRootOrgOnlyActiveLookup}) {
    D->Close();
    D->SetCloneDataSet(nullptr);
  }
  // Another module may have been declared since; its pointer must not be cleared.
  if (Instance() == this) Instance() = nullptr;
}

void TvkoCommonData::HandleAutoRefresh(const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
  // The filters depend on contracts, which are not part of the partner rows, so a changed contract
  // alone would not move a partner in or out of a view.
  if (!AnsiSameText(Tag, "vkc_PartnerContract")) return;
  // Each view filters on its own: the clones of a refiltered lookup keep the rows they had.
  for (TgarClientDataSource* D : {&cdsTouragencyLookup, &cdsTouragencyActiveLookup, &cdsTouragencyRootOrgActiveLookup,
                                  &cdsTouragencyRootOrgOnlyActiveLookup})
    if (D->Active()) D->Refilter();
}

// The record is named by its contract number when the packet has that field and a row; otherwise
// the general log identity is used.
void TouragencyContractLogIdentity(const std::string&, TDataSet* Packet, std::string& Text) {
  if (!Packet) return;
  if (!Packet->Active()) Packet->Open();
  Packet->First();
  if (TField* Number = Packet->FindField("TouragencyContractDocNumber"); Number && !Packet->Eof())
    Text = "№ " + Number->AsString();
  else
    GetLogRecordIdentity(Packet, Text);
}

// Adds the touragency contract as a record of its own to the log of a subagency card. Its id and
// number come from the packet's optional parameters or, when both are empty, from the first row of
// the card. One of the two is enough; with neither, nothing is added and the packet keeps its
// name.
void TouragencyContractLogRecords(const std::string& ObjectName, TDataSet* DataSet, TgarPacketDataSetRecords& Records,
                                  bool&) {
  if (!DataSet || !AnsiSameText(ObjectName, "vko_TouragencyContract")) return;
  Variant Id, Number;
  if (auto* Packet = dynamic_cast<TpulCustomClientDataSet*>(DataSet)) {
    Packet->GetOptParam(0, "OP_LOG_SUBAGENCYCARD_TCID", Id);
    Packet->GetOptParam(0, "OP_LOG_SUBAGENCYCARD_TCDOCNUMBER", Number);
  }
  // The SubagencyId field tells that the packet really holds subagency cards before its contract
  // fields are read.
  if (VarIsEmptyValue(Id) && VarIsEmptyValue(Number) && DataSet->FindField("SubagencyId")) {
    DataSet->First();
    if (!DataSet->Eof()) {
      if (TField* F = DataSet->FindField("TouragencyContractId")) Id = GetLogRowFieldValue(DataSet, F);
      if (TField* F = DataSet->FindField("TouragencyContractDocNumber")) Number = GetLogRowFieldValue(DataSet, F);
    }
  }
  if (VarIsEmptyValue(Id) && VarIsEmptyValue(Number)) return;
  auto Contract = std::make_unique<TpulClientDataSet>();
  Contract->SetName("vko_TouragencyContract");
  Contract->FieldDefs().Add("Id", ftInteger);
  // Contract numbers are text on this server ("ТА-15"), so the number is kept as text.
  Contract->FieldDefs().Add("DocNumber", ftString, 20);
  Contract->CreateDataSet();
  Contract->Append();
  Contract->FieldByName("Id")->SetValue(VarIsEmptyValue(Id) ? Variant::Null() : Id);
  Contract->FieldByName("DocNumber")->SetValue(VarIsEmptyValue(Number) ? Variant::Null() : Variant(VarToStr(Number)));
  Contract->Post();
  AddPacketRecord(Records, 0, Contract.get(), pkUnchanged, true);
  // The record list keeps the data set from here on, so the pointer lets go of it without deleting
  // it.
  Contract.release();
  DataSet->SetName("vko_SubagencyCard");
}

void VkoCommonAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  // No module is made, and Component stays empty, unless the tourism data, the framework and the
  // tour operator's suite are all there.
  if (!vkcCommonData() || !Framework || !Framework->ResolveName(TourOperatorSuite)) return;
  auto Data = std::make_unique<TvkoCommonData>();
  Data->DeclareModule();
  if (vkoCommonData() != Data.get()) return;
  TvkoCommonData* Module = Data.get();
  // The load holds a plain pointer, so the module handed out in Component has to live until the
  // session has run it.
  Session.AddLoad([Module] { Module->LoadData(); });
  Component = std::move(Data);
}

// ---- the order-number list ---------------------------------------------------------------------------

bool OrderNumbersTextToValue(const std::string& Text, Variant& Value, std::string& Error) {
  Error.clear();
  if (Trim(Text).empty()) {
    Value = Variant::Null();
    return true;
  }
  try {
    // A "/0" that is the whole order number marks the whole book; one that begins a number
    // ("150232/04") stays, or the order would melt into the book number.
    std::string S = Text;
    for (size_t P = 0; (P = S.find("/0", P)) != std::string::npos;) {
      // The end of the text counts as a comma, so a closing "/0" is dropped too. "2001-2010/0"
      // thereby becomes "2001-2010" and is read as a run, which may hold no slash.
      const char Next = P + 2 < S.size() ? S[P + 2] : ',';
      if (Next == ',' || Next == ' ')
        S.erase(P, 2);
      else
        P += 2;
    }
    // Every item without an order number stands for the whole book: "/0".
    std::string Items;
    size_t Start = 0;
    while (true) {
      const size_t Comma = S.find(',', Start);
      std::string Item = S.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
      if (const size_t Dash = Item.find('-'); Dash != std::string::npos && Item.find('/') == std::string::npos) {
        // A run of books "2001-2010": each book of it, whole.
        const int32_t From = ToInt(Trim(Item.substr(0, Dash))), Till = ToInt(Trim(Item.substr(Dash + 1)));
        if (From <= 0 || Till < From) throw Exception(OrderNumbersError);
        // A run of N books has a difference of N - 1, so exactly OrderNumbersMaxRun books still
        // pass. From is above 0 and not above Till, so the subtraction cannot overflow. This
        // refusal has its own message and returns without reaching the handler below.
        if (Till - From >= OrderNumbersMaxRun) {
          Error = OrderNumbersRunError;
          return false;
        }
        Item.clear();
        for (int32_t N = From; N <= Till; ++N) Item += (N == From ? "" : ",") + std::to_string(N) + "/0";
      } else if (Item.find('/') == std::string::npos) {
        // An empty item, as after a trailing comma, becomes "/0"; its book number is then an empty
        // string, which ToInt refuses.
        Item += "/0";
      }
      Items += Item;
      if (Comma == std::string::npos) break;
      Items += ',';
      Start = Comma + 1;
    }
    // From here book and order are told apart by position alone: even places are books, odd places
    // orders.
    std::replace(Items.begin(), Items.end(), '/', ',');
    Items.erase(std::remove(Items.begin(), Items.end(), ' '), Items.end());
    std::vector<std::string> Parts;
    std::stringstream Stream(Items);
    for (std::string Part; std::getline(Stream, Part, ',');) Parts.push_back(Part);
    // An odd count means that some item held more than one slash, as "1/2/3" does, and the pairs
    // would no longer line up.
    if (Parts.size() % 2 != 0) throw Exception(OrderNumbersError);
    std::vector<std::pair<int32_t, int32_t>> Pairs;
    for (size_t I = 0; I < Parts.size(); I += 2) {
      const std::pair<int32_t, int32_t> P{ToInt(Parts[I]), ToInt(Parts[I + 1])};
      // Repeats are dropped and the first place is kept, so "2001, 2001/0" gives one pair.
      if (std::find(Pairs.begin(), Pairs.end(), P) == Pairs.end()) Pairs.push_back(P);
    }
    TIntegerArray Ids;
    for (const auto& [Book, Order] : Pairs) {
      Ids.push_back(Book);
      Ids.push_back(Order);
    }
    Value = PackedIdsToText(Ids);
    return true;
  } catch (const std::exception&) {
    Error = OrderNumbersError;
    return false;
  }
}

// The reverse of OrderNumbersTextToValue: the ids 2001, 5, 2003, 0 first give "2001/5,2003/0" and
// then "2001/5,2003". Runs are not restored, so "2001-2003" comes back as "2001,2002,2003".
std::string OrderNumbersValueToText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return std::string();
  const TIntegerArray Ids = UnpackIds(Value);
  std::string Text;
  for (size_t I = 0; I < Ids.size(); ++I) {
    if (I > 0) Text += (I % 2 == 1) ? "/" : ",";
    Text += IntToStr(Ids[I]);
  }
  // The comma in the pattern ensures that the order number is exactly 0, so "/04" is left alone.
  // Two characters are erased and the comma stays as separator; the last pair has none and is
  // handled below.
  for (size_t P; (P = Text.find("/0,")) != std::string::npos;) Text.erase(P, 2);
  if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "/0") == 0) Text.erase(Text.size() - 2);
  return Text;
}

// ---- display texts -------------------------------------------------------------------------------------

std::string OrderBookReservationHint(const Variant& Value) {
  // An empty value becomes -1 and falls to the default text, like the numbers not listed.
  switch (VarToIntDef(Value, -1)) {
    case 3: return "Забронировано у поставщика";
    case 2: return "Из квоты";
    case 1: return "Частично из квоты";
    default: return "По запросу";
  }
}

std::string StopSalePeriodText(const Variant& Value) {
  const int32_t Hours = VarToIntOrZero(Value);
  // An empty value counts as 0 hours and reads the same as no stop of sales.
  if (Hours == 0) return "(Нет)";
  return SelectPluralForm(Hours, "час|часа|часов", true);
}

std::string TransportContractText(const Variant& DocNumber, const Variant& BeginDate, const Variant& EndDate) {
  std::string Text;
  if (!VarIsEmptyValue(DocNumber) && !VarToStr(DocNumber).empty()) Text = "Договор № " + VarToStr(DocNumber);
  if (!VarIsEmptyValue(BeginDate)) Text += " (" + DateTimeToStr(BeginDate.AsDateTime());
  if (!VarIsEmptyValue(EndDate)) Text += " - " + DateTimeToStr(EndDate.AsDateTime()) + ")";
  return Text;
}

std::string WalletText(const Variant& DocNumber, const Variant& PartnerId, const Variant& TownId, TpulLanguageId Language) {
  auto Name = [Language](const char* Lookup, const Variant& Id, const char* NameField) {
    TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
    // When the lookup is not registered the raw id is shown, so the text can still be built
    // without the reference data.
    return L ? GetReferenceRecordDisplayName(*L, Id, Language, true, NameField) : VarToStr(Id);
  };
  return Format("№ %s (%s, %s)", {VarToStr(DocNumber), Name("cdsPartnerLookup", PartnerId, "Name"),
                                  Name("cdsTownLookup", TownId, "Name_MultiLanguage")});
}

// Asks the user before an order goes to a buyer whose active touragency contract belongs to
// another root organisation than the employee's. No buyer, or the same organisation, passes
// without a question.
bool ConfirmSupplierContractChange(const Variant& PartnerId) {
  if (VarIsEmptyValue(PartnerId)) return true;
  Variant Root;
  Contracts().GetTouragencyContractRootOrgId(VarToIntOrZero(PartnerId), VkcStatusSet({2}), Root);
  const Variant Own = VkcEnvironment()->GetRootOrgId();
  // An empty value on one side only also differs.
  const bool Same = VarIsEmptyValue(Root) ? VarIsEmptyValue(Own) : !VarIsEmptyValue(Own) && VarSameValues(Root, Own);
  if (Same) return true;
  // Without a hook there is nobody to ask, and the change is refused.
  return ConfirmWarningHook() &&
         ConfirmWarningHook()("Выбранный покупатель заключил договор с другой главной организацией. Хотите продолжить "
                              "оформление заявки на данного покупателя?",
                              1);
}
