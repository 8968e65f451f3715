// The counter browser over this machine's real counters: opened from the
// function tree, its tree, one measured value and the inserted registration.
#include "ui/counterbrowser.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "ui/mainwindow.h"
#include "ui/scripteditor.h"
#include "ui/scriptpage.h"
#include "uitestsupport.h"

namespace {

// Each test starts the main window on a fresh temporary configuration with the demo collection and
// the preview controller.
class CounterBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    ASSERT_NO_FATAL_FAILURE(
        StartTestWindow(fWindow, fTemp.path(), "PixmoraCounterTest",
                        {"configpath:" + fTemp.path() + "/user",
                         "scriptfile:" + QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd",
                         "controller:preview", "welcome:0"}));
  }
  void TearDown() override {
    if (fWindow) fWindow->Shutdown(false);
    fWindow.reset();
  }
  // The entry of that text below AParent (or at the top of ATree).
  static QTreeWidgetItem* Child(QTreeWidget& ATree, QTreeWidgetItem* AParent,
                                const QString& AText) {
    const int count = AParent ? AParent->childCount() : ATree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
      QTreeWidgetItem* item = AParent ? AParent->child(i) : ATree.topLevelItem(i);
      if (item->text(0) == AText) return item;
    }
    return nullptr;
  }
  // Walks APath one text per level from the top of the tree; null as soon as a level lacks the
  // text, and null for an empty path because the item never leaves nullptr.
  static QTreeWidgetItem* Find(QTreeWidget& ATree, const QStringList& APath) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : APath)
      if (!(item = Child(ATree, item, text))) return nullptr;
    return item;
  }
  // The column-0 texts of AParent's children in order, or of the top-level items when AParent is
  // null.
  static QStringList Texts(QTreeWidget& ATree, QTreeWidgetItem* AParent) {
    QStringList texts;
    const int count = AParent ? AParent->childCount() : ATree.topLevelItemCount();
    for (int i = 0; i < count; ++i)
      texts << (AParent ? AParent->child(i) : ATree.topLevelItem(i))->text(0);
    return texts;
  }

  QTemporaryDir fTemp;
  std::unique_ptr<TMainWindow> fWindow;
};

}  // namespace

TEST_F(CounterBrowser, OpensFromTheFunctionTreeAndInsertsARegistration) {
  // The test needs real counters on this machine; asserted so it fails rather than checking an
  // empty tree.
  ASSERT_TRUE(fWindow->Engine().System().CountersAvailable());
  TScriptPage& page = fWindow->ScriptPage();
  QTreeWidget& functions = page.FunctionTree();
  QTreeWidgetItem* branch = Find(functions, {"System, files and processes", "Counter"});
  ASSERT_TRUE(branch);
  EXPECT_EQ(Texts(functions, branch), QStringList({"Add", "Get", "Remove"}));

  // Double-clicking Counter.Add opens the browser instead of inserting the bare call.
  page.SelectScreen(0);
  const QString before = page.Editor().toPlainText();
  // The signal is emitted directly instead of a real double click, for column 0 of the Add entry.
  Q_EMIT functions.itemDoubleClicked(Child(functions, branch, "Add"), 0);
  TCounterBrowser& browser = fWindow->CounterBrowser();
  ASSERT_TRUE(browser.isVisible());
  EXPECT_TRUE(browser.windowFlags() & Qt::Tool);
  EXPECT_EQ(page.Editor().toPlainText(), before);
  EXPECT_FALSE(browser.InsertButton().isEnabled());
  EXPECT_FALSE(browser.ValuePanel().isVisible());

  // One machine, its objects sorted, instances below the objects that have them.
  QTreeWidget& tree = browser.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* machine = tree.topLevelItem(0);
  // A counter path starts with the machine, written after two backslashes.
  EXPECT_TRUE(machine->text(0).startsWith("\\\\"));
  EXPECT_TRUE(machine->isExpanded());
  const QStringList objects = Texts(tree, machine);
  QStringList sorted = objects;
  sorted.sort();
  EXPECT_EQ(objects, sorted);
  for (const char* object : {"Memory", "Processor", "System"})
    EXPECT_TRUE(objects.contains(object)) << object;
  EXPECT_TRUE(Texts(tree, Find(tree, {machine->text(0), "Processor"})).contains("_Total"));

  struct Case {
    QStringList Entry;
    QString Path;
  };
  const QString host = machine->text(0);
  // Counter leaves give a full path, an instance goes in brackets after its object, and the object
  // and instance entries themselves give an empty path, which leaves Insert disabled.
  for (const Case& c :
       {Case{{host, "Memory", "Available MBytes"}, host + "\\Memory\\Available MBytes"},
        Case{{host, "Processor", "_Total", "% Processor Time"},
             host + "\\Processor(_Total)\\% Processor Time"},
        Case{{host, "Processor"}, ""}, Case{{host, "Processor", "_Total"}, ""}}) {
    QTreeWidgetItem* item = Find(tree, c.Entry);
    ASSERT_TRUE(item) << c.Entry.join("/").toStdString();
    EXPECT_EQ(TCounterBrowser::CounterPath(item), c.Path);
    tree.setCurrentItem(item);
    EXPECT_EQ(browser.InsertButton().isEnabled(), !c.Path.isEmpty());
  }

  // Insert: the call with the path (quoted: it holds "%" and brackets) and CID1.
  tree.setCurrentItem(Find(tree, {host, "Processor", "_Total", "% Processor Time"}));
  // The cursor goes to the end so the insertion lands there and the check below finds it.
  page.Editor().moveCursor(QTextCursor::End);
  QTest::mouseClick(&browser.InsertButton(), Qt::LeftButton);
  const QString inserted =
      "%Counter.Add('" + host + "\\Processor(_Total)\\% Processor Time', CID1)";
  EXPECT_TRUE(page.Editor().toPlainText().contains(inserted))
      << page.Editor().toPlainText().toStdString();
  EXPECT_EQ(fWindow->Pages().currentWidget(), &page);
}

TEST_F(CounterBrowser, MeasuresOneValueOnRequest) {
  TCounterBrowser& browser = fWindow->CounterBrowser();
  const TScriptEngineElement* add =
      fWindow->Engine().ScriptEngineTree().Find(QStringLiteral("Counter.Add"));
  ASSERT_TRUE(add);
  // ShowFor opens the browser for Counter.Add directly, without the function tree.
  browser.ShowFor(add->As<TScriptBaseFunction>(), add->Name());
  QTreeWidget& tree = browser.Tree();
  QTreeWidgetItem* item = Find(tree, {tree.topLevelItem(0)->text(0), "System", "Processes"});
  ASSERT_TRUE(item);
  tree.scrollToItem(item);
  // The count before measuring, so the check at the end can show the temporary counter was taken
  // away.
  const int counters = fWindow->Engine().System().Counters().CounterCount();
  // A right click on the "Processes" leaf starts a measurement; as a leaf it also enables Insert.
  QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(item).center());
  EXPECT_EQ(browser.ValuePanel().text(), "Measuring the counter's value...");
  EXPECT_TRUE(browser.InsertButton().isEnabled());
  // Waits up to 5000 ms for the measurement to end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.Measuring(); }, 5000));
  // At least this test's process runs.
  const QString value = browser.ValuePanel().text().section(": ", -1);
  EXPECT_GT(value.toInt(), 0) << browser.ValuePanel().text().toStdString();
  EXPECT_EQ(fWindow->Engine().System().Counters().CounterCount(), counters)
      << "the measured counter is removed again";
}

TEST_F(CounterBrowser, CounterLeavesHideWithoutCounters) {
  // A machine without /proc: no counters.
  fWindow->Engine().System().SetSource(
      std::make_unique<pixmora::platform::TSystemSource>(fTemp.path()));
  ASSERT_FALSE(fWindow->Engine().System().CountersAvailable());
  TScriptPage& page = fWindow->ScriptPage();
  // Clearing and reloading rebuilds the function tree from the new source, so the Counter branch
  // is decided again.
  page.FunctionTree().clear();
  page.Reload();
  EXPECT_TRUE(Find(page.FunctionTree(), {"System, files and processes"}));
  EXPECT_FALSE(Find(page.FunctionTree(), {"System, files and processes", "Counter"}));
}
