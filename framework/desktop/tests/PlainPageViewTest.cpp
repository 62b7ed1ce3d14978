// A display without OpenGL gets pages as rich text: the page's text shows, the load ends as the engine's
// does, links and history work, and a page of the network is named by its address.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <memory>

#include "framework/desktop/bifPlainPageView.h"

namespace {
bool WaitFor(const std::function<bool()>& Done, int Ms = 10000) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < Ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}
}  // namespace

TEST(PlainPageView, ALocalPageShowsItsTextAndItsLoadEndsAsTheEnginesDoes) {
  QTemporaryDir Dir;
  for (auto [Name, Html] : {std::pair{"Welcome.htm", "<h1>Добро пожаловать</h1><a href=\"News.htm\">Новости</a>"},
                            std::pair{"News.htm", "<p>Новостей пока нет.</p>"}}) {
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Html);
  }
  int Started = 0, Finished = 0, Refused = 0;
  bool LastOk = false, CanGoBack = false;
  TbifWebEngineEvents Events;
  Events.BeforeNavigate = [&](const QUrl& Url) {
    if (Url.host() == "blocked") {
      ++Refused;
      return false;
    }
    return true;
  };
  Events.LoadStarted = [&] { ++Started; };
  Events.LoadFinished = [&](bool Ok) {
    ++Finished;
    LastOk = Ok;
  };
  Events.CommandStateChange = [&](int Command, bool Enabled) {
    if (Command == 2) CanGoBack = Enabled;
  };
  QWidget Parent;
  IbifWebEngineView* View = CreatePlainPageView(&Parent, Events);
  auto* Text = qobject_cast<QTextBrowser*>(View->Widget());
  ASSERT_NE(Text, nullptr);
  View->Load(QUrl::fromLocalFile(Dir.filePath("Welcome.htm")));
  EXPECT_EQ(Finished, 0) << "the load ends after the call, as the engine's does";
  ASSERT_TRUE(WaitFor([&] { return Finished == 1; }));
  EXPECT_TRUE(LastOk);
  EXPECT_TRUE(Text->toPlainText().contains("Добро пожаловать"));
  View->Load(QUrl::fromLocalFile(Dir.filePath("News.htm")));
  ASSERT_TRUE(WaitFor([&] { return Finished == 2; }));
  EXPECT_TRUE(Text->toPlainText().contains("Новостей пока нет."));
  EXPECT_TRUE(CanGoBack);
  View->Back();
  ASSERT_TRUE(WaitFor([&] { return Finished == 3; }));
  EXPECT_TRUE(Text->toPlainText().contains("Добро пожаловать"));
  // A navigation the owner refuses does not happen; a page of the network is named, not fetched.
  View->Load(QUrl("http://blocked/page"));
  EXPECT_EQ(Refused, 1);
  View->Load(QUrl("https://example.invalid/news"));
  ASSERT_TRUE(WaitFor([&] { return Finished == 4; }));
  EXPECT_FALSE(LastOk);
  EXPECT_TRUE(Text->toPlainText().contains("https://example.invalid/news"));
  EXPECT_EQ(Started, 4);
  bool Answered = false;
  View->RunJavaScript("1 + 1", [&](const QVariant& R) { Answered = !R.isValid(); });
  EXPECT_TRUE(WaitFor([&] { return Answered; }));
}
