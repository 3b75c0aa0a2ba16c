#pragma once

#include <QString>
#include <QWidget>

// A new control of type T with its object name set, owned by parent. The names are the ones
// the workflow, the form translation and the tests look the controls up by.
template <typename T> T* NamedWidget(const QString& name, QWidget* parent)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}
