#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/grid/garGridDBTableView.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"

namespace {

int32_t SavePointOf(TpulCustomDataFrame* F) {
  auto* C = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  return C && C->Active() ? C->SavePoint() : 0;
}

// Cancels the frame's pending edit and returns its dataset to the save point.
void RollBackTo(TpulCustomDataFrame* F, int32_t SavePoint) {
  if (!F) return;
  if (F->IsEditing()) F->Cancel();
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  if (C && C->Active() && C->SavePoint() != SavePoint) {
    C->SetSavePoint(SavePoint);
    F->NotifyStateChanged();
  }
}

}  // namespace

TvkoOrderBookTouristsEditDialog::TvkoOrderBookTouristsEditDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderBookTouristsEditDialog");
  setWindowTitle("Диалог редактирования списка туристов");
  setMinimumSize(680, 510);
  resize(680, 510);
  auto* L = new QVBoxLayout(this);
  vkoOrderBookTouristsListBox = new TvkoOrderBookTouristsListBox(this);
  vkoOrderBookTouristsListBox->setMinimumHeight(120);
  L->addWidget(vkoOrderBookTouristsListBox, 1);
  gbEditFrame = new QGroupBox("Дополнительные данные туриста для заказа:", this);
  gbEditFrame->setObjectName("gbEditFrame");
  auto* G = new QVBoxLayout(gbEditFrame);
  pcTouristProfileFrames = new QTabWidget(gbEditFrame);
  pcTouristProfileFrames->setObjectName("pcTouristProfileFrames");
  pcTouristProfileFrames->setTabPosition(QTabWidget::West);
  lBlankEditFrame = new QLabel("Заполнение дополнительных данных туриста для заказа не требуется", pcTouristProfileFrames);
  lBlankEditFrame->setObjectName("lBlankEditFrame");
  lBlankEditFrame->setAlignment(Qt::AlignCenter);
  pcTouristProfileFrames->addTab(lBlankEditFrame, "Провайдер1");
  pcTouristProfileFrames->tabBar()->hide();
  G->addWidget(pcTouristProfileFrames);
  L->addWidget(gbEditFrame);
  auto* B = new QHBoxLayout;
  btnCheck = new QPushButton("Проверить", this);
  btnCheck->setObjectName("btnCheck");
  btnCheck->setFocusPolicy(Qt::TabFocus);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addWidget(btnCheck);
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  // No tourist profiles are asked by the book's orders: the profile area stays hidden.
  gbEditFrame->hide();
  btnCheck->hide();
  connect(bOK, &QPushButton::clicked, this, [this] { Finish(true); });
  connect(bCancel, &QPushButton::clicked, this, [this] { Finish(false); });
}

TvkoOrderBookTouristsEditDialog::~TvkoOrderBookTouristsEditDialog() {
  if (!FFinished) RollBack();
  vkoOrderBookTouristsListBox->SetDataFrame(nullptr);
}

void TvkoOrderBookTouristsEditDialog::Prepare(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn) {
  FOwner = std::move(Owner);
  FFinished = false;
  FTourists = FOwner ? FOwner->GetTouristDataFrame() : nullptr;
  FPerson = FOwner ? FOwner->GetPersonDataFrame() : nullptr;
  vkoOrderBookTouristsListBox->Owner = FOwner.get();
  vkoOrderBookTouristsListBox->SetDataFrame(FTourists);
  if (TgarGridColumn* C = vkoOrderBookTouristsListBox->Column("dgvTouristIsCustomer"))
    vkoOrderBookTouristsListBox->dgvTourist->SetColumnVisible(C, !HideCustomerColumn);
  if (FPerson && !FPerson->GetDataSet()->Active()) FPerson->Open();
  if (FTourists && !FTourists->GetDataSet()->Active()) FTourists->Open();
  RefreshTouristCount();
  FTouristSavePoint = SavePointOf(FTourists);
  FPersonSavePoint = SavePointOf(FPerson);
  // A book bound to the server names its number.
  if (FTourists)
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FTourists->GetDataSet()))
      if (TDataSet* Book = GetOrderBookDataSetOfClone(*C); Book && Book->Active() && Book->FindField("DocNumber") &&
                                                          !Book->FieldByName("DocNumber")->IsNull())
        setWindowTitle(QString("Список туристов заявки № %1").arg(Book->FieldByName("DocNumber")->AsInteger()));
}

void TvkoOrderBookTouristsEditDialog::RefreshTouristCount() {
  if (!FTourists) return;
  TvkoOrderBookTouristsListBox::UpdateTouristCountEdit(vkoOrderBookTouristsListBox->seTouristcount,
                                                        *FTourists->GetDataSet(),
                                                        vkoOrderBookTouristsListBox->Column("dgvTouristIsCustomer"),
                                                        vkoOrderBookTouristsListBox->dgvTourist);
  if (FOwner) FOwner->UpdateTouristCount();
}

void TvkoOrderBookTouristsEditDialog::RollBack() {
  // The tourists first, then the customer's person record, each to the point of the opening.
  RollBackTo(FTourists, FTouristSavePoint);
  RollBackTo(FPerson, FPersonSavePoint);
}

void TvkoOrderBookTouristsEditDialog::Finish(bool Ok) {
  if (Ok) {
    if (FTourists && FTourists->IsEditing() && !FTourists->Apply()) return;  // the row's own refusal keeps the dialog
    FTouristSavePoint = SavePointOf(FTourists);
    FPersonSavePoint = SavePointOf(FPerson);
  }
  RollBack();
  FFinished = true;
  RefreshTouristCount();
  done(Ok ? QDialog::Accepted : QDialog::Rejected);
}

void TvkoOrderBookTouristsEditDialog::closeEvent(QCloseEvent* Event) {
  if (!FFinished) {
    RollBack();
    FFinished = true;
    RefreshTouristCount();
  }
  QDialog::closeEvent(Event);
}

bool ShowOrderBookTouristsDialog(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn, QWidget* Parent) {
  if (!Owner) return false;
  TvkoOrderBookTouristsEditDialog D(Parent);
  D.Prepare(std::move(Owner), HideCustomerColumn);
  return D.exec() == QDialog::Accepted;
}

namespace {

class TBookTouristListEdit : public IvkoOrderBookTouristListEdit {
public:
  explicit TBookTouristListEdit(const std::shared_ptr<IInterface>& Book)
      : FAccess(GetOrderBookDataFrameAccess(Book)), FInterchange(GetOrderBookInterchange(Book)) {}
  void GetTouristProfileList(TvkcTouristProfileListArray& List) override { List.clear(); }
  void RefreshTouristProfiles() override {}
  TpulCustomDataFrame* GetTouristDataFrame() override { return FAccess->GetTouristDataFrame(); }
  TpulCustomDataFrame* GetPersonDataFrame() override { return FAccess->GetPersonDataFrame(); }
  void AddTouristCount(int32_t) override {}
  void UpdateTouristCount() override {
    if (FInterchange) FInterchange->UpdateTouristCount();
  }
  bool CanEditTourist() override { return !FInterchange || FInterchange->CanEditTourist(); }
  bool CheckTouristSeats(const Variant&, Variant& Booked, Variant& Ticketed) override {
    Booked = Variant(false);
    Ticketed = Variant(false);
    return true;
  }
  bool CanDeleteTourist(int32_t TouristId) override { return !FInterchange || FInterchange->CanDeleteTourist(TouristId); }

private:
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoOrderBookInterchange> FInterchange;
};

}  // namespace

std::shared_ptr<IvkoOrderBookTouristListEdit> BookTouristListEdit(const std::shared_ptr<IInterface>& Book) {
  if (!Book) return nullptr;
  return std::make_shared<TBookTouristListEdit>(Book);
}
