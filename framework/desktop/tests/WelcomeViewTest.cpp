/*
 * Shows a welcome page written to a temporary folder in the main desktop and follows it from
 * loading to a click on its shortcut link. The view class, the page's address and the shortcut
 * folder reach the desktop through settings shared by the whole process, so they are set before
 * CreateDesktop and put back after the form is deleted. Loading and scripts finish later, so the
 * tests pump events in WaitForView until a condition holds. Two smaller tests cover the building
 * of addresses and a browser view without one.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/desktop/bifBrowserView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifDesktopTree.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"

namespace {

// Done is asked again after the loop, so a condition met just at the time limit still counts. It
// is called many times and should have no side effects. With a Done that stays false the call is a
// plain pause of Ms milliseconds.
bool WaitForView(const std::function<bool()>& Done, int Ms = 60000) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < Ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return Done();
}

class TAgencyWelcome : public TbifWelcomeViewFrame {
public:
  using TbifWelcomeViewFrame::TbifWelcomeViewFrame;
  TbifTagValueList GetTagValues() override {
    TbifTagValueList L;
    AddTagValue("span", "USERNAME", "Иванова Мария", L);
    return L;
  }
  // These comparisons are exact. The span written as "username" is filled like the other one but
  // not collected, so Users ends up with one entry.
  void HandleElement(const TbifTagValue& E) override {
    if (E.Name == "bif_ReadyDocumentTag") Ready = E.Text;
    if (E.Name == "UserName") Users.push_back(E.Text);
  }
  std::string Ready;
  std::vector<std::string> Users;
};

// The ready mark starts as 0, so waiting for 1 cannot succeed before the view has changed the
// page. The link's address serves as a command and is not meant to be opened.
const char* Page = R"(<html><head><meta charset="utf-8"><style>
body{font-family:'DejaVu Sans';background:linear-gradient(#fdfdff,#e4ecf8);margin:0;padding:24px;color:#1c3f7a}
h1{font-weight:normal} .card{background:white;border:1px solid #c5d3ea;border-radius:6px;padding:14px;margin:10px 0}
</style></head><body><h1>Добро пожаловать, <span name="UserName">гость</span>!</h1>
<div class="card">Сегодня у агентства <span name="username">?</span> три новые заявки.</div>
<div name="bif_ReadyDocumentTag">0</div>
<a id="sc" href="http://localhost/BIF_CreateShortcut">Создать ярлык на рабочем столе</a></body></html>)";

}  // namespace

TEST(WelcomeView, TheMainDesktopFillsTheTagsMarksThePageAndCreatesShortcuts) {
  // Declared first and so removed last; the folder holds both the page and the shortcut made from
  // it.
  QTemporaryDir Dir;
  QFile F(Dir.filePath("Welcome.htm"));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Page);
  // Closing writes out the buffered text before the browser reads the file.
  F.close();
  TgarWinApplicationFramework Fw;
  TbifDesktopModule Module;
  Module.Attach(&Fw);
  SetApplicationFrameworkAccessor([&] { return &Fw; });
  RegisterClass<TAgencyWelcome, QWidget, QWidget>("TAgencyWelcome");
  WelcomeViewClassName() = "TAgencyWelcome";
  // The hook refers to the local F, so it must be cleared before the test returns.
  WelcomeContextHook() = [&] {
    return TbifWelcomeContext{MakeBrowserURL(F.fileName().toStdString()), "{00000000-0000-0000-0000-0000000000AB}"};
  };
  TbifWelcomeViewFrame::ShortcutFolderOverride() = Dir.path().toStdString();

  TbifDesktopForm* Form = CreateDesktop(nullptr, nullptr);
  auto* View = dynamic_cast<TAgencyWelcome*>(Form->WelcomeView());
  ASSERT_NE(View, nullptr);
  EXPECT_FALSE(Form->pNavigator->isVisible());
  // The program's own views are listed by folder.
  ASSERT_EQ(Form->bifNavBarFrame->nbMenu->GroupCount(), 2);
  EXPECT_EQ(Form->bifNavBarFrame->nbMenu->Group(1)->Caption(), "Справочники");
  EXPECT_EQ(Form->bifNavBarFrame->nbMenu->Group(1)->LinkCount(), 4);
  ASSERT_TRUE(WaitForView([&] { return View->Ready == "1"; }));
  // Both spans named without regard to case were filled.
  EXPECT_EQ(View->Users, (std::vector<std::string>{"Иванова Мария"}));
  WaitForView([] { return false; }, 700);  // the page paints after it loaded
  EXPECT_FALSE(RenderWidgetToPng(Form, "DesktopWelcome").empty());

  int Infos = 0;
  SetModalFormTestHook([&](TpulForm& M) {
    ++Infos;
    // Presses the real button of the message. The count then tells the waiting test that the click
    // in the page has been handled.
    M.findChild<QAbstractButton*>("OK")->click();
  });
  View->Browser()->RunJavaScript("document.getElementById('sc').click()");
  ASSERT_TRUE(WaitForView([&] { return Infos > 0; }));
  EXPECT_TRUE(QDir(Dir.path()).entryList({"*.desktop"}).size() == 1);
  EXPECT_EQ(View->Browser()->url().fileName().toStdString(), "Welcome.htm");  // never navigated

  SetModalFormTestHook(nullptr);
  // The form goes while the framework, the module and the page file still exist.
  delete Form;
  ClearAppExecutiveInfos();
  WelcomeViewClassName() = "TbifWelcomeViewFrame";
  WelcomeContextHook() = nullptr;
  TbifWelcomeViewFrame::ShortcutFolderOverride().clear();
  SetApplicationFrameworkAccessor(nullptr);
}

// An address with a scheme stays as it is. A relative path gets forward slashes and the current
// folder in front, and a drive letter is not taken for a scheme.
TEST(WelcomeView, BrowserAddresses) {
  EXPECT_EQ(MakeBrowserURL("https://agency.example/news"), "https://agency.example/news");
  EXPECT_EQ(MakeBrowserURL("Welcome\\Welcome.htm"), "file://" + QDir::currentPath().toStdString() + "/Welcome/Welcome.htm");
  EXPECT_EQ(MakeBrowserURL("C:\\x.htm").substr(0, 7), "file://");
}

TEST(WelcomeView, ABrowserViewWithoutAddressShowsABlankPage) {
  TbifBrowserViewFrame View(nullptr);
  View.GoHome();
  ASSERT_TRUE(WaitForView([&] { return View.WebBrowser->Loaded(); }));
  EXPECT_EQ(View.WebBrowser->url().toString().toStdString(), "about:blank");
  EXPECT_EQ(View.GetToolActions(), View.alView);
  EXPECT_EQ(View.alView->ActionCount(), 5);
}
