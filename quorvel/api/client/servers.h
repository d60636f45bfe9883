#pragma once
// The three kinds of server requests go to, read afresh on every use: the backup endpoint of the
// kind while the server failover says the backup servers are in use, else the primary one.
// Addresses are deployment settings (api::ServerSettings).
//
//   SERVER_1  the API server          https, port 30443, no base path
//   SERVER_2  the sale server         https, default port, base path "/apis"
//   SERVER_3  the back-office server  https, default port, base path "/apis"

#include "quorvel/api/endpoint/api_types.h"

api::ServerEndpoint SERVER_1();
api::ServerEndpoint SERVER_2();
api::ServerEndpoint SERVER_3();
