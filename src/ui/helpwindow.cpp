#include "ui/helpwindow.h"

#include <QFileInfo>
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
  if (!anchor.isEmpty()) url.setFragment(anchor);
  const bool markdown = path.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive);
  fBrowser->setSource(url,
                      markdown ? QTextDocument::MarkdownResource : QTextDocument::HtmlResource);
  show();
  raise();
  return true;
}
