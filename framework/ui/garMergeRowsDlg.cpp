#include "framework/ui/garMergeRowsDlg.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/garAutoRefresh.h"
#include "framework/ui/garFramePrint.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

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
  lText->setText(QStringLiteral("Все ссылки на записи-дубли будут заменены ссылками на исходную запись, "
                                "а сами дубли удалены. Отменить слияние будет нельзя."));
  // The record that stays on top; the duplicates below, merged into it (the arrow points up).
  lDest = new TpulLabel(ClientArea());
  lDest->setObjectName("lDest");
  lDest->setText(QStringLiteral("Исходная запись, которая останется:"));
  Layout->addWidget(lDest);
  ibArrow = new TpulImageBox(ClientArea());
  ibArrow->setObjectName("ibArrow");
  ibArrow->setFixedSize(24, 24);
  ibArrow->OnPaint = [this](QObject*, QPainter& Painter) {
    Painter.drawPixmap(0, 0, style()->standardIcon(QStyle::SP_ArrowUp).pixmap(24, 24));
  };
  Layout->addWidget(ibArrow, 0, Qt::AlignHCenter);
  lMerge = new TpulLabel(ClientArea());
  lMerge->setObjectName("lMerge");
  lMerge->setText(QStringLiteral("Записи-дубли, которые будут объединены с исходной:"));
  Layout->addWidget(lMerge);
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
