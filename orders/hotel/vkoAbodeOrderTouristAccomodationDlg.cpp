#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonUtils.h"

namespace {

const char* const CannotPlace = "Выбранные туристы не могут быть размещены в номере с новым вариантом размещения";

bool IsNoPlace(const Variant& TouristTypeId) { return VarToIntDef(TouristTypeId, 0) == 2; }

}  // namespace

TvkoAbodeOrderTouristAccomodationDialog::TvkoAbodeOrderTouristAccomodationDialog(QWidget* Owner)
    : TvkcApplicationDialog(Owner) {
  setObjectName("vkoAbodeOrderTouristAccomodationDialog");
  setWindowTitle("Выбор туристов для нового варианта размещения");
  resize(540, 303);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(6, 6, 6, 6);
  auto* Head = new QGridLayout();
  auto Placing = [this](const char* Name) {
    auto* E = new QLineEdit(ClientArea());
    E->setObjectName(Name);
    E->setReadOnly(true);
    return E;
  };
  eOldRoomPlacingId = Placing("eOldRoomPlacingId");
  eNewRoomPlacingId = Placing("eNewRoomPlacingId");
  Head->addWidget(new QLabel("Предыдущий вариант размещения:", ClientArea()), 0, 0);
  Head->addWidget(new QLabel("Новый вариант размещения:", ClientArea()), 0, 2);
  Head->addWidget(eOldRoomPlacingId, 1, 0);
  Head->addWidget(new QLabel("→", ClientArea()), 1, 1);
  Head->addWidget(eNewRoomPlacingId, 1, 2);
  Head->setColumnStretch(0, 1);
  Head->setColumnStretch(2, 1);
  L->addLayout(Head);
  qvPlace = new QTreeWidget(ClientArea());
  qvPlace->setObjectName("qvPlace");
  qvPlace->setRootIsDecorated(false);
  qvPlace->setColumnCount(3);
  qvPlace->setHeaderLabels({"", "Турист", "Возраст"});
  qvPlace->header()->setSectionResizeMode(colCheck, QHeaderView::ResizeToContents);
  qvPlace->header()->setSectionResizeMode(colTourist, QHeaderView::Stretch);
  qvPlace->header()->setSectionResizeMode(colAge, QHeaderView::ResizeToContents);
  L->addWidget(qvPlace, 1);
  connect(qvPlace, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
    if (FLoading || Column != colCheck) return;
    ItemTicked(qvPlace->indexOfTopLevelItem(Item), Item->checkState(colCheck) == Qt::Checked);
  });
}

void TvkoAbodeOrderTouristAccomodationDialog::Setup(TvkoTouristAccomodation& A) {
  FLoading = true;
  FA = &A;
  auto Name = [&A](const Variant& Id) { return A.PlacingNameOf ? A.PlacingNameOf(Id) : VarToStr(Id); };
  eOldRoomPlacingId->setText(QString::fromStdString(VarIsEmptyValue(A.OldRoomPlacingId) ? std::string("Нестандартный вариант размещения")
                                                                                        : Name(A.OldRoomPlacingId)));
  eNewRoomPlacingId->setText(QString::fromStdString(Name(A.NewRoomPlacingId)));
  eOldRoomPlacingId->setCursorPosition(0);
  eNewRoomPlacingId->setCursorPosition(0);
  for (TvkoAccomodationPlace& P : *A.NewPlaces) P.TouristId = Variant::Null();
  A.NoPlaceTourists->clear();
  FRows.clear();
  qvPlace->clear();
  for (size_t I = 0; I < A.OldPlaces.size(); ++I) {
    const TvkoAccomodationPlace& P = A.OldPlaces[I];
    if (I > 0 && !P.IsMain) continue;
    FRows.push_back(int(I));
    auto* Item = new QTreeWidgetItem(qvPlace);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(colCheck, Qt::Unchecked);
    Item->setText(colTourist, QString::fromStdString(A.TouristNameOf ? A.TouristNameOf(P.TouristId) : VarToStr(P.TouristId)));
    const Variant Birth = A.BirthDateOf ? A.BirthDateOf(P.TouristId) : Variant::Null();
    int32_t Age = -1;
    if (!VarIsEmptyValue(Birth)) {
      try {
        Age = CalcTouristAge(A.FirstDate, A.SecondDate, VarToIntDef(A.AgeMethod, 1), Birth);
      } catch (const std::exception&) {
      }
    }
    if (Age >= 0) Item->setText(colAge, QString::number(Age));
    if (!IsTouristValid(RowCount() - 1)) {
      // Drawn inactive: no place of the new placing fits the tourist.
      for (int C : {colTourist, colAge}) Item->setForeground(C, qvPlace->palette().brush(QPalette::Disabled, QPalette::Text));
      Item->setToolTip(colTourist, "Турист не может быть размещен в номере с новым вариантом размещения");
    }
  }
  FLoading = false;
}

const TvkoAccomodationPlace& TvkoAbodeOrderTouristAccomodationDialog::RowPlace(int Row) const {
  return FA->OldPlaces[size_t(FRows[size_t(Row)])];
}

bool TvkoAbodeOrderTouristAccomodationDialog::Fits(const Variant& TouristId, const Variant& TouristTypeId) const {
  if (!FA->TouristTypes) return false;
  try {
    return IsTouristTypeValidForAge(FA->BirthDateOf ? FA->BirthDateOf(TouristId) : Variant::Null(), TouristTypeId,
                                    FA->FirstDate, FA->SecondDate, VarToIntDef(FA->AgeMethod, 1), *FA->TouristTypes);
  } catch (const std::exception&) {
    return false;
  }
}

bool TvkoAbodeOrderTouristAccomodationDialog::IsTouristValid(int Row) const {
  const TvkoAccomodationPlace& P = RowPlace(Row);
  if (IsNoPlace(P.TouristTypeId)) return true;
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces)
    if (Fits(P.TouristId, N.TouristTypeId)) return true;
  return false;
}

bool TvkoAbodeOrderTouristAccomodationDialog::IsTicked(int Row) const {
  return qvPlace->topLevelItem(Row)->checkState(colCheck) == Qt::Checked;
}

bool TvkoAbodeOrderTouristAccomodationDialog::Seated(const Variant& TouristId) const {
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces)
    if (VarSameValues(N.TouristId, TouristId)) return true;
  return false;
}

bool TvkoAbodeOrderTouristAccomodationDialog::SeatTicked() {
  std::vector<TvkoAccomodationPlace>& New = *FA->NewPlaces;
  for (TvkoAccomodationPlace& N : New) N.TouristId = Variant::Null();
  auto FirstUnseated = [this](const TvkoAccomodationPlace* Place) -> const TvkoAccomodationPlace* {
    for (int R = 0; R < RowCount(); ++R) {
      const TvkoAccomodationPlace& P = RowPlace(R);
      if (IsTicked(R) && !IsNoPlace(P.TouristTypeId) && !Seated(P.TouristId) &&
          (!Place || Fits(P.TouristId, Place->TouristTypeId)))
        return &P;
    }
    return nullptr;
  };
  for (TvkoAccomodationPlace& N : New)
    if (const TvkoAccomodationPlace* P = FirstUnseated(&N)) N.TouristId = P->TouristId;
  int Ticked = 0, Placed = int(FA->NoPlaceTourists->size());
  for (int R = 0; R < RowCount(); ++R) Ticked += IsTicked(R) ? 1 : 0;
  for (const TvkoAccomodationPlace& N : New) Placed += VarIsEmptyValue(N.TouristId) ? 0 : 1;
  if (Placed < Ticked && FA->MaySettleManually)
    for (TvkoAccomodationPlace& N : New) {
      if (!VarIsEmptyValue(N.TouristId)) continue;
      const TvkoAccomodationPlace* P = FirstUnseated(nullptr);
      if (!P) break;
      if (MessageFormPosHelp("Турист по возрасту не может быть выбран на данное место.", mtWarning,
                             MsgDlgButtons({mbCancel, mbIgnore}), 0, -1, -1, "", mbCancel) != mrIgnore)
        return false;
      N.TouristId = P->TouristId;
      ++Placed;
    }
  if (Placed < Ticked) {
    ShowError(CannotPlace);
    return false;
  }
  return true;
}

bool TvkoAbodeOrderTouristAccomodationDialog::SetTicked(int Row, bool Ticked) {
  if (Row < 0 || Row >= RowCount()) return false;
  qvPlace->topLevelItem(Row)->setCheckState(colCheck, Ticked ? Qt::Checked : Qt::Unchecked);
  return IsTicked(Row) == Ticked;
}

void TvkoAbodeOrderTouristAccomodationDialog::ItemTicked(int Row, bool Ticked) {
  if (Row < 0 || !FA) return;
  const TvkoAccomodationPlace& P = RowPlace(Row);
  std::vector<Variant>& List = *FA->NoPlaceTourists;
  auto Untick = [this, Row] {
    FLoading = true;
    qvPlace->topLevelItem(Row)->setCheckState(colCheck, Qt::Unchecked);
    FLoading = false;
  };
  if (!Ticked) {
    if (IsNoPlace(P.TouristTypeId)) {
      std::erase_if(List, [&P](const Variant& Id) { return VarSameValues(Id, P.TouristId); });
    } else {
      for (TvkoAccomodationPlace& N : *FA->NewPlaces)
        if (VarSameValues(N.TouristId, P.TouristId)) N.TouristId = Variant::Null();
    }
    return;
  }
  if (IsNoPlace(P.TouristTypeId)) {
    int Capacity = 0;
    if (!VarIsEmptyValue(FA->MaxTourists)) Capacity = VarToIntOrZero(FA->MaxTourists);
    else
      for (const TvkoAccomodationPlace& N : *FA->NewPlaces) Capacity += N.IsAdditional ? 0 : 1;
    if (Capacity < int(List.size()) + 1) {
      Untick();
      ShowError(CannotPlace);
      return;
    }
    for (const Variant& Id : List)
      if (VarSameValues(Id, P.TouristId)) return;
    List.push_back(P.TouristId);
    return;
  }
  // A refused tick leaves the new places as they were before it.
  std::vector<Variant> Before;
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces) Before.push_back(N.TouristId);
  bool Done = false;
  try {
    Done = SeatTicked();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  if (Done) return;
  Untick();
  for (size_t I = 0; I < Before.size(); ++I) (*FA->NewPlaces)[I].TouristId = Before[I];
}

bool ExecuteTouristAccomodationDialog(TvkoTouristAccomodation& A) {
  QPointer<TvkoAbodeOrderTouristAccomodationDialog> Dialog = TpulForm::Create<TvkoAbodeOrderTouristAccomodationDialog>();
  struct TRelease {
    QPointer<TvkoAbodeOrderTouristAccomodationDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  Dialog->Setup(A);
  return Dialog->ShowModal() == mrOk;
}
