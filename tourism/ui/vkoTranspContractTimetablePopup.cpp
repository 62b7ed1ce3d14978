#include "tourism/ui/vkoTranspContractTimetablePopup.h"

#include <QCheckBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

#include <string>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditorRegistry.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/ui/vkcDateFromTillBox.h"

namespace {

const char* const NoCalendar = "В головном документе не указан календарь. Выбор выходных и будних дней недопустим.";
// The rank of a date that does not fit a timetable.
constexpr int32_t NoFit = 100000;

Variant BlockValue(TDataSet* Block, const char* Name) {
  TField* F = Block && Block->Active() && !Block->IsEmpty() ? Block->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->Value() : Variant::Null();
}

}  // namespace

TvkoTranspContractTimetablePopupBx::TvkoTranspContractTimetablePopupBx(QWidget* Parent) : TvkcTimetablePopupBox(Parent) {
  setObjectName("vkoTimetablePopupBox");
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  B->gfMain->setTitle(QString::fromUtf8("Расписание"));
  // The given date's editor stands under its choice, indented, next in the tab order.
  if (auto* L = qobject_cast<QGridLayout*>(B->gfMain->layout())) {
    TgarCustomEdit* Date = B->vkcDateFromTillBox1->deDateFrom;
    L->removeWidget(B->rbThisDate);
    auto* Given = new QWidget(B->gfMain);
    Given->setObjectName("pGivenDate");
    auto* GL = new QVBoxLayout(Given);
    GL->setContentsMargins(0, 0, 0, 0);
    GL->setSpacing(8);
    B->rbThisDate->setParent(Given);
    GL->addWidget(B->rbThisDate);
    auto* Row = new QHBoxLayout;
    Row->setContentsMargins(16, 0, 0, 0);
    Date->setParent(Given);
    Row->addWidget(Date);
    Row->addStretch(1);
    GL->addLayout(Row);
    L->addWidget(Given, 3, 0, 1, 3);
    QWidget::setTabOrder(B->rbThisDate, Date);
  }
  HideDateSource();
  // After the box's own handling of each choice.
  for (QRadioButton* R : {B->rbThisDate, B->rbWeek, B->rbDay, B->rbEvenNumber, B->rbUnEvenNumber, B->rbWorkDay, B->rbRestDay,
                          B->rbAllNumber})
    connect(R, &QRadioButton::clicked, this, [this] {
      if (FBlock) AdaptToBlock();
    });
}

void TvkoTranspContractTimetablePopupBx::AdaptToBlock() {
  if (!FBlock) return;
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  const int32_t T = VarToIntDef(BlockValue(FBlock, "Type"), 0), M = VarToIntDef(BlockValue(FBlock, "Mask"), 0);
  // A free block runs every day.
  const bool Free = T == 3 && M == 0;
  B->vkcDateFromTillBox1->deDateFrom->setEnabled(T != 2 && B->rbThisDate->isChecked());
  B->rbWeek->setEnabled(T == 4 || Free);
  B->gfWeek->setEnabled(B->rbWeek->isChecked());
  // The boxes in the fixed order Monday … Sunday, whatever the week's first day.
  const int Bits[] = {32, 16, 8, 4, 2, 1, 64};
  for (int K = 0; K < 7; ++K)
    B->cbWeekDays[static_cast<size_t>(K)]->setEnabled(B->rbWeek->isChecked() && ((T == 4 && (M & Bits[K]) != 0) || Free));
  B->rbWorkDay->setEnabled(T == 5 || Free);
  B->rbRestDay->setEnabled(T == 6 || Free);
  B->rbDay->setEnabled(T == 3);
  B->gbDay->setEnabled(T == 3);
  for (QRadioButton* R : {B->rbAllNumber, B->rbEvenNumber, B->rbUnEvenNumber}) R->setEnabled(Free && B->rbDay->isChecked());
}

void TvkoTranspContractTimetablePopupBx::HideDateSource() {
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  for (QWidget* W : std::initializer_list<QWidget*>{B->rbDateCh, B->rbSeasonCh, B->rbEventCh, B->cbSeason, B->cbEvent,
                                                    B->cbEventSetEventId, B->vkcDateFromTillBox1, B->gbBox})
    W->hide();
  B->vkcDateFromTillBox1->deDateFrom->show();
}

void TvkoTranspContractTimetablePopupBx::InitPopup(TgarCustomDropDownEdit* Edit) {
  if (auto* P = dynamic_cast<TvkoTranspContractTimetableEditProperties*>(Edit->Properties()); P && P->Block) FBlock = P->Block;
  TvkcTimetablePopupBox::InitPopup(Edit);
  // Binding the box shows its event choice again.
  HideDateSource();
  AdaptToBlock();
}

bool TvkoTranspContractTimetablePopupBx::ValidateInput() {
  if (!FBlock) return true;
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  bool Valid = true;
  // Every check runs; the first refusal is the one shown.
  auto Refuse = [&](const std::string& Text) {
    if (Valid) B->Refuse(B->rbDateCh, Text);
    Valid = false;
  };
  if ((B->rbWorkDay->isChecked() || B->rbRestDay->isChecked()) && VarIsEmptyValue(BlockValue(FBlock, "CalendarId"))) Refuse(NoCalendar);
  if (B->rbThisDate->isChecked()) {
    const Variant Date = dsDateGrid()->FieldByName("BeginDate")->Value();
    if (!VarIsEmptyValue(Date)) {
      if (!IsDateInPeriod(BlockValue(FBlock, "BeginDate"), BlockValue(FBlock, "EndDate"), Date))
        Refuse("Дата не входит в период действия блока мест");
      if (GetCalendarRank(*FBlock, VarToDateOrNoDate(Date)) == NoFit) {
        const int32_t T = VarToIntDef(BlockValue(FBlock, "Type"), 0), M = VarToIntDef(BlockValue(FBlock, "Mask"), 0);
        if (T == 3 && M == 1) Refuse("Указанная дата должна быть четным днем");
        else if (T == 3 && M == 2) Refuse("Указанная дата должна быть нечетным днем");
        else if (T == 4) Refuse("Указанная дата не соответствует заданным дням недели");
        else if (T == 5) Refuse("Указанная дата должна быть рабочим днем");
        else if (T == 6) Refuse("Указанная дата должна быть выходным днем");
      }
    }
  }
  return Valid;
}

bool TvkoTranspContractTimetablePopupBx::Accept(TvkcBoxEdit* Edit) {
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  if (!B->GetValue(true) || !B->ApplyChanges()) return false;
  if (!ValidateInput()) return false;
  return TvkcTimetablePopupBox::Accept(Edit);
}

void TvkoTranspContractTimetableEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TvkoTranspContractTimetableEditProperties*>(&Source)) Block = S->Block;
  TvkcTimetableEditProperties::Assign(Source);
}

GAR_EDITOR_OF(TvkoTranspContractTimetableEditProperties, TvkoTranspContractTimetableEdit)
