/*
 * Registers the type with a schema that declares no fields.
 */
#include "fx/PEDestoryTimed.h"

void PEDestoryTimed::describe(qel::Schema<PEDestoryTimed>&) {}

QEL_REGISTER_TYPE(PEDestoryTimed);
