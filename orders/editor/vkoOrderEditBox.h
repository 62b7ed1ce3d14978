// The boxes that edit one order inside the order book editor. TgarClientEditSubFrame is the base
// of record editors that live inside another editor: a DB edit frame over a data frame of the
// host, which never offers printing of its own. TvkoOrderBookServiceLinkBox is the box of one
// order kind: it edits the current order of the kind's data frame of the book and answers the
// editor's operations on orders (add, post, validate, delete, cancel, locate, refresh). Until
// the boxes of each kind exist, a kind's box shows the order's own fields.
#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "framework/edit/garDBEdFrame.h"

class TgarCustomEdit;
class TgarGridDBTableView;
class QGridLayout;
class QLabel;

class TgarClientEditSubFrame : public TgarDBEditFrame {
  Q_OBJECT
public:
  explicit TgarClientEditSubFrame(QWidget* Owner = nullptr);
  ~TgarClientEditSubFrame() override;
  // The data frame the sub-frame edits: the host's (set by the host; nullptr until then).
  TpulCustomDataFrame* GetDataFrame() override { return FDataFrame; }
  void SetDataFrame(TpulCustomDataFrame* Frame);
  TDataSource* DataSource() const;
  // The control the sub-frame lives in. A grid, a grid level or a data tree hands over its data
  // frame: the sub-frame then edits their current record. Any other parent leaves the data frame
  // to the host.
  void SetEditParent(QObject* Parent);
  QObject* EditParent() const { return FEditParent; }
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }

protected:
  // Print and print preview stay hidden, the fill-print command keeps its state; saving and
  // cancelling the document are the host editor's.
  bool HandleActionUpdate(TpulCustomAction* Action) override;
  bool HandleActionExecute(TpulCustomAction* Action) override;

private:
  // The editor of the document the sub-frame lives in (nullptr when it is the window's own).
  TgarDBEditFrame* HostEditor() const;
  TpulCustomDataFrame* FDataFrame = nullptr;
  QPointer<QObject> FEditParent;
  std::string FCaption;
};

// A field of an order the box shows: the field, its label, and whether it is only shown.
struct TvkoOrderBoxField {
  const char* Name;
  const char* Caption;
  bool ReadOnly;
  const char* Lookup;  // a tourism lookup of the field's ids ("" for none)
};

// A column of the editor's grid of a kind's orders: the field, its caption, and for an id the
// tourism lookup and its field that show the id by name.
struct TvkoOrderGridColumn {
  const char* Name;
  const char* Caption;
  const char* Lookup;     // "" for none
  const char* ListField;  // the lookup's shown field ("" : ShortName, else Name)
};

class TvkoOrderBookServiceLinkBox : public TgarClientEditSubFrame {
  Q_OBJECT
public:
  TvkoOrderBookServiceLinkBox(int32_t OrderType, QWidget* Owner = nullptr);
  ~TvkoOrderBookServiceLinkBox() override;
  int32_t OrderType() const { return FOrderType; }

  // The host's hand-over: the order frame of the kind, the next order number of the book, the
  // current tour point and the rebuild of the book's summary of orders.
  virtual void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                          std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders);

  // Operations the editor asks of every box.
  virtual bool AddOrder();
  virtual bool PostOrder();
  virtual bool ValidateOrder(std::string& Message);
  virtual bool DeleteOrder();
  virtual void CancelOrderEdit();
  virtual bool CanCancelOrderEdit();
  virtual bool LocateOrder(const Variant& OrderNumber);
  virtual void RefreshOrderView();
  virtual void ResetForNewOrderBook();
  virtual void UpdateOrderDate(TDateTime Date);
  virtual bool IsOrderModified();
  virtual bool IsNewOrder();
  // The book was saved: what a box has to do after the save (it runs once the save is over).
  virtual void BookApplied() {}
  // A transfer offered by another order after its save (the transfer box answers): the type and the
  // route of the order about to be added, then the added order completed from the book's orders.
  virtual void SetCreationPreset(int32_t /*TransferType*/, int32_t /*Route*/) {}
  virtual bool CreateForTranspOrder() { return false; }
  // Annulled lines shown or hidden (the editor's "Отображать аннулированные услуги").
  virtual void SetShowAvoided(bool Value) { FShowAvoided = Value; }
  bool ShowAvoided() const { return FShowAvoided; }
  Variant GetOrderIdByNumber(const Variant& OrderNumber);
  // The editor of a field (nullptr for none).
  TgarCustomEdit* FieldEditor(const std::string& Name) const;
  // The order's own fields of a kind (101 abode ... 105 custom).
  static const std::vector<TvkoOrderBoxField>& FieldsOf(int32_t OrderType);
  // The columns the editor's grid shows of a kind's orders.
  static const std::vector<TvkoOrderGridColumn>& GridColumnsOf(int32_t OrderType);
  virtual std::vector<TvkoOrderGridColumn> OrderGridColumns() const { return GridColumnsOf(FOrderType); }
  // Makes the view show this kind's orders: its columns with their captions, ids by their names
  // and the order number as the book's "book/order" text.
  void SetupOrderGrid(TgarGridDBTableView* View, std::function<Variant()> BookNumber);

protected:
  // Where the order's own fields go (the kind boxes put them on a page of their own).
  virtual QGridLayout* FieldLayout() { return FLayout; }
  QLabel* TitleLabel() const { return FTitle; }
  int32_t NextOrderNumber() const { return FNextOrderNumber ? FNextOrderNumber() : 0; }
  Variant CurrentTourPoint() const { return FCurrentTourPoint ? FCurrentTourPoint() : Variant::Null(); }
  void RebuildAllOrders() const {
    if (FRebuildAllOrders) FRebuildAllOrders();
  }
  bool HasNextOrderNumber() const { return static_cast<bool>(FNextOrderNumber); }
  bool HasCurrentTourPoint() const { return static_cast<bool>(FCurrentTourPoint); }

private:
  void BuildEditors();
  int32_t FOrderType;
  QGridLayout* FLayout = nullptr;
  QLabel* FTitle = nullptr;
  std::vector<std::pair<std::string, TgarCustomEdit*>> FEditors;
  std::function<int32_t()> FNextOrderNumber;
  std::function<Variant()> FCurrentTourPoint;
  std::function<void()> FRebuildAllOrders;
  bool FShowAvoided = false;
};

// The maker of the order boxes: the boxes library installs its base (and later the kind boxes)
// here at start-up; without one the editor makes the plain box above.
using TvkoOrderBoxFactory = std::function<TvkoOrderBookServiceLinkBox*(int32_t OrderType, QWidget* Parent)>;
TvkoOrderBoxFactory& OrderBoxFactory();

// The edit class of the boxes of an order kind's sub-document ("asdAbodeOrder" to "asdCustomOrder")
// for the rest of the session: a reference-book module points the editor at its own boxes (the
// agent client at the agency's). An empty name, or a class the program does not register, leaves
// the kind to the factory. False for a name that is no order kind's sub-document.
bool SetOrderItemEditClass(const std::string& SubDocument, const std::string& ClassName);
std::string OrderItemEditClass(int32_t OrderType);
// Forgets every edit class set (the session that set them is over).
void ClearOrderItemEditClasses();
// The box of an order kind: of its edit class, else of the factory; nullptr when neither makes one.
TvkoOrderBookServiceLinkBox* CreateOrderBox(int32_t OrderType, QWidget* Parent);

// The caption of an order kind's box ("Заказ проживания", ...).
std::string OrderKindCaption(int32_t OrderType);
