/*
 * Hands out the process's single media state, built on first call.
 */
#include "engine/mediastate.h"

TMediaState& MediaState() {
  static TMediaState state;
  return state;
}
