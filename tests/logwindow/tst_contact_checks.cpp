// The field checks of a contact without a window: which fields are missing
// or invalid, in the order the window reports them, with the field to fix
// and the message shown.

#include "contest/score.h"
#include "contest/contact_checks.h"
#include "shell/tables.h"

#include <QtTest>

using namespace pal;

namespace {

// Runs the three field checks of ContactChecks on drafts built straight from table rows, with no
// window involved. Each row sets the five entry fields and the station kind. missingFields must
// return its outcomes in the order the window reports them, while invalidSection and invalidCounty
// each return an optional outcome. described and fieldName turn every outcome into a "field:
// message" string, so one list compare covers the field named, the message and the kind together.
// The county check runs against a three-county index that is built anew for each row.
QString fieldName(DraftField f)
{
    switch (f) {
    case DraftField::Call: return QStringLiteral("call");
    case DraftField::RstRcvd: return QStringLiteral("rstr");
    case DraftField::Spc: return QStringLiteral("cntry");
    case DraftField::County: return QStringLiteral("sec");
    case DraftField::RstSent: return QStringLiteral("rsts");
    // Fields the checks are not expected to name land here, so a wrong field still shows up as a
    // mismatch in the compare.
    default: return QStringLiteral("other");
    }
}

// "field: message" of a failed check, with its kind checked.
QString described(const CommitOutcome &out, CommitOutcome::Kind kind)
{
    // An outcome of the other kind, or one that tests true, becomes "wrong kind". No expected row
    // holds that string, so the compare fails instead of passing on the message alone.
    if (out.kind != kind || out)
        return QStringLiteral("wrong kind");
    return fieldName(out.field) + QStringLiteral(": ") + out.message;
}

// A fresh index of three names with empty second columns. Lookups must match these names in any
// case, so "ashbury" and "BIRCH HOLLOW" in the rows find Ashbury and Birch Hollow.
CountyIndex smallCountyIndex()
{
    CountyTable table;
    for (const char *name : {"Ashbury", "Bellhaven", "Birch Hollow"})
        table.rows.push_back({QString::fromLatin1(name), QString()});
    CountyIndex index;
    index.build(table);
    return index;
}

} // namespace

class TestContactChecks : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rstr");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("rsts");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("section"); // empty: a valid section
        QTest::addColumn<QString>("badCounty"); // empty: a valid county

        // invalidSection returns this outcome for an empty section, an unknown one or a DX
        // country. Only the known states and provinces in the rows give none.
        const QString badSection = QStringLiteral("cntry: Invald Section!");
        QTest::newRow("out, complete") << false << "K1ABC" << "59" << "" << "ashbury" << "59" << QStringList()
                                       << badSection << "";
        // Out of state the county comes first and the country is never asked for. An empty county
        // also fails the county check, whose message puts the empty name between the field and "
        // is not".
        QTest::newRow("out, all empty, every field in order")
            << false << "" << "" << "" << "" << ""
            << QStringList{"sec: Need County!", "rstr: Report Received!", "call: Need Call Sign!",
                           "rsts: Need Report Sent!"}
            << badSection << "sec:  is not a valid county!";
        QTest::newRow("out, state field never needed") << false << "K1ABC" << "59" << "" << "Ashbury" << "59"
                                                       << QStringList() << badSection << "";
        QTest::newRow("out, two-letter call") << false << "K1" << "59" << "" << "Ashbury" << "59"
                                              << QStringList{"call: Need Call Sign!"} << badSection << "";
        QTest::newRow("out, unknown county") << false << "K1ABC" << "59" << "" << "Nowhere" << "59" << QStringList()
                                             << badSection << "sec: Nowhere is not a valid county!";
        // In state the county is required only for the party state, so this row lists the country
        // instead.
        QTest::newRow("in, all empty: no county asked, the country is")
            << true << "" << "" << "" << "" << ""
            << QStringList{"rstr: Report Received!", "call: Need Call Sign!", "cntry: Need Country!",
                           "rsts: Need Report Sent!"}
            << badSection << "sec:  is not a valid county!";
        // missingFields is always given "KM" as the party state, and the lower-case "km" still
        // matches it, so the county becomes required.
        QTest::newRow("in, party state in lower case needs a county")
            << true << "K0KM" << "59" << "km" << "" << "59" << QStringList{"sec: Need County!"} << ""
            << "sec:  is not a valid county!";
        QTest::newRow("in, another state needs no county") << true << "W8XX" << "59" << "oh" << "" << "59"
                                                           << QStringList() << "" << "sec:  is not a valid county!";
        QTest::newRow("in, province") << true << "VE3XX" << "59" << "ON" << "" << "59" << QStringList() << ""
                                      << "sec:  is not a valid county!";
        // An unknown two-letter section passes the missing-field check and is caught only by
        // invalidSection.
        QTest::newRow("in, unknown section") << true << "W8XX" << "59" << "XX" << "" << "59" << QStringList()
                                             << badSection << "sec:  is not a valid county!";
        QTest::newRow("in, DX country is no section") << true << "DL1AA" << "59" << "Germany" << "" << "59"
                                                      << QStringList() << badSection << "sec:  is not a valid county!";
        // The only row with no outcome from any check: the county matches in any case, and the
        // section is the party state.
        QTest::newRow("in, county in capitals") << true << "K0KM" << "59" << "KM" << "BIRCH HOLLOW" << "59"
                                                << QStringList() << "" << "";
    }
    void checks()
    {
        QFETCH(bool, inState);
        QFETCH(QString, call);
        QFETCH(QString, rstr);
        QFETCH(QString, spc);
        QFETCH(QString, county);
        QFETCH(QString, rsts);
        QFETCH(QStringList, missing);
        QFETCH(QString, section);
        QFETCH(QString, badCounty);

        ContactDraft d;
        d.call = call;
        d.rstRcvd = rstr;
        d.spc = spc;
        d.county = county;
        d.rstSent = rsts;
        // The bool column picks the station kind. The checks take the draft by itself and need no
        // window.
        const StationKind kind = inState ? StationKind::InState : StationKind::OutOfState;

        QStringList got;
        for (const CommitOutcome &out : ContactChecks::missingFields(d, kind, QStringLiteral("KM")))
            got << described(out, CommitOutcome::MissingField);
        QCOMPARE(got, missing);

        const auto sectionOut = ContactChecks::invalidSection(d);
        // A missing outcome compares as an empty string, which is what the section and badCounty
        // columns hold for a passing check.
        QCOMPARE(sectionOut ? described(*sectionOut, CommitOutcome::InvalidField) : QString(), section);

        // invalidCounty takes no station kind, so in-state rows with no county still expect its
        // message.
        const auto countyOut = ContactChecks::invalidCounty(d, smallCountyIndex());
        QCOMPARE(countyOut ? described(*countyOut, CommitOutcome::InvalidField) : QString(), badCounty);
    }
};

QTEST_GUILESS_MAIN(TestContactChecks)
#include "tst_contact_checks.moc"
