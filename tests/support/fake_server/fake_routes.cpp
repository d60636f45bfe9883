// The application's endpoints as the fake server answers them, from its dataset.
#include "tests/support/fake_server/fake_server.h"

#include "platform/escpos/qr_matrix.h"

#include <QBuffer>
#include <QImage>

namespace fakeserver {

// Where this server serves the picture of an order's QRIS code, for the wallets whose code the
// client loads as a picture.
static const QString kQrisPicturePath = QStringLiteral("/demo/qris-code.png");

// The code as a PNG: eight pixels a module, black on white, with a quiet zone of four modules.
static QByteArray qrPicture(const QByteArray& text)
{
    const escpos::QrMatrix matrix = escpos::qrMatrix(text);
    const int scale = 8;
    const int quiet = 4 * scale;
    QImage image(matrix.size * scale + 2 * quiet, matrix.size * scale + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < matrix.size * scale; ++y) {
        uchar* line = image.scanLine(quiet + y);
        for (int x = 0; x < matrix.size * scale; ++x)
            if (matrix.dark(x / scale, y / scale))
                line[quiet + x] = 0;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

static FakeResponse withAuthorization(FakeResponse r, const QString& token)
{
    r.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    return r;
}

static FakeResponse error(int status, const char* text)
{
    return FakeResponse::json(Json{{"error", text}}, status);
}

static QString lastSegment(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

static QString segmentFromEnd(const QString& path, int n)
{
    return path.section(QLatin1Char('/'), -1 - n, -1 - n);
}

void FakeServer::installDefaultRoutes()
{
    FakeDataset& d = m_dataset;
    const QString sale = QStringLiteral("/apis");

    // --- session, outlet and device -----------------------------------------------------
    route("POST", sale + "/v1/sign-in", [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (body.value("email", std::string()) != d.email.toStdString()
            || body.value("password", std::string()) != d.password.toStdString())
            return error(400, "Email atau password salah");
        return withAuthorization(FakeResponse::json(d.signInResponse), d.sessionToken);
    });
    route("GET", sale + "/v1/sign-out", [](const RecordedRequest&) { return FakeResponse::json(Json::object()); });
    route("GET", sale + "/v1/outlets", [&d](const RecordedRequest&) {
        Json list = Json::array();
        for (const auto& o : d.outlets)
            list.push_back(o);
        return FakeResponse::json(list);
    });
    route("GET", sale + "/v1/select-outlet", [&d](const RecordedRequest& r) {
        if (!r.queryValue(QStringLiteral("id")))
            return error(400, "outlet wajib dipilih");
        return withAuthorization(FakeResponse::json(Json::object()), d.sessionToken);
    });
    route("GET", sale + "/v1/devices", [&d](const RecordedRequest&) {
        Json list = Json::array();
        for (const auto& dev : d.devices)
            list.push_back(dev);
        return FakeResponse::json(list);
    });
    route("PUT", sale + "/v1/select-device", [&d](const RecordedRequest&) {
        return withAuthorization(FakeResponse::json(Json::object()), d.sessionToken);
    });
    route("PUT", sale + "/v1/change-password", [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (body.value("oldPassword", std::string()) != d.password.toStdString())
            return error(400, "Kata sandi lama salah");
        const std::string fresh = body.value("newPassword", std::string());
        if (fresh.empty())
            return error(400, "Kata sandi baru wajib diisi");
        d.password = QString::fromStdString(fresh);
        return FakeResponse::json(Json::object());
    });

    // --- registration, verification and recovery (back-office server) ----------------------
    const auto taken = [&d](const QString& email) {
        return email.compare(d.email, Qt::CaseInsensitive) == 0
            || d.registeredEmails.contains(email, Qt::CaseInsensitive);
    };
    route("POST", sale + "/v1/check-account", [&d, taken](const RecordedRequest& r) {
        const Json body = r.json();
        const QString email = QString::fromStdString(body.value("emailAddress", std::string()));
        const QString phone = QString::fromStdString(body.value("phoneNumber", std::string()));
        if (email.isEmpty() || phone.isEmpty())
            return error(400, "Nomor telepon dan email wajib diisi");
        if (taken(email) || phone == d.phoneNumber)
            return error(400, "Email atau nomor telepon sudah terdaftar");
        return FakeResponse::json(Json::object());
    });
    route("POST", sale + "/v1/select-verification-method", [&d](const RecordedRequest& r) {
        const QString method = r.queryValue(QStringLiteral("method")).value_or(QString());
        const Json body = r.json();
        if (method == QLatin1String("whatsapp"))
            return FakeResponse::json(Json{{"method", "whatsapp"},
                                           {"to", d.whatsAppNumber.toStdString()},
                                           {"message", "Verifikasi akun Quorvel & kode " + d.otpCode.toStdString()}});
        if (method == QLatin1String("email"))
            return FakeResponse::json(
                Json{{"method", "email"},
                     {"to", body.value("emailAddress", std::string())},
                     {"message", "Kode OTP telah dikirim ke " + body.value("emailAddress", std::string())}});
        return error(400, "Metode verifikasi tidak dikenal");
    });
    route("POST", sale + "/v1/verify-otp", [&d](const RecordedRequest& r) {
        const QString code = QString::fromStdString(r.json().value("otp", std::string()));
        if (code == d.otpCode)
            return FakeResponse::json(Json::object());
        if (d.expiredOtpCodes.contains(code))
            return error(400, "Kode OTP sudah kedaluwarsa");
        return error(400, "Kode OTP salah");
    });
    route("POST", sale + "/v1/resend-otp", [&d](const RecordedRequest&) {
        d.expiredOtpCodes.append(d.otpCode);
        d.otpCode = QString::number(d.nextOtpCode++);
        return FakeResponse::json(Json::object());
    });
    route("GET", sale + "/v1/verify-whatsapp", [&d](const RecordedRequest&) {
        // Not yet: a refusal without an error text, which the client shows nothing for.
        if (++d.whatsAppChecks <= d.whatsAppChecksBeforeVerified)
            return FakeResponse::text(QByteArray(), 404);
        return FakeResponse::json(Json::object());
    });
    route("GET", sale + "/v1/forget-password", [&d](const RecordedRequest& r) {
        const QString email = r.queryValue(QStringLiteral("emailAddress")).value_or(QString());
        if (email.compare(d.email, Qt::CaseInsensitive) != 0)
            return error(400, "Email tidak terdaftar");
        return FakeResponse::json(
            Json{{"phone_number", d.phoneNumber.toStdString()}, {"email_address", d.email.toStdString()}});
    });
    route("POST", sale + "/v1/reset-password", [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (QString::fromStdString(body.value("emailAddress", std::string())) != d.email
            || QString::fromStdString(body.value("phoneNumber", std::string())) != d.phoneNumber)
            return error(400, "Akun tidak ditemukan");
        const std::string fresh = body.value("password", std::string());
        if (fresh.size() < 6)
            return error(400, "Kata sandi minimal 6 karakter");
        d.password = QString::fromStdString(fresh);
        return FakeResponse::json(Json::object());
    });
    route("POST", sale + "/v1/register", [&d, taken](const RecordedRequest& r) {
        const Json body = r.json();
        const QString email = QString::fromStdString(body.value("emailAddress", std::string()));
        for (const char* key : {"name", "phoneNumber", "emailAddress", "password", "businessName", "businessAddress",
                                "businessType", "province", "district"})
            if (body.value(key, std::string()).empty())
                return error(400, "Data pendaftaran belum lengkap");
        if (taken(email))
            return error(400, "Email sudah terdaftar");
        d.registeredEmails.append(email);
        d.registrations.push_back(body);
        return FakeResponse::json(Json::object());
    });
    route("DELETE", QStringLiteral("/rest/api/v7/delete-merchant"), [&d](const RecordedRequest& r) {
        if (r.header("Authorization").value_or(QByteArray()) != "Bearer " + d.sessionToken.toUtf8())
            return error(400, "Sesi tidak valid");
        d.merchantDeleted = true;
        return FakeResponse::json(Json::object());
    });

    // --- version check and versioned pages -------------------------------------------------
    route("POST", sale + "/v2/check-version", [&d](const RecordedRequest& r) {
        FakeResponse resp = FakeResponse::json(d.checkVersion(r.json()));
        if (d.forceUpdateHeader)
            resp.headers.append(qMakePair(QByteArray("X-Quorvel-Force-Update"), *d.forceUpdateHeader));
        if (d.multipleDeviceHeader)
            resp.headers.append(qMakePair(QByteArray("X-Quorvel-Multiple-Device"), *d.multipleDeviceHeader));
        return resp;
    });
    for (const QString& code : d.codes()) {
        if (code == QLatin1String("OTL"))
            continue;
        const QString path = d.table(code).path;
        route("GET", sale + path, [&d, code](const RecordedRequest& r) {
            bool ok = false;
            const qint64 since = r.queryValue(QStringLiteral("version")).value_or(QStringLiteral("0")).toLongLong(&ok);
            return FakeResponse::json(d.table(code).page(ok ? since : 0));
        });
    }
    route("GET", sale + "/v1/outlets/*", [&d](const RecordedRequest& r) {
        if (lastSegment(r.path).toLongLong() != d.outlet.value("id", qint64(0)))
            return error(404, "outlet tidak ditemukan");
        return FakeResponse::json(d.outlet);
    });

    // --- uploads ------------------------------------------------------------------------
    route("POST", sale + "/v1/orders", [&d](const RecordedRequest& r) {
        const Json order = r.json();
        if (!order.is_object())
            return error(400, "order tidak valid");
        d.receivedOrders.push_back(order);
        // The server lists what it stored in its versioned order download, under a new version.
        Json stored = order;
        stored["version"] = d.table(QStringLiteral("ORD")).latestVersion() + 1;
        d.table(QStringLiteral("ORD")).rows.push_back(std::move(stored));
        return FakeResponse::json(Json::object());
    });
    route("PUT", sale + "/v1/cash-recapitulations",
          [&d](const RecordedRequest&) { return FakeResponse::json(d.openShiftFigures()); });
    route("POST", sale + "/v1/cash-recapitulations", [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (!body.is_object() || !body.contains("start") || !body.contains("end"))
            return error(400, "rekap tidak valid");
        d.receivedRecapitulations.push_back(body);
        const Json figures = d.openShiftFigures();
        // The next shift holds what is uploaded from now on.
        d.ordersBeforeLastClosing = d.receivedOrders.size();
        // The server lists the closed shift in its versioned download, as it computed it.
        double amount = 0;
        Json manuals = Json::array();
        for (const Json& detail : body.value("details", Json::array())) {
            const double value = detail.value("amount", 0.0);
            amount += detail.value("type", std::string()) == "KELUAR" ? -value : value;
            manuals.push_back(detail);
        }
        for (const Json& sale : figures.value("autos", Json::array()))
            amount += sale.value("amount", 0.0);
        d.upsert(QStringLiteral("CRP"),
                 Json{{"id", d.nextRecapitulationId++},
                      {"staff", d.signInResponse.value("name", std::string("Kasir"))},
                      {"outlet", d.outlet.value("name", std::string("Outlet"))},
                      {"terminalId", "T-01"},
                      {"start", body["start"]},
                      {"end", body["end"]},
                      {"amount", amount},
                      {"autos", Json::array()},
                      {"manuals", manuals},
                      {"payments", figures.value("payments", Json::array())},
                      {"topupDeposits", Json::array()}});
        return FakeResponse::json(Json::object());
    });
    route("POST", QStringLiteral("/rest/api/v4/customers/*"), [&d](const RecordedRequest& r) {
        const qint64 temporaryId = lastSegment(r.path).toLongLong();
        qint64 serverId = 0;
        if (auto it = d.serverIdByTemporaryId.find(temporaryId); it != d.serverIdByTemporaryId.end())
            serverId = it->second;
        else
            serverId = d.serverIdByTemporaryId[temporaryId] = d.nextCustomerServerId++;
        d.customersByServerId[serverId] = r.json();
        d.listCustomer(serverId, temporaryId);
        return FakeResponse::text(" " + QByteArray::number(serverId) + " ", 200, "text/plain");
    });
    route("PUT", QStringLiteral("/rest/api/v4/customers/*"), [&d](const RecordedRequest& r) {
        const qint64 serverId = lastSegment(r.path).toLongLong();
        if (!d.customersByServerId.count(serverId))
            return error(404, "pelanggan tidak ditemukan");
        d.customersByServerId[serverId] = r.json();
        d.listCustomer(serverId, std::nullopt);
        return FakeResponse::text(QByteArray::number(serverId), 200, "text/plain");
    });
    route("PUT", sale + "/v1/tables/*", [&d](const RecordedRequest& r) {
        const qint64 id = lastSegment(r.path).toLongLong();
        const QString beginUsed = r.queryValue(QStringLiteral("beginUsed")).value_or(QStringLiteral("null"));
        d.facilityStatus[id]
            = Json{{"status", r.queryValue(QStringLiteral("status")).value_or(QString()) == QLatin1String("true")},
                   {"beginUsed", beginUsed == QLatin1String("null") ? Json() : Json(beginUsed.toStdString())}};
        return FakeResponse::json(Json::object());
    });

    // --- at the counter -----------------------------------------------------------------
    const QString orders = QStringLiteral("/rest/api/v8/orders");
    route("GET", orders + "/pay-with-qris", [this, &d](const RecordedRequest& r) {
        const QString number = r.queryValue(QStringLiteral("number")).value_or(QString());
        const QString method = r.queryValue(QStringLiteral("method")).value_or(QString());
        d.qrisIssuedAt[number] = d.demo.now();
        // GoPay and ShopeePay answer with the address of a picture of the code; the others with
        // the code's text.
        QString qris = FakeDataset::qrisText(number);
        if (method == QLatin1String("GOPAY") || method == QLatin1String("SHOPEEPAY"))
            qris = baseUrl(r.role == QLatin1String("backup") ? Role::Backup : Role::Primary).toString()
                + kQrisPicturePath + QStringLiteral("?number=") + QString::fromLatin1(QUrl::toPercentEncoding(number));
        return FakeResponse::json(
            Json{{"paid", d.paidQris.contains(number)}, {"qris", qris.toStdString()}, {"deepLinkUrl", nullptr}});
    });
    route("GET", kQrisPicturePath, [&d](const RecordedRequest& r) {
        const QString number = r.queryValue(QStringLiteral("number")).value_or(QString());
        if (!d.qrisIssuedAt.count(number))
            return error(404, "Kode QRIS tidak ditemukan");
        FakeResponse picture = FakeResponse::text(qrPicture(FakeDataset::qrisText(number).toUtf8()), 200, {});
        picture.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
        return picture;
    });
    route("GET", orders + "/verify-qris", [&d](const RecordedRequest& r) {
        const QString number = r.queryValue(QStringLiteral("number")).value_or(QString());
        const int check = ++d.qrisChecks[number];
        if (auto it = d.qrisPaidOnCheck.find(number);
            it != d.qrisPaidOnCheck.end() && check >= it->second && !d.paidQris.contains(number))
            d.paidQris.append(number);
        // In the live demo the customer has paid once they have had their time to.
        if (auto it = d.qrisIssuedAt.find(number); d.demo.live && it != d.qrisIssuedAt.end()
            && d.demo.now() - it->second >= d.demo.qrisPaymentDelayMs && !d.paidQris.contains(number))
            d.paidQris.append(number);
        if (d.paidQris.contains(number))
            return FakeResponse::json(Json::object());
        return error(400, "Pembayaran belum diterima");
    });
    route("POST", orders + "/validate-coupon/*", [&d](const RecordedRequest& r) {
        const auto it = d.coupons.find(lastSegment(r.path));
        if (it == d.coupons.end())
            return error(400, "Kupon tidak valid");
        return FakeResponse::json(it->second);
    });
    route("POST", orders + "/validate-sn", [&d](const RecordedRequest& r) {
        const qint64 itemId = r.queryValue(QStringLiteral("itemId")).value_or(QString()).toLongLong();
        const QString code = r.queryValue(QStringLiteral("code")).value_or(QString());
        const auto it = d.serialNumbers.find(itemId);
        if (it == d.serialNumbers.end() || !it->second.contains(code))
            return error(400, "Nomor seri tidak ditemukan");
        return FakeResponse::json(Json::object());
    });
    // A scanned web or kiosk order: the order, or a refusal in the server's words.
    const auto scannedOrder = [&d](const std::map<QString, Json>& placed, const RecordedRequest& r) {
        const Json body = r.json();
        const QString code
            = QString::fromStdString(body.is_object() ? body.value("code", std::string()) : std::string());
        if (d.staleOrderCodes.contains(code))
            return error(400, "Pesanan sudah kedaluwarsa");
        const auto it = placed.find(code);
        if (it == placed.end())
            return error(404, "Pesanan tidak ditemukan");
        return FakeResponse::json(it->second);
    };
    route("POST", orders + "/scan-self-service-order",
          [&d, scannedOrder](const RecordedRequest& r) { return scannedOrder(d.selfServiceOrders, r); });
    route("POST", orders + "/scan-ekiosk-order",
          [&d, scannedOrder](const RecordedRequest& r) { return scannedOrder(d.ekioskOrders, r); });
    route("POST", orders + "/send-receipt-by-email",
          [](const RecordedRequest&) { return FakeResponse::json(Json::object()); });
    route("POST", QStringLiteral("/rest/api/v7/authenticate-void"), [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (body.value("email", std::string()) == d.supervisorEmail.toStdString()
            && body.value("password", std::string()) == d.supervisorPassword.toStdString())
            return FakeResponse::json(Json::object());
        return error(401, "Otorisasi ditolak");
    });
    route("GET", sale + "/v1/items/*/check-stock", [&d](const RecordedRequest& r) {
        const qint64 id = segmentFromEnd(r.path, 1).toLongLong();
        const auto it = d.stock.find(id);
        return FakeResponse::text(QByteArray::number(it == d.stock.end() ? 0.0 : it->second), 200, "application/json");
    });
    route("GET", sale + "/v1/customers/*/check-point-and-deposit", [&d](const RecordedRequest&) {
        return FakeResponse::json(Json{{"point", d.customerPoints}, {"deposit", 50000}});
    });
    // --- deposit-mutation report: the rows of the period ("date" by its day), narrowed to the
    // customer and the type when the query names them.
    route("GET", sale + "/v1/deposit-mutation-reports", [&d](const RecordedRequest& r) {
        d.depositMutationQueries.push_back(r.query);
        if (d.depositMutationFailures > 0) {
            --d.depositMutationFailures;
            return error(500, "Laporan sedang tidak tersedia");
        }
        const std::string begin = r.queryValue(QStringLiteral("begin")).value_or(QString()).toStdString();
        const std::string until = r.queryValue(QStringLiteral("until")).value_or(QString()).toStdString();
        const std::optional<QString> customer = r.queryValue(QStringLiteral("customerId"));
        const std::optional<QString> type = r.queryValue(QStringLiteral("type"));
        Json rows = Json::array();
        for (const Json& row : d.depositMutations) {
            const std::string day = row.value("date", std::string()).substr(0, 10);
            if (day < begin || day > until)
                continue;
            if (customer && (!row.contains("customerId") || row["customerId"].dump() != customer->toStdString()))
                continue;
            if (type && row.value("type", std::string()) != type->toStdString())
                continue;
            rows.push_back(row);
        }
        return FakeResponse::json(rows);
    });
    // --- stock opname ----------------------------------------------------------------------
    const QString opnames = QStringLiteral("/rest/api/v1/stock-opnames");
    route("GET", opnames, [&d](const RecordedRequest&) {
        Json list = Json::array();
        for (const Json& doc : d.stockOpnames) {
            Json entry = doc;
            entry.erase("details");
            list.push_back(std::move(entry));
        }
        return FakeResponse::json(Json{{"details", std::move(list)}});
    });
    route("GET", opnames + "/items", [&d](const RecordedRequest&) {
        return FakeResponse::json(Json{{"details", d.stockOpnameItems}});
    });
    route("GET", opnames + "/*", [&d](const RecordedRequest& r) {
        const std::string id = lastSegment(r.path).toStdString();
        for (const Json& doc : d.stockOpnames) {
            if (doc.value("id", std::string()) == id)
                return FakeResponse::json(doc);
        }
        return error(404, "Data tidak ditemukan");
    });
    route("POST", opnames, [&d](const RecordedRequest& r) {
        Json doc = r.json();
        if (!doc.is_object() || !doc.contains("date"))
            return error(400, "Tanggal wajib diisi");
        const int n = d.nextStockOpname++;
        doc["id"] = "so-" + std::to_string(n);
        doc["number"] = QStringLiteral("SO/2026/%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
        doc["status"] = "DRAFT";
        for (Json& line : doc["details"]) {
            for (const Json& item : d.stockOpnameItems) {
                if (item.value("id", std::string()) == line.value("itemId", std::string())) {
                    line["name"] = item["name"];
                    line["uom"] = item["uom"];
                }
            }
        }
        d.stockOpnames.push_back(doc);
        return FakeResponse::json(Json::object());
    });
    // --- production -------------------------------------------------------------------------
    const QString productions = QStringLiteral("/rest/api/v1/productions");
    const auto unkittingOf
        = [](const RecordedRequest& r) { return r.queryValue(QStringLiteral("unkitting")) == QStringLiteral("true"); };
    route("GET", productions, [&d, unkittingOf](const RecordedRequest& r) {
        Json list = Json::array();
        for (const Json& doc : d.productions) {
            if (doc.value("unkitting", false) != unkittingOf(r))
                continue;
            Json entry = doc;
            entry.erase("productionViewResponseDetails");
            list.push_back(std::move(entry));
        }
        return FakeResponse::json(Json{{"productionListResponseDetails", std::move(list)}});
    });
    route("GET", productions + "/items", [&d](const RecordedRequest&) {
        return FakeResponse::json(Json{{"productionItemResponseDetails", d.productionItems}});
    });
    route("GET", productions + "/process", [&d](const RecordedRequest& r) {
        const auto recipe
            = d.productionRecipes.find(r.queryValue(QStringLiteral("id")).value_or(QString()).toStdString());
        if (recipe == d.productionRecipes.end())
            return error(404, "Resep tidak ditemukan");
        const double quantity = r.queryValue(QStringLiteral("quantity")).value_or(QString()).toDouble();
        Json rows = recipe->second;
        for (Json& row : rows)
            row["quantity"] = row["quantity"].get<double>() * quantity;
        return FakeResponse::json(Json{{"productionProcessResponseDetails", std::move(rows)}});
    });
    route("GET", productions + "/*", [&d](const RecordedRequest& r) {
        const std::string id = lastSegment(r.path).toStdString();
        for (const Json& doc : d.productions) {
            if (doc.value("id", std::string()) == id)
                return FakeResponse::json(doc);
        }
        return error(404, "Data tidak ditemukan");
    });
    route("POST", productions, [&d](const RecordedRequest& r) {
        const Json body = r.json();
        if (!body.is_object() || !body.contains("date"))
            return error(400, "Tanggal wajib diisi");
        const int n = d.nextProduction++;
        Json doc = body;
        doc["id"] = "pr-" + std::to_string(n);
        doc["number"] = QStringLiteral("PR/2026/%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
        doc["productionViewResponseDetails"] = body.value("productionRequestDetails", Json::array());
        d.productions.push_back(std::move(doc));
        return FakeResponse::json(Json::object());
    });
    route("GET", QStringLiteral("/rest/api/general/districts"), [](const RecordedRequest&) {
        return FakeResponse::json(Json{{"details",
                                        Json::array({{{"district", "Bandung"}, {"province", "Jawa Barat"}},
                                                     {{"district", "Sleman"}, {"province", "DI Yogyakarta"}}})}});
    });
}

} // namespace fakeserver
