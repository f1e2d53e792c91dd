#include <tolvane/field.h>
#include <tolvane/pass.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromFile(app.arguments().value(1)));
    if (!pass)
        return 1;
    // The Qt it runs on tells which of the installed Tolvane builds it was linked with.
    std::printf("%s: %d primary fields, Qt %d\n", qPrintable(pass->organizationName()),
                int(pass->primaryFields().size()), QT_VERSION_MAJOR);
    return 0;
}
