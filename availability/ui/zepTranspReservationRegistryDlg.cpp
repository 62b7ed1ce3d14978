/*
 * Limits the base seat registry dialog to an agent's own purchase by hiding the buyer panel, so
 * the buyer is set in code: in the constructor for a personal card, and through
 * FixAgentPersonAsBuyer once the parameters are loaded.
 */
#include "availability/ui/zepTranspReservationRegistryDlg.h"

#include "availability/ui/zepAbodeReservationRegistryDlg.h"
#include "tourism/common/zepEnvironment.h"

TzepTranspReservationRegistryDialog::TzepTranspReservationRegistryDialog(QWidget* Parent)
    : TvkoTranspReservationRegistryDialog(Parent) {
  setObjectName("zepTranspReservationRegistryDialog");
  vkoOrderBookCommonLightEditBox->pBuyer->hide();
  // A personal card's dialog serves private persons only from the start.
  std::shared_ptr<TzepEnvironment> Agent = std::dynamic_pointer_cast<TzepEnvironment>(GetVkoEnvironment());
  // The cast gives null under any other environment, and the buyer is then left alone here.
  if (Agent && Agent->IsPersonalCardCustomer())
    vkoOrderBookCommonLightEditBox->SetFixedPerson(TvkoCustomerInfo{ckPrivatePerson}, "", Variant::Null(), true);
}

void TzepTranspReservationRegistryDialog::AfterParamsLoaded() { FixAgentPersonAsBuyer(*vkoOrderBookCommonLightEditBox); }
