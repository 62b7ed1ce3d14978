// The tour operator's common data module: the child connection to the server's tour-operator
// business module (GetVkoCommonServer), the touragency lookups (four filtered views of the
// partner lookup, answered by the partner contract loader), the touragency networks and the
// extended order statuses. One exists per session, made after the tourism common data module when
// the tour-operator suite is on the server; the rules of its order-number list, hints and the
// customer question live here too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotWireVariant.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcApplicationTree.h"

class TgarPacketDataSetRecords;

class TgarCustomClientSession;

class TvkoCommonData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkoCommonData";
  explicit TvkoCommonData(TComponent* Owner = nullptr);
  ~TvkoCommonData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarChildConnection ccCommon;
  TgarLocalDatabase ldbCommon;
  TgarClientDataSource cdsTouragencyLookup, cdsTouragencyActiveLookup, cdsTouragencyRootOrgActiveLookup,
      cdsTouragencyRootOrgOnlyActiveLookup;
  TgarClientDataSource cdsTouragencyNetworkLookup, cdsOrderExtStatusLookup;
  TgarClientDataSource cdsTouragencyNetworkActiveLookup, cdsOrderExtStatusActiveLookup;
  // The tour operator's suite and its settings folder, under which the tour operator's reference
  // books hang (the reference-book data module puts them there).
  TgarCustomApplicationSuite* asTourOperator;
  TgarCustomApplicationModule* amOptions;
  TgarApplicationFolder* afOptions;
  const TvkcBuiltTree& ApplicationTree() const { return FTree; }

  // An in-process server for the module's providers and its server module (tests, benchmarks).
  void SetAppServer(std::shared_ptr<IAppServer> Providers, std::shared_ptr<IrotDispatch> CommonServer);
  const std::shared_ptr<IrotDispatch>& InprocCommonServer() const { return FCommonServer; }
  // The creation steps: DeclareModule, then LoadData; a failure clears vkoCommonData() and passes.
  void DataModuleCreate();
  // The steps that read nothing: the touragency clones, the print group, the lookups registered.
  void DeclareModule();
  // The module's cache synchronised with the server (the session may run it once its desktop is
  // shown).
  void LoadData();
  void DataModuleDestroy();
  std::vector<TgarCustomClientDataSet*> OwnDataSets();
  // Partner contracts changed: the touragency filters read them again.
  void HandleAutoRefresh(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);

private:
  TvkcBuiltTree FTree;
  std::shared_ptr<IAppServer> FProviders;
  std::shared_ptr<IrotDispatch> FCommonServer;
  bool FCreated = false;
};

TvkoCommonData* vkoCommonData();
// The tour-operator module's dispatch; raises while the session is not connected.
std::shared_ptr<IrotDispatch> GetVkoCommonServer();
// The session's add-on procedure: the module, when the tourism common data module exists and the
// tour-operator suite resolves.
void VkoCommonAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
// The change log's name of a touragency contract: "№ " and its TouragencyContractDocNumber, else
// the log's default identity.
void TouragencyContractLogIdentity(const std::string& ObjectName, TDataSet* Packet, std::string& Text);
// The change log's record expansion of a touragency contract's entry that changed a subagency
// card: the contract (from the packet's parameters, else from the card's fields) as a record of
// its own above the card, and the logged dataset named "vko_SubagencyCard".
void TouragencyContractLogRecords(const std::string& ObjectName, TDataSet* DataSet, TgarPacketDataSetRecords& Records,
                                  bool& Handled);

// ---- the order-number list -----------------------------------------------------------------------

// The typed list ("134544, 150232/4") as the packed text of its (book, order) pairs, 0 for a whole
// book, each pair once; a run of books "2001-2010" stands for each of them; Null for an empty text.
// False with the error text for bad input.
bool OrderNumbersTextToValue(const std::string& Text, Variant& Value, std::string& Error);
// The stored pairs as typed: "134544,150232/4"; empty for an empty value.
std::string OrderNumbersValueToText(const Variant& Value);
inline constexpr const char* OrderNumbersError = "Ввод нескольких номеров документов возможен через запятую";
// A run of book numbers holds at most this many books.
inline constexpr int32_t OrderNumbersMaxRun = 1000;
inline constexpr const char* OrderNumbersRunError = "Диапазон номеров заявок может содержать не больше 1000 номеров";
inline constexpr const char* OrderNumbersHint =
    "Ввод номеров нескольких документов осуществляется через запятую.\r\n Например: 134544, 454355, 150232/4.\r\n"
    "Номер заказа вводится в формате №Заявки/№Заказа.\r\n Например: 130764/1";

// ---- display texts -----------------------------------------------------------------------------------

// The reservation kind's hint: 3 booked with the supplier, 2 from the quota, 1 partly, else on request.
std::string OrderBookReservationHint(const Variant& Value);
// The stop-sale period: hours with their plural form, "(Нет)" for Null and 0.
std::string StopSalePeriodText(const Variant& Value);
// "Договор № 12 (01.01.2024 - 31.12.2024)" from what is present.
std::string TransportContractText(const Variant& DocNumber, const Variant& BeginDate, const Variant& EndDate);
// A wallet: "№ 15 (Южный ветер, Сочи)", its number, its partner and its town as the partner and
// town lookups name them in the language.
std::string WalletText(const Variant& DocNumber, const Variant& PartnerId, const Variant& TownId, TpulLanguageId Language);

// The order customer box's question when the chosen agency's touragency contract in work lies in
// another root organisation than the employee's; true to go on (also when nothing is asked).
bool ConfirmSupplierContractChange(const Variant& PartnerId);
