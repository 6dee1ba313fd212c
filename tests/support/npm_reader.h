#pragma once
// The independent readers some tests run on the files we write: npm packages
// that `make test` installs into <build>/npm, run with node. Without them such
// a test is skipped on a developer's machine, but fails in CI, where
// `make test` must have installed them.

#include "support/peer_required.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

namespace pal::test {

// Why the reader `package` under `npmFolder` cannot run, or an empty text.
inline QString missingNpmReader(const QString &npmFolder, const QString &package)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed; `make test` installs it.");
    if (!QFile::exists(npmFolder + QStringLiteral("/node_modules/") + package + QStringLiteral("/package.json")))
        return QStringLiteral("The npm package %1 is not installed in %2; `make test` installs it.")
            .arg(package, npmFolder);
    return QString();
}

// Runs `script` with node on the arguments and keeps its standard output in
// `output`. Empty on success, else what went wrong (with the reader's own
// error output).
inline QString runNodeReader(const QString &script, const QStringList &arguments, QByteArray &output)
{
    QProcess node;
    node.start(QStringLiteral("node"), QStringList{script} + arguments);
    if (!node.waitForFinished(60000))
        return QStringLiteral("the reader did not finish");
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        return QStringLiteral("the reader failed: ") + QString::fromUtf8(node.readAllStandardError());
    output = node.readAllStandardOutput();
    return QString();
}

} // namespace pal::test

// Skips the test when the reader is missing, or fails it when running in CI.
#define PAL_REQUIRE_NPM_READER(npmFolder, package) PAL_REQUIRE_PEER(pal::test::missingNpmReader(npmFolder, package))
