// The set-up an order box gives the sub-frame of a non-standard service. The box opens the
// service's sub-document, whose frame a layer above the boxes registers by class name, so the box
// sees the frame only through this interface.
#pragma once

#include <functional>

#include "orders/model/vkoNonstandardServiceDocuments.h"
#include "runtime/Variant.h"

class TDataSet;
class TgarCustomEdit;
class TgarEditProperties;
class TpulCustomDataFrame;
class IvkcHotelSetLoad;

class IvkoNonstandardServiceFrame {
public:
  virtual ~IvkoNonstandardServiceFrame() = default;
  // The host's check of the typed prices: the service row, the initial and the nominal cost editors.
  using TCostCheck = std::function<void(TDataSet& DataSet, TgarCustomEdit* InitialCost, TgarCustomEdit* NominalCost)>;

  // In this order: the book's non-standard services, the per-person answer, the tourist lookup
  // (accommodation boxes), the values of the row the box was adding, the read-only upper part,
  // then Init with the order's frame, the book's accommodation orders, the services dataset that
  // gets the new rows, whether the order part is active, the price check and the hotel set.
  virtual void LinkServiceFrame(TpulCustomDataFrame* Services) = 0;
  virtual void SetIndividualService(bool Value) = 0;
  virtual void SetTouristLookupItem(TgarEditProperties* /*Item*/) {}
  virtual void LoadValues(const Variant& BeginDate, const Variant& EndDate, bool ShowNominal, bool ShowInitial,
                          const Variant& IncludeToVoucher, const Variant& Commission, const Variant& NominalCost,
                          const Variant& InitialCost, const Variant& Cost, const Variant& Amount) = 0;
  virtual void SetMainReadOnly(bool Value) = 0;
  virtual void Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame, TDataSet* ServiceDataSet,
                    bool WithOrder, TCostCheck OnValidateCosts, IvkcHotelSetLoad* HotelSetLoad) = 0;
};

class QWidget;

// Opens the book's sub-document of a non-standard service (by the frame's class name when the box
// is not in a document's editor) on a new service, modally, after Setup has set the frame up.
// False when the frame's class is not registered or the new service did not start.
bool OpenNonstandardServiceDocument(QWidget* Box, const TvkoNonstandardServiceDocument& SubDocument,
                                    const std::function<void(IvkoNonstandardServiceFrame& Frame)>& Setup);
// The same sub-document on the book's existing service Key, in edit, modally: the caller has put
// the book's frame of services on that service, which the frame then edits (checking the edit
// right). True when the service was saved; false when the frame's class is not registered, the
// edit did not start or the user cancelled.
bool OpenNonstandardServiceDocument(QWidget* Box, const TvkoNonstandardServiceDocument& SubDocument, const Variant& Key,
                                    const std::function<void(IvkoNonstandardServiceFrame& Frame)>& Setup);
