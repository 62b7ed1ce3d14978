// The agency edition's documents register and indebtedness report: the travel agency sees its own
// invoices (its network's when it may), pays them from its wallet when its user may, but never
// adds a manual payment, cancels one that is not a wallet payment, or changes fixed and locked
// marks; cancelled payments are not shown to it. Its indebtedness report is of its own agency,
// from the date up to which its payments are accounted. The desktop opens these in place of the
// operator's views when the program runs as the agency edition.
#pragma once

#include "documents/register/vkoBaseDocumentView.h"
#include "documents/register/vkoIndebtednessView.h"

class TzepBaseDocumentViewFrame : public TvkoBaseDocumentViewFrame {
  Q_OBJECT
public:
  explicit TzepBaseDocumentViewFrame(QWidget* Owner = nullptr);
  bool CanChangePayments() override;
  bool CanAddPayment() override { return false; }
  bool CanAvoidPayment() override { return false; }
  bool CanFixPayment() override { return false; }
  bool CanLockPayment() override { return false; }
  bool AllowsManualPayment() override { return false; }
  bool CanAvoidFocusedPayment() override;
  void SetViewParams() override;
  // The buyer box lists the agencies of the user's network under the user's root organisation
  // (a travel-agency contract in work); with no agency chosen, the juridical persons of those agencies.
  void PartnerFilter(TDataSet* Partner, bool& Accept) override;
  bool JuridicalPersonListed(const Variant& PartnerId, int32_t JuridicalPersonId) override;
  // The agency's wallet ("TzepCustomerPaymentViewFrame") in this view's desktop, around the
  // payment's movement.
  void OpenCustomerPayments(const Variant& WalletId, const Variant& PaymentId, const Variant& Date) override;
  // In the agency's desktop the results stay open while another view is shown; the desktop shows
  // the bars of a result page (173) or of a parameter page (45).
  bool KeepOnLeave() override { return ViewPageActive(); }
  uint16_t GetToolbarFlags() override { return ViewPageActive() ? 173 : 45; }
  // Whether the user may pay from the agency's wallet (the environment's "CanWalletPayment").
  static bool CanWalletPayment();

private:
  Variant FWalletId;
};

class TzepBaseDocumentIndebtednessListViewFrame : public TvkoBaseDocumentIndebtednessListViewFrame {
  Q_OBJECT
public:
  explicit TzepBaseDocumentIndebtednessListViewFrame(QWidget* Owner = nullptr);
  // The agency itself (unless it may see its network's) from the date up to which its payments
  // are accounted.
  void SetAgencyParams();
  bool KeepOnLeave() override { return ViewPageActive(); }
  uint16_t GetToolbarFlags() override { return ViewPageActive() ? 173 : 45; }
};

// The registry's names of the agency views, and which register and report the desktop opens.
void RegisterAgencyDocumentViews();
void UnregisterAgencyDocumentViews();
const char* BaseDocumentViewClassName();
const char* IndebtednessViewClassName();
