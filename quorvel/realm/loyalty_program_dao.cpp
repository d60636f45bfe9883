/*
 * Turns downloaded loyalty-programme pages into stored LoyaltyProgram records, and reads back the
 * redemption options of a programme valid now as LoyaltyPoint values. insertOrUpdate runs inside
 * versionedUpsert, which hands it the database and a running version that each stored or deleted
 * entry raises. actives filters the stored programmes by start and end and converts the details of
 * the first match.
 */
#include "quorvel/realm/loyalty_program_dao.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

#include "platform/i18n/translator.h"

#include <cmath>

using namespace dao;

QString LoyaltyPoint::spell() const
{
    QString out = Formats::spell(point) + QStringLiteral(" pts. ") + i18n::tr("discount") + QLatin1Char(' ')
        + Formats::spell(amount);
    // The comparison is exact, so an amountType of "percent" in lower case gets no percent sign.
    if (amountType == QLatin1String("PERCENT"))
        out += QLatin1Char('%');
    return out;
}

void LoyaltyProgramDao::insertOrUpdate(VersionKey key, const api::VersioningLoyaltyProgramResponse& page,
                                       qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            // A stored record is taken over and every field is set again below, so the constructor
            // arguments shape only a programme seen for the first time.
            LoyaltyProgram program = db.find<LoyaltyProgram>(e.id).value_or(
                LoyaltyProgram(e.id, decimal(e.amount), decimal(e.point), decimal(e.initialPoint), e.version));
            // Clearing first makes the stored rules exactly the page's rules; without it, each
            // download would append another copy of every rule.
            program.details().clear();
            program.setName(e.name);
            program.setDescription(e.description);
            program.setStart(timestamp(e.start));
            program.setEnd(timestamp(e.end));
            program.setAmount(decimal(e.amount));
            program.setPoint(decimal(e.point));
            program.setInitialPoint(decimal(e.initialPoint));
            program.setVersion(e.version);
            for (const auto& d : e.details)
                program.details().append(
                    LoyaltyProgramDetail(decimal(d.point), decimal(d.amount), {.amountType = d.amountType}));
            db.add(program, objectdb::Update::Modified);
            // version ends as the largest version among the stored and deleted entries, whatever
            // their order in the page: entries 5, 7 and 6 leave it at 7.
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<LoyaltyProgram>(d.id);
            version = std::max(version, d.version);
        }
    });
}

QList<LoyaltyPoint> LoyaltyProgramDao::actives()
{
    const objectdb::Timestamp now = dao::now();
    // A missing start or end leaves that side open. LIMIT(1) keeps a single programme even when
    // several are valid now.
    const auto programs = Realms::get().list<LoyaltyProgram>(
        QStringLiteral("(start == NIL OR start <= $0) AND (end == NIL OR end >= $1) LIMIT(1)"), {now, now});
    QList<LoyaltyPoint> out;
    if (programs.empty())
        return out;
    for (const LoyaltyProgramDetail& rule : programs.front().details())
        out.append({qint64(std::trunc(number(rule.point()))), rule.amountType().value_or(QString()),
                    number(rule.amount()), 0});
    return out;
}
