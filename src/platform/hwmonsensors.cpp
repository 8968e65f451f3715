/*
 * Lists the hardware monitoring sensors that hwmon chips expose under sys/class/hwmon of a
 * TSystemSource, and reads their values. ListHwmonSensors walks each chip folder, or its device
 * subfolder when only that one has a name entry. It makes one THwmonSensor for each temp, fan and
 * in input, each with a distinct instance name. ReadHwmonSensor later reads the input path stored
 * in the sensor.
 */
#include "platform/hwmonsensors.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "platform/systemtexts.h"

namespace pixmora::platform {

namespace {

// simplified collapses whitespace, then backslashes, parentheses and control characters become
// "_", so "k10 (temp)" becomes "k10 _temp_".
QString CleanInstanceText(QString AText) {
  AText = AText.simplified();
  for (QChar& c : AText)
    if (c == u'\\' || c == u'(' || c == u')' || c.category() == QChar::Other_Control) c = u'_';
  return AText;
}

// The numbered inputs of one kind in a chip folder ("temp1_input" …), in
// number order.
QList<int> InputNumbers(const QStringList& AEntries, const QString& APrefix) {
  static const QRegularExpression pattern(QStringLiteral("^([a-z]+)(\\d{1,4})_input$"));
  QList<int> numbers;
  for (const QString& entry : AEntries) {
    const QRegularExpressionMatch m = pattern.match(entry);
    // The captured letters must equal APrefix exactly, so "in" does not take "intrusion0_input";
    // numbers are then sorted numerically, putting temp10 after temp2.
    if (m.hasMatch() && m.captured(1) == APrefix) numbers.append(m.captured(2).toInt());
  }
  std::sort(numbers.begin(), numbers.end());
  if (numbers.size() > MaxHwmonInputsPerKind) numbers.resize(MaxHwmonInputsPerKind);
  return numbers;
}

}  // namespace

QList<THwmonSensor> ListHwmonSensors(TSystemSource& ASource) {
  QList<THwmonSensor> sensors;
  QHash<QString, int> seen;
  const QString root = QStringLiteral("sys/class/hwmon");
  QStringList chips = ASource.List(root);
  // Chips past MaxHwmonChips in listing order are ignored.
  if (chips.size() > MaxHwmonChips) chips.resize(MaxHwmonChips);
  static const struct {
    const char* Prefix;
    THwmonSensorKind Kind;
  } kinds[] = {{"temp", skTemperature}, {"fan", skFan}, {"in", skVoltage}};
  for (const QString& chip : chips) {
    // Older drivers keep their attributes in the device folder.
    QString folder = root + u'/' + chip;
    QStringList entries = ASource.List(folder);
    if (!entries.contains(QStringLiteral("name")) &&
        ASource.List(folder + QStringLiteral("/device")).contains(QStringLiteral("name"))) {
      folder += QStringLiteral("/device");
      entries = ASource.List(folder);
    }
    QString chipName =
        CleanInstanceText(QString::fromUtf8(ASource.Read(folder + QStringLiteral("/name"))));
    // A chip without a readable name uses its folder name, such as "hwmon0".
    if (chipName.isEmpty()) chipName = chip;
    for (const auto& kind : kinds) {
      const QString prefix = QString::fromLatin1(kind.Prefix);
      for (int number : InputNumbers(entries, prefix)) {
        const QString base = folder + u'/' + prefix + QString::number(number);
        QString label =
            CleanInstanceText(QString::fromUtf8(ASource.Read(base + QStringLiteral("_label"))));
        if (label.isEmpty()) label = prefix + QString::number(number);
        QString instance = chipName + u' ' + label;
        // Two chips of one kind: the second gets "#1", as counter instances do.
        const int count = seen[instance]++;
        if (count > 0) instance += u'#' + QString::number(count);
        sensors.append({instance, kind.Kind, base + QStringLiteral("_input")});
      }
    }
  }
  return sensors;
}

bool ReadHwmonSensor(TSystemSource& ASource, const THwmonSensor& ASensor, int64_t& AValue) {
  int64_t raw = 0;
  if (!ParseAttributeNumber(ASource.Read(ASensor.InputPath), raw)) return false;
  // Temperatures come in millidegrees; rounded to whole degrees, halves up.
  if (ASensor.Kind == skTemperature) raw = raw >= 0 ? (raw + 500) / 1000 : -((-raw + 500) / 1000);
  AValue = raw;
  return true;
}

}  // namespace pixmora::platform
