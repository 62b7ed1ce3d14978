// Precompiled for every Qt target: the Qt headers almost every widget file includes.
#pragma once
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <QtWidgets/QApplication>
