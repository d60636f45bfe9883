/*
 * Writes closed shifts downloaded from the server into the local database, converting each API
 * record and its nested lists into stored objects. insertOrUpdate runs inside versionedUpsert,
 * which hands it the database and a version to raise. autoOf converts one automatic entry together
 * with its item details.
 */
#include "quorvel/realm/cash_recapitulation_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

using namespace dao;

namespace {

CashRecapitulationAuto autoOf(const api::VersioningCashRecapitulationAuto& a)
{
    // Every money field passes through decimal and the date through timestamp; the item lines are
    // appended afterwards in server order.
    CashRecapitulationAuto out(decimal(a.amount), decimal(a.subTotal), decimal(a.discount),
                               decimal(a.beforeTaxPointRedeem), decimal(a.beforeTaxCoupon), decimal(a.serviceCharge),
                               decimal(a.tax), decimal(a.afterTaxPointRedeem), decimal(a.afterTaxCoupon),
                               decimal(a.rounding), decimal(a.total),
                               {.date = timestamp(a.date),
                                .number = a.number,
                                .customer = a.customer,
                                .tableNumber = a.tableNumber,
                                .note = a.note});
    for (const auto& i : a.items)
        out.details().append(
            CashRecapitulationAutoDetail(decimal(i.quantity), decimal(i.price), decimal(i.amount), {.item = i.item}));
    return out;
}

} // namespace

void CashRecapitulationDao::insertOrUpdate(VersionKey key,
                                           const std::vector<api::VersioningCashRecapitulation>& closings,
                                           qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& r : closings) {
            // An existing closing with the same id is reused; otherwise a new one is made from the
            // id and the amount.
            CashRecapitulation row
                = db.find<CashRecapitulation>(r.id).value_or(CashRecapitulation(r.id, decimal(r.amount)));
            // The four nested lists are emptied before they are refilled, so a closing downloaded
            // twice keeps one copy of each part instead of gaining duplicates.
            row.autos().clear();
            row.manuals().clear();
            row.payments().clear();
            row.topupDeposits().clear();
            // The amount is set again because a reused row still holds its previous value.
            row.setAmount(decimal(r.amount));
            row.setStart(timestamp(r.start));
            row.setEnd(timestamp(r.end));
            row.setStaff(r.staff);
            row.setOutlet(r.outlet);
            row.setTerminalId(r.terminalId);
            for (const auto& a : r.autos)
                row.autos().append(autoOf(a));
            for (const auto& m : r.manuals)
                row.manuals().append(CashRecapitulationManual(
                    decimal(m.amount), {.type = m.type, .note = m.note, .date = timestamp(m.date)}));
            for (const auto& p : r.payments)
                row.payments().append(CashRecapitulationPayment(decimal(p.received), decimal(p.returned),
                                                                decimal(p.total), {.name = p.name}));
            for (const auto& t : r.topupDeposits)
                row.topupDeposits().append(CashRecapitulationTopupDeposit(decimal(t.amount), decimal(t.paymentAmount),
                                                                          {.id = t.id,
                                                                           .name = t.name,
                                                                           .phoneNumber = t.phoneNumber,
                                                                           .number = t.number,
                                                                           .description = t.description,
                                                                           .date = timestamp(t.date)}));
            // A Modified update writes the row over the stored one with the same key.
            db.add(row, objectdb::Update::Modified);
            // The version ends as the largest seen on the page; for example, closings of versions
            // 5, 9 and 7 raise it to at least 9.
            version = std::max(version, r.version);
        }
    });
}
