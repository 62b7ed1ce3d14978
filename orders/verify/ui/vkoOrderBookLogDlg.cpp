/*
 * Sets the texts of the order book's protocol dialog and works out from the record kinds which
 * answers it offers. UpdateState applies the kinds from mildest to gravest, so a later rule
 * overrides an earlier one, and then picks the title. CanIgnore narrows the base class's answer by
 * refusing once an error is held.
 */
#include "orders/verify/ui/vkoOrderBookLogDlg.h"

#include <QLabel>

#include "controls/pulControls.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkcCommonClientProtocol.h"

std::function<bool()>& TvkoOrderBookLogDialog::ErrorsIgnoreRightHook() {
  static std::function<bool()> Hook;
  return Hook;
}

TvkoOrderBookLogDialog::TvkoOrderBookLogDialog(QWidget* Owner) : TvkcLogDialog(Owner) {
  setObjectName("vkoOrderBookLogDlg");
  setWindowTitle(QStringLiteral("Протокол проверки заявки - заявка №"));
  lEmptyCaption->setText(QStringLiteral("В результате проверки в заявке не обнаружено ни одной ошибки"));
  lTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool TvkoOrderBookLogDialog::CanIgnore() { return TvkcLogDialog::CanIgnore() && !(Protocol && Protocol->HasKind(3)); }

void TvkoOrderBookLogDialog::UpdateState() {
  const bool Any = Protocol && Protocol->GetRecordCount() > 0;
  bool OkAllowed = Protocol && Protocol->HasKind(0);
  bool IgnoreAllowed = Protocol && Protocol->HasKind(1);
  if (Protocol && Protocol->HasKind(2)) {
    // Environment kind 1 denies the right before the hook or the privilege is asked; a hook that
    // is set replaces the privilege query.
    const bool Right = GetApplicationEnvironmentKind() != 1 &&
                       (ErrorsIgnoreRightHook() ? ErrorsIgnoreRightHook()()
                                                : HasVkoReferenceBookPrivilege("asoOrderBookErrorsIgnore", 1));
    // Both buttons take this value, so a protocol with kinds 0 and 2 loses OK as well when the
    // right is missing.
    OkAllowed = IgnoreAllowed = Right;
  }
  if (Protocol && Protocol->HasKind(3)) OkAllowed = IgnoreAllowed = false;
  bIgnore->setEnabled(IgnoreAllowed);
  bOK->setEnabled(OkAllowed);
  if (!Any) lTitle->setText(QString());
  else lTitle->setText(QString::fromUtf8(Protocol->HasKind(3) ? SvkoLogTitleErrors : SvkoLogTitleWarnings));
}
