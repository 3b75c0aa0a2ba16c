#include "FormMain.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TFormMain form(TUpdaterOptions::ForRunningProgram());
    if (form.Ended())
        return 0;
    form.show();
    return application.exec();
}
