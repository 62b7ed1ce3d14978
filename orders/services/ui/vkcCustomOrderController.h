// Custom order controllers: a custom order (kind 105) keeps its content as an opaque text
// OrderData typed by the GUID OrderClsid; the controller registered for that GUID shows the text
// in a view inside the custom order box and edits it on the user's request. The registry is
// process-wide, filled by the modules that provide custom order types (RegisterCustomOrderController)
// and searched in registration order.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/pulSysUtils.h"

class QWidget;

// What the custom order box offers its controller.
class IvkcCustomOrderViewHost {
public:
  virtual ~IvkcCustomOrderViewHost() = default;
  virtual QWidget* GetViewParent() = 0;
  virtual std::u16string GetOrderData() = 0;
  // Stores the text into the current order while it is being edited; True when stored.
  virtual bool SetOrderData(const std::u16string& Data) = 0;
};

class TvkcCustomOrderController {
public:
  explicit TvkcCustomOrderController(IvkcCustomOrderViewHost* Host) : Host(Host) {}
  virtual ~TvkcCustomOrderController();
  // The view (nullptr for a controller without one), placed into the host's view parent.
  virtual QWidget* CreateView(QWidget* Parent) = 0;
  // Edits the text (typically in a dialog); True when it was changed.
  virtual bool EditOrderData(std::u16string& Data) = 0;
  virtual void ShowOrderData(const std::u16string& Data) = 0;

  // Creates the view and shows the order's data.
  void Create();
  // The current order's data edited and stored back through the host.
  bool ChangeOrder();
  void ReloadView();

  IvkcCustomOrderViewHost* Host;
  QWidget* View = nullptr;  // owned by the controller
};

using TvkcCustomOrderControllerFactory = std::function<std::unique_ptr<TvkcCustomOrderController>(IvkcCustomOrderViewHost*)>;

struct TvkcCustomOrderControllerClass {
  TGUID Guid;
  std::string Name;  // what the user picks when adding an order
  TvkcCustomOrderControllerFactory Make;
};

void RegisterCustomOrderController(const TvkcCustomOrderControllerClass& Class);
void UnregisterCustomOrderController(const TGUID& Guid);
// The first registered class of the GUID; raises "Класс контроллера произвольного заказа c
// идентификатором '%s' не зарегистрирован" (the GUID in braces) when none is.
const TvkcCustomOrderControllerClass& FindCustomOrderController(const TGUID& Guid);
// The registered classes in registration order.
const std::vector<TvkcCustomOrderControllerClass>& CustomOrderControllers();

// The one controller the program registers: "Прочая услуга", an order of any other service with
// its name, place and note ("Name=...", "Place=...", "Note=..." lines of OrderData; a text without
// any of these keys is read as the name).
inline constexpr const char* SOtherServiceOrderClsid = "{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}";
struct TvkcOtherServiceOrder {
  std::u16string Name, Place, Note;
};
TvkcOtherServiceOrder ReadOtherServiceOrder(const std::u16string& Data);
std::u16string WriteOtherServiceOrder(const TvkcOtherServiceOrder& Order);
// Its edit dialog ("Прочая услуга"); tests answer it themselves.
std::function<bool(TvkcOtherServiceOrder& Order)>& OtherServiceOrderDialogHook();
// Registers its controller and its order class (the order's texts).
void RegisterOtherServiceOrderController();
