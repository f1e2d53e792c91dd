#include <tolvane/boardingpass.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtTest/QtTest>

using namespace Tolvane;

class tst_Pass : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void smoke();
};

void tst_Pass::smoke()
{
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(R"({"formatVersion":1,"boardingPass":{"transitType":"PKTransitTypeTrain"}})")));
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::BoardingPass);
    QCOMPARE(qobject_cast<BoardingPass *>(pass.get())->transitType(), BoardingPass::Train);
    QCOMPARE(catcher.messages(), QStringList());
}

QTEST_GUILESS_MAIN(tst_Pass)
#include "tst_pass.moc"
