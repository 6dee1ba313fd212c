// The Pegasus folder in the rig setup window: shown for "Ten Tec Pegasus"
// only, with the stored folder (or the default), and a typed folder is the
// one the exchange files are then read from and written to.

#include "rig/pegasus_files.h"
#include "rig/rig_controller.h"
#include "rig/ui/rig_controlfrm.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestRigWindowPegasus : public QObject {
    Q_OBJECT
private slots:
    void pegasusFolder()
    {
        TempTree tree;
        FakeDevices devices;
        FakeDialogs dialogs;
        Registry registry(tree.root + "/reg");
        RigController rig(devices, dialogs, registry, tree.work(), {});
        RigControlfrm window(rig, dialogs);
        window.show();
        auto choose = [&](const QString &name) {
            window.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(name)));
        };

        choose("Kenwood");
        QVERIFY(!window.txtPegasusFolder->isVisible());
        choose("Ten Tec Pegasus");
        QVERIFY(window.txtPegasusFolder->isVisible());
        QVERIFY(window.lblPegasusFolder->isVisible());
        QCOMPARE(window.txtPegasusFolder->text(), QDir(QDir::homePath()).filePath("Pegasus"));

        const QString folder = tree.root + "/pegasus";
        QVERIFY(QDir().mkpath(folder));
        window.txtPegasusFolder->setText(folder);
        emit window.txtPegasusFolder->editingFinished();
        QCOMPARE(rig.pegasusFolder(), folder);
        QCOMPARE(rig::PegasusFolder(Registry(tree.root + "/reg")), folder);

        // Polling reads the radio from that folder.
        QFile out(folder + "/PEGASUS.OUT");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("21.3,\"USB\"\r\n");
        out.close();
        window.Command1_Click();
        devices.clock.advance(rig.pollIntervalMs());
        QCOMPARE(rig.reading().RigFrequency, 21.3f);
        QCOMPARE(window.lblMode->text(), QStringLiteral("PH"));

        const QString path = QStringLiteral(PAL_BINARY_DIR "/rig_window_pegasus.png");
        QVERIFY(window.grab().save(path));
        choose("Yaesu");
        QVERIFY(!window.txtPegasusFolder->isVisible());
    }
};

QTEST_MAIN(TestRigWindowPegasus)
#include "tst_rig_window_pegasus.moc"
