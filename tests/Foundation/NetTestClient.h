#pragma once

// Client sockets connected to a loopback test server.

#include "NetTestServer.h"
#include "Foundation/Socket.h"

#include <memory>
#include <sys/socket.h>

namespace nettest {

// A connected socket to the server; TLS servers get an SslSocket that
// expects "localhost". Reads give up after five seconds so that a fault
// fails the test instead of hanging it.
inline std::unique_ptr<TcpSocket> connectTo(const Server& server, Tls tls)
{
    std::unique_ptr<TcpSocket> socket;
    if (tls == Tls::None) {
        socket = std::make_unique<TcpSocket>();
    } else {
        trustTestAuthority();
        auto secure = std::make_unique<SslSocket>(true);
        secure->setPeerName("localhost");
        socket = std::move(secure);
    }
    socket->connect(blue::InetAddress(0x7f000001), server.port());
    timeval limit{5, 0};
    ::setsockopt(socket->getSocket(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return socket;
}

} // namespace nettest
