// SpaceFacetRun::FacetRunGlobals: the one instance of the family-wide state.
#include "games/facetrun/Global.h"

namespace SpaceFacetRun {

FacetRunGlobals facetRunGlobals;

}  // namespace SpaceFacetRun
