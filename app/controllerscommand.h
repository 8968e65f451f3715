#pragma once

#include <QStringList>

// pixmoractl controllers [--app DIR] [--configpath DIR]: lists the controller
// libraries of an application folder (default: the folder of pixmoractl).
int RunControllersCommand(const QStringList& AArguments);
