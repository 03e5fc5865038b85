// Rides, arrivals, departures and queued ink as relayout plans them and the
// spring steps them. Until the ride planners arrive, a planned move ends every
// ride, so controls stand at their new frames at once.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::kickRides(const Controls&, const Controls&, bool, bool) { clearRides(); }
void Surface::kickCarriedRow(const Controls&, const Controls&) { clearRides(); }
void Surface::kickIslandRides(const Controls&, const Controls&) { clearRides(); }

void Surface::clearRides() {
    rides_.rides.clear();
    rides_.arrivals.clear();
    rides_.departures.clear();
    applyRide();
}

bool Surface::stepRides(double) { return false; }
bool Surface::stepQueuedInk(double) { return false; }
bool Surface::stepEdgeRules(double) { return false; }
void Surface::landEdgeRules() {}

void Surface::applyRide() {
    view_->rideOffsets.clear();
    view_->arrivalAlpha.clear();
    view_->departures.clear();
}

void Surface::endRideMotion() {
    rides_.rides.clear();
    rides_.arrivals.clear();
    rides_.departures.clear();
    view_->queuedInk.clear();
}

std::map<std::string, Surface::DocKick> Surface::docRowsOnGlass() const { return {}; }

std::vector<std::string> Surface::drawnQueuedIds(const platform::Json&, const Controls&) { return {}; }

Surface::Controls Surface::requeue(const Controls& controls, const std::vector<std::string>&, const std::vector<std::string>&) {
    return controls;
}

void Surface::requeueRides(const std::vector<std::string>&, const std::vector<std::string>&) {}

void Surface::noteFoldDepartures(const Controls&, const std::vector<std::string>&, const std::vector<std::string>&,
                                 const platform::Json&) {}

} // namespace notch
