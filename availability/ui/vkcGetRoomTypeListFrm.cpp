/*
 * Builds the room type and seat quantity filter of a hotel search and binds its three editors to
 * the host's parameter record. The constructor creates the controls with their widths and left
 * positions, fills the room types from a session lookup and ends with ArrangeControls. That method
 * shows or hides the two rows and leaves their vertical placing to TvkcFrameControlPlacer. Bind
 * connects the editors afterwards, and the destructor takes them off the data source again.
 */
#include "availability/ui/vkcGetRoomTypeListFrm.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>

#include "availability/ui/vkcGetHotelListFrm.h"
#include "clientdata/DB.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcCheckCombos.h"

namespace {

// Works on the IgarDBEditor interface, so the check combo box and the spin edits are bound by the
// same two calls.
void BindRoomTypeEditor(IgarDBEditor* E, TDataSource* Source, const std::string& Field) {
  E->GetDataBinding()->SetDataSource(Source);
  E->GetDataBinding()->SetDataField(Field);
}

}  // namespace

TvkcGetRoomTypeListFrame::TvkcGetRoomTypeListFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcGetRoomTypeListFrame");
  gfRoomType = new QGroupBox("Выбор номера", this);
  gfRoomType->setObjectName("gfRoomType");
  lHotelTypeIds = new QLabel("Типы номеров:", gfRoomType);
  lHotelTypeIds->setObjectName("lHotelTypeIds");
  ccbHotelTypeIds = new TgarDBCheckComboBox(gfRoomType);
  ccbHotelTypeIds->setObjectName("ccbHotelTypeIds");
  lHotelTypeIds->setBuddy(ccbHotelTypeIds);
  lBaseSeatQuantity = new QLabel("Осн.:", gfRoomType);
  lBaseSeatQuantity->setObjectName("lBaseSeatQuantity");
  seBaseSeatQuantity = new TgarDBSpinEdit(gfRoomType);
  seBaseSeatQuantity->setObjectName("seBaseSeatQuantity");
  lExtSeatQuantity = new QLabel("Доп.:", gfRoomType);
  lExtSeatQuantity->setObjectName("lExtSeatQuantity");
  seExtSeatQuantity = new TgarDBSpinEdit(gfRoomType);
  seExtSeatQuantity->setObjectName("seExtSeatQuantity");
  // The seat labels and editors say what they count.
  for (QWidget* W : std::initializer_list<QWidget*>{lBaseSeatQuantity, seBaseSeatQuantity}) W->setToolTip("Количество основных мест");
  for (QWidget* W : std::initializer_list<QWidget*>{lExtSeatQuantity, seExtSeatQuantity})
    W->setToolTip("Количество дополнительных мест");
  for (TgarDBSpinEdit* S : {seBaseSeatQuantity, seExtSeatQuantity}) {
    S->GetProperties()->SetMinValue(1);
    S->GetProperties()->SetMaxValue(99);
  }
  TgarCheckComboBoxProperties* P = ccbHotelTypeIds->GetProperties();
  P->SetEmptySelectionText("(Все)");
  SetIdSetHandlers(P);
  // This entry is assigned before the try block, so the list already holds it when reading the
  // lookup throws.
  P->Items() = {{"(Все)", 0}};
  try {
    FillCheckComboBoxItems(P, VkcOpenLookup("cdsRoomTypeLookup"), false, "", "", VkcCurrentLanguage());
  } catch (const std::exception&) {
    // Without the session's lookups only "(Все)" is offered.
  }
  // The row's controls keep their sizes; the arrangement only moves them down.
  const int Width = 330;
  // ArrangeControls reads width(), so the frame needs its size before the call that ends this
  // constructor.
  resize(Width, 100);
  gfRoomType->setGeometry(0, 0, Width, 100);
  lHotelTypeIds->setGeometry(8, 0, Width - 16, lHotelTypeIds->sizeHint().height());
  ccbHotelTypeIds->setGeometry(8, 0, Width - 16, std::max(22, ccbHotelTypeIds->sizeHint().height()));
  int X = 8;
  // X runs from left to right: a label is followed by a gap of 4, an editor of width 70 by a gap
  // of 16. With a first label 30 wide, its editor starts at 8 + 30 + 4 = 42 and the next label at
  // 42 + 70 + 16 = 128.
  for (QWidget* W : std::initializer_list<QWidget*>{lBaseSeatQuantity, seBaseSeatQuantity, lExtSeatQuantity, seExtSeatQuantity}) {
    const bool IsLabel = qobject_cast<QLabel*>(W) != nullptr;
    const int W0 = IsLabel ? W->sizeHint().width() : 70;
    W->setGeometry(X, 0, W0, IsLabel ? W->sizeHint().height() : std::max(22, W->sizeHint().height()));
    X += W0 + (IsLabel ? 4 : 16);
  }
  ArrangeControls(3, 0, 16);
}

TvkcGetRoomTypeListFrame::~TvkcGetRoomTypeListFrame() {
  // The editors are child widgets, which the QWidget destructor deletes only after this body, so
  // they can still be reached here.
  for (IgarDBEditor* E : {static_cast<IgarDBEditor*>(ccbHotelTypeIds), static_cast<IgarDBEditor*>(seBaseSeatQuantity),
                          static_cast<IgarDBEditor*>(seExtSeatQuantity)})
    E->GetDataBinding()->SetDataSource(nullptr);
}

void TvkcGetRoomTypeListFrame::Bind(TDataSource* Params, const std::string& RoomTypeField, const std::string& BaseField,
                                    const std::string& ExtField) {
  BindRoomTypeEditor(ccbHotelTypeIds, Params, RoomTypeField);
  BindRoomTypeEditor(seBaseSeatQuantity, Params, BaseField);
  BindRoomTypeEditor(seExtSeatQuantity, Params, ExtField);
}

void TvkcGetRoomTypeListFrame::ArrangeControls(int Flags, int Spacing, int TopMargin) {
  // The room types take the frame's width.
  gfRoomType->resize(width(), gfRoomType->height());
  // The left edge stays at 8, so taking 16 off the frame's width leaves 8 on the right as well:
  // 314 for a frame of 330. The seat row isn't stretched.
  lHotelTypeIds->resize(width() - 16, lHotelTypeIds->height());
  ccbHotelTypeIds->resize(width() - 16, ccbHotelTypeIds->height());
  for (QWidget* W : std::initializer_list<QWidget*>{lHotelTypeIds, ccbHotelTypeIds}) W->setVisible((Flags & 1) != 0);
  for (QWidget* W : std::initializer_list<QWidget*>{lBaseSeatQuantity, seBaseSeatQuantity, lExtSeatQuantity, seExtSeatQuantity})
    W->setVisible((Flags & 2) != 0);
  // The placer is local and built anew on each call, so calling again with other flags doesn't
  // pile up rows. Each row gets the same flag bit as its widgets, and the two must agree.
  TvkcFrameControlPlacer Placer(this, gfRoomType);
  Placer.TopMargin = TopMargin;
  Placer.Spacing = Spacing;
  Placer.Add(CreateLabeledControl(lHotelTypeIds, ccbHotelTypeIds, (Flags & 1) != 0));
  Placer.Add(CreateLinedControls({lBaseSeatQuantity, seBaseSeatQuantity, lExtSeatQuantity, seExtSeatQuantity}, (Flags & 2) != 0));
  Placer.Arrange();
}
