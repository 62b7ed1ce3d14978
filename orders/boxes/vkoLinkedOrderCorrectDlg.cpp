/*
 * Shows the caller's data set in a grid where only the tick column can be edited.
 * ShowLinkedOrderCorrectDialog builds the dialog, hands it the callbacks and the order's text, and
 * then runs it, so names can be resolved by the time the grid is shown. The other cells keep codes
 * and ids in the data and become text only for display. The returned bool tells whether the dialog
 * was accepted.
 */
#include "orders/boxes/vkoLinkedOrderCorrectDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// Code 0 and codes outside 1 to 5 give an empty text. The grid passes 0 for a value it cannot read
// as a number, so a row without an action shows a blank cell.
std::string LinkedTouristActionText(int32_t Action) {
  switch (Action) {
    case 1: return "Добавление";
    case 2: return "Удаление";
    case 3: return "Изменение";
    case 4: return "Аннулирование";
    case 5: return "Нет действия";
    default: return {};
  }
}

// LinkedTourists is kept by reference, so it must outlive the dialog. FSource has no parent and is
// freed in the destructor, while the widgets are the dialog's children and are freed by Qt.
TvkoLinkedOrderCorrectDialog::TvkoLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType,
                                                           QWidget* Parent)
    : QDialog(Parent), FData(LinkedTourists) {
  setObjectName("vkoLinkedOrderCorrectDialog");
  setWindowTitle("Согласование связанных заказов");
  resize(460, 357);
  FSource = new TDataSource;
  FSource->SetDataSet(&FData);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  iIcon = new QLabel(this);
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  iIcon->setAlignment(Qt::AlignTop);
  Top->addWidget(iIcon);
  // The linked order, drawn as a link that opens it.
  lOrderDescr = new QLabel(this);
  lOrderDescr->setObjectName("lOrderDescr");
  lOrderDescr->setWordWrap(true);
  lOrderDescr->setStyleSheet("color: blue; text-decoration: underline; font-family: Tahoma;");
  // A QLabel has no clicked signal, so the dialog watches the label's events and eventFilter turns
  // a mouse release into the opening.
  lOrderDescr->installEventFilter(this);
  Top->addWidget(lOrderDescr, 1);
  L->addLayout(Top);
  auto* sOrder = new QFrame(this);
  sOrder->setObjectName("sOrder");
  sOrder->setFrameShape(QFrame::HLine);
  L->addWidget(sOrder);
  gvTourist = new TgarGridDBTableView(this);
  gvTourist->setObjectName("gvTourist");
  gvTourist->OptionsData.Inserting = false;
  gvTourist->OptionsData.Deleting = false;
  // A field the data set lacks reads as Null instead of being dereferenced. The column handlers
  // hold this helper by value because they run after the constructor has returned.
  auto Value = [](const TgarGridDBDataController* C, int R, const char* Name) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(Name) : nullptr;
    return F ? C->GetFieldValue(R, F) : Variant::Null();
  };
  // Only the tick may change: the action, the type and the tourist are what the order needs.
  gvNeedProcessed = gvTourist->AddColumn("NeedProcessed", "gvNeedProcessed");
  gvNeedProcessed->Caption = " ";
  gvNeedProcessed->EditKind = ekCheck;
  gvNeedProcessed->Width = 28;
  gvAction = gvTourist->AddColumn("SelectedAction", "gvAction");
  gvAction->Caption = "Действие";
  gvAction->Width = 120;
  gvAction->Editing = false;
  gvAction->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  gvAction->OnGetDisplayText = [Value](const TgarGridDBDataController* C, int R) {
    return LinkedTouristActionText(VarToIntOrZero(Value(C, R, "SelectedAction")));
  };
  gvTouristTypeId = gvTourist->AddColumn("TouristTypeId", "gvTouristTypeId");
  gvTouristTypeId->Caption = "Тип туриста";
  gvTouristTypeId->Width = 110;
  gvTouristTypeId->Editing = false;
  gvTouristTypeId->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // The callback is looked up through the dialog at each call, since it is assigned only after
  // construction. Without a callback, or when it gives an empty name, the id is shown: an unnamed
  // type 7 appears as "7".
  gvTouristTypeId->OnGetDisplayText = [this, Value](const TgarGridDBDataController* C, int R) {
    const Variant Id = Value(C, R, BookField::TouristTypeId);
    std::string Name = OnTouristTypeName && !VarIsEmptyValue(Id) ? OnTouristTypeName(Id) : std::string();
    return Name.empty() ? VarToStr(Id) : Name;
  };
  gvTouristId = gvTourist->AddColumn("TouristId", "gvTouristId");
  gvTouristId->Caption = "Турист";
  gvTouristId->Width = 170;
  gvTouristId->Editing = false;
  gvTouristId->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // Unlike the type column, this one passes an empty id on as well, so OnTouristName must be able
  // to take Null.
  gvTouristId->OnGetDisplayText = [this, Value](const TgarGridDBDataController* C, int R) {
    const Variant Id = Value(C, R, BookField::TouristId);
    std::string Name = OnTouristName ? OnTouristName(Id) : std::string();
    return Name.empty() ? VarToStr(Id) : Name;
  };
  gvTourist->DataController()->SetDataSource(FSource);
  L->addWidget(gvTourist, 1);
  auto* bButtons = new QFrame(this);
  bButtons->setObjectName("bButtons");
  bButtons->setFrameShape(QFrame::HLine);
  L->addWidget(bButtons);
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("ОК", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  (void)OrderType;
  SetLinkedOrderText({});
}

// The grid is a child widget that the base class destroys after this body, so it has to let go of
// FSource before FSource is deleted.
TvkoLinkedOrderCorrectDialog::~TvkoLinkedOrderCorrectDialog() {
  lOrderDescr->removeEventFilter(this);
  gvTourist->DataController()->SetDataSource(nullptr);
  delete FSource;
}

// An empty text is the only sign of a new order. The flag, the label and the cursor are set
// together here, and OpenLinkedOrder relies on the flag.
void TvkoLinkedOrderCorrectDialog::SetLinkedOrderText(const std::string& Text) {
  FNewOrder = Text.empty();
  lOrderDescr->setText(QString::fromStdString(FNewOrder ? std::string("Новый заказ") : Text));
  lOrderDescr->setCursor(FNewOrder ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TvkoLinkedOrderCorrectDialog::OpenLinkedOrder() {
  // An order that does not exist yet has nothing to show.
  if (FNewOrder || !OnOpenLinkedOrder) return;
  OnOpenLinkedOrder();
}

// The release is noticed and then handed on to QDialog, so this override does not swallow it.
bool TvkoLinkedOrderCorrectDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lOrderDescr && Event->type() == QEvent::MouseButtonRelease) OpenLinkedOrder();
  return QDialog::eventFilter(Watched, Event);
}

// With the default Texts the dialog shows ids instead of names and a new order whose label opens
// nothing.
bool ShowLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent,
                                  const TvkoLinkedOrderDialogTexts& Texts) {
  TvkoLinkedOrderCorrectDialog D(LinkedTourists, OrderType, Parent);
  D.OnTouristName = Texts.TouristName;
  D.OnTouristTypeName = Texts.TouristTypeName;
  D.OnOpenLinkedOrder = Texts.OpenLinkedOrder;
  D.SetLinkedOrderText(Texts.LinkedOrderText);
  return D.exec() == QDialog::Accepted;
}
