#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: the application's help pages (the built-in reference and
// the "info_LANGUAGE.htm" pages) in a text browser.
class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* AParent = nullptr);

  // Shows AFile (a path, "#anchor" allowed); false when it does not exist.
  bool ShowPage(const QString& AFile);
  QTextBrowser& Browser() { return *fBrowser; }

 private:
  QTextBrowser* fBrowser;
};
