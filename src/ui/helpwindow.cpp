#include "ui/helpwindow.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* AParent) : QWidget(AParent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("Pixmora Help"));
  fBrowser = new QTextBrowser;
  fBrowser->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fBrowser);
  resize(720, 560);
}

bool THelpWindow::ShowPage(const QString& AFile) {
  const QString path = AFile.section(u'#', 0, 0);
  const QString anchor = AFile.section(u'#', 1);
  if (!QFileInfo(path).isFile()) return false;
  QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  const bool markdown = path.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive);
  if (!anchor.isEmpty() && !markdown) url.setFragment(anchor);
  fBrowser->setSource(url,
                      markdown ? QTextDocument::MarkdownResource : QTextDocument::HtmlResource);
  show();
  raise();
  // Markdown pages carry their anchors as HTML, which the browser does not
  // keep: the heading that names the anchor is the place.
  if (markdown && !anchor.isEmpty()) {
    for (QTextBlock block = fBrowser->document()->begin(); block.isValid(); block = block.next()) {
      if (block.blockFormat().headingLevel() == 0 || !block.text().contains(anchor)) continue;
      // The heading goes to the top of the view.
      fBrowser->verticalScrollBar()->setValue(fBrowser->verticalScrollBar()->maximum());
      fBrowser->setTextCursor(QTextCursor(block));
      fBrowser->ensureCursorVisible();
      break;
    }
  }
  return true;
}
