/*
 * Builds a fixed-width dialog in code, fills it from version records and the running system, and
 * shows it modally. The constructor creates the widgets and leaves "%s" placeholders in two
 * labels; Fill then puts in the texts, the add-on rows and the memory figures, and fits the
 * height. ShowAboutDialog runs these steps in that order on a new dialog for each showing. The
 * memory figures are read from the Linux /proc files, in bytes, and turned into kilobytes only for
 * display.
 */
#include "controls/pulAboutDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "controls/pulDialogs.h"
#include "controls/pulImageList.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulWindows.h"
#include "runtime/pulWindowsVersion.h"

namespace {

// A value of /proc/meminfo or /proc/self/status in bytes ("Name:   123 kB").
uint64_t ProcValue(const char* File, const std::string& Key) {
  // A file that cannot be opened makes the first getline fail, so the loop is skipped and the
  // result is 0, the same as for an absent key.
  std::ifstream In(File);
  std::string Line;
  while (std::getline(In, Line))
    if (Line.compare(0, Key.size() + 1, Key + ":") == 0) {
      // The colon is part of the match, so a longer name that merely begins with Key is not taken.
      // For "SwapTotal:   2048 kB" the text after the colon is parsed: the extraction skips the
      // blanks, stops before "kB", and 2048 * 1024 gives 2097152.
      std::istringstream S(Line.substr(Key.size() + 1));
      uint64_t V = 0;
      S >> V;
      return V * 1024;
    }
  return 0;
}

// Draws the logo at run time, so no image file is needed. The pixmap is 50 by 50, the size of the
// image list and of ibLogo that receive it; change the three together.
QPixmap MakeLogo() {
  QPixmap P(50, 50);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  G.setBrush(QColor(255, 255, 255, 230));
  G.setPen(Qt::NoPen);
  G.drawEllipse(3, 3, 44, 44);
  G.setPen(QColor(0, 0, 128));
  QFont F("Tahoma");
  F.setPixelSize(30);
  F.setBold(true);
  G.setFont(F);
  G.drawText(P.rect(), Qt::AlignCenter, QString::fromUtf8("В"));
  return P;
}

}  // namespace

// Every figure opens and scans its file again, so the values come from slightly different moments.
// Swap stands in for the page file, and VmSize, the whole virtual size, for its usage by the
// process.
TpulMemoryFigures ReadMemoryFigures() {
  TpulMemoryFigures M;
  M.TotalPhys = ProcValue("/proc/meminfo", "MemTotal");
  M.AvailPhys = ProcValue("/proc/meminfo", "MemAvailable");
  M.TotalPageFile = ProcValue("/proc/meminfo", "SwapTotal");
  M.AvailPageFile = ProcValue("/proc/meminfo", "SwapFree");
  M.WorkingSet = ProcValue("/proc/self/status", "VmRSS");
  M.PageFileUsage = ProcValue("/proc/self/status", "VmSize");
  return M;
}

TpulAboutDialog::TpulAboutDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TpulAboutDialog");
  setWindowTitle("О программе");
  auto* Main = new QHBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  gbLeft = new TpulGradientBox(this);
  gbLeft->setObjectName("gbLeft");
  // The same 73 is added to the dialog's fixed width at the end of the constructor, so both must
  // change together.
  gbLeft->setFixedWidth(73);
  TpulGradientColors Colors = gbLeft->Colors();
  Colors.StartColor = QColor(0, 0, 128);
  Colors.EndColor = QColor(100, 135, 220);
  gbLeft->SetColors(Colors);
  gbLeft->SetDirection(gdVert);
  auto* Strip = new QVBoxLayout(gbLeft);
  auto* LogoList = new TpulImageList(this, 50, 50);
  LogoList->Add(MakeLogo());
  ibLogo = new TpulImageBox(gbLeft);
  ibLogo->setObjectName("ibLogo");
  ibLogo->SetImages(LogoList);
  ibLogo->SetImageIndex(0);
  ibLogo->setFixedSize(50, 50);
  Strip->addWidget(ibLogo, 0, Qt::AlignHCenter);
  lAbout = new TpulLabel(gbLeft);
  lAbout->setObjectName("lAbout");
  lAbout->setText("Велмар");
  QFont Big("Tahoma");
  Big.setPixelSize(32);
  Big.setBold(true);
  lAbout->setFont(Big);
  lAbout->SetVertical(true);
  lAbout->SetTransparent(true);
  QPalette White = lAbout->palette();
  White.setColor(QPalette::WindowText, Qt::white);
  lAbout->setPalette(White);
  Strip->addWidget(lAbout, 1, Qt::AlignHCenter | Qt::AlignBottom);
  Main->addWidget(gbLeft);

  auto* Right = new QVBoxLayout;
  Right->setContentsMargins(8, 8, 8, 8);
  // Each call appends its label to the right column, so the order of the calls, with the bevels
  // and the list added between them, is the order from top to bottom. The dialog is the parent and
  // deletes the labels.
  auto Label = [&](const char* Name, const char* Text = "") {
    auto* L = new TpulLabel(this);
    L->setObjectName(Name);
    L->setText(QString::fromUtf8(Text));
    Right->addWidget(L);
    return L;
  };
  lTitle = Label("lTitle");
  QFont Bold = lTitle->font();
  Bold.setBold(true);
  lTitle->setFont(Bold);
  lVersion = Label("lVersion", "Версия: %s");
  lRights = Label("lRights", "Авторские права: %s");
  bLine = new TpulBevel(this);
  bLine->setObjectName("bLine");
  bLine->SetShape(bsTopLine);
  bLine->setFixedHeight(2);
  Right->addWidget(bLine);
  lvAddons = new TpulListView(this);
  lvAddons->setObjectName("lvAddons");
  lvAddons->setHeaderLabels({"Приложение", "Версия", "Авторские права"});
  // Starting widths only: Fill fits the columns to their contents when it is given add-ons.
  lvAddons->setColumnWidth(0, 180);
  lvAddons->setColumnWidth(1, 52);
  lvAddons->setColumnWidth(2, 152);
  lvAddons->setRootIsDecorated(false);
  lvAddons->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvAddons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvAddons->setFixedHeight(90);
  Right->addWidget(lvAddons);
  lLicense = Label("lLicense", "Лицензией на данный продукт обладает:");
  lUserName = Label("lUserName");
  lFirmName = Label("lFirmName");
  bMemory = new TpulBevel(this);
  bMemory->setObjectName("bMemory");
  bMemory->SetShape(bsTopLine);
  bMemory->setFixedHeight(2);
  Right->addWidget(bMemory);
  lTotalMemory = Label("lTotalMemory");
  lUsageMemory = Label("lUsageMemory");
  lProcessMemory = Label("lProcessMemory");
  lWindows = Label("lWindows");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("OK");
  bOK->SetModalResult(mrOk);
  bOK->SetStyle(VisualStyleSettings().ButtonStyle);
  bLine->SetStyle(VisualStyleSettings().BevelStyle);
  bMemory->SetStyle(VisualStyleSettings().BevelStyle);
  Buttons->addWidget(bOK);
  Right->addLayout(Buttons);
  Main->addLayout(Right, 1);
  // The box has one button, so it also serves as the cancel button.
  SetCancelButton(bOK);
  // No visible control starts focused.
  auto* Sink = new QWidget(this);
  Sink->setObjectName("pFocus");
  Sink->setFixedSize(0, 0);
  Sink->setFocusPolicy(Qt::StrongFocus);
  Sink->setFocus();
  // The left strip plus 487 for the right column, 560 in all. With the width fixed, adjustSize in
  // Fill changes only the height.
  setFixedWidth(73 + 487);
}

void TpulAboutDialog::Fill(const TpulApplicationVersionInfo& Info, const TpulApplicationVersionInfos* AddOns) {
  lTitle->setText(QString::fromStdString(Info.Title));
  // The label's own text is the pattern, and the placeholder is gone after the replacement. Fill
  // therefore works once per dialog; a second call would leave the first version and rights in
  // place.
  lVersion->setText(lVersion->text().replace("%s", QString::fromStdString(Info.Version)));
  lRights->setText(lRights->text().replace("%s", QString::fromStdString(Info.Rights)));
  if (AddOns) {
    for (const TpulApplicationVersionInfo& A : *AddOns)
      lvAddons->AddItem({QString::fromStdString(A.Title), QString::fromStdString(A.Version),
                         QString::fromStdString(A.Rights)});
    // Names, versions and rights are shown whole.
    for (int C = 0; C < lvAddons->columnCount(); ++C) lvAddons->resizeColumnToContents(C);
  } else {
    lvAddons->hide();
  }
  std::string Owner, Organization;
  GetRegisteredOwnerInfo(Owner, Organization);
  lUserName->setText(QString::fromStdString(Owner));
  lFirmName->setText(QString::fromStdString(Organization));
  lWindows->setText(QString::fromStdString(GetWindowsVersionText()));
  const TpulMemoryFigures M = ReadMemoryFigures();
  // Converts bytes to kilobytes without decimals: 2097152 bytes are shown as 2048 KB.
  auto Num = [](uint64_t Bytes) {
    return QString::fromStdString(Format("%.0n", {Variant(static_cast<double>(Bytes) / 1024.0)}));
  };
  lTotalMemory->setText(QString("Память доступная системе: %1, VM %2 КБайт").arg(Num(M.TotalPhys), Num(M.TotalPageFile)));
  // Used memory is total minus available. The fields are unsigned, so the subtraction relies on
  // the available figure not exceeding the total; if both are 0 the result is 0.
  lUsageMemory->setText(QString("Всего использовано: %1, VM %2 КБайт")
                            .arg(Num(M.TotalPhys - M.AvailPhys), Num(M.TotalPageFile - M.AvailPageFile)));
  lProcessMemory->setText(QString("Выделено в программе: %1, VM %2, MM %3 КБайт")
                              .arg(Num(M.WorkingSet), Num(M.PageFileUsage), Num(MemoryUsageFunc())));
  // Comes last because the height depends on the final texts and on whether the list was hidden.
  adjustSize();
}

void ShowAboutDialog(const TpulApplicationVersionInfo& Info, const TpulApplicationVersionInfos* AddOns) {
  if (qobject_cast<TpulAboutDialog*>(QApplication::activeWindow())) return;
  // The box has no owner widget, so the unique_ptr deletes it once ShowModal returns or if Fill
  // throws.
  std::unique_ptr<TpulAboutDialog> Box(TpulForm::Create<TpulAboutDialog>());
  Box->Fill(Info, AddOns);
  Box->ShowModal();
}
