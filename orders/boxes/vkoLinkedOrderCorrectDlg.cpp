#include "orders/boxes/vkoLinkedOrderCorrectDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

std::string LinkedTouristActionText(int32_t Action) {
  switch (Action) {
    case 1: return "Добавить в заказ";
    case 2: return "Удалить из заказа";
    case 4: return "Аннулировать в заказе";
    default: return {};
  }
}

TvkoLinkedOrderCorrectDialog::TvkoLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType,
                                                           QWidget* Parent)
    : QDialog(Parent), FData(LinkedTourists) {
  setObjectName("vkoLinkedOrderCorrectDialog");
  setWindowTitle("Согласование связанных заказов");
  resize(560, 300);
  FSource = new TDataSource;
  FSource->SetDataSet(&FData);
  auto* L = new QVBoxLayout(this);
  auto* Caption = new QLabel(OrderType == 103 ? "Туристы трансфера и связанных с ним заказов различаются:"
                                              : "Туристы заказа и связанных с ним заказов различаются:",
                             this);
  Caption->setObjectName("lCaption");
  L->addWidget(Caption);
  gvLinkedTourist = new TgarGridDBTableView(this);
  gvLinkedTourist->setObjectName("gvLinkedTourist");
  gvLinkedTourist->OptionsData.Editing = false;
  gvLinkedTourist->OptionsData.Inserting = false;
  gvLinkedTourist->OptionsData.Deleting = false;
  auto Value = [](const TgarGridDBDataController* C, int R, const char* Name) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(Name) : nullptr;
    return F ? C->GetFieldValue(R, F) : Variant::Null();
  };
  TgarGridColumn* Tourist = gvLinkedTourist->AddColumn("TouristId", "gvLinkedTouristTouristId");
  Tourist->Caption = "Турист";
  Tourist->Width = 260;
  Tourist->OnGetDisplayText = [this, Value](const TgarGridDBDataController* C, int R) {
    const Variant Id = Value(C, R, BookField::TouristId);
    std::string Name = OnTouristName ? OnTouristName(Id) : std::string();
    return Name.empty() ? VarToStr(Id) : Name;
  };
  TgarGridColumn* Action = gvLinkedTourist->AddColumn("SelectedAction", "gvLinkedTouristSelectedAction");
  Action->Caption = "Действие";
  Action->Width = 170;
  Action->OnGetDisplayText = [Value](const TgarGridDBDataController* C, int R) {
    return LinkedTouristActionText(VarToIntOrZero(Value(C, R, "SelectedAction")));
  };
  TgarGridColumn* Run = gvLinkedTourist->AddColumn("NeedProcessed", "gvLinkedTouristNeedProcessed");
  Run->Caption = "Выполнить";
  Run->Width = 90;
  Run->OnGetDisplayText = [Value](const TgarGridDBDataController* C, int R) {
    return std::string(VarToBoolOrFalse(Value(C, R, "NeedProcessed")) ? "Да" : "Нет");
  };
  gvLinkedTourist->DataController()->SetDataSource(FSource);
  L->addWidget(gvLinkedTourist, 1);
  auto* B = new QHBoxLayout;
  bToggle = new QPushButton("Выполнить / не выполнять", this);
  bToggle->setObjectName("bToggle");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addWidget(bToggle);
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(bToggle, &QPushButton::clicked, this, [this] { ToggleFocusedRow(); });
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TvkoLinkedOrderCorrectDialog::~TvkoLinkedOrderCorrectDialog() {
  gvLinkedTourist->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoLinkedOrderCorrectDialog::ToggleFocusedRow() {
  const int R = gvLinkedTourist->FocusedRecordIndex();
  if (R < 0 || !FData.Active() || FData.IsEmpty()) return;
  gvLinkedTourist->DataController()->LocateRecord(R);
  TField* F = FData.FieldByName("NeedProcessed");
  FData.Edit();
  F->SetAsBoolean(!VarToBoolOrFalse(F->Value()));
  FData.Post();
  gvLinkedTourist->viewport()->update();
}

bool ShowLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent,
                                  std::function<std::string(const Variant& TouristId)> TouristName) {
  TvkoLinkedOrderCorrectDialog D(LinkedTourists, OrderType, Parent);
  D.OnTouristName = std::move(TouristName);
  return D.exec() == QDialog::Accepted;
}
