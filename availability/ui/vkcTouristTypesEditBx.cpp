/*
 * Collects the party of an availability search and turns it into a tourist count and an age list.
 * The two spin boxes and the ages line are the only state, and each getter reads them afresh.
 * Parsing, checking and encoding the ages is left to the functions of vkcTouristTypes. CheckValues
 * throws when the ages don't fit the children; the getters don't call it themselves.
 */
#include "availability/ui/vkcTouristTypesEditBx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "availability/vkcTouristTypes.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"

namespace {

// The value on screen: while the editor is being typed in, the typed text.
int32_t GetSpinValue(const QSpinBox* S) {
  // The spin box can still hold its last valid number while the text is unfinished. If the value
  // is 2 and the field has just been emptied, the result is 0, not 2. Text that isn't a number
  // counts as 0 too.
  int32_t Typed = 0;
  if (S->hasFocus() && S->text() != QString::number(S->value())) return TryStrToInt(S->text().toStdString(), Typed) ? Typed : 0;
  return S->value();
}

const char AgesHint[] =
    "Укажите через запятую количество полных лет для каждого ребенка на момент поездки.\r\nНапример: (5, 10, 12.) Если "
    "возраст ребенка до года, укажите 0.";

}  // namespace

TvkcTouristTypesEditBox::TvkcTouristTypesEditBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcTouristTypesEditBox");
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  gfRoomType = new QGroupBox("Выбор размещения", this);
  gfRoomType->setObjectName("gfRoomType");
  auto* G = new QGridLayout(gfRoomType);
  lAdultQuantity = new QLabel("Взр.:", gfRoomType);
  seAdultQuantity = new QSpinBox(gfRoomType);
  seAdultQuantity->setObjectName("seAdultQuantity");
  seAdultQuantity->setRange(0, 999);
  lChildQuantity = new QLabel("Дет.:", gfRoomType);
  seChildQuantity = new QSpinBox(gfRoomType);
  seChildQuantity->setObjectName("seChildQuantity");
  seChildQuantity->setRange(0, 999);
  lChildAges = new QLabel("Возраст детей:", gfRoomType);
  teChildAges = new QLineEdit(gfRoomType);
  teChildAges->setObjectName("teChildAges");
  for (QWidget* W : {static_cast<QWidget*>(lAdultQuantity), static_cast<QWidget*>(seAdultQuantity)}) W->setToolTip("Количество взрослых");
  for (QWidget* W : {static_cast<QWidget*>(lChildQuantity), static_cast<QWidget*>(seChildQuantity)}) W->setToolTip("Количество детей");
  for (QWidget* W : {static_cast<QWidget*>(lChildAges), static_cast<QWidget*>(teChildAges)}) W->setToolTip(AgesHint);
  G->addWidget(lAdultQuantity, 0, 0);
  G->addWidget(seAdultQuantity, 0, 1);
  G->addWidget(lChildQuantity, 0, 2);
  G->addWidget(seChildQuantity, 0, 3);
  G->addWidget(lChildAges, 1, 0, 1, 2);
  G->addWidget(teChildAges, 1, 2, 1, 2);
  Main->addWidget(gfRoomType);
  // Without children there are no ages.
  connect(seChildQuantity, &QSpinBox::valueChanged, this, [this](int Count) { SetChildAgesEnabled(Count > 0); });
  // A new spin box already stands at 0 and signals only changes, so the state without children has
  // to be set by hand.
  SetChildAgesEnabled(false);
  // Called from the constructor, this runs the version of this class, not an override in a derived
  // one.
  ClearValues();
}

void TvkcTouristTypesEditBox::ClearValues() {
  seAdultQuantity->setValue(1);
  // Coming from a positive count, this also fires valueChanged, which disables the ages line.
  seChildQuantity->setValue(0);
  teChildAges->clear();
}

void TvkcTouristTypesEditBox::SetChildAgesEnabled(bool Enabled) {
  // Ages typed earlier must not stay behind in a disabled line, where GetChildAges would still
  // parse them. Going from 3 children to 2 keeps the text; going to 0 removes it.
  if (!Enabled) teChildAges->clear();
  teChildAges->setReadOnly(!Enabled);
  teChildAges->setEnabled(Enabled);
}

int32_t TvkcTouristTypesEditBox::Adults() const { return GetSpinValue(seAdultQuantity); }
int32_t TvkcTouristTypesEditBox::Children() const { return GetSpinValue(seChildQuantity); }
int32_t TvkcTouristTypesEditBox::GetTouristCount() const { return Adults() + Children(); }

std::vector<int32_t> TvkcTouristTypesEditBox::GetChildAges() const { return ParseChildAges(teChildAges->text().toStdString()); }

int32_t TvkcTouristTypesEditBox::CheckChildAges() const {
  // The leading :: picks the free function; the bare name would find this method, which takes no
  // arguments.
  return ::CheckChildAges(teChildAges->text().toStdString(), Children());
}

std::vector<int32_t> TvkcTouristTypesEditBox::GetTouristAges() const {
  return TouristAges(teChildAges->text().toStdString(), Adults(), Children());
}

// Bytes, not text: the -1 of an adult (FF FF FF FF) is no UTF-8 and would not survive as text.
Variant TvkcTouristTypesEditBox::GetTouristAgeArray() const {
  // Each entry takes four bytes: a child of 5 with two adults is the list 5, -1, -1 and gives 12
  // bytes.
  const std::string Bytes = TouristAgeBytes(GetTouristAges());
  return VarArrayOfBytes(Bytes.data(), Bytes.size());
}

void TvkcTouristTypesEditBox::CheckValues() {
  // Only 0 means that the ages fit; another code is passed on to choose the message.
  const int32_t Check = CheckChildAges();
  if (Check == 0) return;
  teChildAges->setFocus();
  throw Exception(ChildAgesError(Check));
}
