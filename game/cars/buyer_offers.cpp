// The cars the instant-client and premium-buyer offers were last shown for,
// one pair per engine: a second game in the process never pays its offers
// to the first one's cars.
#include "engine/core/engine.h"
#include "game/cars/car_customization_process.h"

namespace {
struct BuyerOffers {
  engine::Ref<CarCustomizationProcess> instantClientFor, premiumBuyerFor;
};
}  // namespace

engine::Ref<CarCustomizationProcess>& CarCustomizationProcess::instantClientFor(engine::Engine& engine) {
  return engine.services().State<BuyerOffers>().instantClientFor;
}

engine::Ref<CarCustomizationProcess>& CarCustomizationProcess::premiumBuyerFor(engine::Engine& engine) {
  return engine.services().State<BuyerOffers>().premiumBuyerFor;
}
