// Reachability on Linux from getifaddrs: no command, no shell, nothing sent over the network.
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <string_view>

namespace ks {
namespace {

// Compares only the start of the name: "wwan0" matches, "wlan0" does not. substr stops at the end
// of a short name, so "lo" is simply unequal.
bool IsModemName(std::string_view name) {
    constexpr std::array<std::string_view, 3> prefixes{"wwan", "rmnet", "ccmni"};
    for (std::string_view p : prefixes)
        if (name.substr(0, p.size()) == p) return true;
    return false;
}

bool IsUsableAddress(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family == AF_INET6) {
        // Every interface that is up gets an fe80:: address with no router behind it.
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
    }
    return false;  // AF_PACKET entries carry the hardware address only
}

}  // namespace

NetworkReachability Network::Reachability() {
    // A forced answer returns before the system is asked for its interfaces.
    if (forced_) return *forced_;
    return Classify(Interfaces());
}

void Network::Force(std::optional<NetworkReachability> reachability) {
    forced_ = reachability;
}

NetworkReachability Network::Classify(const std::vector<NetworkInterface>& interfaces) {
    bool carrier = false;
    for (const NetworkInterface& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        // One usable entry that is not a modem settles the answer, while a modem is only
        // remembered until the loop ends. So wwan0 before eth0 gives the same result as eth0
        // before wwan0.
        if (!IsModemName(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> Network::Interfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    // An empty list makes Classify answer NotReachable.
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        NetworkInterface i;
        i.name = a->ifa_name ? a->ifa_name : "";
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = a->ifa_flags & IFF_LOOPBACK;
        // getifaddrs may leave ifa_addr null for an interface without an address; IsUsableAddress
        // turns that into false.
        i.hasAddress = IsUsableAddress(a->ifa_addr);
        out.push_back(std::move(i));
    }
    // The entries own copies of the names, so the list can go before they are returned.
    freeifaddrs(list);
    return out;
}

}  // namespace ks
