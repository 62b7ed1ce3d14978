// The agency's pages of the availability views: which page a user gets under the operator's
// desktop name.
#pragma once

#include <cstdint>

#include <QWidget>

#include <string>
#include <typeinfo>

#include "framework/desktop/bifExctvFrame.h"
#include "runtime/pulClassRegistry.h"

// Whether the logged-in user works for an agency (a touragency and no employee of the operator).
bool IsAgencyUserSession();

class Variant;

// An agency's availability view takes the book a booking handed over (the whole book's packet)
// into a new agency order book editor.
class IvkoBookedOrderBookSink {
public:
  virtual ~IvkoBookedOrderBookSink() = default;
  virtual void OpenBookedOrderBook(const Variant& Packet) = 0;
};

// The agency's order book editor, new, on a booking's book for the logged-in agent.
void OpenNewAgentOrderBook(const Variant& Packet);
// The stored customer type of the logged-in agent's books (protCustomerType): its environment's
// kind of customer converted (a subagency's 4, a card holder's private person 3, a touragency's 1).
int32_t AgentBookCustomerType();

// Registers the agency's page under its own name and lets the operator's desktop name make it for
// a user of an agency (the operator's view for anyone else).
template <class TOperatorView, class TAgencyView>
void RegisterAgencyAwareView(const std::string& OperatorName, const std::string& AgencyName) {
  RegisterExecutiveFrameClass<TAgencyView>(AgencyName);
  RegisterClassFactory(OperatorName, typeid(QWidget), [](void* Owner) -> void* {
    auto* Parent = static_cast<QWidget*>(Owner);
    // The agency's page need not derive from the operator's view.
    QWidget* View = IsAgencyUserSession() ? static_cast<QWidget*>(new TAgencyView(Parent)) : new TOperatorView(Parent);
    return static_cast<void*>(View);
  });
  NoteViewClassKind(OperatorName, true, true);
}
