/*
 * Registers the probe so that scenes can name it as a component.
 */
#include "engine/presentation/presentation_probe.h"

namespace qel::test {
QEL_REGISTER_TYPE(OpCounterProbe);
}
