/*
 * Loads the record on first use and shares it through `instance`; a failed load leaves it null, so
 * the next call tries again.
 */
#include "ads/AdsIDS.h"

#include "engine/core/Resources.h"

std::shared_ptr<AdsIDS> AdsIDS::Instance() {
    if (!instance) instance = ks::Resources::Load<AdsIDS>(kResource);
    return instance;
}
