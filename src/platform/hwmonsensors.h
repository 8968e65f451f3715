#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "platform/systemsource.h"

namespace pixmora::platform {

enum THwmonSensorKind { skTemperature, skFan, skVoltage };

// One temperature, fan or voltage input of a hardware-monitoring chip.
struct THwmonSensor {
  // "<chip> <label>" ("coretemp Core 0", "nct6775 fan2"); unique, and free of
  // "\", "(" and ")" so that it can stand in a counter path.
  QString Instance;
  THwmonSensorKind Kind = skTemperature;
  QString InputPath;  // below the source's root
};

// The more chips and inputs than hardware has; further ones are ignored.
inline constexpr int MaxHwmonChips = 256;
inline constexpr int MaxHwmonInputsPerKind = 64;

// Every input of /sys/class/hwmon, chip by chip in the order of their folders.
QList<THwmonSensor> ListHwmonSensors(TSystemSource& ASource);

// The input's value in the sensor's unit: degrees Celsius (rounded), rpm or
// millivolts; false when it cannot be read.
bool ReadHwmonSensor(TSystemSource& ASource, const THwmonSensor& ASensor, int64_t& AValue);

}  // namespace pixmora::platform
