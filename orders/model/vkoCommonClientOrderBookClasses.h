// Services that work on one open order book without being part of its editor (the structure
// builders here; the history logger, links manager and error logger of the editor), and the
// order structure: the flat table of a book's priced lines built before the book is printed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoOrderBookIntf.h"

class TDataSet;
class TpulCustomClientDataSet;
class TgarCustomClientDataSet;
class TgarClientDataSet;
struct TpulFrameTreeState;

// The base of the book's services: it is handed the book's access once and reaches every frame
// and dataset of the book through it. The reference does not keep the book alive: once the book
// is gone the accessors raise EvkoOrderBookClosed.
class TvkoOrderBookService : public TComponent {
public:
  explicit TvkoOrderBookService(TComponent* Owner = nullptr) : TComponent(Owner) {}
  virtual void SetOrderBookAccess(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access) { FAccess.Reset(Access); }
  std::shared_ptr<IvkoOrderBookDataFrameAccess> OrderBookAccess() const { return FAccess.Get(); }

  TpulCustomDataFrame* GetOrderBookDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderRoomDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderPlaceDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderPacketDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderTouristServiceDataFrame() const;
  TpulCustomDataFrame* GetAbodeOrderRoomServiceDataFrame() const;
  TpulCustomDataFrame* GetTranspOrderDataFrame() const;
  TpulCustomDataFrame* GetTranspOrderSeatDataFrame() const;
  TpulCustomDataFrame* GetTranspOrderServiceDataFrame() const;
  TpulCustomDataFrame* GetTransferOrderDataFrame() const;
  TpulCustomDataFrame* GetTransferOrderTouristDataFrame() const;
  TpulCustomDataFrame* GetServiceOrderDataFrame() const;
  TpulCustomDataFrame* GetServiceOrderTouristDataFrame() const;
  TpulCustomDataFrame* GetServiceOrderServiceDataFrame() const;
  TpulCustomDataFrame* GetServiceOrderVoidedServiceDataFrame() const;
  TpulCustomDataFrame* GetBaseDocumentDataFrame() const;
  TpulCustomDataFrame* GetBaseDocumentItemDataFrame() const;
  TgarCustomClientDataSet* GetOrderBookDataSet() const;
  TgarCustomClientDataSet* GetAbodeOrderDataSet() const;
  TgarCustomClientDataSet* GetAbodeOrderRoomDataSet() const;
  TgarCustomClientDataSet* GetAbodeOrderPlaceDataSet() const;
  TgarCustomClientDataSet* GetAbodeOrderTouristServiceDataSet() const;
  TgarCustomClientDataSet* GetAbodeOrderRoomServiceDataSet() const;
  TgarCustomClientDataSet* GetTranspOrderSeatDataSet() const;
  TgarCustomClientDataSet* GetTranspOrderServiceDataSet() const;
  TgarCustomClientDataSet* GetTransferOrderDataSet() const;
  TgarCustomClientDataSet* GetTransferOrderTouristDataSet() const;
  TgarCustomClientDataSet* GetServiceOrderDataSet() const;
  TgarCustomClientDataSet* GetServiceOrderTouristDataSet() const;
  TgarCustomClientDataSet* GetServiceOrderServiceDataSet() const;
  TgarCustomClientDataSet* GetBaseDocumentDataSet() const;
  TgarCustomClientDataSet* GetBaseDocumentItemDataSet() const;

private:
  TvkoBookRef<IvkoOrderBookDataFrameAccess> FAccess;
};

// The 53 fields of the order structure and the 34 that make a line's key.
const std::vector<std::string>& OrderStructureFieldNames();
const std::vector<std::string>& OrderStructureKeyFieldNames();

// Builds the lines of one order kind into the structure: copied from the book's customer
// documents when it has some that may be used, else computed from the order datasets.
class TvkoOrderStructureBuilder : public TvkoOrderBookService {
public:
  explicit TvkoOrderStructureBuilder(TComponent* Owner = nullptr);
  ~TvkoOrderStructureBuilder() override;

  // DocumentTypes: bit n for the DocumentType n of the documents whose lines may be copied.
  void Setup(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access, uint8_t DocumentTypes,
             TpulCustomClientDataSet* Target);
  void Run();
  void Build();
  bool CanUseDocuments() const;
  bool FillLine(TDataSet& Source, bool NewLine);
  void AddAllOrders();
  void MergeLines();
  TpulCustomClientDataSet& Lines() const;

  virtual TpulCustomDataFrame* GetOrderDataFrame() const = 0;
  // Sets one field of the current line from the current order when the kind knows it.
  virtual bool FillStructureField(const std::string& FieldName, TDataSet& Lines) = 0;
  virtual void Finish();
  virtual void Prepare();
  virtual void AddOrderLines() = 0;

protected:
  TDataSet& Order() const;
  // FillLine along a chain of sources, each only while the previous one left fields unknown.
  bool FillChain(std::initializer_list<TDataSet*> Sources);
  static bool CancelledWithoutPenalty(const TDataSet& Row);

private:
  uint8_t FDocumentTypes = 0;
  std::unique_ptr<TgarClientDataSet> FLines;
  TpulCustomClientDataSet* FTarget = nullptr;
  std::unique_ptr<TpulFrameTreeState> FSavedState;
  TDataSet* FOrders = nullptr;  // the clone AddAllOrders walks
};

class TvkoAbodeOrderStructureBuilder : public TvkoOrderStructureBuilder {
public:
  using TvkoOrderStructureBuilder::TvkoOrderStructureBuilder;
  TpulCustomDataFrame* GetOrderDataFrame() const override { return GetAbodeOrderDataFrame(); }
  bool FillStructureField(const std::string& FieldName, TDataSet& Lines) override;
  void AddOrderLines() override;
};

class TvkoTransferOrderStructureBuilder : public TvkoOrderStructureBuilder {
public:
  using TvkoOrderStructureBuilder::TvkoOrderStructureBuilder;
  TpulCustomDataFrame* GetOrderDataFrame() const override { return GetTransferOrderDataFrame(); }
  bool FillStructureField(const std::string& FieldName, TDataSet& Lines) override;
  void AddOrderLines() override;
};

class TvkoTranspOrderStructureBuilder : public TvkoOrderStructureBuilder {
public:
  using TvkoOrderStructureBuilder::TvkoOrderStructureBuilder;
  TpulCustomDataFrame* GetOrderDataFrame() const override { return GetTranspOrderDataFrame(); }
  bool FillStructureField(const std::string& FieldName, TDataSet& Lines) override;
  void AddOrderLines() override;
};

class TvkoServiceOrderStructureBuilder : public TvkoOrderStructureBuilder {
public:
  using TvkoOrderStructureBuilder::TvkoOrderStructureBuilder;
  TpulCustomDataFrame* GetOrderDataFrame() const override { return GetServiceOrderDataFrame(); }
  bool FillStructureField(const std::string& FieldName, TDataSet& Lines) override;
  void AddOrderLines() override;
};

class TvkoCustomOrderStructureBuilder : public TvkoOrderStructureBuilder {
public:
  using TvkoOrderStructureBuilder::TvkoOrderStructureBuilder;
  TpulCustomDataFrame* GetOrderDataFrame() const override { return OrderBookAccess()->GetCustomOrderDataFrame(); }
  bool FillStructureField(const std::string& FieldName, TDataSet& Lines) override;
  void AddOrderLines() override;
};

// The editor's step before printing: the structure's fields like vko_BaseDocumentItem's 53, then
// the five builders in the order abode, transfer, transport, service, custom.
void BuildOrderStructure(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access, uint8_t DocumentTypes,
                         TpulCustomClientDataSet& Target);
