// Whether the device can reach a network, as the start-up adverts need to know. The desktop reads
// the machine's interfaces; the command line (--offline / --online) can force an answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ks {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // a mobile data modem
    ReachableViaLocalAreaNetwork,    // Wi-Fi or a cable
};

// One network interface as the reachability rules see it.
struct NetworkInterface {
    std::string name;
    bool up = false;  // administratively up and with a carrier (IFF_UP and IFF_RUNNING)
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 address or a routable IPv6 one (link-local does not count)
};

class Network {
  public:
    // The forced answer if there is one, else what the interfaces say right now.
    static NetworkReachability Reachability();
    // Pins the answer for the rest of the run; nullopt goes back to reading the interfaces.
    static void Force(std::optional<NetworkReachability> reachability);
    static std::optional<NetworkReachability> forced() { return forced_; }

    // The rules: a non-loopback interface that is up and has an address is a connection; a
    // modem-named one (wwan*, rmnet*, ccmni*) is carrier data, anything else the local network,
    // which wins when both exist since that is the one traffic would take.
    static NetworkReachability Classify(const std::vector<NetworkInterface>& interfaces);
    // The machine's interfaces, one entry per interface and address (getifaddrs); empty on failure.
    static std::vector<NetworkInterface> Interfaces();

  private:
    static inline std::optional<NetworkReachability> forced_;
};

}  // namespace ks
