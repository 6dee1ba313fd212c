#pragma once
// A test whose peer (a program, a library, a preload) cannot be had here:
// outside CI it skips, under CI it fails, saying what is missing.

#include <QString>
#include <QtTest>

// `missing` says why the peer cannot be had, or is empty.
#define PAL_REQUIRE_PEER(missing)                                                                                    \
    do {                                                                                                             \
        const QString palMissing = (missing);                                                                        \
        if (!palMissing.isEmpty()) {                                                                                 \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                                  \
                QFAIL(qPrintable(palMissing));                                                                       \
            QSKIP(qPrintable(palMissing));                                                                           \
        }                                                                                                            \
    } while (false)
