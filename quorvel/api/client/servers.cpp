#include "quorvel/api/client/servers.h"

#include "quorvel/api/client/connection_manager.h"

api::ServerEndpoint SERVER_1()
{
    return api::ConnectionManager::getInstance().endpoint(api::ServerKind::Api);
}

api::ServerEndpoint SERVER_2()
{
    return api::ConnectionManager::getInstance().endpoint(api::ServerKind::Sale);
}

api::ServerEndpoint SERVER_3()
{
    return api::ConnectionManager::getInstance().endpoint(api::ServerKind::BackOffice);
}
