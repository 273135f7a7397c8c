/*
 * Changes only the construction; SetInputCounts must follow SetDefaults, which resets the counts.
 */
#include "text/mm_transition.h"

HRESULT CMMTransition::FinalConstruct() {
  SetDefaults();
  SetInputCounts(2, 2);
  HRESULT hr = CreateRenderer(u"Simple3D");
  return FAILED(hr) ? hr : S_OK;
}
