// The application trees of the tourism data modules as data: a readable listing in the tree's own
// shape (one item a line, two blanks of indent per level) that one builder turns into the
// framework's items. tourism/common/TREES.md describes the listing and how object ids are made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/garAppFramework.h"

// A settings module of the tourism layer (its images are the desktop's).
class TvkcApplicationModule : public TgarCustomApplicationModule {
public:
  using TgarCustomApplicationModule::TgarCustomApplicationModule;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarCustomImageAdapter>(Item);
  }
};

// An application suite of the tourism layer (its images are the desktop's).
class TvkcApplicationSuite : public TgarCustomApplicationSuite {
public:
  using TgarCustomApplicationSuite::TgarCustomApplicationSuite;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarCustomImageAdapter>(Item);
  }
};

class EvkcTreeDeclarationError : public Exception {
public:
  using Exception::Exception;
};

// One line of a listing with the lines indented below it.
struct TvkcTreeNode {
  std::string Kind;  // suite, module, folder, view, doc, sub, sec, print, link
  std::string Name;  // empty: an unnamed item
  std::string Caption, Description, ObjectID, Frame, LinkTo, Elsewhere;
  bool Hidden = false, NoSecurity = false;
  bool OwnID = false;  // not the server's shared object of this name
  int DefaultPrivileges = -1;  // -1: the class's default
  int Actions = -1;            // -1: the class's default
  int DisplayMode = -1;        // -1: the class's default
  int Tag = 0;
  int Image = -1;
  int Line = 0;
  std::vector<TvkcTreeNode> Children;
};

// Reads a listing; a line it cannot read raises "строка N: ...".
std::vector<TvkcTreeNode> ParseApplicationTree(std::string_view Text);

// The fixed object id of an item that the listing gives none: a name-based (SHA-1) UUID of
// "Owner.Key" in the tourism layer's name space.
std::string DerivedObjectID(const std::string& Owner, const std::string& Key);

// The items one listing made, by component name (unnamed items only in Items).
struct TvkcBuiltTree {
  std::vector<TgarApplicationItem*> Items;
  std::vector<TgarApplicationViewTree*> Modules;  // the suites and modules, the roots of the listing
  std::map<std::string, TgarApplicationItem*> ByName;
  // Links to items of other data modules ("Module.Item"), which the caller points once they exist.
  std::vector<std::pair<TgarApplicationLink*, std::string>> ForeignLinks;
  // The item of that name (compared without regard to case); nullptr when there is none.
  TgarApplicationItem* Find(const std::string& Name) const;
  TgarCustomApplicationModule* Module(const std::string& Name) const;
  TgarCustomApplicationSuite* Suite(const std::string& Name) const;
};

// Makes the items of Roots, owned by Owner (the data module; its name keys the derived ids).
// Items marked elsewhere (another module of the program declares them) are not made, nor what
// stands below them (PlaceListedItems places that below the other module's item). Raises on a parent the framework refuses or an object id used twice.
TvkcBuiltTree BuildApplicationTree(TComponent& Owner, const std::vector<TvkcTreeNode>& Roots);

// What a listing puts below its item ListedName, which another module of the program declares
// (marked elsewhere), made below that module's item Host and owned by Host's owner: an item of a
// name the host's module or the framework already has is not made again, but what the listing
// puts below it is placed below it. The ids are those the listing's module ListingOwner gives. An
// attached host attaches what is made. Returns the items made.
std::vector<TgarApplicationItem*> PlaceListedItems(TgarApplicationItem& Host, const std::vector<TvkcTreeNode>& Roots,
                                                   const std::string& ListingOwner, const std::string& ListedName);
// The host of an item marked elsewhere, as "Module.Item": the word's module and item, or the
// module and the item's own name when the word names the module only.
std::string ElsewhereHostName(const TvkcTreeNode& Node);

// The item Name of the data module Module, written "Module.Name" as a design dependency names it
// ("garDesktopData.asSetup"), among the items attached to Framework; nullptr when none is.
TgarApplicationItem* FindAttachedItem(TgarCustomApplicationFramework* Framework, const std::string& Dependency);

// The navigation offers no dead entry: a view whose frame class is not registered is hidden, and
// so is a folder with nothing shown below it (what other modules put below an attached folder
// counts). Views and folders the listing hides stay hidden.
void HideUnopenableItems(const TvkcBuiltTree& Tree);
