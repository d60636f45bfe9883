#pragma once
// Folds a request's query parameters into its path: every pair is written as key=value&
// (percent-encoded as URI query components), after "?" or, when the path already has a query,
// after "&". The parameters are then emptied so nothing is added a second time.

#include "quorvel/api/client/http_client.h"

class BaseEncodingInterceptor : public api::Interceptor {
public:
    QCoro::Task<void> onRequest(api::ApiRequest& request) override;

    static QString getQueryParams(const api::QueryParameters& query);
    static QString getNormalizedUrl(const QString& path, const QString& queryText);
    // UTF-8 percent-encoding of a query component: letters, digits and -._~ stay, a space
    // becomes "+", every other byte %XX.
    static QString encodeQueryComponent(const QString& text);
    // The same for one path segment (a space becomes %20).
    static QString encodePathSegment(const QString& text);
};
