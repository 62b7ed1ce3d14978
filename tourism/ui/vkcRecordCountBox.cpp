/*
 * Lays a caption, a sunken line and a spin editor in one row. The editor takes its limits from a
 * shared repository item when one is found, and its value from the field given to Bind.
 */
#include "tourism/ui/vkcRecordCountBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/grid/garDBCtrls.h"
#include "tourism/ui/vkcLookupItems.h"

TvkcRecordCountBox::TvkcRecordCountBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcRecordCountBox");
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  lRowcount = new QLabel("&Максимум документов:", this);
  lRowcount->setObjectName("lRowcount");
  auto* Separator = new QFrame(this);
  Separator->setFrameShape(QFrame::VLine);
  Separator->setFrameShadow(QFrame::Sunken);
  eRowcount = new TgarDBSpinEdit(this);
  eRowcount->setObjectName("eRowcount");
  // The session's row-count editor when the tourism repository is there.
  if (TvkcCommonRepository* R = FindVkcRepository())
    if (TgarEditRepositoryItem* Item = R->FindItem("erRowCount")) eRowcount->SetRepositoryItem(Item);
  lRowcount->setBuddy(eRowcount);
  L->addWidget(lRowcount);
  L->addWidget(Separator);
  L->addWidget(eRowcount, 1);
}

// Runs before QWidget deletes the child editor, so eRowcount is still valid here and lets go of a
// source that may outlive the box.
TvkcRecordCountBox::~TvkcRecordCountBox() { eRowcount->DataBinding()->SetDataSource(nullptr); }

void TvkcRecordCountBox::Bind(TDataSource* Source, const std::string& Field) {
  eRowcount->DataBinding()->SetDataSource(Source);
  eRowcount->DataBinding()->SetDataField(Field);
}
