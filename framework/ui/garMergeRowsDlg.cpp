#include "garMergeRowsDlg.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "garAutoRefresh.h"
#include "garFramePrint.h"
#include "pulClassRegistry.h"
#include "pulFormat.h"
#include "pulVariants.h"

TgarMergeRoutine& MergeRowsRoutine() {
  static TgarMergeRoutine R;
  return R;
}

TgarMergeRowsDialog::TgarMergeRowsDialog(QWidget* Owner) : TgarApplicationSizeableDialog(Owner) {
  setWindowTitle("Слияние записей справочника");
  auto* Layout = new QVBoxLayout(ClientArea());
  auto* Top = new QHBoxLayout;
  iWarning = new QLabel(ClientArea());
  iWarning->setObjectName("iWarning");
  iWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lText = new TpulLabel(ClientArea());
  lText->setObjectName("lText");
  lText->setWordWrap(true);
  Top->addWidget(iWarning);
  Top->addWidget(lText, 1);
  Layout->addLayout(Top);
  lMerge = new TpulLabel(ClientArea());
  lMerge->setObjectName("lMerge");
  Layout->addWidget(lMerge);
  ibArrow = new TpulImageBox(ClientArea());
  ibArrow->setObjectName("ibArrow");
  Layout->addWidget(ibArrow, 0, Qt::AlignHCenter);
  lDest = new TpulLabel(ClientArea());
  lDest->setObjectName("lDest");
  Layout->addWidget(lDest);
  aDialog = new TpulAction(alApplication);
  aDialog->setObjectName("aDialog");
  aDialog->OnUpdate = [this](QObject*) {
    std::vector<Variant> Keys;
    GetMergeKeys(Keys);
    bOK->setEnabled(static_cast<bool>(MergeRowsRoutine()) && !Keys.empty());
  };
}

void TgarMergeRowsDialog::resizeEvent(QResizeEvent* e) { TgarApplicationSizeableDialog::resizeEvent(e); }

bool TgarMergeRowsDialog::CloseQuery() {
  if (!TgarApplicationSizeableDialog::CloseQuery()) return false;
  if (ModalResult() != mrOk || !MergeRowsRoutine()) return true;
  std::string Tag;
  GetRefreshTag(GetSource(), Tag);
  Variant Dest;
  GetDestKey(Dest);
  std::vector<Variant> Keys;
  GetMergeKeys(Keys);
  MergeRowsRoutine()(Tag, Dest, VarArrayOf(Keys));
  for (const Variant& K : Keys) BroadcastAutoRefresh(this, Tag, K, arkDeleted, true);
  BroadcastAutoRefresh(this, Tag, Dest, arkModified, true);
  return true;
}

bool RunMergeRowsDialog(TgarCustomExecutiveFrame* Frame) {
  const std::string ClassName = Frame->GetMergeRowsDialogClass();
  if (ClassName.empty()) return false;
  QWidget* Created = CreateRegisteredClass<QWidget, QWidget>(ClassName, nullptr);
  auto* Dialog = dynamic_cast<TgarMergeRowsDialog*>(Created);
  if (!Dialog) {
    delete Created;
    throw Exception(Format("Класс формы слияния записей (MergeRowsDialog) %s не является наследником класса "
                           "TgarMergeRowsDialog",
                           {Variant(ClassName)}));
  }
  std::unique_ptr<TgarMergeRowsDialog> Owned(Dialog);
  Dialog->DoCreate();
  QObject* Source = Frame->GetMergeRowsSource();
  Variant Dest;
  std::vector<Variant> Keys;
  if (Source && !Dialog->PrepareMerge(Source, Dest, Keys)) return false;
  Dialog->Setup(Source, Dest, Keys);
  Variant DestKey;
  Dialog->GetDestKey(DestKey);
  Frame->MergeRowsPrepared(DestKey, Dialog->GetMergeResult());
  return Dialog->ShowModal() == mrOk;
}
