// The tourism dialogs stand on the tourism dialog bases: the fixed-size ones on
// TvkcApplicationDialog, those the user may size on TvkcApplicationSizeableDialog.
#include <gtest/gtest.h>

#include <QMetaObject>

#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "documents/group/vkcGroupUpdateHelperBox.h"
#include "documents/group/vkoGroupAvoidDlg.h"
#include "documents/group/vkoGroupOperationDialogs.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "documents/invoices/vkoSupplierInvoiceEditBox.h"
#include "orders/editor/vkoMeetingConditionsDlg.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoRemotingErrorListDlg.h"
#include "orders/hotel/vkoAbodeOrderReservationDlg.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"
#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "tourism/cards/vkcContactEditFrm.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"

// Compares each listed dialog's immediate Qt base class with the name expected for it, using only
// the static meta-objects. No dialog is constructed, so the test needs no widgets, data or server
// connection. The table holds the expectations and the loop below checks them row by row. A dialog
// that is not in the table is not checked.
TEST(DialogBases, TheTourismDialogsStandOnTheTourismBases) {
  struct Case {
    // Points at the class's static meta-object, which lives as long as the program, so the row
    // owns nothing.
    const QMetaObject* Dialog;
    // Kept as text, so the compiler does not notice when a base class is renamed; the strings must
    // then be changed by hand.
    const char* Base;
  };
  // A dialog that changes between fixed and sizeable needs its row changed too. For example,
  // TvkoSelectDateDialog moved to the sizeable base would fail here until its second value says
  // so.
  const Case Cases[] = {
      {&TvkcAbodeResourceTouristListDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkcGroupUpdateReportDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoGroupAvoidOrderBookReportDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoGroupChangeAutoAvoidDateDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkcGroupChangeResponsibleDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoOrderBookExtStatusDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoGroupAddCommentDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoGroupPrintInvoicesDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoPrepareTicketsReportDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoPenaltyConditionCalcDetailDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoPenaltyConditionDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoSupplierPayScheduleDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoMeetingConditionsDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoSelectDateDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoOrderBookIssuedTicketsDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoCheckBalanceClientDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoTranspOrderRemoteReservationPriceChangedDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoOrderBookBannerEditDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoOrderBookUploadingTouristsDataDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoRemotingErrorListDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoOrderBookAbodeOrderReservationDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoOrderBookAbodeOrderSyncronizeDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoAbodeOrderTouristAccomodationDialog::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkoOrderBookAbodeOrderTouristTransmigrationDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoAdditionalServicesSelectDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkcLogDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkoOrderBookAvoidanceDialog::staticMetaObject, "TvkcApplicationSizeableDialog"},
      {&TvkcContactEditFrame::staticMetaObject, "TvkcApplicationDialog"},
      {&TvkcSearchReferenceDialog::staticMetaObject, "TvkcApplicationDialog"},
  };
  for (const Case& C : Cases) {
    // A meta-object without a parent returns null here, and the next line would dereference it.
    // ASSERT therefore ends the whole test, leaving later rows unchecked.
    ASSERT_NE(C.Dialog->superClass(), nullptr) << C.Dialog->className();
    // superClass() goes up one step only, so a Q_OBJECT class inserted between a dialog and its
    // base fails the row even though the dialog still inherits that base. STREQ compares the
    // characters, not the pointers. EXPECT lets the loop go on, so one run reports every mismatch,
    // and the streamed class name tells which row failed.
    EXPECT_STREQ(C.Dialog->superClass()->className(), C.Base) << C.Dialog->className();
  }
}
