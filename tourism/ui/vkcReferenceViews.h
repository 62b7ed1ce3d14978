// The tourism reference books on the desktop: the frames of the reference-book tree's views
// (currencies, geography, organisation structure, partners, services, accommodation, transport,
// transfers, tours), each a list over the stand-in's lookup provider whose reference columns show
// names through the tourism lookup items and whose rows take the shared grid styles. One module
// per session, made after the tourism common data module (InitializeVkcUI registers it).
#pragma once

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/desktop/garDBExctvFrame.h"

class TgarCustomApplicationFramework;
class TgarApplicationFolder;
class TgarCustomApplicationModule;
class TgarCustomClientSession;
class TpulImageList;
class TvkcCommonRepository;

// A column of a reference view: the provider's field, its caption and the lookup item that shows
// its value (empty: the field's own text).
struct TvkcViewColumn {
  std::string Field, Caption, Item;
  int Width = 0;  // 0: the grid's choice
};

// A filter above the list: a check combo of the repository (an id set) that keeps the records whose
// Field holds one of the checked ids (all records while its value is Null).
struct TvkcViewFilter {
  std::string Field, Caption, Item;
};

class TgarCustomEdit;
class TvkcGridHyperLinkManager;

class TvkcReferenceViewFrame : public TgarProviderViewFrame {
  Q_OBJECT
public:
  explicit TvkcReferenceViewFrame(QWidget* Owner = nullptr);
  std::vector<TvkcViewColumn> Columns;
  std::vector<TvkcViewFilter> Filters;
  // The object id of the document whose cards open the records (empty: none).
  std::string DocumentID;
  void DoOpen() override;
  // The filter editor of that field (made when the view opens); nullptr when none.
  TgarCustomEdit* FilterEdit(const std::string& Field) const;
  void ApplyFilters();
  // The partner, hotel and organisation cells are links to the referenced record's card.
  TvkcGridHyperLinkManager* HyperLinks = nullptr;

private:
  std::vector<std::pair<std::string, TgarCustomEdit*>> FFilterEdits;
};

// The session's tourism repository (the reference lists' columns and filters use its items). The
// lists themselves are views of the reference-book data module's tree, which names their frames.
class TvkcReferenceViewsModule : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkcReferenceViewsModule";
  TvkcReferenceViewsModule();
  ~TvkcReferenceViewsModule() override;
  std::string ClassName() const override { return StaticClassName; }
  TvkcCommonRepository* Repository() const { return FRepository.get(); }

private:
  std::unique_ptr<TvkcCommonRepository> FRepository;
  // The repository that was the session's before this one (given back when this module goes).
  QPointer<TvkcCommonRepository> FPreviousRepository;
};

// The view classes of the reference books ("TvkcHotelViewFrame", ...), registered by InitializeVkcUI.
std::vector<std::string> VkcReferenceViewClasses();
void RegisterVkcReferenceViews();
void UnregisterVkcReferenceViews();
void VkcReferenceViewsAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);

// The tourism user interface's start-up: the reference views and their module joining each
// session after the tourism common data module. Call after InitializeVkc.
void InitializeVkcUI();
void FinalizeVkcUI();
