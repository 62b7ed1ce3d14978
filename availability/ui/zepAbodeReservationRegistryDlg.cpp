/*
 * Fits the hotel registry dialog to an agent who buys for itself: the buyer panel is hidden, and a
 * personal card holder becomes the light editor's fixed buyer.
 */
#include "availability/ui/zepAbodeReservationRegistryDlg.h"

#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "runtime/pulVariants.h"
#include "tourism/common/zepEnvironment.h"

TzepAbodeReservationRegistryDialog::TzepAbodeReservationRegistryDialog(TvkoReservationBoardLoadBox& Box,
                                                                       const TvkoAbodeReservationDialogRecord& Record,
                                                                       QWidget* Parent)
    : TvkoAbodeReservationRegistryDialog(Box, Record, Parent) {
  setObjectName("zepAbodeReservationRegistryDialog");
  // The agent is the buyer, whatever kind of customer the session's own environment tells.
  vkoOrderBookCommonLightEditBox->pBuyer->hide();
  // Hiding the panel sets no buyer, so a card holder's is given here, in the editor the base
  // constructor has made.
  FixAgentPersonAsBuyer(*vkoOrderBookCommonLightEditBox);
}

void FixAgentPersonAsBuyer(TvkoOrderBookCommonLightEditBox& Editor) {
  std::shared_ptr<TzepEnvironment> Agent = std::dynamic_pointer_cast<TzepEnvironment>(GetVkoEnvironment());
  // The cast gives null for a missing environment or one of another type; the editor then stays
  // untouched.
  if (!Agent || !Agent->IsPersonalCardCustomer()) return;
  TvkoCustomerInfo Person;
  Person.Kind = ckPrivatePerson;
  Person.PhysicalPersonId = Agent->CurrentPersonId;
  Editor.SetFixedPerson(Person, VarToTextDef(Agent->GetContractDocumentNumber(), ""), Agent->GetPersonalCardId(), true);
}
