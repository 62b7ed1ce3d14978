// The agent client's reference-book data module: the navigation tree an agent's desktop shows (its
// six folders of views with their documents), fitted to the logged-in agent's kind and rights.
// A session of the operator's employees keeps the operator's desktop; an agent's gets this tree
// instead of the operator's folders.
#pragma once

#include <memory>
#include <string>

#include "runtime/Classes.h"

class TgarCustomClientSession;
class TgarCustomApplicationFramework;
class TgarApplicationItem;
class TgarApplicationFolder;
class TgarApplicationExecutive;
class TgarCustomApplicationModule;
class TpulImageList;
class TgarClientDataFrame;
class Variant;
class TgarChildClientDataFrame;

class TzepReferenceBookData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TzepReferenceBookData";
  explicit TzepReferenceBookData(TComponent* Owner = nullptr);
  ~TzepReferenceBookData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarCustomApplicationModule* amReferenceBook;
  TgarApplicationFolder *afInformation, *afChooseTour, *afOrders, *afReports, *afSubagency, *afPersonalCabinet;
  TgarApplicationExecutive *aeMain, *aeRooms, *aeSeats, *aeAbodeBlocks, *aeNewOrder, *aeOrders, *aeAvailabilityRequest,
      *aeBaseDocuments, *aeCustomerPayments, *aeBaseDocumentIndebtednessList, *aeCustomerRatingList, *aeWalletPayment,
      *aeNewSubagencyCard, *aeSubagencyCard, *aeCommissionTariff, *aeSubagencyInvoice, *aeCustomerContractView,
      *aePersonalCardCustomers, *aeNoticeReceiver, *aeTuneUser;
  // An entry of the tree by its name (nullptr for none).
  TgarApplicationItem* Entry(const std::string& Name) const;

  // Frame classes, hidden flags and captions from the agent environment of the session, then the
  // tree joins Framework's; computed once.
  void DataModuleCreate(TgarCustomApplicationFramework* Framework);
  bool Created() const { return FCreated; }

  // A private person's record, for viewing (the agent's current person, the customers of a
  // personal card), with its personal cards (dfVkc_personalcard).
  std::unique_ptr<TgarClientDataFrame> dfPerson;
  TgarChildClientDataFrame* dfVkc_personalcard = nullptr;
  // dfPerson on the person, read again only for another person; nullptr for none or when the
  // record cannot be read.
  TgarClientDataFrame* GetPersonDataFrame(const Variant& PersonId);

private:
  std::unique_ptr<TpulImageList> FSmallImages, FLargeImages;
  bool FCreated = false;
};

// The session's module; raises when the session has none.
TzepReferenceBookData& GetZepReferenceBookData();

// The add-on procedure: the module, for a session with the agent common data module. Once the
// session's loads told who logged in, an agent's desktop gets the tree and loses the operator's
// folders (the framework's administration stays).
void CreateZepReferenceBookData(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);

// Closes Frame, takes edit and delete away with NoEdit, new, copy and delete with NoNew, and opens it
// on Key; whether it is open.
bool OpenPersonDataFrame(TgarClientDataFrame* Frame, const Variant& Key, bool NoEdit, bool NoNew);

// Hides, in Framework's tree, every folder that neither Module nor the framework's administration
// declares.
void HideOtherDesktopFolders(TgarCustomApplicationFramework* Framework, const TgarCustomApplicationModule* Module);

// Registers the add-on procedure (after the agent environment's log-in rule); Finalize undoes it.
void InitializeAgentClient();
void FinalizeAgentClient();
