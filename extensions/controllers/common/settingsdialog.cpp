/*
 * Shows a modal Qt form built from TSettingsField entries and writes back only the values the user
 * changed, through WriteSettingsKeys. Each field becomes a line edit, or a combo box when it has
 * choices. The editors are kept in field order, so after exec returns the i-th editor is read as
 * the i-th field. Without a usable window system, no dialog is shown.
 */
#include "settingsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "settingsfile.h"

namespace pixmora::controller {

namespace {

// A widget dialog needs a QApplication rather than only a QGuiApplication or QCoreApplication. The
// offscreen and minimal platforms show no windows.
bool HasWindows() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  return application && QGuiApplication::platformName() != QLatin1String("offscreen") &&
         QGuiApplication::platformName() != QLatin1String("minimal");
}

}  // namespace

bool ShowSettingsDialog(const std::string& ATitle, const std::string& ASettingsFile,
                        const std::vector<TSettingsField>& AFields,
                        const std::function<void(const std::string&)>& AReportError) {
  if (!HasWindows()) return true;
  // The parent may be null when no window is active. The child widgets below have &dialog as their
  // parent, so they are deleted along with this stack object.
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(ATitle));
  auto* form = new QFormLayout(&dialog);
  std::vector<QWidget*> editors;
  for (const TSettingsField& field : AFields) {
    QWidget* editor;
    if (field.Choices.empty()) {
      editor = new QLineEdit(QString::fromStdString(field.Value), &dialog);
    } else {
      auto* box = new QComboBox(&dialog);
      for (const std::string& choice : field.Choices) box->addItem(QString::fromStdString(choice));
      // If Value is not among the choices, the first choice stays selected, and accepting then
      // writes that choice as a change.
      box->setCurrentText(QString::fromStdString(field.Value));
      editor = box;
    }
    form->addRow(QString::fromStdString(field.Label), editor);
    editors.push_back(editor);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;

  std::vector<std::pair<std::string, std::string>> changed;
  for (size_t i = 0; i < AFields.size(); ++i) {
    QString text;
    // Every editor that is not a QLineEdit was created as a QComboBox.
    if (auto* line = qobject_cast<QLineEdit*>(editors[i]))
      text = line->text();
    else
      text = static_cast<QComboBox*>(editors[i])->currentText();
    // One line per setting: a line break would start another key.
    std::string value = TrimSetting(text.simplified().toStdString());
    // simplified also collapses inner whitespace, so "a  b" is stored as "a b". Only values that
    // differ from the current one are written.
    if (value != AFields[i].Value) changed.emplace_back(AFields[i].Key, value);
  }
  // Accepting without any change returns false, so the settings are not read again.
  if (changed.empty()) return false;
  std::string error;
  if (!WriteSettingsKeys(ASettingsFile, changed, error)) {
    AReportError(error);
    return false;
  }
  return true;
}

}  // namespace pixmora::controller
