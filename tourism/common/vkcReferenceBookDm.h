// The tourism reference-book data module: it declares the common reference books to the
// application framework (its tree, vkcReferenceBookTree.cpp) and holds the child connection to its
// server module. A permanent component of the session, made by an add-on procedure after the
// tourism common data module (the tour operator's module is vkoReferenceBookDm.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "tourism/common/vkcApplicationTree.h"

class TgarCustomClientSession;

class TvkcReferenceBookData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkcReferenceBookData";
  explicit TvkcReferenceBookData(TComponent* Owner = nullptr);
  ~TvkcReferenceBookData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarChildConnection ccReferenceBook;
  TvkcApplicationModule* amOptions;
  // The security object of that name (asoAllowFullOrgList, ...); nullptr when there is none.
  TgarApplicationSecurityObject* SecurityObject(const std::string& Name) const;
  // Whether the user holds Privileges on the security object (its defaults without an entry).
  bool IsGranted(const std::string& SecurityObjectName, TgarSecurityPrivileges Privileges) const;
  // The tree's item of that name (adPartner, aeHotel, ...); nullptr when there is none.
  TgarApplicationItem* Item(const std::string& Name) const;
  // Attaches the settings module to the session's framework.
  void DataModuleCreate();

private:
  TvkcBuiltTree FTree;
  std::vector<TgarApplicationSecurityObject*> FSecurityObjects;
};


// The session's module; raises "PermanentComponent класса '...' не найден" without it.
TvkcReferenceBookData& GetVkcReferenceBookData();

void VkcReferenceBookAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);

// What both reference-book modules do alike: the child connection to their server module (its
// versions and the session's parent connection), whether the server has a subsystem, and the
// links of a tree to other modules' items (the tourism reference books' by name, any other
// module's through the framework); a link whose item is missing stays empty.
void SetupReferenceBookConnection(TgarChildConnection& Connection, const char* ChildName);
bool ServerHasSubsystem(const char* Subsystem);
void ResolveForeignLinks(const TvkcBuiltTree& Tree, TvkcReferenceBookData* Books);
// What a listing puts below the items other modules declare, below those modules' items that are
// attached already (the desktop's lists); the modules made later place theirs themselves
// (PlaceReferenceBookItems).
void PlaceElsewhereItems(std::string_view Listing, const std::string& Owner);
