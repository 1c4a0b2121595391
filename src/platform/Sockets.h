#pragma once

#include <set>

namespace quenarde {

// Descriptors of this process's open TCP sockets (IPv4 and IPv6), from /proc/self/fd. Empty when
// the folder cannot be read.
std::set<int> OpenTcpSockets();

// Keep-alive probes on the TCP socket Fd: the first after IdleSeconds without traffic, then one
// every IntervalSeconds, the connection dropped after Count unanswered ones; data left
// unacknowledged for Count * IntervalSeconds + IdleSeconds drops it too. A peer that vanished
// (network cut, machine off) then ends the calls waiting on it instead of leaving them waiting for
// the system's default of more than two hours. False when the socket refused an option.
bool SetTcpKeepAlive(int Fd, int IdleSeconds, int IntervalSeconds, int Count);

}  // namespace quenarde
