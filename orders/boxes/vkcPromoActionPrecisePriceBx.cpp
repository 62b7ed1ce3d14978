/*
 * Adds to the promo action box a link that asks the owner to price its offers again, and adjusts
 * two rules of the list. The base constructor makes the layout first; the link and a warning label
 * are then appended to it. A list row has to pass the base rules before the host's OnFilterRecord
 * is asked.
 */
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include "runtime/pulVariants.h"

TvkcPromoActionPrecisePriceBox::TvkcPromoActionPrecisePriceBox(QWidget* Parent) : TvkcPromoActionBox(Parent) {
  setObjectName("vkcPromoActionPrecisePriceBox");
  lPresizePrice = new QLabel("<a href=\"#\">Уточнить цены</a>", this);
  lPresizePrice->setObjectName("lPresizePrice");
  lPresizePrice->setTextFormat(Qt::RichText);
  lPresizePrice->setCursor(Qt::PointingHandCursor);
  lTempWarning = new QLabel(this);
  lTempWarning->setObjectName("lTempWarning");
  lTempWarning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lTempWarning->hide();
  if (auto* L = qobject_cast<QHBoxLayout*>(layout())) {
    L->addSpacing(8);
    L->addWidget(lPresizePrice);
    L->addSpacing(16);
    L->addWidget(lTempWarning);
    L->addSpacing(16);
  }
  connect(lPresizePrice, &QLabel::linkActivated, this, [this] { PrecisePrice(); });
}

void TvkcPromoActionPrecisePriceBox::PrecisePrice() {
  // Visibility is tested relative to this box, so a link hidden by SetPrecisePriceVisible does
  // nothing, while a box not yet on screen still answers.
  if (OnPrecisePrice && lPresizePrice->isVisibleTo(this)) OnPrecisePrice(this);
}

void TvkcPromoActionPrecisePriceBox::HidePromoAction() {
  for (QWidget* W : {static_cast<QWidget*>(lPromoAction), static_cast<QWidget*>(pEditors), static_cast<QWidget*>(bClear)}) W->hide();
}

void TvkcPromoActionPrecisePriceBox::SetPrecisePriceVisible(bool Visible) { lPresizePrice->setVisible(Visible); }

bool TvkcPromoActionPrecisePriceBox::IsListRowOffered(const TvkcPromoActionListRow& Row) {
  if (!TvkcPromoActionBox::IsListRowOffered(Row)) return false;
  bool Accept = true;
  if (OnFilterRecord) OnFilterRecord(Row, Accept);
  return Accept;
}

bool TvkcPromoActionPrecisePriceBox::IsPeriodAllowed(const TvkcPromoActionListRow& Row) {
  // The period rule is skipped only when both dates are empty; with one of them given the base
  // rule decides.
  if (VarIsEmptyValue(Filter().BeginDate) && VarIsEmptyValue(Filter().EndDate)) return true;
  return TvkcPromoActionBox::IsPeriodAllowed(Row);
}
