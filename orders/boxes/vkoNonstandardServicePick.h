// The "Услуга" cell of an order's non-standard line, as the order boxes share it: a drop-down of
// the book's non-standard services (the repository's "vrNonstandardService": grouped by service
// type, with name, method and whether per person), with a button that defines a new service (the
// cell empty) or opens the chosen one. The button's work runs once the click has returned: the cell's
// editor closes while a sub-document opens.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "runtime/Variant.h"

class QObject;
class TDataSet;
class TDataSource;
class TgarExtLookupComboBoxProperties;
class TgarGridDBTableView;
class TpulClientDataSet;
class TpulCustomDataFrame;

class TvkoNonstandardServicePick {
public:
  // Owner owns the cell's editor; Services gives the book's non-standard services' frame when asked.
  TvkoNonstandardServicePick(QObject* Owner, std::function<TpulCustomDataFrame*()> Services);
  ~TvkoNonstandardServicePick();
  TvkoNonstandardServicePick(const TvkoNonstandardServicePick&) = delete;
  TvkoNonstandardServicePick& operator=(const TvkoNonstandardServicePick&) = delete;

  // An editor of the cell (an item owned by the owner) over the shared list, whose button runs
  // OnButton with the cell's value (Null: empty). Given PerPerson, the list offers only the
  // services that are (true) or are not (false) per person; a value already chosen keeps its name.
  TgarExtLookupComboBoxProperties* MakeProperties(std::function<void(const Variant& ServiceId)> OnButton,
                                                  std::optional<bool> PerPerson = std::nullopt);
  // The services (Id, ServiceTypeId, Name_multilanguage as its text, ServiceMethod, IsIndividual)
  // read again from the book's.
  TDataSet* Refresh();
  // The view the cells' drop-downs copy, over those services.
  TgarGridDBTableView* View() const { return FView.get(); }

  // After the chosen service's sub-document saved: applies the line's frame and reads the line again,
  // so that its shown name, type and method (its service's) follow. False when the apply failed.
  static bool RereadLine(TpulCustomDataFrame* LineFrame);

private:
  QObject* FOwner;
  std::function<TpulCustomDataFrame*()> FServices;
  std::unique_ptr<TpulClientDataSet> FNames;
  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TgarGridDBTableView> FView;
};
